#pragma once
// The tab "HTML設定": output folder with its browser, base name, HTML font
// size, fonts per file and the resulting number of files.

#include "platform/Controls.h"
#include "platform/Units.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace typoran {

class HtmlSettingsPage : public QWidget {
    Q_OBJECT
public:
    HtmlSettingsPage(const ScreenMetrics& screen, QWidget* parent = nullptr);

    // The entries of the font size list; a text outside them is refused.
    static QStringList fontSizeItems();

    TextBox* Text3;        // output folder; its tool tip follows its text
    QPushButton* Command1; // "..." folder browser
    TextBox* Text5;        // file base name
    ComboBox* Combo4;      // HTML font size "2".."7"
    ComboBox* Combo5;      // fonts per file, typing allowed
    QLabel* Label31;       // number of files

private:
    void Text3_Change(const QString& text);
};

} // namespace typoran
