#pragma once
// While a long command runs: the window takes no input, the pointer is the
// hourglass and the command's button shows the progress. The end restores
// all three, however the command ended.

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace typoran {

class BusyState {
public:
    BusyState(QWidget* window, QPushButton* button, QString idleCaption)
        : window_(window), button_(button), idleCaption_(std::move(idleCaption))
    {
        window_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyState()
    {
        button_->setText(idleCaption_);
        window_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

private:
    QWidget* window_;
    QPushButton* button_;
    QString idleCaption_;
};

} // namespace typoran
