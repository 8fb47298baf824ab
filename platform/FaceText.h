#pragma once
// Text shown in a face on screen: the face's own glyphs wherever it has them,
// and for the characters it lacks the interface font's glyphs in a muted
// colour, so that a row stays readable and never passes another font's
// glyphs off as the face's own (nor leaves the user a row of empty boxes).

#include <QCache>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace typoran {

// The ranges of text, whole characters as the user sees them, that face has
// no glyph for, formatted in the interface font (at the face's size and
// styles) and the muted colour. Empty when the face can draw all of text.
// face must be a font without merging, so that it answers for itself.
QList<QTextLayout::FormatRange> borrowedRanges(const QString& text, const QFont& face,
                                               const QFont& interfaceFont, const QColor& muted);

// The muted colour for borrowed glyphs drawn in textRole over background:
// the palette's disabled text colour, or where that cannot be told from the
// text colour (highlighted text in some styles), halfway to the background.
QColor mutedColour(const QPalette& palette, QPalette::ColorRole textRole, QPalette::ColorRole background);

// One line of text with its baseline at baseline.
void drawFaceLine(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted);

// The same, for lines drawn again and again (the rows of the list): each
// line is laid out once and kept for the next repaint.
class FaceLines {
public:
    FaceLines();
    ~FaceLines();
    FaceLines(const FaceLines&) = delete;
    FaceLines& operator=(const FaceLines&) = delete;

    void draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& face,
              const QFont& interfaceFont, const QColor& muted);

private:
    struct Line {
        std::unique_ptr<QTextLayout> layout; // null: the face has every glyph
    };
    QCache<QString, Line> lines_;
};

// Text wrapped within rect from its top left corner, at word boundaries or,
// for a word wider than rect, anywhere; "\n" breaks a line. Lines below rect
// are left out.
void drawFaceText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted);

} // namespace typoran
