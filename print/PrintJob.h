#pragma once
// The print job: the selected fonts as sample sheets, from the click on
// "印刷" to the end of the document, with the header and footer of every
// sheet and the block of one font.

#include "output/PrintLayout.h"
#include "platform/TextStyles.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QPushButton;
class QWidget;

namespace typoran {

class Catalogue;
class Dialogs;
class FontSystem;
class OutputSettings;
class Printers;
class PrintSurface;
class SampleTextsPage;

// What the job reads and drives; the style boxes and the text colour come in
// as values so that printing needs neither the list nor the colour page.
struct PrintJobParts {
    QWidget* window = nullptr;      // disabled while the job runs; owner of every box
    QPushButton* Command5 = nullptr;
    OutputSettings* output = nullptr;
    Catalogue* catalogue = nullptr;
    SampleTextsPage* texts = nullptr;
    FontSystem* fonts = nullptr;
    Printers* printers = nullptr;
    Dialogs* dialogs = nullptr;
    std::function<SampleStyles()> styles;
    std::function<QColor()> textColor;
    // Asked before each font's block; true ends the job as a failure
    // ("中断しました。"), so the document is abandoned, not ended.
    std::function<bool()> stopRequested;
};

class PrintJob : public QObject {
    Q_OBJECT
public:
    PrintJob(PrintJobParts parts, QObject* parent = nullptr);
    ~PrintJob() override;

    // The whole job; every failure is reported here and the window is
    // usable again when it returns.
    void Command5_Click();

    // Steps of the job; they draw on the job's open document.
    void PrintPageHeader();
    void PrintPageFooter();
    void SetCaptionFont();
    // A header or footer line: left at the left edge, right aligned to the
    // right end, both in the current font, top at the given height.
    void PrintSideBySide(QString left, QString right, double top);
    void PrintFontBlock(int index, int n);

    // The message lines that refuse the current settings on the measured
    // paper (positions off any sheet, a column narrower than 5 mm, no room
    // between header and footer, a size no column can hold); empty when the
    // sheets can be laid out.
    QStringList layoutProblem() const;

    // How the last press ended: stopped before any sheet (a refusal, a No,
    // a cancelled dialog), a whole document, or a failure reported in a box.
    enum class Outcome { Stopped, Done, Failed };
    Outcome lastOutcome() const { return outcome_; }
    void setStopRequest(std::function<bool()> stopRequested) { p_.stopRequested = std::move(stopRequested); }

signals:
    // Raised after each change of Command5's caption while the job runs.
    void captionShown(const QString& caption);

private:
    QString caption() const;
    void showCaption(const QString& text);
    void warn(const QStringList& lines);
    void refuse(const QStringList& lines);
    void runJob();
    int columnWidth() const;
    double limit() const;

    PrintJobParts p_;
    Outcome outcome_ = Outcome::Stopped;
    // The settings taken once after the printer dialog; the document is laid
    // out with these values throughout.
    PrintLayout set_;
    double k = 1; // columns, made whole
    std::unique_ptr<PrintSurface> surface_;
    std::array<QStringList, 4> lines_; // sample lines by sample class 1..3

    // Working values of the job.
    int x0 = 0;     // left edge, printable-area millimetres
    int y0 = 0;     // top edge
    double xr = 0;  // right end of the rules and right-aligned texts
    int c = 1;      // current column, 1..k
    int y = 0;      // top of the next line to print
};

} // namespace typoran
