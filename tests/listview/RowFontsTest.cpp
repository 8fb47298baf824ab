/*
 * Checks that the list view's row-font cache, RowFonts, stays in step with what the screen shows.
 * RowFonts holds one font-table id per whole row plus one for the partly shown row. Each id names
 * a live font built from the entry's face, or from the caption face in fast display, at the list
 * size and with the four style boxes applied. Slots past the last entry hold 0. The same file
 * checks how the size box text is read and stepped, how points become pixels and row boundaries,
 * the faces predicted for the first screen, how characters a face lacks are drawn, and an empty
 * catalogue. A random mix of scrolls, size changes, style changes, fast display and resizes is
 * checked slot by slot against the screen after every step.
 */
#include "ListFixture.h"
#include "platform/FaceText.h"
#include "support/Ink.h"

#include <gtest/gtest.h>
#include <random>

namespace typoran::test {
namespace {

// The family a slot's font must have: the entry's own face, or the caption
// face in fast display.
QStringList expectedFamilies(Harness& h, int entry)
{
    // Check4 nonzero means fast display.
    const QString face = h.v().Check4->value() != 0 ? testFonts().captionFamily()
                                                    : h.catalogue.entry(entry).faceName();
    // Compares the families that makeFont itself produces, so any families that makeFont adds are
    // expected in the slot too.
    return testFonts().makeFont(face, false, false, false, false, true).families();
}

// Every slot belongs to the entry at top row + slot; fonts alive equal the
// slots holding one; the cache has one slot per whole row plus one.
void expectCacheMatchesScreen(Harness& h, const std::string& where)
{
    SCOPED_TRACE(where);
    ListView& v = h.v();
    // The slot count follows the row count even when the entries run out before it.
    ASSERT_EQ(static_cast<int>(v.RowFonts.size()), v.VisibleRows + 1);
    int holding = 0;
    // Points to pixels at 96 dpi: 20 pt gives 20 × 96 / 72 = 26.67, which rounds to 27.
    const int p = static_cast<int>(std::lround(v.ListFontSize * 96.0 / 72.0));
    for (int k = 0; k < static_cast<int>(v.RowFonts.size()); ++k) {
        const int e = v.topRow() + k;
        const FontTable::Id id = v.RowFonts[static_cast<size_t>(k)];
        if (e >= h.catalogue.count()) {
            EXPECT_EQ(id, 0) << "slot " << k << " past the last entry";
            continue;
        }
        ASSERT_NE(id, 0) << "slot " << k;
        // get gives null for an id whose font has been deleted.
        const QFont* font = v.fontTable().get(id);
        ASSERT_NE(font, nullptr) << "slot " << k << " points at a deleted font";
        ++holding;
        EXPECT_EQ(font->families(), expectedFamilies(h, e)) << "slot " << k;
        EXPECT_EQ(font->pixelSize(), p);
        EXPECT_EQ(font->bold(), v.Check1[0]->value() != 0);
        EXPECT_EQ(font->italic(), v.Check1[1]->value() != 0);
        EXPECT_EQ(font->underline(), v.Check1[2]->value() != 0);
        EXPECT_EQ(font->strikeOut(), v.Check1[3]->value() != 0);
        // Font merging must be off, so Qt does not fill missing characters from other fonts by
        // itself.
        EXPECT_EQ(font->styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
    }
    // Equality means no font outlives its slot and no slot shares a font with another.
    EXPECT_EQ(v.fontTable().liveCount(), holding);
}

TEST(RowFonts, RandomSequenceKeepsTheCacheInStepWithTheScreen)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    expectCacheMatchesScreen(h, "first layout");

    std::mt19937 rng(20240601);
    const QStringList sizes = {"10", "11", "14", "20", "26", "36", "48", "72", "13", "200"};
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(rng() % 8);
        std::string what;
        if (op <= 2) {
            // One-row scrolls: one font created, none copied.
            const int d = (rng() % 2) ? 1 : -1;
            const int target = v.topRow() + d;
            if (target < 0 || target > v.Sc1->maximum())
                continue;
            const long long created = v.fontTable().createdTotal();
            // Scrolling down exposes the bottom slot, entry target + VisibleRows. Scrolling up
            // exposes the top slot, entry target. For example, top 5 with six rows scrolled down
            // gives target 6 and new entry 12, which is below 24, so exactly one font is created.
            // If the new row is past the last entry, none is created.
            const bool newRowHasEntry = (d > 0 ? target + v.VisibleRows : target) < h.catalogue.count();
            v.Sc1->setValue(target);
            EXPECT_EQ(v.fontTable().createdTotal() - created, newRowHasEntry ? 1 : 0) << "step " << step;
            what = "scroll by one";
        } else if (op == 3) {
            v.Sc1->setValue(static_cast<int>(rng() % (v.Sc1->maximum() + 1)));
            what = "scroll jump";
        } else if (op == 4) {
            v.Combo3->setText(sizes[static_cast<int>(rng() % sizes.size())]);
            what = "size " + v.Combo3->text().toStdString();
        } else if (op == 5) {
            CheckBox* box = v.Check1[rng() % 4];
            box->setValue(box->value() ? 0 : 1);
            what = "style";
        } else if (op == 6) {
            v.Check4->setValue(v.Check4->value() ? 0 : 1);
            what = "fast display";
        } else {
            // One to twelve whole rows plus up to 399 extra twips, so both the row count and the
            // partly shown row's height vary.
            h.place(Harness::heightForRows(1 + static_cast<int>(rng() % 12)) + static_cast<int>(rng() % 400));
            what = "resize";
        }
        expectCacheMatchesScreen(h, "step " + std::to_string(step) + ": " + what);
        // An ASSERT inside the helper only leaves the helper, so the test stops here instead of
        // going on with a broken cache.
        if (HasFatalFailure())
            return;
    }
}

TEST(RowFonts, AtTheEndOfAShortListSlotsPastTheLastEntryStayEmpty)
{
    Harness h(installedFaces(), Harness::heightForRows(5));
    ListView& v = h.v();
    // Eight entries and five whole rows let the list scroll to top 3.
    ASSERT_EQ(v.Sc1->maximum(), 8 - 5);
    for (int round = 0; round < 3; ++round) {
        for (int t = 1; t <= v.Sc1->maximum(); ++t) {
            v.Sc1->setValue(t);
            expectCacheMatchesScreen(h, "down to " + std::to_string(t));
        }
        for (int t = v.Sc1->maximum() - 1; t >= 0; --t) {
            v.Sc1->setValue(t);
            expectCacheMatchesScreen(h, "up to " + std::to_string(t));
        }
    }
    // Smaller rows than entries: more slots than entries.
    v.Combo3->setText("10");
    // At size 10 a row is 10 × 1.7 × 15 = 255 twips, so 2700 twips holds 10 whole rows and 11
    // slots for 8 entries. Slots 8 to 10 stay 0 and the list cannot scroll.
    expectCacheMatchesScreen(h, "size 10");
    EXPECT_EQ(v.Sc1->maximum(), 0);
}

TEST(RowFonts, VisibleRowsComeFromTheOuterHeightInTwips)
{
    Harness h(installedFaces());
    ListView& v = h.v();
    v.Combo3->setText("10");
    h.place(9255);
    // Whole rows are the height divided by the row height, rounded down: 9255 / 255 = 36.3 gives
    // 36. The scroll maximum is the entry count minus whole rows, but not below 0, and a page is
    // one row less than the whole rows but at least 1.
    EXPECT_EQ(v.VisibleRows, 36);
    EXPECT_EQ(v.RowFonts.size(), 37u);
    EXPECT_EQ(v.Sc1->maximum(), 0);
    EXPECT_EQ(v.Sc1->pageStep(), 35);

    v.Combo3->setText("20");
    h.place(Harness::heightForRows(4));
    // 2190 / 510 = 4.3 gives 4 rows, a maximum of 8 − 4 = 4 and a page of 3.
    EXPECT_EQ(v.VisibleRows, 4);
    EXPECT_EQ(v.Sc1->maximum(), 4);
    EXPECT_EQ(v.Sc1->pageStep(), 3);

    // Lower than one row: no whole row, a page of one.
    h.place(400);
    EXPECT_EQ(v.VisibleRows, 0);
    EXPECT_EQ(v.RowFonts.size(), 1u);
    EXPECT_EQ(v.Sc1->pageStep(), 1);
    EXPECT_EQ(v.Sc1->maximum(), 8);
}

// The faces opened before the window is shown are those its first layout
// asks for: at a list height known exactly, the faces of the slots; at one
// taken before the frame is known, those and at most a row more.
TEST(RowFonts, TheFirstScreenPredictedIsTheScreenLaidOut)
{
    Harness h(facesInEveryClass());
    ListView& v = h.v();
    const struct {
        const char* size;
        int heightTwips;
        int top;
    } cases[] = {
        {"20", Harness::heightForRows(5), 0},
        {"10", 9255, 0},
        {"36", 3000, 7},
        {"20", Harness::heightForRows(6), 20}, // the list's end inside the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.heightTwips));
        // The size and top are set before layout, and firstScreenFaces predicts from them and the
        // height. The allowance of 450 extra twips stands for a height measured before the frame
        // is known, which may hold one row more.
        v.Combo3->setText(c.size);
        v.Sc1->setValue(c.top);
        const QStringList exact = v.firstScreenFaces(c.heightTwips);
        const QStringList withFrame = v.firstScreenFaces(c.heightTwips + 450);
        h.place(c.heightTwips);
        QStringList shown;
        // Collects the faces of the filled slots only. In the last case the list ends inside the
        // screen, so slots past the end add no face.
        for (int k = 0; k < static_cast<int>(v.RowFonts.size()) && v.topRow() + k < h.catalogue.count(); ++k)
            shown.append(h.catalogue.entry(v.topRow() + k).faceName());
        EXPECT_EQ(exact, shown);
        for (const QString& face : shown)
            EXPECT_TRUE(withFrame.contains(face)) << face.toStdString();
        EXPECT_LE(withFrame.size(), shown.size() + 1);
    }
    v.Check4->setValue(1);
    // Fast display draws every row in the caption face, so no face needs to be predicted.
    EXPECT_TRUE(v.firstScreenFaces(3000).isEmpty()) << "fast display draws no face of its own";
}

TEST(RowFonts, ResizingTouchesTheCacheOnlyWhenTheRowCountChanges)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(8));
    ListView& v = h.v();
    const long long before = v.fontTable().createdTotal();
    // 4330 / 510 = 8.5 still gives eight rows, so the cache is left as it is.
    h.place(Harness::heightForRows(8) + 100);
    EXPECT_EQ(v.fontTable().createdTotal(), before) << "same row count";

    // Nine slots shrink to six, and the three fonts dropped are deleted.
    h.place(Harness::heightForRows(5));
    EXPECT_EQ(v.RowFonts.size(), 6u);
    EXPECT_EQ(v.fontTable().createdTotal(), before) << "shrinking deletes, creates nothing";
    EXPECT_EQ(v.fontTable().liveCount(), 6);

    // Growing re-creates the old last slot and fills the new ones.
    h.place(Harness::heightForRows(7));
    // Six slots grow to eight. Slots 5, 6 and 7 get new fonts: slot 5 had been the partly shown
    // row.
    EXPECT_EQ(v.fontTable().createdTotal(), before + 3);
    expectCacheMatchesScreen(h, "grown");
}

TEST(RowFonts, SizeTextRules)
{
    const struct {
        const char* text;
        int size;
    } cases[] = {
        {"5", 20},    {"250", 20}, {"abc", 20}, {"9.6", 20}, {"200.4", 20}, {"12.5", 12},
        {"13.5", 14}, {"15", 15},  {"10", 10},  {"200", 200}, {" 36pt", 36},
    };
    for (const auto& c : cases) {
        Harness h(installedFaces());
        h.v().Combo3->setText(c.text);
        EXPECT_EQ(h.v().ListFontSize, c.size) << c.text;
        EXPECT_EQ(h.v().Combo3->text(), QString::fromUtf8(c.text)) << "the text stays as typed";
    }
}

TEST(RowFonts, BiggerAndSmallerStepThroughTheList)
{
    const struct {
        const char* from;
        const char* bigger;
        const char* smaller;
    } cases[] = {
        {"20", "22", "18"}, {"13", "14", "12"}, {"200", "200", "150"},
        {"10", "11", "10"}, {"250", "250", "200"}, {"9", "10", "9"},
    };
    for (const auto& c : cases) {
        Harness h(installedFaces());
        h.v().Combo3->setText(c.from);
        h.v().Command7->click();
        EXPECT_EQ(h.v().Combo3->text(), QString::fromUtf8(c.bigger)) << "bigger from " << c.from;
        h.v().Combo3->setText(c.from);
        h.v().Command3->click();
        EXPECT_EQ(h.v().Combo3->text(), QString::fromUtf8(c.smaller)) << "smaller from " << c.from;
    }
}

TEST(RowFonts, PixelSizeFollowsTheDotsPerInchAndRowsStayInPixels)
{
    Harness h(installedFaces());
    // 11 pt gives 11 × 96 / 72 = 14.67, which becomes 15 pixels.
    EXPECT_EQ(h.v().fontPixelSize(), 27); // 20 pt at 96 dpi
    h.v().Combo3->setText("11");
    EXPECT_EQ(h.v().fontPixelSize(), 15);
    // Rows of 18.7 pixels: boundaries 0, 19, 37, 56.
    EXPECT_EQ(h.v().rowBoundary(1), 19);
    EXPECT_EQ(h.v().rowBoundary(2), 37);
    EXPECT_EQ(h.v().rowBoundary(3), 56);
    h.v().Combo3->setText("25");
    // The boundary uses round-half-to-even: 25 × 1.7 = 42.5 gives 42.
    EXPECT_EQ(h.v().rowBoundary(1), 42) << "42.5 rounds to the even 42";
}

TEST(RowFonts, FastDisplayDrawsEveryRowInTheCaptionFace)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    // With top at 5 all seven slots hold entries 5 to 11, so every id has a font to read.
    v.Sc1->setValue(5);
    const QStringList caption = testFonts().makeFont(testFonts().captionFamily(), false, false, false, false, true)
                                    .families();
    v.Check4->setValue(1);
    for (FontTable::Id id : v.RowFonts)
        EXPECT_EQ(v.fontTable().get(id)->families(), caption);
    v.Check4->setValue(0);
    expectCacheMatchesScreen(h, "fast display off");
    // Rows 3 and 4 are entries 8 and 9, two different faces of class 2, so once fast display is
    // off their families must differ again.
    EXPECT_NE(v.fontTable().get(v.RowFonts[3])->families(), v.fontTable().get(v.RowFonts[4])->families());
}

TEST(RowFonts, StyleBoxesRestyleThePreviewAndTheRows)
{
    Harness h(installedFaces());
    ListView& v = h.v();
    v.Check1[2]->setValue(1);
    // The hook records bold, italic, underline and strike-out in that order. Check1[2] is
    // underline and Check1[0] is bold.
    EXPECT_EQ(h.styles, (std::vector<bool>{false, false, true, false}));
    v.Check1[0]->setValue(1);
    EXPECT_EQ(h.styles, (std::vector<bool>{true, false, true, false}));
    expectCacheMatchesScreen(h, "bold and underlined");
}

// OpenSymbol has signs but no letters. Its rows keep its own "=" and take
// the letters from the interface font in the muted colour, never as boxes of
// its own nor as another font's glyphs in the text colour.
TEST(RowFonts, CharactersAFaceLacksAreBorrowedMutedAndItsOwnGlyphsStay)
{
    // DejaVu Sans lands in class 2 and OpenSymbol in class 3, so row 1 is OpenSymbol.
    Harness h({{"DejaVu Sans", 0}, {"OpenSymbol", 2}});
    ListView& v = h.v();
    // With both boxes cleared, the class 2 and class 3 rows use their own Text4 strings.
    v.Check2[2]->setValue(0);
    v.Check2[3]->setValue(0);
    QFont ui = QApplication::font();
    ui.setPixelSize(v.fontPixelSize());
    // The width of the borrowed "AA" in the interface font at the list's pixel size bounds how far
    // the muted letters may reach.
    const int lettersWide = QFontMetrics(ui).horizontalAdvance(QStringLiteral("AA"));

    const struct {
        const char* what;
        const char* text;
        bool selected;
        bool ownGlyphs;
    } cases[] = {
        {"letters then signs", "AA==", false, true},
        {"the same, selected", "AA==", true, true},
        {"the face name, no letter its own", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        v.Text4[2]->setText(QString::fromUtf8(c.text));
        v.Text4[3]->setText(QString::fromUtf8(c.text));
        h.catalogue.setSelected(1, c.selected);
        v.PaintList();
        const QPalette::ColorRole role = c.selected ? QPalette::HighlightedText : QPalette::ButtonText;
        const QRgb text = colourOf(role);
        const QRgb muted =
            mutedColour(QApplication::palette(), role, c.selected ? QPalette::Highlight : QPalette::Window).rgb();
        ASSERT_GT(colourDistance(text, muted), 40) << "the muted colour must be told from the text colour";

        // Splits the ink of row 1 into text-coloured, muted and own-glyph pixels against the row's
        // background.
        const InkSplit symbol = splitInk(h.image(), QRect(0, h.B(1), h.W(), h.B(2) - h.B(1)), text, muted,
                                         h.rowColour(1));
        EXPECT_EQ(symbol.ownPixels > 0, c.ownGlyphs);
        EXPECT_GT(symbol.leftMuted, 10);
        EXPECT_EQ(symbol.leftText, 0) << "no glyph of the text colour among the borrowed letters";
        if (c.ownGlyphs) {
            // The letters are the interface font's "AA", not missing-glyph boxes.
            EXPECT_LE(symbol.leftLast + 1 - 10, lettersWide + 2);
            EXPECT_GE(symbol.leftLast + 1 - 10, lettersWide * 4 / 5);
            EXPECT_GE(symbol.ownLeft, symbol.leftLast);
        }
    }
}

TEST(RowFonts, EmptyCatalogueLaysOutAndDrawsNothing)
{
    // An empty catalogue: there are no whole rows and one slot, and a size change still sets
    // ListFontSize.
    Harness h({});
    ListView& v = h.v();
    const QImage before = h.image();
    EXPECT_EQ(v.VisibleRows, 0);
    EXPECT_EQ(v.RowFonts.size(), 1u);
    v.Combo3->setText("36");
    EXPECT_EQ(v.ListFontSize, 36);
    v.Check1[0]->setValue(1);
    // Down (40), Home (36) and a press give nothing to act on. No font is made, the summary hook
    // is never called, the image stays all Base colour and the cursor stays -1.
    v.Picture1_KeyDown(40, 0);
    v.Picture1_KeyDown(36, 0);
    v.Picture1_MouseDown(1, 0, 100);
    v.PaintList();
    EXPECT_EQ(v.fontTable().liveCount(), 0);
    EXPECT_EQ(h.summaries, 0);
    EXPECT_EQ(h.image(), before);
    for (int y = 0; y < h.image().height(); y += 3)
        for (int x = 0; x < h.image().width(); x += 3)
            ASSERT_EQ(h.image().pixel(x, y), colourOf(QPalette::Base));
    EXPECT_EQ(h.cursor(), -1);
    EXPECT_EQ(v.Sc3->value(), 2);
    // Sc1 keeps the maximum of 50, which layout would otherwise have replaced.
    EXPECT_EQ(v.Sc1->maximum(), 50) << "no layout happened";
}

} // namespace
} // namespace typoran::test
