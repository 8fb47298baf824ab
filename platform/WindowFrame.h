#pragma once
// The frame a window manager puts around the main window. The settings keep
// the window's outer rectangle, frame included, so the window must know its
// frame before it is mapped, and must tell a rectangle the user gave it in
// the normal state from one the window manager gave it while maximised.

#include <QMargins>
#include <optional>

class QWidget;

namespace typoran {

// The frame the window manager will put around the top-level window, asked
// for before the window is mapped (its native window is created here).
// Empty when it cannot be known in advance.
std::optional<QMargins> requestFrameMargins(QWidget* window, int timeoutMs = 500);

struct FrameState {
    QMargins margins;
    // Neither maximised, minimised nor full screen, as the window manager
    // holds it right now (not as the last event the program has read says).
    bool normal = true;
};
FrameState currentFrameState(const QWidget* window);

} // namespace typoran
