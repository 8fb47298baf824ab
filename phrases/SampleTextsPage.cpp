/*
 * Builds the sample-text tab and wires its controls to the shared SampleTexts store. Each inner
 * tab 1..3 holds a text box, a same-as-Japanese check box and a phrase button. Every phrase button
 * selects its own tab and opens the one shared menu M3, whose items then act on whichever class
 * tab is current. Ticking a box greys that class's text and phrase button. Both ticking and
 * editing pass the class to refreshPreview_.
 */
#include "phrases/SampleTextsPage.h"

#include "platform/Place.h"

#include "platform/TabControl.h"

namespace typoran {

SampleTextsPage::SampleTextsPage(SampleTexts& texts, const ScreenMetrics& s, std::function<void(int)> refreshPreview,
                                 QWidget* parent)
    : QWidget(parent), texts_(texts), refreshPreview_(std::move(refreshPreview))
{
    SSTab2 = new TabControl(this);
    placeTwips(SSTab2, s, 120, 480 - kTabStripTwips, 4335, 2775);
    SSTab2->setToolTip(QStringLiteral("印刷などで使用される文字列を設定します。"));
    const char* const tabNames[] = {"", "日本語フォント", "欧文フォント", "その他フォント"};
    const char* const phraseTips[] = {"", "日本語の定型文を呼び出します。", "欧文の定型文を呼び出します。",
                                      "その他の定型文を呼び出します。"};
    // Index 0 of each array stays unused so the class number can index the arrays directly.
    Text1[0] = nullptr;
    Check3[0] = nullptr;
    Command10[0] = nullptr;
    for (int c = 1; c <= 3; ++c) {
        auto* tab = new QWidget;
        SSTab2->addTab(tab, QString::fromUtf8(tabNames[c]));
        Text1[c] = new MultiLineTextBox(tab);
        placeTwips(Text1[c], s, 60, 60, 4155, 1755);
        Text1[c]->setToolTip(QStringLiteral("印刷などで使用する文字列を設定します。"));
        Text1[c]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Text1[c]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Check3[c] = new CheckBox(QStringLiteral("日本語と同じ設定。"), tab);
        placeTwips(Check3[c], s, 120, 1920, 2400, 300);
        Check3[c]->setToolTip(QStringLiteral("日本語と同じ設定にする場合はチェックします。"));
        Command10[c] = new QPushButton(QStringLiteral("定型文"), tab);
        placeTwips(Command10[c], s, 3000, 1860, 1215, 375);
        Command10[c]->setToolTip(QString::fromUtf8(phraseTips[c]));
    }
    // The Japanese class always uses its own text.
    Check3[1]->setValue(1);
    // The box is hidden so the user cannot clear it; sampleClass maps class 1 to 1 either way.
    Check3[1]->hide();

    M3 = new QMenu(this);
    M31[0] = nullptr;
    // Slots 1..5 get placeholder captions here; UpdatePhraseMenu replaces them each time a phrase
    // button opens the menu.
    for (int slot = 1; slot <= 5; ++slot)
        M31[slot] = M3->addAction(QStringLiteral("&%1 (未設定)").arg(slot));
    // This item loads slot 6, the built-in default, with 9 as its access key.
    M31[6] = M3->addAction(QStringLiteral("&9 (デフォルト)"));
    M3->addSeparator();
    M37 = M3->addAction(QStringLiteral("現在の文字列を保存"));

    for (int c = 1; c <= 3; ++c) {
        connect(Command10[c], &QPushButton::clicked, this, [this, c] { Command10_Click(c); });
        connect(Check3[c], &CheckBox::valueChanged, this, [this, c] { Check3_Click(c); });
        connect(Text1[c], &MultiLineTextBox::textValueChanged, this, [this, c] { Text1_Change(c); });
    }
    for (int slot = 1; slot <= 6; ++slot)
        connect(M31[slot], &QAction::triggered, this, [this, slot] { M31_Click(slot); });
    connect(M37, &QAction::triggered, this, &SampleTextsPage::M37_Click);

    popupMenu = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
}

QString SampleTextsPage::sampleTextInUse(int fontClass) const
{
    return Text1[sampleClass(fontClass)]->textValue();
}

int SampleTextsPage::sampleClass(int fontClass) const
{
    // An out-of-range class falls back to 1 before Check3 is indexed, so class 0 or 4 never reads
    // the null box at index 0 or past the array.
    if (fontClass < 1 || fontClass > 3 || Check3[fontClass]->isTicked())
        return 1;
    return fontClass;
}

void SampleTextsPage::UpdatePhraseMenu(int fontClass)
{
    for (int slot = 1; slot <= 5; ++slot) {
        M31[slot]->setText(texts_.menuCaption(fontClass, slot));
        M31[slot]->setEnabled(texts_.menuEnabled(fontClass, slot));
    }
}

void SampleTextsPage::Command10_Click(int fontClass)
{
    // The tab index is the class minus 1. Selecting it first makes showingClass equal fontClass,
    // so the captions and any later item click act on this class.
    SSTab2->setCurrentIndex(fontClass - 1);
    UpdatePhraseMenu(showingClass());
    QPushButton* button = Command10[fontClass];
    // The menu opens just below the button's bottom-left corner.
    popupMenu(M3, button->mapToGlobal(QPoint(0, button->height())));
}

void SampleTextsPage::M31_Click(int slot)
{
    const int c = showingClass();
    // Setting the text raises textValueChanged, so the preview refresh follows through
    // Text1_Change unless the text is unchanged. An unset slot loads an empty text.
    Text1[c]->setTextValue(texts_.slot(c, slot));
}

void SampleTextsPage::M37_Click()
{
    const int c = showingClass();
    // The captions are not refreshed here; UpdatePhraseMenu runs the next time a phrase button
    // opens the menu.
    texts_.saveNewest(c, Text1[c]->textValue());
}

void SampleTextsPage::Check3_Click(int fontClass)
{
    const bool ticked = Check3[fontClass]->isTicked();
    // A ticked class can neither be edited nor load phrases, since sampleTextInUse then reads the
    // Japanese text instead.
    Text1[fontClass]->setGreyed(ticked);
    Command10[fontClass]->setEnabled(!ticked);
    if (refreshPreview_)
        refreshPreview_(fontClass);
}

void SampleTextsPage::Text1_Change(int fontClass)
{
    if (refreshPreview_)
        refreshPreview_(fontClass);
}

} // namespace typoran
