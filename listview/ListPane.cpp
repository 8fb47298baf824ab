/*
 * Turns Qt input on the list pane into the numbers the list view's handlers take: Windows
 * virtual-key codes, Shift/Ctrl/Alt bits and button bits, with mouse y measured from the inner
 * area's top. Painting copies the backing image, or fills with the palette's base colour while
 * there is none, then draws the sunken frame. Each event reaches its handler only when one is set.
 */
#include "listview/ListPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace typoran {

// Letters give their upper-case codes whatever the Shift state, for example Key_C gives 65 + 2 =
// 67. Plus and minus are told apart by the keypad flag: 107 and 109 on the keypad, 187 and 189
// elsewhere.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Plus:
        return keypad ? 107 : 187;
    case Qt::Key_Minus:
        return keypad ? 109 : 189;
    // The '+' key: '=' on a US keyboard, ';' on a Japanese one.
    case Qt::Key_Equal:
    case Qt::Key_Semicolon:
        return 187;
    default:
        return 0;
    }
}

int shiftBitsOf(Qt::KeyboardModifiers modifiers)
{
    // Bits add up: Shift with Ctrl gives 1 | 2 = 3, which the handlers compare as a whole value.
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= 1;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= 2;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= 4;
    return bits;
}

int buttonBitsOf(Qt::MouseButtons buttons)
{
    int bits = 0;
    if (buttons.testFlag(Qt::LeftButton))
        bits |= 1;
    if (buttons.testFlag(Qt::RightButton))
        bits |= 2;
    if (buttons.testFlag(Qt::MiddleButton))
        bits |= 4;
    return bits;
}

ListPane::ListPane(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the tool tip follows every move
    // The paint event fills or copies the whole inner area and draws the frame, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ListPane::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect inner = contentsRect();
    p.setClipRegion(event->region());
    if (image.isNull())
        p.fillRect(inner, QApplication::palette().color(QPalette::Active, QPalette::Base));
    else
        p.drawImage(inner.topLeft(), image);
    // The frame is drawn whole, not only within the exposed region.
    p.setClipping(false);
    drawFrame(&p);
}

void ListPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (handlers_.resized)
        handlers_.resized();
}

void ListPane::keyPressEvent(QKeyEvent* event)
{
    const int vk = virtualKeyOf(event->key(), event->modifiers());
    // Keys with code 0, or with no handler set, go to QFrame's own handling instead.
    if (vk == 0 || !handlers_.keyDown) {
        QFrame::keyPressEvent(event);
        return;
    }
    handlers_.keyDown(vk, shiftBitsOf(event->modifiers()));
}

void ListPane::keyReleaseEvent(QKeyEvent* event)
{
    int shift = shiftBitsOf(event->modifiers());
    // Platforms differ in whether a modifier's own release still reports it
    // as held; it is not held once released.
    switch (event->key()) {
    case Qt::Key_Shift:
        shift &= ~1;
        break;
    case Qt::Key_Control:
        shift &= ~2;
        break;
    case Qt::Key_Alt:
        shift &= ~4;
        break;
    default:
        break;
    }
    // Unlike a press, every release reaches the handler, code 0 included, and QFrame as well.
    if (handlers_.keyUp)
        handlers_.keyUp(virtualKeyOf(event->key(), event->modifiers()), shift);
    QFrame::keyReleaseEvent(event);
}

double ListPane::innerY(const QMouseEvent* event) const
{
    // A click on the first pixel row inside the border gives 0.
    return event->position().y() - contentsRect().top();
}

void ListPane::mousePressEvent(QMouseEvent* event)
{
    if (handlers_.mouseDown)
        handlers_.mouseDown(buttonBitsOf(event->button()), shiftBitsOf(event->modifiers()), innerY(event));
}

void ListPane::mouseMoveEvent(QMouseEvent* event)
{
    // A move has no single button, so the set held down is passed; with none held the bits are 0.
    if (handlers_.mouseMove)
        handlers_.mouseMove(buttonBitsOf(event->buttons()), shiftBitsOf(event->modifiers()), innerY(event));
}

void ListPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (handlers_.mouseUp)
        handlers_.mouseUp(buttonBitsOf(event->button()), shiftBitsOf(event->modifiers()), innerY(event));
}

void ListPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepting here ends the event without calling mouseDown, which the base class would
    // otherwise reach through mousePressEvent.
    event->accept();
}

} // namespace typoran
