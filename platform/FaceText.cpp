/*
 * Finds the characters a face has no glyph for, whole grapheme clusters at a time, and draws text
 * with those clusters in the interface font and a muted colour. borrowedRanges produces the format
 * ranges; drawFaceLine and FaceLines::draw lay out one unwrapped line, the latter keeping each
 * layout in a cache, and drawFaceText wraps text within a rectangle. Where no range is borrowed,
 * every path draws with plain QPainter::drawText in the face. mutedColour chooses the colour
 * passed in as muted.
 */
#include "platform/FaceText.h"

#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace typoran {

namespace {

// Controls and format characters draw nothing in any font; a face need not
// have them.
bool needsGlyph(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat != QChar::Other_Control && cat != QChar::Other_Format;
}

// The interface font with the face's size (pixels when the face has a pixel size, else points) and
// its weight and styles, so borrowed glyphs match the face's size.
QFont interfaceFontLike(const QFont& face, const QFont& interfaceFont)
{
    QFont font = interfaceFont;
    if (face.pixelSize() > 0)
        font.setPixelSize(face.pixelSize());
    else
        font.setPointSizeF(face.pointSizeF());
    font.setWeight(face.weight());
    font.setItalic(face.italic());
    font.setUnderline(face.underline());
    font.setStrikeOut(face.strikeOut());
    return font;
}

} // namespace

QColor mutedColour(const QPalette& palette, QPalette::ColorRole textRole, QPalette::ColorRole background)
{
    const QColor text = palette.color(QPalette::Active, textRole);
    const QColor disabled = palette.color(QPalette::Disabled, textRole);
    // The largest channel difference: text (0,0,0) against disabled (120,120,120) gives 120, so
    // the disabled colour is used; against (30,30,30) it gives 30, and with a white background the
    // result is (127,127,127).
    const int apart = std::max({std::abs(text.red() - disabled.red()), std::abs(text.green() - disabled.green()),
                                std::abs(text.blue() - disabled.blue())});
    if (apart >= 60)
        return disabled;
    const QColor back = palette.color(QPalette::Active, background);
    return QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2, (text.blue() + back.blue()) / 2);
}

QList<QTextLayout::FormatRange> borrowedRanges(const QString& text, const QFont& face,
                                               const QFont& interfaceFont, const QColor& muted)
{
    QList<QTextLayout::FormatRange> ranges;
    if (text.isEmpty())
        return ranges;
    const QFontMetrics metrics(face);
    QTextCharFormat format;
    format.setFont(interfaceFontLike(face, interfaceFont));
    format.setForeground(muted);

    // Whole grapheme clusters: a mark is never drawn on a base letter of
    // another font, and a base never loses its marks to another font.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (start < text.size()) {
        int end = clusters.toNextBoundary();
        // toNextBoundary returns -1 when no boundary is left; the rest of the text is then taken
        // as one cluster so the loop ends.
        if (end <= start)
            end = static_cast<int>(text.size());
        bool missing = false;
        for (int i = start; i < end && !missing;) {
            char32_t c = text.at(i).unicode();
            int step = 1;
            // A surrogate pair is checked as one character; a lone surrogate is checked as itself.
            if (QChar::isHighSurrogate(c) && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                step = 2;
            }
            // One missing character is enough to borrow its whole cluster.
            missing = needsGlyph(c) && !metrics.inFontUcs4(c);
            i += step;
        }
        if (missing) {
            // Neighbouring borrowed clusters merge: clusters [0,2) and [2,3) both missing give one
            // range of start 0 and length 3.
            if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == start)
                ranges.last().length += end - start;
            else
                ranges.append({start, end - start, format});
        }
        start = end;
    }
    return ranges;
}

FaceLines::FaceLines() : lines_(256) {}
FaceLines::~FaceLines() = default;

void FaceLines::draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& face,
                     const QFont& interfaceFont, const QColor& muted)
{
    QCache<QString, Line>& lines = lines_;
    const QPaintDevice* device = painter.device();
    // The key holds everything the layout depends on, the device's DPI included; the NUL
    // separators keep different splits of text and font keys from forming the same key.
    const QString key = text + QChar(0) + face.key() + QChar(0) + interfaceFont.key() + QChar(0)
        + QString::number(muted.rgba()) + QChar(0) + QString::number(device ? device->logicalDpiY() : 0);
    Line* line = lines.object(key);
    if (!line) {
        line = new Line;
        const QList<QTextLayout::FormatRange> ranges = borrowedRanges(text, face, interfaceFont, muted);
        // With no borrowed range the layout stays null; the entry is still cached, so later draws
        // skip the glyph check.
        if (!ranges.isEmpty()) {
            line->layout = std::make_unique<QTextLayout>(text, face, painter.device());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            line->layout->setTextOption(option);
            line->layout->setFormats(ranges);
            line->layout->setCacheEnabled(true);
            line->layout->beginLayout();
            QTextLine l = line->layout->createLine();
            if (l.isValid())
                l.setPosition(QPointF(0, 0));
            line->layout->endLayout();
        }
        // QCache takes ownership of line and holds at most 256 entries, dropping the least
        // recently used.
        lines.insert(key, line);
    }
    if (!line->layout) {
        painter.setFont(face);
        painter.drawText(baseline, text);
        return;
    }
    if (line->layout->lineCount() == 0)
        return;
    // The face's own baseline stays where a row of its own glyphs has it.
    const QTextLine l = line->layout->lineAt(0);
    // The layout draws from the top of its line, so it is raised by the line's ascent to put the
    // baseline at baseline.
    line->layout->draw(&painter, QPointF(baseline.x(), baseline.y() - l.ascent()));
}

void drawFaceLine(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted)
{
    // A cache that lives for this one call, so nothing is kept between calls.
    FaceLines once;
    once.draw(painter, baseline, text, face, interfaceFont, muted);
}

void drawFaceText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted)
{
    QString lines = text;
    // The separator has the same length as "\n", so positions in lines and text agree, and
    // QTextLayout breaks a line there.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QList<QTextLayout::FormatRange> ranges = borrowedRanges(lines, face, interfaceFont, muted);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (ranges.isEmpty()) {
        painter.setFont(face);
        painter.drawText(rect, text, option);
        return;
    }
    QTextLayout layout(lines, face, painter.device());
    layout.setTextOption(option);
    layout.setFormats(ranges);
    // Lines follow each other as QPainter::drawText sets them.
    const qreal leading = QFontMetricsF(face, painter.device()).leading();
    // Starting at minus the leading puts the first line at y 0 and each later one one leading
    // below the line before it.
    qreal y = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
        // No further lines are laid out once a line's top lies below the rectangle's bottom.
        if (y - line.height() > rect.height())
            break;
    }
    layout.endLayout();
    layout.draw(&painter, rect.topLeft());
}

} // namespace typoran
