/*
 * Derives measures from the print settings without touching a widget. makePrintLayout parses the
 * typed texts once, lineStep and blockHeight size one font's block, and sheetCount stacks the
 * blocks down each column to count sheets.
 */
#include "output/PrintLayout.h"

#include "platform/Text.h"

#include <cmath>

namespace typoran {

namespace {
// Beyond this no sheet is laid out: the count would overflow first.
constexpr double kSane = 1e9;
} // namespace

int PrintLayout::lineStep() const
{
    // Size 10 in points gives floor(1 × 4) = 4; size 10 in mm gives floor(3.514 × 4) = 14.
    const double step = std::floor(unit * (size * 0.4));
    return std::isfinite(step) && std::abs(step) < kSane ? static_cast<int>(step) : 0;
}

double PrintLayout::wholeColumns() const
{
    return roundHalfEven(columns);
}

PrintLayout makePrintLayout(const PrintTabTexts& texts)
{
    PrintLayout l;
    l.left = numberValue(texts.margins[0]);
    l.top = numberValue(texts.margins[1]);
    l.right = numberValue(texts.margins[2]);
    l.bottom = numberValue(texts.margins[3]);
    l.size = numberValue(texts.size);
    // Any unit text other than "point" takes the millimetre factor.
    l.unit = texts.unit == QStringLiteral("point") ? 1.0 : 3.514;
    l.columns = numberValue(texts.columns);
    l.texts = texts;
    return l;
}

long long sheetCount(const PrintLayout& layout, const PageGeometry& paper, const std::vector<int>& blockLines)
{
    // A NaN also fails this comparison, so it too gives -1.
    if (!(std::abs(layout.unit * layout.size * 0.4) < kSane))
        return -1;
    const double top = roundHalfEven(layout.top - paper.UnprintableTop + 10);
    const double limit = paper.PageHeight - layout.bottom - 6;
    if (!(std::abs(top) < kSane && std::abs(limit) < kSane))
        return -1;
    const long long y0 = static_cast<long long>(top);
    long long column = 1;
    long long sheets = 1;
    long long y = y0;
    for (const int lines : blockLines) {
        const long long h = layout.blockHeight(lines);
        y += h;
        // A block that overflows opens the next column, or a new sheet after the last column, and
        // starts it at y0 + h, so it is counted in its new place.
        if (y - 2 > limit) {
            if (column < layout.columns) {
                ++column;
            } else {
                column = 1;
                ++sheets;
            }
            y = y0 + h;
        }
    }
    return sheets;
}

} // namespace typoran
