// The export behind "HTML出力", driven through the button of a real window
// with real files: the pages byte for byte, how fonts are split into pages,
// the questions, the output folder and the failures.

#include "ExportRun.h"

#include "html/ColourPage.h"
#include "listview/ListView.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace typoran;
using typoran::test::ExportRun;
using typoran::test::ScriptedDialogs;

namespace {

// Golden files sit in a golden folder beside this source file, found through __FILE__, so the
// lookup does not depend on the folder the test binary runs in.
QString goldenPath(const char* name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/golden/") + QString::fromUtf8(name);
}

// TYPORAN_WRITE_GOLDEN=1 writes the pages as the new golden files; they are
// then read line by line against the page format before they are kept.
void expectGolden(const QByteArray& page, const char* name)
{
    // The date is masked before writing as well as before comparing, so a written golden file
    // holds yyyy/mm/dd and matches on any later day.
    const QByteArray masked = ExportRun::maskDate(page);
    const QString path = goldenPath(name);
    // With the variable set, the masked page is written first and read back at once, so the
    // comparison below passes in that run; the new file still has to be checked by reading it.
    if (qEnvironmentVariableIsSet("TYPORAN_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(masked);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray golden = f.readAll();
    // Equal bytes end the check at once. Otherwise the pages are compared line by line, so a
    // failure names the first differing line, counted from 1, instead of printing both pages
    // whole.
    if (masked == golden)
        return;
    const QList<QByteArray> got = splitLines(masked);
    const QList<QByteArray> want = splitLines(golden);
    // Only the common length is compared line by line. A longer or shorter page then fails on the
    // line count. If every line and the count match but the bytes do not, the difference can only
    // be in the line ends.
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << name << " line " << i + 1;
    ASSERT_EQ(got.size(), want.size()) << name;
    FAIL() << name << ": line ends differ";
}

// The face names of the font rows of a page, in order.
QStringList rowFaces(const QByteArray& page)
{
    // The pattern is anchored to the eight spaces that indent a font row and to the small
    // right-aligned cell of the face name, so sample lines and headers never match. The captured
    // name is still escaped as the page holds it.
    static const QRegularExpression row(
        QStringLiteral("^        <tr><td align=\"right\" valign=\"top\"><nobr><font size=\"2\">(.*)</font></nobr>"));
    QStringList faces;
    for (const QByteArray& line : splitLines(page)) {
        // Pages are written in code page 932, so each line is decoded before the Unicode pattern
        // is applied; matching the raw bytes would miss Japanese face names.
        const QRegularExpressionMatch m = row.match(decodeCp932(line));
        if (m.hasMatch())
            faces << m.captured(1);
    }
    return faces;
}

std::vector<MessageRequest> messagesOf(const ScriptedDialogs& d)
{
    return d.messages();
}

// The window is usable again and nothing of the busy state is left.
void expectIdle(ExportRun& r)
{
    // These are the three things the export changes while it runs: the window is disabled, the
    // button shows the progress, and the wait cursor is set. All three must be undone on success,
    // refusal or failure.
    EXPECT_TRUE(r.form.isEnabled());
    EXPECT_EQ(r.form.Command2->text(), QStringLiteral("HTML出力"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

TEST(HtmlExport, OnePageAsDesigned)
{
    ExportRun r;
    r.selectFaces({"IPA明朝", "IPAゴシック", "DejaVu Sans", "Garuda", "OpenSymbol", "UnDotum"});
    SampleTextsPage& texts = r.form.textsPage();
    // The Japanese sample holds leading spaces, two empty lines, a line of spaces only, markup, an
    // ampersand and the characters ① and 髙, so the golden page fixes how each of them is written.
    texts.Text1[1]->setTextValue(QStringLiteral("  日本語の見本 Aa") + kCrLf + kCrLf + QStringLiteral("   ") + kCrLf +
                                 QStringLiteral("<font color=\"#008800\">緑</font> & ①髙"));
    texts.Text1[2]->setTextValue(QStringLiteral("Western own text"));
    texts.Text1[3]->setTextValue(QStringLiteral("ภาษาไทย 한국어") + kCrLf + QStringLiteral("Ω≈√"));
    texts.Check3[2]->setValue(1); // Western fonts show the Japanese lines
    r.form.listView().Check1[0]->setValue(1);
    r.form.listView().Check1[2]->setValue(1);
    ColourPage& colours = r.form.colourPage();
    // A slider value v shows as the hex pair vv, as the colour tests prove for 8 and 10, so 15 and
    // 8 become ff and 88 in the page's colour.
    colours.Sc2[1]->setValue(15);
    colours.Sc2[2]->setValue(8);
    r.form.htmlPage().Combo4->setText(QStringLiteral("4"));

    // Builds the title's ending with today's date in the form the page writes, which is the form
    // maskDate replaces with yyyy/mm/dd.
    auto title = [] {
        return QByteArray(" - ") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toLatin1() +
               " </title>";
    };
    const QByteArray before = title();
    // Yes confirms the export, Ok creates the out folder, which the fresh temporary folder never
    // holds, and No declines opening the page.
    r.press({Answer::Yes, Answer::Ok, Answer::No});
    // Six fonts fit one page, so only the first file is written and it takes the default base
    // name.
    EXPECT_EQ(r.filesInOut(), QStringList({"font01.html"}));
    const QByteArray page = r.page(1);
    expectGolden(page, "one_page.html");
    EXPECT_TRUE(page.contains(before) || page.contains(title())); // the day may turn meanwhile

    const std::vector<MessageRequest> boxes = messagesOf(r.fx.dialogs);
    ASSERT_EQ(boxes.size(), 3u);
    // The confirmation counts the selected fonts and the files that will be written, and names the
    // folder. Its lines are joined with CR LF.
    EXPECT_EQ(boxes[0].text, QStringLiteral("選択されている、6個のフォントを、") + kCrLf + r.out +
                                 QStringLiteral(" にHTML出力しますか？") + kCrLf +
                                 QStringLiteral("ファイル数は、1 個です。"));
    EXPECT_EQ(boxes[0].icon, Icon::Information);
    EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes[1].text, r.out + QStringLiteral(" は存在しません。") + kCrLf +
                                 QStringLiteral("フォルダを作成しますか？"));
    EXPECT_EQ(boxes[1].icon, Icon::Question);
    EXPECT_EQ(boxes[1].buttons, Buttons::OkCancel);
    EXPECT_EQ(boxes[2].text, QStringLiteral("HTMLファイルを作成しました。") + kCrLf +
                                 QStringLiteral("作成したHTMLを開きますか？"));
    EXPECT_EQ(boxes[2].icon, Icon::Question);
    EXPECT_EQ(boxes[2].buttons, Buttons::YesNo);
    // All three boxes, the refusal, the folder question and the result alike, carry the same
    // window caption as their title.
    for (const MessageRequest& box : boxes)
        EXPECT_EQ(box.title, QStringLiteral("タイポラン　Version 4.22"));
    expectIdle(r);
}

TEST(HtmlExport, ThreePagesLinkedFirstMiddleLast)
{
    ExportRun r;
    // Five fonts at two per file need three pages; the browser test shows them as two Japanese,
    // two Western and one other face.
    r.selectFaces({"IPAゴシック", "IPA Pゴシック", "DejaVu Sans", "DejaVu Sans Mono", "OpenSymbol"});
    r.form.htmlPage().Text5->setText(QStringLiteral("cat"));
    r.form.htmlPage().Combo5->setText(QStringLiteral("2"));
    // The last Yes answers the question about opening the pages, so the result can be checked in
    // the dialog records.
    r.press({Answer::Yes, Answer::Ok, Answer::Yes});
    EXPECT_EQ(r.filesInOut(), QStringList({"cat01.html", "cat02.html", "cat03.html"}));
    expectGolden(r.page(1), "three_pages_01.html");
    expectGolden(r.page(2), "three_pages_02.html");
    expectGolden(r.page(3), "three_pages_03.html");

    // Yes at the last question opens the first page.
    ASSERT_FALSE(r.fx.dialogs.records.empty());
    const ScriptedDialogs::Record& last = r.fx.dialogs.records.back();
    EXPECT_EQ(last.kind, ScriptedDialogs::Record::Open);
    EXPECT_EQ(last.path, r.out + QStringLiteral("cat01.html"));
}

TEST(HtmlExport, FontsSplitIntoPagesInCatalogueOrder)
{
    struct Case {
        const char* name;
        int japanese, western, other;
        std::vector<std::pair<int, int>> selected; // first, count
        const char* perFile;
        std::vector<int> rows;
    };
    // Catalogue entries run Japanese, Western, then other. In the first case the selections 0 to
    // 19, 25 to 54 and 59 to 69 give 20 + 30 + 11 = 61 fonts, which is 30, 30 and 1 per page.
    // Starting at 60 instead gives exactly 60 fonts and no empty third page.
    const Case cases[] = {
        {"61 at 30", 30, 30, 10, {{0, 20}, {25, 30}, {59, 11}}, "30", {30, 30, 1}},
        {"60 at 30", 30, 30, 10, {{0, 20}, {25, 30}, {60, 10}}, "30", {30, 30}},
        {"151 at a typed 150", 100, 60, 0, {{0, 151}}, "150", {150, 1}},
        {"fewer than a page", 3, 3, 3, {{2, 5}}, "30", {5}},
        {"one per page", 2, 1, 1, {{0, 4}}, "1", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRun r;
        r.makeCatalogue(c.japanese, c.western, c.other);
        for (const auto& [first, count] : c.selected)
            r.select(first, count);
        // The fonts per file are typed as text, as the user would type them into the box.
        r.form.htmlPage().Combo5->setText(QString::fromUtf8(c.perFile));
        r.press({Answer::Yes, Answer::Ok, Answer::No});

        const int pages = static_cast<int>(c.rows.size());
        // The folder must hold exactly one file per expected page, so no empty trailing page is
        // written.
        ASSERT_EQ(r.filesInOut().size(), pages);
        QStringList written;
        for (int p = 1; p <= pages; ++p) {
            const QByteArray page = r.page(p);
            const QStringList faces = rowFaces(page);
            // Each page's row count is checked in order, so 61 fonts at 30 per file must give
            // pages of 30, 30 and 1, not any other split.
            EXPECT_EQ(faces.size(), c.rows[static_cast<size_t>(p - 1)]) << "page " << p;
            written += faces;
            // The page counter appears in the decoded title as ( p / n ), so the total must be
            // known before the first page is written.
            EXPECT_TRUE(decodeCp932(page).contains(QStringLiteral("( %1 / %2 )").arg(p).arg(pages)));
            // Only sets of several pages carry the page list, twice.
            EXPECT_EQ(page.count("||<br>\r\n"), pages > 1 ? 2 : 0);
        }
        // Every selected font once, in catalogue order: the scan goes on
        // where the previous page stopped.
        QStringList expected;
        // The expected order is rebuilt from the catalogue's own selection flags, so a font
        // skipped or written twice across pages would fail the comparison.
        const Catalogue& cat = r.form.catalogue();
        for (int i = 0; i < cat.count(); ++i)
            if (cat.list().isSelected(i))
                expected << cat.entry(i).faceName();
        EXPECT_EQ(written, expected);
    }
}

TEST(HtmlExport, PageOneHundredIsNamedWithThreeDigits)
{
    ExportRun r;
    // 101 entries with the first 100 selected at one font per file give one hundred pages.
    r.makeCatalogue(60, 41, 0);
    r.select(0, 100);
    r.form.htmlPage().Combo5->setText(QStringLiteral("1"));
    r.press({Answer::Yes, Answer::Ok, Answer::No});
    const QStringList files = r.filesInOut();
    ASSERT_EQ(files.size(), 100);
    EXPECT_TRUE(files.contains(QStringLiteral("font01.html")));
    // Numbers stay two digits up to 99 and grow to three only at 100, rather than every name being
    // padded to three digits.
    EXPECT_TRUE(files.contains(QStringLiteral("font99.html")));
    EXPECT_TRUE(files.contains(QStringLiteral("font100.html")));
    EXPECT_FALSE(files.contains(QStringLiteral("font001.html")));
    // Page 99's list of pages ends with the link to page 100.
    EXPECT_TRUE(r.page(99).contains("<a href=\"font100.html\">100</a> ||<br>"));
    EXPECT_TRUE(r.page(100).contains(encodeCp932(QStringLiteral("<title>フォント一覧表( 100 / 100 )"))));
}

TEST(HtmlExport, MissingFolderLevelsAreMadeOutermostFirst)
{
    ExportRun r;
    r.selectFaces({"IPAゴシック"});
    // Three folder levels are missing and the text has no trailing separator.
    const QString target = r.tmp.path() + QStringLiteral("/a/b/c");
    r.form.htmlPage().Text3->setText(target);
    r.press({Answer::Yes, Answer::Ok, Answer::No});
    // The separator is added to the box itself and the pages land inside.
    EXPECT_EQ(r.form.htmlPage().Text3->text(), target + QStringLiteral("/"));
    EXPECT_EQ(r.form.htmlPage().Text3->toolTip(), target + QStringLiteral("/"));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/font01.html")).isFile());
    // The folder question already shows the folder with the added separator.
    EXPECT_EQ(r.fx.dialogs.messages()[1].text.left(target.size() + 1), target + QStringLiteral("/"));

    // A folder that exists asks nothing about it.
    r.fx.dialogs.clear();
    // The folder now exists and holds font01.html, so the second box is the overwrite question.
    // Yes to it writes the page again, and No declines opening the page.
    r.press({Answer::Yes, Answer::Yes, Answer::No});
    const std::vector<MessageRequest> boxes = r.fx.dialogs.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("出力先に同じファイル名のHTMLが存在しています。")));
}

TEST(HtmlExport, OverwriteQuestionOnlyForTwoCharacterPageNames)
{
    struct Case {
        const char* existing;
        bool isFolder;
        const char* base;
        bool asks;
    };
    // The question comes only for a regular file named base plus exactly two characters plus
    // .html, matched case by case. With an empty base, xy.html matches, but font01.html has six
    // characters before .html and does not.
    const Case cases[] = {
        {"font01.html", false, "font", true},   {"fontab.html", false, "font", true},
        {"font100.html", false, "font", false}, {"font1.html", false, "font", false},
        {"Font01.html", false, "font", false},  {"font01.htm", false, "font", false},
        {"fontxy.html", true, "font", false},   {"xy.html", false, "", true},
        {"font01.html", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.existing) + " base '" + c.base + "'");
        ExportRun r;
        r.selectFaces({"IPAゴシック", "DejaVu Sans"});
        r.form.htmlPage().Text5->setText(QString::fromUtf8(c.base));
        // The out folder is made first, so no folder question can take the place of the second
        // box.
        QDir().mkpath(r.out);
        const QString existing = r.out + QString::fromUtf8(c.existing);
        if (c.isFolder) {
            QDir().mkdir(existing);
        } else {
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        const QStringList before = r.filesInOut();
        // Yes to the confirmation, No to the overwrite question if asked.
        r.press({Answer::Yes, Answer::No, Answer::No});
        const std::vector<MessageRequest> boxes = r.fx.dialogs.messages();
        ASSERT_GE(boxes.size(), 2u);
        // When no overwrite question is asked, the second box is the result message, so its text
        // alone decides.
        const bool asked = boxes[1].text ==
                           QStringLiteral("出力先に同じファイル名のHTMLが存在しています。") + kCrLf +
                               QStringLiteral("既に存在しているHTMLに上書きしますか？");
        EXPECT_EQ(asked, c.asks);
        if (asked) {
            EXPECT_EQ(boxes[1].icon, Icon::Warning);
            EXPECT_EQ(boxes[1].buttons, Buttons::YesNo);
            EXPECT_EQ(boxes.size(), 2u);
            // No to the overwrite question stops the export before anything is written. The folder
            // listing and the old content stay as they were.
            EXPECT_EQ(r.filesInOut(), before);
            if (!c.isFolder) {
                EXPECT_EQ(r.read(existing), QByteArray("old"));
            }
        } else {
            EXPECT_TRUE(QFileInfo(r.pagePath(1)).isFile());
        }
    }
}

TEST(HtmlExport, EveryNoOrCancelWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(ExportRun&)> setup;
        std::vector<Answer> answers;
        const char* lastBoxStart;
        bool folderMade;
    };
    // Each case stops at a different check, so every check must run before any folder is made: the
    // selection, the number of fonts per file, the base name, the confirmation and the folder
    // question.
    const Case cases[] = {
        {"nothing selected", [](ExportRun&) {}, {}, "フォントが１つも選択されていません！", false},
        {"fonts per file with a full stop",
         [](ExportRun& r) { r.form.htmlPage().Combo5->setText(QStringLiteral("2.5")); },
         {},
         "フォント数の設定に誤りがあります！",
         false},
        {"a slash in the base name",
         [](ExportRun& r) { r.form.htmlPage().Text5->setText(QStringLiteral("a/b")); },
         {},
         "ファイル名の設定に誤りがあります！",
         false},
        {"No to the confirmation", [](ExportRun&) {}, {Answer::No}, "選択されている、", false},
        {"Cancel at the folder question", [](ExportRun&) {}, {Answer::Yes, Answer::Cancel}, "/out/deep/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRun r;
        // Only the case without a selection leaves the catalogue untouched.
        if (std::string(c.name) != "nothing selected")
            r.selectFaces({"IPAゴシック"});
        c.setup(r);
        const QString target = r.out + QStringLiteral("deep");
        r.form.htmlPage().Text3->setText(target);
        r.fx.dialogs.answers.assign(c.answers.begin(), c.answers.end());
        r.form.Command2->click();

        const std::vector<MessageRequest> boxes = r.fx.dialogs.messages();
        ASSERT_FALSE(boxes.empty());
        // The folder question begins with the path, so its marker is matched anywhere in the text;
        // the other markers start their boxes.
        EXPECT_TRUE(boxes.back().text.startsWith(QString::fromUtf8(c.lastBoxStart)) ||
                    boxes.back().text.contains(QString::fromUtf8(c.lastBoxStart)))
            << boxes.back().text.toStdString();
        // An empty answer list shows that each scripted answer was used, so no expected box was
        // skipped.
        EXPECT_TRUE(r.fx.dialogs.answers.empty());
        // The separator stays even though the export stopped.
        EXPECT_EQ(r.form.htmlPage().Text3->text(), target + QStringLiteral("/"));
        // The target lies one level below out, so out itself not existing proves that no folder
        // level was made.
        EXPECT_FALSE(QFileInfo::exists(r.out));
        expectIdle(r);
    }
}

TEST(HtmlExport, FailuresKeepWrittenPagesAndLeaveTheWindowUsable)
{
    const QString folderMessage = QStringLiteral("フォルダ作成時にエラーが発生しました！") + kCrLf +
                                  QStringLiteral("無効なドライブ、無効なファイル名を指定している可能性があります。") +
                                  kCrLf + QStringLiteral("設定している出力パスを確認してください。");
    const QString exportFailed = QStringLiteral("HTML出力時にエラーが発生しました！") + kCrLf;
    struct Case {
        const char* name;
        // Prepares the output folder; returns the folder text to export to.
        std::function<QString(ExportRun&)> setup;
        std::vector<Answer> answers;
        QString message;
        int completePages;   // pages written in full before the failure
        qint64 partialBytes; // size of the page that failed, -1: not there
        std::function<void(ExportRun&)> repair;
        std::vector<Answer> againAnswers;
    };
    // The limit is in bytes and applies to any single file the process writes while it is set.
    const rlim_t limit = 4096;
    const Case cases[] = {
        {"a level of the folder is a regular file",
         [](ExportRun& r) {
             QFile f(r.tmp.path() + QStringLiteral("/plain"));
             f.open(QIODevice::WriteOnly);
             // A regular file where a folder level should be makes the folder creation fail before
             // any page is written.
             return r.tmp.path() + QStringLiteral("/plain/sub/");
         },
         {Answer::Yes, Answer::Ok},
         folderMessage,
         0,
         -1,
         [](ExportRun& r) { QFile::remove(r.tmp.path() + QStringLiteral("/plain")); },
         {Answer::Yes, Answer::Ok, Answer::No}},
        {"the second page's name is taken by a folder",
         [](ExportRun& r) {
             // A folder named like the second page lets page one be written in full and makes page
             // two fail.
             QDir().mkpath(r.out + QStringLiteral("font02.html"));
             return r.out;
         },
         {Answer::Yes},
         exportFailed + QStringLiteral("同じ名前のフォルダがあります。"),
         1,
         -1,
         [](ExportRun& r) { QDir().rmdir(r.out + QStringLiteral("font02.html")); },
         {Answer::Yes, Answer::Yes, Answer::No}},
        {"the disk is full at the second page",
         [](ExportRun& r) {
             QDir().mkpath(r.out);
             // Writes through a link to /dev/full fail for lack of space, so the second page fails
             // after the first is complete.
             QFile::link(QStringLiteral("/dev/full"), r.out + QStringLiteral("font02.html"));
             return r.out;
         },
         {Answer::Yes},
         exportFailed + QStringLiteral("ディスクの空き容量が不足しています。"),
         1,
         -1,
         [](ExportRun& r) { QFile::remove(r.out + QStringLiteral("font02.html")); },
         {Answer::Yes, Answer::Yes, Answer::No}},
        {"a page larger than the process may write",
         [](ExportRun& r) { return r.out; },
         {Answer::Yes, Answer::Ok},
         exportFailed + QStringLiteral("ファイルが大きすぎます。"),
         0,
         static_cast<qint64>(limit),
         [](ExportRun&) {},
         {Answer::Yes, Answer::Yes, Answer::No}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRun r;
        // All 65 entries are selected, so the export needs at least three files; the repaired run
        // checks that the third holds the last five fonts.
        r.makeCatalogue(40, 20, 5);
        r.select(0, 65);
        r.form.htmlPage().Text3->setText(c.setup(r));

        const bool limited = c.partialBytes >= 0;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        void (*oldHandler)(int) = SIG_DFL;
        // The limit and the ignored signal are set only around the click and undone right after
        // it, so the rest of the test writes freely.
        if (limited) {
            // Past the limit a write fails with EFBIG instead of a signal.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{limit, old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        r.fx.dialogs.answers.assign(c.answers.begin(), c.answers.end());
        r.form.Command2->click();
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }

        const std::vector<MessageRequest> boxes = r.fx.dialogs.messages();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.message);
        EXPECT_EQ(boxes.back().icon, Icon::Warning);
        EXPECT_EQ(boxes.back().buttons, Buttons::Ok);
        // Failure boxes take the window's caption as their title, like the other boxes.
        EXPECT_EQ(boxes.back().title, r.form.caption());
        // No question about opening the pages, nothing opened.
        for (const ScriptedDialogs::Record& rec : r.fx.dialogs.records)
            EXPECT_NE(rec.kind, ScriptedDialogs::Record::Open);
        expectIdle(r);

        // Pages written before the failure must be complete, ending with the closing html tag and
        // CR LF, not cut short.
        for (int p = 1; p <= c.completePages; ++p)
            EXPECT_TRUE(r.page(p).endsWith("</html>\r\n")) << "page " << p;
        if (c.partialBytes >= 0) {
            // The page cut by the size limit keeps exactly the 4096 bytes that were allowed.
            EXPECT_EQ(QFileInfo(r.pagePath(c.completePages + 1)).size(), c.partialBytes);
        }

        // A second export can start at once and writes the same files.
        c.repair(r);
        r.fx.dialogs.clear();
        r.fx.dialogs.answers.assign(c.againAnswers.begin(), c.againAnswers.end());
        r.form.Command2->click();
        EXPECT_TRUE(r.fx.dialogs.answers.empty());
        EXPECT_TRUE(r.fx.dialogs.messages().back().text.startsWith(QStringLiteral("HTMLファイルを作成しました。")));
        // The folder is read back from the box because the first case exports to a folder other
        // than out.
        const QString folder = r.form.htmlPage().Text3->text();
        EXPECT_EQ(rowFaces(r.read(folder + QStringLiteral("font03.html"))).size(), 5);
        expectIdle(r);
    }
}

TEST(HtmlExport, ProgressShowsInTheButtonWhileTheWindowIsBusy)
{
    struct Case {
        const char* name;
        int selected; // the first n of eight entries
        QStringList captions;
    };
    // Each of the eight entries is one eighth of the scan, so the captions count up in steps of
    // 12.5%. With six fonts selected at three per file, the second page fills at the sixth entry,
    // and the scan stops there at 75.0%.
    const Case cases[] = {
        {"last page not full: the scan reaches the end",
         8,
         {"12.5%", "25.0%", "37.5%", "50.0%", "62.5%", "75.0%", "87.5%", "100.0%"}},
        {"last page exactly full: the scan stops at its last font",
         6,
         {"12.5%", "25.0%", "37.5%", "50.0%", "62.5%", "75.0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A shown window is needed because paint events reach the button only once the window is
        // exposed.
        ExportRun r(true);
        r.makeCatalogue(4, 4, 0);
        r.select(0, c.selected);
        r.form.htmlPage().Combo5->setText(QStringLiteral("3"));

        // What the button shows each time it is drawn during the export.
        struct Seen {
            QString caption;
            bool windowEnabled;
            bool waitCursor;
        };
        std::vector<Seen> seen;
        struct Spy : QObject {
            std::function<void()> onPaint;
            // Returning false lets every paint go on, so the spy only records and the button still
            // draws its caption.
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    onPaint();
                return false;
            }
        } spy;
        spy.onPaint = [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            seen.push_back({r.form.Command2->text(), r.form.isEnabled(), cursor && cursor->shape() == Qt::WaitCursor});
            // A display this slow gets every caption drawn; a fast one is
            // spared drawings no one could see.
            QThread::msleep(60);
        };
        r.form.Command2->installEventFilter(&spy);
        // The caption, the window state and the cursor are recorded at each paint that happens
        // during the press.
        r.press({Answer::Yes, Answer::Ok, Answer::No});
        r.form.Command2->removeEventFilter(&spy);

        QStringList captions;
        for (const Seen& s : seen) {
            captions << s.caption;
            EXPECT_FALSE(s.windowEnabled) << s.caption.toStdString();
            EXPECT_TRUE(s.waitCursor) << s.caption.toStdString();
        }
        EXPECT_EQ(captions, c.captions);
        expectIdle(r);
    }
}

TEST(HtmlExport, FaceNamesAreEscapedAndOtherScriptsBecomeReferences)
{
    ExportRun r;
    r.form.catalogue().fillFrom({{QStringLiteral("A&B \"Pro\""), 0},
                                 {QStringLiteral("<i>Tag</i>"), 0},
                                 {QStringLiteral("ไทย"), 222},
                                 {QStringLiteral("①丸"), 128}});
    r.select(0, 4);
    r.form.textsPage().Text1[2]->setTextValue(QStringLiteral("<u>R&D</u> \"as typed\""));
    r.press({Answer::Yes, Answer::Ok, Answer::No});
    const QByteArray page = r.page(1);
    const QByteArray rowStart = "<nobr><font size=\"2\">";
    // Ampersands, quotes and angle brackets become entities, the Thai name becomes numeric
    // references of its characters, and the Japanese name stays as code page 932 bytes.
    for (const QByteArray& face :
         {QByteArray("A&amp;B &quot;Pro&quot;"), QByteArray("&lt;i&gt;Tag&lt;/i&gt;"),
          QByteArray("&#3652;&#3607;&#3618;"), encodeCp932(QStringLiteral("①丸"))}) {
        SCOPED_TRACE(face.toStdString());
        EXPECT_TRUE(page.contains(rowStart + face + "</font>"));
        // The font element's face attribute carries the same escaped form as the visible name.
        EXPECT_TRUE(page.contains("face=\"" + face + "\""));
    }
    // The user's sample lines keep their markup.
    EXPECT_TRUE(page.contains("<u>R&D</u> \"as typed\"<br>"));
    // The raw tag from the face name must never reach the page.
    EXPECT_FALSE(page.contains("<i>Tag</i>"));
}
