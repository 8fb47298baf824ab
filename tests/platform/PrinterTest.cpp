/*
 * Drives the printer layer end to end: each test builds the system printer list, points its
 * QPrinter at a PDF in a temporary folder, prints through a PrintSurface, then checks the file
 * with the poppler tools (pdfinfo, pdftotext, pdffonts, pdftoppm) run through a small process
 * helper. The surface takes millimetres in the printable area, so the fixture adds the measured
 * physical offset to compare them with the points pdftotext reports or the pixels of a 100 dpi
 * rendering. SetUp must run first, because it selects PDF output and sets the output file that
 * every job writes.
 */
#include "platform/Printer.h"

#include "platform/Errors.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace typoran {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// Returns the tool's standard output, or a text made of the program name and "failed:" when it
// times out or exits non-zero, so callers that search the output just find nothing; only a tool
// that never starts records a failure, and then the result is empty.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A missing tool (poppler-utils) fails the test that needs it.
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << program.toStdString() << " is missing (scripts/install-deps.sh --test installs it)";
        return {};
    }
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The size is set as a float so sizes such as 17.57 points keep their fraction.
QFont font(const QString& family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

// One word of pdftotext's bounding-box output; the tests divide its coordinates by kPointsPerMm to
// compare them with millimetres.
struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the sheet's top left
};

// The words of a page as pdftotext places them.
std::vector<Word> wordsOf(const QString& pdf, int page)
{
    // With -bbox pdftotext writes an HTML page listing each word with its box; -f and -l set to
    // the same number limit it to that page, and "-" sends it to standard output.
    const QString html = run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    // Static so the pattern is built once; captures 1 to 4 are the box and capture 5 the word,
    // which cannot contain '<'.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Words stay in document order, which the tests rely on when pairing them with the texts
        // they printed.
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// A page rendered at 100 dots per inch.
QImage render(const QString& pdf, const QString& folder)
{
    const QString base = folder + "/page";
    // -singlefile drops the page-number suffix, so the image is exactly base plus ".ppm"; if
    // pdftoppm fails the image is null, which callers check.
    run("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    return QImage(base + ".ppm");
}

// Each test gets its own temporary folder and printer list; caps holds the measurement of the last
// installed entry, the built-in PDF printer.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printers = makeSystemPrinters();
        printer = printers->qprinter();
        ASSERT_NE(printer, nullptr);
        // When another printer is current, its QPrinter is set up for PDF output before the output
        // file is set.
        if (printers->current() != kPdfPrinterName)
            setUpPdfPrinter(*printer);
        pdf = dir.filePath("sheets.pdf");
        printer->setOutputFileName(pdf);
        // The PDF printer is listed last, so its index is the list size less one.
        caps = printers->measure(printers->installed().size() - 1);
    }

    // Sheet millimetres of a printable-area position.
    double sheetXMm(double xMm) const { return caps.physicalOffsetX * 25.4 / 600 + xMm; }
    // The offset is in 600 dpi device pixels: times 25.4 over 600 gives millimetres, so an offset
    // of 100 pixels adds about 4.23 mm.
    double sheetYMm(double yMm) const { return caps.physicalOffsetY * 25.4 / 600 + yMm; }

    QTemporaryDir dir;
    std::unique_ptr<Printers> printers;
    QPrinter* printer = nullptr;
    QString pdf;
    PrinterCaps caps;
};

TEST_F(PrinterTest, BuiltInPdfPrinterIsListedLastAndMeasured)
{
    const QStringList installed = printers->installed();
    // The installed list is the system's queues followed by the PDF printer's name.
    EXPECT_EQ(installed, QPrinterInfo::availablePrinterNames() << kPdfPrinterName);
    // With no system queue at all, a fresh list must make the PDF printer current and write PDF.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        auto fresh = makeSystemPrinters();
        EXPECT_EQ(fresh->current(), kPdfPrinterName);
        EXPECT_EQ(fresh->qprinter()->outputFormat(), QPrinter::PdfFormat);
    }

    // A4 (595 x 842 points) at 600 dots per inch, printable to its edges.
    EXPECT_DOUBLE_EQ(caps.twipsPerPixelX, 2.4);
    // 1440 twips to the inch over 600 pixels gives 2.4 twips per pixel.
    EXPECT_DOUBLE_EQ(caps.twipsPerPixelY, 2.4);
    // 595 points / 72 * 600 rounds to 4958 pixels, and 842 / 72 * 600 to 7017.
    EXPECT_EQ(caps.physicalWidth, 4958);
    EXPECT_EQ(caps.physicalHeight, 7017);
    EXPECT_EQ(caps.physicalOffsetX, 0);
    EXPECT_EQ(caps.physicalOffsetY, 0);
    // The printable size may differ from the pixel size times 2.4 by up to two pixels' worth.
    EXPECT_NEAR(caps.printableWidthTwips, 4958 * 2.4, 2 * 2.4);
    EXPECT_NEAR(caps.printableHeightTwips, 7017 * 2.4, 2 * 2.4);

    // Measuring follows the printer the dialog edits.
    printer->setPageOrientation(QPageLayout::Landscape);
    // Turning the shared QPrinter to landscape swaps the measured width and height, so measure
    // reads the printer's current layout.
    const PrinterCaps lying = printers->measure(installed.size() - 1);
    EXPECT_EQ(lying.physicalWidth, 7017);
    EXPECT_EQ(lying.physicalHeight, 4958);

    // Indexes one below zero and one past the last entry both throw PlatformError.
    for (int bad : {-1, static_cast<int>(installed.size())})
        EXPECT_THROW(printers->measure(bad), PlatformError) << bad;
}

TEST_F(PrinterTest, JobWritesPagesTextsAndEmbeddedFonts)
{
    auto surface = printers->startJob(QStringLiteral("タイポラン"));
    EXPECT_EQ(surface->pageNumber(), 1);
    surface->setTextColor(Qt::black);
    surface->setFont(font("IPAGothic", 10));
    surface->setPosition(2, 0);
    surface->printText(QStringLiteral("タイポラン　Version 4.22　[ 12point ] "));
    const QString date = QStringLiteral("作成日 : 2002/8/16");
    // Right-aligns the date at 188 mm by subtracting its measured width.
    surface->setPosition(188 - surface->textWidth(date), 0);
    surface->printText(date);
    // A box from (0, 5) to (190, 6) draws a 1 mm rule under the header.
    surface->box(0, 5, 190, 6, Qt::black);
    surface->setFont(font("DejaVu Sans", 12));
    surface->setPosition(3, 15);
    surface->printText(QStringLiteral("Sphinx of black quartz"));
    surface->setFont(font("IPAGothic", 10));
    surface->setPosition(2, 270);
    surface->printText(QStringLiteral("%1 ページ").arg(surface->pageNumber()));
    // newPage moves the surface to page 2, which pageNumber must report.
    surface->newPage();
    EXPECT_EQ(surface->pageNumber(), 2);
    surface->setPosition(2, 0);
    surface->printText(QStringLiteral("二枚目の見出し"));
    surface->setPosition(2, 270);
    surface->printText(QStringLiteral("%1 ページ").arg(surface->pageNumber()));
    surface->endDocument();

    // pdfinfo is run again on failure only to show what it reported.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n"))) << run("pdfinfo", {pdf}).toStdString();

    // -layout keeps texts where they stand on the page; pages are separated by form feeds.
    const QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split('\f');
    ASSERT_GE(pages.size(), 2);
    const struct {
        int page;
        QStringList texts; // in reading order
    } expected[] = {
        {0, {"タイポラン", "Version 4.22", "[ 12point ]", "作成日 : 2002/8/16", "Sphinx of black quartz", "1 ページ"}},
        {1, {"二枚目の見出し", "2 ページ"}},
    };
    for (const auto& e : expected) {
        // Each text is searched from where the previous one ended, so the reading order is checked
        // as well as presence.
        qsizetype from = 0;
        for (const QString& text : e.texts) {
            const qsizetype at = pages[e.page].indexOf(text, from);
            EXPECT_GE(at, 0) << text.toStdString() << " on page " << e.page + 1 << ":\n"
                             << pages[e.page].toStdString();
            if (at >= 0)
                from = at + text.size();
        }
    }
    // The header and its date share one line.
    const QString header = pages[0].section('\n', 0, 0);
    EXPECT_TRUE(header.contains("タイポラン") && header.contains("作成日")) << header.toStdString();

    const QStringList fonts = run("pdffonts", {pdf}).split('\n');
    for (const QString family : {"IPAGothic", "DejaVuSans"}) {
        bool embedded = false;
        for (const QString& line : fonts) {
            const QStringList fields = line.simplified().split(' ');
            // A pdffonts line ends with emb, sub, uni and the two-field object id, so the embedded
            // flag is fifth from the end; counting from the end copes with font types of several
            // words, and short lines such as headers are skipped.
            if (line.contains(family) && fields.size() > 5 && fields[fields.size() - 5] == "yes")
                embedded = true;
        }
        EXPECT_TRUE(embedded) << family.toStdString() << "\n" << fonts.join('\n').toStdString();
    }
}

// A font's point size is its size on paper and textWidth measures it so.
TEST_F(PrinterTest, FontSizesAndWidthsAreTrueOnPaper)
{
    // Loaded at 2000 pixels with design metrics and no hinting, so each advance over 2000 is its
    // width in ems.
    QRawFont dejaVu(test::testFontDir() + "/DejaVuSans.ttf", 2000, QFont::PreferNoHinting);
    ASSERT_TRUE(dejaVu.isValid());
    const QString ms = QStringLiteral("MMMMMMMMMM");
    double dejaVuEms = 0;
    for (const QPointF& a : dejaVu.advancesForGlyphIndexes(dejaVu.glyphIndexesForString(ms), QRawFont::UseDesignMetrics))
        dejaVuEms += a.x() / 2000;

    const struct {
        const char* family;
        double points;
        QString text;
        double ems; // advance of the text in the font's em
    } cases[] = {
        // IPAGothic gives every full-width character exactly one em.
        {"IPAGothic", 10, QStringLiteral("あいうえお"), 5},
        {"IPAGothic", 17.57, QStringLiteral("漢字"), 2},
        {"DejaVu Sans", 20, ms, dejaVuEms},
        {"DejaVu Sans", 7.5, ms, dejaVuEms},
    };
    auto surface = printers->startJob("widths");
    double y = 10;
    std::vector<double> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
        surface->setFont(font(c.family, c.points));
        // Ems times points gives points, over points per millimetre gives millimetres: 5 ems at 10
        // points is 50 points, about 17.64 mm.
        const double expectedMm = c.ems * c.points / kPointsPerMm;
        const double width = surface->textWidth(c.text);
        // Measured widths must be within 1 percent of the font's design width.
        EXPECT_NEAR(width, expectedMm, expectedMm * 0.01);
        widths.push_back(width);
        surface->setPosition(10, y);
        surface->printText(c.text);
        y += 20;
    }
    surface->endDocument();

    // On paper too: each word spans the measured width.
    const std::vector<Word> words = wordsOf(pdf, 1);
    // Each text has no space, so pdftotext must find exactly one word per case, in the order
    // printed.
    ASSERT_EQ(words.size(), std::size(cases));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, cases[i].text);
        EXPECT_NEAR((words[i].xMax - words[i].xMin) / kPointsPerMm, widths[i], 0.2) << i;
    }
}

// Positions are millimetres from the top left corner of the printable area;
// a text hangs below its position, and a box fills the rectangle between its
// corners in its colour.
TEST_F(PrinterTest, PlacesTextsAndBoxesInMillimetres)
{
    // Margins a dialog left on the printer move nothing: the printable area
    // is only what the printer cannot reach.
    printer->setPageMargins(QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter);
    // Margins of 25 mm must leave the physical offset unchanged, so positions below still count
    // from the printable area's edge.
    ASSERT_EQ(printers->measure(printers->installed().size() - 1).physicalOffsetX, caps.physicalOffsetX);
    auto surface = printers->startJob("places");
    surface->setFont(font("DejaVu Sans", 20));
    surface->setPosition(20, 30);
    surface->printText("Hxq");
    // Ascent in 600 dpi printer pixels, turned into millimetres; it must exceed 5 mm, so the top
    // matching the position shows the baseline lies that far below it.
    const double ascentMm = QFontMetricsF(font("DejaVu Sans", 20), printer).ascent() * 25.4 / 600;
    surface->box(10, 50, 100, 51, Qt::black);
    // Corners given as (100, 62) and (10, 60) check that the box still fills 10 to 100 by 60 to
    // 62.
    surface->box(100, 62, 10, 60, QColor(0, 0, 100));
    surface->setTextColor(QColor(255, 0, 0));
    surface->setFont(font("IPAGothic", 40));
    surface->setPosition(120, 50);
    // A 40 point square glyph in red, sampled to check the text colour.
    surface->printText(QStringLiteral("■"));
    surface->endDocument();

    const std::vector<Word> words = wordsOf(pdf, 1);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_NEAR(words[0].xMin / kPointsPerMm, sheetXMm(20), 0.2);
    // pdftotext puts a word's top at the baseline less the font's ascent.
    EXPECT_NEAR(words[0].yMin / kPointsPerMm, sheetYMm(30), 0.5);
    EXPECT_GT(ascentMm, 5);

    const QImage page = render(pdf, dir.path());
    ASSERT_FALSE(page.isNull());
    // Printable-area millimetres to 100 dpi pixels: sheet millimetres * 100 / 25.4, so with zero
    // offset 55 mm is 216.5, rounded to pixel 217.
    auto at = [&](double xMm, double yMm) {
        return page.pixelColor(qRound(sheetXMm(xMm) * 100 / 25.4), qRound(sheetYMm(yMm) * 100 / 25.4));
    };
    const struct {
        const char* where;
        double x, y;
        QColor colour;
    } pixels[] = {
        {"black rule", 55, 50.5, Qt::black},
        {"black rule, left end", 10.5, 50.5, Qt::black},
        {"black rule, right end", 99.5, 50.5, Qt::black},
        {"left of the rule", 9, 50.5, Qt::white},
        {"right of the rule", 101, 50.5, Qt::white},
        {"above the rule", 55, 49, Qt::white},
        {"between the rules", 55, 55, Qt::white},
        {"blue box, corners swapped", 55, 61, QColor(0, 0, 100)},
        {"blue box, upper part", 55, 60.3, QColor(0, 0, 100)},
        {"below the blue box", 55, 63, Qt::white},
        {"red text", 127, 56, QColor(255, 0, 0)},
    };
    // Each channel may differ by up to 40 from the expected colour.
    for (const auto& p : pixels) {
        const QColor c = at(p.x, p.y);
        EXPECT_NEAR(c.red(), p.colour.red(), 40) << p.where;
        EXPECT_NEAR(c.green(), p.colour.green(), 40) << p.where;
        EXPECT_NEAR(c.blue(), p.colour.blue(), 40) << p.where;
    }
}

// A job cut short leaves no PDF that could pass for a finished one.
TEST_F(PrinterTest, AbandonedJobLeavesNoFile)
{
    // Three ways of cutting a job short; before each, an older file is written at the output path,
    // and it must be gone afterwards too.
    const struct {
        const char* how;
        std::function<void(std::unique_ptr<PrintSurface>&)> end;
    } ways[] = {
        {"abort", [](auto& s) { s->abort(); }},
        {"abort twice", [](auto& s) { s->abort(); s->abort(); }},
        {"surface dropped unfinished", [](auto& s) { s.reset(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        auto surface = printers->startJob("cut short");
        surface->setFont(font("IPAGothic", 10));
        surface->printText(QStringLiteral("一枚目"));
        surface->newPage();
        surface->printText(QStringLiteral("二枚目"));
        // Dropping the surface without endDocument counts as abandoning the job.
        w.end(surface);
        EXPECT_FALSE(QFile::exists(pdf));
    }

    // After the end the document is complete; aborting then changes nothing
    // and further drawing is refused.
    auto surface = printers->startJob("finished");
    surface->printText("done");
    surface->endDocument();
    // abort after endDocument leaves the finished file; later drawing calls throw.
    surface->abort();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_THROW(surface->printText("late"), PlatformError);
    EXPECT_THROW(surface->newPage(), PlatformError);
    EXPECT_THROW(surface->endDocument(), PlatformError);
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
}

TEST_F(PrinterTest, OutputFileThatCannotBeWrittenFailsAtStart)
{
    // The folder does not exist and must not be created, so the job fails when it starts.
    const QString blocked = dir.filePath("missing-folder/sheets.pdf");
    const struct {
        const char* what;
        QString path;
        QString description;
    } cases[] = {
        {"missing folder", blocked, QStringLiteral("出力ファイルを作成できません。") + blocked},
        {"no file name", QString(), QStringLiteral("出力ファイルが指定されていません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printer->setOutputFileName(c.path);
        try {
            // startJob must throw; reaching the next line is a failure.
            printers->startJob("blocked");
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& e) {
            // The message names the path for a missing folder and differs when no file name is
            // set.
            EXPECT_EQ(e.description(), c.description);
        }
    }
    EXPECT_FALSE(QFile::exists(blocked));

    // The printer is still usable afterwards.
    printer->setOutputFileName(pdf);
    // With its output path restored, the same printer still completes a job after the failures.
    auto surface = printers->startJob("after");
    surface->printText("after");
    surface->endDocument();
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
} // namespace typoran
