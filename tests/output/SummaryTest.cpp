// The selection summary, the file and sheet counts, and the checks before
// any output, driven through the real controls of the settings column.

#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Text.h"
#include "support/FakePrinters.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FakePrinters;
using typoran::test::ScriptedDialogs;

namespace {

// Builds the settings column from real controls: a catalogue of generated entries, tabs 0 to 2
// holding the sample texts page, the print page and a bare HTML page, one fake PDF printer with A4
// measures, and scripted dialogs that record every message box. Members are set up in declaration
// order, so window exists before frame and tabs take it as parent, and catalogue and the controls
// exist before out is built from them. out is destroyed first, before the window frees the tabs
// and the pages that addTab gave them.
struct Column {
    ScreenMetrics screen;
    Catalogue catalogue;
    SampleTexts phrases;
    QWidget window;
    QGroupBox* frame = new QGroupBox(&window);
    QTabWidget* tabs = new QTabWidget(&window);
    SampleTextsPage* texts = new SampleTextsPage(phrases, screen, nullptr);
    PrintPage* print = new PrintPage(screen);
    QWidget* html = new QWidget;
    ComboBox* Combo5 = new ComboBox(true, {"10", "20", "30"}, html);
    TextBox* Text5 = new TextBox(html);
    QLabel* Label31 = new QLabel(html);
    FakePrinters printers = FakePrinters::single("PDF", FakePrinters::a4());
    ScriptedDialogs dialogs;
    std::unique_ptr<OutputSettings> out;

    // japanese, western, other: how many entries of each class.
    Column(int japanese, int western = 0, int other = 0)
    {
        // Names are numbered to three digits with class marks J, W and O, and each class gets the
        // charset value 128, 0 or 2 in that order, so entries are grouped Japanese, Western,
        // Other.
        std::vector<std::pair<QString, int>> faces;
        for (int i = 0; i < japanese; ++i)
            faces.push_back({QString("J%1").arg(i, 3, 10, QChar('0')), 128});
        for (int i = 0; i < western; ++i)
            faces.push_back({QString("W%1").arg(i, 3, 10, QChar('0')), 0});
        for (int i = 0; i < other; ++i)
            faces.push_back({QString("O%1").arg(i, 3, 10, QChar('0')), 2});
        catalogue.fillFrom(faces);
        tabs->addTab(texts, "1");
        tabs->addTab(print, "2");
        tabs->addTab(html, "3");
        OutputControls c;
        c.catalogue = &catalogue;
        c.print = print;
        c.texts = texts;
        c.Combo5 = Combo5;
        c.Text5 = Text5;
        c.Label31 = Label31;
        c.SSTab1 = tabs;
        c.printers = &printers;
        c.dialogs = &dialogs;
        c.owner = &window;
        c.caption = "title";
        // OutputSettings gets pointers to the controls, the catalogue, the printers and the
        // dialogs, so all of these must outlive out.
        out = std::make_unique<OutputSettings>(c, screen, frame);
        // Defaults for each test: 12 point in a single column, 30 fonts to a file named font, two
        // sample lines, and an A4 sheet with 5 mm strips all round.
        print->Combo1->setText("12");
        print->Combo7->setText("point");
        print->Combo6->setText("1");
        Combo5->setText("30");
        Text5->setText("font");
        texts->Text1[1]->setTextValue("line one" + kCrLf + "line two");
        out->geometry = PageGeometry{210, 297, 5, 5, 5, 5};
    }
    // Sets only the catalogue flags; nothing refreshes the summary, so tests call UpdateSummary or
    // Label1_Click themselves.
    void select(int first, int n)
    {
        for (int i = first; i < first + n; ++i)
            catalogue.setSelected(i, true);
    }
};

} // namespace

TEST(Summary, CaptionAndToolTip)
{
    Column c(40, 300, 5);
    // 20 Japanese entries (0 to 19) and 25 Western ones (40 to 64) are selected.
    c.select(0, 20);
    c.select(40, 25);
    c.out->UpdateSummary(false);
    EXPECT_EQ(c.out->Label1->text(), QStringLiteral("45 / 345個　( 日 20 : 欧 25 : 他 0 )"));
    EXPECT_EQ(c.out->Label1->toolTip(),
              QStringLiteral("合計 45/345個　( 日本語 20/40 : 欧文 25/300 : その他 0/5 )"));
    // 45 selected at 30 per file makes 2 files, the partial file counted.
    EXPECT_EQ(c.Label31->text(), QStringLiteral("2 個"));
}

TEST(Summary, SheetCountForTheA4Example)
{
    // A4 upright, top 20 and bottom 20, 12 point, two sample lines: blocks of
    // 16 mm from y0 25 to the limit 271.
    struct Case {
        int fonts;
        const char* columns;
        const char* sheets;
    };
    // With blocks of 16 mm from 25 to 271, 15 fit a column (25 + 15 * 16 = 265), and the 16th
    // reaches 281, so 16 fonts need two sheets; two columns hold 30 to the sheet.
    const Case cases[] = {
        {15, "1", "1 枚"}, {16, "1", "2 枚"}, {30, "1", "2 枚"}, {31, "1", "3 枚"},
        {30, "2", "1 枚"}, {31, "2", "2 枚"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fonts);
        Column c(40);
        c.select(0, k.fonts);
        c.print->Combo6->setText(k.columns);
        c.out->UpdateSummary(true);
        EXPECT_EQ(c.print->Label12->text(), QString::fromUtf8(k.sheets));
    }
}

TEST(Summary, CountsThatCannotBeMade)
{
    struct Case {
        const char* name;
        std::function<void(Column&)> setup;
        const char* files;
        const char* sheets;
    };
    // A per-file count that is not a whole number of at least one gives no file count, yet the
    // sheet count is still made; a print size under 3, which also includes the size of 2, a
    // non-numeric or out-of-range size or margin, or no printer gives no sheet count, yet the file
    // count remains.
    const Case cases[] = {
        {"nothing selected", [](Column&) {}, "-- 個", "-- 枚"},
        {"per file 0", [](Column& c) { c.select(0, 3); c.Combo5->setText("0"); }, "-- 個", "1 枚"},
        {"per file letters", [](Column& c) { c.select(0, 3); c.Combo5->setText("abc"); }, "-- 個", "1 枚"},
        {"per file 1e-300", [](Column& c) { c.select(0, 3); c.Combo5->setText("1e-300"); }, "-- 個", "1 枚"},
        {"per file -1", [](Column& c) { c.select(0, 3); c.Combo5->setText("-1"); }, "-- 個", "1 枚"},
        {"per file 1e309", [](Column& c) { c.select(0, 3); c.Combo5->setText("1e309"); }, "-- 個", "1 枚"},
        {"print size 1e309", [](Column& c) { c.select(0, 3); c.print->Combo1->setText("1e309"); }, "1 個", "-- 枚"},
        {"per file 150 of 151", [](Column& c) { c.select(0, 151); c.Combo5->setText("150"); }, "2 個", nullptr},
        {"print size 2", [](Column& c) { c.select(0, 3); c.print->Combo1->setText("2"); }, "1 個", "-- 枚"},
        {"margin 0", [](Column& c) { c.select(0, 3); c.print->Text2[0]->setText("0"); }, "1 個", "-- 枚"},
        {"no printer", [](Column& c) { c.select(0, 3); c.printers.printers.clear(); }, "1 個", "-- 枚"},
        {"top margin 1e300", [](Column& c) { c.select(0, 3); c.print->Text2[1]->setText("1e300"); }, "1 個", "-- 枚"},
        {"bottom margin -1e300", [](Column& c) { c.select(0, 3); c.print->Text2[3]->setText("-1e300"); }, "1 個",
         "-- 枚"},
        {"print size 1e300", [](Column& c) { c.select(0, 3); c.print->Combo1->setText("1e300"); }, "1 個", "-- 枚"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Column c(200);
        // The setup runs after the column is built, so each case changes one default at a time.
        k.setup(c);
        c.out->UpdateSummary(true);
        EXPECT_EQ(c.Label31->text(), QString::fromUtf8(k.files));
        if (k.sheets) {
            EXPECT_EQ(c.print->Label12->text(), QString::fromUtf8(k.sheets));
        }
        // UpdateSummary(true) runs the checks without a message box, whatever they find.
        EXPECT_TRUE(c.dialogs.records.empty()) << "the silent check shows nothing";
    }
}

TEST(Summary, SheetCountWaitsForThePrintTab)
{
    Column c(40);
    c.select(0, 16);
    c.tabs->setCurrentIndex(0);
    c.print->Label12->setText("old");
    // Text set in a control on a tab that is not shown does not update the sheet count.
    c.print->Combo6->setText("2"); // a change on a hidden tab
    EXPECT_EQ(c.print->Label12->text(), "old");
    c.tabs->setCurrentIndex(1);
    // Once the print tab is current, UpdateSummary(false) does refresh the sheet count: 16 fonts
    // in two columns make 1 sheet.
    c.out->UpdateSummary(false);
    EXPECT_EQ(c.print->Label12->text(), QStringLiteral("1 枚"));
}

TEST(Summary, LineStepAndBlockHeights)
{
    Column c(4, 4);
    c.print->Combo1->setText("5");
    c.print->Combo7->setText("mm");
    // 5 mm is 3.514 twice, so floor(7.028) = 7.
    EXPECT_EQ(c.out->LineStep(), 7);
    c.texts->Text1[2]->setTextValue("   " + kCrLf + "\t");
    // A text made only of blanks counts no sample line, leaving the name line and the gap, 8.
    EXPECT_EQ(c.out->BlockHeight(2), 8); // blank text: the name line and the gap only
    c.texts->Text1[1]->setTextValue("  Abc" + kCrLf + kCrLf + "   " + kCrLf + QStringLiteral("亜"));
    // Blank lines and lines of spaces only are dropped, while the leading spaces of kept lines and
    // the non-Latin line stay.
    EXPECT_EQ(c.out->LoadSampleLines(1), QStringList({"  Abc", QStringLiteral("亜")}));
}

TEST(Summary, Label1ClickShowsTheCountsOfTheFlags)
{
    Column c(3, 3);
    // Entry 4 falls in the Western class (entries 3 to 5), which is class 2.
    c.catalogue.setSelected(4, true); // a flag set without a refresh of the summary
    // The click recounts from the flags, so the caption and the class counter both show the flag
    // set without a summary refresh.
    c.out->Label1_Click();
    EXPECT_EQ(c.catalogue.selectedCount(2), 1);
    EXPECT_EQ(c.out->Label1->text(), QStringLiteral("1 / 6個　( 日 0 : 欧 1 : 他 0 )"));
}

TEST(OutputChecks, RowsAsTable)
{
    struct Case {
        const char* name;
        OutputKind kind;
        std::function<void(Column&)> setup;
        QString firstLine; // empty: no problem
        int helpTopic;
        // tab is the index that must be current after a reported problem: 1 (print) for size and
        // margin errors, 2 otherwise.
        int tab;
    };
    // Checks run in a fixed order: the selection, then the print size (3 is the least accepted),
    // then the margins, then the printer, so no printer with size 1 reports the size. A per-file
    // count must be a whole number of at least one, written any way: 20.0, 15e-1 and 1e-9 fail
    // while 2e1 and 1e300 pass. A file name fails on path separators, wildcards or control
    // characters such as NUL, US and DEL, but # and % are allowed.
    const Case cases[] = {
        {"nothing selected, print", OutputKind::Print, [](Column&) {},
         QStringLiteral("フォントが１つも選択されていません！"), 1, 2},
        {"nothing selected, html", OutputKind::Html, [](Column&) {},
         QStringLiteral("フォントが１つも選択されていません！"), 2, 2},
        {"size 2.9", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Combo1->setText("2.9"); },
         QStringLiteral("印刷フォントサイズの設定に誤りがあります！"), 3, 1},
        {"size 3", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Combo1->setText("3"); }, "", 0, 2},
        {"size letters", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Combo1->setText("x"); },
         QStringLiteral("印刷フォントサイズの設定に誤りがあります！"), 3, 1},
        {"margin letters", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Text2[2]->setText("a"); },
         QStringLiteral("余白の設定に誤りがあります！"), 3, 1},
        {"margin -5", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Text2[2]->setText("-5"); }, "",
         0, 2},
        {"no printer and size 1", OutputKind::Print,
         [](Column& c) { c.select(0, 1); c.printers.printers.clear(); c.print->Combo1->setText("1"); },
         QStringLiteral("印刷フォントサイズの設定に誤りがあります！"), 3, 1},
        {"no printer", OutputKind::Print, [](Column& c) { c.select(0, 1); c.printers.printers.clear(); },
         QStringLiteral("プリンタが接続されていません！"), 4, 2},
        {"per file 20.0", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("20.0"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file empty", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText(""); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        // A count below one or beyond any number would write no page.
        {"per file -10", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("-10"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file -2e0", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("-2e0"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file 1e309", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("1e309"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file -1e309", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("-1e309"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file 1e300", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("1e300"); }, "", 0,
         2},
        {"size 1e309", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Combo1->setText("1e309"); },
         QStringLiteral("印刷フォントサイズの設定に誤りがあります！"), 3, 1},
        {"size -2e0", OutputKind::Print, [](Column& c) { c.select(0, 1); c.print->Combo1->setText("-2e0"); },
         QStringLiteral("印刷フォントサイズの設定に誤りがあります！"), 3, 1},
        {"per file 1e-9", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("1e-9"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file 15e-1", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("15e-1"); },
         QStringLiteral("フォント数の設定に誤りがあります！"), 5, 2},
        {"per file 2e1", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Combo5->setText("2e1"); }, "", 0, 2},
        {"name a/b", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a/b"); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        {"name a\\b", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a\\b"); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        {"name a*b", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a*b"); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        // A NUL would cut the path; no control character makes a file name.
        {"name a NUL b", OutputKind::Html,
         [](Column& c) { c.select(0, 1); c.Text5->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b")); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        {"name a US b", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a\x1f" "b"); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        {"name a DEL b", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a\x7f" "b"); },
         QStringLiteral("ファイル名の設定に誤りがあります！"), 5, 2},
        {"name a#b%c", OutputKind::Html, [](Column& c) { c.select(0, 1); c.Text5->setText("a#b%c"); }, "", 0, 2},
    };
    for (const Case& k : cases) {
        // Each case runs silent and then reported; both must give the same result, and only the
        // reported run may show a box or change the tab.
        for (bool report : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (report ? " reported" : " silent"));
            // A fresh column for each pass keeps the first pass's message records and tab change
            // out of the second.
            Column c(5);
            // Starting on tab 2 makes a switch to the print tab visible, while a case that keeps
            // tab 2 shows no switch happened.
            c.tabs->setCurrentIndex(2);
            k.setup(c);
            const bool problem = c.out->CheckOutputSettings(k.kind, report);
            EXPECT_EQ(problem, !k.firstLine.isEmpty());
            const auto boxes = c.dialogs.messages();
            if (!report || k.firstLine.isEmpty()) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(c.tabs->currentIndex(), 2);
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            // Only the first line is compared; the lines after kCrLf explain the problem.
            EXPECT_EQ(boxes[0].text.split(kCrLf)[0], k.firstLine);
            EXPECT_EQ(boxes[0].icon, Icon::Warning);
            EXPECT_EQ(boxes[0].helpTopic, k.helpTopic);
            EXPECT_EQ(boxes[0].title, "title");
            EXPECT_EQ(c.tabs->currentIndex(), k.tab);
        }
    }
}

TEST(OutputChecks, FileNameMessageNamesEveryForbiddenCharacter)
{
    Column c(1);
    c.select(0, 1);
    // The bar is one of the forbidden characters, so the check fails and shows the full two-line
    // message.
    c.Text5->setText("a|b");
    ASSERT_TRUE(c.out->CheckOutputSettings(OutputKind::Html, true));
    // The second line lists the characters that make a file name fail the check.
    EXPECT_EQ(c.dialogs.messages()[0].text,
              QStringLiteral("ファイル名の設定に誤りがあります！\r\nファイル名には、\\ / : * ? \" < > | "
                             "などの文字は使用するコトができません。"));
}
