// An installed program (a "bin" folder beside "share/typoran") keeps
// "font.ini" in the user's configuration folder, writes its HTML pages to the
// home folder by default and finds its help in the share folder.

#include "html/HtmlSettingsPage.h"
#include "support/app/FormFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::FormFixture;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value.toUtf8());
    }
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(Installed, SettingsLiveInTheConfigurationFolderAndHtmlInTheHome)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/");
    const QString bin = root + QStringLiteral("usr/bin/");
    const QString help = root + QStringLiteral("usr/share/typoran/help/");
    QDir().mkpath(bin);
    QDir().mkpath(help);
    QFile index(help + QStringLiteral("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EnvVar home("HOME", root + QStringLiteral("home"));
    EnvVar config("XDG_CONFIG_HOME", root + QStringLiteral("config"));
    const QString settings = root + QStringLiteral("config/typoran/");

    FormFixture f;
    auto form = std::make_unique<Form1>(f.fonts, *f.printers, f.dialogs, bin);
    form->startUp();
    EXPECT_EQ(form->AppFolder, settings);
    EXPECT_EQ(form->htmlPage().Text3->text(), root + QStringLiteral("home/typoran-html/"));
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    EXPECT_TRUE(f.dialogs.messages()[0].text.startsWith(QStringLiteral("タイポランをダウンロード")));

    // Help: the share folder's pages, unless the user keeps a help file in
    // the configuration folder.
    f.dialogs.clear();
    form->Command9->click();
    ASSERT_EQ(f.dialogs.records.size(), 1u);
    EXPECT_EQ(f.dialogs.records[0].path, help + QStringLiteral("index.html"));

    // The exit makes the missing folders and writes the file there, never
    // beside the program.
    form->htmlPage().Text5->setText(QStringLiteral("見本"));
    form->shutDown();
    EXPECT_TRUE(QFileInfo(settings + QStringLiteral("font.ini")).isFile());
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("font.ini")));

    // The next start reads it back: no first-start notice, the setting kept.
    f.dialogs.clear();
    form = std::make_unique<Form1>(f.fonts, *f.printers, f.dialogs, bin);
    form->startUp();
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_EQ(form->htmlPage().Text5->text(), QStringLiteral("見本"));

    QFile chm(settings + QStringLiteral("fonthelp.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    f.dialogs.clear();
    form->openHelp(5);
    ASSERT_EQ(f.dialogs.records.size(), 1u);
    EXPECT_EQ(f.dialogs.records[0].path, settings + QStringLiteral("fonthelp.chm"));
    form->shutDown();
}
