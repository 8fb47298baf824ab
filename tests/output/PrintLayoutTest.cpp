// The print settings as a value: what the print tab's texts become, the line
// step, and the sheet count the summary announces.

#include "output/PrintLayout.h"

#include <gtest/gtest.h>

using namespace typoran;

namespace {

PrintTabTexts texts(const QString& size, const QString& unit, const QString& columns = "1",
                    const QString& top = "10", const QString& bottom = "10")
{
    return PrintTabTexts{size, unit, columns, {"10", top, "10", bottom}};
}

const PageGeometry kA4{210, 297, 5, 5, 5, 5};

} // namespace

TEST(PrintLayout, ReadsTheTabsTexts)
{
    const PrintLayout l = makePrintLayout(PrintTabTexts{"12.5", "point", "2.5", {"1", "2", "3", "-4"}});
    EXPECT_EQ(l.left, 1);
    EXPECT_EQ(l.top, 2);
    EXPECT_EQ(l.right, 3);
    EXPECT_EQ(l.bottom, -4);
    EXPECT_EQ(l.size, 12.5);
    EXPECT_EQ(l.unit, 1.0);
    EXPECT_EQ(l.columns, 2.5);
    EXPECT_EQ(l.wholeColumns(), 2); // half to even, as the job makes it whole
    EXPECT_EQ(l.texts.size, "12.5");
    EXPECT_EQ(makePrintLayout(texts("5", "mm")).unit, 3.514);
    EXPECT_EQ(makePrintLayout(texts("5", "")).unit, 3.514); // anything but "point" is millimetres
}

TEST(PrintLayout, LineStepAsTable)
{
    struct Case {
        const char* size;
        const char* unit;
        int step;
    };
    const Case cases[] = {
        {"12", "point", 4}, // floor(4.8)
        {"10", "point", 4},
        {"5", "mm", 7},     // floor(3.514 * 2)
        {"3", "point", 1},
        {"abc", "point", 0},
        {"1e300", "point", 0}, // no sheet holds it: no step rather than an overflow
        {"-1e300", "mm", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + c.unit);
        const PrintLayout l = makePrintLayout(texts(c.size, c.unit));
        EXPECT_EQ(l.lineStep(), c.step);
        EXPECT_EQ(l.blockHeight(3), 3LL * c.step + 8);
    }
}

TEST(PrintLayout, SheetCountAsTable)
{
    // Size 10 point: a step of 4, a block of two lines is 16 high. Top 10 on
    // a 5 mm strip starts at 15; bottom 10 ends the column at 281, which the
    // 17th block passes.
    struct Case {
        const char* name;
        PrintTabTexts t;
        int blocks;
        long long sheets;
    };
    const Case cases[] = {
        {"nothing", texts("10", "point"), 0, 1},
        {"one column full", texts("10", "point"), 16, 1},
        {"one more", texts("10", "point"), 17, 2},
        {"three sheets", texts("10", "point"), 33, 3},
        {"second column", texts("10", "point", "2"), 17, 1},
        {"two columns full", texts("10", "point", "2"), 32, 1},
        {"two columns, one more", texts("10", "point", "2"), 33, 2},
        {"size too large", texts("1e300", "point"), 1, -1},
        {"top margin too large", texts("10", "point", "1", "1e300"), 1, -1},
        {"bottom margin too large", texts("10", "point", "1", "10", "-1e300"), 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheetCount(makePrintLayout(c.t), kA4, std::vector<int>(static_cast<size_t>(c.blocks), 2)), c.sheets);
    }
}

TEST(PrintLayout, SheetCountWeighsEachBlocksOwnLines)
{
    // After a block of 2 lines (16 high) at size 10, one of 67 lines (276) no
    // longer fits the column; one of 60 (248) does.
    const PrintLayout l = makePrintLayout(texts("10", "point"));
    EXPECT_EQ(sheetCount(l, kA4, {2, 67}), 2);
    EXPECT_EQ(sheetCount(l, kA4, {2, 60}), 1);
}
