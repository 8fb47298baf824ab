#pragma once
// What the selection commands do to the catalogue's flags and counts, apart
// from the window: the commands add the repaint, the scroll and the cursor.
// None of these counts the flags; the class counts follow from ClassCounts,
// or grow by one per newly selected entry.

#include <QString>
#include <QStringList>

namespace typoran {

class Catalogue;

void selectAll(Catalogue& catalogue);
void clearSelection(Catalogue& catalogue);
void invertSelection(Catalogue& catalogue);
// Selects the entries of one class (1..3) and no others.
void selectOnlyClass(Catalogue& catalogue, int fontClass);

// The pattern text split at every ";", nothing trimmed.
QStringList splitPatterns(const QString& text);

// Clears the selection, then selects every entry whose face name fits one of
// the patterns of text (case, width and katakana/hiragana ignored). Answers
// the first entry that fits, or -1.
int selectByPatterns(Catalogue& catalogue, const QString& text);

} // namespace typoran
