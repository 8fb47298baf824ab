#include "platform/Place.h"

#include <QLabel>

namespace typoran {

QLabel* makeRowLabel(QWidget* parent, const ScreenMetrics& s, const QString& text, double left, double top,
                     double width)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(label, s, left, top - 40, width, 300);
    return label;
}

} // namespace typoran
