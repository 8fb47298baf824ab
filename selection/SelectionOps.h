#pragma once
// Pattern selection apart from the window: the commands add the repaint, the
// scroll and the cursor. Select all / none / invert / one class are the
// catalogue's own operations.

#include <QString>
#include <QStringList>

namespace typoran {

class Catalogue;

// The pattern text split at every ";", nothing trimmed.
QStringList splitPatterns(const QString& text);

// Clears the selection, then selects every entry whose face name fits one of
// the patterns of text (case, width and katakana/hiragana ignored). Answers
// the first entry that fits, or -1.
int selectByPatterns(Catalogue& catalogue, const QString& text);

} // namespace typoran
