#include "platform/FontFiles.h"
#include "platform/Fonts.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <gtest/gtest.h>
#include <hb.h>

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

// The library Qt's FreeType engine opens the calling thread's faces in.
FT_Library qt_getFreetype();

namespace typoran {
namespace {

// The faces open on a family's files through their shared openings.
int facesOpenThroughSharing(const FontFamilyInfo& family)
{
    int faces = 0;
    for (const FontFileInfo& file : family.files)
        faces += sharedFontFile(QFile::encodeName(file.path)).faces;
    return faces;
}

class SharedFontFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
    }
    void TearDown() override { FT_Done_FreeType(library); }

    // A font file of the test set, copied where nothing else opens it.
    QByteArray copyOfTestFont(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(test::testFontDir() + "/DejaVuSans.ttf", path));
        return QFile::encodeName(path);
    }

    FT_Face open(const QByteArray& path, int index = 0)
    {
        FT_Face face = nullptr;
        return FT_New_Face(library, path.constData(), index, &face) == 0 ? face : nullptr;
    }

    QTemporaryDir dir;
    FT_Library library = nullptr;
};

// One font of each container, written once for the tests below.
class SharedFontFormats : public SharedFontFileTest {
protected:
    static void SetUpTestSuite()
    {
        formats = new QTemporaryDir;
        QProcess maker;
        maker.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TYPORAN_FIXTURES) + QStringLiteral("/make_format_fonts.py"), formats->path()});
        made = maker.waitForFinished(60000) && maker.exitCode() == 0;
        // The pair again, grown past a megabyte by a table of its own: large
        // TrueType files are read, small ones mapped.
        QProcess grower;
        grower.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys\n"
                                     "from fontTools.ttLib import TTCollection\n"
                                     "from fontTools.ttLib.tables.DefaultTable import DefaultTable\n"
                                     "c = TTCollection(sys.argv[1])\n"
                                     "for f in c.fonts:\n"
                                     "    t = DefaultTable('zPad')\n"
                                     "    t.data = bytes(1 << 20)\n"
                                     "    f['zPad'] = t\n"
                                     "c.save(sys.argv[2])\n"),
                      formats->filePath("pair.ttc"), formats->filePath("large-pair.ttc")});
        made = made && grower.waitForFinished(60000) && grower.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete formats;
        formats = nullptr;
    }
    static inline QTemporaryDir* formats = nullptr;
    static inline bool made = false;
};

// Every face of a file reads one opening of it, until the last one closes:
// large files of TrueType outlines through reads, the others through one
// mapping.
TEST_F(SharedFontFormats, FacesOfOneFileShareOneOpeningUntilTheLastCloses)
{
    ASSERT_TRUE(made);
    const struct {
        const char* file;
        int second; // the face index opened next to face 0
        bool mapped;
        const char* firstFamily;
        const char* secondFamily;
    } cases[] = {
        {"large-pair.ttc", 1, false, "Typoran Pair Probe One", "Typoran Pair Probe Two"},
        {"pair.ttc", 1, true, "Typoran Pair Probe One", "Typoran Pair Probe Two"},
        {"plain.ttf", 0, true, "Typoran Plain Probe", "Typoran Plain Probe"},
        {"cff.otf", 0, true, "Typoran Cff Probe", "Typoran Cff Probe"},
        {"bitmap.bdf", 0, true, "Typoran Bitmap Probe", "Typoran Bitmap Probe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray path = QFile::encodeName(formats->filePath(c.file));
        shareFontFile(path);
        FT_Face first = open(path);
        FT_Face second = open(path, c.second);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(sharedFontFile(path).faces, 2);
        EXPECT_EQ(sharedFontFile(path).mapped, c.mapped);
        EXPECT_EQ(first->stream->descriptor.pointer, second->stream->descriptor.pointer);
        EXPECT_STREQ(first->family_name, c.firstFamily);
        EXPECT_STREQ(second->family_name, c.secondFamily);

        FT_Done_Face(first);
        EXPECT_EQ(sharedFontFile(path).faces, 1);
        // The face left open still draws from it.
        EXPECT_EQ(FT_Load_Char(second, 'g', FT_LOAD_DEFAULT), 0);
        EXPECT_GT(second->glyph->metrics.horiAdvance, 0);
        FT_Done_Face(second);
        EXPECT_EQ(sharedFontFile(path).faces, 0);
    }
}

// Each file read holds a descriptor while its faces are open: past the most
// the program reads at once, files are mapped, and every face still opens.
TEST_F(SharedFontFormats, FilesPastTheMostReadAtOnceAreMapped)
{
    ASSERT_TRUE(made);
    const auto descriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const qsizetype before = descriptors();
    std::vector<FT_Face> faces;
    std::vector<QByteArray> paths;
    for (int i = 0; i < kMostFontFilesRead + 8; ++i) {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("link%1.ttc").arg(i)));
        ASSERT_TRUE(QFile::link(formats->filePath("large-pair.ttc"), QFile::decodeName(path)));
        shareFontFile(path);
        faces.push_back(open(path));
        ASSERT_TRUE(faces.back()) << i;
        paths.push_back(path);
    }
    int mapped = 0;
    for (const QByteArray& path : paths)
        mapped += sharedFontFile(path).mapped ? 1 : 0;
    EXPECT_GE(mapped, 8);
    EXPECT_LE(descriptors() - before, kMostFontFilesRead);
    EXPECT_EQ(FT_Load_Char(faces.back(), 'g', FT_LOAD_DEFAULT), 0);
    for (FT_Face face : faces)
        FT_Done_Face(face);
    EXPECT_EQ(descriptors(), before);

    // With the descriptors given back, files are read again.
    FT_Face again = open(paths.back());
    ASSERT_TRUE(again);
    EXPECT_FALSE(sharedFontFile(paths.back()).mapped);
    FT_Done_Face(again);
}

// The same glyphs, hinted and rendered, from a shared file as from the file
// opened by FreeType itself.
TEST_F(SharedFontFormats, GlyphsAreTheSameAsFromTheFileItself)
{
    ASSERT_TRUE(made);
    for (const char* name : {"large-pair.ttc", "cff.otf"}) {
        SCOPED_TRACE(name);
        const QByteArray shared = QFile::encodeName(formats->filePath(name));
        const QByteArray own = QFile::encodeName(dir.filePath(name));
        ASSERT_TRUE(QFile::copy(QFile::decodeName(shared), QFile::decodeName(own)));
        shareFontFile(shared);
        FT_Face a = open(shared);
        FT_Face b = open(own);
        ASSERT_TRUE(a && b);
        for (FT_Face f : {a, b})
            FT_Set_Pixel_Sizes(f, 0, 27);
        for (const char c : {'A', 'g', '~'}) {
            ASSERT_EQ(FT_Load_Char(a, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
            const FT_Bitmap& x = a->glyph->bitmap;
            const QByteArray fromShared(reinterpret_cast<const char*>(x.buffer), static_cast<int>(x.rows) * x.pitch);
            ASSERT_EQ(FT_Load_Char(b, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
            const FT_Bitmap& y = b->glyph->bitmap;
            const QByteArray fromOwn(reinterpret_cast<const char*>(y.buffer), static_cast<int>(y.rows) * y.pitch);
            EXPECT_EQ(x.width, y.width);
            EXPECT_EQ(fromShared, fromOwn);
        }
        FT_Done_Face(a);
        FT_Done_Face(b);
    }
}

// Faces opened ahead are handed to whoever asks for them, whatever library
// they ask with; those nobody asked for are closed when the object goes.
TEST_F(SharedFontFormats, FacesOpenedAheadAreHandedOverAndTheOthersClosed)
{
    ASSERT_TRUE(made);
    const QByteArray pair = QFile::encodeName(formats->filePath("pair.ttc"));
    const QByteArray large = QFile::encodeName(formats->filePath("large-pair.ttc"));
    const QByteArray cff = QFile::encodeName(formats->filePath("cff.otf"));
    for (const QByteArray& path : {pair, large, cff})
        shareFontFile(path);
    FT_Face second = nullptr;
    FT_Face cffFace = nullptr;
    {
        FacesOpenedAhead ahead({{pair, 0}, {pair, 1}, {large, 0}, {large, 1}, {cff, 0}});
        ahead.finishOpening();
        EXPECT_EQ(sharedFontFile(pair).faces, 2);
        EXPECT_EQ(sharedFontFile(large).faces, 2);
        EXPECT_EQ(sharedFontFile(cff).faces, 1);

        second = open(pair, 1);
        cffFace = open(cff);
        ASSERT_TRUE(second && cffFace);
        EXPECT_STREQ(second->family_name, "Typoran Pair Probe Two");
        EXPECT_EQ(second->face_index, 1);
        EXPECT_STREQ(cffFace->family_name, "Typoran Cff Probe");
        // Handed over, not opened again.
        EXPECT_EQ(sharedFontFile(pair).faces, 2);
        EXPECT_EQ(sharedFontFile(cff).faces, 1);
        EXPECT_EQ(FacesOpenedAhead::counts().handedOver, 2);
        EXPECT_EQ(FacesOpenedAhead::counts().openedElsewhere, 0);
    }
    EXPECT_EQ(sharedFontFile(pair).faces, 1);
    EXPECT_EQ(sharedFontFile(large).faces, 0);
    EXPECT_EQ(sharedFontFile(cff).faces, 1);
    // A face handed over outlives the object, and draws.
    EXPECT_EQ(FT_Load_Char(second, 'g', FT_LOAD_DEFAULT), 0);
    EXPECT_GT(second->glyph->metrics.horiAdvance, 0);
    FT_Done_Face(second);
    FT_Done_Face(cffFace);
    EXPECT_EQ(sharedFontFile(pair).faces, 0);
    EXPECT_EQ(sharedFontFile(cff).faces, 0);

    // Switched off, every face is opened by its caller.
    FacesOpenedAhead::setEnabled(false);
    {
        FacesOpenedAhead ahead({{pair, 0}, {pair, 1}});
        ahead.finishOpening();
        EXPECT_EQ(sharedFontFile(pair).faces, 0);
    }
    FacesOpenedAhead::setEnabled(true);
}

// A face opened ahead is hinted and drawn as Qt's own library would: CFF
// stems darkened as Qt asks, which a library left as FreeType makes it does
// not do.
TEST_F(SharedFontFormats, FacesOpenedAheadDrawAsInQtsLibrary)
{
    ASSERT_TRUE(made);
    const QByteArray cff = QFile::encodeName(formats->filePath("cff.otf"));
    const QByteArray plain = QFile::encodeName(formats->filePath("plain.ttf"));
    const auto bitmapOf = [](FT_Face face) {
        FT_Set_Pixel_Sizes(face, 0, 12);
        EXPECT_EQ(FT_Load_Char(face, 'A', FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
        const FT_Bitmap& b = face->glyph->bitmap;
        return QByteArray(reinterpret_cast<const char*>(b.buffer), static_cast<int>(b.rows) * b.pitch);
    };
    FacesOpenedAhead ahead({{cff, 0}, {plain, 0}});
    ahead.finishOpening();
    FT_Face opened = open(cff);
    ASSERT_EQ(FacesOpenedAhead::counts().handedOver, 1);
    FT_Face inQt = nullptr;
    ASSERT_EQ(FT_New_Face(qt_getFreetype(), cff.constData(), 0, &inQt), 0);
    FT_Library asMade = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&asMade), 0);
    FT_Face inPlain = nullptr;
    ASSERT_EQ(FT_New_Face(asMade, cff.constData(), 0, &inPlain), 0);

    EXPECT_EQ(bitmapOf(opened), bitmapOf(inQt));
    EXPECT_NE(bitmapOf(inPlain), bitmapOf(inQt)) << "the probe no longer shows darkened stems";
    for (FT_Face face : {opened, inQt, inPlain})
        FT_Done_Face(face);
    FT_Done_FreeType(asMade);
}

TEST_F(SharedFontFileTest, FilesNotSharedOrNotFontsOpenAsFreeTypeOpensThem)
{
    const QByteArray notShared = copyOfTestFont("own.ttf");
    FT_Face own = open(notShared);
    ASSERT_TRUE(own);
    EXPECT_EQ(sharedFontFile(notShared).faces, 0);
    FT_Done_Face(own);

    const struct {
        const char* name;
        QByteArray content; // null: no file at all
    } refused[] = {
        {"text.ttf", "not a font at all"},
        {"empty.ttf", ""},
        {"missing.ttf", QByteArray()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QFile::encodeName(dir.filePath(c.name));
        if (!c.content.isNull()) {
            QFile f(QFile::decodeName(path));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        shareFontFile(path);
        FT_Face face = nullptr;
        EXPECT_NE(FT_New_Face(library, path.constData(), 0, &face), 0);
        EXPECT_EQ(face, nullptr);
        // Nothing stays open for a face that never opened.
        EXPECT_EQ(sharedFontFile(path).faces, 0);
    }
}

TEST_F(SharedFontFileTest, FileReplacedOnDiskIsOpenedAgainForNewFaces)
{
    const QByteArray path = copyOfTestFont("replaced.ttf");
    shareFontFile(path);
    FT_Face before = open(path);
    ASSERT_TRUE(before);
    ASSERT_TRUE(QFile::remove(QFile::decodeName(path)));
    ASSERT_TRUE(QFile::copy(test::testFontDir() + "/DejaVuSansMono.ttf", QFile::decodeName(path)));

    FT_Face after = open(path);
    ASSERT_TRUE(after);
    EXPECT_NE(before->stream->descriptor.pointer, after->stream->descriptor.pointer);
    EXPECT_STREQ(before->family_name, "DejaVu Sans");
    EXPECT_STREQ(after->family_name, "DejaVu Sans Mono");
    EXPECT_EQ(sharedFontFile(path).faces, 1);
    // The face opened before still reads the file it was opened from.
    EXPECT_EQ(FT_Load_Char(before, 'x', FT_LOAD_DEFAULT), 0);
    FT_Done_Face(before);
    EXPECT_EQ(sharedFontFile(path).faces, 1);
    FT_Done_Face(after);
    EXPECT_EQ(sharedFontFile(path).faces, 0);
}

// The faces the catalogue hands to Qt are opened through the shared files.
TEST(SharedFontFiles, RowFontsReadTheirFilesThroughSharedOpenings)
{
    FontSystem fonts;
    const QStringList qtFamilies = QFontDatabase::families();
    int checked = 0;
    for (const FontFamilyInfo& listed : fonts.enumerateFamilies()) {
        const FontFamilyInfo f = fonts.familyInfo(listed.faceName);
        // A family Qt holds itself may have been opened before it was shared.
        if (qtFamilies.contains(f.primaryFamily) || f.files.empty())
            continue;
        SCOPED_TRACE(f.primaryFamily.toStdString());
        QFont font = fonts.makeFont(f.faceName, false, false, false, false, true);
        font.setPixelSize(24);
        EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("Aaあ")), 0);
        EXPECT_GE(facesOpenThroughSharing(f), 1);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "Qt's font database was filled before the first FontSystem of this process";
}

// The families Qt holds itself, the interface's and those it falls back to,
// are opened as the list's faces are when Qt draws with them.
TEST(SharedFontFiles, InterfaceFontsReadTheirFilesThroughSharedOpenings)
{
    FontSystem fonts;
    const QStringList qtFamilies = QFontDatabase::families();
    const std::vector<FontFamilyInfo> families = fonts.enumerateFamilies();
    int notInQt = 0;
    for (const FontFamilyInfo& f : families)
        notInQt += qtFamilies.contains(f.primaryFamily) ? 0 : 1;
    if (notInQt == 0)
        GTEST_SKIP() << "Qt's font database was filled before the first FontSystem of this process";
    int checked = 0;
    for (const FontFamilyInfo& listed : families) {
        const FontFamilyInfo f = fonts.familyInfo(listed.faceName);
        if (!qtFamilies.contains(f.primaryFamily) || f.files.empty())
            continue;
        SCOPED_TRACE(f.primaryFamily.toStdString());
        // By its own name, through Qt's family lookup, as the interface draws.
        QFont font(f.primaryFamily);
        font.setPixelSize(23);
        EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("Aa")), 0);
        EXPECT_GE(facesOpenThroughSharing(f), 1);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// HarfBuzz shapes a face of a mapped file from its tables where the file is
// mapped, not from copies, and with them: the pair "AV" of a face with
// kerning is narrower than its letters apart.
TEST(SharedFontFiles, LayoutTablesAreReadThroughSharedOpenings)
{
    FontSystem fonts;
    fonts.enumerateFamilies();
    const FontFamilyInfo family = fonts.familyInfo(QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(family.files.size(), 2u);
    QFont font = fonts.makeFont(family.faceName, false, false, false, false, true);
    font.setPixelSize(40);
    const QFontMetricsF metrics(font);
    EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("AV")),
              metrics.horizontalAdvance(QStringLiteral("A")) + metrics.horizontalAdvance(QStringLiteral("V")) - 1);

    QFontEngine* engine = QFontPrivate::get(font)->engineForScript(QChar::Script_Latin);
    ASSERT_NE(engine, nullptr);
    const SharedFontFile file = sharedFontFile(QFile::encodeName(test::testFontDir() + "/DejaVuSans.ttf"));
    ASSERT_TRUE(file.mapped);
    if (engine->faceId().filename != QFile::encodeName(test::testFontDir() + "/DejaVuSans.ttf"))
        GTEST_SKIP() << "Qt drew this face from a file of its own before it was shared";
    auto* face = static_cast<hb_face_t*>(engine->harfbuzzFace());
    ASSERT_NE(face, nullptr);
    for (const hb_tag_t tag : {HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'S', 'U', 'B')}) {
        hb_blob_t* table = hb_face_reference_table(face, tag);
        unsigned length = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(table, &length));
        EXPECT_GT(length, 0u);
        EXPECT_TRUE(data >= file.base && data + length <= file.base + file.size) << "a copy of the table";
        hb_blob_destroy(table);
    }
}

// The faces opened ahead for fonts of the catalogue's families are the ones
// Qt then asks FreeType for, in every weight and slant: none of its requests
// is opened on the spot. Its own process: faces Qt opened before are not
// asked for again.
TEST(FacesOpenedAhead, AreTheFacesQtAsksForInEveryStyle)
{
    FontSystem fonts;
    QStringList names;
    const std::vector<FontFamilyInfo> families = fonts.enumerateFamilies();
    for (const FontFamilyInfo& f : families)
        names.append(f.faceName);
    // The interface's own font, open before any list is drawn.
    EXPECT_GT(QFontMetrics(QGuiApplication::font()).ascent(), 0);
    const struct {
        bool bold;
        bool italic;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    int handedOver = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bold " << c.bold << ", italic " << c.italic);
        FacesOpenedAhead ahead = fonts.openFacesAhead(names, c.bold, c.italic);
        ahead.finishOpening();
        if (!c.bold && !c.italic) {
            // Each through the one opening of its file, as the font's own
            // face would be.
            for (const FontFamilyInfo& listed : families) {
                const FontFamilyInfo f = fonts.familyInfo(listed.faceName);
                EXPECT_GE(facesOpenThroughSharing(f), 1) << f.faceName.toStdString();
            }
        }
        for (const QString& name : names) {
            QFont font = fonts.makeFont(name, c.bold, c.italic, false, false, true);
            font.setPixelSize(21);
            EXPECT_GT(QFontMetrics(font).ascent(), 0);
        }
        EXPECT_EQ(FacesOpenedAhead::counts().openedElsewhere, 0);
        handedOver += FacesOpenedAhead::counts().handedOver;
    }
    EXPECT_GE(handedOver, names.size());
}

} // namespace
} // namespace typoran
