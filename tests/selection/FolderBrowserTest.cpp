// The "..." button of the HTML tab: the folder browser's answer goes into
// the folder box unchanged, Cancel leaves the box alone.

#include "html/HtmlSettingsPage.h"
#include "support/app/FormFixture.h"

#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

TEST(FolderBrowser, ChosenPathGoesIntoTheBoxCancelChangesNothing)
{
    FormFixture f;
    Form1& form = f.startShown();
    HtmlSettingsPage& page = form.htmlPage();
    const QString start = page.Text3->text();

    struct Case {
        const char* name;
        QString answer;
        QString text; // the box afterwards
    };
    const Case cases[] = {
        {"cancel", QString(), start},
        {"folder", QStringLiteral("/tmp/出力 先"), QStringLiteral("/tmp/出力 先")},
        {"root", QStringLiteral("/"), QStringLiteral("/")},
        {"cancel again", QString(), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the records and queues one folder answer; an empty QString is the
        // browser's Cancel.
        f.dialogs.clear();
        f.dialogs.folders = {c.answer};
        page.Command1->click();
        // One click must open exactly one folder dialog, whose prompt is recorded in the path
        // field.
        ASSERT_EQ(f.dialogs.records.size(), 1u);
        EXPECT_EQ(f.dialogs.records[0].kind, typoran::test::ScriptedDialogs::Record::Folder);
        EXPECT_EQ(f.dialogs.records[0].path, QStringLiteral("HTMLの出力先を指定してください..."));
        // The tooltip follows the text, and the last case shows that Cancel keeps the previous
        // answer rather than going back to the start text.
        EXPECT_EQ(page.Text3->text(), c.text);
        EXPECT_EQ(page.Text3->toolTip(), c.text);
    }
}
