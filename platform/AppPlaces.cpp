/*
 * Works out the program's folders from the executable's folder and the user's environment, each
 * ending in a slash. chooseAppPlaces picks either the program folder itself (portable) or the
 * per-user configuration and HTML folders. ensureSettingsFolder then creates the chosen settings
 * folder. findHelpFolder looks for help pages beside the program or in an installed share tree.
 */
#include "platform/AppPlaces.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace typoran {

namespace {

const QString kProgram = QStringLiteral("typoran");

QString withSlash(QString path)
{
    // Folders are joined to names by appending, so every folder must end in '/'.
    if (!path.endsWith(QChar('/')))
        path += QChar('/');
    return path;
}

bool writableFolder(const QString& folder)
{
    // Both write and search permission are needed to create "font.ini" inside the folder.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Root may write anywhere, and ~/.local/bin is writable too: an installed
// copy must still never scatter "font.ini" among other programs.
bool installedLayout(const QString& programFolder)
{
    // Example: "/usr/bin/" qualifies when "/usr/bin/../share/typoran" is a folder.
    return QDir(programFolder).dirName() == QLatin1String("bin") &&
           QFileInfo(programFolder + QStringLiteral("../share/") + kProgram).isDir();
}

} // namespace

UserFolders userFoldersFromEnvironment()
{
    UserFolders user;
    user.home = qEnvironmentVariable("HOME");
    if (user.home.isEmpty()) {
        // When HOME is unset or empty, the account's entry in the password database supplies the
        // home folder. If that lookup fails too, home stays empty.
        if (const passwd* pw = ::getpwuid(::getuid()))
            user.home = QFile::decodeName(pw->pw_dir);
    }
    user.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    return user;
}

AppPlaces chooseAppPlaces(const QString& programFolder, const UserFolders& user)
{
    AppPlaces places;
    places.programFolder = withSlash(programFolder);
    const bool hasIni = isPlainFile(places.programFolder + QStringLiteral("font.ini"));
    // An existing "font.ini" wins even in an installed or read-only folder. Without one, a
    // writable folder that is not an installed layout is used as a portable copy.
    if (hasIni || (!installedLayout(places.programFolder) && writableFolder(places.programFolder))) {
        places.settingsFolder = places.programFolder;
        places.htmlFolder = places.programFolder + QStringLiteral("html/");
        places.portable = true;
        return places;
    }
    // An empty home falls back to the root, so the derived paths stay absolute.
    const QString home = withSlash(user.home.isEmpty() ? QStringLiteral("/") : user.home);
    // The base directory rules ignore a relative value.
    const QString config = QDir::isAbsolutePath(user.xdgConfigHome) ? withSlash(user.xdgConfigHome)
                                                                    : home + QStringLiteral(".config/");
    places.settingsFolder = config + kProgram + QChar('/');
    places.htmlFolder = home + kProgram + QStringLiteral("-html/");
    places.portable = false;
    return places;
}

void ensureSettingsFolder(const AppPlaces& places)
{
    if (folderExists(places.settingsFolder))
        return;
    // Walk down from the root, making each missing level.
    const QStringList parts = places.settingsFolder.split(QChar('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QChar('/') + part;
        if (!folderExists(path))
            createFolder(path);
    }
}

QString findHelpFolder(const QString& programFolder)
{
    const QString base = withSlash(programFolder);
    const QString candidates[] = {base + QStringLiteral("help/"),
                                  base + QStringLiteral("../share/") + kProgram + QStringLiteral("/help/")};
    for (const QString& folder : candidates) {
        if (isPlainFile(folder + QStringLiteral("index.html")))
            return QDir::cleanPath(folder) + QChar('/');
    }
    return QString();
}

} // namespace typoran
