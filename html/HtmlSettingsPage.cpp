/*
 * Builds the HTML settings tab: a group frame with the output folder box, its "..." button and the
 * base name box, then the font size list, the fonts-per-page list and the label for the file
 * count, each placed in twips through the screen metrics. The constructor sets the defaults, base
 * name "font" and size "5", and connects the folder box so that each change of its text replaces
 * its tool tip.
 */
#include "html/HtmlSettingsPage.h"

#include "platform/Place.h"
#include "platform/TabControl.h"

#include <QGroupBox>

namespace typoran {

// Sizes 2 to 7; Combo4 is built from this same list, so its default "5" must stay among these
// entries.
QStringList HtmlSettingsPage::fontSizeItems()
{
    QStringList sizes;
    for (int i = 2; i <= 7; ++i)
        sizes << QString::number(i);
    return sizes;
}

HtmlSettingsPage::HtmlSettingsPage(const ScreenMetrics& s, QWidget* parent) : QWidget(parent)
{
    // Controls placed on the page itself move up by the tab strip's height; controls inside the
    // frame are placed relative to the frame and need no shift.
    const double dy = -kTabStripTwips;
    auto* frame = new QGroupBox(QStringLiteral("出力先 :"), this);
    placeTwips(frame, s, 120, 480 + dy, 4335, 1095);
    Text3 = new TextBox(frame);
    placeTwips(Text3, s, 120, 300, 3615, 315);
    Text3->setToolTip(QStringLiteral("HTMLの出力先を設定します。"));
    Command1 = new QPushButton(QStringLiteral("..."), frame);
    placeTwips(Command1, s, 3765, 285, 450, 345);
    Command1->setToolTip(QStringLiteral("HTMLの出力先を設定します。"));
    makeRowLabel(frame, s, QStringLiteral("ファイル名 :"), 120, 720, 1095);
    Text5 = new TextBox(frame);
    placeTwips(Text5, s, 1320, 690, 1455, 315);
    Text5->setToolTip(QStringLiteral("HTMLの出力ファイル名を設定します。"));
    Text5->setText(QStringLiteral("font"));
    fitGroupContent(frame);

    // Ten to one hundred in steps of ten; Combo5 is built editable, so other counts can be typed
    // as well.
    QStringList perFile;
    for (int i = 10; i <= 100; i += 10)
        perFile << QString::number(i);

    makeRowLabel(this, s, QStringLiteral("フォントサイズ :"), 120, 1800 + dy, 1575);
    Combo4 = new ComboBox(false, fontSizeItems(), this);
    placeTwips(Combo4, s, 1800, 1740 + dy, 1215, 315);
    Combo4->setToolTip(QStringLiteral("HTML出力時に使用されるフォントサイズを設定します。"));
    Combo4->setText(QStringLiteral("5"));

    makeRowLabel(this, s, QStringLiteral("フォント数 :"), 120, 2280 + dy, 1575);
    Combo5 = new ComboBox(true, perFile, this);
    placeTwips(Combo5, s, 1800, 2220 + dy, 1215, 315);
    Combo5->setToolTip(QStringLiteral("1つのHTMLに、いくつのフォントを出力するか設定します。"));
    auto* unit = new QLabel(QStringLiteral("個 / ページ"), this);
    unit->setTextFormat(Qt::PlainText);
    placeTwips(unit, s, 3120, 2240 + dy, 1200, 300);

    makeRowLabel(this, s, QStringLiteral("HTMLファイル数 :"), 120, 2760 + dy, 1575);
    Label31 = new QLabel(this);
    Label31->setTextFormat(Qt::PlainText);
    placeTwips(Label31, s, 1800, 2720 + dy, 2655, 300);
    Label31->setToolTip(QStringLiteral("HTMLファイル数がいくつになるかを表示します。"));

    connect(Text3, &QLineEdit::textChanged, this, &HtmlSettingsPage::Text3_Change);
}

void HtmlSettingsPage::Text3_Change(const QString& text)
{
    // A long path can be read in full in the tool tip.
    Text3->setToolTip(plainToolTip(text));
}

} // namespace typoran
