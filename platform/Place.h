#pragma once
// Controls are built in code at places given in twips.

#include "platform/Units.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace typoran {

inline void placeTwips(QWidget* w, const ScreenMetrics& s, double left, double top, double width, double height)
{
    w->setGeometry(s.toPixelsX(left), s.toPixelsY(top), std::max(0, s.toPixelsX(width)),
                   std::max(0, s.toPixelsY(height)));
}

// A label right-aligned in a box of the given width, as the settings rows use.
QLabel* makeRowLabel(QWidget* parent, const ScreenMetrics& s, const QString& text, double left, double top,
                     double width);

// A group's caption in a tall interface font reaches below where the
// design's places put the first controls: every control of the group moves
// down by the difference, and the group grows by what they then need.
void fitGroupContent(QGroupBox* group);

} // namespace typoran
