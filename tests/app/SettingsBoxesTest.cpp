// The editable combo boxes keep exactly what is typed, key by key, and run
// their change reaction on every key; the arrow keys and the wheel step from
// the item equal to the text; an unfocused box ignores the wheel.

#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "platform/Text.h"
#include "support/app/FormFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

// Presses and releases each key on the focused widget, as the keyboard does.
// Printable characters type themselves; '\b' is Backspace, '\t' Tab,
// 'v' and '^' the Down and Up arrows.
void typeKeys(const QString& keys)
{
    for (const QChar c : keys) {
        int key = 0;
        QString text;
        if (c == u'\b')
            key = Qt::Key_Backspace;
        else if (c == u'\t')
            key = Qt::Key_Tab;
        else if (c == u'v')
            key = Qt::Key_Down;
        else if (c == u'^')
            key = Qt::Key_Up;
        else {
            key = c.unicode();
            text = c;
        }
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    }
}

void wheelOver(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

// The line of "font.ini" that keeps a setting, after the window closed.
QByteArray storedLine(FormFixture& f, int index)
{
    f.stop();
    return splitLines(f.readIni()).value(index);
}

enum Box { ListSize, PrintSize, PerFile };

ComboBox* boxOf(Form1& form, Box b)
{
    switch (b) {
    case ListSize:
        return form.listView().Combo3;
    case PrintSize:
        return form.printPage().Combo1;
    case PerFile:
        return form.htmlPage().Combo5;
    }
    return nullptr;
}

int iniLineOf(Box b)
{
    return b == ListSize ? 7 : b == PrintSize ? 10 : 14; // lines 8, 11 and 15, from 0
}

} // namespace

TEST(SettingsBoxes, EditableBoxesKeepExactlyWhatIsTyped)
{
    struct Case {
        Box box;
        const char* keys;   // typed over the whole text
        QStringList seen;   // the texts the change reaction saw, in order
        const char* stored; // the setting "font.ini" keeps
    };
    const Case cases[] = {
        {ListSize, "15", {"1", "15"}, "15"},
        {ListSize, "12", {"1", "12"}, "12"},
        {ListSize, "5", {"5"}, "20"}, // below 10: the size stays
        {ListSize, "250", {"2", "25", "250"}, "25"},
        {ListSize, "14\b6", {"1", "14", "1", "16"}, "16"},
        {PrintSize, "5", {"5"}, "5"},
        {PrintSize, "2", {"2"}, "2"},
        {PrintSize, "1\t", {"1"}, "1"},
        {PerFile, "3", {"3"}, "3"},
        {PerFile, "4\t", {"4"}, "4"},
        {PerFile, "1", {"1"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FormFixture f;
        Form1& form = f.startShown();
        QApplication::setActiveWindow(&form);
        // Every font selected and the print tab shown, so that the summary
        // counts follow the boxes.
        const int total = form.catalogue().count();
        for (int i = 0; i < total; ++i)
            form.catalogue().setSelected(i, true);
        form.SSTab1->setCurrentIndex(1);
        ComboBox* box = boxOf(form, c.box);
        box->setFocus();
        box->lineEdit()->selectAll();
        QStringList seen;
        QObject::connect(box, &ComboBox::textChangedAny, [&](const QString& t) { seen << t; });
        typeKeys(QString::fromUtf8(c.keys));
        EXPECT_EQ(seen.join('|').toStdString(), c.seen.join('|').toStdString());
        EXPECT_EQ(box->text().toStdString(), c.seen.last().toStdString());
        const int value = QByteArray(c.stored).toInt();
        if (c.box == ListSize) {
            EXPECT_EQ(form.listView().ListFontSize, value);
        }
        if (c.box == PrintSize && value < 3) {
            EXPECT_EQ(form.printPage().Label12->text(), QStringLiteral("-- 枚"));
        }
        if (c.box == PerFile) {
            EXPECT_EQ(form.htmlPage().Label31->text(), QString::number((total + value - 1) / value) + " 個");
        }
        EXPECT_EQ(storedLine(f, iniLineOf(c.box)).toStdString(), c.stored);
    }
}

TEST(SettingsBoxes, ListSizeTakesTheFocusToTheListOnlyForAWholeNumber)
{
    // At the largest size the list scrolls; a smaller size typed while the
    // last row is on top drops the scroll range below the top row, which
    // gives the list the focus. The first digit of "12" must not.
    FormFixture f;
    Form1& form = f.startShown();
    QApplication::setActiveWindow(&form);
    ListView& list = form.listView();
    list.Combo3->setText("200");
    ASSERT_GT(list.Sc1->maximum(), 0);
    list.Sc1->setValue(list.Sc1->maximum());
    list.Combo3->setFocus();
    list.Combo3->lineEdit()->selectAll();
    typeKeys("1");
    EXPECT_TRUE(list.Combo3->hasFocus());
    EXPECT_EQ(list.ListFontSize, 200);
    typeKeys("2");
    EXPECT_EQ(list.Combo3->text(), "12");
    EXPECT_EQ(list.ListFontSize, 12);
    EXPECT_TRUE(list.Picture1->hasFocus());
}

TEST(SettingsBoxes, ArrowKeysAndWheelStepFromTheItemEqualToTheText)
{
    struct Case {
        Box box;
        const char* set;  // the text set before the step (empty: as started)
        const char* keys; // typed over the whole text first
        int wheel;        // wheel distance, 0 for the Down key
        const char* after;
    };
    const Case cases[] = {
        {ListSize, "", "", 0, "22"},       // "20" from the defaults
        {ListSize, "", "", -120, "22"},
        {ListSize, "", "", 120, "18"},
        {ListSize, "", "36", 0, "48"},     // typed, then stepped
        {ListSize, "", "36", 120, "28"},
        {PrintSize, "", "", 0, "13"},      // "12" from the defaults
        {PrintSize, "", "", 120, "11"},
        {PrintSize, "30", "", 0, "40"},
        {PerFile, "", "", 0, "40"},        // "30" from the defaults
        {PerFile, "", "70", -120, "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + "/" + c.keys + "/" + std::to_string(c.wheel));
        FormFixture f;
        Form1& form = f.startShown();
        QApplication::setActiveWindow(&form);
        ComboBox* box = boxOf(form, c.box);
        if (*c.set)
            box->setText(QString::fromUtf8(c.set));
        box->setFocus();
        box->lineEdit()->selectAll();
        typeKeys(QString::fromUtf8(c.keys));
        if (c.wheel)
            wheelOver(box, c.wheel);
        else
            typeKeys("v");
        EXPECT_EQ(box->text().toStdString(), c.after);
    }
}

TEST(SettingsBoxes, WheelOverAnUnfocusedBoxChangesNothing)
{
    FormFixture f;
    Form1& form = f.startShown();
    QApplication::setActiveWindow(&form);
    form.listView().Picture1->setFocus();
    const int top = form.listView().Sc1->value();
    QList<ComboBox*> boxes = form.findChildren<ComboBox*>();
    ASSERT_GE(boxes.size(), 6);
    for (ComboBox* box : boxes) {
        SCOPED_TRACE(box->toolTip().toStdString());
        const QString before = box->text();
        wheelOver(box, -120);
        wheelOver(box, 120);
        wheelOver(box, -240);
        EXPECT_EQ(box->text().toStdString(), before.toStdString());
        EXPECT_TRUE(form.listView().Picture1->hasFocus());
    }
    EXPECT_EQ(form.listView().Sc1->value(), top);
}
