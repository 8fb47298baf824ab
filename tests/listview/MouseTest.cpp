/*
 * Drives the list view's mouse handlers and checks what they leave behind: the catalogue's
 * selection flags and per-class counts, the cursor, the previews and tool tips, and the backing
 * image. The Mouse helper turns a screen row into a y in twips at the middle of that row and
 * passes it to the view's press, move and release handlers, so a press on row k acts on entry top
 * + k. Button 1 is the left button and 2 the right. In the shift argument 1 is Shift and 2 is
 * Ctrl. The fixture holds 24 entries with classes 1, 2 and 3 at entries 0-7, 8-15 and 16-23, shown
 * as six whole rows and one partly shown row.
 */
#include "ListFixture.h"

#include <QMouseEvent>
#include <gtest/gtest.h>
#include <random>

namespace typoran::test {
namespace {

// 24 entries in three classes, six whole rows; rows are 510 twips high.
struct Mouse {
    explicit Mouse(Harness& harness) : h(harness) {}
    // With the default row height of 510 twips, row 3 gives y = 3 × 510 + 255 = 1785.
    void press(int k, int button = 1, int shift = 0) { h.v().Picture1_MouseDown(button, shift, h.yOfRow(k)); }
    void move(int k, int button = 1) { h.v().Picture1_MouseMove(button, 0, h.yOfRow(k)); }
    void moveTo(double y) { h.v().Picture1_MouseMove(1, 0, y); }
    // A release always reports y 0. The tests below still expect the drag's last row to keep the
    // cursor, so the outcome of a drag is settled by the press and the moves.
    void release() { h.v().Picture1_MouseUp(1, 0, 0); }
    Harness& h;
};

// Recounts the selected flags of each class from the catalogue and compares the total with the
// count the catalogue keeps, so any path that flips a flag without updating its class count fails
// here.
void expectCountsMatchFlags(Harness& h)
{
    for (int cls = 1; cls <= 3; ++cls) {
        int n = 0;
        for (int e = 0; e < h.catalogue.count(); ++e)
            n += h.catalogue.classOf(e) == cls && h.catalogue.list().isSelected(e);
        EXPECT_EQ(h.catalogue.selectedCount(cls), n) << "class " << cls;
    }
}

class ListMouse : public ::testing::Test {
protected:
    Harness h{facesInEveryClass(), Harness::heightForRows(6)};
    Mouse m{h};
};

TEST_F(ListMouse, ClickTogglesFramesAndPreviews)
{
    // With top at 6, row 3 is entry 9, a class 2 entry. A second press on the same row clears it
    // again.
    h.v().Sc1->setValue(6);
    m.press(3);
    m.release();
    EXPECT_EQ(h.selected(), std::set<int>{9});
    EXPECT_EQ(h.cursor(), 9);
    EXPECT_EQ(h.previews.back(), 9);
    EXPECT_EQ(h.catalogue.selectedCount(2), 1);
    EXPECT_EQ(h.rowColour(3), colourOf(QPalette::Highlight));
    expectFrameOnCursor(h);

    m.press(3);
    m.release();
    EXPECT_TRUE(h.selected().empty());
    EXPECT_EQ(h.catalogue.selectedCount(2), 0);

    // Ctrl does not change a click.
    m.press(1, 1, 2);
    m.release();
    EXPECT_EQ(h.selected(), std::set<int>{7});
    expectFrameOnCursor(h);
}

TEST_F(ListMouse, DragFromAnUnselectedEntrySelectsWhatItPasses)
{
    // The flag is set on the catalogue directly, so the list is repainted before the mouse acts on
    // it.
    h.select({3});
    h.v().PaintList();
    m.press(1);
    m.move(2);
    m.move(4);
    // Entry 3 was already selected. A sweep begun on an unselected entry only selects, so passing
    // over entry 3 leaves it selected.
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3, 4}));
    m.move(2); // back up: nothing more, nothing less
    m.release();
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(h.cursor(), 2);
    EXPECT_EQ(h.v().DragMode, ListView::Drag::None);
    expectFrameOnCursor(h);
    expectCountsMatchFlags(h);
}

TEST_F(ListMouse, DragFromASelectedEntryDeselects)
{
    h.select({1, 2, 3, 5});
    h.v().PaintList();
    m.press(1);
    m.move(4);
    m.release();
    // The press lands on a selected entry, so the sweep over rows 1 to 4 clears them all,
    // including entry 4, which was never set. Entry 5 lies outside the sweep and keeps its flag.
    EXPECT_EQ(h.selected(), std::set<int>{5});
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(h.rowColour(k), colourOf(QPalette::Base)) << k;
    expectCountsMatchFlags(h);
}

TEST_F(ListMouse, ShiftClickSpansFromTheCursor)
{
    m.press(5);
    m.release();
    m.press(2, 1, 1);
    m.release();
    // The span runs from the cursor left by the first click (5) to the clicked row (2), and the
    // cursor moves to the clicked row.
    EXPECT_EQ(h.selected(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(h.cursor(), 2);
    m.press(4, 2, 1); // Shift+right-click deselects the span
    m.release();
    // The right-button span runs from cursor 2 to row 4 and clears it, so only entry 5, outside
    // that span, stays selected.
    EXPECT_EQ(h.selected(), (std::set<int>{5}));
    EXPECT_EQ(h.cursor(), 4);
    expectFrameOnCursor(h);
    expectCountsMatchFlags(h);
}

TEST_F(ListMouse, RightClickAndRightDragOnlyMoveTheCursor)
{
    h.select({2});
    h.v().PaintList();
    m.press(1, 2);
    m.move(3, 2);
    m.move(4, 2);
    m.release();
    EXPECT_EQ(h.selected(), std::set<int>{2});
    EXPECT_EQ(h.cursor(), 4);
    // Each right press or move shows a preview of the row under the pointer, one preview per
    // event, and leaves the flags untouched.
    EXPECT_EQ(h.previews, (std::vector<int>{1, 3, 4}));
    expectFrameOnCursor(h);
}

TEST_F(ListMouse, ShiftClickOnASelectedRowSelectsThenTheDragDeselects)
{
    m.press(1);
    m.release();
    h.select({4});
    h.v().PaintList();
    m.press(4, 1, 1);
    // The Shift span from cursor 1 selects entries 1 to 4. Entry 4 was already selected before the
    // press, so the drag that follows clears rows 4 and 5 instead of selecting them.
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3, 4}));
    m.move(5);
    m.release();
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3}));
    expectCountsMatchFlags(h);
}

TEST_F(ListMouse, DraggingOntoThePartlyShownRowScrollsOneRowPerMove)
{
    m.press(3);
    // 6 × 510 + 60 = 3120 twips falls inside the 150-twip partly shown row below the six whole
    // rows. Each move there scrolls by one and puts the cursor on the last whole row, entry top +
    // 5.
    const double partial = 6 * h.rowTwips() + 60; // inside the area, below the whole rows
    m.moveTo(partial);
    EXPECT_EQ(h.top(), 1);
    EXPECT_EQ(h.cursor(), 6);
    m.moveTo(partial);
    EXPECT_EQ(h.top(), 2);
    EXPECT_EQ(h.cursor(), 7);
    EXPECT_EQ(h.selected(), (std::set<int>{3, 4, 5, 6, 7}));
    // Above the area the sweep stops; there is no upward scrolling.
    m.moveTo(-200);
    EXPECT_EQ(h.top(), 2);
    EXPECT_EQ(h.cursor(), 7);
    m.release();
    expectFrameOnCursor(h);
}

TEST_F(ListMouse, ShiftClickWithoutACursorStartsAtTheClickedRow)
{
    // The cursor starts at -1, so the span has nothing to start from and covers only the clicked
    // row.
    m.press(2, 1, 1);
    EXPECT_EQ(h.selected(), std::set<int>{2});
    EXPECT_EQ(h.cursor(), 2);
    m.move(4);
    m.release();
    EXPECT_EQ(h.selected(), (std::set<int>{2, 3, 4}));
    expectFrameOnCursor(h);
}

TEST_F(ListMouse, ToolTipNamesFaceAndClass)
{
    // m.move passes button 1, but no press comes before it, so no drag is under way and only the
    // tip changes.
    m.move(0);
    EXPECT_EQ(h.v().Picture1->toolTip().section('\n', 0, 0), h.catalogue.entry(0).faceName() + " - 日本語");
    h.v().Sc1->setValue(12);
    m.move(5);
    // With top at 12, row 5 is entry 17, a class 3 entry.
    EXPECT_EQ(h.v().Picture1->toolTip().section('\n', 0, 0), h.catalogue.entry(17).faceName() + " - その他");
    EXPECT_EQ(h.selected(), std::set<int>{}) << "moving without a button selects nothing";
}

// Below the name and class: the English name where the listed one is
// another, and the files with their formats.
TEST(ListMouseTip, ToolTipTellsEnglishNameFilesAndFormats)
{
    // Twelve whole rows hold all eight installed faces with no scrolling, so a catalogue index is
    // also a screen row.
    Harness h(installedFaces(), Harness::heightForRows(12));
    Mouse m(h);
    struct Case {
        const char* face;
        const char* tip;
    };
    const Case cases[] = {
        {"IPAゴシック", "IPAゴシック - 日本語\n英語名 : IPAGothic\nファイル : ipag.ttf（TrueType）"},
        {"DejaVu Sans", "DejaVu Sans - 欧文\nファイル : DejaVuSans-Bold.ttf（TrueType）\n"
                        "ファイル : DejaVuSans.ttf（TrueType）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // If a face name matched more than one entry, the last match would be used.
        int row = -1;
        for (int i = 0; i < h.catalogue.count(); ++i)
            if (h.catalogue.entry(i).faceName() == QString::fromUtf8(c.face))
                row = i;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 12);
        m.move(row);
        EXPECT_EQ(h.v().Picture1->toolTip(), QString::fromUtf8(c.tip));
    }
}

TEST(ListMouseShort, PressBelowTheLastEntryDoesNothing)
{
    // Eight entries in twelve rows, so rows 8 to 11 are empty. A press on row 9 starts no drag and
    // leaves no cursor, and a move onto an empty row clears the tip.
    Harness h(installedFaces(), Harness::heightForRows(12));
    Mouse m(h);
    m.press(9);
    EXPECT_EQ(h.v().DragMode, ListView::Drag::None);
    EXPECT_EQ(h.cursor(), -1);
    m.move(3);
    EXPECT_TRUE(h.selected().empty());
    EXPECT_EQ(h.v().Picture1->toolTip().section('\n', 0, 0),
              h.catalogue.entry(3).faceName() + " - " + className(h.catalogue.classOf(3)));
    m.move(10);
    EXPECT_EQ(h.v().Picture1->toolTip(), QString());
}

TEST_F(ListMouse, QtMouseEventsArriveInTwipsAndADoubleClickTogglesOnce)
{
    QWidget* pane = h.v().Picture1;
    const QRect inner = static_cast<QFrame*>(pane)->contentsRect();
    // The event is in pixels inside the frame: row 2's top boundary plus 5. Entry 2 being hit
    // shows that the view converts the position to twips.
    const QPointF at(50, inner.top() + h.B(2) + 5);
    auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, at, pane->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    // Press, release, double click and release toggle entry 2 only once. A second toggle would
    // leave it cleared.
    EXPECT_EQ(h.selected(), std::set<int>{2});
    EXPECT_EQ(h.cursor(), 2);
}

// A fixed seed makes the 500 steps repeatable. Rows 0 to 6 include the partly shown row. Key codes
// are virtual keys: 32 Space, 38 and 40 Up and Down (sent with Shift), 33 and 34 Page Up and Page
// Down, and 16 for the Shift key-up.
TEST_F(ListMouse, CountsFollowTheFlagsThroughAnyMix)
{
    std::mt19937 rng(99);
    for (int step = 0; step < 500; ++step) {
        const int op = static_cast<int>(rng() % 6);
        const int k = static_cast<int>(rng() % 7);
        const int button = rng() % 3 == 0 ? 2 : 1;
        switch (op) {
        case 0:
        case 1:
            m.press(k, button, rng() % 3 == 0 ? 1 : 0);
            for (int i = 0; i < static_cast<int>(rng() % 3); ++i)
                m.move(static_cast<int>(rng() % 7), button);
            m.release();
            break;
        case 2:
            h.v().Picture1_KeyDown(32, 0);
            break;
        case 3:
            h.v().Picture1_KeyDown(rng() % 2 ? 38 : 40, 1);
            if (rng() % 2)
                h.v().Picture1_KeyUp(16, 0);
            break;
        case 4:
            h.v().Picture1_KeyDown(rng() % 2 ? 33 : 34, 0);
            break;
        default:
            h.v().Sc3->setValue(rng() % 2 ? 1 : 3);
            break;
        }
        expectCountsMatchFlags(h);
        // Stops at the first failing step so the report names it instead of repeating the failure
        // for every later step.
        if (HasFailure())
            FAIL() << "step " << step;
    }
    // For this seed, at least one entry is still selected after the 500 steps.
    EXPECT_FALSE(h.selected().empty());
}

} // namespace
} // namespace typoran::test
