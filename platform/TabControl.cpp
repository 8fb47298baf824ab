#include "platform/TabControl.h"

namespace typoran {

QSize EqualTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const QWidget* host = parentWidget();
    if (count() > 0 && host)
        size.setWidth(host->width() / count());
    return size;
}

TabControl::TabControl(QWidget* parent) : QTabWidget(parent)
{
    auto* bar = new EqualTabBar(this);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setDrawBase(true);
    setTabBar(bar);
}

} // namespace typoran
