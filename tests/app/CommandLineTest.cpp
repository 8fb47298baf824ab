// The command line: the words it takes and refuses, and the built program
// run as a user runs it, without a display, against the window's own
// output for the same settings (HTML bytes, PDF text, fonts and pages).

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "catalogue/Catalogue.h"
#include "html/ColourPage.h"
#include "html/ExportRun.h"
#include "html/HtmlSettingsPage.h"
#include "output/PrintPage.h"
#include "listview/ListView.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "print/PrintJob.h"
#include "selection/SelectionCommands.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace typoran;

namespace {

// ---------------------------------------------------------------- parsing

TEST(CommandLineParse, WordsGiveTheirCommandOrARefusalNamingTheWord)
{
    // Each row gives the words, the command they must select, and a fragment of the expected
    // refusal; an empty fragment means the words must be accepted.
    struct Case {
        QStringList args;
        Command command;
        const char* error; // part of the message; empty when accepted
    };
    // The rows cover unknown options and commands, missing and extra arguments, values in the
    // wrong form or out of range, options used with the wrong command, and two sources for one
    // text. A refused row still names a command, but that command is compared only for accepted
    // rows.
    const Case cases[] = {
        {{}, Command::Window, ""},
        {{"--fonts", "/x"}, Command::Window, ""},
        {{"--help"}, Command::Help, ""},
        {{"pdf", "--bogus", "-h"}, Command::Help, ""},
        {{"-V"}, Command::Version, ""},
        {{"list", "--json"}, Command::List, ""},
        {{"html", "out", "--force", "--select", "IPA*;Deja*", "--class", "1", "--class=3"}, Command::Html, ""},
        {{"pdf", "a.pdf", "--size", "10.5", "--unit", "MM", "--columns", "3", "--margins", "5,10,5,10"},
         Command::Pdf, ""},
        {{"html", "out", "--", "--weird"}, Command::Html, "余分な引数があります: --weird"},
        {{"--bogus"}, Command::Window, "不明なオプションです: --bogus"},
        {{"list", "--json=yes"}, Command::List, "--json は値をとりません"},
        {{"frobnicate"}, Command::Window, "不明なコマンドです: frobnicate"},
        {{"html"}, Command::Html, "html には出力先のフォルダを指定してください。"},
        {{"pdf"}, Command::Pdf, "pdf には出力する PDF ファイルを指定してください。"},
        {{"pdf", "a.pdf", "b.pdf"}, Command::Pdf, "余分な引数があります: b.pdf"},
        {{"pdf", "a.pdf", "--size"}, Command::Pdf, "--size には値が必要です。"},
        {{"pdf", "a.pdf", "--size", "abc"}, Command::Pdf, "--size の値が正しくありません: 「abc」"},
        {{"pdf", "a.pdf", "--size", "0"}, Command::Pdf, "--size の値が正しくありません: 「0」"},
        {{"pdf", "a.pdf", "--size", "1e3"}, Command::Pdf, "--size の値が正しくありません: 「1e3」"},
        {{"pdf", "a.pdf", "--size", "inf"}, Command::Pdf, "--size の値が正しくありません: 「inf」"},
        {{"pdf", "a.pdf", "--class", "4"}, Command::Pdf, "--class の値が正しくありません: 「4」"},
        {{"pdf", "a.pdf", "--class", "x"}, Command::Pdf, "--class の値が正しくありません: 「x」"},
        {{"pdf", "a.pdf", "--columns", "11"}, Command::Pdf, "--columns の値が正しくありません: 「11」"},
        {{"pdf", "a.pdf", "--unit", "inch"}, Command::Pdf, "--unit の値が正しくありません: 「inch」"},
        {{"pdf", "a.pdf", "--margins", "1,2,3"}, Command::Pdf, "--margins の値が正しくありません: 「1,2,3」"},
        {{"pdf", "a.pdf", "--margins", "-1"}, Command::Pdf, "--margins の値が正しくありません: 「-1」"},
        {{"pdf", "a.pdf", "--paper", "A0"}, Command::Pdf, "--paper の値が正しくありません: 「A0」"},
        {{"pdf", "a.pdf", "--orientation", "up"}, Command::Pdf, "--orientation の値が正しくありません"},
        {{"pdf", "a.pdf", "--style", "bold,wide"}, Command::Pdf, "--style の値が正しくありません"},
        {{"pdf", "a.pdf", "--colour", "#123456"}, Command::Pdf, "--colour の値が正しくありません: 「#123456」"},
        {{"pdf", "a.pdf", "--color", "red"}, Command::Pdf, "--color の値が正しくありません: 「red」"},
        {{"html", "out", "--html-size", "8"}, Command::Html, "--html-size の値が正しくありません: 「8」"},
        {{"html", "out", "--per-file", "0"}, Command::Html, "--per-file の値が正しくありません: 「0」"},
        {{"html", "out", "--per-file", "2.5"}, Command::Html, "--per-file の値が正しくありません: 「2.5」"},
        {{"html", "out", "--select", ""}, Command::Html, "--select には"},
        {{"html", "out", "--size", "12"}, Command::Html, "--size は pdf でだけ使えます。"},
        {{"pdf", "a.pdf", "--base", "x"}, Command::Pdf, "--base は html でだけ使えます。"},
        {{"list", "--force"}, Command::List, "--force は html、pdf でだけ使えます。"},
        {{"--json"}, Command::Window, "--json は list でだけ使えます。"},
        {{"list", "--fonts", ""}, Command::List, "--fonts にはフォルダを指定してください。"},
        {{"html", "out", "--text-ja", "a", "--text-ja-file", "f"}, Command::Html, "同時に指定できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ParseResult r = parseCommandLine(c.args);
        // Every message contains the empty fragment, so for accepted rows this check passes at
        // once and the next line does the work: the message must be empty exactly when the
        // fragment is.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
        EXPECT_EQ(r.error.isEmpty(), *c.error == '\0') << r.error.toStdString();
        if (r.error.isEmpty()) {
            EXPECT_EQ(r.line.command, c.command);
        }
    }
}

TEST(CommandLineParse, SettingsKeepTheBoxesFormAndColoursTakeTheBarSteps)
{
    // Repeated --fonts in both spellings collect in order; one margin value fills all four
    // margins; --colour takes one bar step per hexadecimal digit, so f80 gives 15, 8 and 0.
    const ParseResult r = parseCommandLine(
        {"pdf", "a.pdf", "--fonts", "one", "--fonts=two", "--margins", "7", "--style", "Bold,strike", "--colour",
         "f80", "--text-west", "line 1\nline 2", "--paper", "letter", "--orientation", "landscape", "--unit", "MM"});
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    const CommandLine& l = r.line;
    EXPECT_EQ(l.fontFolders, QStringList({"one", "two"}));
    EXPECT_EQ(l.target, "a.pdf");
    // margins holds optional strings; value_or makes an unset margin compare as empty, so the
    // check fails for it.
    for (const auto& m : l.settings.margins)
        EXPECT_EQ(m.value_or(QString()), "7");
    EXPECT_EQ(*l.settings.styles, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(*l.settings.colourBars, (std::array<int, 3>{15, 8, 0}));
    // A line break given as LF comes back as CR LF.
    EXPECT_EQ(*l.settings.texts[2], QStringLiteral("line 1\r\nline 2"));
    // Paper and unit names are brought to one spelling whatever case is given: letter becomes
    // Letter and MM becomes mm.
    EXPECT_EQ(*l.settings.paper, "Letter");
    EXPECT_EQ(*l.settings.landscape, true);
    EXPECT_EQ(*l.settings.unit, "mm");
    // The six-digit form #FF8800 must land on the same steps as f80.
    EXPECT_EQ(*parseCommandLine({"pdf", "a", "--colour", "#FF8800"}).line.settings.colourBars,
              (std::array<int, 3>{15, 8, 0}));
}

// The options change only their own fields of the record "font.ini" gave.
TEST(CommandLineParse, OverridesReplaceTheirFieldsOnly)
{
    // The stored record also sets fields that none of the options touch, so any stray change to
    // them breaks the comparison with expected.
    Settings stored;
    stored.printFontSize = "9";
    stored.htmlFolder = "/somewhere/";
    stored.ofClass(2).sampleSameAsJapanese = 1;
    stored.ofClass(3).sampleSameAsJapanese = 1;
    stored.ofClass(1).phrases[0] = "kept";
    stored.styles = {2, 0, 0, 0};

    // expected starts as a copy, and only the fields named by the two command lines change: #f0a
    // gives bars 15, 0 and 10, and --text-west fills class 2's sample text and clears its
    // same-as-Japanese flag.
    Settings expected = stored;
    expected.printUnit = "mm";
    expected.margins = {"1", "2", "3", "4"};
    expected.htmlFontsPerFile = "7";
    expected.htmlColour = {15, 0, 10};
    expected.styles = {0, 1, 0, 0};
    expected.ofClass(2).sampleText = "West\r\nLine";
    expected.ofClass(2).sampleSameAsJapanese = 0;

    const ParseResult r = parseCommandLine({"html", "out", "--per-file", "7", "--colour", "#f0a", "--style",
                                            "italic", "--text-west", "West\nLine"});
    ASSERT_TRUE(r.error.isEmpty());
    const ParseResult p = parseCommandLine({"pdf", "a.pdf", "--unit", "mm", "--margins", "1,2,3,4"});
    ASSERT_TRUE(p.error.isEmpty());
    // Both overrides go onto one record in turn; the second must not undo the first.
    Settings changed = stored;
    applyOverrides(changed, r.line.settings);
    applyOverrides(changed, p.line.settings);
    EXPECT_TRUE(changed == expected);
    // Class 3's flag is checked on its own, because --text-west must reach class 2 only.
    EXPECT_EQ(changed.ofClass(3).sampleSameAsJapanese, 1);
}

// ---------------------------------------------------------- the program

struct Result {
    // The value -1 stays when the process did not finish in time or ended abnormally.
    int code = -1;
    QByteArray out;
    QString err;
};

// The built program in a folder of its own (its "font.ini" beside it), run
// without a display and with the test font set.
class Program {
public:
    Program()
    {
        // The copy sits in a fresh temporary folder, so the font.ini it reads or writes lies
        // beside it and no other run sees it.
        program_ = dir_.filePath(QStringLiteral("typoran"));
        QFile::copy(QStringLiteral(TYPORAN_PROGRAM), program_);
        // The copy is made executable for its owner, since the run starts it directly.
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Runs start in work, so relative targets such as out or a.pdf land there, where
        // filesInWork finds them.
        work_ = dir_.filePath(QStringLiteral("work"));
        QDir().mkpath(work_);
    }
    QString work() const { return work_; }
    QString folder() const { return dir_.path(); }

    Result run(const QStringList& args, const QStringList& extraEnv = {}) const
    {
        return runWith(program_, args, extraEnv);
    }

    // extraEnv: "NAME=value" entries added to the environment.
    Result runWith(const QString& program, const QStringList& args, const QStringList& extraEnv = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The split is at the first =, so FC_LANG=ko-kr gives the name FC_LANG and the value
        // ko-kr. The display variables are removed after the extras, so no extra can give the
        // program a display.
        for (const QString& entry : extraEnv)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work_);
        p.start(program, args);
        Result r;
        // Two minutes at most; a hang or a crash returns the Result with code -1 and empty output.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A shell command line in the work folder, with the same environment.
    Result runShell(const QString& command) const
    {
        // sh runs without extras, so the caller must quote the program path inside command.
        return runWith(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    }

    // Every file under the work folder, relative.
    QStringList filesInWork() const
    {
        QStringList files;
        // Hidden files and subfolders are included, so an empty list shows that nothing at all was
        // written.
        QDirIterator it(work_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(work_).relativeFilePath(it.next());
        // Sorting makes the list compare the same whatever order the iterator returns.
        files.sort();
        return files;
    }

private:
    QTemporaryDir dir_;
    QString program_;
    QString work_;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file reads as empty, and an empty result fails any comparison with a real
    // page.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString tool(const QString& name, const QStringList& args)
{
    QProcess p;
    p.start(name, args);
    // Only standard output is kept; a tool that is missing or fails gives an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fonts of every container, in a folder the test fonts.conf does not list.
class FormatFonts {
public:
    FormatFonts()
    {
        QProcess maker;
        // The fixture script writes its fonts into the temporary folder passed as its argument.
        maker.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TYPORAN_FIXTURES) + QStringLiteral("/make_format_fonts.py"), dir_.path()});
        // ok_ needs both a finish within a minute and exit code 0; otherwise the script's error
        // output is kept for the failure message.
        ok_ = maker.waitForFinished(60000) && maker.exitCode() == 0;
        if (!ok_)
            error_ = QString::fromUtf8(maker.readAllStandardError());
    }
    QString path() const { return dir_.path(); }
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
};

TEST(CommandLineProgram, HelpAndVersionAreJapaneseOnStandardOutput)
{
    Program p;
    const Result help = p.run({"--help"});
    EXPECT_EQ(help.code, 0);
    const QString text = QString::fromUtf8(help.out);
    // Each piece must appear somewhere in the help text, whatever the order.
    for (const char* word : {"使い方", "--fonts FOLDER", "list", "html FOLDER", "pdf FILE", "--select PATTERNS",
                             "--class N", "--force", "--text-ja", "終了コード"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    // Help goes to standard output only, so standard error must stay empty.
    EXPECT_TRUE(help.err.isEmpty());
    const Result version = p.run({"--version"});
    EXPECT_EQ(version.code, 0);
    // The whole version output is compared, including its final line break.
    EXPECT_EQ(QString::fromUtf8(version.out), QStringLiteral("タイポラン（typoran） Version 4.22\n"));
}

// Each refusal: its exit code, a message naming the option, the value or
// the path, and nothing written anywhere, "font.ini" included.
TEST(CommandLineProgram, RefusalsNameTheirCauseAndWriteNothing)
{
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    // Code 1 marks a word or input the program refuses; code 2 marks a failure while writing
    // output. The /proc paths cannot be created. missing/a.pdf fails because its folder does not
    // exist, and its message gives the path made absolute in the work folder.
    const Case cases[] = {
        {{"html", "out", "--bogus"}, 1, "不明なオプションです: --bogus"},
        {{"pdf", "a.pdf", "--size", "12pt"}, 1, "--size の値が正しくありません: 「12pt」"},
        {{"pdf", "a.pdf", "--class", "0"}, 1, "--class の値が正しくありません: 「0」"},
        {{"list", "--fonts", "no such folder"}, 1, "--fonts のフォルダがありません: no such folder"},
        {{"html", "out", "--fonts", "missing"}, 1, "--fonts のフォルダがありません: missing"},
        {{"html", "out", "--text-ja-file", "missing.txt"}, 1, "--text-ja-file: missing.txt: "},
        {{"html", "out", "--select", "該当なし*"}, 1, "フォントが１つも選択されていません"},
        {{"html", "/proc/typoran/out"}, 2, "/proc/typoran/out: フォルダ作成時にエラーが発生しました！"},
        {{"pdf", "/proc/typoran.pdf"}, 2, "/proc/typoran.pdf: 印刷時にエラーが発生しました！"},
        {{"pdf", "missing/a.pdf"}, 2, "/work/missing/a.pdf: 印刷時にエラーが発生しました！"},
    };
    Program p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = p.run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Every message starts with the program name and a colon.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("typoran: "))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // These are checked after each row: a refusal leaves the work folder empty and no font.ini
        // beside the program.
        EXPECT_EQ(p.filesInWork(), QStringList());
        EXPECT_FALSE(QFile::exists(p.folder() + QStringLiteral("/font.ini")));
    }
    // Standard output that takes nothing: the cause, not silence.
    for (const char* command : {"list", "list --json", "--help"}) {
        SCOPED_TRACE(command);
        // /dev/full refuses every write with no space left, so the program must notice the failed
        // write to standard output, answer code 2 and give the cause on standard error.
        const Result r = p.runShell(QStringLiteral("'%1/typoran' %2 > /dev/full").arg(p.folder(), QString::fromLatin1(command)));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, QStringLiteral("typoran: 標準出力に書き出せませんでした: ディスクの空き容量が不足しています。\n"));
    }
}

// On a terminal the progress is a bar on standard error, drawn over itself
// and ended by a line break; elsewhere (the other tests) there is none.
TEST(CommandLineProgram, ProgressIsABarOnATerminalOnly)
{
    Program p;
    for (const char* command : {"html out", "pdf sheets.pdf"}) {
        // -q hides script's own messages, -e passes on the exit code and -c runs the command.
        // script copies everything written to the terminal, standard error included, to its own
        // standard output, which is why the bar is looked for in r.out.
        SCOPED_TRACE(command);
        // script(1) gives the program a terminal and passes on its exit code.
        const Result r = p.runShell(QStringLiteral("script -qec '%1/typoran %2' /dev/null")
                                        .arg(p.folder(), QString::fromLatin1(command)));
        EXPECT_EQ(r.code, 0);
        // The finished bar is a carriage return, 40 filled cells and 100.0%.
        const QString bar = QStringLiteral("\r[") + QString(40, QLatin1Char('#')) + QStringLiteral("] 100.0%");
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(bar)) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith("\n")) << r.out.toStdString();
    }
}

// Ctrl+C during the output: the run ends as a failure at its next font; a
// PDF is removed and no page is left ending as a whole page does. The
// signal is made to wait, blocked, from before the program starts, so it
// arrives the moment the program takes it.
TEST(CommandLineProgram, InterruptedOutputLeavesNothingLookingWhole)
{
    // SIGINT is blocked and then sent to the process itself, so it waits pending. execv replaces
    // the process with the program, and both the blocked mask and the pending signal carry across
    // the exec, so the signal arrives as soon as the program unblocks it.
    const QString interruptedStart = QStringLiteral(
        "import os, signal, sys\n"
        "signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGINT])\n"
        "os.kill(os.getpid(), signal.SIGINT)\n"
        "os.execv(sys.argv[1], sys.argv[1:])\n");
    Program p;
    const QString program = p.folder() + QStringLiteral("/typoran");
    // Python passes the program path and the words after it to execv, which starts the program
    // with them as its argument list.
    const Result pdf = p.runWith(QStringLiteral("/usr/bin/python3"),
                                 {"-c", interruptedStart, program, "pdf", "a.pdf"});
    EXPECT_EQ(pdf.code, 2);
    EXPECT_TRUE(pdf.err.contains(QStringLiteral("a.pdf: 印刷時にエラーが発生しました！\n原因：中断しました。")))
        << pdf.err.toStdString();
    // The partly written PDF must be gone.
    EXPECT_FALSE(QFile::exists(p.work() + QStringLiteral("/a.pdf")));

    // Two faces per page means more than one page could be left behind.
    const Result html = p.runWith(QStringLiteral("/usr/bin/python3"),
                                  {"-c", interruptedStart, program, "html", "out", "--per-file", "2"});
    EXPECT_EQ(html.code, 2);
    EXPECT_TRUE(html.err.contains(QStringLiteral("out: HTML出力時にエラーが発生しました！\n中断しました。")))
        << html.err.toStdString();
    // Pages written before the interrupt may remain, but none may end with the closing line a
    // finished page has.
    for (const QString& page : p.filesInWork())
        EXPECT_FALSE(readAll(p.work() + QLatin1Char('/') + page).endsWith("</html>\r\n")) << page.toStdString();
}

// The settings are the ones the window left in "font.ini" beside the
// program, the options on top; the file itself is never written.
TEST(CommandLineProgram, SettingsComeFromFontIniAndStayThere)
{
    QByteArray stored;
    {
        // The window writes font.ini when stopped; its bytes are taken and the fixture closes
        // before the program runs.
        test::FormFixture fx;
        Form1& form = fx.start();
        // These two fields make the stored record differ from the defaults in a way that the page
        // names and the page count reveal.
        form.htmlPage().Text5->setText(QStringLiteral("stored"));
        form.htmlPage().Combo5->setText(QStringLiteral("3"));
        fx.stop();
        stored = fx.readIni();
    }
    ASSERT_FALSE(stored.isEmpty());
    Program p;
    const QString ini = p.folder() + QStringLiteral("/font.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stored);
    }
    const auto pageFiles = [&p](const QString& folder) {
        return QDir(p.work() + QLatin1Char('/') + folder).entryList(QDir::Files, QDir::Name);
    };
    ASSERT_EQ(p.run({"html", "a"}).code, 0);
    EXPECT_EQ(pageFiles("a"), QStringList({"stored01.html", "stored02.html", "stored03.html"})); // 8 faces, 3 a page
    ASSERT_EQ(p.run({"html", "b", "--per-file", "4"}).code, 0);
    EXPECT_EQ(pageFiles("b"), QStringList({"stored01.html", "stored02.html"}));
    // After both runs the file must be byte for byte what was written, with no backup beside it.
    EXPECT_EQ(readAll(ini), stored);
    EXPECT_FALSE(QFile::exists(ini + QStringLiteral(".bak")));

    // A file the window would reset is reported, and the run goes on with the defaults.
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the first line is kept, up to and including its CR LF, followed by a 4.22 line and
        // a line that is not a number.
        f.write(stored.left(stored.indexOf("\r\n") + 2) + "4.22\r\nnot a number\r\n");
    }
    const QByteArray broken = readAll(ini);
    const Result r = p.run({"html", "c"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("font.ini: データの読み込み中にエラーが発生しました！"))) << r.err.toStdString();
    // With the defaults the pages are named font and all the faces fit on one page.
    EXPECT_EQ(pageFiles("c"), QStringList({"font01.html"}));
    // The unreadable file must also stay exactly as it was.
    EXPECT_EQ(readAll(ini), broken);
}

TEST(CommandLineProgram, ExistingOutputNeedsForce)
{
    Program p;
    // Two faces per page; the first page is then cut to 10 bytes, as a mark that shows whether a
    // later run rewrote it.
    ASSERT_EQ(p.run({"html", "out", "--select", "IPA*", "--per-file", "2"}).code, 0);
    const QString page = p.work() + QStringLiteral("/out/font01.html");
    QFile::resize(page, 10);
    // A run with other settings still meets a page of the same name and is refused; the unchanged
    // size shows nothing was written.
    const Result refused = p.run({"html", "out", "--select", "IPA*"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("out: 同じ名前の HTML ファイルがすでにあります。上書きするには --force")))
        << refused.err.toStdString();
    EXPECT_EQ(QFileInfo(page).size(), 10);
    EXPECT_EQ(p.run({"html", "out", "--select", "IPA*", "--force"}).code, 0);
    EXPECT_GT(QFileInfo(page).size(), 10);

    // PDF works the same way: a cut file survives a refusal and is rewritten only with --force.
    ASSERT_EQ(p.run({"pdf", "a.pdf", "--select", "IPA*"}).code, 0);
    QFile::resize(p.work() + QStringLiteral("/a.pdf"), 10);
    const Result again = p.run({"pdf", "a.pdf", "--select", "IPA*"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("a.pdf: ファイルがすでにあります。"))) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(p.work() + QStringLiteral("/a.pdf")).size(), 10);
    EXPECT_EQ(p.run({"pdf", "a.pdf", "--select", "IPA*", "--force"}).code, 0);
    EXPECT_GT(QFileInfo(p.work() + QStringLiteral("/a.pdf")).size(), 10);
}

// The same pages, byte for byte, from the window's button and from the
// command line: with "font.ini"'s defaults, and with settings that every
// HTML option changes.
TEST(CommandLineProgram, HtmlPagesAreTheWindowsPages)
{
    struct Case {
        const char* name;
        QStringList args;
        std::function<void(test::ExportRun&)> window;
    };
    // On the window side, each case sets by hand the settings its options stand for, then exports
    // through the window.
    const Case cases[] = {
        {"defaults, every face", {}, [](test::ExportRun& r) { r.form.catalogue().selectAll(); }},
        {"every HTML option",
         {"--select", "ipa*;ｄｅｊａｖｕ*", "--class", "1", "--class", "2", "--per-file", "2", "--base", "見本",
          "--html-size", "3", "--colour", "#0a0", "--style", "bold,underline", "--text-ja", "あいう\nABC",
          "--text-west", "Sphinx"},
         [](test::ExportRun& r) {
             // These are the faces the two patterns catch: lower-case ipa* and full-width ｄｅｊａｖｕ*
             // still match, because matching ignores case and width.
             r.selectFaces({"IPA Pゴシック", "IPAゴシック", "IPA明朝", "DejaVu Sans Mono", "DejaVu Sans"});
             r.form.htmlPage().Combo5->setText("2");
             r.form.htmlPage().Text5->setText(QStringLiteral("見本"));
             r.form.htmlPage().Combo4->setText("3");
             // The bars 0, 10 and 0 are the steps of #0a0, one per digit.
             r.form.colourPage().Sc2[1]->setValue(0);
             r.form.colourPage().Sc2[2]->setValue(10);
             r.form.colourPage().Sc2[3]->setValue(0);
             r.form.listView().Check1[0]->setValue(1);
             r.form.listView().Check1[2]->setValue(1);
             r.form.textsPage().Text1[1]->setTextValue(QStringLiteral("あいう\r\nABC"));
             r.form.textsPage().Text1[2]->setTextValue(QStringLiteral("Sphinx"));
             r.form.textsPage().Check3[2]->setValue(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExportRun window;
        c.window(window);
        window.form.output().UpdateSummary(false);
        // These are the answers to the dialogs the export raises, in the order they come.
        window.press({Answer::Yes, Answer::Ok, Answer::No});
        const QStringList pages = window.filesInOut();
        ASSERT_FALSE(pages.isEmpty());

        Program p;
        // out is relative, so the pages land in the program's work folder.
        const Result r = p.run(QStringList{"html", "out"} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QString out = p.work() + QStringLiteral("/out/");
        // The file names must match in order first, then the bytes page by page.
        EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), pages);
        for (const QString& page : pages)
            EXPECT_EQ(readAll(out + page), readAll(window.out + page)) << page.toStdString();
    }
}

QStringList pdfText(const QString& pdf)
{
    // -layout keeps the lines as laid out, and the trailing - sends the text to standard output.
    QString text = tool("pdftotext", {"-layout", pdf, "-"});
    // Ideographic spaces become plain ones, runs of blanks shrink to one and each line is trimmed,
    // so spacing differences between the two PDFs do not count.
    text.replace(QChar(0x3000), QChar(' '));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    text.replace(blanks, QStringLiteral(" "));
    QStringList lines;
    for (const QString& l : text.split('\n'))
        lines << l.trimmed();
    return lines;
}

QStringList pdfFonts(const QString& pdf)
{
    QStringList names;
    const QStringList rows = tool("pdffonts", {pdf}).split('\n');
    // pdffonts prints two header rows before one row per font; the first cell of each row is the
    // font name.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(' ', Qt::SkipEmptyParts);
        // section('+', -1) keeps the part after the last +, dropping a subset prefix such as
        // ABCDEF+ that changes from file to file; a name without + stays whole.
        if (!cells.isEmpty())
            names << cells[0].section('+', -1);
    }
    // Sorting makes the order in which fonts appear not count.
    names.sort();
    return names;
}

int pdfPages(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // Without a Pages line the capture is empty and toInt gives 0, which the at-least-one-page
    // check catches.
    return pages.match(tool("pdfinfo", {pdf})).captured(1).toInt();
}

// The window prints to the built-in PDF printer; the command line writes
// the same sheets: the same text, fonts and number of pages.
TEST(CommandLineProgram, PdfSheetsAreTheWindowsSheets)
{
    struct Case {
        const char* name;
        QStringList args;
        std::function<void(Form1&, QPrinter&)> window;
    };
    const Case cases[] = {
        {"defaults, every face", {}, [](Form1& f, QPrinter&) { f.catalogue().selectAll(); }},
        {"print options",
         {"--class", "2", "--size", "30", "--columns", "2", "--margins", "15,20,15,20", "--paper", "B5",
          "--orientation", "landscape", "--text-west", "Quick brown fox\nSecond line", "--style", "italic"},
         [](Form1& f, QPrinter& printer) {
             // Selecting class 2 only is what --class 2 asks of the command line.
             f.selection().M14_Click(2);
             f.printPage().Combo1->setText("30");
             f.printPage().Combo6->setText("2");
             const char* margins[] = {"15", "20", "15", "20"};
             for (int i = 0; i < 4; ++i)
                 f.printPage().Text2[i]->setText(QString::fromLatin1(margins[i]));
             f.textsPage().Text1[2]->setTextValue(QStringLiteral("Quick brown fox\r\nSecond line"));
             f.textsPage().Check3[2]->setValue(0);
             f.listView().Check1[1]->setValue(1);
             // On the window side the paper and orientation belong to the printer; the command
             // line gives them through --paper and --orientation.
             printer.setPageSize(QPageSize(QPageSize::JisB5));
             printer.setPageOrientation(QPageLayout::Landscape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FormFixture fx;
        Form1& form = fx.start();
        QTemporaryDir dir;
        const QString windowPdf = dir.filePath(QStringLiteral("window.pdf"));
        QPrinter* printer = fx.printers->qprinter();
        ASSERT_NE(printer, nullptr);
        setUpPdfPrinter(*printer);
        printer->setOutputFileName(windowPdf);
        c.window(form, *printer);
        form.output().UpdateSummary(false);
        fx.dialogs.clear();
        // One Yes answers the dialog that the print raises.
        fx.dialogs.answers.push_back(Answer::Yes);
        form.printJob->Command5_Click();
        // The run must report Done before comparing; otherwise the window's PDF may be missing or
        // incomplete.
        ASSERT_EQ(form.printJob->lastOutcome(), PrintJob::Outcome::Done);

        Program p;
        const Result r = p.run(QStringList{"pdf", "sheets.pdf"} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString cliPdf = p.work() + QStringLiteral("/sheets.pdf");
        EXPECT_EQ(pdfText(cliPdf), pdfText(windowPdf));
        EXPECT_EQ(pdfFonts(cliPdf), pdfFonts(windowPdf));
        // At least one page is required, so two unreadable files cannot agree by both counting 0.
        EXPECT_GE(pdfPages(cliPdf), 1);
        EXPECT_EQ(pdfPages(cliPdf), pdfPages(windowPdf));
    }
}

// Holds one face of the listing, with its file objects kept as raw JSON.
struct Listed {
    int fontClass;
    int charSet;
    QString face;
    QString family;
    QJsonArray files;
};

std::vector<Listed> parseJson(const QByteArray& bytes, QString& error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    std::vector<Listed> out;
    // A parse error, or a top level that is not an array, leaves the list empty and sets the
    // error.
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        error = parse.errorString();
        return out;
    }
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        out.push_back({o["class"].toInt(), o["charSet"].toInt(), o["face"].toString(), o["family"].toString(),
                       o["files"].toArray()});
        // styles must equal the number of files, and className must be the name className gives
        // for the class. A later mismatch replaces an earlier message, and any mismatch leaves
        // error non-empty.
        if (o["styles"].toInt() != o["files"].toArray().size() || o["className"].toString() != className(o["class"].toInt()))
            error = QStringLiteral("styles or class name do not agree: ") + o["face"].toString();
    }
    return out;
}

TEST(CommandLineProgram, ListJsonHoldsTheCatalogueWithFilesAndFormats)
{
    Program p;
    const Result r = p.run({"list", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QString error;
    const std::vector<Listed> listed = parseJson(r.out, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // The catalogue of the window, in its order.
    FontSystem fonts;
    // A catalogue filled here from the same installed fonts must give the same count and, entry by
    // entry, the same face, class and charSet.
    Catalogue cat;
    cat.fill(fonts);
    ASSERT_EQ(static_cast<int>(listed.size()), cat.count());
    for (int i = 0; i < cat.count(); ++i) {
        EXPECT_EQ(listed[static_cast<size_t>(i)].face, cat.entry(i).faceName());
        EXPECT_EQ(listed[static_cast<size_t>(i)].fontClass, cat.classOf(i));
        EXPECT_EQ(listed[static_cast<size_t>(i)].charSet, cat.entry(i).charSet());
    }

    struct Expect {
        const char* face;
        const char* family;
        QStringList files;
    };
    const Expect expected[] = {
        {"IPAゴシック", "IPAGothic", {"ipag.ttf"}},
        {"IPA明朝", "IPAMincho", {"ipam.ttf"}},
        {"DejaVu Sans", "DejaVu Sans", {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}},
        {"UnDotum", "UnDotum", {"UnDotum.ttf"}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.face);
        const auto it = std::find_if(listed.begin(), listed.end(),
                                     [&](const Listed& l) { return l.face == QString::fromUtf8(e.face); });
        ASSERT_NE(it, listed.end());
        EXPECT_EQ(it->family, QString::fromUtf8(e.family));
        QStringList names;
        for (const QJsonValue& f : it->files) {
            // Every file must be TrueType under the test font folder; the names are collected in
            // listed order and compared as a whole.
            EXPECT_EQ(f["format"].toString(), "TrueType");
            EXPECT_TRUE(f["path"].toString().startsWith(test::testFontDir()));
            names << QFileInfo(f["path"].toString()).fileName();
        }
        EXPECT_EQ(names, e.files);
    }

    // The text form: the same faces, one a line, the same fields.
    const Result text = p.run({"list"});
    ASSERT_EQ(text.code, 0);
    const QStringList lines = QString::fromUtf8(text.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), cat.count());
    // Line index 1 is a tab-separated row: class, class name, charSet, face, family, a count, then
    // the file's path and format.
    EXPECT_EQ(lines[1], QStringLiteral("1\t日本語\t128\tIPAゴシック\tIPAGothic\t1\t") + test::testFontDir() +
                            QStringLiteral("/ipag.ttf\tTrueType"));
}

// A family without a Japanese name is listed by its name in the user's
// language where it has one, else by its English name, as fontconfig
// names it in a listing.
TEST(CommandLineProgram, FamiliesWithoutAJapaneseNameGoByTheUsersLanguage)
{
    struct Case {
        const char* env;
        const char* korean;   // UnDotum, which has a Korean and an English name
        const char* japanese; // IPAGothic keeps its Japanese name whatever the language
    };
    const Case cases[] = {
        {"FC_LANG=en", "UnDotum", "IPAゴシック"},
        {"FC_LANG=ko", "은 돋움", "IPAゴシック"},
        {"FC_LANG=ko-kr", "은 돋움", "IPAゴシック"},
        {"FC_LANG=de", "UnDotum", "IPAゴシック"},
    };
    Program p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // FC_LANG reaches only the program; the fourth tab field, at index 3, is the face.
        const Result r = p.run({"list"}, {QString::fromLatin1(c.env)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QStringList faces;
        for (const QString& line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts))
            faces << line.section(QLatin1Char('\t'), 3, 3);
        EXPECT_TRUE(faces.contains(QString::fromUtf8(c.korean))) << faces.join(u',').toStdString();
        EXPECT_TRUE(faces.contains(QString::fromUtf8(c.japanese)));
    }
}

// Fonts of a folder that is not installed join the catalogue for the run
// only, in their class and sorted place, with their files and formats, and
// reach the pages.
TEST(CommandLineProgram, FontsFolderJoinsTheCatalogueForTheRun)
{
    FormatFonts made;
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    Program p;
    const Result r = p.run({"list", "--json", "--fonts", made.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QString error;
    const std::vector<Listed> listed = parseJson(r.out, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // Their place is the one the catalogue gives them beside the installed faces.
    std::vector<std::pair<QString, int>> reports;
    // The listing's faces and charSets go back into a fresh catalogue; if the listing already
    // follows the catalogue's order, the two agree entry by entry.
    for (const Listed& l : listed)
        reports.emplace_back(l.face, l.charSet);
    Catalogue cat;
    cat.fillFrom(reports);
    for (int i = 0; i < cat.count(); ++i)
        EXPECT_EQ(listed[static_cast<size_t>(i)].face, cat.entry(i).faceName());

    struct Expect {
        const char* face;
        const char* family;
        int fontClass;
        const char* file;
        const char* format;
        int collectionIndex; // -1: not a collection
    };
    // The bitmap face has ASCII only: too little for any language, so Other.
    const Expect expected[] = {
        {"Typoran Plain Probe", "Typoran Plain Probe", 2, "plain.ttf", "TrueType", -1},
        {"タイポラン名前見本", "Typoran Named Probe", 2, "named.ttf", "TrueType", -1},
        {"Typoran Cff Probe", "Typoran Cff Probe", 2, "cff.otf", "OpenType/CFF", -1},
        {"Typoran Pair Probe One", "Typoran Pair Probe One", 2, "pair.ttc", "TrueType", 0},
        {"Typoran Pair Probe Two", "Typoran Pair Probe Two", 2, "pair.ttc", "TrueType", 1},
        {"Typoran Bitmap Probe", "Typoran Bitmap Probe", 3, "bitmap.bdf", "bitmap (BDF)", -1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.face);
        const auto it = std::find_if(listed.begin(), listed.end(),
                                     [&](const Listed& l) { return l.face == QString::fromUtf8(e.face); });
        ASSERT_NE(it, listed.end());
        EXPECT_EQ(it->fontClass, e.fontClass);
        EXPECT_EQ(it->family, QString::fromUtf8(e.family));
        ASSERT_EQ(it->files.size(), 1);
        const QJsonObject f = it->files[0].toObject();
        EXPECT_EQ(f["path"].toString(), made.path() + "/" + e.file);
        EXPECT_EQ(f["format"].toString(), QString::fromUtf8(e.format));
        // collectionIndex appears only for a face from a collection, and its absence counts as -1.
        EXPECT_EQ(f.contains("collectionIndex") ? f["collectionIndex"].toInt() : -1, e.collectionIndex);
    }

    // Without the folder, they are gone again.
    const Result plain = p.run({"list"});
    // A run without --fonts must list no face from the folder.
    EXPECT_FALSE(QString::fromUtf8(plain.out).contains(QStringLiteral("Typoran")));

    // One Latin pattern and one Japanese pattern together select the folder's faces for the page.
    const Result html = p.run({"html", "out", "--fonts", made.path(), "--select", "*Probe*;タイポラン*"});
    ASSERT_EQ(html.code, 0) << html.err.toStdString();
    // The page is decoded as code page 932 before searching, so the Japanese name can be found as
    // text.
    const QString page = decodeCp932(readAll(p.work() + QStringLiteral("/out/font01.html")), false);
    EXPECT_TRUE(page.contains(QStringLiteral("Typoran Cff Probe")));
    EXPECT_TRUE(page.contains(QStringLiteral("タイポラン名前見本")));
}

} // namespace
