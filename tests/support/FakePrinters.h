#pragma once
// A printer list for tests: given device names, a given current name and
// given caps per printer, so that any paper can be reported without a
// physical printer. Jobs are real: startJob paints on a real PDF printer
// (600 dots per inch, A4 upright) writing to pdfPath.

#include "platform/Printer.h"

#include <QPrinter>
#include <QSize>
#include <optional>
#include <vector>

namespace typoran::test {

class FakePrinters final : public Printers {
public:
    QStringList printers;           // installed(); empty: no printer at all
    QString currentName;            // current()
    std::vector<PrinterCaps> caps;  // measure(i) answers caps[i]; missing: PlatformError
    std::optional<QString> measureFailure; // when set, measure raises with this description
    QString pdfPath;                // where startJob's PDF goes (when not empty)

    std::vector<int> measured;      // each index measure() was asked for
    QStringList jobs;               // each startJob's document name

    // One printer, current, with the given caps.
    static FakePrinters single(const QString& name, const PrinterCaps& caps);

    // Caps of a printer at dpi dots per inch whose paper and printable area
    // are given in device pixels.
    static PrinterCaps pixels(double dpi, QSize paper, QPoint printableOrigin, QSize printable);
    // A4 at 600 dots per inch (4960 x 7016 pixels) with 1/6 inch margins.
    static PrinterCaps a4(bool lying = false);

    QStringList installed() override;
    QString current() override;
    PrinterCaps measure(int index) override;
    // The real PDF printer of startJob; null when no printer is installed.
    QPrinter* qprinter() override;
    std::unique_ptr<PrintSurface> startJob(const QString& documentName) override;

private:
    std::unique_ptr<QPrinter> pdf_;
};

} // namespace typoran::test
