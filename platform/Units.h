#pragma once
// Twips (1440 per inch) at the edges of the platform: the screen's twips per
// pixel follow from its logical dots per inch (96 gives 15).

#include <cmath>

namespace typoran {

struct ScreenMetrics {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    int logicalDpiY = 96;
    double widthTwips = 0;  // primary screen
    double heightTwips = 0;

    static ScreenMetrics fromPrimaryScreen();
    int toPixelsX(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelX)); }
    int toPixelsY(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelY)); }
    double toTwipsX(double px) const { return px * twipsPerPixelX; }
    double toTwipsY(double px) const { return px * twipsPerPixelY; }
};

} // namespace typoran
