#pragma once
// The program's arguments as one value: which command runs (the window,
// the help, the version, the list of faces, the HTML pages or the PDF
// sheets), the font folders that join the catalogue, the selection and the
// settings that replace those of "font.ini" for this run. Parsing is pure:
// it looks at no file, so every refusal is decided from the words alone.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace typoran {

struct Settings;

enum class Command { Window, Help, Version, List, Html, Pdf };

// Settings given on the command line, as the window's boxes would hold them.
struct SettingOverrides {
    std::optional<QString> printSize;              // 印刷設定: size
    std::optional<QString> unit;                   // "point" or "mm"
    std::optional<QString> columns;                // "1".."10"
    std::array<std::optional<QString>, 4> margins; // left, top, right, bottom (mm)
    std::optional<QString> paper;                  // a paper name of kPaperNames
    std::optional<bool> landscape;
    // Bold, italic, underline, strikethrough, in the order of the list's boxes.
    std::optional<std::array<bool, 4>> styles;
    std::optional<QString> htmlSize;  // "2".."7"
    std::optional<QString> perFile;   // fonts per HTML file
    std::optional<QString> baseName;  // HTML file base name
    // The colour as the three bars (0..15 each) of the colour tab.
    std::optional<std::array<int, 3>> colourBars;
    // Sample texts by class 1..3 (index 0 unused), lines joined by CR LF.
    std::array<std::optional<QString>, 4> texts;
    // Files to take a class's sample text from, read when the run starts.
    std::array<std::optional<QString>, 4> textFiles;

    bool any() const;
};

struct CommandLine {
    Command command = Command::Window;
    QStringList fontFolders; // --fonts, in the order given
    bool json = false;       // list --json
    QString target;          // html: the folder; pdf: the file
    std::optional<QString> select; // --select patterns
    std::vector<int> classes;      // --class, each 1..3
    bool force = false;
    SettingOverrides settings;
};

struct ParseResult {
    CommandLine line;
    QString error; // empty when the arguments are accepted; else the message
};

// args without the program name.
ParseResult parseCommandLine(const QStringList& args);

// The options over the settings of "font.ini": each given one replaces its
// field, a class given its own sample text no longer follows Japanese, and
// every other field stays. The paper and its orientation belong to the
// printer, not to the record; the sample-text files are read before.
void applyOverrides(Settings& settings, const SettingOverrides& overrides);

// The paper names --paper takes, as typed (matched without letter case).
extern const QStringList kPaperNames;

// The texts of --help and --version, each ending in a newline.
QString helpText();
QString versionText(const QString& version);

// Exit codes of the command line.
constexpr int kExitDone = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;

} // namespace typoran
