#pragma once
// The file system as the logic sees it: whole files read and replaced,
// text files written line by line in CP932, folder test and creation and
// the page-name test of the HTML export. Every failure is a PlatformError
// whose description tells the cause in Japanese; its code is the errno.

#include <QByteArray>
#include <QString>

#include <memory>

namespace typoran {

// The whole content of a file. Raises when it cannot be read.
QByteArray readWholeFile(const QString& path);

// True for an existing regular file (after following links), whether or not
// it can be read: a file that cannot be read is not a missing one.
bool isPlainFile(const QString& path);

// Gives the file a new name in one step, replacing a file of that name.
void renameFile(const QString& from, const QString& to);

// Replaces the file's content in one step: the bytes go to a temporary file
// in the same folder, reach the disk, and only then take the file's name.
// On failure the old file is unchanged and no temporary file is left.
// A path that is not found raises with Kind::PathNotFound.
void writeFileReplacing(const QString& path, const QByteArray& bytes);

// True when the path names a folder (after following links).
bool folderExists(const QString& path);

// Creates one folder level; an existing folder is left as it is. A parent
// that is missing or is a file, a name held by a file, or a folder that may
// not or cannot be made there raises with Kind::PathNotFound; anything else
// (a full disk, a read-only file system) with Kind::Other.
void createFolder(const QString& path);

// True when some regular file directly in the folder has a name matching
// the pattern, in which "?" stands for exactly one character and every other
// character, "*" and "[" included, only for itself; case counts. A missing
// folder has no files; a folder that cannot be read raises.
bool anyFileMatches(const QString& folder, const QString& pattern);

// Writes every byte to an open descriptor (standard output); raises with
// the cause when the descriptor takes them not all, as a full disk or a
// closed output.
void writeAllTo(int fd, const QByteArray& bytes);

// A text file written line by line: each line in CP932 (see encodeCp932)
// followed by CR LF. Writes are buffered; a failure such as a full disk is
// raised by the writeLine that hits it or at the latest by close().
class TextFileWriter {
public:
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates the file or empties an existing one. A file still open is
    // closed first. A path that is not found raises with Kind::PathNotFound.
    void open(const QString& path);
    void writeLine(const QString& line);
    // Writes what is buffered and closes the file; closing a closed writer
    // does nothing.
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    void flushBuffer();

    int fd_ = -1;
    QByteArray buffer_;
};

// Text files written by threads of their own, each line as TextFileWriter
// writes it: the caller makes the next lines while the system creates,
// empties, fills and closes the files before them, a few files at once. The
// files are opened in the order given, each once those before it are, so a
// file that cannot be opened (a missing folder, no right) leaves every file
// after it untouched. A failure is raised by the first call after it is
// known, at the latest by finish(); the files before it are finished, those
// after it stop where they are. Going without finish() (an exception on its
// way) writes what was given and closes the files, as a TextFileWriter going
// would, and raises nothing.
class QueuedTextFiles {
public:
    QueuedTextFiles();
    ~QueuedTextFiles();
    QueuedTextFiles(const QueuedTextFiles&) = delete;
    QueuedTextFiles& operator=(const QueuedTextFiles&) = delete;

    void open(const QString& path);
    void writeLine(const QString& line);
    void close();
    // Waits until every file is written and closed.
    void finish();

private:
    struct File;
    struct Queue;
    void sendPending();
    void end();
    std::unique_ptr<Queue> queue_;
    std::shared_ptr<File> current_;
    QByteArray pending_;
};

} // namespace typoran
