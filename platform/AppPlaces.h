#pragma once
// Where the program keeps "font.ini", where its HTML pages go by default and
// where its help pages are.
//
// The program folder holds "font.ini" when it already does, or when it is a
// writable folder of its own (a portable copy, the build folder, the tests).
// An installed program (a "bin" folder beside "share/typoran") and any
// program folder that may not be written keep "font.ini" in the user's
// configuration folder instead, $XDG_CONFIG_HOME/typoran/ or
// ~/.config/typoran/, and write their HTML pages to ~/typoran-html/.

#include <QString>

namespace typoran {

struct UserFolders {
    QString home;          // $HOME, else the account's home folder
    QString xdgConfigHome; // $XDG_CONFIG_HOME as set (may be empty)
};

struct AppPlaces {
    QString programFolder;  // the executable's folder, ending in "/"
    QString settingsFolder; // "font.ini" lives here, ending in "/"
    QString htmlFolder;     // the default HTML output folder, ending in "/"
    bool portable = true;   // settingsFolder is the program folder
};

UserFolders userFoldersFromEnvironment();

AppPlaces chooseAppPlaces(const QString& programFolder, const UserFolders& user);

// Creates the settings folder and any missing level above it; an existing
// folder is left alone. Raises a PlatformError when it cannot be made.
void ensureSettingsFolder(const AppPlaces& places);

// The folder of the program's own help pages, ending in "/": "help/" beside
// the program (the build folder, a portable copy), else the installed
// "share/typoran/help/". Empty when neither holds the start page.
QString findHelpFolder(const QString& programFolder);

} // namespace typoran
