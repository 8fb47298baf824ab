// The wildcard matcher on texts in the matching form: each wildcard in both
// widths, bracket lists with negation and ranges, whole-text fits, and
// patterns with many stars.

#include "platform/Text.h"
#include "selection/Wildcard.h"

#include <gtest/gtest.h>

using namespace typoran;

namespace {

bool fits(const QString& pattern, const QString& text)
{
    return WildcardPattern(normaliseForMatch(pattern)).matches(toCodePoints(normaliseForMatch(text)));
}

} // namespace

TEST(Wildcard, PatternsAsTable)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool fits;
    };
    const Case cases[] = {
        // Whole text only; case, width and kana kind do not count.
        {"arial", "Arial", true},
        {"arial", "Arial Black", false},
        {"ＡＲＩＡＬ", "arial", true},
        {"ごしっく", "ゴシック", true},
        {"ゴシック", "ｺﾞｼｯｸ", true},
        {"a b", "A B", true},
        {"a b", "A\u3000B", true},
        {"", "", true},
        {"", "A", false},
        // ? takes exactly one character, also one outside the BMP.
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a？c", "abc", true},
        {"?野家", "𠮷野家", true},
        {"??野家", "𠮷野家", false},
        // * takes any run, the empty one too.
        {"*", "", true},
        {"a*", "a", true},
        {"*b", "ab", true},
        {"a*c*e", "abcde", true},
        {"a*c*e", "abcdef", false},
        {"a＊", "abc", true},
        {"**a**", "xxaxx", true},
        // # takes one digit of either width.
        {"#", "7", true},
        {"#", "７", true},
        {"#", "a", false},
        {"＃＃", "12", true},
        {"font#", "Font", false},
        // Lists, negated lists and ranges, ends in either order.
        {"[abc]x", "bx", true},
        {"[abc]x", "dx", false},
        {"［ａｂ］", "b", true},
        {"[!abc]x", "dx", true},
        {"[!abc]x", "ax", false},
        {"[！a]", "b", true},
        {"[a-c]", "B", true},
        {"[a-c]", "d", false},
        {"[c-a]", "b", true},
        {"[!a-z]*", "1abc", true},
        {"[!a-z]*", "Abc", false},
        {"[!a-z]*", "ＡＢＣ", false},
        {"[0-9]", "５", true},
        {"[ア-オ]", "う", true},
        {"[ｱ-ｵ]", "エ", true},
        {"[a-]", "-", true},
        {"[-a]", "-", true},
        {"[a-c-e]", "-", true},
        {"[a-c-e]", "d", false},
        // Wildcards inside a list are ordinary characters.
        {"[*?#]", "*", true},
        {"[*?#]", "a", false},
        // A "]" right after the opening is a member.
        {"[]]", "]", true},
        {"[]a]", "a", true},
        {"[!]]", "a", true},
        {"[!]]", "]", false},
        // An unclosed "[" is itself; the wildcards after it still work.
        {"[draft", "[Draft", true},
        {"[draft", "Draft", false},
        {"[a*", "[abc", true},
        {"[]", "[]", true},
        {"[!]", "[!]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fits(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.fits)
            << c.pattern << " / " << c.text;
    }
}

TEST(Wildcard, ManyStarsDoNotBlowUp)
{
    // Trying every split of the text between the stars would take longer
    // than the test's time limit on these.
    const QString text = QString(4000, QLatin1Char('a'));
    QString pattern;
    for (int i = 0; i < 40; ++i)
        pattern += QStringLiteral("*a");
    EXPECT_FALSE(fits(pattern + QStringLiteral("*b"), text));
    EXPECT_TRUE(fits(pattern + QStringLiteral("*"), text));
    EXPECT_FALSE(fits(pattern + QStringLiteral("?b"), text + QStringLiteral("c")));
}
