#pragma once
// The standard controls with the behaviour the window logic relies on:
// a value set from code raises the same change reaction as a user's change
// (scroll bars and check boxes only on a real change, text and combo boxes on
// every change of their text), and a value the control cannot take is
// refused: the setter answers false and nothing changes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace typoran {

// Check box values as the settings file stores them: 0 clear, 1 ticked,
// 2 greyed. Qt's own order differs (1 is partial); the mapping lives here.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);
    int value() const;
    bool isTicked() const { return value() == 1; }
    // Refuses anything but 0, 1 and 2.
    bool setValue(int value);
signals:
    // Raised on every real change of the value, by the user or from code.
    void valueChanged(int value);

protected:
    // Only code greys a box; a click ticks it or clears it.
    void nextCheckState() override;
};

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Refuses a value outside minimum..maximum.
    bool setValueChecked(int value);
};

// A combo box with a list and a text. An editable one takes any text, keeps
// exactly what is typed (no completion from the list); a drop-down list
// refuses a text that is not one of its items. The chosen item is always the
// one equal to the text, or none, so that the arrow keys and the wheel step
// from what is shown. The wheel works only while the box has the focus.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    ComboBox(bool editable, const QStringList& items, QWidget* parent = nullptr);
    QString text() const { return currentText(); }
    bool setText(const QString& text);
    void showPopup() override;
signals:
    // Raised on every change of the text: typing, choosing an item, code.
    void textChangedAny(const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectItemOfText();
};

// A single-line box. What the user pastes or drops keeps only its first
// line; a text set from code keeps a lone LF (a line of "font.ini" may hold
// one) and ends only at a CR.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    QString textValue() const { return text(); }
    void setTextValue(const QString& t) { setText(t); }
    void setText(const QString& text);
    // The background of a box greyed by a same-as-Japanese box.
    void setGreyed(bool greyed);

private:
    bool settingFromCode_ = false;
};

// A multi-line text box whose text keeps CR LF line ends, as the sample
// texts are stored and compared. A lone LF, which a line of "font.ini" may
// hold, is no line end: it stays a character of its line (shown as a break
// within the line) and comes back out as a lone LF.
class MultiLineTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget* parent = nullptr);
    QString textValue() const;              // lines joined with CR LF
    void setTextValue(const QString& text); // CR LF or a lone CR end a line
    void setGreyed(bool greyed);
signals:
    void textValueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Qt shows a tool tip that looks like markup as rich text, which would let
// a face or folder name draw pictures or load files. Such a text is given
// escaped, so the tip shows exactly the characters of the name.
QString plainToolTip(const QString& text);

} // namespace typoran
