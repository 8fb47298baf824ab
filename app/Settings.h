#pragma once
// Every setting that "font.ini" keeps, as a plain value: what the window
// collects at exit and applies at start-up, and what a caller without a
// window (the command line) reads, changes and hands to a window.
// The format of the file lives in app/SettingsFile.

#include <QRectF>
#include <QString>
#include <array>

namespace typoran {

// The settings of one font class (1 Japanese, 2 Western, 3 the third class).
struct ClassSettings {
    QString listSample;          // the list's sample string, `Text4` (empty: the face name)
    int listSameAsJapanese = 0;  // `Check2`: 0 clear, 1 ticked, 2 greyed
    int sampleSameAsJapanese = 0; // `Check3`: 0 clear, 1 ticked, 2 greyed
    QString sampleText;          // the preview and print sample text, `Text1`, lines ended by CR LF
    std::array<QString, 5> phrases; // the stock phrases, slots 1..5 (1 the newest)

    friend bool operator==(const ClassSettings&, const ClassSettings&) = default;
};

struct Settings {
    // Lines 3 to 6: the window's normal-state rectangle, frame included, in twips.
    QRectF window;
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised

    // The list font size, the text of `Combo3`. Read: the line itself, or
    // "20" when its number lies outside 10..200. Collected: the size in
    // effect (`ListFontSize`). Written: its number, rounded.
    QString listFontSize = QStringLiteral("20");
    int fastDisplay = 0; // `Check4`: 0 off, 1 on, 2 greyed
    int previewSize = 48; // `PreviewSize`, points, 0..255

    // The print settings.
    QString printFontSize = QStringLiteral("12");  // text of `Combo1`; written as its number, rounded
    QString printUnit = QStringLiteral("point");   // `Combo7`: "point" or "mm"
    QString printColumns = QStringLiteral("1");    // `Combo6`: "1" to "10"
    std::array<QString, 4> margins = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("10"),
                                      QStringLiteral("20")}; // `Text2`, mm: left, top, right, bottom

    // The HTML settings.
    QString htmlFontSize = QStringLiteral("5");      // `Combo4`: "2" to "7"
    QString htmlFontsPerFile = QStringLiteral("30"); // text of `Combo5`; written as its number, rounded
    QString htmlFolder;                              // `Text3`, the output folder
    QString htmlFileName = QStringLiteral("font");   // `Text5`, the file base name
    std::array<int, 3> htmlColour = {0, 0, 0};       // `Sc2` 1..3: red, green, blue, each 0..15

    // The sample texts and phrases, class 1 first.
    std::array<ClassSettings, 3> classes;
    ClassSettings& ofClass(int fontClass) { return classes[static_cast<size_t>(fontClass - 1)]; }
    const ClassSettings& ofClass(int fontClass) const { return classes[static_cast<size_t>(fontClass - 1)]; }

    // The list's styles, `Check1`: bold, italic, underline, strikethrough;
    // each 0 clear, 1 ticked, 2 greyed.
    std::array<int, 4> styles = {0, 0, 0, 0};

    // The settings in the order of the file, as steps of the reading: the
    // window rectangle (one step for its four lines), the window state, the
    // list font size, fast display, the preview size, the four print and
    // the four HTML lines before the groups; per class the list sample,
    // the two same-as-Japanese boxes, the colour component, the sample text
    // and the five phrases; then the four style-and-margin pairs.
    static constexpr int kFieldCount = 12 + 3 * 10 + 4 * 2;

    // The settings of a first start: what the reset sets (the window
    // rectangle, the list, preview, print and HTML sizes, the unit, the
    // columns, the output folder, the list samples and the sample texts)
    // and, for the settings the reset leaves alone, the values the controls
    // start with. The member initialisers above hold all that does not
    // depend on the screen or the folders.
    static Settings defaults(const QRectF& window, const QString& htmlFolder);
    // The default window: 10005 × 9000 twips in the middle of the screen,
    // or at the top left and 7830 high where that would reach above it.
    static QRectF defaultWindow(double screenWidthTwips, double screenHeightTwips);

    friend bool operator==(const Settings&, const Settings&) = default;
};

} // namespace typoran
