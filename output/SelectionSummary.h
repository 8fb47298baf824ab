#pragma once
// The selection summary as text, from the catalogue's counts: the short form
// the summary label shows, the long form its tool tip, the sheet footer and
// the HTML pages show.

#include <QString>

namespace typoran {

class Catalogue;

// "S / T個　( 日 j : 欧 w : 他 o )"
QString shortSelectionSummary(const Catalogue& catalogue);
// "合計 S/T個　( 日本語 j/J : 欧文 w/W : その他 o/O )"
QString longSelectionSummary(const Catalogue& catalogue);

} // namespace typoran
