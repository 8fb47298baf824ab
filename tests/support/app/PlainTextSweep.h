#pragma once
// Checks that outside text (face names above all) is shown as plain text
// throughout a window.

#include <QString>
#include <QWidget>

namespace typoran::test {

// What a person sees of a tool tip: Qt shows a text that looks like markup
// as rich text.
QString seenText(const QString& toolTip);

// The text without its white space.
QString withoutSpaces(const QString& text);

// Every label shows plain text; every tool tip of the window holds no
// picture and no link, is shown as Qt shows it on a hover and drawn, and
// the window is drawn: a picture named anywhere would be loaded here.
void sweepLabelsAndToolTips(QWidget* window);

} // namespace typoran::test
