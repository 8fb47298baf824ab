#include "platform/Files.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace typoran {

namespace {

QString describeError(int err)
{
    switch (err) {
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限を超えています。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました。");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("パスが見つかりません。");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルが既にあります。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます。");
    case EIO:
        return QStringLiteral("デバイスの読み書き中にエラーが発生しました。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。");
    case EBUSY:
        return QStringLiteral("ファイルが使用中です。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case EBADF:
        return QStringLiteral("ファイルが開かれていません。");
    default:
        return qt_error_string(err);
    }
}

[[noreturn]] void raise(int err, PlatformError::Kind kind)
{
    throw PlatformError(describeError(err), err, kind);
}

// A missing folder on the way is what the callers tell apart from the rest.
[[noreturn]] void raise(int err)
{
    const bool notFound = err == ENOENT || err == ENOTDIR;
    raise(err, notFound ? PlatformError::Kind::PathNotFound : PlatformError::Kind::Other);
}

// The system ends a path at its first NUL, so such a path would name
// another file than the one shown: it is refused as a name that cannot be.
QByteArray nativePath(const QString& path)
{
    if (path.contains(QChar(0)))
        throw PlatformError(QStringLiteral("ファイル名に使用できない文字が含まれています。"), EINVAL,
                            PlatformError::Kind::PathNotFound);
    return QFile::encodeName(path);
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// A text file opened for writing, created when missing; with O_TRUNC an
// existing one is emptied.
int openForWriting(const QString& path, int flags)
{
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0)
        raise(errno);
    return fd;
}

int closeChecked(int fd)
{
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

} // namespace

QByteArray readWholeFile(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raise(errno);
    QByteArray content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        content.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            raise(err);
        }
        content.append(chunk, n);
    }
    ::close(fd);
    return content;
}

bool isPlainFile(const QString& path)
{
    if (path.contains(QChar(0)))
        return false;
    const QByteArray native = nativePath(path);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void renameFile(const QString& from, const QString& to)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        raise(errno);
}

void writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = nativePath(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        // Created with the usual mode so that the umask applies as for any new file.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        raise(errno);

    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    int err = writeAll(fd, bytes.constData(), bytes.size());
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    const int closeErr = closeChecked(fd);
    if (err == 0)
        err = closeErr;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        raise(err);
    }

    // The new name itself must reach the disk too.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void writeAllTo(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            raise(n < 0 ? errno : EIO);
        done += n;
    }
}

bool folderExists(const QString& path)
{
    if (path.contains(QChar(0)))
        return false;
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void createFolder(const QString& path)
{
    if (::mkdir(nativePath(path).constData(), 0777) == 0)
        return;
    const int err = errno;
    if (err == EEXIST && folderExists(path))
        return;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EEXIST:
    case EACCES:
    case EPERM:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        raise(err, PlatformError::Kind::PathNotFound);
    default:
        raise(err, PlatformError::Kind::Other);
    }
}

bool anyFileMatches(const QString& folder, const QString& pattern)
{
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        raise(errno);
    }
    // "?" is one character, not one byte nor one UTF-16 unit.
    const QList<uint> wanted = pattern.toUcs4();
    auto nameMatches = [&](const QString& name) {
        const QList<uint> chars = name.toUcs4();
        if (chars.size() != wanted.size())
            return false;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            if (wanted[i] != u'?' && wanted[i] != chars[i])
                return false;
        }
        return true;
    };

    bool found = false;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!nameMatches(QFile::decodeName(entry->d_name)))
            continue;
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            plain = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (plain) {
            found = true;
            break;
        }
        errno = 0;
    }
    const int err = found ? 0 : errno;
    ::closedir(dir);
    if (err != 0)
        raise(err);
    return found;
}

TextFileWriter::~TextFileWriter()
{
    if (fd_ < 0)
        return;
    writeAll(fd_, buffer_.constData(), buffer_.size());
    ::close(fd_);
}

void TextFileWriter::open(const QString& path)
{
    close();
    fd_ = openForWriting(path, O_TRUNC);
    buffer_.clear();
}

void TextFileWriter::writeLine(const QString& line)
{
    if (fd_ < 0)
        raise(EBADF);
    buffer_ += encodeCp932(line);
    buffer_ += "\r\n";
    // Large enough to keep the calls few, small enough that a full disk is
    // reported while the pages are still being written.
    if (buffer_.size() >= 64 * 1024)
        flushBuffer();
}

void TextFileWriter::flushBuffer()
{
    const int err = writeAll(fd_, buffer_.constData(), buffer_.size());
    buffer_.clear();
    if (err != 0)
        raise(err);
}

void TextFileWriter::close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    int err = writeAll(fd, buffer_.constData(), buffer_.size());
    buffer_.clear();
    const int closeErr = closeChecked(fd);
    if (err == 0)
        err = closeErr;
    if (err != 0)
        raise(err);
}

namespace {

// Bytes the caller may be ahead of the disk by: a few pages, so that the
// progress it shows stays close to what is written.
constexpr qsizetype kMostBytesQueued = 256 * 1024;

// Lines are sent in pieces of about this many bytes.
constexpr qsizetype kBytesSentAtOnce = 64 * 1024;

// Files filled at once. Emptying an existing file waits on the disk (where
// freed blocks are discarded, about as long as making a page's text takes),
// and those waits overlap.
constexpr int kWriters = 3;

// What O_TRUNC does: only a regular file has a length to cut.
int emptyOpened(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    return S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0 ? errno : 0;
}

std::exception_ptr errorOf(int err)
{
    try {
        raise(err);
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

struct QueuedTextFiles::File {
    QString path;
    int order = 0; // place among the files given
    std::deque<QByteArray> chunks;
    bool given = false; // the caller closed it: nothing more comes
};

struct QueuedTextFiles::Queue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<File>> waiting; // given, no writer yet, in order
    int files = 0;
    int opened = 0; // files opened so far, always the first ones
    qsizetype bytes = 0;
    bool ending = false;
    std::exception_ptr failure;
    int failedAt = INT_MAX; // the earliest file that failed
    std::vector<std::thread> writers;

    // With the lock held. The earliest file's failure is the one raised, as
    // writing them one after another would have met it first.
    void fail(int order, std::exception_ptr error)
    {
        if (order < failedAt) {
            failedAt = order;
            failure = std::move(error);
        }
        changed.notify_all();
    }

    // A writer's thread: takes the next file, opens it once every file
    // before it is open, empties it and fills it as its lines come, and
    // closes it. A failure stops the files after it where they are; those
    // before it are finished, as they would have been before it was met.
    void write()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return !waiting.empty() || ending || failure; });
            // Files still waiting come after every file taken, so after any
            // that failed.
            if (waiting.empty() || failure)
                break;
            const std::shared_ptr<File> file = std::move(waiting.front());
            waiting.pop_front();
            changed.wait(guard, [&] { return opened == file->order || failure; });
            if (failure)
                break;
            guard.unlock();
            int fd = -1;
            std::exception_ptr openFailure;
            try {
                // Not emptied here, so that opening stays quick and strictly
                // in order; emptying waits on the disk, and is done next.
                fd = openForWriting(file->path, 0);
            } catch (...) {
                openFailure = std::current_exception();
            }
            guard.lock();
            if (openFailure) {
                fail(file->order, std::move(openFailure));
                break;
            }
            ++opened;
            changed.notify_all();
            guard.unlock();
            int err = emptyOpened(fd);
            guard.lock();
            while (err == 0) {
                changed.wait(guard, [&] {
                    return !file->chunks.empty() || file->given || ending || failedAt < file->order;
                });
                if (failedAt < file->order || file->chunks.empty())
                    break;
                QByteArray chunk = std::move(file->chunks.front());
                file->chunks.pop_front();
                bytes -= chunk.size();
                changed.notify_all();
                guard.unlock();
                err = writeAll(fd, chunk.constData(), chunk.size());
                guard.lock();
            }
            guard.unlock();
            // Linux releases the descriptor even when close fails; a file
            // the caller left open (it went without finishing) raises
            // nothing, as a TextFileWriter going would not.
            const int closeErr = closeChecked(fd);
            guard.lock();
            if (err == 0 && file->given)
                err = closeErr;
            if (err != 0)
                fail(file->order, errorOf(err));
        }
    }
};

QueuedTextFiles::QueuedTextFiles()
    : queue_(std::make_unique<Queue>())
{
    queue_->writers.reserve(kWriters);
    for (int i = 0; i < kWriters; ++i) {
        try {
            queue_->writers.emplace_back([q = queue_.get()] { q->write(); });
        } catch (const std::system_error&) {
            // Fewer writers only write more slowly; without one, nothing
            // would be written, and the caller is told.
            if (queue_->writers.empty())
                throw;
            break;
        }
    }
}

QueuedTextFiles::~QueuedTextFiles()
{
    try {
        sendPending();
    } catch (...) {
        // Already on its way out with another failure, or one the writers
        // found: neither is raised from here.
    }
    end();
}

void QueuedTextFiles::end()
{
    {
        const std::lock_guard<std::mutex> guard(queue_->lock);
        queue_->ending = true;
    }
    queue_->changed.notify_all();
    for (std::thread& writer : queue_->writers)
        if (writer.joinable())
            writer.join();
}

void QueuedTextFiles::sendPending()
{
    if (pending_.isEmpty())
        return;
    QByteArray bytes = std::move(pending_);
    pending_ = QByteArray();
    std::unique_lock<std::mutex> guard(queue_->lock);
    queue_->changed.wait(guard, [this] { return queue_->bytes < kMostBytesQueued || queue_->failure; });
    if (queue_->failure)
        std::rethrow_exception(queue_->failure);
    if (!current_)
        raise(EBADF);
    queue_->bytes += bytes.size();
    current_->chunks.push_back(std::move(bytes));
    guard.unlock();
    queue_->changed.notify_all();
}

void QueuedTextFiles::open(const QString& path)
{
    close();
    auto file = std::make_shared<File>();
    file->path = path;
    std::unique_lock<std::mutex> guard(queue_->lock);
    if (queue_->failure)
        std::rethrow_exception(queue_->failure);
    file->order = queue_->files++;
    queue_->waiting.push_back(file);
    current_ = std::move(file);
    guard.unlock();
    queue_->changed.notify_all();
}

void QueuedTextFiles::writeLine(const QString& line)
{
    pending_ += encodeCp932(line);
    pending_ += "\r\n";
    if (pending_.size() >= kBytesSentAtOnce)
        sendPending();
}

void QueuedTextFiles::close()
{
    sendPending();
    if (!current_)
        return;
    std::unique_lock<std::mutex> guard(queue_->lock);
    current_->given = true;
    current_.reset();
    const std::exception_ptr failure = queue_->failure;
    guard.unlock();
    queue_->changed.notify_all();
    if (failure)
        std::rethrow_exception(failure);
}

void QueuedTextFiles::finish()
{
    close();
    end();
    if (queue_->failure)
        std::rethrow_exception(queue_->failure);
}

} // namespace typoran
