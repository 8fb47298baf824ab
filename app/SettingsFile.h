#pragma once
// "font.ini": a fixed sequence of lines in CP932 with CR LF, read at start-up
// and written anew at exit. Its meaning is given by position alone. Reading
// and writing are pure functions between the bytes and a Settings record;
// the window applies and collects the record.

#include "app/Settings.h"

#include <QByteArray>
#include <QString>

namespace typoran {

// Any failure while reading other than a data error: start-up stops with a
// message that gives the description and the code.
struct SettingsStartupError {
    QString description;
    int code;
};

// What reading a file gave.
struct SettingsRead {
    enum class Outcome {
        Read,         // every setting came from the file
        OtherVersion, // line 2 names another version: nothing taken
        // A line a setting does not accept, or a file that ends too early:
        // the settings are reset and start-up goes on.
        DataError,
        StartupError, // see SettingsStartupError
    };
    Outcome outcome = Outcome::Read;
    // The settings in file order up to the failure (all of them when read):
    // the first fieldsRead of them hold what the file says. A text block the
    // file ends in counts as read, and empty: its box was emptied first.
    Settings settings;
    int fieldsRead = 0;
    SettingsStartupError error{}; // for StartupError
};

class SettingsFile {
public:
    static const QString kWarningLine;
    static const QString kEndOfData;

    // Lines 1 and 2, then every setting; version is the program's own,
    // which line 2 must name.
    static SettingsRead parse(const QByteArray& bytes, const QString& version);
    static QByteArray write(const Settings& settings, const QString& version);

    // The file on disk, through the platform's file access. read() turns a
    // file that cannot be read into a StartupError outcome.
    static bool exists(const QString& path);
    static SettingsRead read(const QString& path, const QString& version);
    static void save(const QString& path, const QByteArray& bytes);

    // A text block line that reads like the terminator is written with one
    // more zero-width space than it has, so it cannot end its block early;
    // the reader takes that one off again.
    static QString escapeBlockLine(const QString& line);
    static QString unescapeBlockLine(const QString& line);
};

} // namespace typoran
