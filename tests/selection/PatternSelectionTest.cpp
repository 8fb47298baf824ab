// Pattern selection through its menu item and the list's Ctrl+S: what gets
// selected and counted, where the cursor goes, the box it asks with, and
// what Cancel keeps.

#include "SelectionForm.h"

#include "html/HtmlSettingsPage.h"
#include "preview/Preview.h"
#include "selection/SelectionCommands.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace typoran;
using namespace typoran::test;

namespace {

// The names cover full-width Latin, hiragana against katakana, half-width katakana, full-width
// digits, a character outside the BMP, a leading space and a bare "[".
const FaceTable kFaces = {
    {QStringLiteral("ＭＳ 明朝"), 128},
    {QStringLiteral("ＭＳ ゴシック"), 128},
    {QStringLiteral("まるごしっく"), 128},
    {QStringLiteral("ｺﾞｼｯｸ Pro"), 128},
    {QStringLiteral("１２３フォント"), 128},
    {QStringLiteral("𠮷祥寺"), 128},
    {QStringLiteral("MS Sans Serif"), 0},
    {QStringLiteral("A"), 0},
    {QStringLiteral("B"), 0},
    {QStringLiteral(" B"), 0},
    {QStringLiteral("Apple"), 0},
    {QStringLiteral("Arial"), 0},
    {QStringLiteral("Arial Black"), 0},
    {QStringLiteral("2002"), 0},
    {QStringLiteral("Font1"), 0},
    {QStringLiteral("[Draft"), 0},
    {QStringLiteral("DejaVu Sans"), 0},
    {QStringLiteral("Zapf"), 0},
    {QStringLiteral("OpenSymbol"), 2},
    {QStringLiteral("Wingdings 3"), 2},
};

QStringList allFaces()
{
    // These are all names in sorted order, which is exactly what "*" must select.
    QStringList out;
    for (const auto& [face, cs] : kFaces)
        out << face;
    out.sort();
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

int firstSelected(const Catalogue& c)
{
    // The lowest selected index, or -1 when nothing is selected, is where the cursor must end
    // after a pattern.
    for (int i = 0; i < c.count(); ++i) {
        if (c.list().isSelected(i))
            return i;
    }
    return -1;
}

} // namespace

TEST(PatternSelection, PatternsAsTable)
{
    struct Case {
        QString text;
        QStringList selected;
    };
    const Case cases[] = {
        {"ms*", {"MS Sans Serif", "ＭＳ 明朝", "ＭＳ ゴシック"}},
        {"ＭＳ＊", {"MS Sans Serif", "ＭＳ 明朝", "ＭＳ ゴシック"}},
        {"*ゴシック*", {"ＭＳ ゴシック", "まるごしっく", "ｺﾞｼｯｸ Pro"}},
        {"#*", {"１２３フォント", "2002"}},
        // The space after ";" belongs to the second pattern.
        {"a; b", {"A", " B"}},
        {"*", allFaces()},
        {"nothing*here", {}},
        {"arial?black", {"Arial Black"}},
        {"?祥寺", {"𠮷祥寺"}},
        {"font#", {"Font1"}},
        {"wingdings #", {"Wingdings 3"}},
        {"[dz]*", {"DejaVu Sans", "Zapf"}},
        {"[a-c]*", {"A", "B", "Apple", "Arial", "Arial Black"}},
        {"[c-a]*", {"A", "B", "Apple", "Arial", "Arial Black"}},
        {"[!a-z]*", {"まるごしっく", "ｺﾞｼｯｸ Pro", "１２３フォント", "𠮷祥寺", " B", "2002", "[Draft"}},
        {"[draft", {"[Draft"}},
        // Faces that fit both patterns are selected and counted once.
        {"a*;ar*;*", allFaces()},
        {"a*;ar*", {"A", "Apple", "Arial", "Arial Black"}},
        {";;", {}},
    };
    FormFixture f;
    Form1& form = startWithFaces(f, kFaces);
    Catalogue& cat = form.catalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Something selected beforehand must go.
        form.selection().M11_Click();
        cat.setCurrentIndex(-1);
        // One answer is queued for the box that M15 opens.
        f.dialogs.inputs.push_back(c.text);
        form.selection().M15->trigger();

        EXPECT_EQ(selectedFaces(cat), sorted(c.selected));
        EXPECT_TRUE(countsMatchFlags(cat));
        EXPECT_EQ(cat.selectedCount(1) + cat.selectedCount(2) + cat.selectedCount(3), c.selected.size());
        // When nothing fits, the cursor stays at -1, which matches firstSelected on an empty
        // selection.
        EXPECT_EQ(cat.list().currentIndex(), firstSelected(cat));
        // LastPattern keeps the text exactly as typed, even when it selects nothing.
        EXPECT_EQ(form.selection().LastPattern, c.text);
        // The rows on screen show the new selection.
        ListView& list = form.listView();
        // The bound stops at the catalogue's end when there are fewer faces than visible rows.
        for (int k = 0; k < list.VisibleRows && list.topRow() + k < cat.count(); ++k)
            EXPECT_EQ(rowHighlighted(list, k), cat.list().isSelected(list.topRow() + k)) << "row " << k;
    }
}

TEST(PatternSelection, AsksWithItsBoxAndRemembersTheText)
{
    FormFixture f;
    Form1& form = startWithFaces(f, kFaces);
    SelectionCommands& sel = form.selection();
    f.dialogs.clear();
    // Three answers are queued, and the empty QString in the middle is taken as Cancel.
    f.dialogs.inputs = {QStringLiteral("ms*"), QString(), QStringLiteral("a")};

    sel.M15_Click();
    sel.M15_Click(); // cancelled
    sel.M15_Click();

    ASSERT_EQ(f.dialogs.records.size(), 3u);
    const InputRequest& r = f.dialogs.records[0].input;
    EXPECT_EQ(r.prompt, QStringLiteral("選択条件を入力して下さい。\r\n"
                                       "　? : 任意の1文字\r\n"
                                       "　* : 任意の数の文字\r\n"
                                       "　# : 任意の1文字の数字(0～9)\r\n"
                                       "　[ ] : カッコの中で指定した任意の1文字\r\n"
                                       "セミコロン( ; )で区切って、複数の選択条件を指定できます。"));
    // The prompt is six lines joined by CRLF.
    EXPECT_EQ(r.prompt.split(QStringLiteral("\r\n")).size(), 6);
    EXPECT_EQ(r.title, QStringLiteral("条件を指定して選択"));
    EXPECT_EQ(r.helpTopic, 6);
    EXPECT_EQ(r.defaultText, QString());
    // The second box starts with the first answer, and the Cancel does not overwrite it, so the
    // third starts with "ms*" too.
    EXPECT_EQ(f.dialogs.records[1].input.defaultText, QStringLiteral("ms*"));
    EXPECT_EQ(f.dialogs.records[2].input.defaultText, QStringLiteral("ms*"));
    EXPECT_EQ(form.selection().LastPattern, QStringLiteral("a"));

    // A new run of the program starts with an empty text.
    Form1& again = startWithFaces(f, kFaces);
    f.dialogs.clear();
    again.selection().M15_Click();
    ASSERT_EQ(f.dialogs.records.size(), 1u);
    EXPECT_EQ(f.dialogs.records[0].input.defaultText, QString());
}

TEST(PatternSelection, CancelKeepsEverythingAndFocusesTheList)
{
    FormFixture f;
    Form1& form = startWithFaces(f, kFaces);
    Catalogue& cat = form.catalogue();
    f.dialogs.inputs = {QStringLiteral("a*")};
    form.selection().M15_Click();
    const QStringList before = selectedFaces(cat);
    const int cursor = cat.list().currentIndex();
    const int counts[] = {cat.selectedCount(1), cat.selectedCount(2), cat.selectedCount(3)};

    // Focus goes elsewhere first, so the check can show that Cancel returns it to the list.
    form.htmlPage().Text5->setFocus();
    ASSERT_FALSE(form.listView().Picture1->hasFocus());
    form.selection().M15_Click(); // the queue is empty: Cancel

    EXPECT_EQ(selectedFaces(cat), before);
    EXPECT_EQ(cat.list().currentIndex(), cursor);
    EXPECT_EQ(cat.selectedCount(1), counts[0]);
    EXPECT_EQ(cat.selectedCount(2), counts[1]);
    EXPECT_EQ(cat.selectedCount(3), counts[2]);
    EXPECT_EQ(form.selection().LastPattern, QStringLiteral("a*"));
    EXPECT_TRUE(form.listView().Picture1->hasFocus());
}

TEST(PatternSelection, NoMatchRepaintsWithoutHighlightAndKeepsTheCursor)
{
    FormFixture f;
    Form1& form = startWithFaces(f, kFaces);
    Catalogue& cat = form.catalogue();
    ListView& list = form.listView();
    // The cursor is on 2 and everything is selected, so the later plain rows can only come from
    // the repaint after the failed match.
    list.MoveCursorTo(-1, 2);
    form.selection().M11_Click();
    ASSERT_TRUE(rowHighlighted(list, 0));

    f.dialogs.inputs = {QStringLiteral("zzz")};
    form.selection().M15_Click();

    EXPECT_TRUE(selectedFaces(cat).isEmpty());
    EXPECT_EQ(cat.list().currentIndex(), 2);
    for (int k = 0; k < list.VisibleRows && k < cat.count(); ++k)
        EXPECT_FALSE(rowHighlighted(list, k)) << "row " << k;
}

TEST(PatternSelection, CursorScrollsOnlyWhenTheFirstMatchIsOffScreen)
{
    // Enough faces that the list scrolls; names sort in the order given.
    FaceTable faces;
    // The 80 faces are named "Face 00" to "Face 79", so index i is the face named i.
    for (int i = 0; i < 80; ++i)
        faces.emplace_back(QStringLiteral("Face %1").arg(i, 2, 10, QLatin1Char('0')), 0);
    FormFixture f;
    Form1& form = startWithFaces(f, faces);
    ListView& list = form.listView();
    Catalogue& cat = form.catalogue();
    const int rows = list.VisibleRows;
    ASSERT_GT(rows, 2);
    ASSERT_GT(cat.count(), 2 * rows + 4);
    auto faceAt = [&](int i) { return cat.entry(i).faceName(); };

    // On screen, the partly shown row included: no scroll, the preview keeps
    // what it showed, the frame is drawn by the repaint.
    list.MoveCursorTo(-1, 0);
    ASSERT_EQ(form.preview().previewedEntry(), 0);
    // Index rows is the partly shown row below the full ones, and it still counts as on screen.
    for (int target : {1, rows - 1, rows}) {
        SCOPED_TRACE(target);
        f.dialogs.inputs = {faceAt(target)};
        form.selection().M15_Click();
        EXPECT_EQ(cat.list().currentIndex(), target);
        EXPECT_EQ(list.topRow(), 0);
        EXPECT_EQ(form.preview().previewedEntry(), 0);
    }

    // Below the partly shown row: scrolled into view and previewed.
    const int below = rows + 5;
    f.dialogs.inputs = {faceAt(below)};
    form.selection().M15_Click();
    EXPECT_EQ(cat.list().currentIndex(), below);
    EXPECT_EQ(form.preview().previewedEntry(), below);
    // Only containment in the visible rows is checked here, not the exact top row chosen.
    EXPECT_LE(list.topRow(), below);
    EXPECT_LT(below, list.topRow() + rows);

    // Above the top row: scrolled back to it.
    f.dialogs.inputs = {faceAt(2)};
    form.selection().M15_Click();
    EXPECT_EQ(cat.list().currentIndex(), 2);
    // Scrolling up places the match exactly at the top row.
    EXPECT_EQ(list.topRow(), 2);
    EXPECT_EQ(form.preview().previewedEntry(), 2);

    // The first match wins over the later ones, whatever the pattern order.
    f.dialogs.inputs = {faceAt(40) + QStringLiteral(";") + faceAt(30) + QStringLiteral(";") + faceAt(50)};
    form.selection().M15_Click();
    EXPECT_EQ(cat.list().currentIndex(), 30);
    EXPECT_EQ(selectedFaces(cat), sorted({faceAt(30), faceAt(40), faceAt(50)}));
}
