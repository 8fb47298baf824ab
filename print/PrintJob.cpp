#include "print/PrintJob.h"

#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "output/SelectionSummary.h"
#include "phrases/SampleTextsPage.h"
#include "platform/BusyState.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <cmath>
#include <optional>
#include <vector>

namespace typoran {

namespace {

const QString kButtonCaption = QStringLiteral("印刷");

enum class Cut { Whole, Shortened, Impossible };

// Shortens text to the longest prefix of whole characters that is no wider
// than room, as removing one last character after another would. Widths
// grow with the prefix, so halving the range finds that prefix in a few
// measurements instead of one per removed character. text always holds the
// candidate being measured, so a failing measurement leaves it in that state.
Cut cutToWidth(QString& text, double room, const std::function<double(const QString&)>& width)
{
    if (width(text) <= room)
        return Cut::Whole;
    const QString full = text;
    text.clear();
    if (room < 0)
        return Cut::Impossible;
    std::vector<int> ends{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, full);
    for (int at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.push_back(at);
    if (ends.back() != full.size())
        ends.push_back(static_cast<int>(full.size()));
    size_t fits = 0;                // the empty text always fits a room of 0 or more
    size_t tooWide = ends.size() - 1; // the whole text
    while (tooWide - fits > 1) {
        const size_t mid = (fits + tooWide) / 2;
        text = full.left(ends[mid]);
        if (width(text) <= room)
            fits = mid;
        else
            tooWide = mid;
    }
    text = full.left(ends[fits]);
    return Cut::Shortened;
}

const QString kInterrupted = QStringLiteral("中断しました。");
const QString kNarrowColumn = QStringLiteral("段の幅が狭すぎて、文字を印刷できません。");
const QString kDots = QStringLiteral("...");

// Room kept between the two texts of a header or footer line.
constexpr double kSideGap = 2;

// Cuts text to room, marking a cut with "..."; empty when not even the mark
// fits.
void cutWithDots(QString& text, double room, const std::function<double(const QString&)>& width)
{
    if (width(text) <= room)
        return;
    const double rest = room - width(kDots);
    if (rest < 0) {
        text.clear();
        return;
    }
    cutToWidth(text, rest, width);
    text += kDots;
}

} // namespace

PrintJob::PrintJob(PrintJobParts parts, QObject* parent) : QObject(parent), p_(std::move(parts)) {}

PrintJob::~PrintJob() = default;

QString PrintJob::caption() const
{
    return p_.window->windowTitle();
}

int PrintJob::columnWidth() const
{
    const PageGeometry& g = p_.output->geometry;
    const long long usable = static_cast<long long>(roundHalfEven(g.PageWidth - set_.left - set_.right));
    return static_cast<int>(usable / static_cast<long long>(k));
}

double PrintJob::limit() const
{
    // The top of the footer rule, in the same printable-area millimetres as
    // the pen: nothing of a block may reach below it.
    const PageGeometry& g = p_.output->geometry;
    return g.PageHeight - set_.bottom - g.UnprintableTop - 6;
}

QStringList PrintJob::layoutProblem() const
{
    const PageGeometry& g = p_.output->geometry;
    const PrintLayout s = p_.output->printLayout();
    const auto within = [](double v, int side) { return std::isfinite(v) && v >= -side && v <= side; };
    if (!within(s.left, g.PageWidth) || !within(s.right, g.PageWidth) || !within(s.top, g.PageHeight) ||
        !within(s.bottom, g.PageHeight)) {
        return {QStringLiteral("余白の設定に誤りがあります！"),
                QStringLiteral("余白が用紙の大きさ（%1x%2mm）を超えています。").arg(g.PageWidth).arg(g.PageHeight),
                QStringLiteral("もう一度、余白の設定を見直してください。")};
    }
    // Columns come from a fixed list of 1 to 10; anything else has no layout.
    const double columns = s.wholeColumns();
    if (!(columns >= 1 && columns <= 255)) {
        return {QStringLiteral("段組の設定に誤りがあります！"),
                QStringLiteral("段組数は、1から10の間で設定して下さい。")};
    }
    const long long usable = static_cast<long long>(roundHalfEven(g.PageWidth - s.left - s.right));
    const long long width = usable / static_cast<long long>(columns);
    // Below 5 mm not even an empty name line fits its column.
    if (width < 5) {
        return {QStringLiteral("段組の設定に誤りがあります！"),
                QStringLiteral("１段の幅が5mmより狭くなるため、印刷できません。"),
                QStringLiteral("段組数を減らすか、左右の余白を小さくしてください。")};
    }
    const double top = roundHalfEven(s.top - g.UnprintableTop);
    const double firstLine = top + 10 + 5;
    const double bottom = g.PageHeight - s.bottom - g.UnprintableTop - 6;
    if (firstLine >= bottom) {
        return {QStringLiteral("余白の設定に誤りがあります！"),
                QStringLiteral("上下の余白が大きすぎて、フォントを印刷する場所がありません。"),
                QStringLiteral("もう一度、余白の設定を見直してください。")};
    }
    // A line taller than the room between header and footer would run into
    // the footer even as the first line of a column.
    const double step = s.linesHeight(1);
    if (!std::isfinite(step) || step > bottom - firstLine) {
        return {QStringLiteral("印刷フォントサイズの設定に誤りがあります！"),
                QStringLiteral("フォントサイズが大きすぎて、用紙に１行も収まりません。"),
                QStringLiteral("フォントサイズか、上下の余白を小さくしてください。")};
    }
    return {};
}

void PrintJob::warn(const QStringList& lines)
{
    MessageRequest box;
    box.text = lines.join(kCrLf);
    box.icon = Icon::Warning;
    box.buttons = Buttons::Ok;
    box.title = caption();
    p_.dialogs->message(p_.window, box);
}

void PrintJob::refuse(const QStringList& lines)
{
    // Shown like the other setting problems: on the tab where they are fixed.
    if (QTabWidget* tabs = p_.output->controls().SSTab1)
        tabs->setCurrentIndex(kPrintTab);
    MessageRequest box;
    box.text = lines.join(kCrLf);
    box.icon = Icon::Warning;
    box.buttons = Buttons::Ok;
    box.helpTopic = kHelpPrintSettings;
    box.title = caption();
    p_.dialogs->message(p_.window, box);
}

void PrintJob::showCaption(const QString& text)
{
    if (p_.Command5->text() != text) {
        p_.Command5->setText(text);
        // No event is handled until the job ends, so paint the button now.
        p_.Command5->repaint();
    }
    emit captionShown(text);
}

void PrintJob::Command5_Click()
{
    if (surface_)
        return;
    outcome_ = Outcome::Stopped;
    std::optional<BusyState> busy;
    QString failure;
    try {
        if (p_.output->CheckOutputSettings(OutputKind::Print, true))
            return;
        p_.output->UpdatePaperInfo();
        p_.output->UpdateSummary(true);
        if (const QStringList problem = layoutProblem(); !problem.isEmpty()) {
            refuse(problem);
            return;
        }

        const PrintLayout layout = p_.output->printLayout();
        MessageRequest question;
        // The word is "point" whatever the unit.
        question.text = QStringLiteral("選択されている、") +
                        QString::number(p_.catalogue->list().selectedCount()) +
                        QStringLiteral("個のフォントを印刷しますか？") + kCrLf + QStringLiteral("フォントサイズは、") +
                        layout.texts.size + QStringLiteral("point、段組数は、") + layout.texts.columns +
                        QStringLiteral(" 段です。") + kCrLf + QStringLiteral("印刷には、") + p_.output->sheetCountText() +
                        QStringLiteral("の用紙が必要です。");
        question.icon = Icon::Information;
        question.buttons = Buttons::YesNo;
        question.title = caption();
        if (p_.dialogs->message(p_.window, question) != Answer::Yes)
            return;
        if (!p_.dialogs->printDialog(p_.window, p_.printers->qprinter(), false))
            return;

        busy.emplace(p_.window, p_.Command5, kButtonCaption);
        // The dialog may have changed the printer, the paper or its orientation;
        // the label and the sheet count show what is printed.
        p_.output->UpdatePaperInfo();
        p_.output->UpdateSummary(true);
        if (const QStringList problem = layoutProblem(); !problem.isEmpty()) {
            busy.reset();
            refuse(problem);
            return;
        }
        runJob();
        outcome_ = Outcome::Done;
        return;
    } catch (const PlatformError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // A document cut short is abandoned, not ended: a PDF file is removed so
    // that a partial set of sheets never looks complete.
    if (surface_) {
        try {
            surface_->abort();
        } catch (...) {
        }
        surface_.reset();
    }
    busy.reset();
    outcome_ = Outcome::Failed;
    warn({QStringLiteral("印刷時にエラーが発生しました！"), QStringLiteral("原因：") + failure});
}

void PrintJob::runJob()
{
    set_ = p_.output->printLayout();
    k = set_.wholeColumns();
    const PageGeometry& g = p_.output->geometry;
    const Catalogue& cat = *p_.catalogue;
    for (int cls = 1; cls <= 3; ++cls)
        lines_[static_cast<size_t>(cls)] = p_.output->LoadSampleLines(cls);
    const int count = cat.count();
    std::vector<int> selected;
    for (int i = 0; i < count; ++i)
        if (cat.list().isSelected(i))
            selected.push_back(i);
    const int S = static_cast<int>(selected.size());

    surface_ = p_.printers->startJob(caption());
    x0 = static_cast<int>(roundHalfEven(set_.left - g.UnprintableLeft));
    y0 = static_cast<int>(roundHalfEven(set_.top - g.UnprintableTop));
    xr = g.PageWidth - set_.right - g.UnprintableRight;
    int n = 1;
    PrintPageHeader();
    size_t next = 0; // position in selected of the next block
    for (int i = 0; i < count; ++i) {
        if (cat.list().isSelected(i)) {
            if (p_.stopRequested && p_.stopRequested())
                throw PlatformError(kInterrupted);
            PrintFontBlock(i, n);
            ++n;
            ++next;
            if (S >= n && next < selected.size()) {
                const int sampleClass = p_.texts->sampleClass(cat.classOf(selected[next]));
                const auto m = static_cast<double>(lines_[static_cast<size_t>(sampleClass)].size());
                const double need = y + set_.linesHeight(m) + 6;
                if (need > limit()) {
                    if (c < k) {
                        ++c;
                        y = y0 + 10;
                    } else {
                        PrintPageFooter();
                        surface_->newPage();
                        PrintPageHeader();
                    }
                }
            }
        }
        showCaption(QString::number(100.0 / S * (n - 1), 'f', 1) + QStringLiteral("%"));
    }
    PrintPageFooter();
    surface_->endDocument();
    surface_.reset();
}

void PrintJob::SetCaptionFont()
{
    QFont font;
    const QString family = p_.fonts->captionFamily();
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setPointSizeF(10);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    surface_->setFont(font);
}

void PrintJob::PrintPageHeader()
{
    surface_->setTextColor(QColor(0, 0, 0));
    SetCaptionFont();
    PrintSideBySide(caption() + QStringLiteral("　[ ") + set_.texts.size + set_.texts.unit +
                        QStringLiteral(" ] "),
                    QStringLiteral("作成日 : ") + QDate::currentDate().toString(QStringLiteral("yyyy/M/d")), y0);
    surface_->box(x0, y0 + 5, xr, y0 + 6, QColor(0, 0, 0));
    y = y0 + 10;
    c = 1;
}

void PrintJob::PrintPageFooter()
{
    const PageGeometry& g = p_.output->geometry;
    // The footer's positions take the unprintable strip off the sheet
    // position, unlike the limit of the blocks above it.
    const double foot = g.PageHeight - set_.bottom - g.UnprintableTop;
    surface_->box(x0, foot - 6, xr, foot - 5, QColor(0, 0, 0));
    surface_->setTextColor(QColor(0, 0, 0));
    SetCaptionFont();
    const bool wide = g.PageWidth - set_.left - set_.right > 150;
    PrintSideBySide(QStringLiteral("出力フォント数 ") +
                        (wide ? longSelectionSummary(*p_.catalogue) : shortSelectionSummary(*p_.catalogue)),
                    QString::number(surface_->pageNumber()) + QStringLiteral(" ページ"), foot - 4);
}

void PrintJob::PrintSideBySide(QString left, QString right, double top)
{
    // On a narrow sheet the right text keeps its place and the left one is
    // cut short rather than printed over it.
    const auto measure = [this](const QString& t) { return surface_->textWidth(t); };
    const double room = xr - 2 - (x0 + 2);
    cutWithDots(right, room, measure);
    const double rightWidth = right.isEmpty() ? 0 : surface_->textWidth(right);
    if (!right.isEmpty()) {
        surface_->setPosition(xr - 2 - rightWidth, top);
        surface_->printText(right);
    }
    cutWithDots(left, room - rightWidth - (right.isEmpty() ? 0 : kSideGap), measure);
    if (!left.isEmpty()) {
        surface_->setPosition(x0 + 2, top);
        surface_->printText(left);
    }
}

void PrintJob::PrintFontBlock(int index, int n)
{
    const FontEntry entry = p_.catalogue->entry(index);
    const QString face = entry.faceName();
    const auto measure = [this](const QString& t) { return surface_->textWidth(t); };

    surface_->setTextColor(QColor(0, 0, 100));
    SetCaptionFont();
    const int w = columnWidth();
    const int xc = x0 + w * (c - 1);
    surface_->setPosition(xc, y);
    QString name = QStringLiteral("No.") + QString::number(n) + QStringLiteral("  ") + face;
    switch (cutToWidth(name, w - 5, measure)) {
    case Cut::Whole:
        break;
    case Cut::Shortened:
        name += QStringLiteral("...");
        break;
    case Cut::Impossible:
        throw PlatformError(kNarrowColumn);
    }
    surface_->printText(name);
    y += 5;

    const SampleStyles st = p_.styles ? p_.styles() : SampleStyles{};
    QFont font = p_.fonts->makeFont(face, st.bold, st.italic, st.underline, st.strikeOut, true);
    font.setPointSizeF(set_.size * set_.unit);
    surface_->setFont(font);
    surface_->setTextColor(p_.textColor ? p_.textColor() : QColor(0, 0, 0));

    const QStringList& lines = lines_[static_cast<size_t>(p_.texts->sampleClass(entry.classOf()))];
    // A line is printed only when all of it stays above the footer rule; at
    // a large size one that starts above the rule may still reach across it.
    const double lowestTop = limit() - (lines.isEmpty() ? 0 : surface_->lineHeight());
    for (const QString& line : lines) {
        surface_->setPosition(xc + 3, y);
        if (y <= lowestTop) {
            QString t = line;
            try {
                if (cutToWidth(t, w - 5, measure) == Cut::Impossible)
                    throw PlatformError(kNarrowColumn);
            } catch (const PlatformError& e) {
                if (e.code() != kOverflowCode)
                    throw;
                MessageRequest box;
                box.text = face + QStringLiteral(" の印刷時にエラーが発生しました！") + kCrLf + QStringLiteral("'") + t +
                           QStringLiteral("' は、正しく印刷されない可能性があります。");
                box.icon = Icon::Warning;
                box.buttons = Buttons::Ok;
                box.title = caption();
                p_.dialogs->message(p_.window, box);
            }
            surface_->printText(t);
        }
        y += set_.lineStep();
    }
    y += 3;
}

} // namespace typoran
