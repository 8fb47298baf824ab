#pragma once
// The text of one catalogue page, line by line, without any file: the export
// writes the opening lines, then a font row and a separator row per font,
// then the closing lines. Lines carry no line end; the writer adds CR LF.

#include "platform/TextStyles.h"

#include <QString>
#include <QStringList>

namespace typoran {

// What every page of one export shares, taken once when the export starts.
struct HtmlPageSet {
    QString caption; // the window title
    QString summary; // the long selection summary
    QString base;    // file base name
    QString size;    // HTML font size of the samples
    QString color;   // six hex digits, no "#"
    QString date;    // yyyy/MM/dd
    int pages = 1;
};

// The page number with at least two digits: 01 .. 99, 100, ...
QString htmlPageNumber(int page);
// base + the number with at least two digits + ".html".
QString htmlPageFileName(const QString& base, int page);

// The sample lines of one class, each followed by <br>, inside the start and
// end tags of the ticked styles. The lines go in unchanged: a user's own
// markup in a sample text is meant to reach the page.
QString SampleCell(const QStringList& lines, const SampleStyles& styles);

// A face name comes from whatever font files are installed; it may hold
// characters that would end an attribute or open a tag, so it goes into a
// page with "&", "<", ">" and the double quote as character references.
QString escapeFaceName(const QString& face);

// Everything before the first font row: head, summary, navigation, the
// table's start and its first separator row.
QStringList htmlPageOpening(const HtmlPageSet& set, int page);
// One font row; face is the raw face name, cell the class's sample cell.
QString htmlFontRow(const HtmlPageSet& set, const QString& face, const QString& cell);
QString htmlSeparatorRow();
// Everything after the last separator row: the table's end, navigation,
// footer.
QStringList htmlPageClosing(const HtmlPageSet& set, int page);

} // namespace typoran
