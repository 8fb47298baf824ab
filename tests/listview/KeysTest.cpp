/*
 * Drives the list view's key handler directly, through Picture1_KeyDown and Picture1_KeyUp, and
 * checks the cursor, the scrolled top row, the selection, the list font size and the commands the
 * harness records. Every test builds a fresh Harness from the fixture, and most place the view
 * with arrange before sending one key. The handler takes Windows virtual-key codes and a modifier
 * mask in which 1 is Shift, 2 is Ctrl and 4 is Alt, so 3 is Ctrl+Shift. The last test checks how
 * Qt key events are turned into these codes and that real events reach the same handler.
 */
#include "ListFixture.h"
#include "listview/ListPane.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace typoran::test {
namespace {

// 24 entries (Japanese 0-7, Western 8-15, Other 16-23); six whole rows, so
// a page is 5 rows and the last top row is 18.
struct Start {
    // The scroll bar value, which is the entry shown in the first row.
    int top;
    int cursor; // -1: none
    std::set<int> selected;
};

// Sets the selection first and the scroll value after the cursor move, so the case's own top row
// is the one that holds. The final clears keep only what the key under test produces in the
// previews and commands.
void arrange(Harness& h, const Start& s)
{
    for (int e : s.selected)
        h.catalogue.setSelected(e, true);
    if (s.cursor >= 0)
        h.v().MoveCursorTo(-1, s.cursor);
    h.v().Sc1->setValue(s.top);
    h.v().PaintList();
    h.previews.clear();
    h.commands.clear();
}

// Six whole rows make a page step of 5 and a last top row of 24 - 6 = 18. From top 2, Page Down
// first takes the cursor to the last whole row, 2 + 5 = 7. Pressed again, it moves top and cursor
// by a page, to 7 and 12. From top 15 with cursor 20 there is less than a page left, so it stops
// at top 18 and entry 23.
TEST(ListKeys, TableOfKeys)
{
    const struct {
        const char* name;
        Start start;
        int key;
        int shift;
        int top;
        int cursor;
        std::set<int> selected;
        // The starting list font size. The size keys step it by 2, to 22 or 18.
        int size = 20;
        // 0 means no command is expected; otherwise the recorded command is the key code itself,
        // such as 65 for Ctrl+A.
        int command = 0;
    } cases[] = {
        {"Enter toggles the cursor entry", {0, 2, {}}, 13, 0, 0, 2, {2}},
        {"Space toggles it back", {0, 2, {2}}, 32, 0, 0, 2, {}},
        {"Shift+Enter does nothing", {0, 2, {}}, 13, 1, 0, 2, {}},
        {"Ctrl+Space does nothing", {0, 2, {}}, 32, 2, 0, 2, {}},
        {"Alt+Space does nothing", {0, 2, {}}, 32, 4, 0, 2, {}},
        {"Page Up goes to the top row first", {2, 4, {}}, 33, 0, 2, 2, {}},
        {"Page Up near the start goes to entry 0", {3, 3, {}}, 33, 0, 0, 0, {}},
        {"Page Up from the top row goes back a page", {12, 12, {}}, 33, 0, 7, 7, {}},
        {"Shift+Page Up does nothing", {2, 4, {}}, 33, 1, 2, 4, {}},
        {"Page Down goes to the last whole row first", {2, 2, {}}, 34, 0, 2, 7, {}},
        {"Page Down from the last whole row goes on a page", {2, 7, {}}, 34, 0, 7, 12, {}},
        {"Page Down with less than a page left goes to the end", {15, 20, {}}, 34, 0, 18, 23, {}},
        {"Ctrl+Page Down does nothing", {2, 2, {}}, 34, 2, 2, 2, {}},
        {"Ctrl+Home jumps to the section start", {10, 12, {}}, 36, 2, 8, 8, {}},
        {"Shift+End jumps to the next section", {2, 3, {}}, 35, 1, 8, 8, {}},
        {"Up moves the cursor", {2, 5, {}}, 38, 0, 2, 4, {}},
        {"Alt+Left moves it as well", {2, 5, {}}, 37, 4, 2, 4, {}},
        {"Ctrl+Shift+Right moves it as well", {2, 5, {}}, 39, 3, 2, 6, {}},
        {"Up from the top row scrolls one row", {2, 2, {}}, 38, 0, 1, 1, {}},
        {"Down from the last whole row scrolls one row", {2, 7, {}}, 40, 0, 3, 8, {}},
        {"Down on the last entry stays", {18, 23, {}}, 40, 0, 18, 23, {}},
        {"Up on entry 0 stays", {0, 0, {}}, 38, 0, 0, 0, {}},
        {"Ctrl+Down finds the next selected entry", {0, 2, {0, 9}}, 40, 2, 4, 9, {0, 9}},
        {"Ctrl+Down with none below does nothing", {8, 10, {3}}, 40, 2, 8, 10, {3}},
        {"Ctrl+Up finds the previous selected entry", {8, 10, {3, 12}}, 38, 2, 3, 3, {3, 12}},
        {"Shift+Down selects from an unselected entry", {0, 2, {}}, 40, 1, 0, 3, {2, 3}},
        {"Shift+Up deselects from a selected entry", {0, 5, {4, 5}}, 38, 1, 0, 4, {}},
        {"Ctrl+plus key: bigger", {0, 2, {}}, 187, 2, 0, 2, {}, 22},
        {"Ctrl+numeric plus: bigger", {0, 2, {}}, 107, 2, 0, 2, {}, 22},
        {"Ctrl+numeric minus: smaller", {0, 2, {}}, 109, 2, 0, 2, {}, 18},
        {"Ctrl+minus key: smaller", {0, 2, {}}, 189, 2, 0, 2, {}, 18},
        {"Ctrl+Shift+plus key does nothing", {0, 2, {}}, 187, 3, 0, 2, {}, 20},
        {"Plus key alone does nothing", {0, 2, {}}, 187, 0, 0, 2, {}, 20},
        {"Ctrl+A: select all command", {0, 2, {}}, 65, 2, 0, 2, {}, 20, 65},
        {"Ctrl+C: copy name command", {0, 2, {}}, 67, 2, 0, 2, {}, 20, 67},
        {"Ctrl+D", {0, 2, {}}, 68, 2, 0, 2, {}, 20, 68},
        {"Ctrl+E", {0, 2, {}}, 69, 2, 0, 2, {}, 20, 69},
        {"Ctrl+H", {0, 2, {}}, 72, 2, 0, 2, {}, 20, 72},
        {"Ctrl+I", {0, 2, {}}, 73, 2, 0, 2, {}, 20, 73},
        {"Ctrl+J", {0, 2, {}}, 74, 2, 0, 2, {}, 20, 74},
        {"Ctrl+O", {0, 2, {}}, 79, 2, 0, 2, {}, 20, 79},
        {"Ctrl+S", {0, 2, {}}, 83, 2, 0, 2, {}, 20, 83},
        {"Ctrl+B is no command", {0, 2, {}}, 66, 2, 0, 2, {}},
        {"Ctrl+Shift+A does nothing", {0, 2, {}}, 65, 3, 0, 2, {}},
        {"Alt+D does nothing", {0, 2, {}}, 68, 4, 0, 2, {}},
        {"F1 does nothing", {0, 2, {}}, 112, 0, 0, 2, {}},
        {"Tab does nothing", {0, 2, {}}, 9, 0, 0, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case, so no selection, cursor or font size carries over from the case
        // before.
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, c.start);
        h.v().Picture1_KeyDown(c.key, c.shift);
        EXPECT_EQ(h.top(), c.top);
        EXPECT_EQ(h.cursor(), c.cursor);
        EXPECT_EQ(h.selected(), c.selected);
        EXPECT_EQ(h.v().ListFontSize, c.size);
        EXPECT_EQ(h.commands, c.command ? std::vector<int>{c.command} : std::vector<int>{});
        expectFrameOnCursor(h);
        // Classes 1 to 3 are the three sections. The catalogue's per-class selected count must
        // match the selection flags, so any key that changes a flag must also keep the counter in
        // step.
        for (int cls = 1; cls <= 3; ++cls) {
            int n = 0;
            for (int e : h.selected())
                n += h.catalogue.classOf(e) == cls;
            EXPECT_EQ(h.catalogue.selectedCount(cls), n) << "class " << cls;
        }
    }
}

// After the first jump the top row is 7 and the cursor is 12, so the following Page Up takes the
// move-to-top-row path rather than a page jump.
TEST(ListKeys, PageJumpsFromTheEdgeRowLeaveThePreviewAlone)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {2, 7, {}});
    h.v().Picture1_KeyDown(34, 0);
    EXPECT_EQ(h.cursor(), 12);
    EXPECT_TRUE(h.previews.empty());
    h.v().Picture1_KeyDown(33, 0);
    EXPECT_EQ(h.cursor(), 7);
    EXPECT_EQ(h.previews, std::vector<int>{7}) << "a move to the top row goes through the cursor move";
}

// Scrolling one row creates exactly one new font and keeps the live count, so one row's font comes
// in and one goes out instead of every row being rebuilt.
TEST(ListKeys, DownOnTheLastWholeRowShiftsTheFontsInsteadOfRebuilding)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {2, 7, {}});
    const long long created = h.v().fontTable().createdTotal();
    const int live = h.v().fontTable().liveCount();
    h.v().Picture1_KeyDown(40, 0);
    EXPECT_EQ(h.top(), 3);
    EXPECT_EQ(h.v().fontTable().createdTotal(), created + 1);
    EXPECT_EQ(h.v().fontTable().liveCount(), live);
}

// Entry 9 is in the second section, so its counter goes from 0 to 1 and back to 0.
TEST(ListKeys, SpaceTwiceRestoresFlagAndCount)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {0, 9, {}});
    h.v().Picture1_KeyDown(32, 0);
    EXPECT_EQ(h.catalogue.selectedCount(2), 1);
    h.v().Picture1_KeyDown(32, 0);
    EXPECT_EQ(h.catalogue.selectedCount(2), 0);
    EXPECT_TRUE(h.selected().empty());
}

// Moving the scroll bar to 12 leaves the cursor at entry 2 off screen. Space still acts on entry
// 2, and the view scrolls back until the cursor is on the top row.
TEST(ListKeys, KeysBringACursorScrolledOutOfViewBack)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {0, 2, {}});
    h.v().Sc1->setValue(12);
    h.v().Picture1_KeyDown(32, 0);
    EXPECT_EQ(h.selected(), std::set<int>{2});
    EXPECT_EQ(h.top(), 2);
    expectFrameOnCursor(h);

    h.v().Sc1->setValue(12);
    // Down from the hidden cursor moves it to entry 3 and also brings that entry to the top row.
    h.v().Picture1_KeyDown(40, 0);
    EXPECT_EQ(h.cursor(), 3);
    EXPECT_EQ(h.top(), 3);
    expectFrameOnCursor(h);
}

// A Shift range marks both the entry it starts on and the one it reaches. Five presses from entry
// 1 therefore select 1 to 6.
TEST(ListKeys, ShiftRangesLastUntilAKeyIsReleasedWithNoModifier)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {0, 1, {}});
    for (int i = 0; i < 5; ++i) {
        h.v().Picture1_KeyDown(40, 1);
        h.v().Picture1_KeyUp(40, 1); // the arrow alone: Shift still held
    }
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3, 4, 5, 6}));
    // Releasing a key with no modifier (16 is the Shift key's code) ends range mode.
    h.v().Picture1_KeyUp(16, 0);
    EXPECT_EQ(h.v().KeyRangeMode, ListView::KeyRange::None);
    // A new range from a selected entry deselects.
    h.v().Picture1_KeyDown(38, 1);
    // Starting on a selected entry, the range deselects. From 6, the first press clears 6 and 5,
    // and the second clears 4 and leaves the cursor there, so {1, 2, 3} remain.
    h.v().Picture1_KeyDown(38, 1);
    EXPECT_EQ(h.selected(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(h.cursor(), 4);
    expectFrameOnCursor(h);
}

// The first face letter of every entry, as a user reads the list.
int nextStartingWith(Harness& h, int from, QChar letter, int step)
{
    // The search starts one step past from and wraps both ways: with 24 entries, from 0 and step
    // -1 gives ((-1 % 24) + 24) % 24 = 23. When no other entry matches, it returns from itself.
    const int n = h.catalogue.count();
    for (int i = 1; i < n; ++i) {
        const int e = ((from + step * i) % n + n) % n;
        if (h.catalogue.entry(e).faceName().at(0).toUpper() == letter)
            return e;
    }
    return from;
}

// The first D press goes forward from entry 0. The eight presses after it must follow the
// reference search as it wraps past the end.
TEST(ListKeys, TypeAheadJumpsByTheFirstLetterAndWraps)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {0, 0, {}});
    const int first = nextStartingWith(h, 0, 'D', 1);
    h.v().Picture1_KeyDown('D', 0);
    EXPECT_EQ(h.cursor(), first);
    // Walk all the D faces and come round to the first again.
    int expected = first;
    for (int i = 0; i < 8; ++i) {
        expected = nextStartingWith(h, expected, 'D', 1);
        h.v().Picture1_KeyDown('D', 0);
        ASSERT_EQ(h.cursor(), expected) << "press " << i;
    }
    // Backward with Shift.
    const int before = h.cursor();
    // Shift turns the search backward; in this fixture it lands on Garuda.
    h.v().Picture1_KeyDown('G', 1);
    EXPECT_EQ(h.cursor(), nextStartingWith(h, before, 'G', -1));
    EXPECT_EQ(h.catalogue.entry(h.cursor()).faceName(), QStringLiteral("Garuda"));
    expectFrameOnCursor(h);
}

TEST(ListKeys, TypeAheadMatchesFullWidthAndLowerCaseInitials)
{
    // Full-width and lower-case initials all count as D, so three presses visit the three demo
    // faces. The check compares sets, so the order of visits doesn't matter.
    Harness h({{"ｄｅｍｏ", 0}, {"Ｄｅｍｏ", 0}, {"demo", 0}, {"Arial", 0}}, Harness::heightForRows(6));
    // Faces that are not installed are drawn in the caption face; only the
    // names matter here.
    arrange(h, {0, 0, {}});
    const QString start = h.catalogue.entry(0).faceName();
    std::set<QString> seen;
    for (int i = 0; i < 3; ++i) {
        h.v().Picture1_KeyDown('D', 0);
        seen.insert(h.catalogue.entry(h.cursor()).faceName());
    }
    EXPECT_EQ(seen, (std::set<QString>{"ｄｅｍｏ", "Ｄｅｍｏ", "demo"}));
}

TEST(ListKeys, ALetterNoFaceStartsWithLeavesTheCursor)
{
    // Covers both ends of the list. The top row is capped at 18, the last possible top row.
    for (int at : {0, 23}) {
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, {std::min(at, 18), at, {}});
        h.v().Picture1_KeyDown('Z', 0);
        EXPECT_EQ(h.cursor(), at);
        h.v().Picture1_KeyDown('Z', 1);
        EXPECT_EQ(h.cursor(), at);
        EXPECT_TRUE(h.previews.empty());
    }
}

// Before the first click or cursor key there is no cursor. Keys that act on
// the cursor entry take the top row on screen for it.
TEST(ListKeys, WithoutACursorTheTopRowStandsIn)
{
    {
        SCOPED_TRACE("Space");
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        // With no cursor, Space toggles the top row, entry 3, puts the cursor there and previews
        // it.
        arrange(h, {3, -1, {}});
        h.v().Picture1_KeyDown(32, 0);
        EXPECT_EQ(h.selected(), std::set<int>{3});
        EXPECT_EQ(h.cursor(), 3);
        EXPECT_EQ(h.previews, std::vector<int>{3});
        expectFrameOnCursor(h);
    }
    {
        SCOPED_TRACE("Shift+Down");
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, {3, -1, {}});
        h.v().Picture1_KeyDown(40, 1);
        EXPECT_EQ(h.selected(), (std::set<int>{3, 4}));
        EXPECT_EQ(h.cursor(), 4);
        expectFrameOnCursor(h);
    }
    {
        SCOPED_TRACE("Shift+Up at the first entry");
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, {0, -1, {}});
        h.v().Picture1_KeyDown(38, 1);
        EXPECT_EQ(h.selected(), std::set<int>{0});
        EXPECT_EQ(h.cursor(), 0);
        expectFrameOnCursor(h);
    }
    {
        SCOPED_TRACE("Down");
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, {3, -1, {}});
        // A plain cursor move doesn't use the top row: it starts at entry 0 and scrolls back to
        // it.
        h.v().Picture1_KeyDown(40, 0);
        EXPECT_EQ(h.cursor(), 0) << "a cursor move from nowhere starts at the first entry";
        EXPECT_EQ(h.top(), 0);
        expectFrameOnCursor(h);
    }
    {
        SCOPED_TRACE("type-ahead");
        Harness h(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h, {3, -1, {}});
        int lastG = -1, firstG = -1;
        for (int e = 0; e < h.catalogue.count(); ++e) {
            if (h.catalogue.entry(e).faceName().startsWith('G')) {
                lastG = e;
                if (firstG < 0)
                    firstG = e;
            }
        }
        // At least two G faces are needed for the two directions to end on different entries.
        ASSERT_GT(lastG, firstG);
        h.v().Picture1_KeyDown('G', 1);
        EXPECT_EQ(h.cursor(), lastG) << "backward from the end: the last G face";
        Harness h2(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h2, {3, -1, {}});
        h2.v().Picture1_KeyDown('G', 0);
        EXPECT_EQ(h2.cursor(), firstG) << "forward from the start: the first G face";
        expectFrameOnCursor(h2);
        Harness h3(facesInEveryClass(), Harness::heightForRows(6));
        arrange(h3, {3, -1, {}});
        h3.v().Picture1_KeyDown('Z', 1);
        // A letter no face starts with still leaves no cursor at all.
        EXPECT_EQ(h3.cursor(), -1);
    }
}

// The size keys and the command keys need no entry; the keys that act on
// the cursor do nothing.
TEST(ListKeys, WithAnEmptyCatalogueTheCtrlKeysStillWork)
{
    // With an empty catalogue the size keys still update both the combo text and ListFontSize:
    // Ctrl+plus gives 22, then two Ctrl+numeric minus give 18. The command keys are still
    // recorded.
    Harness h({});
    ListView& v = h.v();
    v.Picture1_KeyDown(187, 2);
    EXPECT_EQ(v.Combo3->text(), "22");
    EXPECT_EQ(v.ListFontSize, 22);
    v.Picture1_KeyDown(109, 2);
    v.Picture1_KeyDown(109, 2);
    EXPECT_EQ(v.Combo3->text(), "18");
    for (char key : {'A', 'C', 'S'})
        v.Picture1_KeyDown(key, 2);
    EXPECT_EQ(h.commands, (std::vector<int>{'A', 'C', 'S'}));
    // Every cursor key, pressed plain, with Shift and with Ctrl, must leave no cursor, create no
    // font and leave both scroll values where they were.
    for (int key : {13, 32, 33, 34, 35, 36, 37, 38, 39, 40, int('G')}) {
        for (int shift : {0, 1, 2})
            v.Picture1_KeyDown(key, shift);
    }
    EXPECT_EQ(h.cursor(), -1);
    EXPECT_EQ(v.fontTable().liveCount(), 0);
    EXPECT_EQ(v.Sc1->value(), 0);
    EXPECT_EQ(v.Sc3->value(), 2);
}

// The keypad Enter and Down give the same codes as the main keys, while the keypad plus and minus
// keep their own codes, 107 and 109, apart from the main-row 187 and 189. Shift+Plus, Equal and
// Semicolon all give 187, and a key with no mapping, such as F1, gives 0.
TEST(ListKeys, QtKeysArriveAsVirtualKeys)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        {Qt::Key_Return, {}, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Space, {}, 32},
        {Qt::Key_PageUp, {}, 33},
        {Qt::Key_PageDown, {}, 34},
        {Qt::Key_End, {}, 35},
        {Qt::Key_Home, {}, 36},
        {Qt::Key_Left, {}, 37},
        {Qt::Key_Up, {}, 38},
        {Qt::Key_Right, {}, 39},
        {Qt::Key_Down, Qt::KeypadModifier, 40},
        {Qt::Key_A, {}, 65},
        {Qt::Key_Z, Qt::ControlModifier, 90},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Equal, {}, 187},
        {Qt::Key_Semicolon, {}, 187}, // the '+' key of a Japanese keyboard
        {Qt::Key_Minus, {}, 189},
        {Qt::Key_F1, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(virtualKeyOf(c.key, c.modifiers), c.vk) << std::hex << c.key;
    // The keypad modifier adds no bit, so all four modifiers together give 1 + 2 + 4 = 7.
    EXPECT_EQ(shiftBitsOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier), 7);

    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    arrange(h, {0, 2, {}});
    // Real events sent to Picture1 take the same path: Shift+Down from entry 2 marks 2 and 3.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(h.v().Picture1, &down);
    EXPECT_EQ(h.selected(), (std::set<int>{2, 3}));
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(h.v().Picture1, &shiftUp);
    EXPECT_EQ(h.v().KeyRangeMode, ListView::KeyRange::None) << "releasing Shift ends the range";
    // Ctrl+Semicolon counts as Ctrl+plus, so the size goes from 20 to 22.
    QKeyEvent bigger(QEvent::KeyPress, Qt::Key_Semicolon, Qt::ControlModifier);
    QApplication::sendEvent(h.v().Picture1, &bigger);
    EXPECT_EQ(h.v().ListFontSize, 22);
}

} // namespace
} // namespace typoran::test
