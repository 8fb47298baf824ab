#include "platform/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QTextDocument>
#include <QWheelEvent>
#include <QValidator>

#include <algorithm>

namespace typoran {

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this](int) { emit valueChanged(value()); });
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

bool CheckBox::setValue(int v)
{
    if (v < 0 || v > 2)
        return false;
    if (v == 2)
        setTristate(true);
    setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    return true;
}

void CheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

bool ScrollBar::setValueChecked(int v)
{
    if (v < minimum() || v > maximum())
        return false;
    setValue(v);
    return true;
}

ComboBox::ComboBox(bool editable, const QStringList& items, QWidget* parent) : QComboBox(parent)
{
    setEditable(editable);
    addItems(items);
    setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed "1" into "10" before the next key.
    if (editable)
        setCompleter(nullptr);
    // The wheel over a box must not take the focus from the list.
    setFocusPolicy(Qt::StrongFocus);
    if (!editable)
        setCurrentIndex(-1);
    connect(this, &QComboBox::currentTextChanged, this, &ComboBox::textChangedAny);
}

bool ComboBox::setText(const QString& t)
{
    if (isEditable()) {
        setEditText(t);
        selectItemOfText();
        return true;
    }
    const int i = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

// Typing changes only the text; the chosen item is brought in line with it
// whenever it matters, without touching the text, its cursor or the change
// reaction.
void ComboBox::selectItemOfText()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    const QString t = edit->text();
    const int i = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i == currentIndex())
        return;
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blockBox(this);
    const QSignalBlocker blockEdit(edit);
    setCurrentIndex(i); // none clears the text; it is put back below
    if (edit->text() != t) {
        edit->setText(t);
        edit->setCursorPosition(cursor);
    }
}

void ComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    selectItemOfText();
    QComboBox::wheelEvent(event);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    selectItemOfText();
    QComboBox::keyPressEvent(event);
}

void ComboBox::showPopup()
{
    selectItemOfText();
    QComboBox::showPopup();
}

namespace {

// A single-line box never gains a line end, or its text would take more
// than its one line of "font.ini". As in a single-line edit of the original
// platform, a pasted or dropped text keeps only its first line. A text from
// code ends only at a CR: a lone LF read from a line stays, and so does one
// that was already in the box when the user types around it.
class FirstLineOnly final : public QValidator {
public:
    FirstLineOnly(const bool* fromCode, QObject* parent) : QValidator(parent), fromCode_(fromCode) {}
    State validate(QString& input, int& pos) const override
    {
        if (*fromCode_) {
            const qsizetype cr = input.indexOf(QChar(u'\r'));
            if (cr >= 0) {
                input.truncate(cr);
                pos = std::min<int>(pos, static_cast<int>(cr));
            }
            last_ = input;
            return Acceptable;
        }
        // What was just inserted: the part between what is unchanged at the
        // start and at the end of the text.
        qsizetype head = 0;
        const qsizetype common = std::min(input.size(), last_.size());
        while (head < common && input[head] == last_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < common - head && input[input.size() - 1 - tail] == last_[last_.size() - 1 - tail])
            ++tail;
        const qsizetype end = input.size() - tail;
        const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
        qsizetype from = head;
        while (from < end && !isBreak(input[from]))
            ++from;
        if (from < end) {
            input.remove(from, end - from);
            pos = static_cast<int>(from);
        }
        last_ = input;
        return Acceptable;
    }

private:
    const bool* fromCode_;
    mutable QString last_;
};

} // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new FirstLineOnly(&settingFromCode_, this));
}

void TextBox::setText(const QString& text)
{
    settingFromCode_ = true;
    QLineEdit::setText(text);
    settingFromCode_ = false;
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Kept on its lines as a plain tip would be, not wrapped at spaces.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void TextBox::setGreyed(bool greyed)
{
    setEnabled(!greyed);
    QPalette p = palette();
    p.setColor(QPalette::Base, QApplication::palette().color(greyed ? QPalette::Button : QPalette::Base));
    setPalette(p);
}

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::textValueChanged);
}

// In the document a line end is a paragraph break and a lone LF the line
// separator character.
QString MultiLineTextBox::textValue() const
{
    QString t = document()->toRawText();
    t.replace(QChar::LineSeparator, QChar('\n'));
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

void MultiLineTextBox::setTextValue(const QString& text)
{
    if (text == textValue())
        return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    t.replace(QChar('\r'), QChar::ParagraphSeparator);
    t.replace(QChar('\n'), QChar::LineSeparator);
    t.replace(QChar::ParagraphSeparator, QChar('\n'));
    setPlainText(t);
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter would insert a line separator, which is kept as a lone LF:
    // every typed line end is a real one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextBox::setGreyed(bool greyed)
{
    setEnabled(!greyed);
    QPalette p = palette();
    p.setColor(QPalette::Base, QApplication::palette().color(greyed ? QPalette::Button : QPalette::Base));
    setPalette(p);
}

} // namespace typoran
