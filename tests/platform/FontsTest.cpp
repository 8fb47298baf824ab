#include "platform/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace typoran {
namespace {

TEST(CharSetFromLanguages, FirstRuleInOrderWins)
{
    const struct {
        QStringList languages;
        int charSet;
    } cases[] = {
        {{"ja"}, 128},
        {{"en", "ru", "ja"}, 128}, // Japanese fonts cover Latin too
        {{"en", "ko"}, 129},
        {{"ko", "ja"}, 128},
        {{"zh-tw"}, 136},
        {{"zh-hk"}, 136},
        {{"zh-cn", "zh-tw"}, 136},
        {{"zh-cn", "en"}, 134},
        {{"zh-sg"}, 1},
        {{"en", "el", "ru", "he", "ar"}, 0},
        {{"ru", "el"}, 161},
        {{"he", "ar"}, 177},
        {{"ar"}, 178},
        {{"fa"}, 178},
        {{"ur", "ru"}, 178},
        {{"ru", "th"}, 204},
        {{"th", "vi"}, 222},
        {{"vi"}, 163},
        {{"hi"}, 1},
        {{"und-zsye"}, 1},
        {{}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charSetFromLanguages(c.languages), c.charSet) << c.languages.join(',').toStdString();
}

class FontSystemTest : public ::testing::Test {
protected:
    FontSystem fonts;
};

TEST_F(FontSystemTest, OneEntryPerFamilyOfTheTestSet)
{
    using Row = std::tuple<QString, QString, int>;
    std::vector<Row> got;
    for (const FontFamilyInfo& f : fonts.enumerateFamilies())
        got.emplace_back(f.faceName, f.primaryFamily, f.charSet);
    std::sort(got.begin(), got.end());

    // DejaVu Sans comes from two files and is still one family; Garuda is
    // Thai but covers English, so it is Western.
    std::vector<Row> expected{
        {"DejaVu Sans", "DejaVu Sans", 0},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", 0},
        {"Garuda", "Garuda", 0},
        {"IPA Pゴシック", "IPAPGothic", 128},
        {"IPAゴシック", "IPAGothic", 128},
        {"IPA明朝", "IPAMincho", 128},
        {"OpenSymbol", "OpenSymbol", 2},
        {"UnDotum", "UnDotum", 129},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST_F(FontSystemTest, FacesMapToTheirPrimaryFamily)
{
    fonts.enumerateFamilies();
    const struct {
        const char* name;
        bool installed;
        const char* primary;
    } cases[] = {
        {"IPAゴシック", true, "IPAGothic"},
        {"IPAGothic", true, "IPAGothic"},
        {"DejaVu Sans", true, "DejaVu Sans"},
        {"은 돋움", true, "UnDotum"}, // the Korean name of a family without a Japanese one
        {"ＭＳ Ｐゴシック", false, "ＭＳ Ｐゴシック"},
        {"ipagothic", false, "ipagothic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fonts.isInstalled(QString::fromUtf8(c.name)), c.installed);
        EXPECT_EQ(fonts.primaryFamilyOf(QString::fromUtf8(c.name)), QString::fromUtf8(c.primary));
    }
}

TEST_F(FontSystemTest, CaptionFamilyIsAnInstalledJapaneseFamily)
{
    std::vector<QString> japanese;
    for (const FontFamilyInfo& f : fonts.enumerateFamilies()) {
        if (f.charSet == 128)
            japanese.push_back(f.primaryFamily);
    }
    const QString caption = fonts.captionFamily();
    EXPECT_NE(std::find(japanese.begin(), japanese.end(), caption), japanese.end())
        << caption.toStdString();
    EXPECT_EQ(fonts.captionFamily(), caption);
    EXPECT_EQ(QFontInfo(QFont(caption)).family(), caption);
}

TEST_F(FontSystemTest, MadeFontsResolveToTheInstalledFamily)
{
    fonts.enumerateFamilies();
    const QString caption = fonts.captionFamily();
    const struct {
        const char* face;
        QString family;
        bool hasHiragana;
    } cases[] = {
        {"IPAゴシック", "IPAGothic", true},
        {"IPA明朝", "IPAMincho", true},
        {"DejaVu Sans", "DejaVu Sans", false},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", false},
        {"Garuda", "Garuda", false},
        {"Not Installed Anywhere", caption, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        QFont font = fonts.makeFont(QString::fromUtf8(c.face), false, false, false, false, true);
        font.setPixelSize(20);
        EXPECT_EQ(fonts.drawnFamily(font), c.family);
        // Without merging, a face answers for its own glyphs only.
        EXPECT_EQ(QFontMetrics(font).inFontUcs4(0x3042), c.hasHiragana);
    }
}

TEST_F(FontSystemTest, MadeFontsCarryStylesAndMergingChoice)
{
    fonts.enumerateFamilies();
    const QFont plain = fonts.makeFont("DejaVu Sans", false, false, false, false, false);
    EXPECT_FALSE(plain.bold());
    EXPECT_FALSE(plain.italic());
    EXPECT_FALSE(plain.underline());
    EXPECT_FALSE(plain.strikeOut());
    EXPECT_FALSE(plain.styleStrategy() & QFont::NoFontMerging);

    const QFont styled = fonts.makeFont("DejaVu Sans", true, true, true, true, true);
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_TRUE(styled.strikeOut());
    EXPECT_TRUE(styled.styleStrategy() & QFont::NoFontMerging);
    EXPECT_EQ(fonts.drawnFamily(styled), "DejaVu Sans");
    EXPECT_TRUE(QFontInfo(styled).bold());

    // With merging on, a Western face still shows Japanese through fallback.
    QFont merged = fonts.makeFont("DejaVu Sans", false, false, false, false, false);
    EXPECT_TRUE(QFontMetrics(merged).inFontUcs4(0x3042));
}

// Qt's own font database holds the families the interface draws with and
// falls back to, not the collection: the catalogue still lists every family,
// and a family Qt does not hold is drawn from its own files, styles included.
TEST_F(FontSystemTest, FamiliesQtDoesNotHoldAreListedAndDrawnFromTheirFiles)
{
    const QStringList qtFamilies = QFontDatabase::families();
    QStringList notInQt;
    for (const FontFamilyInfo& f : fonts.enumerateFamilies()) {
        if (!qtFamilies.contains(f.primaryFamily))
            notInQt.append(f.primaryFamily);
    }
    if (notInQt.isEmpty())
        GTEST_SKIP() << "Qt's font database was filled before the first FontSystem of this process";
    for (const QString& family : notInQt) {
        SCOPED_TRACE(family.toStdString());
        for (const bool bold : {false, true}) {
            QFont font = fonts.makeFont(family, bold, false, false, false, true);
            font.setPixelSize(20);
            EXPECT_EQ(fonts.drawnFamily(font), family);
            EXPECT_TRUE(QFontMetrics(font).inFontUcs4(0x3042));
        }
    }
}

// Families enumerated from a font folder of their own, through a fontconfig
// configuration that is current only while they are read.
std::vector<FontFamilyInfo> familiesOfFolder(const QStringList& files)
{
    QTemporaryDir dir;
    for (const QString& f : files)
        EXPECT_TRUE(QFile::link(f, dir.filePath(QFileInfo(f).fileName()))) << f.toStdString();
    const QString conf = dir.filePath("fonts.conf");
    QFile out(conf);
    out.open(QIODevice::WriteOnly);
    out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%1/cache</cachedir>"
                             "</fontconfig>\n")
                  .arg(dir.path())
                  .toUtf8());
    out.close();
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.toUtf8().constData()), FcTrue));
    EXPECT_TRUE(FcConfigBuildFonts(config));
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfigSetCurrent(config);
    FontSystem fonts;
    std::vector<FontFamilyInfo> families = fonts.enumerateFamilies();
    FcConfigSetCurrent(previous);
    FcConfigDestroy(previous);
    FcConfigDestroy(config);
    return families;
}

TEST(FontSystemSymbols, SymbolEncodedFamiliesAreCharacterSet2)
{
    // Each symbol family has one file that claims English: the probe's bold
    // file and the OpenType files of the two URW faces. A family is a symbol
    // font when any of its files carries a symbol encoding: the Microsoft
    // symbol map (the probe's regular file) or the font-specific encoding of
    // a Type 1 file (the URW faces).
    const QString probe = QStringLiteral(TYPORAN_SYMBOL_FONTS);
    const QStringList files = {
        probe + "/TyporanSymbolProbe-Regular.ttf",
        probe + "/TyporanSymbolProbe-Bold.ttf",
        "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
        "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1",
        "/usr/share/fonts/opentype/urw-base35/D050000L.otf",
        "/usr/share/fonts/type1/urw-base35/D050000L.t1",
        // Text faces in both forms stay Western.
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
        "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    using Row = std::pair<QString, int>;
    std::vector<Row> got;
    for (const FontFamilyInfo& f : familiesOfFolder(files))
        got.emplace_back(f.faceName, f.charSet);
    std::sort(got.begin(), got.end());
    const std::vector<Row> expected{
        {"D050000L", 2}, {"DejaVu Sans", 0}, {"Nimbus Sans", 0}, {"Standard Symbols PS", 2},
        {"Typoran Symbol Probe", 2},
    };
    EXPECT_EQ(got, expected);
}

// The first reading of the fonts starts when the font system is made and
// runs beside whatever the program does next: fonts added or dropped before
// the catalogue asks are what the catalogue gets.
TEST(FontSystemReading, FontsAddedOrDroppedAfterTheFontSystemIsMadeCount)
{
    const QByteArray probe =
        QFile::encodeName(QStringLiteral(TYPORAN_SYMBOL_FONTS) + QStringLiteral("/TyporanSymbolProbe-Regular.ttf"));
    const auto add = [&] {
        return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(probe.constData())) == FcTrue;
    };
    const auto listed = [](FontSystem& fonts) {
        const std::vector<FontFamilyInfo> families = fonts.enumerateFamilies();
        return std::any_of(families.begin(), families.end(),
                           [](const FontFamilyInfo& f) { return f.faceName == "Typoran Symbol Probe"; });
    };
    {
        SCOPED_TRACE("added after");
        FontSystem fonts;
        ASSERT_TRUE(add());
        EXPECT_TRUE(listed(fonts));
        FcConfigAppFontClear(nullptr);
        EXPECT_FALSE(listed(fonts));
    }
    {
        SCOPED_TRACE("dropped after");
        ASSERT_TRUE(add());
        FontSystem fonts;
        FcConfigAppFontClear(nullptr);
        EXPECT_FALSE(listed(fonts));
    }
}

// A large collection is read by two threads, each taking one part of the
// fonts in order: wherever the parts meet, even inside a family, the
// families are those of one reading of them all.
TEST(FontSystemReading, APartedReadingFindsWhatOneReadingFinds)
{
    const auto reading = [] {
        FontSystem fonts;
        std::vector<std::tuple<QString, QString, int, QString, std::vector<std::pair<QString, int>>>> rows;
        for (const FontFamilyInfo& f : fonts.enumerateFamilies()) {
            std::vector<std::pair<QString, int>> files;
            for (const FontFileInfo& file : fonts.familyInfo(f.faceName).files)
                files.emplace_back(file.path, file.index);
            rows.emplace_back(f.faceName, f.primaryFamily, f.charSet, f.defaultName, files);
        }
        // Every name that reaches a family reaches the same one, other
        // names (UnDotum's Korean one) included.
        QStringList reached;
        for (const auto& row : rows) {
            for (const QString& name : {std::get<0>(row), std::get<1>(row), std::get<3>(row)})
                reached << fonts.familyInfo(name).faceName;
        }
        reached << fonts.familyInfo(QStringLiteral("은 돋움")).faceName;
        return std::make_pair(rows, reached);
    };
    const auto whole = reading();
    ASSERT_GE(whole.first.size(), 5u);
    size_t fonts = 0;
    for (const auto& row : whole.first)
        fonts += std::get<4>(row).size();
    for (size_t at = 1; at < fonts; ++at) {
        SCOPED_TRACE(at);
        FontSystem::splitFirstReadingAt(at);
        EXPECT_EQ(reading(), whole);
    }
    FontSystem::splitFirstReadingAt(0);
}

TEST(FontTable, CountsLiveFontsAndIgnoresUnknownIds)
{
    FontTable table;
    EXPECT_EQ(table.get(0), nullptr);

    QFont big;
    big.setPixelSize(40);
    const FontTable::Id a = table.create(big);
    const FontTable::Id b = table.create(QFont());
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(table.liveCount(), 2);
    ASSERT_NE(table.get(a), nullptr);
    EXPECT_EQ(table.get(a)->pixelSize(), 40);

    table.destroy(0);
    table.destroy(b + 100);
    EXPECT_EQ(table.liveCount(), 2);

    table.destroy(a);
    table.destroy(a);
    EXPECT_EQ(table.liveCount(), 1);
    EXPECT_EQ(table.get(a), nullptr);

    // An id is never handed out again, so a stale id cannot reach a new font.
    const FontTable::Id c = table.create(QFont());
    EXPECT_NE(c, a);
    EXPECT_EQ(table.liveCount(), 2);
    EXPECT_EQ(table.createdTotal(), 3);
}

} // namespace
} // namespace typoran
