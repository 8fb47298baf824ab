#pragma once
// Wildcard patterns as pattern selection reads them, over texts already in
// the matching form (normaliseForMatch):
//   ?  any one character        *  any run of characters, also none
//   #  any one digit 0-9         [..]  any one of the listed characters
// In a list, "!" first makes it "none of these", and "x-y" is the range of
// characters from x to y (either order). A "]" right after "[" or "[!" is a
// member, not the end. A "[" without a closing "]" is an ordinary character.
// Every special character counts in either width, since normalisation turns
// the half-width ones full-width. A pattern fits only the whole text.

#include <QString>
#include <string>
#include <vector>

namespace typoran {

// Characters, not UTF-16 units: a "?" must take a whole surrogate pair.
std::u32string toCodePoints(const QString& text);

class WildcardPattern {
public:
    explicit WildcardPattern(const QString& normalisedPattern);

    bool matches(const std::u32string& normalisedText) const;

private:
    enum class Kind : unsigned char { Literal, Any, Digit, Star, Set };
    struct Token {
        Kind kind;
        bool negated = false;
        char32_t ch = 0;     // Literal
        unsigned first = 0;  // Set: its ranges in ranges_
        unsigned count = 0;
    };
    struct Range {
        char32_t lo, hi;
    };

    bool fits(const Token& t, char32_t c) const;

    std::vector<Token> tokens_;
    std::vector<Range> ranges_;
};

} // namespace typoran
