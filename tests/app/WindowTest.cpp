// The window: its panes for the two client sizes of the layout rule, the
// placement checks, the Ctrl+F routing, help and the first tab switch.

#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "platform/Text.h"
#include "preview/Preview.h"
#include "support/app/FormFixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

QRect twipsRect(const Form1& f, double l, double t, double w, double h)
{
    const ScreenMetrics& s = f.screen();
    return QRect(s.toPixelsX(l), s.toPixelsY(t), s.toPixelsX(w), s.toPixelsY(h));
}

QByteArray iniWithWindow(const QString& left, const QString& top, const QString& width, const QString& height,
                         const QString& state)
{
    FormFixture f;
    f.start();
    f.stop();
    QList<QByteArray> lines = splitLines(f.readIni());
    lines[2] = left.toLatin1();
    lines[3] = top.toLatin1();
    lines[4] = width.toLatin1();
    lines[5] = height.toLatin1();
    lines[6] = state.toLatin1();
    return joinLines(lines);
}

} // namespace

TEST(Window, PanesFollowTheClientSize)
{
    struct Case {
        double W, H;
        QRect list, column, preview;
    };
    FormFixture f;
    Form1& form = f.startShown();
    const Case cases[] = {
        {12000, 9000, twipsRect(form, 120, 120, 7065, 8760), twipsRect(form, 7290, 120, 4575, 7095),
         twipsRect(form, 7290, 7320, 4575, 1560)},
        {5000, 8000, twipsRect(form, 120, 120, 1065, 7760), twipsRect(form, 1290, 120, 4575, 7095),
         twipsRect(form, 1290, 7320, 4575, 990)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        form.resize(form.screen().toPixelsX(c.W), form.screen().toPixelsY(c.H));
        QApplication::processEvents();
        EXPECT_EQ(form.listView().Picture1->geometry(), c.list);
        EXPECT_EQ(form.Picture5->geometry(), c.column);
        EXPECT_EQ(form.preview().Picture2->geometry(), c.preview);
    }
}

TEST(Window, PlacementChecksAsTable)
{
    // The offscreen screen: its size in twips decides the default place.
    FormFixture probe;
    const ScreenMetrics s = probe.start().screen();
    const double sw = s.widthTwips, sh = s.heightTwips;
    QRectF fallback(std::trunc(sw / 2) - 5002, std::trunc(sh / 2) - 5002, 10005, 9000);
    if (fallback.top() < 0)
        fallback = QRectF(0, 0, 10005, 7830);
    struct Case {
        const char* name;
        QString l, t, w, h;
        bool kept;
    };
    const Case cases[] = {
        {"inside", "150", "300", "6000", "5000", true},
        {"past the right edge", QString::number(sw - 3000), "0", "6000", "5000", false},
        {"past the bottom", "0", QString::number(sh - 1000), "6000", "5000", false},
        {"negative left", "-15", "0", "6000", "5000", false},
        {"wider than the screen", "0", "0", QString::number(sw + 15), "5000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.writeIni(iniWithWindow(c.l, c.t, c.w, c.h, "0"));
        Form1& form = f.start();
        const QRectF r = form.normalRectTwips();
        if (c.kept)
            EXPECT_EQ(r, QRectF(c.l.toDouble(), c.t.toDouble(), c.w.toDouble(), c.h.toDouble()));
        else
            EXPECT_EQ(r, fallback);
    }
}

TEST(Window, MaximisedWindowKeepsItsNormalRectangle)
{
    FormFixture f;
    f.writeIni(iniWithWindow("150", "300", "6000", "4995", "2"));
    Form1& form = f.startShown();
    EXPECT_EQ(form.windowStateValue(), 2);
    f.stop();
    const QList<QByteArray> lines = splitLines(f.readIni());
    EXPECT_EQ(lines[2], "150");
    EXPECT_EQ(lines[3], "300");
    EXPECT_EQ(lines[4], "6000");
    EXPECT_EQ(lines[5], "4995");
    EXPECT_EQ(lines[6], "2");
}

TEST(Window, CtrlFGivesTheListTheFocusOnlyWithCtrlAlone)
{
    FormFixture f;
    Form1& form = f.startShown();
    QApplication::setActiveWindow(&form);
    struct Case {
        Qt::KeyboardModifiers mods;
        bool focusesList;
    };
    const Case cases[] = {{Qt::ControlModifier, true},
                          {Qt::ControlModifier | Qt::ShiftModifier, false},
                          {Qt::NoModifier, false}};
    for (const Case& c : cases) {
        form.htmlPage().Text5->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F, c.mods);
        QApplication::sendEvent(form.htmlPage().Text5, &press);
        EXPECT_EQ(form.listView().Picture1->hasFocus(), c.focusesList) << int(c.mods);
    }
}

TEST(Window, FirstTabSwitchMeasuresThePaper)
{
    FormFixture f;
    Form1& form = f.start();
    EXPECT_TRUE(form.printPage().Label33->text().isEmpty());
    form.SSTab1->setCurrentIndex(1);
    // The built-in PDF printer is A4 upright.
    EXPECT_EQ(form.printPage().Label33->text(), QStringLiteral("Ａ４縦 (210x297mm)"));
    EXPECT_EQ(form.output().geometry.PageHeight, 297);
}

TEST(Window, OpensAtTheDefaultPlaceWhenNothingPlacedIt)
{
    // A start-up that fails before the settings file places the window
    // must still give a window of the default size, not a dot.
    FormFixture f;
    auto printers = makeSystemPrinters();
    Form1 form(f.fonts, *printers, f.dialogs, f.folder());
    const ScreenMetrics& s = form.screen();
    QRectF expected(std::trunc(s.widthTwips / 2) - 5002, std::trunc(s.heightTwips / 2) - 5002, 10005, 9000);
    if (expected.top() < 0)
        expected = QRectF(0, 0, 10005, 7830);
    EXPECT_EQ(form.normalRectTwips(), expected);
}

TEST(Window, ListAndPreviewShareTheSystemWindowColour)
{
    // The list's unselected rows and the space below its last row are filled
    // with the same colour as the preview pane, not with the widget grey.
    FormFixture f;
    Form1& form = f.startShown();
    QApplication::processEvents();
    QWidget* list = form.listView().Picture1;
    QWidget* preview = form.preview().Picture2;
    const QImage listImage = list->grab().toImage();
    const QImage previewImage = preview->grab().toImage();
    const QRgb previewColour = previewImage.pixel(previewImage.width() / 2, previewImage.height() - 4);
    const QRgb base = QApplication::palette().color(QPalette::Active, QPalette::Base).rgb();
    EXPECT_EQ(previewColour, base);
    ASSERT_NE(base, QApplication::palette().color(QPalette::Active, QPalette::Window).rgb());
    // Right of any row text, left of the scroll bars: the first row (not
    // selected) and the bottom, below the short test catalogue.
    const int x = listImage.width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 30;
    EXPECT_EQ(listImage.pixel(x, 8), base);
    EXPECT_EQ(listImage.pixel(x, listImage.height() - 6), base);
}

TEST(Window, ClosingTheWindowTakesTheListWithIt)
{
    // The list is the window's: a window that goes takes the list, its font
    // cache and its controls with it instead of leaving them behind.
    FormFixture f;
    Form1& form = f.startShown();
    QPointer<ListView> list(&form.listView());
    QPointer<QWidget> pane(form.listView().Picture1);
    ASSERT_FALSE(list.isNull());
    f.start(); // a new window replaces (and destroys) the first
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(pane.isNull());
    EXPECT_NE(&f.form().listView(), nullptr);
}
