#pragma once
// SIGTERM, SIGHUP and SIGINT end the program as closing its window does.
// The handler only writes the signal's number into a pipe; the event loop
// reads it and calls the given function there, where the shutdown may do
// anything it needs.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace typoran {

class ExitSignals final : public QObject {
public:
    // Installs the handlers at once, before anything else could be lost. A
    // signal the program was started with ignored (nohup) stays ignored.
    // onSignal runs from the event loop, once per signal received.
    explicit ExitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~ExitSignals() override;

    // True once an event loop, the main one or a box's, has taken a signal.
    bool received() const;
    // Takes a signal that arrived meanwhile without an event loop, for work
    // that runs to its end without returning to one; then as received().
    bool poll();

private:
    void readPipe();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    bool received_ = false;
};

} // namespace typoran
