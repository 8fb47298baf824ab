/*
 * Places a right-aligned plain-text row label in twips, and pushes a group box's child widgets
 * down below the style's title and frame, growing the box if they then overrun its content area.
 */
#include "platform/Place.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <climits>

namespace typoran {

QLabel* makeRowLabel(QWidget* parent, const ScreenMetrics& s, const QString& text, double left, double top,
                     double width)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(label, s, left, top - 40, width, 300);
    return label;
}

void fitGroupContent(QGroupBox* group)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The content rectangle the style leaves inside the frame and title.
    const QRect room = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, group);
    QList<QWidget*> controls;
    int top = INT_MAX, bottom = INT_MIN;
    for (QObject* o : group->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Top-level windows parented to the group are not laid out inside it.
        if (!w || w->isWindow())
            continue;
        controls << w;
        top = std::min(top, w->geometry().top());
        bottom = std::max(bottom, w->geometry().bottom());
    }
    // Only downward moves happen: with no children, or with the topmost child already at or below
    // the content top, nothing changes. Room top 18, topmost child at 10 gives a shift of 8.
    const int shift = controls.isEmpty() ? 0 : room.top() - top;
    if (shift <= 0)
        return;
    for (QWidget* w : controls)
        w->move(w->x(), w->y() + shift);
    // The lowest child's moved bottom past the content bottom; the group grows by exactly that
    // much.
    const int overflow = bottom + shift - room.bottom();
    if (overflow > 0)
        group->resize(group->width(), group->height() + overflow);
}

} // namespace typoran
