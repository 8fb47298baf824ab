/*
 * Checks a window for markup in its texts. Every label must be plain text or not look like rich
 * text, and every non-empty tool tip, the window's own included, may hold only formatted text.
 * Each tip is then shown through a real ToolTip help event. The shown tip label and finally the
 * window are grabbed, so whatever they render gets painted.
 */
#include "support/app/PlainTextSweep.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace typoran::test {

namespace {

// A rich tool tip may only be escaped text: no picture, no link.
bool onlyText(const QString& tip)
{
    // Text that Qt would not treat as rich is shown as typed, so it cannot pull in an image or a
    // link.
    if (!Qt::mightBeRichText(tip))
        return true;
    QTextDocument doc;
    doc.setHtml(tip);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() || f.isAnchor())
                return false;
        }
    return true;
}

QWidget* shownToolTip()
{
    // Qt's tool tip is a top-level widget of class QTipLabel; only a visible one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

QString seenText(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

QString withoutSpaces(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

void sweepLabelsAndToolTips(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            << label->objectName().toStdString() << ": " << label->text().left(200).toStdString();
    }
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        const QString tip = w->toolTip();
        if (tip.isEmpty())
            continue;
        EXPECT_TRUE(onlyText(tip)) << w->objectName().toStdString() << ": " << tip.left(200).toStdString();
        const QPoint at = w->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
        if (QWidget* label = shownToolTip())
            label->grab();
        QToolTip::hideText();
    }
    window->grab();
}

} // namespace typoran::test
