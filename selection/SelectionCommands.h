#pragma once
// The selection tools of the window: the pop-up menu "簡単選択" (select all,
// clear, invert, one class, pattern selection) under the button Command6,
// the pop-up menu "コピー" (the cursor's face name, plain or as an HTML font
// element) under Command8, and the same commands for the list's Ctrl+keys.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace typoran {

class Catalogue;
class Dialogs;
class ListView;

class SelectionCommands : public QObject {
    Q_OBJECT
public:
    // window: owner of the menus and the input box. htmlColor: the six
    // hexadecimal digits of the sample text colour.
    SelectionCommands(Catalogue& catalogue, ListView& list, Dialogs& dialogs, QWidget* window,
                      QWidget* Command6, QWidget* Command8, std::function<QString()> htmlColor);

    // The pattern text last entered: the pattern box offers it again. Not
    // kept in "font.ini".
    QString LastPattern;

    QMenu* M1;             // 簡単選択
    QAction* M11;          // すべて選択する
    QAction* M12;          // すべての選択を外す
    QAction* M13;          // すべての選択を反転する
    QAction* M14[4] = {};  // [1..3] one class only
    QAction* M15;          // 条件を指定して選択
    QMenu* M2;             // コピー
    QAction* M21;          // フォント名をコピー
    QAction* M22;          // フォント名をHTML形式でコピー

    // Where a menu opens under its button: the button's bottom left
    // corner, in the window's coordinates.
    QPoint popupPoint(const QWidget* button) const;

    void Command6_Click();
    void Command8_Click();

    void M11_Click();
    void M12_Click();
    void M13_Click();
    void M14_Click(int index);
    void M15_Click();
    void M21_Click();
    void M22_Click();

    // The list's Ctrl+letter commands by virtual-key code (A, C, D, E, H,
    // I, J, O, S); other codes do nothing.
    void listCommand(int virtualKey);

    static const QString kPatternPrompt;
    static const QString kPatternTitle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(QMenu* menu, const QString& caption, const char* shortcut);
    void popUp(QMenu* menu, const QWidget* button);
    // The cursor's face name; false when there is no cursor entry.
    bool cursorFace(QString& face) const;

    Catalogue& catalogue_;
    ListView& list_;
    Dialogs& dialogs_;
    QWidget* window_;
    QWidget* Command6_;
    QWidget* Command8_;
    std::function<QString()> htmlColor_;
};

// The face name made safe inside a double-quoted HTML attribute.
QString escapeHtmlAttribute(const QString& text);

} // namespace typoran
