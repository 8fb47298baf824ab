#pragma once
// "font.ini": a fixed sequence of lines in CP932 with CR LF, read at start-up
// and written anew at exit. Its meaning is given by position alone.

#include <QByteArray>
#include <QList>
#include <QString>

namespace typoran {

class Form1;

// A line that a setting does not accept, or a file that ends too early:
// the settings are reset and start-up goes on.
struct SettingsDataError {};
// Any other failure while reading: start-up stops with a message.
struct SettingsStartupError {
    QString description;
    int code;
};

class SettingsFile {
public:
    explicit SettingsFile(Form1& form) : form_(form) {}

    static const QString kWarningLine;
    static const QString kEndOfData;

    static bool exists(const QString& path);
    // Reads line 2 and, when it names this version, applies every further
    // line to its control. Answers false for a file of another version.
    bool read(const QString& path);
    bool readBytes(const QByteArray& bytes);

    QByteArray write() const;
    static void save(const QString& path, const QByteArray& bytes);

    // A text block line that reads like the terminator is written with one
    // more zero-width space than it has, so it cannot end its block early;
    // the reader takes that one off again.
    static QString escapeBlockLine(const QString& line);
    static QString unescapeBlockLine(const QString& line);

private:
    Form1& form_;
};

} // namespace typoran
