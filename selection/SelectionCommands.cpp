/*
 * Builds the two pop-up menus of the selection tools and runs their commands against the
 * catalogue, then repaints or scrolls the list view. Each menu item's triggered signal, and each
 * Ctrl+letter handed to listCommand, reaches the same M..._Click method, so the menu and the
 * keyboard behave alike. Every command changes the catalogue first and only then the list, which
 * paints from it. Pattern selection keeps its text in LastPattern between calls. The copy commands
 * read the face name at the catalogue's cursor and put it on the system clipboard, either plain or
 * inside a font element whose colour comes from htmlColor_.
 */
#include "selection/SelectionCommands.h"

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "platform/Dialogs.h"
#include "selection/SelectionOps.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace typoran {

// The prompt's lines are joined with CR LF and indented with an ideographic space (U+3000).
const QString SelectionCommands::kPatternPrompt =
    QStringLiteral("選択条件を入力して下さい。\r\n"
                   "\u3000? : 任意の1文字\r\n"
                   "\u3000* : 任意の数の文字\r\n"
                   "\u3000# : 任意の1文字の数字(0～9)\r\n"
                   "\u3000[ ] : カッコの中で指定した任意の1文字\r\n"
                   "セミコロン( ; )で区切って、複数の選択条件を指定できます。");
const QString SelectionCommands::kPatternTitle = QStringLiteral("条件を指定して選択");

// The window is the QObject parent, so this object lives as long as the window; Command6 and
// Command8 serve only as the anchors the menus open under.
SelectionCommands::SelectionCommands(Catalogue& catalogue, ListView& list, Dialogs& dialogs, QWidget* window,
                                     QWidget* Command6, QWidget* Command8, std::function<QString()> htmlColor)
    : QObject(window), catalogue_(catalogue), list_(list), dialogs_(dialogs), window_(window),
      Command6_(Command6), Command8_(Command8), htmlColor_(std::move(htmlColor))
{
    // The menus only pop up; they never sit in a menu bar.
    M1 = new QMenu(QStringLiteral("簡単選択"), window);
    M11 = addItem(M1, QStringLiteral("すべて選択する"), "Ctrl+A");
    M12 = addItem(M1, QStringLiteral("すべての選択を外す"), "Ctrl+D");
    M13 = addItem(M1, QStringLiteral("すべての選択を反転する"), "Ctrl+I");
    M1->addSeparator();
    // Slot 0 of M14 stays null, so the class numbers 1 to 3 index the array directly.
    M14[1] = addItem(M1, QStringLiteral("日本語フォントのみ選択"), "Ctrl+J");
    M14[2] = addItem(M1, QStringLiteral("欧文フォントのみ選択"), "Ctrl+E");
    M14[3] = addItem(M1, QStringLiteral("その他のフォントのみ選択"), "Ctrl+O");
    M1->addSeparator();
    M15 = addItem(M1, QStringLiteral("条件を指定して選択"), "Ctrl+S");

    M2 = new QMenu(QStringLiteral("コピー"), window);
    M21 = addItem(M2, QStringLiteral("フォント名をコピー"), "Ctrl+C");
    M22 = addItem(M2, QStringLiteral("フォント名をHTML形式でコピー"), "Ctrl+H");

    // Without these filters, eventFilter would never see the menus' mouse releases.
    M1->installEventFilter(this);
    M2->installEventFilter(this);

    connect(M11, &QAction::triggered, this, &SelectionCommands::M11_Click);
    connect(M12, &QAction::triggered, this, &SelectionCommands::M12_Click);
    connect(M13, &QAction::triggered, this, &SelectionCommands::M13_Click);
    // The lambda captures c by value, so each item passes its own class number rather than the
    // loop's final value.
    for (int c = 1; c <= 3; ++c)
        connect(M14[c], &QAction::triggered, this, [this, c] { M14_Click(c); });
    connect(M15, &QAction::triggered, this, &SelectionCommands::M15_Click);
    connect(M21, &QAction::triggered, this, &SelectionCommands::M21_Click);
    connect(M22, &QAction::triggered, this, &SelectionCommands::M22_Click);
}

// The key is only shown, after a tab, never bound: the list routes the real
// Ctrl+keys itself, and an application shortcut would take Ctrl+C or Ctrl+A
// away from every text box of the window.
QAction* SelectionCommands::addItem(QMenu* menu, const QString& caption, const char* shortcut)
{
    return menu->addAction(caption + QLatin1Char('\t') + QLatin1String(shortcut));
}

// Items are chosen with the left button only.
bool SelectionCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the release of a right or middle button before the menu sees it, so
    // such a click triggers no item; every other event passes on unchanged.
    if ((watched == M1 || watched == M2) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return true;
    return QObject::eventFilter(watched, event);
}

QPoint SelectionCommands::popupPoint(const QWidget* button) const
{
    // x and y are in the parent's coordinates, so the bottom left corner is found there before
    // mapping; a button at (10, 40) with height 24 gives (10, 64) in its parent.
    const QPoint corner(button->x(), button->y() + button->height());
    return button->parentWidget()->mapTo(window_, corner);
}

void SelectionCommands::popUp(QMenu* menu, const QWidget* button)
{
    // popup takes global screen coordinates, while popupPoint answers in the window's.
    menu->popup(window_->mapToGlobal(popupPoint(button)));
}

void SelectionCommands::Command6_Click()
{
    popUp(M1, Command6_);
}

void SelectionCommands::Command8_Click()
{
    popUp(M2, Command8_);
}

void SelectionCommands::M11_Click()
{
    // The catalogue holds the selection state and the list paints from it, so the repaint must
    // come after the change.
    catalogue_.selectAll();
    list_.PaintList();
}

void SelectionCommands::M12_Click()
{
    catalogue_.selectNone();
    list_.PaintList();
}

void SelectionCommands::M13_Click()
{
    catalogue_.invertSelection();
    list_.PaintList();
}

void SelectionCommands::M14_Click(int index)
{
    catalogue_.selectOnlyClass(index);
    // With no entries there is no class start to scroll to, and the command stops without
    // repainting.
    if (catalogue_.count() == 0)
        return;
    // The class's first entry becomes the top row, as far as the range
    // allows. Setting the bar to the value it already has raises no change,
    // so that case runs the top-row handling itself, or the new selection
    // would not be painted.
    const int position = catalogue_.classStart(index);
    // For example, a class starting at entry 500 in a list whose bar ends at 480 scrolls to 480.
    const int target = std::min(position, list_.Sc1->maximum());
    if (target == list_.Sc1->value())
        list_.TopRowChanged();
    else
        list_.Sc1->setValue(target);
    list_.Picture1->setFocus(Qt::OtherFocusReason);
}

void SelectionCommands::M15_Click()
{
    // The old pattern is kept because the dialog's answer overwrites LastPattern before it can be
    // checked.
    const QString kept = LastPattern;
    InputRequest request;
    request.prompt = kPatternPrompt;
    request.title = kPatternTitle;
    request.defaultText = LastPattern;
    request.helpTopic = kHelpPattern;
    LastPattern = dialogs_.input(window_, request);
    // An empty answer, whether from cancelling or from a cleared box, restores the kept pattern
    // and leaves the selection untouched.
    if (LastPattern.isEmpty()) {
        LastPattern = kept;
        list_.Picture1->setFocus(Qt::OtherFocusReason);
        return;
    }

    // selectByPatterns has already cleared the selection, so with no match the repaint shows
    // nothing selected.
    const int first = selectByPatterns(catalogue_, LastPattern);
    if (first < 0) {
        list_.PaintList();
        return;
    }
    // The first match becomes the cursor entry; the next step decides whether the list must scroll
    // to it.
    catalogue_.setCurrentIndex(first);
    const int top = list_.topRow();
    // The partly shown row under the last whole one counts as on screen.
    if (first < top || first > top + list_.VisibleRows)
        list_.MoveCursorTo(first, first);
    else
        list_.PaintList();
}

bool SelectionCommands::cursorFace(QString& face) const
{
    // The cursor may be -1 or lie past the end, so it is range-checked before entry is read.
    const int cursor = catalogue_.list().currentIndex();
    if (cursor < 0 || cursor >= catalogue_.count())
        return false;
    face = catalogue_.entry(cursor).faceName();
    return true;
}

// Without a cursor entry there is nothing to name; the clipboard keeps what
// the user put there.
void SelectionCommands::M21_Click()
{
    QString face;
    if (!cursorFace(face))
        return;
    QGuiApplication::clipboard()->setText(face);
}

void SelectionCommands::M22_Click()
{
    QString face;
    if (!cursorFace(face))
        return;
    // The colour is asked for at copy time, so the current setting is used. A face A"B is written
    // as A&quot;B, so it cannot end the attribute early.
    const QString html = QStringLiteral("<font face=\"") + escapeHtmlAttribute(face) +
                         QStringLiteral("\" color=\"#") + htmlColor_() + QStringLiteral("\"></font>");
    QGuiApplication::clipboard()->setText(html);
}

void SelectionCommands::listCommand(int virtualKey)
{
    // For letters, Windows virtual-key codes equal the upper-case ASCII codes, so character
    // literals serve as the keys.
    switch (virtualKey) {
    case 'A':
        M11_Click();
        break;
    case 'C':
        M21_Click();
        break;
    case 'D':
        M12_Click();
        break;
    case 'E':
        M14_Click(2);
        break;
    case 'H':
        M22_Click();
        break;
    case 'I':
        M13_Click();
        break;
    case 'J':
        M14_Click(1);
        break;
    case 'O':
        M14_Click(3);
        break;
    case 'S':
        M15_Click();
        break;
    default:
        break;
    }
}

QString escapeHtmlAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Each character is handled on its own, so the order of the cases does not matter; "R&D
        // <x>" becomes "R&amp;D &lt;x&gt;".
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace typoran
