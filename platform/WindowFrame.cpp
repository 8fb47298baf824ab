/*
 * Works out the window manager frame around a top-level window and whether the window is in its
 * normal state. Qt's frame and geometry difference is the default. When running on X11, the EWMH
 * properties are read directly from the server instead. requestFrameMargins asks the window
 * manager for the frame before the window is mapped and polls until the answer property appears.
 * currentFrameState overrides Qt's margins and state flags with the window's current X11
 * properties whenever they can be read.
 */
#include "platform/WindowFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#ifdef TYPORAN_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace typoran {

namespace {

QMargins qtMargins(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // QRect's right() and bottom() are inclusive on both rectangles, so their differences give the
    // true widths of the right and bottom margins.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool qtNormal(const QWidget* window)
{
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

#ifdef TYPORAN_HAVE_XCB

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // This is a blocking round trip that creates the atom if it is missing. A failed reply yields
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    // Only 32-bit properties are accepted. The value length is in bytes, so dividing by four gives
    // the element count, and a missing property gives an empty list.
    if (r && r->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
        values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return values;
}

std::optional<QMargins> frameExtents(xcb_connection_t* c, xcb_window_t w)
{
    const std::vector<uint32_t> e = cardinals(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    // Fewer than four values means the window manager has not answered yet, and the polling loop
    // below keeps waiting on exactly this case.
    if (e.size() < 4)
        return std::nullopt;
    // left, right, top, bottom
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

bool contains(const std::vector<uint32_t>& list, uint32_t value)
{
    for (uint32_t v : list)
        if (v == value)
            return true;
    return false;
}

#endif

} // namespace

std::optional<QMargins> requestFrameMargins(QWidget* window, int timeoutMs)
{
#ifdef TYPORAN_HAVE_XCB
    if (xcb_connection_t* c = x11Connection()) {
        const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
        const xcb_window_t root = rootOf(c);
        const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        // Without _NET_SUPPORTED listing the request, no window manager would answer, and waiting
        // would only run out the timeout.
        if (!contains(cardinals(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM), request))
            return std::nullopt;
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = id;
        ev.type = request;
        // Sending to the root with the substructure masks reaches the window manager, which
        // selects substructure redirect on the root window.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        // The answer is a property on the window; the program's own event
        // loop is not running yet, so it is read directly.
        // A window manager answers within a millisecond or so: asked often
        // at first, then less and less.
        QElapsedTimer clock;
        clock.start();
        unsigned long pauseUs = 100;
        do {
            if (std::optional<QMargins> m = frameExtents(c, id))
                return m;
            QThread::usleep(pauseUs);
            // The pause doubles each round, from 100 up to 5000 microseconds (100, 200, 400, 800,
            // 1600, 3200, then 5000 each time).
            pauseUs = std::min(pauseUs * 2, 5000UL);
        } while (clock.elapsed() < timeoutMs);
        return std::nullopt;
    }
#else
    (void)timeoutMs;
#endif
    // Elsewhere the platform knows the frame, or there is none.
    window->winId();
    return qtMargins(window);
}

FrameState currentFrameState(const QWidget* window)
{
    // Qt's view of the frame is the starting point; X11 values replace it where they can be read.
    FrameState s{qtMargins(window), qtNormal(window)};
#ifdef TYPORAN_HAVE_XCB
    // Because the windowHandle check comes first, a window without a native window is not given
    // one by the winId call below.
    if (xcb_connection_t* c = x11Connection(); c && window->windowHandle()) {
        const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
        if (std::optional<QMargins> m = frameExtents(c, id))
            s.margins = *m;
        const std::vector<uint32_t> states = cardinals(c, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
        // Any one of these states counts as not normal, including a window maximised in only one
        // direction.
        for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN"})
            if (contains(states, atom(c, name)))
                s.normal = false;
    }
#endif
    return s;
}

} // namespace typoran
