// Where "font.ini" and the default HTML folder go, decided on real folders
// with real permissions. Root ignores permissions, so as root the decision is
// taken in a child process that has become the unprivileged "nobody".

#include "platform/AppPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace typoran;

namespace {

// Used both as the uid and as the gid of the child process.
constexpr uid_t kNobody = 65534;

// An ASSERT inside a void helper leaves only this helper when chmod fails; the calling test goes
// on after the failure is recorded.
void mode(const QString& path, mode_t m)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0) << path.toStdString();
}

// Creates the file, or empties it if it exists; QFile's destructor closes it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Decides as a normal user would: directly when not root, else in a child
// that has dropped to "nobody". Folders must be reachable by that user.
AppPlaces placesAsUser(const QString& programFolder, const UserFolders& user)
{
    // A non-root process is already bound by permissions, so it decides directly with no child.
    if (::geteuid() != 0)
        return chooseAppPlaces(programFolder, user);
    // The child answers through this pipe with three lines: settings folder, HTML folder, and
    // portable as 0 or 1 (QString::number of a bool).
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Supplementary groups are cleared first, then the group, then the user: after setuid
        // drops root the process can no longer change its groups. Exit code 2 marks this step
        // failing.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const AppPlaces p = chooseAppPlaces(programFolder, user);
        const QByteArray out = (p.settingsFolder + QChar('\n') + p.htmlFolder + QChar('\n') +
                                QString::number(p.portable))
                                   .toUtf8();
        // _exit skips the destructors and atexit handlers of the copied test process. Exit code 3
        // marks a short write.
        const bool ok = ::write(fds[1], out.constData(), out.size()) == out.size();
        ::_exit(ok ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray got;
    char buf[4096];
    // Reads until end of file. End of file comes only once every write end is closed, which is why
    // the parent closed its own copy above before this loop.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // A child that failed writes nothing, so parts is not three and only programFolder is filled
    // in.
    const QStringList parts = QString::fromUtf8(got).split(QChar('\n'));
    AppPlaces p;
    // programFolder is not sent through the pipe; it is taken from the argument.
    p.programFolder = programFolder;
    if (parts.size() == 3) {
        p.settingsFolder = parts[0];
        p.htmlFolder = parts[1];
        p.portable = parts[2] == QLatin1String("1");
    }
    return p;
}

} // namespace

TEST(AppPlaces, FontIniStaysInAWritableOrAlreadyUsedProgramFolderElseGoesToTheUsersConfiguration)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + QStringLiteral("/");
    mode(root, 0755); // reachable by the unprivileged user
    const QString home = root + QStringLiteral("home/");
    const QString xdg = root + QStringLiteral("xdg");
    QDir().mkpath(home);

    struct Case {
        const char* name;
        bool writable;
        bool iniThere;
        const char* xdgConfigHome;
        bool installed; // a "bin" folder beside "share/typoran"
        const char* settings; // relative to root; "." for the program folder
        const char* html;
    };
    // settings and html are relative to root; a leading "." stands for the program folder, so
    // ".html/" means program + "html/". For example, read-only with no ini and XDG unset expects
    // root + "home/.config/typoran/". A relative XDG value such as "rel" is treated like an unset
    // one.
    const Case cases[] = {
        {"writable, no ini, XDG set", true, false, "xdg", false, ".", ".html/"},
        {"writable, ini, XDG unset", true, true, "", false, ".", ".html/"},
        {"read-only, ini there", false, true, "xdg", false, ".", ".html/"},
        {"read-only, no ini, XDG set", false, false, "xdg", false, "xdg/typoran/", "home/typoran-html/"},
        {"read-only, no ini, XDG unset", false, false, "", false, "home/.config/typoran/", "home/typoran-html/"},
        {"read-only, no ini, XDG relative", false, false, "rel", false, "home/.config/typoran/",
         "home/typoran-html/"},
        {"installed and writable, no ini", true, false, "xdg", true, "xdg/typoran/", "home/typoran-html/"},
        {"installed, ini there", false, true, "", true, ".", ".html/"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so an ini or mode from one case cannot affect the next.
        const QString base = root + QStringLiteral("case%1/").arg(++n);
        // An installed case puts the program in bin, beside share/typoran under the same base.
        const QString program = c.installed ? base + QStringLiteral("bin/") : base + QStringLiteral("prog/");
        QDir().mkpath(program);
        if (c.installed)
            QDir().mkpath(base + QStringLiteral("share/typoran"));
        mode(base, 0755);
        if (c.iniThere)
            touch(program + QStringLiteral("font.ini"));
        // Set after the ini is written, because mode 0555 would forbid creating it.
        mode(program, c.writable ? 0777 : 0555);

        UserFolders user{home, QString::fromUtf8(c.xdgConfigHome)};
        // The "xdg" placeholder becomes the absolute folder. "rel" stays relative, and "" means
        // unset.
        if (user.xdgConfigHome == QLatin1String("xdg"))
            user.xdgConfigHome = xdg;
        const AppPlaces p = placesAsUser(program, user);
        const QString settings = QString::fromUtf8(c.settings);
        const QString html = QString::fromUtf8(c.html);
        EXPECT_EQ(p.settingsFolder, settings == QLatin1String(".") ? program : root + settings);
        EXPECT_EQ(p.htmlFolder, html.startsWith(QChar('.')) ? program + html.mid(1) : root + html);
        // portable is expected exactly when the settings stay in the program folder.
        EXPECT_EQ(p.portable, settings == QLatin1String("."));
        // Made writable again so QTemporaryDir can delete the folder's contents at cleanup, which
        // needs write permission on the folder.
        mode(program, 0755);
    }
}

TEST(AppPlaces, SettingsFolderIsMadeLevelByLevel)
{
    QTemporaryDir tmp;
    AppPlaces p;
    p.settingsFolder = tmp.path() + QStringLiteral("/a/b/typoran/");
    // Creates every missing level: a, b and typoran.
    ensureSettingsFolder(p);
    EXPECT_TRUE(QFileInfo(p.settingsFolder).isDir());
    ensureSettingsFolder(p); // already there: nothing to do, no failure
}

TEST(AppPlaces, HelpPagesAreFoundBesideTheProgramOrInTheInstalledShareFolder)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/");
    QDir().mkpath(root + QStringLiteral("build/help"));
    QDir().mkpath(root + QStringLiteral("usr/bin"));
    QDir().mkpath(root + QStringLiteral("usr/share/typoran/help"));
    QDir().mkpath(root + QStringLiteral("bare"));
    touch(root + QStringLiteral("build/help/index.html"));
    touch(root + QStringLiteral("usr/share/typoran/help/index.html"));
    // A program folder with its own help beside it uses that help folder.
    EXPECT_EQ(findHelpFolder(root + QStringLiteral("build/")), root + QStringLiteral("build/help/"));
    // From usr/bin, given without a trailing slash, the help folder under the sibling
    // share/typoran is found.
    EXPECT_EQ(findHelpFolder(root + QStringLiteral("usr/bin")), root + QStringLiteral("usr/share/typoran/help/"));
    // Neither place exists, so the answer is an empty string.
    EXPECT_EQ(findHelpFolder(root + QStringLiteral("bare/")), QString());
}
