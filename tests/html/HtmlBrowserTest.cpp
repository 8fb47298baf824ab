// The exported pages as a real browser reads them: headless chromium loads
// each page from disk and hands back its document, which shows whether the
// Shift_JIS text decodes, whether every font row carries its face and
// colour, whether the links lead to files that exist, and whether a crafted
// face name stays a name.

#include "ExportRun.h"

#include "html/ColourPage.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::ExportRun;

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");

// The document after chromium has loaded the page, serialised as UTF-8.
QString dumpDom(const QString& page)
{
    QTemporaryDir profile;
    QProcess p;
    p.start(kChromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                        QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                        QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                        QUrl::fromLocalFile(page).toString()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "chromium did not finish for " << page.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescapeAttribute(QString value)
{
    // Newer chromium writes < and > in attribute values as references too.
    return value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

struct SampleFont {
    QString face;
    QString color;
};

// The sample cells' font elements: face and colour, in page order.
std::vector<SampleFont> sampleFonts(const QString& dom)
{
    static const QRegularExpression font(
        QStringLiteral("<font size=\"\\d\" face=\"([^\"]*)\" color=\"(#[0-9a-f]{6})\">"));
    std::vector<SampleFont> fonts;
    for (auto it = font.globalMatch(dom); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fonts.push_back({unescapeAttribute(m.captured(1)), m.captured(2)});
    }
    return fonts;
}

QStringList linkTargets(const QString& dom)
{
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">"));
    QStringList targets;
    for (auto it = link.globalMatch(dom); it.hasNext();)
        targets << unescapeAttribute(it.next().captured(1));
    return targets;
}

} // namespace

TEST(HtmlBrowser, PagesDecodeAndShowEveryFontInItsFaceAndColour)
{
    // A missing browser is a broken test machine, not a pass.
    ASSERT_TRUE(QFileInfo(kChromium).isExecutable())
        << "chromium is not installed (scripts/install-deps.sh --test installs it)";
    ExportRun r;
    r.selectFaces({"IPAゴシック", "IPA Pゴシック", "DejaVu Sans", "DejaVu Sans Mono", "OpenSymbol"});
    r.form.htmlPage().Combo5->setText(QStringLiteral("2"));
    r.form.colourPage().Label23_Click(3); // dark red
    r.press({Answer::Yes, Answer::Ok, Answer::No});

    const QStringList faces[] = {{"IPA Pゴシック", "IPAゴシック"}, {"DejaVu Sans Mono", "DejaVu Sans"}, {"OpenSymbol"}};
    const QString samples[] = {QStringLiteral("Windowsでコンピュータの世界が広がります。"),
                               QStringLiteral("The quick brown fox jumps over the lazy dog."),
                               QStringLiteral("The quick brown fox jumps over the lazy dog.")};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QString dom = dumpDom(r.pagePath(p));
        ASSERT_FALSE(dom.isEmpty());
        EXPECT_TRUE(dom.contains(QStringLiteral("<title>フォント一覧表( %1 / 3 ) - ").arg(p)));
        EXPECT_TRUE(dom.contains(QStringLiteral("合計 5/8個\u3000( 日本語 2/3 : 欧文 2/3 : その他 1/2 )")));
        EXPECT_TRUE(dom.contains(samples[p - 1]));
        EXPECT_TRUE(dom.contains(QStringLiteral("前のページ")));

        const std::vector<SampleFont> fonts = sampleFonts(dom);
        QStringList shown;
        for (const SampleFont& f : fonts) {
            shown << f.face;
            EXPECT_EQ(f.color, QStringLiteral("#880000"));
        }
        EXPECT_EQ(shown, faces[p - 1]);

        // Every link but the footer's leads to a page of the set.
        const QStringList targets = linkTargets(dom);
        EXPECT_EQ(targets.size(), p == 2 ? 9 : 7);
        for (const QString& target : targets) {
            if (target == QStringLiteral("#"))
                continue;
            EXPECT_TRUE(QFileInfo(r.out + target).isFile()) << target.toStdString();
        }
    }
}

TEST(HtmlBrowser, CraftedFaceNamesStayNames)
{
    // A missing browser is a broken test machine, not a pass.
    ASSERT_TRUE(QFileInfo(kChromium).isExecutable())
        << "chromium is not installed (scripts/install-deps.sh --test installs it)";
    ExportRun r;
    const QString crafted =
        QStringLiteral("x\"><b id='injected'>B</b><script>document.title='pwned'</script>");
    const QString ampersand = QStringLiteral("Fish & Chips <Bold>");
    r.form.catalogue().fillFrom({{crafted, 0}, {ampersand, 0}, {QStringLiteral("ไทย"), 222}});
    r.select(0, 3);
    r.press({Answer::Yes, Answer::Ok, Answer::No});

    const QString dom = dumpDom(r.pagePath(1));
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>フォント一覧表( 1 / 1 ) - ")));
    EXPECT_FALSE(dom.contains(QStringLiteral("pwned</title>")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<b id=\"injected\">")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<bold>"), Qt::CaseInsensitive));

    QStringList shown;
    for (const SampleFont& f : sampleFonts(dom))
        shown << f.face;
    // The reference the page holds for Thai comes back as the name itself.
    EXPECT_EQ(shown, QStringList({ampersand, crafted, QStringLiteral("ไทย")}));
}

// The links of every page as chromium resolves them: the page is opened in
// a frame of a small page beside it, which lists each link's full address.
QStringList resolvedLinks(const QString& page)
{
    const QFileInfo info(page);
    const QString lister = info.absolutePath() + QStringLiteral("/links-of-page.htm");
    QFile f(lister);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("<!DOCTYPE html><html><body><iframe id=\"f\"></iframe><pre id=\"out\"></pre><script>\n"
            "var f = document.getElementById('f');\n"
            "f.onload = function () {\n"
            "  var links = f.contentDocument.links, out = [];\n"
            "  for (var i = 0; i < links.length; ++i) out.push(links[i].href);\n"
            "  document.getElementById('out').textContent = out.join('\\n');\n"
            "};\n"
            "f.src = '" + QUrl::fromLocalFile(page).toEncoded() + "';\n</script></body></html>\n");
    f.close();
    QTemporaryDir profile;
    QProcess p;
    p.start(kChromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--no-first-run"), QStringLiteral("--allow-file-access-from-files"),
                        QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--virtual-time-budget=5000"),
                        QStringLiteral("--dump-dom"), QUrl::fromLocalFile(lister).toString()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "chromium did not finish for " << page.toStdString();
        return {};
    }
    QFile::remove(lister);
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression out(QStringLiteral("<pre id=\"out\">([^<]*)</pre>"));
    const QRegularExpressionMatch m = out.match(dom);
    if (!m.hasMatch())
        return {};
    return unescapeAttribute(m.captured(1)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(HtmlBrowser, LinksReachThePagesWhenTheBaseNameHasHashOrPercent)
{
    if (!QFileInfo(kChromium).isExecutable())
        GTEST_SKIP() << "chromium is not installed";
    for (const QString& base : {QStringLiteral("a#b"), QStringLiteral("100%"), QStringLiteral("x%23#%y")}) {
        SCOPED_TRACE(base.toStdString());
        ExportRun r;
        r.form.htmlPage().Text5->setText(base);
        r.selectFaces({"IPAゴシック", "DejaVu Sans", "OpenSymbol"});
        r.form.htmlPage().Combo5->setText(QStringLiteral("1"));
        r.press({Answer::Yes, Answer::Ok, Answer::No});
        ASSERT_TRUE(QFileInfo(r.pagePath(3)).isFile());

        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(p);
            const QStringList links = resolvedLinks(r.pagePath(p));
            // Above and below the fonts: the page numbers but the current
            // one, and the previous and next page where there is one; the
            // footer's home page and the top-of-page anchors aside.
            QStringList pages;
            for (const QString& link : links) {
                const QUrl url(link);
                if (!url.isLocalFile() || url.hasFragment())
                    continue;
                pages << url.toLocalFile();
            }
            EXPECT_EQ(pages.size(), p == 2 ? 8 : 6) << links.join(' ').toStdString();
            for (const QString& target : pages) {
                EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
                EXPECT_TRUE(QFileInfo(target).fileName().startsWith(base)) << target.toStdString();
            }
        }
    }
}
