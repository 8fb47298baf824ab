// The selection menu: its items, where it opens, the bulk commands and the
// class commands with their scrolling, the list's Ctrl+keys, and the counts
// staying in step with the flags through a long mix of everything.

#include "SelectionForm.h"

#include "html/HtmlSettingsPage.h"
#include "platform/Fonts.h"
#include "preview/Preview.h"
#include "selection/SelectionCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <random>
#include <gtest/gtest.h>

using namespace typoran;
using namespace typoran::test;

namespace {

// j Japanese, w Western and o Other faces; each class sorts in this order.
FaceTable classFaces(int j, int w, int o)
{
    FaceTable faces;
    // Names are padded to two digits, so within a class string order follows creation order for
    // fewer than 100 faces; for example, i = 7 gives 日本語07, which sorts before 日本語10.
    for (int i = 0; i < j; ++i)
        faces.emplace_back(QStringLiteral("日本語%1").arg(i, 2, 10, QLatin1Char('0')), 128);
    for (int i = 0; i < w; ++i)
        faces.emplace_back(QStringLiteral("Western %1").arg(i, 2, 10, QLatin1Char('0')), 0);
    for (int i = 0; i < o; ++i)
        faces.emplace_back(QStringLiteral("Other %1").arg(i, 2, 10, QLatin1Char('0')), 2);
    return faces;
}

QStringList menuItems(const QMenu* menu)
{
    QStringList out;
    // Separators come out as "-", so a test can compare the whole menu, separators and the key
    // text after the tab included, against one string list.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

void clickItem(QMenu* menu, QAction* action, Qt::MouseButton button)
{
    // Press and release go straight to the menu at the centre of the item's rectangle, so the
    // menu's own mouse handling decides whether that button runs the item.
    const QPoint at = menu->actionGeometry(action).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    // On release the held-buttons mask is Qt::NoButton, because the button is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
}

} // namespace

TEST(SelectionMenus, ItemsShowTheirKeysWithoutBindingThem)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(3, 3, 3));
    SelectionCommands& sel = form.selection();
    EXPECT_EQ(sel.M1->title(), QStringLiteral("簡単選択"));
    EXPECT_EQ(menuItems(sel.M1), (QStringList{"すべて選択する\tCtrl+A", "すべての選択を外す\tCtrl+D",
                                             "すべての選択を反転する\tCtrl+I", "-", "日本語フォントのみ選択\tCtrl+J",
                                             "欧文フォントのみ選択\tCtrl+E", "その他のフォントのみ選択\tCtrl+O", "-",
                                             "条件を指定して選択\tCtrl+S"}));
    EXPECT_EQ(sel.M2->title(), QStringLiteral("コピー"));
    EXPECT_EQ(menuItems(sel.M2),
              (QStringList{"フォント名をコピー\tCtrl+C", "フォント名をHTML形式でコピー\tCtrl+H"}));
    // Every item shows its key after a tab but no QAction carries a shortcut; the keys reach the
    // commands through the list's key handler, as ListKeysRunTheMenuCommands checks.
    for (QMenu* m : {sel.M1, sel.M2}) {
        for (const QAction* a : m->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    }

    // Ctrl+A in a text box of the window stays the text box's own.
    TextBox* box = form.htmlPage().Text5;
    box->setFocus();
    // Deselecting first means that a full text selection afterwards can only come from the key
    // press.
    box->deselect();
    // If Ctrl+A were a window shortcut, the key would select all faces instead of reaching the
    // box; the box's full selection and the empty face selection show that it did not.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(box, &press);
    EXPECT_EQ(box->selectedText(), box->text());
    EXPECT_TRUE(selectedFaces(form.catalogue()).isEmpty());
}

TEST(SelectionMenus, ButtonsOpenTheirMenuUnderThemAndTakeLeftClicks)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(3, 3, 3));
    SelectionCommands& sel = form.selection();
    struct Case {
        QPushButton* button;
        QMenu* menu;
    };
    for (const Case& c : {Case{form.Command6, sel.M1}, Case{form.Command8, sel.M2}}) {
        // The expected point is the button's lower-left corner: the button's position and
        // Picture5's position added together, then moved down by the button's height.
        const QPoint corner = form.Picture5->pos() + c.button->pos() + QPoint(0, c.button->height());
        EXPECT_EQ(sel.popupPoint(c.button), corner);
        c.button->click();
        EXPECT_TRUE(c.menu->isVisible());
        // Hiding the menu lets the next case start with no menu open.
        c.menu->hide();
    }

    form.Command6->click();
    // A right click on the item must not run it; only the left click selects all 9 faces (3 + 3 +
    // 3).
    clickItem(sel.M1, sel.M11, Qt::RightButton);
    EXPECT_TRUE(selectedFaces(form.catalogue()).isEmpty());
    clickItem(sel.M1, sel.M11, Qt::LeftButton);
    EXPECT_EQ(selectedFaces(form.catalogue()).size(), 9);
    sel.M1->hide();
}

TEST(BulkSelection, AllClearInvertKeepCountsAndCursor)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(4, 5, 2));
    Catalogue& cat = form.catalogue();
    SelectionCommands& sel = form.selection();
    ListView& list = form.listView();
    // The cursor moves from none (-1) to entry 3, and the previewed entry is noted so the end can
    // check that no bulk command moved the preview.
    list.MoveCursorTo(-1, 3);
    const int previewed = form.preview().previewedEntry();

    // There are 11 faces, 4 Japanese, 5 Western and 2 Other; select all must set each class count
    // as well as the list total.
    sel.M11_Click();
    EXPECT_EQ(cat.list().selectedCount(), 11);
    EXPECT_EQ(cat.selectedCount(1), 4);
    EXPECT_EQ(cat.selectedCount(2), 5);
    EXPECT_EQ(cat.selectedCount(3), 2);
    EXPECT_TRUE(rowHighlighted(list, 0));

    sel.M12_Click();
    EXPECT_EQ(cat.list().selectedCount(), 0);
    EXPECT_TRUE(countsMatchFlags(cat));
    EXPECT_FALSE(rowHighlighted(list, 0));

    // A mixed selection, inverted twice, comes back with the same counts.
    for (int i : {0, 5, 6, 10})
        cat.setSelected(i, true);
    const QStringList mixed = selectedFaces(cat);
    sel.M13_Click();
    // 11 faces minus the 4 set leaves 7 after the invert; row 0 was selected and is now plain,
    // while row 1 was not selected and is now highlighted.
    EXPECT_EQ(cat.list().selectedCount(), 7);
    EXPECT_TRUE(countsMatchFlags(cat));
    EXPECT_FALSE(rowHighlighted(list, 0));
    EXPECT_TRUE(rowHighlighted(list, 1));
    sel.M13_Click();
    EXPECT_EQ(selectedFaces(cat), mixed);
    EXPECT_TRUE(countsMatchFlags(cat));

    // Running each class command in turn must leave the cursor on entry 3 and the preview on the
    // entry it showed before.
    for (int c = 1; c <= 3; ++c)
        sel.M14_Click(c);
    EXPECT_EQ(cat.list().currentIndex(), 3);
    EXPECT_EQ(form.preview().previewedEntry(), previewed);
}

TEST(BulkSelection, ClassCommandsSelectAndScrollToTheClass)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(30, 30, 3));
    Catalogue& cat = form.catalogue();
    ListView& list = form.listView();
    SelectionCommands& sel = form.selection();
    // The scroll maximum has to lie between 30 and 60, so the Western start (30) can be a top row
    // while the Other start (60) cannot, which forces the clamped case.
    const int max = list.Sc1->maximum();
    ASSERT_GT(max, 30);
    ASSERT_LT(max, 60);

    struct Case {
        int cls;
        int top;
    };
    // Other starts at 60, past the end of the range: the list goes to the end.
    for (const Case& c : {Case{3, max}, Case{2, 30}, Case{1, 0}}) {
        SCOPED_TRACE(c.cls);
        // Selecting everything and moving focus to a text box first lets the checks show that the
        // class command clears the other classes and takes focus back to the list.
        sel.M11_Click();
        form.htmlPage().Text5->setFocus();
        sel.M14_Click(c.cls);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(cat.selectedCount(k), k == c.cls ? cat.classCount(k) : 0);
        EXPECT_TRUE(countsMatchFlags(cat));
        EXPECT_EQ(selectedFaces(cat).size(), cat.classCount(c.cls));
        EXPECT_EQ(list.topRow(), c.top);
        EXPECT_TRUE(list.Picture1->hasFocus());
        // Each visible row is highlighted exactly when its entry's class is the chosen one,
        // counted from the top row the command scrolled to.
        for (int k = 0; k < list.VisibleRows; ++k)
            EXPECT_EQ(rowHighlighted(list, k), cat.classOf(c.top + k) == c.cls) << "row " << k;
    }
}

TEST(BulkSelection, ClassCommandAtItsPlaceRepaintsWithoutScrolling)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(30, 30, 3));
    ListView& list = form.listView();
    SelectionCommands& sel = form.selection();
    // Already at the class start, and already at the end of the range with
    // a class that starts past it: the bar does not move, the rows still
    // show the new selection and the row fonts are made again.
    struct Case {
        int top;
        int cls;
    };
    for (const Case& c : {Case{30, 2}, Case{list.Sc1->maximum(), 3}}) {
        SCOPED_TRACE(c.cls);
        // Setting the bar first places the list where the class command would send it anyway, so
        // the command finds nothing to scroll.
        list.Sc1->setValue(c.top);
        sel.M12_Click();
        // The font count is read after the clear, so any growth comes from the class command
        // building the row fonts again without a scroll.
        const long long made = list.fontTable().createdTotal();
        sel.M14_Click(c.cls);
        EXPECT_EQ(list.topRow(), c.top);
        EXPECT_GT(list.fontTable().createdTotal(), made);
        for (int k = 0; k < list.VisibleRows; ++k)
            EXPECT_EQ(rowHighlighted(list, k), form.catalogue().classOf(c.top + k) == c.cls) << "row " << k;
    }
}

TEST(BulkSelection, MissingClassAndEmptyCatalogue)
{
    {
        // No Western faces: the selection is cleared and the list goes to
        // where Western would start, the end of the Japanese ones.
        FormFixture f;
        // With 30 Japanese, no Western and 20 Other faces, Western would start at index 30, and
        // the top row is clamped when the scroll maximum is smaller.
        Form1& form = startWithFaces(f, classFaces(30, 0, 20));
        ListView& list = form.listView();
        form.selection().M11_Click();
        form.selection().M14_Click(2);
        EXPECT_TRUE(selectedFaces(form.catalogue()).isEmpty());
        EXPECT_TRUE(countsMatchFlags(form.catalogue()));
        EXPECT_EQ(list.topRow(), std::min(30, list.Sc1->maximum()));
    }
    {
        FormFixture f;
        // With an empty catalogue every command, the pattern one given "*" included, must leave
        // zero counts, no cursor (-1) and the list at its top.
        Form1& form = startWithFaces(f, {});
        SelectionCommands& sel = form.selection();
        sel.M11_Click();
        sel.M12_Click();
        sel.M13_Click();
        for (int c = 1; c <= 3; ++c)
            sel.M14_Click(c);
        f.dialogs.inputs = {QStringLiteral("*")};
        sel.M15_Click();
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(form.catalogue().selectedCount(c), 0);
        EXPECT_EQ(form.catalogue().list().currentIndex(), -1);
        EXPECT_EQ(form.listView().topRow(), 0);
    }
}

TEST(BulkSelection, ListKeysRunTheMenuCommands)
{
    FormFixture f;
    Form1& form = startWithFaces(f, classFaces(3, 4, 2));
    Catalogue& cat = form.catalogue();
    ListView& list = form.listView();
    // The cursor sits on entry 4, a Western face (indices 3 to 6), whose name the C and H keys
    // must copy.
    list.MoveCursorTo(-1, 4);
    const QString face = cat.entry(4).faceName();

    struct Case {
        char key;
        std::function<void()> before;
        std::function<bool()> done;
    };
    // Each case gives a letter, a setup step run after the selection is cleared, and a condition
    // that must hold once the key is pressed and released.
    const Case cases[] = {
        {'A', [] {}, [&] { return cat.list().selectedCount() == 9; }},
        {'D', [&] { form.selection().M11_Click(); }, [&] { return cat.list().selectedCount() == 0; }},
        {'I', [&] { cat.setSelected(0, true); },
         [&] { return cat.list().selectedCount() == 8 && !cat.list().isSelected(0); }},
        {'J', [] {}, [&] { return cat.selectedCount(1) == 3 && cat.list().selectedCount() == 3; }},
        {'E', [] {}, [&] { return cat.selectedCount(2) == 4 && cat.list().selectedCount() == 4; }},
        {'O', [] {}, [&] { return cat.selectedCount(3) == 2 && cat.list().selectedCount() == 2; }},
        {'C', [] { QGuiApplication::clipboard()->setText(QStringLiteral("x")); },
         [&] { return QGuiApplication::clipboard()->text() == face; }},
        {'H', [] { QGuiApplication::clipboard()->setText(QStringLiteral("x")); },
         [&] {
             return QGuiApplication::clipboard()->text() ==
                    QStringLiteral("<font face=\"") + face + QStringLiteral("\" color=\"#000000\"></font>");
         }},
        {'S', [&] { f.dialogs.inputs = {QStringLiteral("other*")}; },
         [&] { return cat.list().selectedCount() == 2 && cat.selectedCount(3) == 2 && f.dialogs.inputs.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        form.selection().M12_Click();
        c.before();
        // Passing 2 as the shift state, on both the press and the release, is what makes these
        // letters run the menu commands.
        list.Picture1_KeyDown(c.key, 2);
        list.Picture1_KeyUp(c.key, 2);
        EXPECT_TRUE(c.done());
        EXPECT_TRUE(countsMatchFlags(cat));
    }
}

TEST(BulkSelection, CountsFollowTheFlagsThroughALongMix)
{
    FaceTable faces = classFaces(25, 25, 10);
    // Two extra faces, a full-width Japanese name and a lower-case Western one, let "ms*" match
    // across classes.
    faces.emplace_back(QStringLiteral("ＭＳ ゴシック"), 128);
    faces.emplace_back(QStringLiteral("ms sans serif"), 0);
    FormFixture f;
    Form1& form = startWithFaces(f, faces);
    Catalogue& cat = form.catalogue();
    ListView& list = form.listView();
    SelectionCommands& sel = form.selection();
    const double rowTwips = list.rowHeightTwips();
    // Clicks fall anywhere within the visible rows plus one more row.
    const double height = rowTwips * (list.VisibleRows + 1);
    const int keys[] = {13, 32, 33, 34, 35, 36, 37, 38, 39, 40, 'W', 'O'};
    const char ctrlKeys[] = {'A', 'D', 'I', 'J', 'E', 'O', 'S'};
    // An empty QString is the answer the other tests treat as Cancel, so the mix also covers
    // cancelled pattern prompts.
    const QString patterns[] = {"*", "ms*", "日本語1#", "western ?3;other*", "[!w]*", "zzz", QString()};

    // A fixed seed makes the 3000 steps the same on every run, so a reported step number can be
    // reproduced.
    std::mt19937 rng(20240613);
    // pick(n) returns a value from 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
        // Six ways: mouse, plain keys (cases 1 and 2, so twice as likely), Ctrl keys, the pattern
        // menu item, and the other bulk commands.
        switch (pick(6)) {
        case 0: { // click or drag, either button, with or without Shift
            const int button = pick(2) == 0 ? 1 : 2;
            const int shift = pick(3) == 0 ? 1 : 0;
            double y = pick(static_cast<int>(height));
            list.Picture1_MouseDown(button, shift, y);
            for (int n = pick(4); n > 0; --n) {
                // Drag points range from one row above the list to one row below the click area,
                // so drags pass both edges.
                y = pick(static_cast<int>(height + 2 * rowTwips)) - rowTwips;
                list.Picture1_MouseMove(button, shift, y);
            }
            list.Picture1_MouseUp(button, shift, y);
            break;
        }
        case 1:
        case 2: {
            const int key = keys[pick(std::size(keys))];
            const int shift = pick(2);
            list.Picture1_KeyDown(key, shift);
            // The release is sent without shift, whatever the press carried.
            list.Picture1_KeyUp(key, 0);
            break;
        }
        case 3: {
            const char key = ctrlKeys[pick(std::size(ctrlKeys))];
            // Only S reads an answer from the dialog queue, so only S gets one.
            if (key == 'S')
                f.dialogs.inputs = {patterns[pick(std::size(patterns))]};
            list.Picture1_KeyDown(key, 2);
            list.Picture1_KeyUp(key, 0);
            break;
        }
        case 4:
            f.dialogs.inputs = {patterns[pick(std::size(patterns))]};
            sel.M15_Click();
            break;
        default:
            switch (pick(4)) {
            case 0:
                sel.M11_Click();
                break;
            case 1:
                sel.M12_Click();
                break;
            case 2:
                sel.M13_Click();
                break;
            default:
                sel.M14_Click(1 + pick(3));
            }
        }
        // ASSERT stops at the first bad step, so the step number reported is where counts and
        // flags first parted.
        ASSERT_TRUE(countsMatchFlags(cat)) << "after step " << step;
    }
}
