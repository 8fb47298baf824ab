// The program's own help: every topic it asks for reaches an existing page
// and anchor, no link across the pages is broken, the built program finds
// its copy, and a "fonthelp.chm" of the user's still comes first.

#include "app/HelpTopics.h"
#include "support/app/FormFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;
using Record = typoran::test::ScriptedDialogs::Record;

namespace {

const QString kHelp = QStringLiteral(TYPORAN_HELP_SOURCE) + QStringLiteral("/");

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QSet<QString> idsOf(const QString& html)
{
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral(R"re(\sid="([^"]+)")re"));
    for (auto it = id.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

QStringList helpPages()
{
    return QDir(kHelp).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// The page and anchor a small topic page moves on to.
QString refreshTarget(const QString& html)
{
    static const QRegularExpression refresh(QStringLiteral(R"re(http-equiv="refresh" content="0; url=([^"]+)")re"));
    return refresh.match(html).captured(1);
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

} // namespace

TEST(Help, EveryTopicResolvesToAnExistingPageAndAnchor)
{
    QSet<int> seen;
    for (const HelpTopic& t : helpTopics()) {
        SCOPED_TRACE(t.topic);
        seen.insert(t.topic);
        const QString page = QString::fromUtf8(t.page);
        const QString anchor = QString::fromUtf8(t.anchor);
        const QString html = readText(kHelp + page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(idsOf(html).contains(anchor)) << page.toStdString() << "#" << anchor.toStdString();
            // The file opened for the topic moves on to exactly that place.
            const QString opened = readText(kHelp + helpFileFor(t.topic));
            EXPECT_EQ(refreshTarget(opened), page + QChar('#') + anchor);
        } else {
            EXPECT_EQ(helpFileFor(t.topic), page);
        }
    }
    // The help button's default topic, the output checks' 1 to 5 and the
    // pattern box's 6: every number the program passes.
    EXPECT_EQ(seen, (QSet<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(helpFileFor(99), QStringLiteral("index.html"));
}

TEST(Help, NoLinkAcrossThePagesIsBroken)
{
    static const QRegularExpression link(QStringLiteral(R"re((?:href|src|url)=["]?([^"\s>]+))re"));
    const QStringList pages = helpPages();
    ASSERT_GE(pages.size(), 7);
    int links = 0;
    for (const QString& page : pages) {
        const QString html = readText(kHelp + page);
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            SCOPED_TRACE((page + QStringLiteral(" -> ") + target).toStdString());
            ++links;
            EXPECT_FALSE(target.contains(QStringLiteral("://"))) << "the help works offline";
            const QString file = target.section(QChar('#'), 0, 0);
            const QString anchor = target.section(QChar('#'), 1);
            const QString path = kHelp + (file.isEmpty() ? page : file);
            ASSERT_TRUE(QFileInfo(path).isFile());
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(idsOf(readText(path)).contains(anchor));
            }
        }
        // Every page names its language and encoding.
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ja\">"))) << page.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << page.toStdString();
    }
    EXPECT_GT(links, 50);
}

TEST(Help, TheBuiltProgramHasItsCopyOfThePages)
{
    const QString built = QStringLiteral(TYPORAN_BUILT_PROGRAM_DIR) + QStringLiteral("/help/");
    for (const QString& page : helpPages())
        EXPECT_EQ(readText(built + page), readText(kHelp + page)) << page.toStdString();
}

TEST(Help, TheHelpButtonAndEveryTopicOpenTheirPageUnlessAHelpFileIsThere)
{
    FormFixture f;
    Form1& form = f.start();

    // No pages and no help file: a warning names the missing help.
    f.dialogs.clear();
    form.Command9->click();
    auto boxes = f.dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Icon::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("ヘルプが見つかりません！")));

    copyFolder(kHelp, f.folder() + QStringLiteral("help/"));
    struct Case {
        int topic;
        const char* file;
    };
    const Case cases[] = {{0, "index.html"},  {1, "topic1.html"}, {2, "topic2.html"}, {3, "topic3.html"},
                          {4, "topic4.html"}, {5, "topic5.html"}, {6, "topic6.html"}};
    for (const Case& c : cases) {
        f.dialogs.clear();
        if (c.topic == 0)
            form.Command9->click();
        else
            form.openHelp(c.topic);
        ASSERT_EQ(f.dialogs.records.size(), 1u) << c.topic;
        EXPECT_EQ(f.dialogs.records[0].kind, Record::Open);
        EXPECT_EQ(f.dialogs.records[0].path, f.folder() + QStringLiteral("help/") + QString::fromUtf8(c.file));
    }

    // A user's own help file beside the program comes first, at every topic.
    QFile chm(f.folder() + QStringLiteral("fonthelp.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.write("x");
    chm.close();
    for (int topic : {0, 3, 6}) {
        f.dialogs.clear();
        form.openHelp(topic);
        ASSERT_EQ(f.dialogs.records.size(), 1u);
        EXPECT_EQ(f.dialogs.records[0].path, f.folder() + QStringLiteral("fonthelp.chm"));
    }
}
