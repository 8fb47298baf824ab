/*
 * Tests for FontEntry's text form: a class digit, the face name, then the character set padded to
 * three digits. They check that face, class and character set read back from such a text, and that
 * character sets map to classes and class numbers to display names.
 */
#include "catalogue/FontEntry.h"

#include <gtest/gtest.h>

namespace typoran {
namespace {

TEST(FontEntry, MadeFromFaceAndCharSet)
{
    const struct {
        const char* face;
        int charSet;
        const char* entry;
    } cases[] = {
        {"ＭＳ Ｐゴシック", 128, "1ＭＳ Ｐゴシック128"},
        {"Arial", 0, "2Arial000"},
        {"Symbol", 2, "3Symbol002"},
        {"UnDotum", 129, "3UnDotum129"},
        {"Angsana", 222, "3Angsana222"},
        {"System", 1, "3System001"},
        // A value wider than three digits keeps every digit.
        {"Odd", 1000, "3Odd1000"},
    };
    // Character set 2 pads to "002", and Symbol falls in class 3, so it becomes "3Symbol002".
    for (const auto& c : cases)
        EXPECT_EQ(FontEntry::make(QString::fromUtf8(c.face), c.charSet).text(), QString::fromUtf8(c.entry));
}

TEST(FontEntry, PartsReadBackFromTheText)
{
    const struct {
        const char* entry;
        const char* face;
        int fontClass;
        int charSet;
    } cases[] = {
        {"1ＭＳ Ｐゴシック128", "ＭＳ Ｐゴシック", 1, 128},
        {"2Arial Black000", "Arial Black", 2, 0},
        {"3Symbol002", "Symbol", 3, 2},
        // Positions count characters: a face outside the BMP reads back whole.
        {"1𠮷野家ゴシック128", "𠮷野家ゴシック", 1, 128},
        {"2000", "", 2, 0},
    };
    // An entry with no face, such as "2000", still reads back class 2 and character set 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const FontEntry entry(QString::fromUtf8(c.entry));
        EXPECT_EQ(entry.faceName(), QString::fromUtf8(c.face));
        EXPECT_EQ(entry.classOf(), c.fontClass);
        EXPECT_EQ(entry.charSet(), c.charSet);
    }
    // An empty text, or one that does not start with a class digit, reads back as class 0.
    EXPECT_EQ(FontEntry(QString()).classOf(), 0);
    EXPECT_EQ(FontEntry("xAbc000").classOf(), 0);
}

TEST(FontEntry, ClassesAndTheirNames)
{
    EXPECT_EQ(FontEntry::classForCharSet(128), 1);
    EXPECT_EQ(FontEntry::classForCharSet(0), 2);
    for (int other : {1, 2, 129, 134, 136, 161, 177, 178, 204, 222, 255})
        EXPECT_EQ(FontEntry::classForCharSet(other), 3) << other;

    EXPECT_EQ(className(1), "日本語");
    EXPECT_EQ(className(2), "欧文");
    EXPECT_EQ(className(3), "その他");
    // Class numbers outside 1 to 3 have an empty name.
    EXPECT_EQ(className(0), "");
    EXPECT_EQ(className(4), "");
}

} // namespace
} // namespace typoran
