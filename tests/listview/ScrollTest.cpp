/*
 * Drives the font list through a Harness that builds a catalogue and a window sized for a number
 * of whole rows, then checks where the top row, the cursor, the preview log and the font table end
 * up. The tests cover section jumps on the class bar Sc3, cursor moves that scroll the cursor into
 * view, top-row changes through Sc1, where the two bars sit, and mouse-wheel turns. Most fixtures
 * use 24 entries across three classes and six whole rows, so the largest top row is 18. Each test
 * builds its own Harness, so no scroll or focus state carries over.
 */
#include "ListFixture.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

namespace typoran::test {
namespace {

// 24 entries: Japanese 0-7, Western from J = 8, Other from O = 16; six
// whole rows, so the last top row is 18.
TEST(SectionJumps, TableOfJumps)
{
    // In each case the cursor starts on entry 5 and the top row is set to top; then Sc3 is set to
    // sc3, and newTop and newCursor give where the top row and the cursor must land. For example,
    // in "up from the Western start" the top row 8 is already the Western start, so value 1 goes
    // to the start of the previous section, 0.
    const struct {
        const char* name;
        int top;
        int sc3;
        int newTop;
        int newCursor;
    } cases[] = {
        {"up in the Japanese section", 3, 1, 0, 0},
        {"down from the Japanese section", 3, 3, 8, 8},
        {"up inside the Western section", 10, 1, 8, 8},
        {"up from the Western start", 8, 1, 0, 0},
        {"down from the Western section", 10, 3, 16, 16},
        {"up inside the Other section", 17, 1, 16, 16},
        {"up from the Other start", 16, 1, 8, 8},
        {"down in the Other section: the last entry", 17, 3, 18, 23},
        {"a value of 0 counts as down", 3, 0, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case keeps one jump's cursor, top row and preview log out of
        // the next case.
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        h.v().MoveCursorTo(-1, 5);
        h.v().Sc1->setValue(c.top);
        // Clearing the log here means back() can only be the preview that the jump sent.
        h.previews.clear();
        h.v().Sc3->setValue(c.sc3);
        // The class bar springs back to 2 after every jump, so 1 and 3 act as momentary up and
        // down presses.
        EXPECT_EQ(h.v().Sc3->value(), 2);
        EXPECT_EQ(h.top(), c.newTop);
        EXPECT_EQ(h.cursor(), c.newCursor);
        EXPECT_EQ(h.previews.back(), c.newCursor);
        expectFrameOnCursor(h);
    }
}

// Cursor 3 on top row 0, then up: the target section start 0 is already the top row.
TEST(SectionJumps, ATargetThatIsAlreadyTheTopRowStillMovesFrameAndPreview)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    h.v().MoveCursorTo(-1, 3);
    h.previews.clear();
    const long long created = h.v().fontTable().createdTotal();
    h.v().Sc3->setValue(1);
    EXPECT_EQ(h.top(), 0);
    EXPECT_EQ(h.cursor(), 0);
    EXPECT_EQ(h.previews, std::vector<int>{0});
    // An unchanged created total shows the list did not scroll, yet the cursor, the frame and the
    // preview still moved.
    EXPECT_EQ(h.v().fontTable().createdTotal(), created) << "no scroll, no new fonts";
    expectFrameOnCursor(h);
}

TEST(SectionJumps, DownStopsAtTheLastTopRow)
{
    // Three Japanese, three Western, two Other entries and six rows: the
    // Western start 3 lies past the last top row 2.
    Harness h(installedFaces(), Harness::heightForRows(6));
    // Class 2 starts at entry 3, and the eight entries with six rows allow top rows 0 to 2.
    ASSERT_EQ(h.catalogue.classStart(2), 3);
    ASSERT_EQ(h.v().Sc1->maximum(), 2);
    // Key code 35 must make the same downward jump; its target, 3, is clamped to the largest top
    // row, 2, and the cursor follows the top row.
    h.v().Picture1_KeyDown(35, 0);
    EXPECT_EQ(h.top(), 2);
    EXPECT_EQ(h.cursor(), 2);
    expectFrameOnCursor(h);
}

// With no whole row the scroll range reaches one past the last entry, so a
// jump towards a missing section must still land on an entry.
TEST(SectionJumps, WithNoWholeRowAJumpPastTheLastSectionLandsOnTheLastEntry)
{
    // Two catalogues from the same faces: one where every face carries 128, and one where only
    // charset 0 stays, so the case names say no Other class follows.
    std::vector<std::pair<QString, int>> japaneseOnly, noOther;
    for (const auto& [face, charSet] : installedFaces()) {
        japaneseOnly.emplace_back(face, 128);
        noOther.emplace_back(face, charSet == 0 ? 0 : 128);
    }
    const struct {
        const char* name;
        std::vector<std::pair<QString, int>> faces;
        int fromClass;
    } cases[] = {
        {"down from the Japanese section, no other class", japaneseOnly, 1},
        {"down from the Western section, no Other class", noOther, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This height leaves no whole row, as the ASSERT below checks.
        Harness h(c.faces, 400);
        ASSERT_EQ(h.v().VisibleRows, 0);
        const int last = h.catalogue.count() - 1;
        h.v().Sc1->setValue(h.catalogue.classStart(c.fromClass));
        h.v().Picture1_KeyDown(35, 0);
        EXPECT_EQ(h.cursor(), last);
        EXPECT_EQ(h.previews.back(), last);
        // With no whole row the top row may reach the last entry itself, so the top row, the
        // cursor and the preview all equal last.
        EXPECT_EQ(h.top(), last);

        // Key code 32 must then select just the cursor entry, and the per-class counter of that
        // entry's class must agree with the flag.
        h.v().Picture1_KeyDown(32, 0);
        EXPECT_EQ(h.selected(), std::set<int>{last});
        EXPECT_EQ(h.catalogue.selectedCount(h.catalogue.classOf(last)), 1);
    }
}

TEST(MoveCursor, ClampsAndScrollsIntoView)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    // The first argument is the cursor being left; -5 is clamped to 0 and 34 to 23.
    h.v().MoveCursorTo(-1, -5);
    EXPECT_EQ(h.cursor(), 0);
    h.v().MoveCursorTo(0, 24 + 10);
    EXPECT_EQ(h.cursor(), 23);
    // 23 - 6 + 1 = 18 puts the cursor on the bottom whole row.
    EXPECT_EQ(h.top(), 18) << "the new cursor is the last whole row";
    h.v().MoveCursorTo(23, 10);
    EXPECT_EQ(h.top(), 10) << "above the top: the new cursor is the top row";
    h.v().MoveCursorTo(10, 16);
    // Rows 10 to 15 are whole at top 10, so cursor 16 needs top 16 - 6 + 1 = 11.
    EXPECT_EQ(h.top(), 11) << "the partly shown row is not fully on screen";
    EXPECT_EQ(h.previews, (std::vector<int>{0, 23, 10, 16}));
    expectFrameOnCursor(h);

    // Within the whole rows only the frames are redrawn.
    const QImage before = h.image();
    h.v().MoveCursorTo(16, 12);
    h.v().MoveCursorTo(12, 16);
    EXPECT_EQ(h.image(), before);
}

TEST(TopRow, EveryChangeRepaintsAndTakesTheFocusToTheList)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    // Focus is put on the size box first, so the test can see the list take it back.
    h.v().Combo3->setFocus();
    ASSERT_EQ(h.window.focusWidget(), h.v().Combo3);
    h.v().Sc1->setValue(4);
    EXPECT_EQ(h.window.focusWidget(), h.v().Picture1);
    EXPECT_EQ(h.v().PrevTopRow, 4);

    // A smaller size lowers the maximum under the top row: the top row
    // moves, and the list takes the focus from the size box.
    h.v().Sc1->setValue(18);
    // The size box gets the focus before the text changes, so the focus move seen afterwards comes
    // from the top row being pulled down.
    h.v().Combo3->setFocus();
    h.v().Combo3->setText("10");
    EXPECT_EQ(h.top(), h.v().Sc1->maximum());
    EXPECT_EQ(h.window.focusWidget(), h.v().Picture1);
}

TEST(TopRow, ReleasingTheThumbRebuildsTheFonts)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    h.v().Sc1->setValue(5);
    const long long created = h.v().fontTable().createdTotal();
    // Releasing the thumb must create a whole new set of seven fonts and leave only those seven
    // alive.
    emit h.v().Sc1->sliderReleased();
    EXPECT_EQ(h.v().fontTable().createdTotal(), created + 7);
    EXPECT_EQ(h.v().fontTable().liveCount(), 7);
}

TEST(TopRow, AShortCatalogueCannotScroll)
{
    Harness h(installedFaces(), Harness::heightForRows(12));
    EXPECT_EQ(h.v().Sc1->maximum(), 0);
    // setValueChecked reports that the value was refused when it lies above the maximum of 0.
    EXPECT_FALSE(h.v().Sc1->setValueChecked(1));
}

TEST(ScrollBars, SitInsideTheListAtTheRightEdge)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    const QRect inner = static_cast<QFrame*>(h.v().Picture1)->contentsRect();
    // ScrollArrowHeight divided by 15 and rounded gives the inset that Sc1 keeps at each end
    // inside the full height of Sc3.
    const int arrow = static_cast<int>(std::lround(h.v().ScrollArrowHeight / 15));
    EXPECT_EQ(h.v().Sc3->geometry(), QRect(inner.right() + 1 - 20, inner.top(), 20, inner.height()));
    EXPECT_EQ(h.v().Sc1->geometry(),
              QRect(inner.right() + 1 - 20, inner.top() + arrow, 20, inner.height() - 2 * arrow));
    EXPECT_EQ(h.v().Picture1->geometry(), QRect(8, 8, 471, 214));
    // Re-laying out the window at 300 must not give Sc1 a negative height.
    h.place(300);
    EXPECT_GE(h.v().Sc1->height(), 0);
}

struct WheelCase {
    int top;
    int delta;
    int newTop;
};

// Sends a synthetic vertical wheel event with angle delta (0, delta) at point (10, 10) of target,
// as a real wheel turn would arrive.
void turn(QWidget* target, int delta)
{
    const QPointF at(10, 10);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

TEST(Wheel, NotchesScrollRowsAndATurnPastAnEndDoesNothing)
{
    // Rows move by delta / 120, rounded half to even, with positive deltas moving up: 180 gives
    // 1.5, so two rows (2 to 0); 60 gives 0.5, so nothing; 179 gives one row. A turn that would
    // leave the range 0 to 18 is dropped, not clamped: 360 from 2 and -180 from 17 leave the top
    // row as it was.
    const WheelCase cases[] = {
        {2, 60, 2},    {2, -60, 2},  {2, 120, 1},  {2, -120, 3},  {2, 180, 0},   {2, 240, 0},
        {2, 360, 2},   {0, 120, 0},  {18, -120, 18}, {17, -180, 17}, {17, -120, 18}, {5, 179, 4},
    };
    for (const WheelCase& c : cases) {
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        h.v().Sc1->setValue(c.top);
        turn(h.v().Picture1, c.delta);
        EXPECT_EQ(h.top(), c.newTop) << "from " << c.top << " by " << c.delta;
    }
}

TEST(Wheel, OneNotchShiftsTheFontsAndTheBarsHandTheWheelToTheList)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    h.v().Sc1->setValue(4);
    const long long created = h.v().fontTable().createdTotal();
    turn(h.v().Picture1, -120);
    EXPECT_EQ(h.top(), 5);
    // A one-row scroll creates just the one font that comes into view.
    EXPECT_EQ(h.v().fontTable().createdTotal(), created + 1);

    // A wheel turn over Sc3 is handed to the list as a one-row scroll and does not move the class
    // bar.
    turn(h.v().Sc3, 120);
    EXPECT_EQ(h.v().Sc3->value(), 2) << "the class bar does not jump under the wheel";
    EXPECT_EQ(h.top(), 4);
    turn(h.v().Sc1, 120);
    EXPECT_EQ(h.top(), 3) << "one row a notch on the bar as well";

    // With the hook removed, the list ignores the wheel; reinstalling it reports success and
    // restores one-row scrolling.
    h.v().RemoveWheelHook();
    turn(h.v().Picture1, 120);
    EXPECT_EQ(h.top(), 3);
    EXPECT_TRUE(h.v().InstallWheelHook());
    turn(h.v().Picture1, 120);
    EXPECT_EQ(h.top(), 2);
}

} // namespace
} // namespace typoran::test
