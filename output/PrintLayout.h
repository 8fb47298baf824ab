#pragma once
// The print settings as one value, read from the print tab once, and what
// follows from them without any widget: the line step, the block heights and
// the summary's sheet count.

#include "output/PaperInfo.h"

#include <QString>
#include <array>
#include <vector>

namespace typoran {

// The print tab's boxes as typed.
struct PrintTabTexts {
    QString size;                  // print size
    QString unit;                  // "point" or "mm"
    QString columns;               // "1".."10"
    std::array<QString, 4> margins; // left, top, right, bottom
};

struct PrintLayout {
    double left = 0, top = 0, right = 0, bottom = 0; // margins, millimetres from the sheet's edges
    double size = 0;    // print size
    double unit = 1;    // 1 for "point", 3.514 otherwise
    double columns = 1; // as typed; the job makes it whole
    PrintTabTexts texts; // for the header line and the question before printing

    // The distance between two sample lines: floor(unit * (size * 0.4));
    // 0 for a size no sheet can hold (infinite, or a billion or more).
    int lineStep() const;
    // The height of lines sample lines without rounding, as the job weighs
    // whether the next block still fits its column.
    double linesHeight(double lines) const { return unit * lines * size * 0.4; }
    // One font's block as the summary counts it: the name line and the gap
    // (8) and the sample lines.
    long long blockHeight(long long lines) const { return static_cast<long long>(lineStep()) * lines + 8; }
    double wholeColumns() const;
};

PrintLayout makePrintLayout(const PrintTabTexts& texts);

// The sheets the summary announces for blocks of the given numbers of sample
// lines, in print order, on the measured paper; -1 where the settings give
// no count (a size, a margin or a paper too large to lay out).
long long sheetCount(const PrintLayout& layout, const PageGeometry& paper, const std::vector<int>& blockLines);

} // namespace typoran
