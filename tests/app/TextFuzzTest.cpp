// Random face names through the list's text path: rows, the row tool tip,
// the preview and every label and tool tip of the window. The names mix
// markup, control characters, lone surrogates and very long runs; the seed
// is fixed and the count bounded, so a failure repeats exactly.

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "preview/Preview.h"
#include "support/Watchdog.h"
#include "support/app/FormFixture.h"
#include "support/app/PlainTextSweep.h"

#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>
#include <random>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

QString randomName(std::mt19937& rng)
{
    static const char16_t* const pieces[] = {
        u"<img src=\"/dev/zero\">", u"<b>", u"</b>", u"<a href=\"file:///etc/passwd\">", u"&amp;", u"&#0;",
        u"<qt>", u"<!--", u"<p style='font-size:999px'>", u"<br>", u"\r\n", u"\t", u"%s%n", u"@", u"\\",
        u"日本語", u"ｶﾞ", u"\u202E", u"\u0301", u"\uFFFF", u"\U0001F600",
    };
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> length(1, 40);
    QString name;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2:
            name += QString::fromUtf16(pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)]);
            break;
        case 3: // a control character, NUL included
            name += QChar(std::uniform_int_distribution<int>(0, 0x1F)(rng));
            break;
        case 4: // a lone surrogate, high or low
            name += QChar(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(rng));
            break;
        case 5: // any BMP unit at all
            name += QChar(std::uniform_int_distribution<int>(1, 0xFFFF)(rng));
            break;
        default:
            name += QChar(std::uniform_int_distribution<int>(0x20, 0x7E)(rng));
        }
    }
    // Some names are very long.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
        name += QString(10000, QChar(std::uniform_int_distribution<int>(0x21, 0x7E)(rng)));
    return name;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(TextFuzz, RandomFaceNamesShowAsTheirOwnCharacters)
{
    constexpr int kNames = 150;
    std::mt19937 rng(20261213);
    std::vector<std::pair<QString, int>> faces;
    const int charSets[] = {128, 0, 2, 222};
    for (int i = 0; i < kNames; ++i)
        faces.push_back({randomName(rng), charSets[i % 4]});

    typoran::test::Watchdog watchdog(240);
    FormFixture fx;
    Form1& form = fx.start();
    form.catalogue().fillFrom(faces);
    form.showStartWindow();
    for (int i = 0; i < 200 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    const Catalogue& cat = form.catalogue();
    ListView& list = form.listView();
    ASSERT_GT(cat.count(), kNames / 2);
    for (int i = 0; i < cat.count(); ++i) {
        const FontEntry entry = cat.entry(i);
        SCOPED_TRACE(i);
        list.MoveCursorTo(cat.list().currentIndex(), i);
        settle();
        const int row = i - list.topRow();
        ASSERT_GE(row, 0);
        list.Picture1_MouseMove(0, 0, row * list.rowHeightTwips() + list.rowHeightTwips() / 2.0);
        const QString klass = className(entry.classOf());
        // Rich text may show a tab or a line break as a space or not at
        // all; every other character must be the name's own.
        EXPECT_EQ(typoran::test::withoutSpaces(typoran::test::seenText(list.Picture1->toolTip())),
                  typoran::test::withoutSpaces(entry.faceName() + QStringLiteral(" - ") + klass));

        EXPECT_EQ(form.preview().Label3->text(), entry.faceName() + QStringLiteral(" ( ") + klass + QStringLiteral(" )"));
        if (i % 25 == 0)
            typoran::test::sweepLabelsAndToolTips(&form);
    }
    typoran::test::sweepLabelsAndToolTips(&form);
    fx.stop();
}
