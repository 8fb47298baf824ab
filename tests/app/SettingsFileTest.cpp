// "font.ini": what start-up makes of a file, what shutdown writes, and that
// any bytes at all end in the settings or in one of the two error paths.

#include "app/SettingsFile.h"
#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "html/ColourPage.h"
#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Text.h"
#include "preview/Preview.h"
#include "support/app/FormFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

const QString kTitle = QStringLiteral("タイポラン　Version 4.22");
const QString kDataError =
    QStringLiteral("データの読み込み中にエラーが発生しました！") + kCrLf + QStringLiteral("一度、データをリセットします。");
const QString kFirstStart = QStringLiteral("タイポランをダウンロードして頂きありがとうございます。") + kCrLf +
                            QStringLiteral("操作の説明などはヘルプをご覧下さい。");
const QString kUpgrade = QStringLiteral("タイポランをバージョンアップして頂きありがとうございます。") + kCrLf +
                         QStringLiteral("操作の説明などはヘルプをご覧下さい。");

// The lines of a file as text.
QStringList linesOf(const QByteArray& bytes)
{
    QStringList out;
    for (const QByteArray& l : splitLines(bytes))
        out << decodeCp932(l, true);
    return out;
}

QByteArray fileOf(const QStringList& lines)
{
    QList<QByteArray> raw;
    for (const QString& l : lines)
        raw << encodeCp932(l);
    return joinLines(raw);
}

// A file as this version writes it with the defaults.
QStringList defaultLines()
{
    FormFixture f;
    f.start();
    f.dialogs.clear();
    f.stop();
    return linesOf(f.readIni());
}

} // namespace

TEST(SettingsFile, FirstStartShowsNoticeAndWritesCompleteFile)
{
    FormFixture f;
    Form1& form = f.start();
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    const MessageRequest m = f.dialogs.messages()[0];
    EXPECT_EQ(m.text, kFirstStart);
    EXPECT_EQ(m.icon, Icon::Information);
    EXPECT_EQ(m.title, kTitle);

    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_EQ(form.listView().Combo3->text(), "20");
    EXPECT_EQ(form.preview().PreviewSize, 48);
    EXPECT_EQ(form.preview().Label13->text(), "48 point");
    EXPECT_EQ(form.printPage().Combo1->text(), "12");
    EXPECT_EQ(form.printPage().Combo7->text(), "point");
    EXPECT_EQ(form.printPage().Combo6->text(), "1");
    EXPECT_EQ(form.htmlPage().Combo4->text(), "5");
    EXPECT_EQ(form.htmlPage().Combo5->text(), "30");
    EXPECT_EQ(form.htmlPage().Text3->text(), f.folder() + "html/");
    EXPECT_EQ(form.htmlPage().Text3->toolTip(), f.folder() + "html/");
    EXPECT_EQ(form.htmlPage().Text5->text(), "font");
    EXPECT_EQ(form.textsPage().Text1[1]->textValue(), SampleTexts::builtInDefault(1));
    EXPECT_EQ(form.textsPage().Text1[3]->textValue(), SampleTexts::builtInDefault(2));
    const char* const margins[] = {"10", "20", "10", "20"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.printPage().Text2[i]->text(), margins[i]);
    EXPECT_GT(form.catalogue().count(), 0);

    f.stop();
    const QByteArray bytes = f.readIni();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r')) << "every line ends in CR LF";
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    const QStringList lines = linesOf(bytes);
    EXPECT_GE(lines.size(), 73);
    EXPECT_EQ(lines[0], SettingsFile::kWarningLine);
    EXPECT_EQ(lines[1], "4.22");
    // The warning line is CP932, not UTF-8.
    EXPECT_TRUE(bytes.startsWith(encodeCp932(SettingsFile::kWarningLine)));
}

TEST(SettingsFile, ErrorPathsAsTable)
{
    const QStringList base = defaultLines();
    ASSERT_GE(base.size(), 73);
    const int unitLine = 12 - 1, previewLine = 10 - 1;
    struct Case {
        const char* name;
        std::function<QStringList(QStringList)> edit;
        QString expectedText; // the one box shown
        bool catalogueFilled;
    };
    const QString overflow = QStringLiteral("起動時にエラーが発生しました！") + kCrLf +
                             QStringLiteral("オーバーフローしました。(6)");
    const Case cases[] = {
        {"empty file", [](QStringList) { return QStringList(); }, kDataError, true},
        {"one line", [](QStringList l) { return l.mid(0, 1); }, kDataError, true},
        {"other version", [](QStringList l) { l[1] = "4.21"; return l; }, kUpgrade, true},
        {"window state 3", [](QStringList l) { l[6] = "3"; return l; }, kDataError, true},
        {"fast display 5", [](QStringList l) { l[8] = "5"; return l; }, kDataError, true},
        {"unit inch", [=](QStringList l) { l[unitLine] = "inch"; return l; }, kDataError, true},
        {"columns 11", [](QStringList l) { l[12] = "11"; return l; }, kDataError, true},
        {"html size 8", [](QStringList l) { l[13] = "8"; return l; }, kDataError, true},
        {"colour 16", [](QStringList l) { l[20] = "16"; return l; }, kDataError, true},
        {"style box -1", [](QStringList l) { l[l.size() - 8] = "-1"; return l; }, kDataError, true},
        {"last block cut", [](QStringList l) { return l.mid(0, 30); }, kDataError, true},
        {"last line missing", [](QStringList l) { l.removeLast(); return l; }, kDataError, true},
        {"preview 300", [=](QStringList l) { l[previewLine] = "300"; return l; }, overflow, false},
        {"state 40000", [](QStringList l) { l[6] = "40000"; return l; }, overflow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.writeIni(fileOf(c.edit(base)));
        Form1& form = f.start();
        const auto boxes = f.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.expectedText);
        EXPECT_EQ(boxes[0].title, kTitle);
        EXPECT_EQ(boxes[0].icon, c.expectedText == kUpgrade ? Icon::Information : Icon::Warning);
        EXPECT_EQ(form.catalogue().count() > 0, c.catalogueFilled);
        // After a reset the defaults hold.
        if (c.catalogueFilled) {
            EXPECT_EQ(form.printPage().Combo1->text(), "12");
        }
    }
}

TEST(SettingsFile, DataErrorKeepsEarlierLinesAndLeavesLaterOnesInitial)
{
    QStringList l = defaultLines();
    l[6] = "2";                 // maximised, before the failing line
    l[8] = "1";                 // fast display on, before the failing line
    l[l.size() - 1] = "33";     // bottom margin, after it
    l[11] = "inch";             // the unit: a data error
    FormFixture f;
    f.writeIni(fileOf(l));
    Form1& form = f.start();
    EXPECT_EQ(form.listView().Check4->value(), 1);
    EXPECT_EQ(form.windowStateValue(), 2);
    EXPECT_EQ(form.printPage().Text2[3]->text(), "20");
    EXPECT_EQ(form.printPage().Combo7->text(), "point");
}

TEST(SettingsFile, NumberLinesAsTable)
{
    const QStringList base = defaultLines();
    struct Case {
        int line; // 1-based
        const char* value;
        std::function<void(Form1&)> check;
    };
    const Case cases[] = {
        {8, "5", [](Form1& f) { EXPECT_EQ(f.listView().Combo3->text(), "20"); }},
        {8, "250", [](Form1& f) { EXPECT_EQ(f.listView().Combo3->text(), "20"); }},
        {8, "36", [](Form1& f) { EXPECT_EQ(f.listView().ListFontSize, 36); }},
        {10, "5", [](Form1& f) { EXPECT_EQ(f.preview().Label13->text(), "5 point"); }},
        {10, "72.5", [](Form1& f) { EXPECT_EQ(f.preview().PreviewSize, 72); }},
        {11, "abc", [](Form1& f) { EXPECT_EQ(f.printPage().Combo1->text(), "abc"); }},
        {9, " 1", [](Form1& f) { EXPECT_EQ(f.listView().Check4->value(), 1); }},
        {1, "changed", [](Form1& f) { EXPECT_EQ(f.printPage().Combo1->text(), "12"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " = " + c.value);
        QStringList l = base;
        l[c.line - 1] = QString::fromUtf8(c.value);
        FormFixture f;
        f.writeIni(fileOf(l));
        Form1& form = f.start();
        EXPECT_TRUE(f.dialogs.messages().empty());
        c.check(form);
    }
}

TEST(SettingsFile, RoundTripKeepsEverySetting)
{
    FormFixture f;
    Form1& a = f.start();
    a.listView().Combo3->setText("36");
    a.listView().Check4->setValue(1);
    a.preview().setPreviewSize(72);
    a.printPage().Combo1->setText("10.5");
    a.printPage().Combo7->setText("mm");
    a.printPage().Combo6->setText("3");
    a.htmlPage().Combo4->setText("7");
    a.htmlPage().Combo5->setText("45");
    a.htmlPage().Text3->setText(QStringLiteral("/tmp/出力 先/"));
    a.htmlPage().Text5->setText(QStringLiteral("見本"));
    a.listView().Text4[1]->setText(QStringLiteral("あいう①髙"));
    a.listView().Text4[3]->setText(QStringLiteral("กขค 한국어"));
    a.listView().Check2[2]->setValue(1);
    a.textsPage().Check3[3]->setValue(1);
    a.colourPage().Sc2[1]->setValue(15);
    a.colourPage().Sc2[3]->setValue(8);
    a.textsPage().Text1[2]->setTextValue(QStringLiteral("A\r\n\r\nB"));
    a.textsPage().Text1[3]->setTextValue(QStringLiteral("x\r\n[ END of DATA ]\r\ny −"));
    a.sampleTexts().setSlot(1, 2, QStringLiteral("定型\r\n[ END of DATA ]\r\n"));
    a.sampleTexts().setSlot(2, 5, QStringLiteral("[ END of DATA ]\u200B\r\n"));
    a.listView().Check1[0]->setValue(1);
    a.listView().Check1[3]->setValue(1);
    a.printPage().Text2[2]->setText("abc");
    f.stop();

    const QStringList lines = linesOf(f.readIni());
    // "A", "", "B" without a final line end are written as three lines.
    EXPECT_TRUE(lines.join("|").contains("|A||B|[ END of DATA ]|"));

    f.dialogs.clear();
    Form1& b = f.start();
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_EQ(b.listView().ListFontSize, 36);
    EXPECT_EQ(b.listView().Check4->value(), 1);
    EXPECT_EQ(b.preview().PreviewSize, 72);
    EXPECT_EQ(b.printPage().Combo1->text(), "11"); // the number, rounded half away
    EXPECT_EQ(b.printPage().Combo7->text(), "mm");
    EXPECT_EQ(b.printPage().Combo6->text(), "3");
    EXPECT_EQ(b.htmlPage().Combo4->text(), "7");
    EXPECT_EQ(b.htmlPage().Combo5->text(), "45");
    EXPECT_EQ(b.htmlPage().Text3->text(), QStringLiteral("/tmp/出力 先/"));
    EXPECT_EQ(b.htmlPage().Text5->text(), QStringLiteral("見本"));
    EXPECT_EQ(b.listView().Text4[1]->text(), QStringLiteral("あいう①髙"));
    EXPECT_EQ(b.listView().Text4[3]->text(), QStringLiteral("กขค 한국어"));
    EXPECT_EQ(b.listView().Check2[2]->value(), 1);
    EXPECT_EQ(b.textsPage().Check3[3]->value(), 1);
    EXPECT_EQ(b.colourPage().HtmlColor(), "ff0088");
    // Empty lines inside a text are dropped; every line ends in CR LF.
    EXPECT_EQ(b.textsPage().Text1[2]->textValue(), QStringLiteral("A\r\nB\r\n"));
    // A line that reads like the terminator stays inside its block.
    EXPECT_EQ(b.textsPage().Text1[3]->textValue(), QStringLiteral("x\r\n[ END of DATA ]\r\ny −\r\n"));
    EXPECT_EQ(b.sampleTexts().slot(1, 2), QStringLiteral("定型\r\n[ END of DATA ]\r\n"));
    EXPECT_EQ(b.sampleTexts().slot(2, 5), QStringLiteral("[ END of DATA ]\u200B\r\n"));
    EXPECT_EQ(b.listView().Check1[0]->value(), 1);
    EXPECT_EQ(b.listView().Check1[3]->value(), 1);
    EXPECT_EQ(b.printPage().Text2[2]->text(), "abc");

    // Written again, "A\r\nB\r\n" gives "A", "B", "", terminator.
    f.stop();
    EXPECT_TRUE(linesOf(f.readIni()).join("|").contains("|A|B||[ END of DATA ]|"));
}

TEST(SettingsFile, APastedLineBreakCannotShiftTheLinesAfterIt)
{
    FormFixture f;
    Form1& a = f.start();
    a.textsPage().Text1[1]->setTextValue(QStringLiteral("見本"));
    a.colourPage().Sc2[1]->setValue(15);
    // A single-line box, a text of two lines pasted into it.
    QApplication::clipboard()->setText(QStringLiteral("一行目\r\n二行目"));
    a.listView().Text4[1]->paste();
    a.printPage().Text2[0]->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("15\r"));
    a.printPage().Text2[0]->paste();
    f.stop();

    f.dialogs.clear();
    Form1& b = f.start();
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_EQ(b.listView().Text4[1]->text(), QStringLiteral("一行目"));
    EXPECT_EQ(b.textsPage().Text1[1]->textValue(), QStringLiteral("見本\r\n"));
    EXPECT_EQ(b.colourPage().HtmlColor(), "ff0000");
    EXPECT_EQ(b.printPage().Text2[0]->text(), "15");
    EXPECT_EQ(b.printPage().Text2[1]->text(), "20");
}

TEST(SettingsFile, ALoneLfStaysInsideItsLineAndIsWrittenBack)
{
    // Only CR LF or a lone CR ends a line; a lone LF is part of the line's
    // text, in a single-line box, a sample text or a stock phrase, and goes
    // back into the file unchanged.
    FormFixture f;
    // A file as a second exit writes it: the sample texts then already end
    // in a line break, so reading and writing leave every line as it is.
    f.start();
    f.stop();
    f.start();
    f.stop();
    QStringList lines = linesOf(f.readIni());
    const int firstGroup = 17;
    struct Case {
        int line;
        const char* text;
    };
    const Case cases[] = {
        {15, "/tmp/出力\n先/"},       // HTML output folder
        {16, "見本\n"},               // HTML file name, LF at its end
        {firstGroup, "\nあ\nい"},    // list sample string of class 1
        {static_cast<int>(lines.size()) - 3, "1\n5"}, // the right margin, in the last pairs
        {firstGroup + 4, "Aa\nあ"},  // first line of the Japanese sample text
    };
    // The first stock phrase of class 1 follows the sample text's block.
    const int phraseLine = static_cast<int>(lines.indexOf(QStringLiteral("[ END of DATA ]"), firstGroup + 4)) + 1;
    ASSERT_EQ(lines[phraseLine], QString());
    // As the program writes a phrase: its line, then the empty line of its
    // final line end.
    for (const Case& c : cases)
        lines[c.line] = QString::fromUtf8(c.text);
    lines[phraseLine] = QStringLiteral("x\ny");
    lines.insert(phraseLine + 1, QString());
    f.writeIni(fileOf(lines));
    f.dialogs.clear();
    Form1& form = f.start();
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_EQ(form.htmlPage().Text3->text(), QString::fromUtf8(cases[0].text));
    EXPECT_EQ(form.htmlPage().Text5->text(), QString::fromUtf8(cases[1].text));
    EXPECT_EQ(form.listView().Text4[1]->text(), QString::fromUtf8(cases[2].text));
    EXPECT_EQ(form.printPage().Text2[2]->text(), QString::fromUtf8(cases[3].text));
    EXPECT_TRUE(form.textsPage().Text1[1]->textValue().startsWith(QString::fromUtf8(cases[4].text) + "\r\n"));
    EXPECT_EQ(form.sampleTexts().slot(1, 1), QStringLiteral("x\ny\r\n"));
    f.stop();
    const QStringList written = linesOf(f.readIni());
    EXPECT_EQ(written.join("|").toStdString(), lines.join("|").toStdString());
}

TEST(SettingsFile, CharactersOutsideCp932SurviveAsReferences)
{
    FormFixture f;
    Form1& a = f.start();
    a.listView().Text4[2]->setText(QStringLiteral("ไทย😀"));
    f.stop();
    const QByteArray bytes = f.readIni();
    EXPECT_TRUE(bytes.contains("&#3652;&#3607;&#3618;&#128512;"));
    Form1& b = f.start();
    EXPECT_EQ(b.listView().Text4[2]->text(), QStringLiteral("ไทย😀"));
}

TEST(SettingsFile, UnwritableFileWarnsAndKeepsTheOldOne)
{
    FormFixture f;
    f.start();
    f.stop();
    const QByteArray before = f.readIni();
    // A folder in the way of the new file: the replace must fail cleanly.
    Form1& form = f.start();
    QFile::remove(f.iniPath());
    QDir().mkpath(f.iniPath() + "/blocker");
    f.dialogs.clear();
    form.printPage().Combo1->setText("30");
    f.stop();
    const auto boxes = f.dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("設定を保存できませんでした！")));
    EXPECT_EQ(boxes[0].icon, Icon::Warning);
    EXPECT_TRUE(QFileInfo(f.iniPath()).isDir());
    QDir(f.iniPath()).removeRecursively();

    // A settings file is never left half written: the old one stays whole.
    FormFixture g;
    g.writeIni(before);
    Form1& h = g.start();
    (void)h;
    EXPECT_TRUE(g.dialogs.messages().empty());
}

TEST(SettingsFile, AnyBytesEndInSettingsOrAnErrorPath)
{
    const QByteArray valid = fileOf(defaultLines());
    QRandomGenerator rng(20261213);
    const QStringList allowed = {kDataError, kUpgrade, kFirstStart};
    for (int round = 0; round < 120; ++round) {
        QByteArray bytes;
        switch (round % 4) {
        case 0: // truncated anywhere
            bytes = valid.left(static_cast<int>(rng.bounded(valid.size() + 1)));
            break;
        case 1: { // random bytes
            bytes.resize(static_cast<int>(rng.bounded(4000)));
            for (char& c : bytes)
                c = static_cast<char>(rng.bounded(256));
            break;
        }
        case 2: { // valid file with random bytes flipped
            bytes = valid;
            for (int k = 0; k < 8; ++k)
                bytes[static_cast<int>(rng.bounded(bytes.size()))] = static_cast<char>(rng.bounded(256));
            break;
        }
        case 3: { // valid start, lines replaced by random numbers
            QStringList l = linesOf(valid);
            for (int k = 0; k < 4; ++k)
                l[2 + static_cast<int>(rng.bounded(l.size() - 2))] =
                    QString::number(static_cast<int>(rng.bounded(200000)) - 100000);
            bytes = fileOf(l);
            break;
        }
        }
        SCOPED_TRACE(round);
        FormFixture f;
        f.writeIni(bytes);
        Form1& form = f.start();
        const auto boxes = f.dialogs.messages();
        ASSERT_LE(boxes.size(), 1u);
        if (!boxes.empty() && !allowed.contains(boxes[0].text)) {
            EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("起動時にエラーが発生しました！")));
        }
        // Whatever was read, the exit writes a file the next start reads.
        f.stop();
        f.dialogs.clear();
        f.start();
        EXPECT_TRUE(f.dialogs.messages().empty()) << f.dialogs.messages()[0].text.toStdString();
        (void)form;
    }
}

TEST(SettingsFile, BigFileIsReadWithoutTrouble)
{
    QStringList l = defaultLines();
    // A sample text block of ten megabytes.
    const int block = 21; // the first line of the Japanese sample text
    QStringList big;
    for (int i = 0; i < 100000; ++i)
        big << QString(100, QChar('x'));
    l.insert(block, big.join(kCrLf));
    FormFixture f;
    f.writeIni(fileOf(l));
    Form1& form = f.start();
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_GT(form.textsPage().Text1[1]->textValue().size(), 10000000);
}

// Values a "font.ini" may hold that no box would let through: each is
// either refused where it would do harm or kept whole, never turned into
// something else on the way back to the file.
TEST(SettingsFile, HostileValuesAsTable)
{
    const QStringList base = defaultLines();
    const QString kNames = QStringLiteral("ファイル名の設定に誤りがあります！");
    const QString kCount = QStringLiteral("フォント数の設定に誤りがあります！");
    const QString kSize = QStringLiteral("印刷フォントサイズの設定に誤りがあります！");
    const QString kLargest = QString::number(std::numeric_limits<double>::max(), 'f', 0);
    // A single-line box holds 32767 characters.
    const QString kFull = QString(32764, QChar('x')) + QStringLiteral("end");
    const QString kOver = QStringLiteral("36") + QString(32763, QChar('x')) + QStringLiteral("end");
    const QString kHuge = QString(10'000'000, QChar('x')) + QStringLiteral("end");

    // Presses a button of the window and answers every box with Yes / OK.
    auto press = [](FormFixture& f, QPushButton* button, const QString& out) {
        Form1& form = f.form();
        form.htmlPage().Text3->setText(out);
        form.catalogue().setSelected(0, true);
        form.catalogue().setSelected(1, true);
        form.output().UpdateSummary(false);
        f.dialogs.clear();
        f.dialogs.answers.assign(8, Answer::Yes);
        button->click();
        return f.dialogs.messages();
    };
    auto refusedBy = [&](const QString& firstLine, bool print) {
        return [=](FormFixture& f) {
            QTemporaryDir out;
            const auto boxes = press(f, print ? f.form().Command5 : f.form().Command2, out.path() + "/");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.split(kCrLf)[0], firstLine);
            EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        };
    };
    // What shutdown writes on the line, and that it reads back unchanged.
    auto writtenAs = [](int line, const QString& expected) {
        return [=](FormFixture& f) {
            f.stop();
            const QStringList written = linesOf(f.readIni());
            const int at = line > 0 ? line - 1 : written.size() + line;
            EXPECT_EQ(written[at], expected);
            f.dialogs.clear();
            f.start();
            EXPECT_TRUE(f.dialogs.messages().empty());
            f.stop();
            EXPECT_EQ(linesOf(f.readIni())[at], expected);
        };
    };

    struct Case {
        const char* name;
        int line; // 1-based; below 0 counted from the end, -1 the last
        QString value;
        std::function<void(FormFixture&)> check; // null: a data error
    };
    const Case cases[] = {
        {"base name with NUL", 17, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), refusedBy(kNames, false)},
        {"base name with ESC", 17, QStringLiteral("a\x1b" "b"), refusedBy(kNames, false)},
        {"per file -1", 15, QStringLiteral("-1"), refusedBy(kCount, false)},
        {"per file -2e0", 15, QStringLiteral("-2e0"), refusedBy(kCount, false)},
        {"per file 1e309", 15, QStringLiteral("1e309"), refusedBy(kCount, false)},
        {"print size 1e309", 11, QStringLiteral("1e309"), refusedBy(kSize, true)},
        {"print size -1", 11, QStringLiteral("-1"), refusedBy(kSize, true)},
        {"print size 1e309 written", 11, QStringLiteral("1e309"), writtenAs(11, kLargest)},
        {"per file -1e309 written", 15, QStringLiteral("-1e309"), writtenAs(15, QStringLiteral("-") + kLargest)},
        // A line the box can hold is kept whole; a longer one is not cut
        // short in silence: the data error, and the file is kept.
        {"full folder", 16, kFull, writtenAs(16, kFull)},
        {"full list string", 18, kFull, writtenAs(18, kFull)},
        {"full margin", -3, kFull, writtenAs(-3, kFull)},
        {"10 MB folder", 16, kHuge, nullptr},
        {"too long list string", 18, kOver, nullptr},
        {"too long list size", 8, kOver, nullptr},
        {"too long print size", 11, kOver, nullptr},
        {"too long per file", 15, kOver, nullptr},
        {"too long base name", 17, kOver, nullptr},
        {"too long margin", -1, kOver, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList l = base;
        l[c.line > 0 ? c.line - 1 : l.size() + c.line] = c.value;
        FormFixture f;
        f.writeIni(fileOf(l));
        f.start();
        if (c.check) {
            EXPECT_TRUE(f.dialogs.messages().empty());
            c.check(f);
            continue;
        }
        const auto boxes = f.dialogs.messages();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(!boxes.empty() && boxes[0].text == kDataError);
        f.stop();
        QFile kept(f.iniPath() + QStringLiteral(".bak"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == fileOf(l));
    }
}

namespace {

// A window on a given program folder, started up, then shut down.
struct FolderRun {
    explicit FolderRun(const QString& folder) : printers(makeSystemPrinters()), form(fonts, *printers, dialogs, folder)
    {
        form.startUp();
    }
    test::ScriptedDialogs dialogs;
    FontSystem fonts;
    std::unique_ptr<Printers> printers;
    Form1 form;
};

const QString kStartUpError = QStringLiteral("起動時にエラーが発生しました！");
const QString kNotSaved = QStringLiteral("設定を保存できませんでした！");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A "font.ini" the user cannot read is not a missing one: start-up says it
// could not read it, and the exit keeps it as "font.ini.bak" before writing
// a new one, or leaves it alone where it cannot. Root reads every file, so
// under root the cases run again in a process of an unprivileged user.
TEST(SettingsFile, UnreadableFileGivesTheStartUpErrorAndIsKept)
{
    if (::geteuid() == 0) {
        // Folders of root that the unprivileged run finds: a file it cannot
        // read in a folder it cannot write, and the same in its own folder.
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString closed = tmp.path() + QStringLiteral("/closed/");
        const QString open = tmp.path() + QStringLiteral("/open/");
        ASSERT_TRUE(QDir().mkpath(closed) && QDir().mkpath(open));
        const QByteArray old = [] {
            FormFixture f;
            f.start();
            f.stop();
            return f.readIni();
        }();
        for (const QString& folder : {closed, open}) {
            QFile ini(folder + QStringLiteral("font.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(old);
            ini.close();
            ASSERT_EQ(::chmod(QFile::encodeName(ini.fileName()).constData(), 0600), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(open).constData(), 65534, 65534), 0);

        // The test program as a copy anyone may run: the build tree may lie
        // where the user cannot reach.
        const QString program = tmp.path() + QStringLiteral("/test_app");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TYPORAN_FOREIGN_FOLDERS"), closed + QLatin1Char('\n') + open);
        env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(tmp.path());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                     QStringLiteral("--"), program,
                     QStringLiteral("--gtest_filter=SettingsFile.UnreadableFileGivesTheStartUpErrorAndIsKept")});
        ASSERT_TRUE(child.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

        // Root's file in the closed folder is as it was; the one in the
        // user's folder is kept whole beside the new one.
        EXPECT_EQ(readAll(closed + QStringLiteral("font.ini")), old);
        EXPECT_FALSE(QFileInfo::exists(closed + QStringLiteral("font.ini.bak")));
        EXPECT_EQ(readAll(open + QStringLiteral("font.ini.bak")), old);
        EXPECT_EQ(QFileInfo(open + QStringLiteral("font.ini.bak")).ownerId(), 0u);
        EXPECT_EQ(QFileInfo(open + QStringLiteral("font.ini")).ownerId(), 65534u);
        return;
    }

    // The user's own file with no read permission.
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        QByteArray old;
        {
            FolderRun first(folder);
            first.form.shutDown();
            old = readAll(folder + QStringLiteral("font.ini"));
        }
        ASSERT_FALSE(old.isEmpty());
        ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("font.ini"), {}));
        {
            FolderRun run(folder);
            const auto boxes = run.dialogs.messages();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].text.startsWith(kStartUpError + kCrLf)) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("(13)"))) << boxes[0].text.toStdString();
            run.dialogs.clear();
            run.form.printPage().Combo1->setText(QStringLiteral("30"));
            run.form.shutDown();
            EXPECT_TRUE(run.dialogs.messages().empty());
        }
        ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("font.ini.bak"), QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(readAll(folder + QStringLiteral("font.ini.bak")), old);
        {
            // The new file is whole and read at the next start.
            FolderRun next(folder);
            EXPECT_TRUE(next.dialogs.messages().empty());
            EXPECT_EQ(next.form.printPage().Combo1->text(), QStringLiteral("30"));
        }
    }

    // Root's files, when the root run prepared them.
    const QStringList foreign =
        qEnvironmentVariable("TYPORAN_FOREIGN_FOLDERS").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& folder : foreign) {
        SCOPED_TRACE(folder.toStdString());
        FolderRun run(folder);
        const auto boxes = run.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(kStartUpError + kCrLf)) << boxes[0].text.toStdString();
        run.dialogs.clear();
        run.form.shutDown();
        // The closed folder cannot take a new file: the exit says so.
        const bool closed = folder == foreign.first();
        const auto after = run.dialogs.messages();
        ASSERT_EQ(after.size(), closed ? 1u : 0u);
        if (closed) {
            EXPECT_TRUE(after[0].text.startsWith(kNotSaved));
        }
    }
}
