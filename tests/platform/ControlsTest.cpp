// What the window logic relies on of the controls: changes from code raise
// the change reaction as a user's change would, and refused values fail.

#include "platform/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

using namespace typoran;

TEST(Controls, CheckBoxRaisesOnRealChangesAndRefusesOtherValues)
{
    CheckBox box("x");
    int raised = 0;
    QObject::connect(&box, &CheckBox::valueChanged, [&](int) { ++raised; });
    EXPECT_TRUE(box.setValue(1));
    EXPECT_EQ(box.value(), 1);
    EXPECT_TRUE(box.setValue(1)); // no change, no reaction
    EXPECT_TRUE(box.setValue(2));
    EXPECT_EQ(box.value(), 2); // greyed, not Qt's "partial = 1"
    EXPECT_FALSE(box.setValue(3));
    EXPECT_FALSE(box.setValue(-1));
    EXPECT_EQ(box.value(), 2);
    EXPECT_EQ(raised, 2);
    box.click(); // a user's click
    EXPECT_EQ(raised, 3);
    // Greyed only from code: a user's clicks go between clear and ticked.
    EXPECT_EQ(box.value(), 1);
    box.click();
    EXPECT_EQ(box.value(), 0);
    box.click();
    EXPECT_EQ(box.value(), 1);
}

TEST(Controls, ScrollBarRefusesValuesOutsideItsRange)
{
    ScrollBar bar(Qt::Vertical);
    bar.setRange(0, 10);
    int raised = 0;
    QObject::connect(&bar, &QScrollBar::valueChanged, [&](int) { ++raised; });
    EXPECT_TRUE(bar.setValueChecked(10));
    EXPECT_TRUE(bar.setValueChecked(10));
    EXPECT_FALSE(bar.setValueChecked(11));
    EXPECT_FALSE(bar.setValueChecked(-1));
    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(raised, 1);
}

TEST(Controls, ComboBoxesTakeTextsAsTheirKindAllows)
{
    ComboBox list(false, {"point", "mm"});
    ComboBox editable(true, {"10", "20"});
    int listRaised = 0, editRaised = 0;
    QObject::connect(&list, &ComboBox::textChangedAny, [&](const QString&) { ++listRaised; });
    QObject::connect(&editable, &ComboBox::textChangedAny, [&](const QString&) { ++editRaised; });
    EXPECT_TRUE(list.setText("mm"));
    EXPECT_FALSE(list.setText("inch"));
    EXPECT_FALSE(list.setText("MM"));
    EXPECT_EQ(list.text(), "mm");
    EXPECT_EQ(listRaised, 1);
    EXPECT_TRUE(editable.setText("13.5"));
    EXPECT_TRUE(editable.setText("20"));
    EXPECT_EQ(editable.text(), "20");
    EXPECT_EQ(editRaised, 2);
}

TEST(Controls, MultiLineTextKeepsCrLfLineEndsAndLoneLfs)
{
    MultiLineTextBox box;
    int raised = 0;
    QObject::connect(&box, &MultiLineTextBox::textValueChanged, [&] { ++raised; });
    // A lone CR ends a line; a lone LF stays inside its line.
    box.setTextValue("A\r\nB\rC\nD\r\n");
    EXPECT_EQ(box.textValue().toStdString(), "A\r\nB\r\nC\nD\r\n");
    EXPECT_EQ(box.document()->blockCount(), 4);
    box.setTextValue("A\r\nB\r\nC\nD\r\n"); // the same text: no change
    EXPECT_EQ(raised, 1);
    // A no-break space is a character of its own, not a blank.
    box.setTextValue(QStringLiteral("a\u00A0b"));
    EXPECT_EQ(box.textValue(), QStringLiteral("a\u00A0b"));
    // Every typed line end is a real one, with Shift or without.
    box.setTextValue("");
    box.setFocus();
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, mods, QStringLiteral("\r"));
        QApplication::sendEvent(&box, &key);
    }
    EXPECT_EQ(box.textValue().toStdString(), "\r\n\r\n");
    box.setTextValue("");
    EXPECT_EQ(box.textValue(), "");
}

TEST(Controls, SingleLineBoxTakesOnlyTheFirstLineOfAPaste)
{
    struct Case {
        int start, length; // the selection the paste replaces
        const char* pasted;
        const char* after;
    };
    const Case cases[] = {
        {1, 0, "X\r\nY", "aXb"},
        {1, 0, "X\nY\nZ", "aXb"},
        {0, 1, "X\rY", "Xb"},
        {2, 0, "\r\nY", "ab"},
        {1, 0, "XY", "aXYb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        TextBox box;
        box.setText("ab");
        box.setSelection(c.start, c.length);
        QStringList seen;
        QObject::connect(&box, &QLineEdit::textChanged, [&](const QString& t) { seen << t; });
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        box.paste();
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after));
        // The change reaction never sees a line break either.
        for (const QString& t : seen)
            EXPECT_FALSE(t.contains(QChar('\r')) || t.contains(QChar('\n'))) << t.toStdString();
    }
}
