// The colour bars and the palette: one colour for printing, the preview and
// the HTML pages.

#include "html/ColourPage.h"

#include <gtest/gtest.h>

using namespace typoran;

TEST(Colour, PaletteSetsTheHighFourBitsOfEachByte)
{
    const char* const expected[14] = {"000000", "888888", "ff0000", "880000", "00ff00", "008800", "0000ff",
                                      "000088", "ffff00", "888800", "00ffff", "008888", "ff00ff", "880088"};
    ScreenMetrics s;
    ColourPage page(s);
    for (int i = 0; i < 14; ++i) {
        page.Label23_Click(i);
        EXPECT_EQ(page.HtmlColor(), expected[i]) << i;
    }
    page.Label23_Click(1);
    EXPECT_EQ(page.TextColor(), QColor(136, 136, 136));
    EXPECT_EQ(page.Label29[1]->text(), "8");
}

TEST(Colour, OnlyRealChangesRecolour)
{
    ScreenMetrics s;
    ColourPage page(s);
    int raised = 0;
    QObject::connect(&page, &ColourPage::textColorChanged, [&](const QColor&) { ++raised; });
    page.Label23_Click(2); // red: one bar changes
    EXPECT_EQ(raised, 1);
    page.Label23_Click(2); // the colour already set
    EXPECT_EQ(raised, 1);
    page.Sc2[3]->setSliderPosition(10); // dragging the thumb
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(page.HtmlColor(), "ff00aa");
    EXPECT_EQ(page.Label29[3]->text(), "10");
}
