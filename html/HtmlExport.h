#pragma once
// The HTML export behind the button "HTML出力": the checks and questions,
// the output folder, then the selected fonts in catalogue order as numbered
// pages of a fixed number of fonts each.

#include "platform/TextStyles.h"

#include <QObject>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace typoran {

class Catalogue;
class ColourPage;
class Dialogs;
class HtmlSettingsPage;
class OutputSettings;
class SampleTextsPage;

// What the export reads and drives; all of it belongs to the main window.
struct HtmlExportControls {
    QWidget* window = nullptr;      // disabled while the pages are written
    QPushButton* Command2 = nullptr; // shows the progress
    Catalogue* catalogue = nullptr;
    HtmlSettingsPage* settings = nullptr;
    ColourPage* colours = nullptr;
    SampleTextsPage* texts = nullptr;
    OutputSettings* output = nullptr;
    std::function<SampleStyles()> styles; // the list's style boxes
    Dialogs* dialogs = nullptr;
    // Asked before each font's row; true ends the export as a failure
    // ("中断しました。"): the page being written is left cut short.
    std::function<bool()> stopRequested;
    QString caption;                // the window title, for every box and page
};

class HtmlExport : public QObject {
    Q_OBJECT
public:
    explicit HtmlExport(const HtmlExportControls& controls, QObject* parent = nullptr);

    void Command2_Click();

    // How the last press ended: stopped before any page (a refusal, a No),
    // every page written, or a failure reported in a box.
    enum class Outcome { Stopped, Done, Failed };
    Outcome lastOutcome() const { return outcome_; }
    // The cause of the last failure as the platform described it.
    const QString& lastFailureCause() const { return failureCause_; }
    void setStopRequest(std::function<bool()> stopRequested) { c_.stopRequested = std::move(stopRequested); }

signals:
    // Raised after each change of Command2's caption while the pages are written.
    void captionShown(const QString& caption);

private:
    // The whole run; a stop at a question returns, a failure raises.
    void run();
    void writePages(const QString& folder);
    void showFailure(const QString& text);

    HtmlExportControls c_;
    Outcome outcome_ = Outcome::Stopped;
    QString failureCause_;
};

} // namespace typoran
