#pragma once
// The printers and the drawing of sheets. The logic sees printers only
// through these two interfaces; tests replace Printers to reach "no printer"
// or a printer that reports given pixel sizes.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace typoran {

// What a printer reports of its page, as the Windows device caps did.
struct PrinterCaps {
    double twipsPerPixelX = 0;       // 1440 / resolution
    double twipsPerPixelY = 0;
    double printableWidthTwips = 0;  // printable area
    double printableHeightTwips = 0;
    int physicalWidth = 0;           // paper, device pixels, current orientation
    int physicalHeight = 0;
    int physicalOffsetX = 0;         // printable area's origin within the paper
    int physicalOffsetY = 0;
};

// One print job: millimetres from the top left corner of the printable
// area; every operation raises PlatformError on failure.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual void setTextColor(const QColor& color) = 0;
    // The font's point size is the size on paper.
    virtual void setFont(const QFont& font) = 0;
    virtual void setPosition(double xMm, double yMm) = 0;
    virtual double textWidth(const QString& text) = 0; // millimetres
    // How far a line of the current font reaches below its position (ascent
    // and descent), millimetres.
    virtual double lineHeight() = 0;
    // Draws with the text's top left corner at the current position.
    virtual void printText(const QString& text) = 0;
    // A filled rule between two corners.
    virtual void box(double x1, double y1, double x2, double y2, const QColor& color) = 0;
    virtual int pageNumber() const = 0; // from 1
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    // Abandons the job after a failure: a PDF file is removed, not left
    // looking complete.
    virtual void abort() = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList installed() = 0;        // device names, the built-in "PDF" last
    virtual QString current() = 0;              // device name of the current printer
    virtual PrinterCaps measure(int index) = 0; // raises PlatformError
    // The printer the print dialog edits; null when there is none. The
    // built-in printer writes to this printer's output file name: the print
    // dialog asks for it, and tests set it with setOutputFileName.
    virtual QPrinter* qprinter() = 0;
    // The job takes the settings qprinter() has at its start.
    virtual std::unique_ptr<PrintSurface> startJob(const QString& documentName) = 0;
};

// Device name of the built-in printer.
inline const QString kPdfPrinterName = QStringLiteral("PDF");

// The system's printers (CUPS) plus the built-in "PDF" printer, which is the
// current printer when no other is installed.
std::unique_ptr<Printers> makeSystemPrinters();

// Turns a printer into the built-in one: PDF, 600 dots per inch, A4
// upright. The output file name is left as it is.
void setUpPdfPrinter(QPrinter& printer);

// The caps of a printer in its current settings; raises PlatformError when
// it reports no paper.
PrinterCaps measurePrinter(const QPrinter& printer);

// A job with the settings of any printer (the real one or a test's); raises
// PlatformError when the printer cannot start, for example a PDF file that
// cannot be created. The job prints on a printer of its own, so whatever
// becomes of it, the given printer is left as it was. A surface destroyed
// before endDocument aborts the job. A page range and copies set on the
// printer are honoured: only those sheets are printed, numbered as in the
// whole job, as many times as asked, collated or not.
std::unique_ptr<PrintSurface> startPrintJob(const QPrinter& printer, const QString& documentName);

} // namespace typoran
