#pragma once
// The list pane Picture1: a bordered area that shows the backing image the
// list view draws into, and hands keys and mouse actions on to the list view
// as Windows virtual-key codes, modifier bits and twips.

#include <QFrame>
#include <QImage>
#include <functional>

namespace typoran {

// Windows virtual-key code of a Qt key (0 when the list has no use for it).
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Modifier bits as the key and mouse events give them: 1 Shift, 2 Ctrl, 4 Alt.
int shiftBitsOf(Qt::KeyboardModifiers modifiers);
// Mouse button bits: 1 left, 2 right, 4 middle.
int buttonBitsOf(Qt::MouseButtons buttons);

class ListPane : public QFrame {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int keyCode, int shift)> keyDown;
        std::function<void(int keyCode, int shift)> keyUp;
        // y in pixels from the top of the inner area.
        std::function<void(int button, int shift, double yPixels)> mouseDown;
        std::function<void(int button, int shift, double yPixels)> mouseMove;
        std::function<void(int button, int shift, double yPixels)> mouseUp;
        // The inner area changed size: a new image is needed.
        std::function<void()> resized;
    };

    explicit ListPane(QWidget* parent);
    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // The device context of the list: drawn into by the list view, copied to
    // the screen by the paint event.
    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double click is not a press: a double click
    // toggles an entry once.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double innerY(const QMouseEvent* event) const;
    Handlers handlers_;
};

} // namespace typoran
