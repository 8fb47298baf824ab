// Printing speed: sample sheets of 50 fonts and of every font of the
// machine, two columns, the default sample texts, to the built-in PDF
// printer, against the floor of drawing the same texts in the same fonts at
// the same places straight to a QPdfWriter. Also the forced sheet count of
// the summary over a large catalogue.
//
// Run: bench_print [repeats] [folder to keep the PDFs in]   (uses the machine's own fonts)

#include "app/Form1.h"
#include "bench/BenchTiming.h"
#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "output/PrintPage.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <variant>
#include <vector>

using namespace typoran;

namespace {

// Answers every question with Yes and sends the printer dialog's job to a
// PDF file.
class YesDialogs final : public Dialogs {
public:
    // The printer dialog points every printer it is handed at this file, so each timed job
    // overwrites the same PDF and its size is read after the last one.
    QString pdfPath;
    // Counts every message with the warning icon, whatever its buttons; main exits with 1 when
    // this is not zero, so any warning during the jobs or the summary fails the run.
    int warnings = 0;
    Answer message(QWidget*, const MessageRequest& r) override
    {
        if (r.icon == Icon::Warning) {
            ++warnings;
            std::fprintf(stderr, "warning: %s\n", qPrintable(r.text));
        }
        return r.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString input(QWidget*, const InputRequest&) override { return {}; }
    // Returning true once the printer is set up for PDF lets the job go on as if the dialog had
    // been confirmed.
    bool printDialog(QWidget*, QPrinter* printer, bool) override
    {
        setUpPdfPrinter(*printer);
        printer->setOutputFileName(pdfPath);
        return true;
    }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    bool openWithDesktop(const QString&) override { return false; }
};

// What the job drew, in order, for the floor to draw again.
struct SetFont { QFont font; };
struct SetColour { QColor colour; };
struct Text { double x, y; QString text; };
struct Box { double x1, y1, x2, y2; QColor colour; };
struct NewPage {};
using Op = std::variant<SetFont, SetColour, Text, Box, NewPage>;

class RecordingPrinters final : public Printers {
public:
    explicit RecordingPrinters(Printers& real) : real_(real) {}
    // startJob wraps the surface only while this points at a vector, so jobs started after it is
    // reset run unwrapped and record nothing.
    std::vector<Op>* record = nullptr; // null: pass through only

    QStringList installed() override { return real_.installed(); }
    QString current() override { return real_.current(); }
    PrinterCaps measure(int index) override { return real_.measure(index); }
    QPrinter* qprinter() override { return real_.qprinter(); }
    std::unique_ptr<PrintSurface> startJob(const QString& name) override
    {
        auto job = real_.startJob(name);
        if (!record)
            return job;
        // The wrapper keeps a reference to the vector, which must outlive the job; in main it is a
        // local of the loop body and outlives the call.
        return std::make_unique<Surface>(std::move(job), *record);
    }

private:
    // Forwards every call to the real surface and appends the calls that change what appears on
    // the page; setPosition only remembers the point, so each Text carries the position set last
    // before it, or 0,0 if none was.
    class Surface final : public PrintSurface {
    public:
        Surface(std::unique_ptr<PrintSurface> real, std::vector<Op>& ops) : real_(std::move(real)), ops_(ops) {}
        void setTextColor(const QColor& c) override { ops_.push_back(SetColour{c}); real_->setTextColor(c); }
        void setFont(const QFont& f) override { ops_.push_back(SetFont{f}); real_->setFont(f); }
        void setPosition(double x, double y) override { x_ = x; y_ = y; real_->setPosition(x, y); }
        // Measuring calls are passed on but not recorded, since the floor draws without measuring.
        double textWidth(const QString& t) override { return real_->textWidth(t); }
        double lineHeight() override { return real_->lineHeight(); }
        void printText(const QString& t) override { ops_.push_back(Text{x_, y_, t}); real_->printText(t); }
        void box(double x1, double y1, double x2, double y2, const QColor& c) override
        {
            ops_.push_back(Box{x1, y1, x2, y2, c});
            real_->box(x1, y1, x2, y2, c);
        }
        int pageNumber() const override { return real_->pageNumber(); }
        void newPage() override { ops_.push_back(NewPage{}); real_->newPage(); }
        // Neither leaves an op; drawFloor's document ends when its painter and writer go out of
        // scope.
        void endDocument() override { real_->endDocument(); }
        void abort() override { real_->abort(); }

    private:
        std::unique_ptr<PrintSurface> real_;
        std::vector<Op>& ops_;
        double x_ = 0, y_ = 0;
    };
    Printers& real_;
};

// The floor: the recorded texts, rules and pages drawn straight onto a PDF
// writer with the printer's page layout, with no measuring and no layout.
void drawFloor(const std::vector<Op>& ops, const QPageLayout& layout, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    // Recorded coordinates are treated as millimetres: at 600 dpi one millimetre is 600 / 25.4,
    // about 23.6 device pixels, so a text at x = 10 lands near 236 px.
    const double pxPerMm = 600 / 25.4;
    // Recorded y is the top of the text while drawText takes the baseline, so the current font's
    // ascent is added; it stays 0 until the first SetFont.
    double ascent = 0;
    for (const Op& op : ops) {
        if (auto* f = std::get_if<SetFont>(&op)) {
            painter.setFont(f->font);
            // Metrics are taken against the writer so they follow its 600 dpi, not the screen's.
            ascent = QFontMetricsF(f->font, &writer).ascent();
        } else if (auto* c = std::get_if<SetColour>(&op)) {
            painter.setPen(c->colour);
        } else if (auto* t = std::get_if<Text>(&op)) {
            painter.drawText(QPointF(t->x * pxPerMm, t->y * pxPerMm + ascent), t->text);
        } else if (auto* b = std::get_if<Box>(&op)) {
            // normalized() lets a box recorded with x2 < x1 or y2 < y1 fill the same area as the
            // other way round.
            painter.fillRect(QRectF(QPointF(b->x1, b->y1) * pxPerMm, QPointF(b->x2, b->y2) * pxPerMm).normalized(),
                             b->colour);
        } else if (std::holds_alternative<NewPage>(op)) {
            writer.newPage();
        }
    }
}

template <typename F>
double bestSeconds(int repeats, F&& f)
{
    // Starts above any real time so the first run always replaces it; with repeats of at least 1
    // the result is the fastest run, in seconds.
    double best = 1e100;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// Clears only entries that are selected, then selects the given indexes; an index given twice is
// just selected twice.
void selectOnly(Catalogue& cat, const std::vector<int>& indexes)
{
    for (int i = 0; i < cat.count(); ++i)
        if (cat.list().isSelected(i))
            cat.setSelected(i, false);
    for (int i : indexes)
        cat.setSelected(i, true);
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    // A non-numeric argument gives atoi 0, clamped to 1, so bestSeconds never returns its starting
    // 1e100.
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dir;
    FontSystem fonts;
    auto system = makeSystemPrinters();
    RecordingPrinters printers(*system);
    YesDialogs dialogs;
    dialogs.pdfPath = dir.filePath("job.pdf");
    Form1 form(fonts, printers, dialogs, dir.path());
    form.startUp();
    form.printPage().Combo6->setText(QStringLiteral("2"));
    Catalogue& cat = form.catalogue();
    const int total = cat.count();

    std::vector<int> fifty;
    for (int i = 0; i < 50 && i < total; ++i)
        fifty.push_back(static_cast<int>(static_cast<long long>(i) * total / std::min(50, total)));
    std::vector<int> all(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
        all[static_cast<size_t>(i)] = i;

    std::printf("fonts of the machine: %d\n", total);
    std::printf("%-10s %8s %6s %10s %12s %10s %8s\n", "selection", "job s", "pages", "PDF KiB", "ms per font",
                "floor s", "ratio");
    struct Run {
        const char* name;
        const std::vector<int>* indexes;
    };
    // Both runs reuse the same form, printers and dialogs; only the selection changes.
    for (const Run& run : {Run{"50 fonts", &fifty}, Run{"all fonts", &all}}) {
        selectOnly(cat, *run.indexes);
        // One recorded job for the floor and the page count, then the timed ones.
        std::vector<Op> ops;
        printers.record = &ops;
        form.printJob->Command5_Click();
        printers.record = nullptr;
        // The first page has no NewPage op, so the page count is one more than the NewPage ops.
        const int pages = 1 + static_cast<int>(std::count_if(
                                  ops.begin(), ops.end(), [](const Op& op) { return std::holds_alternative<NewPage>(op); }));
        const double job = bestSeconds(repeats, [&] { form.printJob->Command5_Click(); });
        // Read after the timed runs, so this is the size of the last job's PDF.
        const qint64 bytes = QFileInfo(dialogs.pdfPath).size();
        // Taken from the real printer after the jobs, so the floor draws on the same page size and
        // margins.
        const QPageLayout layout = system->qprinter()->pageLayout();
        const QString floorPath = dir.filePath("floor.pdf");
        const double floor = bestSeconds(repeats, [&] { drawFloor(ops, layout, floorPath); });
        const int n = static_cast<int>(run.indexes->size());
        std::printf("%-10s %8.3f %6d %10.1f %12.2f %10.3f %8.2f\n", run.name, job, pages, bytes / 1024.0,
                    job * 1000 / n, floor, job / floor);
        std::printf("           floor PDF %.1f KiB\n", QFileInfo(floorPath).size() / 1024.0);
        if (argc > 2)
            QFile::copy(dialogs.pdfPath, QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.pdf").arg(n));
    }

    // The forced sheet count walks the whole catalogue.
    std::vector<std::pair<QString, int>> synthetic;
    const int charSets[] = {128, 0, 0, 2};
    for (int i = 0; i < 3000; ++i)
        synthetic.push_back({QStringLiteral("Synthetic Face %1").arg(i, 4, 10, QChar('0')), charSets[i % 4]});
    cat.fillFrom(synthetic);
    // Selects every entry of the large catalogue, so the summary below counts sheets over all of
    // it.
    for (int i = 0; i < cat.count(); ++i)
        cat.setSelected(i, true);
    const int summaryRepeats = 50;
    std::vector<double> times;
    for (int i = 0; i < summaryRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        form.output().UpdateSummary(true);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    // Sorted so that times[size / 2] is the median (with 50 runs, times[25], the upper of the two
    // middle ones) and back() the slowest.
    std::sort(times.begin(), times.end());
    std::printf("UpdateSummary(true), %d entries all selected: median %.3f ms, max %.3f ms (%s)\n", cat.count(),
                times[times.size() / 2], times.back(), qPrintable(form.printPage().Label12->text()));
    // The exit status reports only warnings, not speed: the ratios against the targets are
    // printed, never checked.
    return dialogs.warnings == 0 ? 0 : 1;
}
