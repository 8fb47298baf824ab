#include "platform/FontFiles.h"
#include "platform/Fonts.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace typoran {
namespace {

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

    FT_Face open(const QByteArray& path)
    {
        FT_Face face = nullptr;
        return FT_New_Face(library, path.constData(), 0, &face) == 0 ? face : nullptr;
    }

    QTemporaryDir dir;
    FT_Library library = nullptr;
};

TEST_F(SharedFontFileTest, FacesOfOneFileReadOneMappingUntilTheLastCloses)
{
    const QByteArray path = copyOfTestFont("shared.ttf");
    shareFontFile(path);
    FT_Face first = open(path);
    FT_Face second = open(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(facesOnSharedFile(path), 2);
    EXPECT_EQ(first->stream->base, second->stream->base);
    // Both draw from it.
    EXPECT_EQ(FT_Load_Char(second, 'g', FT_LOAD_DEFAULT), 0);
    EXPECT_GT(second->glyph->metrics.horiAdvance, 0);

    FT_Done_Face(first);
    EXPECT_EQ(facesOnSharedFile(path), 1);
    EXPECT_EQ(FT_Load_Char(second, 'h', FT_LOAD_DEFAULT), 0);
    FT_Done_Face(second);
    EXPECT_EQ(facesOnSharedFile(path), 0);
}

TEST_F(SharedFontFileTest, FilesNotSharedOrNotFontsOpenAsFreeTypeOpensThem)
{
    const QByteArray notShared = copyOfTestFont("own.ttf");
    FT_Face own = open(notShared);
    ASSERT_TRUE(own);
    EXPECT_EQ(facesOnSharedFile(notShared), 0);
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
        // Nothing stays mapped for a face that never opened.
        EXPECT_EQ(facesOnSharedFile(path), 0);
    }
}

TEST_F(SharedFontFileTest, FileReplacedOnDiskIsMappedAgainForNewFaces)
{
    const QByteArray path = copyOfTestFont("replaced.ttf");
    shareFontFile(path);
    FT_Face before = open(path);
    ASSERT_TRUE(before);
    ASSERT_TRUE(QFile::remove(QFile::decodeName(path)));
    ASSERT_TRUE(QFile::copy(test::testFontDir() + "/DejaVuSansMono.ttf", QFile::decodeName(path)));

    FT_Face after = open(path);
    ASSERT_TRUE(after);
    EXPECT_NE(before->stream->base, after->stream->base);
    EXPECT_STREQ(before->family_name, "DejaVu Sans");
    EXPECT_STREQ(after->family_name, "DejaVu Sans Mono");
    EXPECT_EQ(facesOnSharedFile(path), 1);
    // The face opened before still reads the file it was opened from.
    EXPECT_EQ(FT_Load_Char(before, 'x', FT_LOAD_DEFAULT), 0);
    FT_Done_Face(before);
    EXPECT_EQ(facesOnSharedFile(path), 1);
    FT_Done_Face(after);
    EXPECT_EQ(facesOnSharedFile(path), 0);
}

// The faces the catalogue hands to Qt are opened through the shared mapping.
TEST(SharedFontFiles, RowFontsReadTheirFilesThroughSharedMappings)
{
    FontSystem fonts;
    const QStringList qtFamilies = QFontDatabase::families();
    int checked = 0;
    for (const FontFamilyInfo& f : fonts.enumerateFamilies()) {
        // A family Qt holds itself may have been opened before it was shared.
        if (qtFamilies.contains(f.primaryFamily) || f.files.empty())
            continue;
        SCOPED_TRACE(f.primaryFamily.toStdString());
        QFont font = fonts.makeFont(f.faceName, false, false, false, false, true);
        font.setPixelSize(24);
        EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("Aaあ")), 0);
        int faces = 0;
        for (const FontFileInfo& file : f.files)
            faces += facesOnSharedFile(QFile::encodeName(file.path));
        EXPECT_GE(faces, 1);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "Qt's font database was filled before the first FontSystem of this process";
}

} // namespace
} // namespace typoran
