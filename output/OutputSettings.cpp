#include "output/OutputSettings.h"

#include "catalogue/Catalogue.h"
#include "output/SelectionSummary.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Place.h"
#include "platform/Printer.h"
#include "platform/Text.h"

#include <QEvent>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace typoran {

namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            onClick_();
        return false;
    }

private:
    std::function<void()> onClick_;
};
} // namespace

OutputSettings::OutputSettings(OutputControls controls, const ScreenMetrics& s, QWidget* frame)
    : QObject(frame), c_(std::move(controls))
{
    // The summary line lies below the style boxes (which end at 2430) and
    // above the frame's lower border, as the list settings rows do.
    QLabel* selected = makeRowLabel(frame, s, QStringLiteral("選択数 :"), 75, 2430, 900);
    placeTwips(selected, s, 75, 2430, 900, 255);
    Label1 = new QLabel(frame);
    Label1->setTextFormat(Qt::PlainText);
    placeTwips(Label1, s, 1020, 2430, 3435, 255);
    Label1->setToolTip(QStringLiteral("選択数 / 全フォント数"));
    Label1->installEventFilter(new ClickFilter(this, [this] { Label1_Click(); }));

    PrintPage* p = c_.print;
    connect(p->Combo1, &ComboBox::textChangedAny, this, [this] { UpdateSummary(false); });
    connect(p->Combo6, &ComboBox::textChangedAny, this, [this] { UpdateSummary(false); });
    connect(p->Combo7, &ComboBox::textChangedAny, this, [this] { UpdateSummary(false); });
    for (TextBox* margin : p->Text2)
        connect(margin, &QLineEdit::textChanged, this, [this] { UpdateSummary(false); });
    connect(c_.Combo5, &ComboBox::textChangedAny, this, [this] { UpdateSummary(false); });
}

bool OutputSettings::isPrintTabShown() const
{
    return c_.SSTab1 && c_.SSTab1->currentIndex() == kPrintTab;
}

PrintLayout OutputSettings::printLayout() const
{
    const PrintPage* p = c_.print;
    PrintTabTexts t;
    t.size = p->Combo1->text();
    t.unit = p->Combo7->text();
    t.columns = p->Combo6->text();
    for (size_t i = 0; i < t.margins.size(); ++i)
        t.margins[i] = p->Text2[i]->text();
    return makePrintLayout(t);
}

double OutputSettings::unitFactor() const
{
    return printLayout().unit;
}

int OutputSettings::LineStep() const
{
    return printLayout().lineStep();
}

long long OutputSettings::BlockHeight(int fontClass) const
{
    return printLayout().blockHeight(LoadSampleLines(fontClass).size());
}

QStringList OutputSettings::LoadSampleLines(int fontClass) const
{
    return sampleLines(c_.texts->Text1[fontClass]->textValue());
}

namespace {

// A problem fixed elsewhere than on a settings tab leaves the tab shown.
constexpr int kStayOnTab = -1;

} // namespace

bool OutputSettings::CheckOutputSettings(OutputKind kind, bool report)
{
    struct Problem {
        QStringList lines;
        int helpTopic;
        int tab; // kStayOnTab: the tab shown stays
    };
    std::optional<Problem> problem;
    if (c_.catalogue->list().selectedCount() == 0) {
        problem = Problem{{QStringLiteral("フォントが１つも選択されていません！"),
                           QStringLiteral("１つ以上のフォントを選択しないと、出力処理は行えません。")},
                          kind == OutputKind::Print ? kHelpPrintNothingSelected : kHelpHtmlNothingSelected,
                          kStayOnTab};
    } else if (kind == OutputKind::Print) {
        const PrintLayout layout = printLayout();
        const bool marginZero = layout.left == 0 || layout.top == 0 || layout.right == 0 || layout.bottom == 0;
        if (!(layout.size >= 3 && std::isfinite(layout.size))) {
            problem = Problem{{QStringLiteral("印刷フォントサイズの設定に誤りがあります！"),
                               QStringLiteral("フォントサイズは、半角の数字で、３point(mm)以上なければイケません。")},
                              kHelpPrintSettings,
                              kPrintTab};
        } else if (marginZero) {
            problem = Problem{{QStringLiteral("余白の設定に誤りがあります！"),
                               QStringLiteral("もう一度、余白の設定を見直してください。"),
                               QStringLiteral("フォントサイズは、半角の数字でなければイケません。")},
                              kHelpPrintSettings,
                              kPrintTab};
        } else if (c_.printers->installed().isEmpty()) {
            problem = Problem{{QStringLiteral("プリンタが接続されていません！"),
                               QStringLiteral("プリンタをインストールして下さい。")},
                              kHelpPrinter,
                              kStayOnTab};
        }
    } else {
        const QString perFile = c_.Combo5->text();
        const QString base = c_.Text5->text();
        bool badName = false;
        for (QChar ch : QStringLiteral("\\/:*?\"<>|"))
            badName = badName || base.contains(ch);
        // A control character cannot be in a file name either; a NUL would
        // cut the path, so that every page went to one file.
        for (QChar ch : base)
            badName = badName || ch.category() == QChar::Other_Control;
        // A whole number also when written with an exponent: 1e-9 fonts a
        // page would make a page for every billionth of a font. A negative or
        // endless count makes no page at all.
        const double fonts = numberValue(perFile);
        if (!(fonts > 0 && std::isfinite(fonts)) || perFile.contains(QChar('.')) || fonts != std::trunc(fonts)) {
            problem = Problem{{QStringLiteral("フォント数の設定に誤りがあります！"),
                               QStringLiteral("１つのファイルに書き出すフォント数を、整数で設定して下さい。")},
                              kHelpHtmlSettings,
                              kHtmlTab};
        } else if (badName) {
            problem = Problem{{QStringLiteral("ファイル名の設定に誤りがあります！"),
                               QStringLiteral("ファイル名には、\\ / : * ? ") + QChar('"') +
                                   QStringLiteral(" < > | などの文字は使用するコトができません。")},
                              kHelpHtmlSettings,
                              kHtmlTab};
        }
    }
    if (!problem)
        return false;
    if (!report)
        return true;
    if (problem->tab != kStayOnTab && c_.SSTab1)
        c_.SSTab1->setCurrentIndex(problem->tab);
    MessageRequest box;
    box.text = problem->lines.join(kCrLf);
    box.icon = Icon::Warning;
    box.buttons = Buttons::Ok;
    box.helpTopic = problem->helpTopic;
    box.title = c_.caption;
    c_.dialogs->message(c_.owner, box);
    return true;
}

void OutputSettings::UpdateSummary(bool force)
{
    const Catalogue& cat = *c_.catalogue;
    const int S = cat.list().selectedCount();
    Label1->setText(shortSelectionSummary(cat));
    Label1->setToolTip(longSelectionSummary(cat));
    if (S == 0) {
        c_.Label31->setText(QStringLiteral("-- 個"));
        c_.print->Label12->setText(QStringLiteral("-- 枚"));
        return;
    }
    const double k = numberValue(c_.Combo5->text());
    // A fraction such as 1e-300 gives no count rather than an overflow; the
    // export refuses it.
    if (k > 0 && std::isfinite(k) && S / k < 1e15)
        c_.Label31->setText(QString::number(static_cast<long long>(std::ceil(S / k))) + QStringLiteral(" 個"));
    else
        c_.Label31->setText(QStringLiteral("-- 個"));

    if (!isPrintTabShown() && !force)
        return;
    if (CheckOutputSettings(OutputKind::Print, false)) {
        c_.print->Label12->setText(QStringLiteral("-- 枚"));
        return;
    }
    c_.print->Label12->setText(sheetCountText());
}

QString OutputSettings::sheetCountText() const
{
    // Margins or a size no sheet can have (1e300) give no count rather than
    // an overflow; the print job refuses them with its own message.
    const Catalogue& cat = *c_.catalogue;
    int lines[4] = {0, 0, 0, 0};
    lines[1] = static_cast<int>(LoadSampleLines(1).size());
    for (int cls = 2; cls <= 3; ++cls)
        lines[cls] = c_.texts->sampleClass(cls) == 1 ? lines[1] : static_cast<int>(LoadSampleLines(cls).size());
    std::vector<int> blocks;
    blocks.reserve(static_cast<size_t>(cat.list().selectedCount()));
    for (int i = 0; i < cat.count(); ++i) {
        if (cat.isSelected(i))
            blocks.push_back(lines[cat.classOf(i)]);
    }
    const long long sheets = sheetCount(printLayout(), geometry, blocks);
    return sheets < 0 ? QStringLiteral("-- 枚") : QString::number(sheets) + QStringLiteral(" 枚");
}

void OutputSettings::Label1_Click()
{
    UpdateSummary(false);
}

void OutputSettings::UpdatePaperInfo()
{
    c_.print->Label33->setText(typoran::UpdatePaperInfo(*c_.printers, geometry));
}

void OutputSettings::Command4_Click()
{
    // Every failure here is passed over: a cancelled dialog included. The
    // paper label and the sheet count follow the new paper at once, whatever
    // tab is shown, so the print tab never shows the paper of before.
    try {
        c_.dialogs->printDialog(c_.owner, c_.printers->qprinter(), true);
        UpdatePaperInfo();
        UpdateSummary(true);
    } catch (const PlatformError&) {
    }
}

} // namespace typoran
