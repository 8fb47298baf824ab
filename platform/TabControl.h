#pragma once
// A tab control whose tabs share its width equally and never scroll, as
// the settings column was drawn; a style sheet would do the same at a
// noticeable cost at start-up.

#include <QTabBar>
#include <QTabWidget>

namespace typoran {

// Places inside a tab page are given from the top of the tab control, whose
// tab strip takes this much.
inline constexpr double kTabStripTwips = 360;

class EqualTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit EqualTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

class TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);
};

} // namespace typoran
