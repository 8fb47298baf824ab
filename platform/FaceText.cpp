#include "platform/FaceText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cstdlib>

namespace typoran {

namespace {

// Controls and format characters draw nothing in any font; a face need not
// have them.
bool needsGlyph(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat != QChar::Other_Control && cat != QChar::Other_Format;
}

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
        if (end <= start)
            end = static_cast<int>(text.size());
        bool missing = false;
        for (int i = start; i < end && !missing;) {
            char32_t c = text.at(i).unicode();
            int step = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                step = 2;
            }
            missing = needsGlyph(c) && !metrics.inFontUcs4(c);
            i += step;
        }
        if (missing) {
            if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == start)
                ranges.last().length += end - start;
            else
                ranges.append({start, end - start, format});
        }
        start = end;
    }
    return ranges;
}

void drawFaceLine(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted)
{
    const QList<QTextLayout::FormatRange> ranges = borrowedRanges(text, face, interfaceFont, muted);
    if (ranges.isEmpty()) {
        painter.setFont(face);
        painter.drawText(baseline, text);
        return;
    }
    QTextLayout layout(text, face, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(ranges);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (!line.isValid())
        return;
    // The face's own baseline stays where a row of its own glyphs has it.
    line.draw(&painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
}

void drawFaceText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& face,
                  const QFont& interfaceFont, const QColor& muted)
{
    QString lines = text;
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
        if (y - line.height() > rect.height())
            break;
    }
    layout.endLayout();
    layout.draw(&painter, rect.topLeft());
}

} // namespace typoran
