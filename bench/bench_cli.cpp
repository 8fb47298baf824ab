// The command line against its floors, each pair in the same run:
//   typoran html (all faces)  vs  plain buffered writes of the same bytes
//   typoran pdf (all faces)   vs  the same texts drawn straight to a QPdfWriter
//   typoran list              vs  fc-list : family file
// The built program runs as a user runs it, in a folder of its own (so no
// font.ini: the defaults), without a display.
// Usage: bench_cli HTML_FONTS_CONF PDF_FONTS_CONF
//   (fonts.conf files written by bench/make_fonts.py, e.g. of 10000 and of
//   1000 families). Peak memory is the largest resident size of the program.

#include "app/Form1.h"
#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/UnattendedDialogs.h"

#include "bench/BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace typoran;

namespace {

struct Run {
    double seconds = 0;
    int code = -1;
};

// One run of a program with the given fonts, output thrown away.
Run runProgram(const QString& program, const QStringList& args, const QString& fontsConf, const QString& cwd)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontsConf);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    Run r;
    const auto start = bench::Clock::now();
    p.start(program, args);
    p.waitForFinished(-1);
    r.seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

double medianSeconds(int runs, const std::function<Run()>& once, int expectedCode = 0)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Run r = once();
        if (r.code != expectedCode) {
            std::fprintf(stderr, "run failed with %d\n", r.code);
            std::exit(1);
        }
        times.push_back(r.seconds);
    }
    return bench::median(times);
}

long peakKilobytesOfChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The baseline of the PDF: every selected face's name line and sample
// lines drawn in its face, columns and pages as the print settings give
// them, without the job's checks, header and footer, cuts or progress.
int drawStraight(const QString& path)
{
    FontSystem fonts;
    auto printers = makeSystemPrinters();
    UnattendedDialogs dialogs(nullptr);
    // A folder without "font.ini": the defaults, as the program's run has.
    QTemporaryDir programFolder;
    Form1 form(fonts, *printers, dialogs, programFolder.path());
    form.startUp();
    const PrintLayout layout = form.output().printLayout();
    const Catalogue& cat = form.catalogue();

    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    const double dotsPerMm = 600 / 25.4;
    const double pageHeight = 297 - layout.top - layout.bottom - 16;
    QFont caption;
    caption.setFamilies({fonts.captionFamily()});
    caption.setPointSizeF(10);
    std::array<QStringList, 4> lines;
    for (int c = 1; c <= 3; ++c)
        lines[static_cast<size_t>(c)] = form.output().LoadSampleLines(c);
    double y = 0;
    int pages = 1;
    for (int i = 0; i < cat.count(); ++i) {
        const QStringList& sample = lines[static_cast<size_t>(cat.classOf(i))];
        if (y + layout.linesHeight(sample.size()) + 8 > pageHeight) {
            writer.newPage();
            ++pages;
            y = 0;
        }
        painter.setFont(caption);
        painter.drawText(QPointF(layout.left * dotsPerMm, (layout.top + 10 + y) * dotsPerMm),
                         QStringLiteral("No.%1  ").arg(i + 1) + cat.entry(i).faceName());
        y += 5;
        QFont face = fonts.makeFont(cat.entry(i).faceName(), false, false, false, false, true);
        face.setPointSizeF(layout.size * layout.unit);
        painter.setFont(face);
        for (const QString& line : sample) {
            painter.drawText(QPointF((layout.left + 3) * dotsPerMm, (layout.top + 10 + y) * dotsPerMm), line);
            y += layout.lineStep();
        }
        y += 3;
    }
    painter.end();
    return pages;
}

int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(-1);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_cli HTML_FONTS_CONF PDF_FONTS_CONF\n");
        return 1;
    }
    const QString htmlConf = QString::fromLocal8Bit(argv[1]);
    const QString pdfConf = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("typoran"));
    QFile::copy(QStringLiteral(TYPORAN_PROGRAM), program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);

    // html. The first run makes the pages (not counted); then the program
    // and plain writes of its bytes in turn, both overwriting files of their
    // own, so that each pair meets the same state of the disk, whose
    // writeback makes either time swing; the ratio is taken pair by pair.
    if (runProgram(program, {"html", "out", "--force"}, htmlConf, work).code != 0) {
        std::fprintf(stderr, "the html run failed\n");
        return 1;
    }
    std::vector<std::pair<QString, QByteArray>> pages;
    qint64 bytes = 0;
    for (QDirIterator it(work + QStringLiteral("/out"), QDir::Files); it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        pages.emplace_back(QFileInfo(path).fileName(), f.readAll());
        bytes += pages.back().second.size();
    }
    const QString floorDir = dir.filePath(QStringLiteral("floor"));
    QDir().mkpath(floorDir);
    const auto writePlain = [&] {
        for (const auto& [name, content] : pages) {
            QFile f(floorDir + QLatin1Char('/') + name);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(content);
        }
    };
    writePlain();
    std::vector<double> htmlTimes, floorTimes, ratios;
    for (int i = 0; i < 9; ++i) {
        const Run r = runProgram(program, {"html", "out", "--force"}, htmlConf, work);
        if (r.code != 0) {
            std::fprintf(stderr, "run failed with %d\n", r.code);
            return 1;
        }
        const double plain = bench::millisecondsOf(writePlain) / 1000.0;
        htmlTimes.push_back(r.seconds);
        floorTimes.push_back(plain);
        ratios.push_back(r.seconds / std::max(plain, 1e-6));
    }
    const long htmlPeak = peakKilobytesOfChildren();
    const double html = bench::median(htmlTimes);
    const double floor = bench::median(floorTimes);
    std::printf("html: %zu files, %.1f MB in %.2f s; plain writes %.3f s; ratio %.2f (pairs %.2f to %.2f); "
                "peak %.1f MB\n",
                pages.size(), bytes / 1e6, html, floor, bench::median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                htmlPeak / 1024.0);
    // The same run stopped where the pages would begin (a selection of no
    // face): the program's start, the fonts, "font.ini" and the window.
    const double setUp = medianSeconds(5, [&] {
        return runProgram(program, {"html", "none", "--select", "no face has this name"}, htmlConf, work);
    }, 1);
    std::printf("html: start-up to the first page %.2f s; the pages alone %.2f s, ratio %.2f to plain writes\n",
                setUp, html - setUp, (html - setUp) / std::max(floor, 1e-6));

    // pdf, every face of the second set
    const double pdf = medianSeconds(3, [&] {
        return runProgram(program, {"pdf", "sheets.pdf", "--force"}, pdfConf, work);
    });
    const int cliPages = pdfPages(work + QStringLiteral("/sheets.pdf"));
    qputenv("FONTCONFIG_FILE", pdfConf.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int straightPages = 0;
    const double straight = bench::medianOf(3, [&] {
        straightPages = drawStraight(dir.filePath(QStringLiteral("straight.pdf")));
    }) / 1000.0;
    std::printf("pdf: %d pages in %.2f s; straight QPdfWriter %d pages in %.2f s; ratio %.2f\n", cliPages, pdf,
                straightPages, straight, pdf / std::max(straight, 1e-6));

    // list
    const double list = medianSeconds(5, [&] { return runProgram(program, {"list"}, htmlConf, work); });
    const double fcList = medianSeconds(5, [&] {
        return runProgram(QStringLiteral("fc-list"), {":", "family", "file"}, htmlConf, work);
    });
    std::printf("list: %.3f s; fc-list : family file %.3f s; ratio %.2f\n", list, fcList,
                list / std::max(fcList, 1e-6));
    return 0;
}
