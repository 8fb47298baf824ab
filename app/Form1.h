#pragma once
// The main window: creates every pane and control, wires every event in one
// place, and runs start-up, the window layout and shutdown.

#include "app/Settings.h"
#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "phrases/SampleTexts.h"
#include "platform/AppPlaces.h"
#include "platform/Units.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>

namespace typoran {

class ColourPage;
class Dialogs;
class FontSystem;
class HtmlExport;
class HtmlSettingsPage;
class ListView;
class Preview;
class Printers;
class PrintPage;
class PrintJob;
class SampleTextsPage;
class SelectionCommands;

// The interface font the program sets for the whole application: the given
// family at 9 points (the settings column was laid out for a small font),
// hinted vertically only, so that thin strokes such as the underscore are
// not hinted away under full hinting.
QFont interfaceFont(QFont font);

class Form1 : public QWidget {
    Q_OBJECT
public:
    // programFolder: the program's folder. "font.ini" lives there or, for an
    // installed program, in the user's configuration folder (AppFolder).
    Form1(FontSystem& fonts, Printers& printers, Dialogs& dialogs, QString programFolder);
    ~Form1() override;

    // Everything up to the showing of the window: title, tables, the wheel,
    // the settings file (or the defaults) and the font catalogue.
    void startUp();
    // Shows the window at its restored place and state; the list gets the focus.
    void showStartWindow();
    // Writes "font.ini" and removes the wheel procedure; runs from the close,
    // a termination signal or the end of the desktop session, once.
    void shutDown();
    // The desktop session is ending: "font.ini" is written now, while the
    // window stays, since the session may yet go on. The shutdown that
    // follows does not write the same settings again.
    void saveForSessionEnd();

    // Sets the settings the reset covers to their defaults; the others
    // (window state, check boxes, colour, file name, phrases, styles,
    // margins) stay as they are.
    void ResetSettings();
    // The settings of a first start on this screen and with these folders.
    Settings defaultSettings() const;

    // Sets the controls from a settings record, each as if the user had
    // changed it, in the order of the file. fieldCount stops after that
    // many settings (what a file cut short by an error gave).
    void applySettings(const Settings& settings, int fieldCount = Settings::kFieldCount);
    // Every setting as the controls hold it now: what the exit writes.
    Settings collectSettings() const;

    void Layout();

    // The version the title, "font.ini" and --version name.
    static QString version() { return QStringLiteral("4.22"); }
    const QString AppVersion = version();
    QString AppFolder; // where "font.ini" lives
    const AppPlaces& places() const { return places_; }
    QString caption() const { return windowTitle(); }

    // Panes and controls under the names of the window's design.
    QWidget* Picture5;
    QGroupBox* Frame3;
    QTabWidget* SSTab1;
    QPushButton* Command6; // 簡単選択...
    QPushButton* Command8; // コピー...
    QPushButton* Command9; // ヘルプ
    QPushButton* Command2; // HTML出力
    QPushButton* Command4; // プリンタ設定
    QPushButton* Command5; // 印刷
    PrintJob* printJob = nullptr; // the job behind Command5

    Catalogue& catalogue() { return catalogue_; }
    SampleTexts& sampleTexts() { return sampleTexts_; }
    ListView& listView() { return *listView_; }
    Preview& preview() { return *preview_; }
    SampleTextsPage& textsPage() { return *textsPage_; }
    PrintPage& printPage() { return *printPage_; }
    HtmlSettingsPage& htmlPage() { return *htmlPage_; }
    ColourPage& colourPage() { return *colourPage_; }
    OutputSettings& output() { return *output_; }
    SelectionCommands& selection() { return *selection_; }
    HtmlExport& htmlExport() { return *htmlExport_; }
    const ScreenMetrics& screen() const { return screen_; }

    // The window rectangle in twips as the settings file keeps it.
    QRectF normalRectTwips() const;
    void moveWindowTwips(double left, double top, double width, double height);
    int windowStateValue() const;
    // Refuses anything but 0 normal, 1 minimised, 2 maximised.
    bool setWindowStateValue(int state);

    void Command9_Click();
    void SSTab1_Click();
    void openHelp(int topic);
    void openHelpFile(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireEvents();
    void placeWindowChecked();
    void placeAtDefault();
    bool saveSettings(const QByteArray& bytes, bool tellFailure);
    QRect toPixels(const QRectF& twips) const;
    void trackNormalRect();

    FontSystem& fonts_;
    Printers& printers_;
    Dialogs& dialogs_;
    ScreenMetrics screen_;
    AppPlaces places_;
    Catalogue catalogue_;
    SampleTexts sampleTexts_;

    ListView* listView_ = nullptr;
    Preview* preview_ = nullptr;
    SampleTextsPage* textsPage_ = nullptr;
    PrintPage* printPage_ = nullptr;
    HtmlSettingsPage* htmlPage_ = nullptr;
    ColourPage* colourPage_ = nullptr;
    OutputSettings* output_ = nullptr;
    HtmlExport* htmlExport_ = nullptr;
    SelectionCommands* selection_ = nullptr;

    QRectF pendingRect_;   // twips, until the window is shown
    // Once shown: the outer rectangle, frame included, of the normal state,
    // and the frame the window manager puts around it.
    QRect normalOuter_;
    QMargins frame_;
    int pendingState_ = 0;
    bool shown_ = false;
    bool shutDown_ = false;
    QByteArray savedForSession_;
    // A "font.ini" that start-up found but did not read through (unreadable,
    // another version, a data or start-up error) is kept as "font.ini.bak"
    // before the exit writes a new one.
    bool keepOldSettings_ = false;
};

} // namespace typoran
