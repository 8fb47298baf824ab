#pragma once
// The sheet of the current printer in whole millimetres, and the caption
// that names its paper size on the print tab.

#include <QString>

namespace typoran {

class Printers;

// The sheet as it lies in the printer's current orientation, and the strips
// along its edges that the printer cannot reach. The printer's drawing
// origin is the top left corner of the printable area, so a sheet position
// (x, y) is drawn at (x - UnprintableLeft, y - UnprintableTop).
struct PageGeometry {
    int PageWidth = 0;
    int PageHeight = 0;
    int UnprintableLeft = 0;
    int UnprintableTop = 0;
    int UnprintableRight = 0;
    int UnprintableBottom = 0;
};

// "Ａ４" and the other names of the paper table for the short and the long
// side in whole millimetres; "不明なサイズ" for any other size.
QString paperName(int shortSide, int longSide);

// Measures the current printer into geometry and returns the caption for the
// paper label; with no printer installed returns "( プリンタがありません )"
// and leaves geometry alone. Raises PlatformError when the printer fails or a
// value does not fit 16 bits; geometry then keeps its old values.
QString UpdatePaperInfo(Printers& printers, PageGeometry& geometry);

} // namespace typoran
