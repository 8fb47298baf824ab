/*
 * Checks the text helpers: a leading-number reader that ignores the locale, half-even and
 * half-away rounding, whole-number formatting, CP932 encoding and decoding in which characters the
 * code page lacks travel as decimal character references, CR/CRLF line splitting and joining, and
 * the name normalisation used for matching. Encoding and decoding are tested as a pair: a text
 * encoded and then decoded with references resolved must come back unchanged, while decoding
 * without resolving leaves references as literal text. normaliseForMatch is compared with ICU
 * upper-casing followed by the Halfwidth-Fullwidth and Katakana-Hiragana transliterators, over
 * every common character and over random mixes.
 */
#include "platform/Text.h"

#include <QRandomGenerator>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <utility>

using namespace typoran;

namespace {

// A code point above U+FFFF becomes a surrogate pair in the QString.
QString ucs4(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

} // namespace

TEST(NumberValue, TakesTheNumberAtTheStart)
{
    // Only ASCII blanks are skipped, then an optional sign, digits, one point and an exponent that
    // needs at least one digit; reading stops at the first character that does not fit, so "1e"
    // reads 1, "0x1A" stops after the 0 and "- 5" reads 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5abc", 12.5},
        {" -3", -3},
        {"\t 42", 42},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"+.", 0},
        {".5", 0.5},
        {"-.25x", -0.25},
        {"7.", 7},
        {"1e3", 1000},
        {"2E-2", 0.02},
        {"1e+2", 100},
        {"1e", 1},
        {"3e+", 3},
        {"4ex", 4},
        {"1.5.6", 1.5},
        {"12 34", 12},
        {"- 5", 0},
        {"0x1A", 0},
        {"007", 7},
        {"10mm", 10},
        {"\xe3\x80\x80" "5", 0}, // an ideographic space is not a blank
        {"\xef\xbc\x95", 0},     // nor is a full-width digit a digit
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(numberValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberValue, IgnoresTheUsersDecimalComma)
{
    // A null name only queries; the result is copied because a later setlocale call may overwrite
    // the returned buffer.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_DOUBLE_EQ(numberValue(QStringLiteral("12.5")), 12.5);
    // Under a German locale "12,5" still stops at the comma, so the reader uses '.' whatever
    // LC_NUMERIC says.
    EXPECT_DOUBLE_EQ(numberValue(QStringLiteral("12,5")), 12);
    // Restored so later tests run in the locale they started in.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberValue, SurvivesHugeTexts)
{
    // Four hundred nines overflow to infinity instead of failing, a tiny fraction underflows to 0,
    // an exponent too long for any integer still saturates, and a million leading blanks are
    // skipped.
    EXPECT_TRUE(std::isinf(numberValue(QString(400, u'9'))));
    EXPECT_EQ(numberValue(QStringLiteral("0.") + QString(100000, u'0') + QStringLiteral("1")), 0);
    EXPECT_DOUBLE_EQ(numberValue(QStringLiteral("1e999999999999999999")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(numberValue(QStringLiteral("1e-999999999999999999")), 0);
    EXPECT_DOUBLE_EQ(numberValue(QString(1'000'000, u' ') + QStringLiteral("5")), 5);
}

TEST(Rounding, HalvesGoToEvenOrAwayFromZero)
{
    // Half-even sends an exact half to the even neighbour (42.5 to 42, 43.5 to 44); half-away
    // sends it away from zero (42.5 to 43, -10.5 to -11); values not on a half round alike in
    // both.
    const struct {
        double v, even, away;
    } cases[] = {
        {42.5, 42, 43},
        {43.5, 44, 44},
        {10.5, 10, 11},
        {-10.5, -10, -11},
        {-11.5, -12, -12},
        {0.5, 0, 1},
        {-0.5, -0.0, -1},
        {2.4999, 2, 2},
        {2.5001, 3, 3},
        {-7.2, -7, -7},
        {32767.5, 32768, 32768},
        {255.5, 256, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.v), c.even) << c.v;
        EXPECT_EQ(roundHalfAway(c.v), c.away) << c.v;
    }
}

TEST(Rounding, HalfEvenDoesNotDependOnTheCurrentMode)
{
    const int mode = std::fegetround();
    // A rounding that followed the current mode would give 43 under FE_UPWARD; the result must
    // stay 42 and the mode must be left as set.
    std::fesetround(FE_UPWARD);
    const double r = roundHalfEven(42.5);
    const int after = std::fegetround();
    // The mode is restored before checking, so a failing check cannot leave it changed.
    std::fesetround(mode);
    EXPECT_EQ(r, 42);
    EXPECT_EQ(after, FE_UPWARD);
}

TEST(FormatWhole, WritesWholeNumbersWithoutDecoration)
{
    // Halves round away from zero (10.5 gives "11"), a zero result has no sign even from -0.0 or
    // -0.4, and 1e20 is written in full without an exponent.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {48, "48"},
        {-120, "-120"},
        {0, "0"},
        {-0.0, "0"},
        {-0.4, "0"},
        {10.5, "11"},
        {-10.5, "-11"},
        {12.49, "12"},
        {1e6, "1000000"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatWhole(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(Cp932, EncodesAsWindowsDoes)
{
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"abc", "abc"},
        {"C:\\fonts\\", "C:\\fonts\\"},
        {"~", "~"},
        {"\xe2\x91\xa0", "\x87\x40"},                             // ①
        {"\xe9\xab\x99", "\xfb\xfc"},                             // 髙
        {"\xef\xbc\x8d", "\x81\x7c"},                             // full-width minus
        {"\xef\xbd\x9e", "\x81\x60"},                             // full-width tilde
        {"\xe8\xa1\xa8", "\x95\x5c"},                             // 表: trail byte 0x5C
        {"\xef\xbd\xb6", "\xb6"},                                 // half-width カ
        {"IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "IPA\x83\x53\x83\x56\x83\x62\x83\x4e"},
        {"", ""},
    };
    // Each case is checked in both directions; 表 has trail byte 0x5C, the ASCII backslash, so the
    // pair must be read as one character.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(encodeCp932(text), c.bytes) << c.text;
        EXPECT_EQ(decodeCp932(c.bytes), text) << c.text;
        EXPECT_EQ(decodeCp932(c.bytes, true), text) << c.text;
    }
}

TEST(Cp932, CharactersOutsideTheCodePageBecomeReferences)
{
    // A character CP932 lacks is written as &#decimal;, while the a before it and あ after it (0x82
    // 0xA0) stay ordinary bytes; an emoji's surrogate pair gives one reference.
    const struct {
        char32_t cp;
        const char* reference;
    } cases[] = {
        {0x0E01, "&#3585;"},   // Thai
        {0xAC00, "&#44032;"},  // Korean
        {0x1F600, "&#128512;"}, // emoji: one reference for the surrogate pair
        {0x00E9, "&#233;"},
        {0xFFFD, "&#65533;"},
        // glibc would write these as a look-alike that reads back as another
        // character, so they are kept as references.
        {0x00A5, "&#165;"},
        {0x2212, "&#8722;"},
        {0x301C, "&#12316;"},
        {0x00A2, "&#162;"},
        {0x2016, "&#8214;"},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("a") + ucs4(c.cp) + QStringLiteral("あ");
        const QByteArray bytes = QByteArray("a") + c.reference + "\x82\xa0";
        EXPECT_EQ(encodeCp932(text), bytes) << c.reference;
        EXPECT_EQ(decodeCp932(bytes, true), text) << c.reference;
        // Without resolving, the reference comes back as literal ASCII between a and あ.
        EXPECT_EQ(decodeCp932(bytes, false), QString::fromLatin1(QByteArray("a") + c.reference) + QStringLiteral("あ"));
    }
}

TEST(Cp932, OnlyReferencesToUnencodableCharactersAreResolved)
{
    // Only references encoding could have written are resolved: decimal, no leading zero, closed
    // by a semicolon, a valid scalar value CP932 cannot encode; &#65; stays literal because "A"
    // has its own byte, and after a stray & scanning still finds the next reference.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"&#65;", "&#65;"},                     // "A" has a byte of its own
        {"&#12354;", "&#12354;"},               // あ too
        {"&#3585;", "\xe0\xb8\x81"},
        {"&#03585;", "&#03585;"},               // never written with a leading zero
        {"&#3585", "&#3585"},
        {"&#;", "&#;"},
        {"&#x0E01;", "&#x0E01;"},
        {"&#55296;", "&#55296;"},               // a lone surrogate is no character
        {"&#1114112;", "&#1114112;"},           // beyond Unicode
        {"&#99999999999;", "&#99999999999;"},
        {"&&#3585;;", "&\xe0\xb8\x81;"},
        {"&#3585;&#3586;", "\xe0\xb8\x81\xe0\xb8\x82"},
        {"&#1114111;", "\xf4\x8f\xbf\xbf"},
        {"[ END of DATA ]", "[ END of DATA ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeCp932(QByteArray(c.bytes), true), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(Cp932, EveryCharacterComesBackAsItself)
{
    // Every basic-plane code point except surrogates, plus four supplementary ones up to U+10FFFF,
    // must round-trip.
    QString all;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp < 0xD800 || cp > 0xDFFF)
            all += ucs4(cp);
    }
    for (char32_t cp : {0x10000u, 0x1F600u, 0x20B9Fu, 0x10FFFFu})
        all += ucs4(cp);
    EXPECT_EQ(decodeCp932(encodeCp932(all), true), all);
}

TEST(Cp932, ALoneSurrogateIsWrittenAsTheReplacementCharacter)
{
    QString text = QStringLiteral("a");
    text += QChar(0xD800);
    text += QStringLiteral("b");
    text += QChar(0xDC00);
    // A lone high or low surrogate is no character, so each is written as the reference to U+FFFD.
    EXPECT_EQ(encodeCp932(text), QByteArray("a&#65533;b&#65533;"));
}

TEST(Cp932, InvalidBytesBecomeReplacementCharacters)
{
    const QString r = QString(QChar::ReplacementCharacter);
    const struct {
        // A byte that cannot start a character, a lead byte cut off, or an unmapped pair gives one
        // U+FFFD; an ASCII byte after a lead byte is kept as its own character, so 0x85 0x40 gives
        // U+FFFD then "@" and a CR after a lead byte survives.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("a\x80" "b"), "a" + r + "b"},
        {QByteArray("\xa0\xfd\xfe\xff"), r + r + r + r},
        {QByteArray("x\x81"), "x" + r},                              // cut off at the end
        {QByteArray("\x81\r\n"), r + "\r\n"},                        // the line end survives
        {QByteArray("\x85\x40" "z"), r + "@z"},                       // unmapped pair, ASCII trail
        {QByteArray("\xeb\xa0" "z"), r + "z"},                        // unmapped pair, non-ASCII trail
        {QByteArray("\x81\x20\x82\xa0"), r + QStringLiteral(" あ")},
        {QByteArray("a\0b", 3), QString("a") + QChar(0) + "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeCp932(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decodeCp932(c.bytes, true), c.text) << c.bytes.toHex().constData();
    }
}

TEST(Cp932, RandomBytesDecodeWithoutStopping)
{
    // Ten megabytes of seeded random bytes, so a failure repeats; fillRange writes 32-bit words,
    // hence size / 4.
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(932);
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    bytes.append("\r\nend");
    const QString text = decodeCp932(bytes, true);
    // Each character takes at least one byte, so the text is never longer; the ASCII tail must
    // survive even if the last random byte is a lead byte.
    EXPECT_LE(text.size(), bytes.size());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nend")));
    EXPECT_TRUE(text.contains(QChar::ReplacementCharacter));
}

TEST(Lines, SplitAtCrLfAndLoneCr)
{
    using L = QList<QByteArray>;
    // CRLF and a lone CR end a line, a lone LF stays inside it, and a final terminator starts no
    // empty line: "a\r\n" gives one line, "" none, and "\r\r\n" two empty lines.
    const struct {
        QByteArray bytes;
        L lines;
    } cases[] = {
        {"", L{}},
        {"a", L{"a"}},
        {"a\r\n", L{"a"}},
        {"a\r\nb", L{"a", "b"}},
        {"a\r\nb\r\n", L{"a", "b"}},
        {"a\rb\r", L{"a", "b"}},
        {"a\nb\r\n", L{"a\nb"}},
        {"\n", L{"\n"}},
        {"\r\n", L{""}},
        {"\r\n\r\n", L{"", ""}},
        {"\r\r\n", L{"", ""}},
        {"a\n\r", L{"a\n"}},
        {"a\r\n\n", L{"a", "\n"}},
        {"A\r\n\r\nB\r\n[ END of DATA ]\r\n", L{"A", "", "B", "[ END of DATA ]"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes.toHex().constData();
}

TEST(Lines, JoinEndsEveryLineWithCrLf)
{
    // Every line, the last included, gets CRLF, so splitting the joined bytes gives the list back
    // when no line holds a CR.
    EXPECT_EQ(joinLines({}), QByteArray());
    EXPECT_EQ(joinLines({""}), QByteArray("\r\n"));
    EXPECT_EQ(joinLines({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
    const QList<QByteArray> lines{"x", "", "y\nz", "[ END of DATA ]"};
    EXPECT_EQ(splitLines(joinLines(lines)), lines);
}

TEST(NormaliseForMatch, UpperFullWidthHiragana)
{
    // Letters are upper-cased, ASCII and half-width forms become full-width, and katakana becomes
    // hiragana; half-width voiced marks join their kana, so ﾊﾟ becomes ぱ and ｳﾞ becomes ゔ, while
    // kanji stay as they are.
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"ms gothic", "ＭＳ　ＧＯＴＨＩＣ"},
        {"MS Gothic", "ＭＳ　ＧＯＴＨＩＣ"},
        {"ｺﾞｼｯｸ", "ごしっく"},
        {"ゴシック", "ごしっく"},
        {"ごしっく", "ごしっく"},
        {"ＭＳ Ｐ明朝", "ＭＳ　Ｐ明朝"},
        {"ｍｓ　ｐ明朝", "ＭＳ　Ｐ明朝"},
        {"ﾊﾟﾝﾌﾟｷﾝ", "ぱんぷきん"},
        {"ｳﾞｧｲｵﾘﾝ", "ゔぁいおりん"},
        {"IPAゴシック", "ＩＰＡごしっく"},
        {"Arial Black 2", "ＡＲＩＡＬ　ＢＬＡＣＫ　２"},
        {"a?b*#[c]", "Ａ？Ｂ＊＃［Ｃ］"},
        {"ｰ", "ー"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseForMatch(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalised)) << c.text;
}

// Names made only of common characters take a quicker way than ICU's
// transliterators; it must give what they give, for every such character
// alone and for any mix of them with the characters that rules join to a
// neighbour (half-width kana, voiced marks).
TEST(NormaliseForMatch, GivesWhatTheTransliteratorsGive)
{
    // Both creations share one status, checked once after both.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> fullWidth(
        icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
    const std::unique_ptr<icu::Transliterator> hiragana(
        icu::Transliterator::createInstance("Katakana-Hiragana", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    // Upper-casing in the root locale, then full-width, then hiragana: the order normaliseForMatch
    // must agree with.
    const auto reference = [&](const QString& text) {
        icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
        u.toUpper(icu::Locale::getRoot());
        fullWidth->transliterate(u);
        hiragana->transliterate(u);
        return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
    };

    // Printable ASCII, CJK symbols with hiragana and katakana, full-width ASCII forms, and the
    // unified ideographs block.
    QList<char16_t> common;
    for (const auto& [first, last] : {std::pair<char16_t, char16_t>{0x0020, 0x007E}, {0x3000, 0x30FF},
                                      {0xFF01, 0xFF5E}, {0x4E00, 0x9FFF}})
        for (char32_t c = first; c <= last; ++c)
            common.append(static_cast<char16_t>(c));
    for (const char16_t c : common) {
        const QString one(QChar{c});
        // ASSERT stops at the first mismatch, so one systematic difference reports once.
        ASSERT_EQ(normaliseForMatch(one), reference(one)) << "U+" << std::hex << int(c);
    }

    // Mostly kana and Latin, where the rules have neighbours to look at.
    QList<char16_t> pool;
    // Kanji are thinned to one in 97 so random texts are mostly kana and Latin; the half-width
    // kana, voiced and semi-voiced marks, é and ß are added to the pool.
    for (const char16_t c : common)
        if (c < 0x4E00 || c % 97 == 0)
            pool.append(c);
    for (const char16_t c : {0xFF76, 0xFF9E, 0xFF9F, 0xFF73, 0xFF70, 0x3099, 0x309A, 0x309B, 0x309C, 0x00E9, 0x00DF})
        pool.append(c);
    // A fixed seed makes any failing text repeat.
    QRandomGenerator rng(20261213);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // The upper bound is exclusive, so texts are 1 to 15 characters long.
        const int length = rng.bounded(1, 16);
        for (int k = 0; k < length; ++k)
            text.append(QChar{pool.at(rng.bounded(pool.size()))});
        ASSERT_EQ(normaliseForMatch(text), reference(text)) << text.toStdString();
    }
}

TEST(NormaliseForMatch, KeepsCharactersBeyondTheBasicPlane)
{
    const QString text = QStringLiteral("a") + ucs4(0x20B9F) + ucs4(0x1F600);
    // Characters above U+FFFF pass through unchanged; only the ASCII a becomes Ａ.
    EXPECT_EQ(normaliseForMatch(text), QStringLiteral("Ａ") + ucs4(0x20B9F) + ucs4(0x1F600));
}
