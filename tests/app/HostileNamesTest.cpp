// Installed fonts whose family names are hostile: markup that would draw
// pictures or read files (a FIFO that blocks its reader, /dev/zero that
// never ends), control characters, a very long name and names that differ
// only in case. Each is shown in the list, its tool tip and the preview;
// every label and tool tip of the window must show the characters as they
// are, nothing may read a file, and nothing may hang.
//
// The fonts join this process's font set for good, so these tests run in a
// process of their own (see tests/CMakeLists.txt).

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "preview/Preview.h"
#include "support/Watchdog.h"
#include "support/app/FormFixture.h"
#include "support/app/PlainTextSweep.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace typoran;
using typoran::test::FormFixture;
using typoran::test::Watchdog;
using typoran::test::seenText;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(HostileNames, ShownAsPlainTextWithoutReadingAFileOrHanging)
{
#ifndef __SANITIZE_ADDRESS__
    // Should /dev/zero be read after all, the test fails with bad_alloc
    // instead of taking the machine's memory.
    const rlimit limit{4ull << 30, 4ull << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString fifo = tmp.path() + QStringLiteral("/blocks-its-reader");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile picture(tmp.path() + QStringLiteral("/picture.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();

    struct Case {
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("<img src=\"%1\">Fifo").arg(fifo)},
        {QStringLiteral("<img src=\"/dev/zero\">Zero")},
        {QStringLiteral("<img src=\"file://%1\" width=9999 height=9999>Picture").arg(picture.fileName())},
        {QStringLiteral("<b>Bold</b> <font color=red>Red</font> &amp; <a href=\"file:///etc/passwd\">Link</a>")},
        {QStringLiteral("<qt>Qt <style>*{font-size:900px}</style>")},
        {QStringLiteral("Ctl\x01\x07\x1b[31mName\x7f")},
        {QStringLiteral("Two\nLines <i>x</i>")},
        {QStringLiteral("\u202Egnol <u>Reversed</u>")},
        {QStringLiteral("<p>") + QString(3000, QChar('W'))},
        {QStringLiteral("CaseName")},
        {QStringLiteral("casename")},
        {QStringLiteral("CASENAME")},
    };

    // The fonts, made here with fontTools.
    QJsonArray names;
    for (const Case& c : cases)
        names.append(c.name);
    const QString json = tmp.path() + QStringLiteral("/names.json");
    {
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(names).toJson());
    }
    const QString fontDir = tmp.path() + QStringLiteral("/fonts");
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TYPORAN_FIXTURES "/make_named_fonts.py"), json, fontDir});
    ASSERT_TRUE(make.waitForFinished(120000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    for (const QString& file : QDir(fontDir).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        ASSERT_NE(QFontDatabase::addApplicationFont(fontDir + "/" + file), -1) << file.toStdString();

    Watchdog watchdog(240, fifo);
    FormFixture fx;
    Form1& form = fx.startShown();
    for (int i = 0; i < 200 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ListView& list = form.listView();
    const Catalogue& cat = form.catalogue();
    const QString fallback =
        QFontInfo(fx.fonts.makeFont(QStringLiteral("No face of this name"), false, false, false, false, true)).family();
    std::set<QString> drawn;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(60).toStdString());
        int index = -1;
        for (int i = 0; i < cat.count(); ++i)
            if (cat.entry(i).faceName() == c.name)
                index = i;
        ASSERT_GE(index, 0) << "not listed";

        list.MoveCursorTo(cat.list().currentIndex(), index);
        settle();
        const int row = index - list.topRow();
        ASSERT_GE(row, 0);
        list.Picture1_MouseMove(0, 0, row * list.rowHeightTwips() + list.rowHeightTwips() / 2.0);

        const QString classed = c.name + QStringLiteral(" - ") + className(cat.entry(index).classOf());
        // The name and class first; below them the face's own file.
        const QString tip = seenText(list.Picture1->toolTip());
        EXPECT_TRUE(tip.startsWith(classed + QLatin1Char('\n'))) << tip.toStdString();
        EXPECT_TRUE(tip.endsWith(QStringLiteral(".ttf（TrueType）"))) << tip.toStdString();
        EXPECT_EQ(form.preview().Label3->text(),
                  c.name + QStringLiteral(" ( ") + className(cat.entry(index).classOf()) + QStringLiteral(" )"));
        // Its own face: not the one an unknown name falls back to, and
        // another one than any other name's.
        const QString face = QFontInfo(form.preview().Label4->font()).family();
        EXPECT_NE(face, fallback);
        drawn.insert(face);
        typoran::test::sweepLabelsAndToolTips(&form);
        settle();
        EXPECT_FALSE(watchdog.fifoWasOpened()) << "a file named in a face name was opened";
    }
    EXPECT_EQ(drawn.size(), std::size(cases));
    fx.stop();
}
