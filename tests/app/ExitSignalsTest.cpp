// The built program ends on SIGTERM, SIGHUP and SIGINT as on closing its
// window: the shutdown runs once and "font.ini" is written once, also when
// the signal comes while a start-up box is open.

#include "app/SettingsFile.h"
#include "listview/ListView.h"
#include "platform/Text.h"
#include "support/app/FormFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

// A settings file the program wrote, with a list size of 36 and line 1,
// which the program ignores on reading and writes anew, spoilt.
QByteArray storedSettings()
{
    FormFixture f;
    f.start();
    f.stop();
    QList<QByteArray> lines = splitLines(f.readIni());
    lines[0] = "x";
    lines[7] = "36";
    return joinLines(lines);
}

// The signal's handler is in place once the kernel lists it as caught.
bool catches(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// Counts the times "font.ini" is put in place in a folder.
class ReplaceCounter {
public:
    explicit ReplaceCounter(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~ReplaceCounter() { ::close(fd_); }
    int count()
    {
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len && qstrcmp(e->name, "font.ini") == 0)
                    ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

} // namespace

TEST(ExitSignals, EachSignalWritesTheSettingsOnce)
{
    struct Case {
        const char* name;
        std::vector<int> sent;
        bool withSettings; // false: the first-start notice is open
        QByteArray listSize;
    };
    const QByteArray stored = storedSettings();
    const Case cases[] = {
        {"SIGTERM", {SIGTERM}, true, "36"},
        {"SIGHUP", {SIGHUP}, true, "36"},
        {"SIGINT", {SIGINT}, true, "36"},
        {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, true, "36"},
        {"SIGTERM during the first-start notice", {SIGTERM}, false, "20"},
        {"SIGINT during the first-start notice", {SIGINT}, false, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("typoran"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TYPORAN_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (c.withSettings) {
            QFile ini(dir.filePath(QStringLiteral("font.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(stored);
        }
        ReplaceCounter writes(dir.path());

        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(program, {});
        ASSERT_TRUE(run.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        while (!catches(run.processId(), c.sent.front()) && clock.elapsed() < 10000)
            QThread::msleep(10);
        ASSERT_TRUE(catches(run.processId(), c.sent.front()));
        // Well into its start-up or its event loop.
        QThread::msleep(300);
        for (int sig : c.sent)
            ::kill(pid_t(run.processId()), sig);
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);

        QFile ini(dir.filePath(QStringLiteral("font.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = splitLines(ini.readAll());
        ASSERT_GE(lines.size(), 73);
        EXPECT_EQ(decodeCp932(lines[0], true), SettingsFile::kWarningLine);
        EXPECT_EQ(lines[7], c.listSize);
        EXPECT_EQ(writes.count(), 1);
    }
}

TEST(ExitSignals, SessionEndSavesAndTheShutdownDoesNotWriteTheSameAgain)
{
    struct Case {
        const char* name;
        QString listSizeAfterSave; // empty: nothing changes before the shutdown
        int writes;
        QByteArray listSize;
    };
    const Case cases[] = {
        {"the session ends", QString(), 1, "20"},
        {"the session goes on and the list size changes", QStringLiteral("36"), 2, "36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        Form1& form = f.startShown();
        ReplaceCounter writes(f.folder());
        form.saveForSessionEnd();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(splitLines(f.readIni()).value(7), "20");
        if (!c.listSizeAfterSave.isEmpty())
            form.listView().Combo3->setText(c.listSizeAfterSave);
        f.stop();
        EXPECT_EQ(writes.count(), c.writes);
        EXPECT_EQ(splitLines(f.readIni()).value(7), c.listSize);
    }
}
