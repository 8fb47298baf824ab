#pragma once
// The tab "文字色設定": one sample-text colour for every class, set with three
// bars (0..15 each) or a palette of fourteen swatches.

#include "platform/Controls.h"
#include "platform/Units.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace typoran {

class ColourPage : public QWidget {
    Q_OBJECT
public:
    ColourPage(const ScreenMetrics& screen, QWidget* parent = nullptr);

    ScrollBar* Sc2[4];      // [1] red, [2] green, [3] blue; [0] unused
    static constexpr int kComponentMax = 15; // each bar runs 0..15
    QLabel* Label29[4];     // the bar values
    QLabel* Label23[14];    // swatches, column by column, top before bottom

    // Each component is its bar value times 17.
    QColor TextColor() const;
    // Six lower-case hexadecimal digits, red first.
    QString HtmlColor() const;

    // Swatch colours as the window system stores them: red in the low byte.
    static const unsigned kSwatchColours[14];

    void Label23_Click(int index);

signals:
    // Raised on every change of a bar, also while its thumb is dragged.
    void textColorChanged(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Sc2_Change(int index);
};

} // namespace typoran
