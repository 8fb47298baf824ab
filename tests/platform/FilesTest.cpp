/*
 * Checks the file layer against real temporary folders. One part is whole-file replacement, which
 * keeps the file's permissions and leaves the old file when a write fails. Others are plain-file
 * and folder tests, one-level folder creation, and file-name patterns. Failures arrive as
 * PlatformError, with a kind, an errno code and a description. TextFileWriter is checked for CP932
 * lines ending in CR LF and for reporting a full disk. QueuedTextFiles is compared byte for byte
 * with TextFileWriter, including which failure is raised and when. A full disk is simulated with
 * /dev/full or a per-process file size limit.
 */
#include "platform/Errors.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <functional>
#include <QFileInfo>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace typoran;

namespace {

// Writes the bytes with QFile directly, not with the code under test, to set up a file's starting
// content.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns a marker instead of failing, so a missing file shows up as a failed comparison.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Lists every entry, hidden and system ones included, sorted by name, so any stray file left
// beside the target would show.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the body with writes limited to a few bytes per file, so that a write
// fails part way as on a full disk, without mounting anything.
template <typename Body>
void withFileSizeLimit(rlim_t bytes, Body body)
{
    // The old limits and handler are kept so they can be restored after body. Nothing restores
    // them if body throws, so body catches its own errors.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

} // namespace

TEST(Files, ReplacingWritesTheBytesAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ini");
    // The explicit length 10 keeps the embedded NUL and every byte after it.
    const QByteArray first("line\r\n\0\xff\x81\x40\r\n", 10);
    writeFileReplacing(path, first);
    EXPECT_EQ(readWholeFile(path), first);
    // The shorter content leaves no tail of the longer first content.
    writeFileReplacing(path, "short");
    EXPECT_EQ(readWholeFile(path), QByteArray("short"));
    // An empty array gives an empty file, not a missing one.
    writeFileReplacing(path, QByteArray());
    EXPECT_EQ(readWholeFile(path), QByteArray());
    // Only the target remains; nothing else is left beside it.
    EXPECT_EQ(entries(dir.path()), QStringList{"font.ini"});
}

TEST(Files, ReplacingKeepsTheFilesPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ini");
    writeRaw(path, "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    writeFileReplacing(path, "new");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Only permission bits are compared; 07777 masks off the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Files, AFailedReplaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ini");
    writeRaw(path, "old content");
    // Checked after the limit is lifted: a report written meanwhile could fail too.
    bool raised = false;
    // Has to be built from some QString; the caught error replaces it.
    PlatformError error(QString{});
    // A 4096-byte write cannot fit under a 16-byte limit, so it fails part way with EFBIG.
    withFileSizeLimit(16, [&] {
        try {
            writeFileReplacing(path, QByteArray(4096, 'x'));
        } catch (const PlatformError& e) {
            raised = true;
            error = e;
        }
    });
    ASSERT_TRUE(raised);
    EXPECT_EQ(error.code(), EFBIG);
    EXPECT_EQ(error.description(), QStringLiteral("ファイルが大きすぎます。"));
    EXPECT_EQ(error.kind(), PlatformError::Kind::Other);
    // The old content and the folder listing are both unchanged after the failure.
    EXPECT_EQ(readRaw(path), QByteArray("old content"));
    EXPECT_EQ(entries(dir.path()), QStringList{"font.ini"});
}

TEST(Files, ReplaceFailuresAreRaisedWithTheirCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    writeRaw(dir.filePath("taken/inside"), "kept");
    writeRaw(dir.filePath("file"), "");
    // A missing folder and a plain file used as a folder both count as PathNotFound. A folder
    // already at the target path is Other.
    const struct {
        const char* path;
        PlatformError::Kind kind;
        const char* description;
    } cases[] = {
        {"missing/font.ini", PlatformError::Kind::PathNotFound, "パスが見つかりません。"},
        {"file/font.ini", PlatformError::Kind::PathNotFound, "パスが見つかりません。"},
        {"taken", PlatformError::Kind::Other, "同じ名前のフォルダがあります。"},
    };
    for (const auto& c : cases) {
        try {
            writeFileReplacing(dir.filePath(c.path), "new");
            ADD_FAILURE() << c.path << ": no failure raised";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.path;
            EXPECT_EQ(e.description(), QString::fromUtf8(c.description)) << c.path;
        }
    }
    // The folder in the way keeps its content, and no extra entry appears.
    EXPECT_EQ(readRaw(dir.filePath("taken/inside")), QByteArray("kept"));
    EXPECT_EQ(entries(dir.path()), (QStringList{"file", "taken"}));
}

TEST(Files, ReadingAMissingFileOrAFolderRaises)
{
    QTemporaryDir dir;
    // A missing file raises PathNotFound with ENOENT.
    try {
        readWholeFile(dir.filePath("font.ini"));
        ADD_FAILURE() << "no failure raised";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.kind(), PlatformError::Kind::PathNotFound);
        EXPECT_EQ(e.code(), ENOENT);
    }
    // A folder raises too; its kind is not checked.
    EXPECT_THROW(readWholeFile(dir.path()), PlatformError);
}

TEST(Files, PlainFilesAndFolders)
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("file"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(dir.filePath("file"), dir.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    writeRaw(dir.filePath("locked"), "x");
    // With no permissions at all, the file exists but cannot be read.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("locked"), {}));
    const struct {
        QString path;
        bool plainFile, folder;
    } cases[] = {
        {dir.filePath("file"), true, false},
        {dir.filePath("folder"), false, true},
        {dir.filePath("folder") + "/", false, true},
        {dir.filePath("link"), true, false},
        {dir.filePath("locked"), true, false}, // unreadable, yet there
        {dir.filePath("dangling"), false, false},
        {dir.filePath("missing"), false, false},
        {"/dev/null", false, false},
        {"", false, false},
        // The system would stop at the NUL and find the folder.
        {dir.filePath("folder") + QChar(0) + "x", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainFile(c.path), c.plainFile) << c.path.toStdString();
        EXPECT_EQ(folderExists(c.path), c.folder) << c.path.toStdString();
    }
}

// Makes one level. A trailing slash is accepted, and an existing folder raises nothing.
TEST(Files, CreateFolderMakesOneLevel)
{
    QTemporaryDir dir;
    createFolder(dir.filePath("html"));
    EXPECT_TRUE(folderExists(dir.filePath("html")));
    createFolder(dir.filePath("html/"));
    createFolder(dir.filePath("html/sub/"));
    EXPECT_TRUE(folderExists(dir.filePath("html/sub")));
}

TEST(Files, CreateFolderFailuresThatMeanABadPath)
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("file"), "x");
    // The cases are a file used as a parent, a missing parent, an existing file at the path
    // itself, and two missing levels. Each is PathNotFound.
    const char* paths[] = {"file/sub", "missing/sub", "file", "missing/a/b"};
    for (const char* p : paths) {
        try {
            createFolder(dir.filePath(p));
            ADD_FAILURE() << p << ": no failure raised";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.kind(), PlatformError::Kind::PathNotFound) << p;
            EXPECT_FALSE(e.description().isEmpty()) << p;
        }
    }
    // The file in the way is not overwritten.
    EXPECT_EQ(readRaw(dir.filePath("file")), QByteArray("x"));
}

TEST(Files, AnyFileMatchesTakesQuestionMarksAsOneCharacter)
{
    const struct {
        QStringList files;
        const char* pattern;
        bool matches;
    } cases[] = {
        {{"font01.html"}, "font??.html", true},
        {{"fontab.html"}, "font??.html", true},
        {{"font100.html"}, "font??.html", false},
        {{"font1.html"}, "font??.html", false},
        {{"font1.html", "font100.html", "font01.htm", "other.html"}, "font??.html", false},
        {{"font100.html", "font07.html"}, "font??.html", true},
        {{"FONT01.html"}, "font??.html", false},
        {{"font01.HTML"}, "font??.html", false},
        {{"font01.html.bak"}, "font??.html", false},
        {{"xfont01.html"}, "font??.html", false},
        {{"fontあい.html"}, "font??.html", true},
        {{"font𠮟x.html"}, "font??.html", true},
        {{"01.html"}, "??.html", true},
        {{"1.html"}, "??.html", false},
        {{"font*.html"}, "font*.html", true},
        {{"fontxx.html"}, "font*.html", false},
        {{"font[a].html"}, "font[a].html", true},
        {{"fonta.html"}, "font[a].html", false},
        {{"font#1.html"}, "font#?.html", true},
        {{"font11.html"}, "font#?.html", false},
        {{}, "font??.html", false},
    };
    for (const auto& c : cases) {
        // Each case gets its own empty folder, so names from earlier cases cannot match.
        QTemporaryDir dir;
        for (const QString& name : c.files)
            writeRaw(dir.filePath(name), "");
        EXPECT_EQ(anyFileMatches(dir.path() + "/", QString::fromUtf8(c.pattern)), c.matches)
            << c.files.join(' ').toStdString() << " / " << c.pattern;
    }
}

TEST(Files, AnyFileMatchesCountsOnlyPlainFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("font01.html"));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("font02.html")));
    // A folder and a dangling link with matching names do not count; the folder is given without a
    // trailing slash here.
    EXPECT_FALSE(anyFileMatches(dir.path(), "font??.html"));
    writeRaw(dir.filePath("target"), "");
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath("font03.html")));
    // A link to a plain file counts.
    EXPECT_TRUE(anyFileMatches(dir.path(), "font??.html"));
    // A missing folder answers false rather than raising.
    EXPECT_FALSE(anyFileMatches(dir.filePath("missing"), "font??.html"));
}

TEST(TextFileWriter, WritesCp932LinesEndingInCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font01.html");
    // This longer old content must disappear, which shows that open truncates the file.
    writeRaw(path, "an older and much longer page that must disappear");
    {
        TextFileWriter w;
        w.open(path);
        w.writeLine(QStringLiteral("<title>フォント一覧表</title>"));
        // An empty line still gets its CR LF.
        w.writeLine(QString());
        // The backslash is kept as is. ก, which CP932 cannot encode, is written as the reference
        // &#3585;.
        w.writeLine(QStringLiteral("C:\\ ① ก"));
        w.close();
        EXPECT_FALSE(w.isOpen());
    }
    EXPECT_EQ(readRaw(path), QByteArray("<title>\x83\x74\x83\x48\x83\x93\x83\x67\x88\xea\x97\x97\x95\x5c</title>\r\n"
                                        "\r\n"
                                        "C:\\ \x87\x40 &#3585;\r\n"));
}

TEST(TextFileWriter, ManyLinesReachTheFileInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    QByteArray expected;
    {
        TextFileWriter w;
        w.open(path);
        // Checks order and completeness over 20000 lines.
        for (int i = 0; i < 20000; ++i) {
            w.writeLine(QString::number(i));
            expected += QByteArray::number(i) + "\r\n";
        }
    } // the destructor closes
    EXPECT_EQ(readRaw(path), expected);
}

TEST(TextFileWriter, AFullDiskIsReported)
{
    {
        TextFileWriter w;
        // /dev/full opens normally, but every write to it fails with ENOSPC.
        w.open("/dev/full");
        // The short line may still be held back, so the failure is expected at close at the
        // latest.
        w.writeLine("one short line");
        try {
            w.close();
            ADD_FAILURE() << "close did not report the full disk";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code(), ENOSPC);
            EXPECT_EQ(e.description(), QStringLiteral("ディスクの空き容量が不足しています。"));
        }
        // Even a failed close leaves the writer closed.
        EXPECT_FALSE(w.isOpen());
    }
    {
        TextFileWriter w;
        w.open("/dev/full");
        // Long before the page is done, not only at its end.
        EXPECT_THROW(
            for (int i = 0; i < 100000; ++i) w.writeLine(QString(80, u'x')),
            PlatformError);
    } // the destructor does not raise
}

// The files written by the queue's threads hold what a TextFileWriter
// writes, an existing longer file emptied first. Many files of mixed sizes,
// some sent in several pieces, keep the writers busy at once.
TEST(QueuedTextFiles, FilesHoldWhatATextFileWriterWrites)
{
    QTemporaryDir dir;
    struct File {
        QString name;
        QStringList lines;
    };
    std::vector<File> files = {
        {"font01.html", {QStringLiteral("<title>フォント一覧表</title>"), QString(), QStringLiteral("C:\\ ① ก")}},
        {"font02.html", {}},
        {"font03.html", QStringList(30000, QStringLiteral("<td>行</td>"))},
        {"font04.html", {QStringLiteral("last")}},
    };
    // Line counts (i * 997) % 9000 range from 0 to 8999; for example, i = 5 gives 4985 and i = 10
    // gives 970.
    for (int i = 5; i <= 60; ++i)
        files.push_back({QStringLiteral("font%1.html").arg(i, 2, 10, QLatin1Char('0')),
                         QStringList((i * 997) % 9000, QStringLiteral("<tr><td>%1 フォント</td></tr>").arg(i))});
    // font04 gets one short line over longer old content, to check truncation; font07 starts out
    // holding 200000 bytes.
    writeRaw(dir.filePath("font04.html"), "an older and much longer page that must disappear");
    writeRaw(dir.filePath("font07.html"), QByteArray(200000, 'o'));
    {
        QueuedTextFiles out;
        for (const File& f : files) {
            out.open(dir.filePath(f.name));
            for (const QString& line : f.lines)
                out.writeLine(line);
            out.close();
        }
        // finish is called while the queue is still in scope, so every file is complete before the
        // comparison.
        out.finish();
    }
    for (const File& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        // A TextFileWriter writes the same lines to a reference file beside each one, and the two
        // are compared byte for byte.
        const QString reference = dir.filePath(QStringLiteral("reference-") + f.name);
        TextFileWriter w;
        w.open(reference);
        for (const QString& line : f.lines)
            w.writeLine(line);
        w.close();
        EXPECT_EQ(readRaw(dir.filePath(f.name)), readRaw(reference));
    }
}

// A failure is raised on the caller's side, by a later call or by finish at
// the latest, as the same error a TextFileWriter raises; a file that cannot
// be opened leaves the files after it untouched.
TEST(QueuedTextFiles, AFailureIsRaisedAndNothingAfterItIsWritten)
{
    QTemporaryDir dir;
    // Turns a thrown PlatformError into a value, so it can be checked after the queue is gone.
    const auto failure = [](const std::function<void()>& work) -> std::optional<PlatformError> {
        try {
            work();
        } catch (const PlatformError& e) {
            return e;
        }
        return std::nullopt;
    };
    {
        QueuedTextFiles out;
        const std::optional<PlatformError> e = failure([&] {
            out.open(dir.filePath("font01.html"));
            out.writeLine("one");
            out.close();
            // The folder does not exist, so this file cannot be opened. The error may surface at
            // this call or at any later one up to finish.
            out.open(dir.filePath("missing/font02.html"));
            out.writeLine("two");
            out.close();
            out.open(dir.filePath("font03.html"));
            out.writeLine("three");
            out.close();
            out.finish();
        });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind(), PlatformError::Kind::PathNotFound);
        EXPECT_EQ(e->code(), ENOENT);
    }
    // font01, queued before the failing file, is complete.
    EXPECT_EQ(readRaw(dir.filePath("font01.html")), QByteArray("one\r\n"));
    // font03, queued after the failing file, is never created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("font03.html")));

    QueuedTextFiles full;
    const std::optional<PlatformError> e = failure([&] {
        full.open("/dev/full");
        full.writeLine("one short line");
        full.close();
        full.finish();
    });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code(), ENOSPC);
    EXPECT_EQ(e->description(), QStringLiteral("ディスクの空き容量が不足しています。"));
}

// Files written at once fail in any order; the one raised is the earliest
// file's, as writing them one after another would meet it, and the files
// before it are finished.
TEST(QueuedTextFiles, TheEarliestFileFailureIsRaisedAndTheFilesBeforeItAreFinished)
{
    QTemporaryDir dir;
    const QStringList longPage(40000, QStringLiteral("<td>行</td>"));
    QByteArray expected;
    {
        TextFileWriter w;
        w.open(dir.filePath("reference.html"));
        for (const QString& line : longPage)
            w.writeLine(line);
        w.close();
        expected = readRaw(dir.filePath("reference.html"));
    }
    // Repeated because the files may finish in a different order each round.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString first = dir.filePath(QStringLiteral("font01.html"));
        QFile::remove(first);
        std::optional<PlatformError> raised;
        try {
            QueuedTextFiles out;
            out.open(first);
            for (const QString& line : longPage)
                out.writeLine(line);
            out.close();
            // Fails with ENOSPC. This is the error expected, being the earlier of the two failing
            // files.
            out.open("/dev/full");
            out.writeLine("one short line");
            out.close();
            // Cannot be opened: met at the same time as the full disk, or before it.
            out.open(dir.filePath("missing/font03.html"));
            out.writeLine("three");
            out.close();
            out.finish();
        } catch (const PlatformError& e) {
            raised = e;
        }
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->code(), ENOSPC);
        // The first file, queued before the failures, is complete in every round.
        EXPECT_EQ(readRaw(first), expected);
    }
}

// Stopped halfway by an error of the caller's own (the user's stop), the
// queue writes what it was given and closes the file, as a TextFileWriter
// going would; a failure it meets then is not raised.
TEST(QueuedTextFiles, GoingWithoutFinishWritesWhatWasGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font01.html");
    writeRaw(path, "an older and much longer page that must disappear");
    // The test throws its own error while the queue holds an open file with two lines; leaving the
    // scope must write those lines and close the file.
    EXPECT_THROW(
        {
            QueuedTextFiles out;
            out.open(path);
            out.writeLine("first row");
            out.writeLine("second row");
            throw PlatformError(QStringLiteral("中断しました。"));
        },
        PlatformError);
    // Only the two lines remain, so the longer old content was truncated.
    EXPECT_EQ(readRaw(path), QByteArray("first row\r\nsecond row\r\n"));

    // Leaving without finish does not raise the full-disk failure.
    EXPECT_NO_THROW({
        QueuedTextFiles out;
        out.open("/dev/full");
        out.writeLine("nowhere to go");
    });
}

TEST(TextFileWriter, FailuresToOpenOrWriteRaise)
{
    QTemporaryDir dir;
    TextFileWriter w;
    try {
        w.open(dir.filePath("missing/font01.html"));
        ADD_FAILURE() << "no failure raised";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.kind(), PlatformError::Kind::PathNotFound);
    }
    // A failed open leaves the writer closed, and writing then raises.
    EXPECT_FALSE(w.isOpen());
    EXPECT_THROW(w.writeLine("x"), PlatformError);
    // close on a writer that never opened raises nothing.
    w.close();
    // Opening a folder as the file raises.
    EXPECT_THROW(w.open(dir.path()), PlatformError);
}
