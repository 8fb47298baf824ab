/*
 * Turns the current printer's measurements into the sheet and its unreachable edge strips in whole
 * millimetres, and names the paper. UpdatePaperInfo measures the printer, converts pixels to
 * millimetres through the twips-per-pixel figures, and sends every value through roundMm or fit16.
 * Those throw on a value that is not finite or does not fit 16 bits, and geometry is written only
 * at the end, so a failure leaves it as it was. paperName then matches the short and long side
 * against a fixed table.
 */
#include "output/PaperInfo.h"

#include "platform/Errors.h"
#include "platform/Printer.h"

#include <algorithm>
#include <cmath>

namespace typoran {

namespace {

constexpr double kTwipsPerMm = 56.7;

// Every sheet value must fit a signed 16-bit number, as it always has.
int fit16(double value)
{
    if (!std::isfinite(value) || value < -32768 || value > 32767)
        throw overflowError();
    return static_cast<int>(value);
}

// Halves go to even.
int roundMm(double value)
{
    return fit16(std::nearbyint(value));
}

} // namespace

QString paperName(int shortSide, int longSide)
{
    struct Paper {
        int shortSide;
        int longSide;
        const char16_t* name;
    };
    // Exact whole millimetres only: a postcard is 100 x 147, not 148.
    static const Paper kPapers[] = {
        {297, 420, u"Ａ３"},     {210, 297, u"Ａ４"}, {148, 210, u"Ａ５"}, {105, 148, u"Ａ６"},
        {364, 514, u"Ｂ３"},     {257, 364, u"Ｂ４"}, {182, 257, u"Ｂ５"}, {100, 147, u"葉書"},
        {216, 356, u"リーガル"}, {216, 279, u"レター"},
    };
    for (const Paper& p : kPapers) {
        if (p.shortSide == shortSide && p.longSide == longSide)
            return QString::fromUtf16(p.name);
    }
    return QStringLiteral("不明なサイズ");
}

QString UpdatePaperInfo(Printers& printers, PageGeometry& geometry)
{
    const QStringList names = printers.installed();
    if (names.isEmpty())
        return QStringLiteral("( プリンタがありません )");

    const QString current = printers.current();
    int index = 0;
    // The last matching name wins; if none matches, index stays 0 and the first installed printer
    // is measured.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == current)
            index = i;
    }
    const PrinterCaps caps = printers.measure(index);

    // Pixels times twips per pixel, divided by 56.7 twips per mm, gives millimetres: 4960 pixels
    // at 2.4 twips per pixel is 11904 twips, 209.95 mm, rounded to 210.
    const double mx = caps.twipsPerPixelX / kTwipsPerMm;
    const double my = caps.twipsPerPixelY / kTwipsPerMm;
    PageGeometry g;
    g.PageWidth = roundMm(caps.physicalWidth * mx);
    g.PageHeight = roundMm(caps.physicalHeight * my);
    const int left = roundMm(caps.physicalOffsetX * mx);
    const int top = roundMm(caps.physicalOffsetY * my);
    // The printable sizes already come in twips, so they need only the division by twips per
    // millimetre.
    const int printableWidth = roundMm(caps.printableWidthTwips / kTwipsPerMm);
    const int printableHeight = roundMm(caps.printableHeightTwips / kTwipsPerMm);
    g.UnprintableTop = top;
    // The bottom strip is what is left of the height after the top strip and the printable height.
    // It is worked in double so the subtraction cannot overflow before fit16 checks it.
    g.UnprintableBottom = fit16(double(g.PageHeight) - printableHeight - top);
    g.UnprintableLeft = left;
    g.UnprintableRight = fit16(double(g.PageWidth) - printableWidth - left);
    geometry = g;

    // Only a sheet wider than high counts as 横, so a square sheet shows 縦.
    const QString orientation = g.PageHeight < g.PageWidth ? QStringLiteral("横") : QStringLiteral("縦");
    const int s = std::min(g.PageWidth, g.PageHeight);
    const int l = std::max(g.PageWidth, g.PageHeight);
    QString name = paperName(s, l);
    // Only a known size gets the orientation: an A4 sheet lying sideways reads "Ａ４横 (210x297mm)",
    // an unknown one just "不明なサイズ (…mm)".
    if (name != QStringLiteral("不明なサイズ"))
        name += orientation;
    return name + QStringLiteral(" (") + QString::number(s) + QStringLiteral("x") + QString::number(l)
        + QStringLiteral("mm)");
}

} // namespace typoran
