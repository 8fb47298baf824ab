#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace typoran::test {

// Runs fn on the first modal dialog once it is up, from the dialog's own
// event loop, as a person answering it would.
inline void whenModal(std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start(10);
}

} // namespace typoran::test
