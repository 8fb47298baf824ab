// Copying the cursor's face name, plain and as an HTML font element, read
// back from the real clipboard.

#include "SelectionForm.h"

#include "html/ColourPage.h"
#include "selection/SelectionCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace typoran;
using namespace typoran::test;

namespace {

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void setBars(Form1& form, int r, int g, int b)
{
    // The bars at indices 1 to 3 hold red, green and blue, and each value becomes a doubled hex
    // digit: 15 gives ff, 8 gives 88 and 10 gives aa, as the cases show.
    form.colourPage().Sc2[1]->setValue(r);
    form.colourPage().Sc2[2]->setValue(g);
    form.colourPage().Sc2[3]->setValue(b);
}

int indexOf(const Catalogue& c, const QString& face)
{
    // This is a linear search by name returning -1 when absent; it is needed because the
    // catalogue's order need not follow the order the faces were given in.
    for (int i = 0; i < c.count(); ++i) {
        if (c.entry(i).faceName() == face)
            return i;
    }
    return -1;
}

} // namespace

TEST(CopyName, PlainAndHtmlOfTheCursorEntry)
{
    const QString crafted = QStringLiteral("Tom & \"Jerry\" <b>");
    FormFixture f;
    Form1& form = startWithFaces(f, {{QStringLiteral("ＭＳ 明朝"), 128},
                                     {QStringLiteral("Arial"), 0},
                                     {QStringLiteral("DejaVu Sans"), 0},
                                     {crafted, 0}});
    Catalogue& cat = form.catalogue();
    SelectionCommands& sel = form.selection();
    // The cursor entry counts, not the selection.
    sel.M11_Click();
    // Clearing one face after select all makes the selection differ from the cursor, so a copy
    // taken from the selection would fail the checks.
    cat.setSelected(indexOf(cat, QStringLiteral("ＭＳ 明朝")), false);

    struct Case {
        QString face;
        int r, g, b;
        QString html;
    };
    const Case cases[] = {
        {"ＭＳ 明朝", 15, 0, 0, "<font face=\"ＭＳ 明朝\" color=\"#ff0000\"></font>"},
        {"ＭＳ 明朝", 0, 0, 0, "<font face=\"ＭＳ 明朝\" color=\"#000000\"></font>"},
        {"Arial", 15, 8, 10, "<font face=\"Arial\" color=\"#ff88aa\"></font>"},
        // The element stays well formed; the plain name stays exact.
        {crafted, 0, 0, 15, "<font face=\"Tom &amp; &quot;Jerry&quot; &lt;b&gt;\" color=\"#0000ff\"></font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.toStdString());
        // The cursor moves from wherever it is now to the case's face.
        form.listView().MoveCursorTo(cat.list().currentIndex(), indexOf(cat, c.face));
        setBars(form, c.r, c.g, c.b);
        sel.M21->trigger();
        EXPECT_EQ(clipboardText(), c.face);
        sel.M22->trigger();
        EXPECT_EQ(clipboardText(), c.html);
        // Text alone: nothing left from before in another format.
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    }
}

TEST(CopyName, WithoutCursorTheClipboardKeepsItsText)
{
    struct Case {
        const char* name;
        FaceTable faces;
    };
    const Case cases[] = {
        {"before the first cursor move", {{QStringLiteral("Arial"), 0}}},
        {"empty catalogue", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        Form1& form = startWithFaces(f, c.faces);
        // Both cases must start with no cursor (-1); that is the state in which the copies leave
        // the clipboard alone.
        ASSERT_EQ(form.catalogue().list().currentIndex(), -1);
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
        form.selection().M21_Click();
        EXPECT_EQ(clipboardText(), QStringLiteral("the user's text"));
        form.selection().M22_Click();
        EXPECT_EQ(clipboardText(), QStringLiteral("the user's text"));
    }
}

TEST(CopyName, SecondCopyReplacesTheFirst)
{
    FormFixture f;
    Form1& form = startWithFaces(f, {{QStringLiteral("Arial"), 0}, {QStringLiteral("DejaVu Sans"), 0}});
    form.listView().MoveCursorTo(-1, 0);
    // The first copy puts Arial's HTML element on the clipboard, and the plain copy of the second
    // face must replace it entirely.
    form.selection().M22_Click();
    form.listView().MoveCursorTo(0, 1);
    form.selection().M21_Click();
    EXPECT_EQ(clipboardText(), QStringLiteral("DejaVu Sans"));
}
