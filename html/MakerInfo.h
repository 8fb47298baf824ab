#pragma once
// Who made the catalogue pages: the values every page carries in its
// comment, its author and "made" link, and its footer link. Kept in this one
// place so that a release can change them without touching the page format.

namespace typoran::maker {

// The comment under the caption; the caption line above it already names
// the version, so this one does not repeat it.
inline constexpr char16_t kNotice[] = u"このページはタイポランで作成されました。";

// The author meta of every page: the program itself.
inline constexpr char16_t kAuthor[] = u"タイポラン";

// The project publishes no mail address, so the "made" link carries none
// rather than someone else's.
inline constexpr char16_t kMail[] = u"";

// The project has no home page either; the footer link goes back to the top
// of the page it is on instead of to an address that does not exist.
inline constexpr char16_t kHome[] = u"#";

} // namespace typoran::maker
