#pragma once
// The services every output shares: the selection summary with the file and
// sheet counts, the checks before any output, the sample lines of a class,
// and the printer's paper information.

#include "output/PaperInfo.h"
#include "output/PrintLayout.h"
#include "output/PrintPage.h"

#include <QLabel>
#include <QStringList>
#include <QTabWidget>

namespace typoran {

class Catalogue;
class Dialogs;
class Printers;
class SampleTextsPage;

enum class OutputKind { Print = 1, Html = 2 };

// The tabs of the settings tab control `SSTab1`, in their order.
enum SettingsTab : int { kTextsTab = 0, kPrintTab = 1, kHtmlTab = 2, kColourTab = 3 };

// The controls the summary and the checks read; the HTML ones are plain
// controls so that this layer needs nothing of the HTML export.
struct OutputControls {
    Catalogue* catalogue = nullptr;
    PrintPage* print = nullptr;
    SampleTextsPage* texts = nullptr;
    ComboBox* Combo5 = nullptr; // fonts per HTML file
    TextBox* Text5 = nullptr;   // HTML file base name
    QLabel* Label31 = nullptr;  // HTML file count
    QTabWidget* SSTab1 = nullptr;
    Printers* printers = nullptr;
    Dialogs* dialogs = nullptr;
    QWidget* owner = nullptr;
    QString caption;            // the window title, for every box
};

class OutputSettings : public QObject {
    Q_OBJECT
public:
    // frame: the frame "フォントリストの設定", which shows the summary label.
    OutputSettings(OutputControls controls, const ScreenMetrics& screen, QWidget* frame);

    QLabel* Label1; // short summary; tool tip: the long one

    PageGeometry geometry; // PageWidth, PageHeight and the unprintable strips

    // Answers true when a problem was found (and, with report, shown).
    bool CheckOutputSettings(OutputKind kind, bool report);
    // The sample lines of the given class's own box (List2).
    QStringList LoadSampleLines(int fontClass) const;
    void UpdateSummary(bool force);
    // Refreshes the summary from the catalogue's counts.
    void Label1_Click();
    // Measures the current printer and shows its paper on the print tab.
    void UpdatePaperInfo();
    // The printer setup button.
    void Command4_Click();

    // The print tab's settings, read once.
    PrintLayout printLayout() const;
    // The sheets of the selection as the print tab shows them: "N 枚", or
    // "-- 枚" where the settings give no count.
    QString sheetCountText() const;
    // The layout's line step and block heights for the current settings.
    int LineStep() const;
    double unitFactor() const;
    long long BlockHeight(int fontClass) const;

    const OutputControls& controls() const { return c_; }

private:
    bool isPrintTabShown() const;
    OutputControls c_;
};

} // namespace typoran
