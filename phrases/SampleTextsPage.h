#pragma once
// The tab "文字列設定": one sample text per class on the inner tabs
// "日本語フォント", "欧文フォント", "その他フォント", the same-as-Japanese
// boxes and the stock-phrase menu.

#include "phrases/SampleTexts.h"
#include "platform/Controls.h"
#include "platform/Units.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

namespace typoran {

class SampleTextsPage : public QWidget {
    Q_OBJECT
public:
    // refreshPreview(cls): the preview shows the sample text in use for the
    // class again, when the previewed entry is of that class.
    SampleTextsPage(SampleTexts& texts, const ScreenMetrics& screen, std::function<void(int)> refreshPreview,
                    QWidget* parent = nullptr);

    QTabWidget* SSTab2;
    MultiLineTextBox* Text1[4]; // [1..3]
    CheckBox* Check3[4];        // [1..3]; [1] hidden and always ticked
    QPushButton* Command10[4];  // [1..3] "定型文"
    QMenu* M3;
    QAction* M31[7];            // [1..6]
    QAction* M37;

    // The sample text in use for a class: the Japanese text when the class
    // follows Japanese.
    QString sampleTextInUse(int fontClass) const;
    // The class whose sample lines a class prints (1 when it follows Japanese).
    int sampleClass(int fontClass) const;

    void UpdatePhraseMenu(int fontClass);
    void Command10_Click(int fontClass);
    void M31_Click(int slot);
    void M37_Click();
    void Check3_Click(int fontClass);
    void Text1_Change(int fontClass);

    // Where the menu opens; tests read it instead of showing the menu.
    std::function<void(QMenu*, const QPoint&)> popupMenu;

private:
    int showingClass() const { return SSTab2->currentIndex() + 1; }
    SampleTexts& texts_;
    std::function<void(int)> refreshPreview_;
};

} // namespace typoran
