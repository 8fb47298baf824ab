// The print job through the whole window: the button, the question, the
// printer dialog and real PDF sheets read back with the poppler tools.

#include "html/ColourPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "preview/Preview.h"
#include "print/PrintJob.h"
#include "support/MadeFonts.h"
#include "support/app/FormFixture.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

// Readable failures: texts as UTF-8 rather than as bytes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace typoran {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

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

// pdftotext turns the ideographic space into gaps of its own width, so texts
// are compared with every run of blanks as one space.
QString squeezed(QString text)
{
    text.replace(QChar(0x3000), QChar(' '));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// The text of one page (0: all pages), laid out, one line per printed line.
QStringList pageLines(const QString& pdf, int page = 0)
{
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    QStringList lines;
    for (const QString& line : run("pdftotext", args).split('\n'))
        lines << squeezed(line).trimmed();
    return lines;
}

int pageCount(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Embedded fonts by the name pdffonts gives them.
QStringList embeddedFonts(const QString& pdf)
{
    QStringList names;
    const QStringList rows = run("pdffonts", {pdf}).split('\n');
    for (int i = 2; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(' ', Qt::SkipEmptyParts);
        if (cells.size() >= 5 && cells[cells.size() - 5] == QStringLiteral("yes"))
            names << cells[0].section('+', -1);
    }
    return names;
}

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // millimetres from the sheet's top left
};

std::vector<Word> wordsOf(const QString& pdf, int page)
{
    const QString html =
        run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble() / kPointsPerMm,
                         m.captured(2).toDouble() / kPointsPerMm, m.captured(3).toDouble() / kPointsPerMm,
                         m.captured(4).toDouble() / kPointsPerMm});
    }
    return words;
}

std::optional<Word> findWord(const std::vector<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return w;
    return std::nullopt;
}

QString today()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// A printer that breaks down part way through a job, which a real printer
// may do and the PDF printer here never does. It wraps the real printers, so
// everything before the break is really drawn.
class BreakingPrinters final : public Printers {
public:
    explicit BreakingPrinters(std::unique_ptr<Printers> real) : real_(std::move(real)) {}

    int failingNewPage = 0;  // the nth new page fails; 0: none does
    QString overflowingText; // measuring this text overflows

    QStringList installed() override { return real_->installed(); }
    QString current() override { return real_->current(); }
    PrinterCaps measure(int index) override { return real_->measure(index); }
    QPrinter* qprinter() override { return real_->qprinter(); }
    std::unique_ptr<PrintSurface> startJob(const QString& documentName) override
    {
        return std::make_unique<Surface>(real_->startJob(documentName), *this);
    }

private:
    class Surface final : public PrintSurface {
    public:
        Surface(std::unique_ptr<PrintSurface> real, BreakingPrinters& owner) : real_(std::move(real)), owner_(owner) {}
        void setTextColor(const QColor& color) override { real_->setTextColor(color); }
        void setFont(const QFont& font) override { real_->setFont(font); }
        void setPosition(double x, double y) override { real_->setPosition(x, y); }
        double textWidth(const QString& text) override
        {
            if (!owner_.overflowingText.isEmpty() && text == owner_.overflowingText)
                throw PlatformError(QStringLiteral("オーバーフローしました。"), 6);
            return real_->textWidth(text);
        }
        double lineHeight() override { return real_->lineHeight(); }
        void printText(const QString& text) override { real_->printText(text); }
        void box(double x1, double y1, double x2, double y2, const QColor& color) override
        {
            real_->box(x1, y1, x2, y2, color);
        }
        int pageNumber() const override { return real_->pageNumber(); }
        void newPage() override
        {
            if (++newPages_ == owner_.failingNewPage)
                throw PlatformError(QStringLiteral("プリンタが応答しません。"));
            real_->newPage();
        }
        void endDocument() override { real_->endDocument(); }
        void abort() override { real_->abort(); }

    private:
        std::unique_ptr<PrintSurface> real_;
        BreakingPrinters& owner_;
        int newPages_ = 0;
    };

    std::unique_ptr<Printers> real_;
};

// Catalogue of the test fonts, in order:
// 0 IPA Pゴシック, 1 IPAゴシック, 2 IPA明朝 (Japanese); 3 DejaVu Sans Mono,
// 4 DejaVu Sans, 5 Garuda (Western); 6 OpenSymbol, 7 UnDotum (Other).
class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("sheets.pdf");
    }

    // The window, with the printer dialog choosing the built-in PDF
    // printer, its file and then whatever paper the test asks for.
    Form1& start()
    {
        Form1& f = fx.start();
        form = &f;
        fx.dialogs.clear();
        fx.dialogs.onPrintDialog = [this](QPrinter* printer) {
            setUpPdfPrinter(*printer);
            printer->setOutputFileName(pdf);
            if (paper)
                paper(*printer);
        };
        return f;
    }

    void select(const QStringList& faces)
    {
        Catalogue& cat = form->catalogue();
        for (const QString& face : faces) {
            int found = -1;
            for (int i = 0; i < cat.count(); ++i)
                if (cat.entry(i).faceName() == face)
                    found = i;
            ASSERT_GE(found, 0) << qPrintable(face);
            cat.setSelected(found, true);
        }
    }

    void setMargins(const QString& left, const QString& top, const QString& right, const QString& bottom)
    {
        PrintPage& p = form->printPage();
        p.Text2[0]->setText(left);
        p.Text2[1]->setText(top);
        p.Text2[2]->setText(right);
        p.Text2[3]->setText(bottom);
    }

    void setSampleText(int fontClass, const QString& text)
    {
        form->textsPage().Text1[fontClass]->setTextValue(text);
    }

    // Western and Other print the Japanese sample text.
    void followJapanese()
    {
        form->textsPage().Check3[2]->setValue(1);
        form->textsPage().Check3[3]->setValue(1);
    }

    // Presses "印刷" and answers the question.
    void print(Answer answer = Answer::Yes)
    {
        fx.dialogs.answers.push_back(answer);
        form->Command5->click();
    }

    std::vector<MessageRequest> messages() const { return fx.dialogs.messages(); }

    int printDialogs() const
    {
        int n = 0;
        for (const auto& r : fx.dialogs.records)
            if (r.kind == test::ScriptedDialogs::Record::Print) {
                EXPECT_FALSE(r.setupOnly);
                ++n;
            }
        return n;
    }

    void expectIdle()
    {
        EXPECT_EQ(form->Command5->text(), QStringLiteral("印刷"));
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    test::FormFixture fx;
    QTemporaryDir dir;
    QString pdf;
    std::function<void(QPrinter&)> paper;
    Form1* form = nullptr;
};

TEST_F(PrintJobTest, OneSheetWithHeaderBlocksAndFooter)
{
    start();
    select({"IPAゴシック", "DejaVu Sans", "UnDotum"});
    print();

    const auto boxes = messages();
    ASSERT_EQ(boxes.size(), 1u);
    const MessageRequest& question = boxes[0];
    EXPECT_EQ(question.text, QStringLiteral("選択されている、3個のフォントを印刷しますか？") + kCrLf +
                                 QStringLiteral("フォントサイズは、12point、段組数は、1 段です。") + kCrLf +
                                 QStringLiteral("印刷には、1 枚の用紙が必要です。"));
    EXPECT_EQ(question.icon, Icon::Information);
    EXPECT_EQ(question.buttons, Buttons::YesNo);
    EXPECT_EQ(question.title, form->caption());
    EXPECT_EQ(printDialogs(), 1);
    expectIdle();

    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pageCount(pdf), 1);
    const QStringList lines = pageLines(pdf);
    const QString text = lines.join('\n');
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("タイポラン Version 4.22 [ 12point ] 作成日 : ") + today()))
        << qPrintable(lines[0]);
    // The blocks in catalogue order, each with the sample lines of its class.
    const QStringList expected{
        "No.1 IPAゴシック",   "Aaあぁアァ亜宇", "Windowsでコンピュータの世界が広がります。",
        "1234567890.:,;(\"*!?')", "No.2 DejaVu Sans", "AaBbYyZz",
        "The quick brown fox jumps over the lazy dog.", "1234567890.:,;(\"*!?')", "No.3 UnDotum",
        "AaBbYyZz", "The quick brown fox jumps over the lazy dog.", "1234567890.:,;(\"*!?')"};
    QStringList body;
    for (const QString& line : lines.mid(1))
        if (!line.isEmpty() && !line.startsWith(QStringLiteral("出力フォント数")))
            body << line;
    EXPECT_EQ(body, expected) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "出力フォント数 合計 3/8個 ( 日本語 1/3 : 欧文 1/3 : その他 1/2 ) 1 ページ")))
        << qPrintable(text);

    // Each selected face is embedded; the caption face is the IPA Gothic the
    // fixed caption name resolves to; no other face is pulled in.
    QStringList fonts = embeddedFonts(pdf);
    fonts.sort();
    EXPECT_EQ(fonts, (QStringList{"DejaVuSans", "IPAGothic", "UnDotum"}));
}

TEST_F(PrintJobTest, BlocksFillColumnsThenSheets)
{
    start();
    // 20 lines of 4 mm: blocks of 88 mm, two to a column of A4.
    QStringList text;
    for (int i = 1; i <= 20; ++i)
        text << QStringLiteral("行%1").arg(i, 2, 10, QChar('0'));
    setSampleText(1, text.join(kCrLf));
    followJapanese();
    form->printPage().Combo6->setText("2");
    select({"IPA Pゴシック", "IPAゴシック", "IPA明朝", "DejaVu Sans", "OpenSymbol"});
    print();

    EXPECT_TRUE(messages()[0].text.endsWith(QStringLiteral("印刷には、2 枚の用紙が必要です。")));
    ASSERT_EQ(pageCount(pdf), 2);
    const auto first = wordsOf(pdf, 1);
    const auto second = wordsOf(pdf, 2);
    for (const char* n : {"No.1", "No.2", "No.3", "No.4"})
        EXPECT_TRUE(findWord(first, n)) << n;
    EXPECT_FALSE(findWord(first, "No.5"));
    ASSERT_TRUE(findWord(second, "No.5"));
    EXPECT_TRUE(pageLines(pdf, 2).join('\n').contains(QStringLiteral("2 ページ")));
    EXPECT_TRUE(pageLines(pdf, 1).join('\n').contains(QStringLiteral("1 ページ")));

    // Positions in sheet millimetres; the printable area starts a fraction
    // of a millimetre from where the whole-millimetre geometry says.
    const Word no1 = *findWord(first, "No.1");
    const Word no2 = *findWord(first, "No.2");
    const Word no3 = *findWord(first, "No.3");
    const Word no4 = *findWord(first, "No.4");
    const Word no5 = *findWord(second, "No.5");
    EXPECT_NEAR(no1.xMin, 10, 1);      // the left margin
    EXPECT_NEAR(no1.yMin, 20 + 10, 1.5); // the top margin and the header
    EXPECT_NEAR(no2.xMin, no1.xMin, 0.1);
    EXPECT_NEAR(no2.yMin - no1.yMin, 5 + 20 * 4 + 3, 0.1);
    EXPECT_NEAR(no3.xMin - no1.xMin, 95, 0.1); // (210 - 10 - 10) \ 2
    EXPECT_NEAR(no3.yMin, no1.yMin, 0.1);
    EXPECT_NEAR(no4.yMin, no2.yMin, 0.1);
    EXPECT_NEAR(no5.xMin, no1.xMin, 0.1);
    EXPECT_NEAR(no5.yMin, no1.yMin, 0.1);
    // Sample lines are indented 3 mm, the first one 5 mm below the name.
    const Word line1 = *findWord(first, QStringLiteral("行01"));
    EXPECT_NEAR(line1.xMin - no1.xMin, 3, 0.3);
    EXPECT_NEAR(line1.yMin - no1.yMin, 5, 0.5);
}

TEST_F(PrintJobTest, SampleSizeAndLineStepFollowTheUnit)
{
    struct Case {
        const char* size;
        const char* unit;
        double points;   // size of the sample lines' font
        double lineStep; // millimetres between sample lines
    };
    const Case cases[] = {
        {"12", "point", 12, 4},  // floor(4.8)
        {"5", "mm", 17.57, 7},   // floor(3.514 * 5 * 0.4)
        {"30", "point", 30, 12},
    };
    double heightPerPoint = 0; // of the word's box, the same for every size of one face
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + c.unit);
        start();
        QFile::remove(pdf);
        form->printPage().Combo1->setText(c.size);
        form->printPage().Combo7->setText(c.unit);
        select({"DejaVu Sans"});
        print();
        const auto words = wordsOf(pdf, 1);
        const auto first = findWord(words, "AaBbYyZz");
        const auto second = findWord(words, "The");
        ASSERT_TRUE(first && second);
        EXPECT_NEAR(second->yMin - first->yMin, c.lineStep, 0.1);
        const double perPoint = (first->yMax - first->yMin) / c.points;
        if (heightPerPoint == 0)
            heightPerPoint = perPoint;
        EXPECT_NEAR(perPoint / heightPerPoint, 1, 0.02);
    }
}

TEST_F(PrintJobTest, LinesThatWouldReachTheFooterRuleAreSkipped)
{
    struct Case {
        const char* size;
        const char* unit;
    };
    // At 12 points a line is shorter than its step; at 40 points it is taller,
    // so a line that starts above the rule would reach across it.
    const Case cases[] = {{"12", "point"}, {"40", "point"}, {"12", "mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + c.unit);
        start();
        QFile::remove(pdf);
        form->printPage().Combo1->setText(c.size);
        form->printPage().Combo7->setText(c.unit);
        QStringList text;
        for (int i = 1; i <= 80; ++i)
            text << QStringLiteral("行%1").arg(i, 2, 10, QChar('0'));
        setSampleText(1, text.join(kCrLf));
        select({"IPAゴシック", "IPA明朝"});
        print();

        // Each tall block is the first on its sheet; the second goes to a new one.
        ASSERT_EQ(pageCount(pdf), 2);
        const double rule = 297 - 20 - 6; // top of the footer rule, sheet millimetres
        const int step = int(std::floor((QString(c.unit) == "point" ? 1 : 3.514) * QString(c.size).toDouble() * 0.4));
        for (int page = 1; page <= 2; ++page) {
            const auto words = wordsOf(pdf, page);
            std::optional<Word> last;
            int lastNumber = 0;
            for (const Word& w : words) {
                if (w.text.startsWith(QStringLiteral("行"))) {
                    last = w;
                    lastNumber = w.text.mid(1).toInt();
                }
            }
            ASSERT_TRUE(last) << page;
            ASSERT_LT(lastNumber, 80);
            // The last line printed stays above the rule; the next one,
            // one step lower, would have crossed it.
            EXPECT_LE(last->yMax, rule + 0.05) << page;
            EXPECT_GT(last->yMax + step, rule) << page;
            EXPECT_TRUE(pageLines(pdf, page).join('\n').contains(QStringLiteral("%1 ページ").arg(page)));
        }
    }
}

// Margins that a dialog may have left on the printer are no second margin:
// the sheet's margins are the four boxes, and whatever the paper, nothing
// printed crosses the header rule, the footer rule or the sheet's edge.
TEST_F(PrintJobTest, NothingCrossesTheRulesOrTheSheetEdge)
{
    struct Paper {
        const char* name;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation orientation;
    };
    const Paper papers[] = {
        {"A4 upright", QPageSize::A4, QPageLayout::Portrait},
        {"A4 lying", QPageSize::A4, QPageLayout::Landscape},
        {"A5 upright", QPageSize::A5, QPageLayout::Portrait},
        {"A6 lying", QPageSize::A6, QPageLayout::Landscape},
    };
    const double dialogMargins[] = {0, 25};
    struct Margins {
        int L, T, R, B;
    };
    const Margins designMargins[] = {{10, 20, 10, 20}, {1, 1, 1, 1}, {25, 30, 20, 35}};
    QStringList text;
    for (int i = 1; i <= 6; ++i)
        text << QStringLiteral("%1行目の見本 Sample").arg(i);

    int printed = 0;
    for (const Paper& paperCase : papers) {
        for (double dialogMargin : dialogMargins) {
            for (const Margins& m : designMargins) {
                const std::string name = std::string(paperCase.name) + ", dialog margins " +
                                         std::to_string(int(dialogMargin)) + ", margins " + std::to_string(m.L) +
                                         "/" + std::to_string(m.T) + "/" + std::to_string(m.R) + "/" +
                                         std::to_string(m.B);
                SCOPED_TRACE(name);
                start();
                QFile::remove(pdf);
                paper = [&](QPrinter& p) {
                    p.setPageSize(QPageSize(paperCase.id));
                    p.setPageOrientation(paperCase.orientation);
                    p.setPageMargins(QMarginsF(dialogMargin, dialogMargin, dialogMargin, dialogMargin),
                                     QPageLayout::Millimeter);
                };
                setSampleText(1, text.join(kCrLf));
                followJapanese();
                form->printPage().Combo1->setText("24");
                form->printPage().Combo6->setText("2");
                setMargins(QString::number(m.L), QString::number(m.T), QString::number(m.R), QString::number(m.B));
                select({"IPAゴシック", "IPA明朝", "DejaVu Sans", "UnDotum", "OpenSymbol"});
                print();
                if (!QFile::exists(pdf)) {
                    // Only a sheet without room for a line may be refused.
                    ASSERT_EQ(messages().size(), 2u);
                    EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("大きすぎて"))) << qPrintable(messages()[1].text);
                    continue;
                }
                ++printed;
                const QSizeF sheet = QPageSize(paperCase.id).size(QPageSize::Millimeter);
                const double W = paperCase.orientation == QPageLayout::Portrait ? sheet.width() : sheet.height();
                const double H = paperCase.orientation == QPageLayout::Portrait ? sheet.height() : sheet.width();
                // The rules, sheet millimetres: a PDF page is printable to its edges.
                const double headerTop = m.T + 5, headerBottom = m.T + 6;
                const double footerTop = H - m.B - 6, footerBottom = H - m.B - 5;
                constexpr double eps = 0.1;
                const int pages = pageCount(pdf);
                ASSERT_GE(pages, 1);
                int body = 0;
                for (int page = 1; page <= pages; ++page) {
                    const auto words = wordsOf(pdf, page);
                    std::vector<Word> header, footer;
                    for (const Word& w : words) {
                        const std::string where = w.text.toStdString() + " on page " + std::to_string(page);
                        EXPECT_GE(w.xMin, -eps) << where;
                        EXPECT_GE(w.yMin, -eps) << where;
                        EXPECT_LE(w.xMax, W + eps) << where;
                        EXPECT_LE(w.yMax, H + eps) << where;
                        if (w.yMax <= headerTop + eps) {
                            header.push_back(w);
                        } else if (w.yMin >= footerBottom - eps) {
                            footer.push_back(w);
                        } else {
                            ++body;
                            EXPECT_GE(w.yMin, headerBottom - eps) << where;
                            EXPECT_LE(w.yMax, footerTop + eps) << where;
                        }
                    }
                    // Texts of one header or footer line never print over each other.
                    for (const auto* line : {&header, &footer}) {
                        std::vector<Word> sorted = *line;
                        std::sort(sorted.begin(), sorted.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
                        for (size_t i = 1; i < sorted.size(); ++i)
                            EXPECT_LE(sorted[i - 1].xMax, sorted[i].xMin + eps)
                                << sorted[i - 1].text.toStdString() << " over " << sorted[i].text.toStdString();
                    }
                    EXPECT_FALSE(header.empty()) << page;
                    EXPECT_FALSE(footer.empty()) << page;
                }
                EXPECT_GT(body, 0);
            }
        }
    }
    EXPECT_GE(printed, 20);
}

TEST_F(PrintJobTest, HeaderAndFooterTextsAreCutInsteadOfOverprinted)
{
    struct Case {
        const char* margin;   // left and right, on A6 upright (105 mm)
        bool dateWhole;       // the right-hand texts keep their place whole
    };
    const Case cases[] = {{"25", true}, {"44", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        start();
        QFile::remove(pdf);
        paper = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A6)); };
        setMargins(c.margin, "20", c.margin, "20");
        select({"IPAゴシック", "DejaVu Sans"});
        print();
        ASSERT_TRUE(QFile::exists(pdf)) << qPrintable(messages().back().text);

        const QStringList lines = pageLines(pdf, 1);
        QString header, footer;
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            if (header.isEmpty())
                header = line;
            footer = line;
        }
        const QString date = QStringLiteral("作成日 : ") + today();
        const QString title = QStringLiteral("タイポラン Version 4.22 [ 12point ]");
        const QString summary = QStringLiteral("出力フォント数 2 / 8個 ( 日 1 : 欧 1 : 他 0 )");
        if (c.dateWhole) {
            EXPECT_TRUE(header.endsWith(QStringLiteral("... ") + date)) << qPrintable(header);
            EXPECT_TRUE(title.startsWith(header.section(QStringLiteral("..."), 0, 0))) << qPrintable(header);
            EXPECT_TRUE(footer.endsWith(QStringLiteral("... 1 ページ"))) << qPrintable(footer);
            EXPECT_TRUE(summary.startsWith(footer.section(QStringLiteral("..."), 0, 0))) << qPrintable(footer);
        } else {
            // Not even the date fits: it is cut itself, and nothing is left
            // for the title.
            EXPECT_TRUE(header.endsWith(QStringLiteral("..."))) << qPrintable(header);
            EXPECT_TRUE(date.startsWith(header.chopped(3))) << qPrintable(header);
        }
        // Geometry: the texts of a line keep apart and inside the rule's ends.
        for (const auto& line : {wordsOf(pdf, 1)}) {
            std::vector<Word> sorted;
            for (const Word& w : line)
                if (w.yMax < 20 + 5 || w.yMin > 148 - 20 - 5)
                    sorted.push_back(w);
            std::sort(sorted.begin(), sorted.end(), [](const Word& a, const Word& b) {
                return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
            });
            const double margin = QString(c.margin).toDouble();
            for (size_t i = 0; i < sorted.size(); ++i) {
                EXPECT_GE(sorted[i].xMin, margin + 2 - 0.1) << sorted[i].text.toStdString();
                EXPECT_LE(sorted[i].xMax, 105 - margin - 2 + 0.1) << sorted[i].text.toStdString();
                if (i > 0 && std::abs(sorted[i].yMin - sorted[i - 1].yMin) < 1) {
                    EXPECT_LE(sorted[i - 1].xMax, sorted[i].xMin) << sorted[i].text.toStdString();
                }
            }
        }
    }
}

// The page numbers of the footers, sheet by sheet.
std::vector<int> footerNumbers(const QString& pdf)
{
    std::vector<int> numbers;
    static const QRegularExpression pageText(QStringLiteral("(\\d+) ページ$"));
    for (int page = 1, pages = pageCount(pdf); page <= pages; ++page) {
        int number = 0;
        for (const QString& line : pageLines(pdf, page))
            if (const auto m = pageText.match(line); m.hasMatch())
                number = m.captured(1).toInt();
        numbers.push_back(number);
    }
    return numbers;
}

TEST_F(PrintJobTest, PageRangeAndCopiesAreHonoured)
{
    struct Case {
        const char* name;
        int from, to; // 0, 0: all sheets
        int copies;
        bool collate;
        std::vector<int> sheets; // footers' page numbers in the PDF; empty: refused
    };
    const Case cases[] = {
        {"all", 0, 0, 1, true, {1, 2, 3}},
        {"pages 2 to 2", 2, 2, 1, true, {2}},
        {"pages 2 to 3", 2, 3, 1, true, {2, 3}},
        {"range past the end", 3, 9, 1, true, {3}},
        {"2 copies collated", 0, 0, 2, true, {1, 2, 3, 1, 2, 3}},
        {"2 copies not collated", 0, 0, 2, false, {1, 1, 2, 2, 3, 3}},
        {"pages 1 to 2, 3 copies", 1, 2, 3, true, {1, 2, 1, 2, 1, 2}},
        {"no sheet in the range", 4, 5, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        QFile::remove(pdf);
        paper = [&](QPrinter& p) {
            p.setPrintRange(c.from > 0 ? QPrinter::PageRange : QPrinter::AllPages);
            p.setFromTo(c.from, c.to);
            p.setCopyCount(c.copies);
            p.setCollateCopies(c.collate);
        };
        QStringList text;
        for (int i = 1; i <= 80; ++i)
            text << QStringLiteral("行%1").arg(i);
        setSampleText(1, text.join(kCrLf)); // one sheet per block
        select({"IPA Pゴシック", "IPAゴシック", "IPA明朝"});
        print();
        if (c.sheets.empty()) {
            ASSERT_EQ(messages().size(), 2u);
            EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("印刷するページがありません"))) << qPrintable(messages()[1].text);
            EXPECT_FALSE(QFile::exists(pdf));
            expectIdle();
            continue;
        }
        ASSERT_EQ(messages().size(), 1u) << qPrintable(messages().back().text);
        EXPECT_EQ(footerNumbers(pdf), c.sheets);
        // Each sheet carries its own block: sheet n shows No.n.
        for (int page = 1; page <= int(c.sheets.size()); ++page)
            EXPECT_TRUE(pageLines(pdf, page).join('\n').contains(QStringLiteral("No.%1 ").arg(c.sheets[size_t(page - 1)])))
                << page;
    }
}

// The printer setup and the print dialog may both change the paper; the
// label and the sheet count show it at once, on whatever tab.
TEST_F(PrintJobTest, PaperLabelAndSheetCountFollowTheDialogs)
{
    start();
    QStringList text;
    for (int i = 1; i <= 12; ++i)
        text << QStringLiteral("行%1").arg(i);
    setSampleText(1, text.join(kCrLf)); // blocks of 5 + 12 x 4 + 3 = 56 mm
    select({"IPA Pゴシック", "IPAゴシック", "IPA明朝"});
    form->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(form->printPage().Label33->text(), QStringLiteral("Ａ４縦 (210x297mm)"));
    EXPECT_EQ(form->printPage().Label12->text(), QStringLiteral("1 枚"));

    // The setup button, while another tab is shown.
    form->SSTab1->setCurrentIndex(0);
    fx.dialogs.onPrintDialog = [](QPrinter* p) {
        p->setPageSize(QPageSize(QPageSize::A5));
        p->setPageOrientation(QPageLayout::Landscape);
    };
    form->Command4->click();
    ASSERT_EQ(fx.dialogs.records.size(), 1u);
    EXPECT_TRUE(fx.dialogs.records[0].setupOnly);
    // A5 lying: 148 - 20 - 20 - 6 leaves room for one block of 56 mm a sheet.
    EXPECT_EQ(form->printPage().Label33->text(), QStringLiteral("Ａ５横 (148x210mm)"));
    EXPECT_EQ(form->printPage().Label12->text(), QStringLiteral("3 枚"));

    // The print dialog turns it upright: two blocks a sheet.
    fx.dialogs.clear();
    fx.dialogs.onPrintDialog = [this](QPrinter* p) {
        p->setOutputFileName(pdf);
        p->setPageOrientation(QPageLayout::Portrait);
    };
    print();
    EXPECT_TRUE(messages()[0].text.endsWith(QStringLiteral("印刷には、3 枚の用紙が必要です。")));
    EXPECT_EQ(form->printPage().Label33->text(), QStringLiteral("Ａ５縦 (148x210mm)"));
    EXPECT_EQ(form->printPage().Label12->text(), QStringLiteral("2 枚"));
    EXPECT_EQ(pageCount(pdf), 2);
}

TEST_F(PrintJobTest, LongNamesAndLinesAreCutToTheColumn)
{
    start();
    form->printPage().Combo6->setText("10"); // columns of (210 - 20) \ 10 = 19 mm
    select({"DejaVu Sans Mono"});
    print();

    const auto words = wordsOf(pdf, 1);
    QString name, line;
    double nameLeft = 0, lineLeft = 0, lineRight = 0;
    for (const QString& l : pageLines(pdf)) {
        if (l.startsWith(QStringLiteral("No.1")))
            name = l;
        if (l.startsWith(QStringLiteral("The")))
            line = l;
    }
    ASSERT_TRUE(name.endsWith(QStringLiteral("..."))) << qPrintable(name);
    const QString kept = name.chopped(3);
    EXPECT_TRUE(QStringLiteral("No.1 DejaVu Sans Mono").startsWith(kept)) << qPrintable(name);
    EXPECT_GT(kept.size(), 4);
    EXPECT_LT(kept.size(), 21);

    // The sample line is cut without a mark, to no more than w - 5.
    ASSERT_FALSE(line.isEmpty());
    EXPECT_FALSE(line.endsWith(QStringLiteral("...")));
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    EXPECT_TRUE(sample.startsWith(line)) << qPrintable(line);
    EXPECT_LT(line.size(), sample.size());
    for (const Word& w : words) {
        if (w.text == QStringLiteral("No.1"))
            nameLeft = w.xMin;
        if (w.text == QStringLiteral("The"))
            lineLeft = w.xMin;
        if (lineLeft > 0 && std::abs(w.yMin - findWord(words, "The")->yMin) < 0.5)
            lineRight = std::max(lineRight, w.xMax);
    }
    EXPECT_NEAR(lineLeft - nameLeft, 3, 0.3);
    EXPECT_LE(lineRight - nameLeft, 3 + 14 + 0.2);
    EXPECT_GT(lineRight - nameLeft, 3 + 14 - 3); // not cut shorter than one character needs
}

TEST_F(PrintJobTest, ButtonShowsTheProgressOfEveryEntry)
{
    start();
    select({"IPAゴシック", "DejaVu Sans", "OpenSymbol"}); // entries 1, 4 and 6 of 8
    struct Seen {
        QString caption;
        bool enabled;
        bool hourglass;
    };
    std::vector<Seen> seen;
    QObject::connect(form->printJob, &PrintJob::captionShown, form, [&](const QString& shown) {
        EXPECT_EQ(shown, form->Command5->text());
        const QCursor* cursor = QApplication::overrideCursor();
        seen.push_back({form->Command5->text(), form->isEnabled(), cursor && cursor->shape() == Qt::WaitCursor});
    });
    print();

    const QStringList expected{"0.0%", "33.3%", "33.3%", "33.3%", "66.7%", "66.7%", "100.0%", "100.0%"};
    ASSERT_EQ(seen.size(), static_cast<size_t>(expected.size()));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].caption, expected[static_cast<int>(i)]) << i;
        EXPECT_FALSE(seen[i].enabled) << i;
        EXPECT_TRUE(seen[i].hourglass) << i;
    }
    expectIdle();
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(PrintJobTest, NoOrCancelStopsQuietly)
{
    struct Case {
        const char* name;
        Answer answer;
        bool dialogAccepts;
        int dialogs;
    };
    const Case cases[] = {
        {"no to the question", Answer::No, true, 0},
        {"printer dialog cancelled", Answer::Yes, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        select({"IPAゴシック", "DejaVu Sans"});
        form->printPage().Combo1->setText("5");
        form->printPage().Combo7->setText("mm");
        form->printPage().Combo6->setText("2");
        fx.dialogs.printAnswers = {c.dialogAccepts};
        print(c.answer);

        ASSERT_EQ(messages().size(), 1u);
        // "point" whatever the unit.
        EXPECT_TRUE(messages()[0].text.contains(
            kCrLf + QStringLiteral("フォントサイズは、5point、段組数は、2 段です。") + kCrLf));
        EXPECT_EQ(printDialogs(), c.dialogs);
        EXPECT_FALSE(QFile::exists(pdf));
        expectIdle();
        fx.dialogs.printAnswers.clear();
    }
}

TEST_F(PrintJobTest, FailureIsReportedAndTheCutShortDocumentRemoved)
{
    struct Case {
        const char* name;
        QString path;          // where the PDF goes
        int failingNewPage;    // 0: the printer never breaks
        QString cause;         // the start of the reported cause
        rlim_t fileSizeLimit = 0; // bytes a file may grow to, as on a full disk; 0: no limit
    };
    const Case cases[] = {
        {"unwritable file", "/nonexistent-folder/sheets.pdf", 0, QStringLiteral("出力ファイルを作成できません。")},
        {"printer breaks on the second new sheet", QString(), 2, QStringLiteral("プリンタが応答しません。")},
        {"disk fills up", QString(), 0, QStringLiteral("出力ファイルを書き込めません。"), 4000},
    };
    auto owned = std::make_unique<BreakingPrinters>(std::move(fx.printers));
    BreakingPrinters& breaking = *owned;
    fx.printers = std::move(owned);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        breaking.failingNewPage = c.failingNewPage;
        start();
        if (!c.path.isEmpty())
            pdf = c.path;
        QStringList text;
        for (int i = 1; i <= 80; ++i)
            text << QStringLiteral("行%1").arg(i);
        setSampleText(1, text.join(kCrLf)); // one sheet per block
        select({"IPA Pゴシック", "IPAゴシック", "IPA明朝"});
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        void (*oldHandler)(int) = SIG_DFL;
        if (c.fileSizeLimit > 0) {
            // Past the limit a write fails with EFBIG instead of a signal.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{c.fileSizeLimit, old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        print();
        if (c.fileSizeLimit > 0) {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }

        const auto boxes = messages();
        ASSERT_EQ(boxes.size(), 2u);
        const MessageRequest& failure = boxes[1];
        EXPECT_TRUE(failure.text.startsWith(QStringLiteral("印刷時にエラーが発生しました！") + kCrLf +
                                            QStringLiteral("原因：") + c.cause))
            << qPrintable(failure.text);
        EXPECT_EQ(failure.icon, Icon::Warning);
        EXPECT_EQ(failure.buttons, Buttons::Ok);
        EXPECT_EQ(failure.title, form->caption());
        // A sheet was already drawn when the printer broke; no file that
        // looks like the whole set is left behind.
        EXPECT_FALSE(QFile::exists(pdf));
        expectIdle();

        // The next job, to a writable file on a printer that holds up, is
        // whole: the failure leaves nothing behind in the printer.
        breaking.failingNewPage = 0;
        pdf = dir.filePath("sheets.pdf");
        fx.dialogs.clear();
        print();
        EXPECT_EQ(messages().size(), 1u) << qPrintable(messages().back().text);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pageCount(pdf), 3);
        EXPECT_TRUE(pageLines(pdf, 3).join('\n').contains(QStringLiteral("3 ページ")));
        expectIdle();
        QFile::remove(pdf);
    }
}

TEST_F(PrintJobTest, OverflowWhileMeasuringALineIsReportedAndTheJobGoesOn)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    auto breaking = std::make_unique<BreakingPrinters>(std::move(fx.printers));
    breaking->overflowingText = line;
    fx.printers = std::move(breaking);
    start();
    select({"DejaVu Sans", "Garuda"});
    print();

    const auto boxes = messages();
    ASSERT_EQ(boxes.size(), 3u);
    for (int i = 1; i <= 2; ++i) {
        const QString face = i == 1 ? QStringLiteral("DejaVu Sans") : QStringLiteral("Garuda");
        EXPECT_EQ(boxes[i].text, face + QStringLiteral(" の印刷時にエラーが発生しました！") + kCrLf +
                                     QStringLiteral("'") + line +
                                     QStringLiteral("' は、正しく印刷されない可能性があります。"));
        EXPECT_EQ(boxes[i].icon, Icon::Warning);
    }
    // The line is printed as it stood, and the rest of the job completes.
    const QString text = pageLines(pdf).join('\n');
    EXPECT_EQ(text.count(line), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("1 ページ")));
    expectIdle();
}

TEST_F(PrintJobTest, SettingsWithoutALayoutAreRefusedBeforeAnything)
{
    struct Case {
        const char* name;
        QString left, top, right, bottom, size, unit, columns;
        QString firstLine; // empty: printed
    };
    const QString margins = QStringLiteral("余白の設定に誤りがあります！");
    const QString columns = QStringLiteral("段組の設定に誤りがあります！");
    const QString size = QStringLiteral("印刷フォントサイズの設定に誤りがあります！");
    const Case cases[] = {
        {"columns of 4 mm", "81", "20", "81", "20", "12", "point", "10", columns},
        {"columns of 5 mm", "80", "20", "80", "20", "12", "point", "10", {}},
        {"huge left margin", "1e300", "20", "10", "20", "12", "point", "1", margins},
        {"huge negative margins", "-1e12", "20", "-1e12", "20", "12", "point", "1", margins},
        {"margin beyond the sheet", "10", "300", "10", "20", "12", "point", "1", margins},
        {"negative margin", "-5", "20", "10", "20", "12", "point", "1", {}},
        {"no room between header and footer", "10", "150", "10", "130", "12", "point", "1", margins},
        {"huge size", "10", "20", "10", "20", "1e9", "point", "1", size},
        {"size taller than the sheet", "10", "20", "10", "20", "300", "mm", "1", size},
        {"largest listed size", "10", "20", "10", "20", "50", "mm", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        QFile::remove(pdf);
        select({"IPAゴシック", "DejaVu Sans Mono"});
        setMargins(c.left, c.top, c.right, c.bottom);
        form->printPage().Combo1->setText(c.size);
        form->printPage().Combo7->setText(c.unit);
        form->printPage().Combo6->setText(c.columns);
        form->SSTab1->setCurrentIndex(0);
        print();

        const auto boxes = messages();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.firstLine.isEmpty()) {
            EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
            EXPECT_TRUE(QFile::exists(pdf));
            EXPECT_GE(pageCount(pdf), 1);
        } else {
            EXPECT_TRUE(boxes[0].text.startsWith(c.firstLine + kCrLf)) << qPrintable(boxes[0].text);
            EXPECT_EQ(boxes[0].icon, Icon::Warning);
            EXPECT_EQ(boxes[0].title, form->caption());
            EXPECT_EQ(printDialogs(), 0);
            EXPECT_EQ(form->SSTab1->currentIndex(), 1);
            EXPECT_FALSE(QFile::exists(pdf));
        }
        expectIdle();
    }
}

TEST_F(PrintJobTest, PaperChosenInTheDialogIsCheckedAgain)
{
    start();
    select({"IPAゴシック"});
    setMargins("60", "20", "60", "20"); // 90 mm wide on A4, nothing on A6
    paper = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A6)); };
    print();

    const auto boxes = messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("段組の設定に誤りがあります！"))) << qPrintable(boxes[1].text);
    EXPECT_EQ(printDialogs(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
    expectIdle();
}

TEST_F(PrintJobTest, FooterSummaryFollowsThePrintableWidth)
{
    struct Case {
        const char* margin;
        QString summary;
    };
    const Case cases[] = {
        {"30", QStringLiteral("出力フォント数 1 / 8個 ( 日 1 : 欧 0 : 他 0 )")}, // 210 - 60 = 150
        {"29", QStringLiteral("出力フォント数 合計 1/8個 ( 日本語 1/3 : 欧文 0/3 : その他 0/2 )")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        start();
        select({"IPA明朝"});
        setMargins(c.margin, "20", c.margin, "20");
        print();
        const QString text = pageLines(pdf).join('\n');
        EXPECT_TRUE(text.contains(c.summary + QStringLiteral(" 1 ページ"))) << qPrintable(text);
    }
}

TEST_F(PrintJobTest, SampleLinesUseOnlyTheirOwnFace)
{
    start();
    form->textsPage().Check3[2]->setValue(1); // Western prints the Japanese text
    select({"Garuda"});
    print();

    // Garuda has no kana or kanji: they stay its own missing glyphs instead
    // of being borrowed from a Japanese face.
    const QString text = pageLines(pdf).join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("No.1 Garuda")));
    EXPECT_FALSE(text.contains(QStringLiteral("コンピュータ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Windows")));
    QStringList fonts = embeddedFonts(pdf);
    fonts.sort();
    EXPECT_EQ(fonts, (QStringList{"Garuda", "IPAGothic"}));
}

// Pixel rows of area that carry dark ink.
int inkHeight(const QImage& image, const QRect& area)
{
    int rows = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++rows;
                break;
            }
    return rows;
}

// Qt matches family names without regard to case; each of these families is
// still drawn from its own file in the list, the preview and the sheets.
TEST_F(PrintJobTest, FamiliesDifferingOnlyInCaseEachKeepTheirOwnFace)
{
    const test::MadeFonts made({"CaseName:200", "casename:450", "CASENAME:700"});
    ASSERT_EQ(made.error(), QString());
    start();
    form->showStartWindow();
    Catalogue& cat = form->catalogue();
    ListView& list = form->listView();
    const QStringList faces{"CaseName", "casename", "CASENAME"};
    std::vector<int> entries;
    for (const QString& face : faces) {
        int found = -1;
        for (int i = 0; i < cat.count(); ++i)
            if (cat.entry(i).faceName() == face)
                found = i;
        ASSERT_GE(found, 0) << qPrintable(face);
        entries.push_back(found);
    }
    list.Sc1->setValue(*std::min_element(entries.begin(), entries.end()));
    ASSERT_GE(list.VisibleRows, 3);

    std::vector<int> rowInk, previewInk;
    for (int e : entries) {
        const int k = e - list.topRow();
        const QRect row(0, list.rowBoundary(k), list.drawWidth(), list.rowBoundary(k + 1) - list.rowBoundary(k));
        rowInk.push_back(inkHeight(list.backingImage(), row));
        form->preview().ShowPreview(e);
        const QImage shown =
            form->preview().Label4->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The window is small: the label shows the first line only.
        previewInk.push_back(inkHeight(shown, shown.rect()));
    }
    // Bars of 200, 450 and 700 units: three different heights, in that order.
    EXPECT_LT(rowInk[0], rowInk[1]);
    EXPECT_LT(rowInk[1], rowInk[2]);
    EXPECT_GT(rowInk[0], 0);
    EXPECT_LT(previewInk[0], previewInk[1]);
    EXPECT_LT(previewInk[1], previewInk[2]);
    EXPECT_GT(previewInk[0], 0);

    select(faces);
    print();
    QStringList fonts = embeddedFonts(pdf);
    for (const char* ps : {"CaseName-Regular", "casename-Regular", "CASENAME-Regular"})
        EXPECT_TRUE(fonts.contains(QString::fromLatin1(ps))) << ps << " in " << qPrintable(fonts.join(' '));
}

TEST_F(PrintJobTest, SampleLinesTakeTheColourAndStylesNameLineStaysDarkBlue)
{
    start();
    form->colourPage().Sc2[1]->setValueChecked(15);
    form->colourPage().Sc2[2]->setValueChecked(0);
    form->colourPage().Sc2[3]->setValueChecked(0);
    form->listView().Check1[2]->setValue(1); // underline
    select({"DejaVu Sans"});
    print();

    const QString base = dir.filePath("page");
    run("pdftoppm", {"-r", "200", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    const QImage page(base + ".ppm");
    ASSERT_FALSE(page.isNull());
    const auto words = wordsOf(pdf, 1);
    const double pxPerMm = 200 / 25.4;
    struct Counts {
        int red = 0, darkBlue = 0;
        int longestRedRun = 0; // in one pixel row
    };
    const auto count = [&](const Word& w) {
        Counts n;
        const int x1 = int(w.xMin * pxPerMm), x2 = int(w.xMax * pxPerMm);
        for (int y = int(w.yMin * pxPerMm); y <= int(w.yMax * pxPerMm) + 2; ++y) {
            int run = 0;
            for (int x = x1; x <= x2; ++x) {
                const QColor c = page.pixelColor(x, y);
                const bool red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
                n.red += red;
                n.darkBlue += c.blue() > c.red() + 40 && c.red() < 80 && c.green() < 80;
                run = red ? run + 1 : 0;
                n.longestRedRun = std::max(n.longestRedRun, run);
            }
        }
        return n;
    };
    const auto name = findWord(words, "No.1");
    const auto sample = findWord(words, "AaBbYyZz");
    ASSERT_TRUE(name && sample);
    const Counts nameInk = count(*name);
    const Counts sampleInk = count(*sample);
    EXPECT_GT(nameInk.darkBlue, 20);
    EXPECT_EQ(nameInk.red, 0);
    EXPECT_GT(sampleInk.red, 100);
    EXPECT_EQ(sampleInk.darkBlue, 0);
    // The underline runs under the whole word.
    EXPECT_GT(sampleInk.longestRedRun, (sample->xMax - sample->xMin) * pxPerMm * 0.9);
}

} // namespace
} // namespace typoran
