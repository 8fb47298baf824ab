#pragma once
// Reading the ink of a drawn line of text off an image: where the text's own
// colour is, and what lies left of it.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace typoran::test {

inline int colourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct InkSplit {
    int ownLeft = -1;       // first column with a pixel of the text colour
    int ownPixels = 0;      // pixels of the text colour
    int leftInk = 0;        // pixels left of ownLeft that are not background
    int leftMuted = 0;      // of those, pixels of the muted colour
    int leftText = 0;       // of those, pixels nearer the text colour than the muted colour is
    int leftFirst = -1;     // extent of the muted ink left of ownLeft
    int leftLast = -1;
};

// Text drawn over a plain background: the text colour's ink, and the ink left
// of it, which for a line whose first characters are borrowed is theirs.
inline InkSplit splitInk(const QImage& image, const QRect& area, QRgb text, QRgb muted, QRgb background)
{
    InkSplit s;
    const QRect r = area.intersected(image.rect());
    for (int x = r.left(); x <= r.right() && s.ownLeft < 0; ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (colourDistance(image.pixel(x, y), text) < 40) {
                s.ownLeft = x;
                break;
            }
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (colourDistance(px, text) < 40)
                ++s.ownPixels;
            if (s.ownLeft >= 0 && x >= s.ownLeft)
                continue;
            if (colourDistance(px, background) < 12)
                continue;
            ++s.leftInk;
            if (colourDistance(px, muted) < 12) {
                ++s.leftMuted;
                s.leftFirst = s.leftFirst < 0 ? x : std::min(s.leftFirst, x);
                s.leftLast = std::max(s.leftLast, x);
            }
            if (colourDistance(px, text) < colourDistance(muted, text) - 20)
                ++s.leftText;
        }
    return s;
}

} // namespace typoran::test
