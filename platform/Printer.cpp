#include "platform/Printer.h"

#include "platform/Errors.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace typoran {

namespace {

constexpr int kResolution = 600;
constexpr double kMmPerInch = 25.4;

QString currentName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return kPdfPrinterName;
    return printer.printerName();
}

// Qt's PDF writer does not report a write that failed, as on a full disk;
// the file it leaves is then cut short. A whole file ends in "%%EOF" after
// the offset of its cross-reference table, and the table is at that offset.
bool isWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const qint64 tailSize = std::min<qint64>(size, 64);
    if (!file.seek(size - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize).trimmed();
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0 || !tail.endsWith("%%EOF"))
        return false;
    const qsizetype numberStart = at + qsizetype(sizeof "startxref") - 1;
    bool ok = false;
    const qint64 offset = tail.mid(numberStart, tail.size() - 5 - numberStart).trimmed().toLongLong(&ok);
    if (!ok || offset < 0 || offset >= size || !file.seek(offset))
        return false;
    return file.read(4) == "xref";
}

// A new printer with the settings of the given one. Qt's PDF writer keeps
// the failure of one write in its stream for good, and every later document
// of that printer then comes out empty; so no job paints on the printer that
// the dialogs edit, and a failed job takes its printer with it.
std::unique_ptr<QPrinter> jobPrinter(const QPrinter& from)
{
    std::unique_ptr<QPrinter> printer;
    if (from.outputFormat() == QPrinter::PdfFormat) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(from.outputFileName());
        printer->setPdfVersion(from.pdfVersion());
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(from.printerName());
        if (info.isNull())
            throw PlatformError(QStringLiteral("プリンタが見つかりません。") + from.printerName());
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDuplex(from.duplex());
    }
    printer->setResolution(from.resolution());
    printer->setPageLayout(from.pageLayout());
    // The sheet's margins are the program's own settings; the printable area
    // is only what the printer cannot reach, whatever margins the printer
    // was given elsewhere.
    printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    printer->setColorMode(from.colorMode());
    printer->setCreator(from.creator());
    // Copies are made by the job itself, so the system makes none.
    printer->setCopyCount(1);
    return printer;
}

// Paints in device pixels and converts millimetres itself rather than
// scaling the painter: a scaled painter would scale the fonts as well, and
// a font's point size must stay its size on paper.
class PainterSurface final : public PrintSurface {
public:
    PainterSurface(const QPrinter& settings, const QString& documentName)
        : own_(jobPrinter(settings)), printer_(*own_)
    {
        QPrinter& printer = printer_;
        const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
        if (pdf && printer.outputFileName().isEmpty())
            throw PlatformError(QStringLiteral("出力ファイルが指定されていません。"));
        if (printer.resolution() <= 0)
            throw PlatformError(QStringLiteral("プリンタの解像度を得られません。"));
        printer.setDocName(documentName);
        // With fullPage off the painter's origin is the top left corner of
        // the printable area, which is where the caller's millimetres start.
        printer.setFullPage(false);
        if (!painter_.begin(&printer)) {
            if (pdf)
                throw PlatformError(QStringLiteral("出力ファイルを作成できません。") + printer.outputFileName());
            throw PlatformError(QStringLiteral("印刷を開始できません。") + printer.printerName());
        }
        if (pdf)
            pdfPath_ = printer.outputFileName();
        pixelsPerMm_ = printer.resolution() / kMmPerInch;
        painter_.setPen(Qt::black);
    }

    ~PainterSurface() override
    {
        if (painter_.isActive())
            abort();
    }

    void setTextColor(const QColor& color) override
    {
        requireActive();
        painter_.setPen(color);
    }

    void setFont(const QFont& font) override
    {
        requireActive();
        painter_.setFont(font);
    }

    void setPosition(double xMm, double yMm) override
    {
        requireActive();
        position_ = QPointF(xMm, yMm);
    }

    double textWidth(const QString& text) override
    {
        requireActive();
        const double width = metrics().horizontalAdvance(text) / pixelsPerMm_;
        if (!std::isfinite(width))
            throw overflowError();
        return width;
    }

    double lineHeight() override
    {
        requireActive();
        const QFontMetricsF m = metrics();
        return (m.ascent() + m.descent()) / pixelsPerMm_;
    }

    void printText(const QString& text) override
    {
        requireActive();
        const QPointF topLeft = toPixels(position_);
        painter_.drawText(QPointF(topLeft.x(), topLeft.y() + metrics().ascent()), text);
    }

    void box(double x1, double y1, double x2, double y2, const QColor& color) override
    {
        requireActive();
        painter_.fillRect(QRectF(toPixels(QPointF(x1, y1)), toPixels(QPointF(x2, y2))).normalized(), color);
    }

    int pageNumber() const override { return page_; }

    void newPage() override
    {
        requireActive();
        if (!printer_.newPage())
            throw PlatformError(QStringLiteral("新しいページを始められません。"));
        ++page_;
    }

    void endDocument() override
    {
        requireActive();
        const bool ended = painter_.end();
        if (!ended || printer_.printerState() == QPrinter::Error || (!pdfPath_.isEmpty() && !isWholePdf(pdfPath_))) {
            if (!pdfPath_.isEmpty()) {
                QFile::remove(pdfPath_);
                throw PlatformError(QStringLiteral("出力ファイルを書き込めません。") + pdfPath_);
            }
            throw PlatformError(QStringLiteral("印刷を終了できません。"));
        }
    }

    // A system printer may still receive the pages drawn so far: Qt's CUPS
    // engine cannot withdraw a job. A PDF file is removed, so a sheet set cut
    // short never looks complete.
    void abort() override
    {
        if (!painter_.isActive())
            return;
        printer_.abort();
        painter_.end();
        if (!pdfPath_.isEmpty())
            QFile::remove(pdfPath_);
    }

private:
    void requireActive() const
    {
        if (!painter_.isActive())
            throw PlatformError(QStringLiteral("印刷ジョブは終了しています。"));
    }

    QFontMetricsF metrics() const { return QFontMetricsF(painter_.font(), &printer_); }

    QPointF toPixels(QPointF mm) const { return mm * pixelsPerMm_; }

    std::unique_ptr<QPrinter> own_;
    QPrinter& printer_;
    QPainter painter_;
    QString pdfPath_; // empty for a system printer
    double pixelsPerMm_ = 0;
    QPointF position_;
    int page_ = 1;
};

// The sheets a print dialog asked for: a range of them, and copies, collated
// or not. The whole job is laid out as usual, so a sheet keeps its number
// in the whole job; its drawing is kept and played to the printer at the
// end, as often and in the order the copies need.
class SheetSelection final : public PrintSurface {
public:
    SheetSelection(std::unique_ptr<PrintSurface> printer, int from, int to, int copies, bool collate)
        : printer_(std::move(printer)), from_(from), to_(to), copies_(copies), collate_(collate)
    {
        startSheet();
    }

    void setTextColor(const QColor& color) override
    {
        colour_ = color;
        sheets_.back().push_back({Step::Colour, color, {}, {}, {}, {}});
    }

    void setFont(const QFont& font) override
    {
        font_ = font;
        printer_->setFont(font); // measured on the printer
        sheets_.back().push_back({Step::Font, {}, font, {}, {}, {}});
    }

    void setPosition(double xMm, double yMm) override
    {
        position_ = QPointF(xMm, yMm);
        sheets_.back().push_back({Step::Position, {}, {}, position_, {}, {}});
    }

    double textWidth(const QString& text) override { return printer_->textWidth(text); }
    double lineHeight() override { return printer_->lineHeight(); }

    void printText(const QString& text) override { sheets_.back().push_back({Step::Text, {}, {}, {}, {}, text}); }

    void box(double x1, double y1, double x2, double y2, const QColor& color) override
    {
        sheets_.back().push_back({Step::Box, color, {}, QPointF(x1, y1), QPointF(x2, y2), {}});
    }

    int pageNumber() const override { return static_cast<int>(sheets_.size()); }

    void newPage() override { startSheet(); }

    void endDocument() override
    {
        const int last = std::min(to_, pageNumber());
        if (from_ > last)
            throw PlatformError(QStringLiteral("指定された範囲（%1～%2ページ）には、印刷するページがありません。")
                                    .arg(from_)
                                    .arg(to_));
        bool first = true;
        const auto play = [&](int sheet) {
            if (!first)
                printer_->newPage();
            first = false;
            for (const Step& step : sheets_[static_cast<size_t>(sheet - 1)]) {
                switch (step.kind) {
                case Step::Colour: printer_->setTextColor(step.colour); break;
                case Step::Font: printer_->setFont(step.font); break;
                case Step::Position: printer_->setPosition(step.at.x(), step.at.y()); break;
                case Step::Text: printer_->printText(step.text); break;
                case Step::Box: printer_->box(step.at.x(), step.at.y(), step.to.x(), step.to.y(), step.colour); break;
                }
            }
        };
        if (collate_) {
            for (int copy = 0; copy < copies_; ++copy)
                for (int sheet = from_; sheet <= last; ++sheet)
                    play(sheet);
        } else {
            for (int sheet = from_; sheet <= last; ++sheet)
                for (int copy = 0; copy < copies_; ++copy)
                    play(sheet);
        }
        printer_->endDocument();
    }

    void abort() override { printer_->abort(); }

private:
    struct Step {
        enum Kind { Colour, Font, Position, Text, Box } kind;
        QColor colour;
        QFont font;
        QPointF at, to;
        QString text;
    };

    // A sheet starts in the colour, font and position the last one ended in.
    void startSheet()
    {
        sheets_.emplace_back();
        sheets_.back().push_back({Step::Colour, colour_, {}, {}, {}, {}});
        sheets_.back().push_back({Step::Font, {}, font_, {}, {}, {}});
        sheets_.back().push_back({Step::Position, {}, {}, position_, {}, {}});
    }

    std::unique_ptr<PrintSurface> printer_;
    int from_, to_, copies_;
    bool collate_;
    std::vector<std::vector<Step>> sheets_;
    QColor colour_ = Qt::black;
    QFont font_;
    QPointF position_;
};

class SystemPrinters final : public Printers {
public:
    QStringList installed() override
    {
        QStringList names = QPrinterInfo::availablePrinterNames();
        names << kPdfPrinterName;
        return names;
    }

    QString current() override { return currentName(printer()); }

    PrinterCaps measure(int index) override
    {
        const QStringList names = installed();
        if (index < 0 || index >= names.size())
            throw PlatformError(QStringLiteral("プリンタが見つかりません。"));
        const QString& name = names[index];
        if (name == current())
            return measurePrinter(printer());
        if (index == names.size() - 1) {
            QPrinter pdf(QPrinter::HighResolution);
            setUpPdfPrinter(pdf);
            return measurePrinter(pdf);
        }
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            throw PlatformError(QStringLiteral("プリンタが見つかりません。") + name);
        QPrinter other(info, QPrinter::HighResolution);
        other.setResolution(kResolution);
        return measurePrinter(other);
    }

    QPrinter* qprinter() override { return &printer(); }

    std::unique_ptr<PrintSurface> startJob(const QString& documentName) override
    {
        return startPrintJob(printer(), documentName);
    }

private:
    // Made on first use: start-up asks the printer nothing.
    QPrinter& printer()
    {
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (QPrinterInfo::availablePrinterNames().isEmpty() || printer_->outputFormat() == QPrinter::PdfFormat)
                setUpPdfPrinter(*printer_);
            else
                printer_->setResolution(kResolution);
        }
        return *printer_;
    }

    std::unique_ptr<QPrinter> printer_;
};

} // namespace

void setUpPdfPrinter(QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A PDF page has no strip that cannot be printed.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setFullPage(false);
}

PrinterCaps measurePrinter(const QPrinter& printer)
{
    const int resolution = printer.resolution();
    // The printable area is the paper less the strips the printer cannot
    // reach, as a job prints it; margins set on the printer do not count.
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    const QRectF paper = resolution > 0 ? QRectF(layout.fullRectPixels(resolution)) : QRectF();
    const QRectF page = resolution > 0 ? QRectF(layout.paintRectPixels(resolution)) : QRectF();
    if (resolution <= 0 || paper.isEmpty() || page.isEmpty())
        throw PlatformError(QStringLiteral("プリンタの用紙の大きさを得られません。") + currentName(printer));
    PrinterCaps caps;
    caps.twipsPerPixelX = 1440.0 / resolution;
    caps.twipsPerPixelY = 1440.0 / resolution;
    caps.physicalWidth = qRound(paper.width());
    caps.physicalHeight = qRound(paper.height());
    caps.physicalOffsetX = qRound(page.left() - paper.left());
    caps.physicalOffsetY = qRound(page.top() - paper.top());
    caps.printableWidthTwips = qRound(page.width()) * caps.twipsPerPixelX;
    caps.printableHeightTwips = qRound(page.height()) * caps.twipsPerPixelY;
    return caps;
}

std::unique_ptr<PrintSurface> startPrintJob(const QPrinter& printer, const QString& documentName)
{
    auto job = std::make_unique<PainterSurface>(printer, documentName);
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int copies = std::max(1, printer.copyCount());
    if (!range && copies == 1)
        return job;
    const int from = range ? printer.fromPage() : 1;
    const int to = range ? std::max(from, printer.toPage()) : std::numeric_limits<int>::max();
    return std::make_unique<SheetSelection>(std::move(job), from, to, copies, printer.collateCopies());
}

std::unique_ptr<Printers> makeSystemPrinters()
{
    return std::make_unique<SystemPrinters>();
}

} // namespace typoran
