#pragma once
// What a face is, as the list's and the preview's tool tips tell it below
// their own text: the family's English name when the listed name is
// another, then each file with its format. Plain text, one item a line.

#include <QString>

namespace typoran {

class FontSystem;

// Empty for a face the last enumeration did not find.
QString faceDetails(const FontSystem& fonts, const QString& faceName);

} // namespace typoran
