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
    QString caption;                // the window title, for every box and page
};

class HtmlExport : public QObject {
public:
    explicit HtmlExport(const HtmlExportControls& controls, QObject* parent = nullptr);

    void Command2_Click();

private:
    // The whole run; a stop at a question returns, a failure raises.
    void run();
    void writePages(const QString& folder);
    void showFailure(const QString& text);

    HtmlExportControls c_;
};

} // namespace typoran
