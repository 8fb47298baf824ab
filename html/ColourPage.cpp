/*
 * Builds the colour tab: three 0..15 bars in the detail group and fourteen clickable swatches in
 * the simple group, all placed in twips. Moving a bar updates its label and emits the colour
 * scaled to 0..255. A swatch click only sets the bars, so the change reaches listeners through
 * each bar's valueChanged connection.
 */
#include "html/ColourPage.h"

#include "platform/Place.h"
#include "platform/TabControl.h"

#include <QEvent>
#include <QGroupBox>
#include <QMouseEvent>

namespace typoran {

const unsigned ColourPage::kSwatchColours[14] = {
    0x000000, 0x808080, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0xFF0000,
    0x800000, 0x00FFFF, 0x008080, 0xFFFF00, 0x808000, 0xFF00FF, 0x800080,
};

ColourPage::ColourPage(const ScreenMetrics& s, QWidget* parent) : QWidget(parent)
{
    // Every top coordinate is moved up by kTabStripTwips; the horizontal positions stay as given.
    const double dy = -kTabStripTwips;
    auto* detail = new QGroupBox(QStringLiteral("詳細設定"), this);
    placeTwips(detail, s, 120, 480 + dy, 4335, 1455);
    const char* const names[] = {"", "赤 :", "緑 :", "青 :"};
    // Slot 0 is left null so the bars and labels are indexed 1..3 by component.
    Sc2[0] = nullptr;
    Label29[0] = nullptr;
    for (int i = 1; i <= 3; ++i) {
        const double top = 300 + (i - 1) * 360;
        makeRowLabel(detail, s, QString::fromUtf8(names[i]), 120, top + 20, 600);
        Sc2[i] = new ScrollBar(Qt::Horizontal, detail);
        Sc2[i]->setRange(0, kComponentMax);
        Sc2[i]->setSingleStep(1);
        Sc2[i]->setPageStep(1);
        placeTwips(Sc2[i], s, 840, top, 2775, 255);
        Label29[i] = new QLabel(QStringLiteral("0"), detail);
        Label29[i]->setTextFormat(Qt::PlainText);
        placeTwips(Label29[i], s, 3735, top - 20, 480, 300);
        // Captures i by value so each bar reports its own index to Sc2_Change.
        connect(Sc2[i], &QScrollBar::valueChanged, this, [this, i](int) { Sc2_Change(i); });
    }
    fitGroupContent(detail);

    auto* simple = new QGroupBox(QStringLiteral("簡単設定"), this);
    placeTwips(simple, s, 120, 2040 + dy, 4335, 1215);
    for (int i = 0; i < 14; ++i) {
        // Seven columns of two: swatch 5 is column 2, row 1, so it sits at x = 240 + 2*570 = 1380
        // and y = 300 + 390 = 690 twips.
        const int column = i / 2;
        const int row = i % 2;
        auto* swatch = new QLabel(simple);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setAutoFillBackground(true);
        const unsigned c = kSwatchColours[i];
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        swatch->setPalette(p);
        placeTwips(swatch, s, 240 + column * 570, 300 + row * 390, 450, 300);
        swatch->installEventFilter(this);
        Label23[i] = swatch;
    }
    fitGroupContent(simple);
}

QColor ColourPage::TextColor() const
{
    // Multiplying by 17 maps 0..15 exactly onto 0..255: 15 gives 255 and 8 gives 136.
    return QColor(Sc2[1]->value() * 17, Sc2[2]->value() * 17, Sc2[3]->value() * 17);
}

QString ColourPage::HtmlColor() const
{
    QString out;
    for (int i = 1; i <= 3; ++i) {
        // A value of 0..15 prints as one hex digit, and doubling the digit matches the times-17
        // scale: 10 gives "aa", which is 170.
        const QChar digit = QString::number(Sc2[i]->value(), 16).at(0);
        out += digit;
        out += digit;
    }
    return out;
}

void ColourPage::Sc2_Change(int index)
{
    Label29[index]->setText(QString::number(Sc2[index]->value()));
    emit textColorChanged(TextColor());
}

void ColourPage::Label23_Click(int index)
{
    const unsigned c = kSwatchColours[index];
    // The bars take the high four bits of each byte: grey 0x80 gives 8.
    Sc2[1]->setValue(static_cast<int>((c >> 4) & 0xF));
    Sc2[2]->setValue(static_cast<int>((c >> 12) & 0xF));
    Sc2[3]->setValue(static_cast<int>((c >> 20) & 0xF));
}

bool ColourPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            for (int i = 0; i < 14; ++i)
                if (watched == Label23[i]) {
                    Label23_Click(i);
                    // Returning true consumes the release. Other events, other buttons and
                    // unwatched objects go on to the base filter.
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace typoran
