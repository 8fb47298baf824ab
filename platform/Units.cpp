/*
 * Turns the primary screen's logical DPI into twip factors and the screen size in twips.
 */
#include "platform/Units.h"

#include <QGuiApplication>
#include <QScreen>

namespace typoran {

ScreenMetrics ScreenMetrics::fromPrimaryScreen()
{
    ScreenMetrics m;
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, the defaults stay: 15 twips per pixel and a zero size.
    if (!screen)
        return m;
    // A DPI of zero falls back to 96 rather than dividing by zero.
    const double dpiX = screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96;
    const double dpiY = screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96;
    m.twipsPerPixelX = 1440.0 / dpiX;
    m.twipsPerPixelY = 1440.0 / dpiY;
    m.logicalDpiY = static_cast<int>(std::lround(dpiY));
    m.widthTwips = screen->geometry().width() * m.twipsPerPixelX;
    m.heightTwips = screen->geometry().height() * m.twipsPerPixelY;
    return m;
}

} // namespace typoran
