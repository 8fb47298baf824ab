/*
 * Answers the printer seam from public fields a test fills in, and logs each measure index and job
 * name so the test can check them afterwards. pixels builds caps from device-pixel sizes, a4 feeds
 * it fixed A4 figures, and single makes one current printer. Every job paints on one lazily made
 * high-resolution QPrinter, which startJob points at pdfPath before handing it to startPrintJob.
 */
#include "support/FakePrinters.h"

#include "platform/Errors.h"

namespace typoran::test {

FakePrinters FakePrinters::single(const QString& name, const PrinterCaps& caps)
{
    FakePrinters p;
    p.printers = {name};
    p.currentName = name;
    p.caps = {caps};
    return p;
}

PrinterCaps FakePrinters::pixels(double dpi, QSize paper, QPoint printableOrigin, QSize printable)
{
    PrinterCaps c;
    // Twips are 1/1440 inch, so at 600 dpi one pixel is 2.4 twips.
    c.twipsPerPixelX = 1440.0 / dpi;
    c.twipsPerPixelY = 1440.0 / dpi;
    c.physicalWidth = paper.width();
    c.physicalHeight = paper.height();
    c.physicalOffsetX = printableOrigin.x();
    c.physicalOffsetY = printableOrigin.y();
    // Only the printable size is turned into twips, so a 4760-pixel width at 600 dpi gives 11424;
    // paper size and offset stay in device pixels.
    c.printableWidthTwips = printable.width() * c.twipsPerPixelX;
    c.printableHeightTwips = printable.height() * c.twipsPerPixelY;
    return c;
}

PrinterCaps FakePrinters::a4(bool lying)
{
    QSize paper(4960, 7016);
    if (lying)
        paper.transpose();
    return pixels(600, paper, QPoint(100, 100), paper - QSize(200, 200));
}

QStringList FakePrinters::installed()
{
    return printers;
}

QString FakePrinters::current()
{
    return currentName;
}

PrinterCaps FakePrinters::measure(int index)
{
    // The index is logged before either failure, so a failing call still shows up in measured.
    measured.push_back(index);
    if (measureFailure)
        throw PlatformError(*measureFailure);
    if (index < 0 || index >= static_cast<int>(caps.size()))
        throw PlatformError(QStringLiteral("プリンタが見つかりません。"));
    return caps[static_cast<size_t>(index)];
}

QPrinter* FakePrinters::qprinter()
{
    if (printers.isEmpty())
        return nullptr;
    if (!pdf_) {
        pdf_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        setUpPdfPrinter(*pdf_);
    }
    return pdf_.get();
}

std::unique_ptr<PrintSurface> FakePrinters::startJob(const QString& documentName)
{
    jobs << documentName;
    QPrinter* printer = qprinter();
    if (!printer)
        throw PlatformError(QStringLiteral("プリンタがありません。"));
    if (!pdfPath.isEmpty())
        printer->setOutputFileName(pdfPath);
    return startPrintJob(*printer, documentName);
}

} // namespace typoran::test
