/*
 * Builds the print tab: the size, unit and column lists, the paper and sheet-count labels, and
 * four margin boxes set in a cross. Every place is in twips, shifted up by the tab strip, and the
 * boxes start on defaults before any settings are read.
 */
#include "output/PrintPage.h"

#include "platform/Place.h"
#include "platform/TabControl.h"

namespace typoran {

QStringList PrintPage::unitItems()
{
    // makePrintLayout compares against "point" exactly, and any other unit such as "mm" gets the
    // millimetre factor.
    return {QStringLiteral("point"), QStringLiteral("mm")};
}

QStringList PrintPage::columnItems()
{
    QStringList columns;
    for (int i = 1; i <= 10; ++i)
        columns << QString::number(i);
    return columns;
}

PrintPage::PrintPage(const ScreenMetrics& s, QWidget* parent) : QWidget(parent)
{
    // Each vertical place is lifted by kTabStripTwips, so a row given at 600 lands at 600 -
    // kTabStripTwips within this page.
    const double dy = -kTabStripTwips;
    QStringList sizes;
    // The sizes run 8 to 30 in steps of one, then 40 and 50.
    for (int i = 8; i <= 30; ++i)
        sizes << QString::number(i);
    sizes << "40" << "50";

    makeRowLabel(this, s, QStringLiteral("フォントサイズ :"), 120, 600 + dy, 1575);
    Combo1 = new ComboBox(true, sizes, this);
    placeTwips(Combo1, s, 1800, 540 + dy, 1215, 315);
    Combo1->setToolTip(QStringLiteral("印刷時に使用されるフォントサイズを設定します。"));
    Combo7 = new ComboBox(false, unitItems(), this);
    placeTwips(Combo7, s, 3120, 540 + dy, 1215, 315);
    Combo7->setToolTip(QStringLiteral("印刷時に使用されるフォントサイズの単位を設定します。"));

    makeRowLabel(this, s, QStringLiteral("段組印刷 :"), 120, 1080 + dy, 1575);
    Combo6 = new ComboBox(false, columnItems(), this);
    placeTwips(Combo6, s, 1800, 1020 + dy, 1215, 315);
    Combo6->setToolTip(QStringLiteral("段組数を設定します。"));
    auto* dan = new QLabel(QStringLiteral("段"), this);
    dan->setTextFormat(Qt::PlainText);
    placeTwips(dan, s, 3120, 1040 + dy, 400, 300);

    makeRowLabel(this, s, QStringLiteral("用紙サイズ :"), 120, 1560 + dy, 1575);
    // The paper's and the printer's names come from the system.
    Label33 = new QLabel(this);
    Label33->setTextFormat(Qt::PlainText);
    placeTwips(Label33, s, 1800, 1520 + dy, 2655, 300);
    Label33->setToolTip(QStringLiteral("印刷に使用する用紙サイズです。プリンタ設定で変更できます。"));

    makeRowLabel(this, s, QStringLiteral("印刷枚数 :"), 120, 2040 + dy, 1575);
    Label12 = new QLabel(this);
    Label12->setTextFormat(Qt::PlainText);
    placeTwips(Label12, s, 1800, 2000 + dy, 2655, 300);
    Label12->setToolTip(QStringLiteral("印刷に必要な用紙の枚数を表示します。"));

    makeRowLabel(this, s, QStringLiteral("余白設定(mm) :"), 120, 2640 + dy, 1575);
    struct Margin {
        int index;
        double left, top;
        const char* tip;
    };
    // The list goes in screen order, top, left, right, bottom, while index follows PrintTabTexts:
    // left 0, top 1, right 2, bottom 3. The boxes form a cross: top above at 2400, left and right
    // beside at 2640, bottom below at 2880.
    const Margin margins[] = {
        {1, 2520, 2400, "上の余白を設定します。"},
        {0, 1800, 2640, "左の余白を設定します。"},
        {2, 3240, 2640, "右の余白を設定します。"},
        {3, 2520, 2880, "下の余白を設定します。"},
    };
    for (const Margin& m : margins) {
        auto* box = new TextBox(this);
        placeTwips(box, s, m.left, m.top + dy, 615, 270);
        box->setToolTip(QString::fromUtf8(m.tip));
        // Storing by index, not by list order, is what makes makePrintLayout read Text2[0] as the
        // left margin.
        Text2[m.index] = box;
    }
    // Values before any settings file was read: the lists start on the
    // defaults, so a file written after a failed start-up still reads.
    Combo7->setText(QStringLiteral("point"));
    // "1" matches the first entry of columnItems.
    Combo6->setText(QStringLiteral("1"));
    // These are left 10, top 20, right 10, bottom 20 in index order. None is zero, so the margin
    // check, which refuses any zero margin, passes on the defaults.
    const char* const initial[] = {"10", "20", "10", "20"};
    for (int i = 0; i < 4; ++i)
        Text2[i]->setText(QString::fromLatin1(initial[i]));
}

} // namespace typoran
