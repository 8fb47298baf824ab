/*
 * Builds a QTabWidget whose tab bar splits the parent's width equally among its tabs, with narrow
 * caption margins from a proxy style and no scroll buttons or elided captions.
 */
#include "platform/TabControl.h"

#include <QProxyStyle>

namespace typoran {

namespace {
// Narrow margins beside the tab captions: four captions share a column
// about three hundred pixels wide.
class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

EqualTabBar::EqualTabBar(QWidget* parent) : QTabBar(parent)
{
    auto* style = new NarrowTabStyle;
    // The bar owns the style, so the style is deleted along with it.
    style->setParent(this);
    setStyle(style);
}

QSize EqualTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const QWidget* host = parentWidget();
    // The host is the TabControl. For example, four tabs in a 300-pixel column get 75 pixels each,
    // and integer division drops any remainder. With no tabs or no parent, the base size stays.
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
