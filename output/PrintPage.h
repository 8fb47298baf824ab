#pragma once
// The tab "印刷設定": print size and unit, columns, paper, sheet count, margins.

#include "platform/Controls.h"
#include "platform/Units.h"

#include <QLabel>
#include <QWidget>

namespace typoran {

class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(const ScreenMetrics& screen, QWidget* parent = nullptr);

    // The entries of the two drop-down lists; a text outside them is refused.
    static QStringList unitItems();
    static QStringList columnItems();

    ComboBox* Combo1; // print font size, typing allowed
    ComboBox* Combo7; // "point" or "mm"
    ComboBox* Combo6; // columns "1".."10"
    QLabel* Label33;  // paper information
    QLabel* Label12;  // sheet count
    TextBox* Text2[4]; // margins: left, top, right, bottom
};

} // namespace typoran
