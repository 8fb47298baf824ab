#include "platform/Text.h"

#include "platform/Errors.h"

#include <QSysInfo>

#include <bitset>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <iconv.h>
#include <locale.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace typoran {

namespace {

// QString holds UTF-16 in the machine's byte order; iconv must be told which.
constexpr const char* kUtf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw PlatformError(QStringLiteral("文字コード変換（CP932）を使用できません。"), errno);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; on return errno tells why it stopped.
    size_t convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        return iconv(cd_, const_cast<char**>(&in), &inLeft, &out, &outLeft);
    }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

Converter& encoder()
{
    static thread_local Converter c("CP932", kUtf16);
    c.reset();
    return c;
}

Converter& decoder()
{
    static thread_local Converter c(kUtf16, "CP932");
    c.reset();
    return c;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The characters that CP932 holds: exactly those some byte sequence decodes
// to. glibc also encodes a few others one way only (U+00A5 and U+203E become
// 0x5C and 0x7E, U+2212 becomes the full-width minus, U+301C the full-width
// tilde, ...); those would come back as a different character, so they are
// written as references like every other character outside the table.
class Cp932Table {
public:
    Cp932Table()
    {
        Converter dec("UTF-32LE", "CP932");
        auto addDecoded = [&](const char* bytes, size_t length) {
            dec.reset();
            char32_t cp = 0;
            const char* in = bytes;
            size_t inLeft = length;
            char* out = reinterpret_cast<char*>(&cp);
            size_t outLeft = sizeof cp;
            if (dec.convert(in, inLeft, out, outLeft) != static_cast<size_t>(-1) && outLeft == 0
                && cp < 0x10000)
                holds_.set(cp);
        };
        for (int b = 0; b < 0x100; ++b) {
            const char single = static_cast<char>(b);
            addDecoded(&single, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                addDecoded(pair, 2);
            }
        }
    }
    bool holds(char32_t cp) const { return cp < 0x10000 && holds_.test(cp); }

private:
    std::bitset<0x10000> holds_;
};

const Cp932Table& cp932Table()
{
    static const Cp932Table table;
    return table;
}

void appendReference(QByteArray& out, char32_t cp)
{
    out += "&#";
    out += QByteArray::number(static_cast<uint>(cp));
    out += ';';
}

// Encodes a run of UTF-16 units that are all in the table.
void encodeWithIconv(QByteArray& out, const char16_t* begin, const char16_t* end)
{
    if (begin == end)
        return;
    Converter& conv = encoder();
    const char* in = reinterpret_cast<const char*>(begin);
    size_t inLeft = static_cast<size_t>(end - begin) * 2;
    while (inLeft > 0) {
        const qsizetype start = out.size();
        out.resize(start + static_cast<qsizetype>(inLeft) + 16);
        char* o = out.data() + start;
        size_t outLeft = static_cast<size_t>(out.size() - start);
        const size_t r = conv.convert(in, inLeft, o, outLeft);
        const int err = errno;
        out.resize(o - out.data());
        if (r != static_cast<size_t>(-1))
            break;
        if (err == E2BIG)
            continue;
        // Not expected for characters from the table; keep the character anyway.
        appendReference(out, *reinterpret_cast<const char16_t*>(in));
        in += 2;
        inLeft -= 2;
        conv.reset();
    }
}

// A reference exactly as encodeCp932 writes it: "&#", a decimal number
// without leading zeros, ";". Returns the code point, or 0 with length 0.
char32_t readReference(const QChar* p, const QChar* end, qsizetype& length)
{
    length = 0;
    if (end - p < 4 || p[0] != u'&' || p[1] != u'#' || p[2] == u'0')
        return 0;
    char32_t cp = 0;
    const QChar* q = p + 2;
    for (; q < end && q - (p + 2) < 8 && q->unicode() >= u'0' && q->unicode() <= u'9'; ++q)
        cp = cp * 10 + (q->unicode() - u'0');
    if (q == p + 2 || q == end || *q != u';' || cp > 0x10FFFF)
        return 0;
    length = q + 1 - p;
    return cp;
}

QString resolveReferences(const QString& text)
{
    if (!text.contains(QLatin1String("&#")))
        return text;
    const Cp932Table& table = cp932Table();
    QString out;
    out.reserve(text.size());
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end) {
        qsizetype length = 0;
        const char32_t cp = readReference(p, end, length);
        // Only a character that the file could not have held directly: any
        // other "&#N;" is text the user typed and stays as it is. A typed
        // reference to such a character (say "&#3585;") does come back as the
        // character; no escape for it would leave existing files readable.
        if (length > 0 && !table.holds(cp) && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            const char32_t ucs4[1] = {cp};
            out += QString::fromUcs4(ucs4, 1);
            p += length;
        } else {
            out += *p++;
        }
    }
    return out;
}

} // namespace

QByteArray encodeCp932(const QString& text)
{
    const Cp932Table& table = cp932Table();
    QByteArray out;
    out.reserve(text.size() * 2);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    while (p < end) {
        // Pages and settings are mostly ASCII, the same bytes in CP932: a run
        // of it is copied in one pass, without the table or iconv.
        const char16_t* ascii = p;
        while (p < end && *p < 0x80)
            ++p;
        if (p > ascii) {
            const qsizetype start = out.size();
            out.resize(start + (p - ascii));
            char* o = out.data() + start;
            for (const char16_t* c = ascii; c < p; ++c)
                *o++ = static_cast<char>(*c);
        }
        // Then the other characters up to the next ASCII one: those of the
        // table through iconv, any other as a reference.
        const char16_t* run = p;
        while (p < end && *p >= 0x80) {
            char32_t cp = *p;
            qsizetype units = 1;
            if (QChar::isHighSurrogate(cp) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
                cp = QChar::surrogateToUcs4(p[0], p[1]);
                units = 2;
            } else if (QChar::isSurrogate(cp)) {
                cp = QChar::ReplacementCharacter;
            }
            if (units == 1 && table.holds(cp)) {
                ++p;
                continue;
            }
            encodeWithIconv(out, run, p);
            appendReference(out, cp);
            p += units;
            run = p;
        }
        encodeWithIconv(out, run, p);
    }
    return out;
}

QString decodeCp932(const QByteArray& bytes, bool resolve)
{
    Converter& conv = decoder();
    // One byte never gives more than one UTF-16 unit, nor does a replaced
    // byte; the margin only keeps iconv from asking for room it will not use.
    QString out(bytes.size() + 8, Qt::Uninitialized);
    qsizetype written = 0;
    const char* in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(out.data() + written);
        size_t outLeft = static_cast<size_t>(out.size() - written) * 2;
        const size_t r = conv.convert(in, inLeft, o, outLeft);
        const int err = errno;
        written = (o - reinterpret_cast<char*>(out.data())) / 2;
        if (r != static_cast<size_t>(-1))
            break;
        if (err == E2BIG) {
            out.resize(out.size() * 2 + 8);
            continue;
        }
        // Invalid or cut-off sequence: one U+FFFD, then go on. A lead byte
        // swallows its trail byte, unless that byte is ASCII, which is read
        // again as itself so that line ends and markup survive a bad byte.
        const auto b0 = static_cast<unsigned char>(in[0]);
        size_t skip = 1;
        if (isLeadByte(b0) && inLeft >= 2) {
            const auto b1 = static_cast<unsigned char>(in[1]);
            if (b1 >= 0x80 && b1 <= 0xFC)
                skip = 2;
        }
        if (written == out.size())
            out.resize(out.size() * 2 + 8);
        out[written++] = QChar::ReplacementCharacter;
        in += skip;
        inLeft -= skip;
        conv.reset();
    }
    out.resize(written);
    return resolve ? resolveReferences(out) : out;
}

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\r')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QByteArray& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

double numberValue(const QString& text)
{
    const qsizetype n = text.size();
    auto at = [&](qsizetype i) -> char16_t { return i < n ? text[i].unicode() : u'\0'; };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };

    qsizetype i = 0;
    while (at(i) == u' ' || at(i) == u'\t')
        ++i;
    std::string number;
    if (at(i) == u'+' || at(i) == u'-')
        number += static_cast<char>(at(i++));
    bool anyDigit = false;
    for (; isDigit(at(i)); ++i, anyDigit = true)
        number += static_cast<char>(at(i));
    if (at(i) == u'.') {
        number += '.';
        for (++i; isDigit(at(i)); ++i, anyDigit = true)
            number += static_cast<char>(at(i));
    }
    if (!anyDigit)
        return 0;
    if (at(i) == u'e' || at(i) == u'E') {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (at(j) == u'+' || at(j) == u'-')
            exponent += static_cast<char>(at(j++));
        if (isDigit(at(j))) {
            for (; isDigit(at(j)); ++j)
                exponent += static_cast<char>(at(j));
            number += exponent;
        }
    }
    // The user's locale may use a decimal comma; the number format here never does.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

double roundHalfEven(double v)
{
    const int mode = std::fegetround();
    if (mode == FE_TONEAREST)
        return std::nearbyint(v);
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

double roundHalfAway(double v)
{
    return std::round(v);
}

QString formatWhole(double v)
{
    const double r = roundHalfAway(v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 0);
}

namespace {

QString normaliseThroughIcu(const QString& text)
{
    // Created once: making a transliterator parses its rules, and this runs
    // for every face name of the catalogue.
    struct Transliterators {
        std::unique_ptr<icu::Transliterator> fullWidth;
        std::unique_ptr<icu::Transliterator> hiragana;
        Transliterators()
        {
            UErrorCode status = U_ZERO_ERROR;
            fullWidth.reset(icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
            hiragana.reset(icu::Transliterator::createInstance("Katakana-Hiragana", UTRANS_FORWARD, status));
            if (U_FAILURE(status) || !fullWidth || !hiragana)
                throw PlatformError(QStringLiteral("文字種の変換（ICU）を使用できません。"), status);
        }
    };
    static thread_local const Transliterators t;

    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    u.toUpper(icu::Locale::getRoot());
    // Half-width katakana with a separate voiced mark come out composed (ｺﾞ -> ゴ).
    t.fullWidth->transliterate(u);
    t.hiragana->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// The matching form of each character most face names are made of, asked
// of ICU once: letters, digits and signs of either width, kana, the
// ideographic symbols and the common ideographs. None of these is joined to
// a neighbour by the rules (the half-width kana and the combining marks are,
// and the long vowel mark becomes the vowel of the kana before it),
// so a name made only of them is mapped character by character, far
// quicker than through the transliterators. 0 marks the rest.
class CharacterForms {
public:
    CharacterForms()
        : forms_(0x10000, 0)
    {
        const auto ask = [this](char16_t first, char16_t last) {
            for (char32_t c = first; c <= last; ++c) {
                // Marks are reordered and composed with what stands before them.
                if (u_getCombiningClass(static_cast<UChar32>(c)) != 0)
                    continue;
                const QString form = normaliseThroughIcu(QString(QChar(c)));
                if (form.size() == 1 && !form.at(0).isSurrogate())
                    forms_[c] = form.at(0).unicode();
            }
        };
        ask(0x0020, 0x007E);
        ask(0x3000, 0x3098);
        ask(0x309D, 0x30FB);
        ask(0x30FD, 0x30FF);
        ask(0xFF01, 0xFF5E);
        // No case, no width, no kana: each stays itself.
        for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
            forms_[c] = static_cast<char16_t>(c);
    }
    char16_t operator[](QChar c) const { return forms_[c.unicode()]; }

private:
    std::vector<char16_t> forms_;
};

} // namespace

QString normaliseForMatch(const QString& text)
{
    static const CharacterForms forms;
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : text) {
        const char16_t form = forms[c];
        if (form == 0)
            return normaliseThroughIcu(text);
        *to++ = QChar(form);
    }
    return out;
}

} // namespace typoran
