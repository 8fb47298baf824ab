// "font.ini" as bytes and as a settings record: what parsing gives for a file,
// where it stops for each kind of error, and the exact bytes written back.

#include "app/SettingsFile.h"
#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "platform/Text.h"
#include "support/app/FormFixture.h"

#include <QStringList>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

// Written as the file's second line; parse compares it with the version it is given and reports
// OtherVersion with no fields taken when they differ.
const QString kVersion = QStringLiteral("4.22");
// The line that closes each sample text block and each phrase block.
const QString kEnd = QStringLiteral("[ END of DATA ]");
// When writing, a sample line that is the terminator followed only by zero-width spaces gets one
// more of them, and reading takes one off, so such text survives a round trip.
const QChar kZwsp(0x200B);

// Encodes each line to CP932 and joins them; the result ends in CR LF after the last line too,
// since the tests compare it byte for byte with what write gives.
QByteArray fileOf(const QStringList& lines)
{
    QList<QByteArray> raw;
    for (const QString& l : lines)
        raw << encodeCp932(l);
    return joinLines(raw);
}

// A file as a second exit writes it (every sample text already ends in a
// line break), with a value off its default on nearly every line: a lone LF
// inside lines, a sample line that reads like the terminator, characters
// outside CP932, an empty list sample.
QStringList realFile()
{
    // Header lines in file order: warning line, version, window left, top, width, height, window
    // state, list size, fast display, preview size, print size, print unit, print columns, HTML
    // size, fonts per file, HTML folder, HTML file name (holding a lone LF). The four window lines
    // make one field, so the header is twelve fields on seventeen lines.
    QStringList l = {SettingsFile::kWarningLine, kVersion, "300", "240", "9000", "7000", "0", "36", "1", "72",
                     "11", "mm", "3", "7", "45", QStringLiteral("/tmp/出力 先/"), QStringLiteral("見本\n")};
    // Class 1: a terminator-like line inside the sample text, one phrase.
    l << QStringLiteral("あいう①髙") << "1" << "1" << "15";
    // The lines before the terminator are joined with CR LF, so the empty last line gives the text
    // its final break, and the terminator followed by one zero-width space reads back as the bare
    // terminator text.
    l << QStringLiteral("Aaあ") << kEnd + kZwsp << "" << kEnd;
    // An empty line and then the terminator closes phrase 1, so it reads as the phrase plus CR LF.
    l << QStringLiteral("定型") << "" << kEnd;
    // Phrases 2 to 5 each read as empty.
    for (int p = 2; p <= 5; ++p)
        l << "" << kEnd;
    // Class 2: a sample text of two lines, no phrases.
    l << "" << "0" << "0" << "0";
    // The lone LF stays inside its line, so this sample reads back as two CR LF-ended lines with
    // the LF inside the second.
    l << "A" << QStringLiteral("x\ny") << "" << kEnd;
    for (int p = 1; p <= 5; ++p)
        l << "" << kEnd;
    // Class 3: a list sample outside CP932.
    l << QStringLiteral("กขค 한국어") << "0" << "1" << "8";
    l << "" << kEnd;
    for (int p = 1; p <= 5; ++p)
        l << "" << kEnd;
    // Four pairs of a style flag and a margin: styles 1, 0, 0, 1 and margins 10, 20, abc and a
    // value holding a lone LF; margins are kept as text even when they are not numbers.
    l << "1" << "10" << "0" << "20" << "0" << "abc" << "1" << QStringLiteral("1\n5");
    return l;
}

} // namespace

TEST(SettingsRecord, ARealFileParsesToItsSettingsAndIsWrittenBackByteForByte)
{
    const QByteArray bytes = fileOf(realFile());
    const SettingsRead read = SettingsFile::parse(bytes, kVersion);
    ASSERT_EQ(read.outcome, SettingsRead::Outcome::Read);
    // fieldsRead counts the fields taken, so a full read takes every field.
    EXPECT_EQ(read.fieldsRead, Settings::kFieldCount);

    const Settings& s = read.settings;
    // The four window lines become one rectangle of left, top, width and height.
    EXPECT_EQ(s.window, QRectF(300, 240, 9000, 7000));
    EXPECT_EQ(s.windowState, 0);
    EXPECT_EQ(s.listFontSize, "36");
    EXPECT_EQ(s.fastDisplay, 1);
    EXPECT_EQ(s.previewSize, 72);
    EXPECT_EQ(s.printFontSize, "11");
    EXPECT_EQ(s.printUnit, "mm");
    EXPECT_EQ(s.printColumns, "3");
    EXPECT_EQ(s.htmlFontSize, "7");
    EXPECT_EQ(s.htmlFontsPerFile, "45");
    EXPECT_EQ(s.htmlFolder, QStringLiteral("/tmp/出力 先/"));
    EXPECT_EQ(s.htmlFileName, QStringLiteral("見本\n"));
    EXPECT_EQ(s.ofClass(1).listSample, QStringLiteral("あいう①髙"));
    EXPECT_EQ(s.ofClass(1).listSameAsJapanese, 1);
    EXPECT_EQ(s.ofClass(1).sampleText, QStringLiteral("Aaあ\r\n[ END of DATA ]\r\n"));
    EXPECT_EQ(s.ofClass(1).phrases[0], QStringLiteral("定型\r\n"));
    EXPECT_EQ(s.ofClass(1).phrases[4], QString());
    EXPECT_EQ(s.ofClass(2).sampleText, QStringLiteral("A\r\nx\ny\r\n"));
    EXPECT_EQ(s.ofClass(3).listSample, QStringLiteral("กขค 한국어"));
    EXPECT_EQ(s.ofClass(3).sampleSameAsJapanese, 1);
    // Each class's fourth header line is its HTML colour, gathered here across the three classes.
    EXPECT_EQ((s.htmlColour), (std::array<int, 3>{15, 0, 8}));
    // The style flags come from the alternate lines of the final eight, starting with the first of
    // them.
    EXPECT_EQ((s.styles), (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(s.margins[2], "abc");
    EXPECT_EQ(s.margins[3], QStringLiteral("1\n5"));

    // Writing the parsed record reproduces every byte of the input, including the escaped
    // terminator line and the characters outside CP932.
    EXPECT_EQ(SettingsFile::write(s, kVersion), bytes);
}

// The line rules of reading, each on one line of the real file.
TEST(SettingsRecord, LineRulesAsTable)
{
    struct Case {
        const char* name;
        int line; // 1-based
        QString value;
        std::function<void(const Settings&)> check;
    };
    // Each case edits one line and checks the setting it feeds: list sizes 5 and 250 fall back to
    // "20" while 10.5 is kept as text; 72.5 and 1.5 round half to even, to 72 and 2; a leading
    // blank is accepted; a window line of letters reads as 0; the warning line's content is not
    // checked.
    const Case cases[] = {
        {"list size 5", 8, "5", [](const Settings& s) { EXPECT_EQ(s.listFontSize, "20"); }},
        {"list size 250", 8, "250", [](const Settings& s) { EXPECT_EQ(s.listFontSize, "20"); }},
        {"list size 10.5 kept as text", 8, "10.5", [](const Settings& s) { EXPECT_EQ(s.listFontSize, "10.5"); }},
        {"preview 72.5 to even", 10, "72.5", [](const Settings& s) { EXPECT_EQ(s.previewSize, 72); }},
        {"preview 5", 10, "5", [](const Settings& s) { EXPECT_EQ(s.previewSize, 5); }},
        {"state with a blank", 7, " 2", [](const Settings& s) { EXPECT_EQ(s.windowState, 2); }},
        {"check 1.5 to even", 9, "1.5", [](const Settings& s) { EXPECT_EQ(s.fastDisplay, 2); }},
        {"print size as text", 11, "abc", [](const Settings& s) { EXPECT_EQ(s.printFontSize, "abc"); }},
        {"warning line ignored", 1, "changed", [](const Settings& s) { EXPECT_EQ(s.printUnit, "mm"); }},
        {"window left of letters", 3, "x", [](const Settings& s) { EXPECT_EQ(s.window.left(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList l = realFile();
        l[c.line - 1] = c.value;
        const SettingsRead read = SettingsFile::parse(fileOf(l), kVersion);
        ASSERT_EQ(read.outcome, SettingsRead::Outcome::Read);
        c.check(read.settings);
    }

    // A line ends at CR LF or a lone CR; a lone LF stays in the line. The
    // file need not end in a line break.
    QByteArray bytes = fileOf(realFile());
    // Turns the CR LF on both sides of the list size line into lone CRs, which still end that
    // line.
    bytes.replace("\r\n36\r\n", "\r36\r");
    // Drops the CR LF after the last line, so the last margin ends the file without a break.
    bytes.chop(2);
    const SettingsRead read = SettingsFile::parse(bytes, kVersion);
    ASSERT_EQ(read.outcome, SettingsRead::Outcome::Read);
    EXPECT_EQ(read.settings.listFontSize, "36");
    EXPECT_EQ(read.settings.margins[3], QStringLiteral("1\n5"));
}

// Where reading stops for each kind of failure: the outcome and how many
// settings, in file order, were taken before it.
TEST(SettingsRecord, ErrorClassesAsTable)
{
    using Outcome = SettingsRead::Outcome;
    // firstGroup is the 0-based index of class 1's first line, after the seventeen header lines;
    // each class has ten fields (list sample, two flags, colour, sample text, five phrases), so
    // the pairs start after 12 + 3 × 10 = 42 fields.
    const int firstGroup = 17, groupFields = 10, firstPairField = 12 + 3 * groupFields;
    // A line of 32768 characters, which the over-long cases show is a data error for a text field.
    const QString over = QString(32768, QChar('x'));
    struct Case {
        const char* name;
        std::function<QStringList(QStringList)> edit;
        Outcome outcome;
        int fieldsRead;
        int code = 0; // of a start-up error
    };
    // fieldsRead counts the fields taken before the failing one: state 3 fails after the window
    // alone, so 1. Values just outside the 16-bit signed range, a preview of 300 or of -0.6, and a
    // colour of 1e6 give a start-up error; allowed-range breaches such as state 3, colour 16 or
    // unit inch give a data error. Unit Point fails though point is the default, so the unit match
    // is case-sensitive. Lines after the last pair are ignored.
    const Case cases[] = {
        {"empty file", [](QStringList) { return QStringList(); }, Outcome::DataError, 0},
        {"warning line only", [](QStringList l) { return l.mid(0, 1); }, Outcome::DataError, 0},
        {"other version", [](QStringList l) { l[1] = "4.21"; return l; }, Outcome::OtherVersion, 0},
        {"window cut short", [](QStringList l) { return l.mid(0, 5); }, Outcome::DataError, 0},
        {"state 3", [](QStringList l) { l[6] = "3"; return l; }, Outcome::DataError, 1},
        {"state 40000", [](QStringList l) { l[6] = "40000"; return l; }, Outcome::StartupError, 1, 6},
        {"state -32769", [](QStringList l) { l[6] = "-32769"; return l; }, Outcome::StartupError, 1, 6},
        {"list size over-long", [=](QStringList l) { l[7] = over; return l; }, Outcome::DataError, 2},
        {"fast display -1", [](QStringList l) { l[8] = "-1"; return l; }, Outcome::DataError, 3},
        {"preview 300", [](QStringList l) { l[9] = "300"; return l; }, Outcome::StartupError, 4, 6},
        {"preview -0.6", [](QStringList l) { l[9] = "-0.6"; return l; }, Outcome::StartupError, 4, 6},
        {"unit inch", [](QStringList l) { l[11] = "inch"; return l; }, Outcome::DataError, 6},
        {"unit Point", [](QStringList l) { l[11] = "Point"; return l; }, Outcome::DataError, 6},
        {"columns 11", [](QStringList l) { l[12] = "11"; return l; }, Outcome::DataError, 7},
        {"html size 8", [](QStringList l) { l[13] = "8"; return l; }, Outcome::DataError, 8},
        {"file name over-long", [=](QStringList l) { l[16] = over; return l; }, Outcome::DataError, 11},
        {"colour 16", [=](QStringList l) { l[firstGroup + 3] = "16"; return l; }, Outcome::DataError, 15},
        {"colour 1e6", [=](QStringList l) { l[firstGroup + 3] = "1e6"; return l; }, Outcome::StartupError, 15, 6},
        // A block the file ends in counts, empty: its box was emptied.
        {"ends before a sample text", [=](QStringList l) { return l.mid(0, firstGroup + 4); }, Outcome::DataError,
         17},
        {"ends inside a sample text", [=](QStringList l) { return l.mid(0, firstGroup + 6); }, Outcome::DataError,
         17},
        {"ends inside a phrase", [=](QStringList l) { return l.mid(0, firstGroup + 9); }, Outcome::DataError, 18},
        {"style -1", [](QStringList l) { l[l.size() - 8] = "-1"; return l; }, Outcome::DataError, firstPairField},
        {"last margin over-long", [=](QStringList l) { l.last() = over; return l; }, Outcome::DataError,
         Settings::kFieldCount - 1},
        {"last line missing", [](QStringList l) { l.removeLast(); return l; }, Outcome::DataError,
         Settings::kFieldCount - 1},
        {"lines after the last pair", [](QStringList l) { return l << "more" << "lines"; }, Outcome::Read,
         Settings::kFieldCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsRead read = SettingsFile::parse(fileOf(c.edit(realFile())), kVersion);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.fieldsRead, c.fieldsRead);
        // Only start-up errors are checked for a code and the overflow message.
        if (c.outcome == Outcome::StartupError) {
            EXPECT_EQ(read.error.code, c.code);
            EXPECT_EQ(read.error.description, QStringLiteral("オーバーフローしました。"));
        }
    }
    // The block the file ended in is empty in the record.
    const SettingsRead cut = SettingsFile::parse(fileOf(realFile().mid(0, firstGroup + 6)), kVersion);
    EXPECT_EQ(cut.settings.ofClass(1).sampleText, QString());
    // Fields read before the cut block keep their values.
    EXPECT_EQ(cut.settings.ofClass(1).listSample, QStringLiteral("あいう①髙"));
}

TEST(SettingsRecord, WritingAsTable)
{
    // Each case edits a copy of this parsed real file and checks only the written lines from its
    // line on.
    Settings base = SettingsFile::parse(fileOf(realFile()), kVersion).settings;
    // The largest finite double in full digits, expected when fonts per file is 1e309, beyond
    // double's range, or its negative.
    const QString largest = QString::number(std::numeric_limits<double>::max(), 'f', 0);
    struct Case {
        const char* name;
        std::function<void(Settings&)> edit;
        int line; // 1-based
        QStringList expected; // the lines from there on
    };
    // Writing rounds half away from zero (10.5 to 11, -120.5 to -121), unlike reading, and writes
    // a size of letters as 0. The 22 is class 1's sample block: the text is followed by a line
    // break and the terminator, so a text without a final break gets one, an empty text gives one
    // empty line, and a lone CR splits a line.
    const Case cases[] = {
        {"print size rounded half away", [](Settings& s) { s.printFontSize = "10.5"; }, 11, {"11"}},
        {"print size of letters", [](Settings& s) { s.printFontSize = "abc"; }, 11, {"0"}},
        {"per file 1e309", [](Settings& s) { s.htmlFontsPerFile = "1e309"; }, 15, {largest}},
        {"per file -1e309", [](Settings& s) { s.htmlFontsPerFile = "-1e309"; }, 15, {"-" + largest}},
        {"window rounded", [](Settings& s) { s.window = QRectF(-120.5, 0.4, 9000, 7000); }, 3, {"-121", "0"}},
        {"list size 36.6", [](Settings& s) { s.listFontSize = "36.6"; }, 8, {"37"}},
        {"sample without a final break", [](Settings& s) { s.ofClass(1).sampleText = "A\r\n\r\nB"; }, 22,
         {"A", "", "B", kEnd}},
        {"empty sample", [](Settings& s) { s.ofClass(1).sampleText.clear(); }, 22, {"", kEnd}},
        {"lone CR ends a line", [](Settings& s) { s.ofClass(1).sampleText = "A\rB"; }, 22, {"A", "B", kEnd}},
        {"terminator with spaces escaped", [=](Settings& s) { s.ofClass(1).sampleText = kEnd + kZwsp + kZwsp; },
         22, {kEnd + kZwsp + kZwsp + kZwsp, kEnd}},
        {"terminator with text left alone", [=](Settings& s) { s.ofClass(1).sampleText = kEnd + "x"; }, 22,
         {kEnd + "x", kEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = base;
        c.edit(s);
        const QByteArray bytes = SettingsFile::write(s, kVersion);
        // Every written file ends in CR LF, whatever its last margin holds.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines;
        for (const QByteArray& l : splitLines(bytes))
            lines << decodeCp932(l, true);
        // Only as many lines as the case expects are compared, so the rest of the file may differ.
        EXPECT_EQ(lines.mid(c.line - 1, c.expected.size()), c.expected);
    }
    // CP932 bytes, a character outside it as a reference.
    base.htmlFileName = QStringLiteral("見本😀");
    // The character outside CP932 is written as a decimal numeric reference right after the CP932
    // bytes of the two characters before it, and the line still ends in CR LF.
    EXPECT_TRUE(SettingsFile::write(base, kVersion).contains(QByteArray("\x8c\xa9\x96\x7b&#128512;\r\n")));
}

// The window takes a record and gives the same record back.
TEST(SettingsRecord, AWindowAppliesAndCollectsTheSameRecord)
{
    const Settings s = SettingsFile::parse(fileOf(realFile()), kVersion).settings;
    FormFixture f;
    Form1& form = f.start();
    // applySettings pushes the record into the controls; the list view then holds the list size as
    // the number 36 and the HTML page's combo shows 45.
    form.applySettings(s);
    EXPECT_EQ(form.listView().ListFontSize, 36);
    EXPECT_EQ(form.htmlPage().Combo5->text(), "45");
    const Settings back = form.collectSettings();
    EXPECT_TRUE(back == s);
    // Writing the collected record with the window's version gives the original file back.
    EXPECT_EQ(SettingsFile::write(back, form.AppVersion), fileOf(realFile()));
}

namespace {

// The file a first start writes, as this version has always written it: the
// window 10005 × 9000 twips in the middle of the screen.
QStringList firstStartFile(const QString& folder, const ScreenMetrics& screen)
{
    // The last line of every class's default sample text.
    const QString digits = QStringLiteral("1234567890.:,;(\"*!?')");
    // Half of 10005 twips rounded down is 5002, so the window is centred: on a screen 19200 twips
    // wide, left is 9600 - 5002 = 4598. The halved width is truncated to int before the
    // subtraction.
    const QString left = QString::number(static_cast<int>(screen.widthTwips / 2) - 5002);
    const QString top = QString::number(static_cast<int>(screen.heightTwips / 2) - 5002);
    // The list size default "20" is also what reading falls back to for an out-of-range list size.
    QStringList l = {SettingsFile::kWarningLine, kVersion, left, top, "10005", "9000", "0", "20", "0", "48",
                     "12", "point", "1", "5", "30", folder + "html/", "font"};
    for (int c = 1; c <= 3; ++c) {
        // The first empty line is the class's list sample; only class 1 has both same-as-Japanese
        // flags set, and every colour is 0.
        l << "" << (c == 1 ? "1" : "0") << (c == 1 ? "1" : "0") << "0";
        if (c == 1)
            l << QStringLiteral("Aaあぁアァ亜宇") << QStringLiteral("Windowsでコンピュータの世界が広がります。");
        else
            l << "AaBbYyZz" << "The quick brown fox jumps over the lazy dog.";
        l << digits << kEnd;
        for (int p = 1; p <= 5; ++p)
            l << "" << kEnd;
    }
    // Styles all 0 and margins 10, 20, 10, 20.
    l << "0" << "10" << "0" << "20" << "0" << "10" << "0" << "20";
    return l;
}

} // namespace

TEST(SettingsRecord, AFirstStartCollectsTheDefaultsAndWritesTheirBytes)
{
    FormFixture f;
    Form1& form = f.start();
    ASSERT_EQ(f.dialogs.messages().size(), 1u); // the first-start notice
    // The top line is height / 2 - 5002, which stays non-negative only on a screen at least 10004
    // twips high.
    ASSERT_GE(form.screen().heightTwips, 10004) << "the window fits on the test screen";
    const QStringList expected = firstStartFile(f.folder(), form.screen());
    EXPECT_TRUE(form.collectSettings() == form.defaultSettings());
    EXPECT_EQ(SettingsFile::write(form.defaultSettings(), form.AppVersion), fileOf(expected));
    const QByteArray bytes = SettingsFile::write(form.collectSettings(), form.AppVersion);
    QStringList lines;
    for (const QByteArray& l : splitLines(bytes))
        lines << decodeCp932(l, true);
    // Comparing the decoded lines joined by "|" as std::string makes a failure print the differing
    // lines readably before the byte comparison.
    EXPECT_EQ(lines.join("|").toStdString(), expected.join("|").toStdString());
    EXPECT_EQ(bytes, fileOf(expected));
}

// The reset sets its settings to the defaults and leaves the others alone.
TEST(SettingsRecord, TheResetSetsItsSettingsToTheDefaults)
{
    const Settings changed = SettingsFile::parse(fileOf(realFile()), kVersion).settings;
    FormFixture f;
    Form1& form = f.start();
    form.applySettings(changed);
    form.ResetSettings();

    const Settings d = form.defaultSettings();
    // The reset covers the window, the size, print and HTML settings except the file name, and
    // each class's list sample and sample text; window state, fast display, HTML file name, flags,
    // colours, phrases, styles and margins keep their changed values.
    Settings expected = changed;
    expected.window = d.window;
    expected.listFontSize = d.listFontSize;
    expected.previewSize = d.previewSize;
    expected.printFontSize = d.printFontSize;
    expected.printUnit = d.printUnit;
    expected.printColumns = d.printColumns;
    expected.htmlFontSize = d.htmlFontSize;
    expected.htmlFontsPerFile = d.htmlFontsPerFile;
    expected.htmlFolder = d.htmlFolder;
    for (int c = 1; c <= 3; ++c) {
        expected.ofClass(c).listSample = d.ofClass(c).listSample;
        expected.ofClass(c).sampleText = d.ofClass(c).sampleText;
    }
    const Settings after = form.collectSettings();
    EXPECT_TRUE(after == expected);
    // The two records must also write the same bytes.
    EXPECT_EQ(SettingsFile::write(after, kVersion), SettingsFile::write(expected, kVersion));
}
