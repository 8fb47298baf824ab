#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

namespace typoran::test {

namespace {
// Debian packages installed by scripts/install-deps.sh --test.
const char* const kFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/libreoffice/opens___.ttf",
    "/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf",
    "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
};
} // namespace

QString testFontDir()
{
    return QStringLiteral(TYPORAN_TEST_CACHE) + QStringLiteral("/fonts");
}

void prepareEnvironment()
{
    const QString cache = QStringLiteral(TYPORAN_TEST_CACHE);
    const QString fontDir = testFontDir();
    QDir().mkpath(fontDir);
    QDir().mkpath(cache + "/fc");
    for (const char* path : kFontFiles) {
        const QString target = fontDir + "/" + QFileInfo(QString::fromUtf8(path)).fileName();
        if (!QFileInfo::exists(target))
            QFile::link(QString::fromUtf8(path), target);
    }
    QFile in(QStringLiteral(TYPORAN_FIXTURES) + "/fonts.conf.in");
    in.open(QIODevice::ReadOnly);
    QString conf = QString::fromUtf8(in.readAll());
    conf.replace("@FONTDIR@", fontDir).replace("@CACHEDIR@", cache + "/fc");
    // Test programs run side by side and read this file as they start: it is
    // replaced whole, and only when it changes, so that none reads it half
    // written.
    const QString confPath = cache + "/fonts.conf";
    QFile current(confPath);
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != conf.toUtf8()) {
        QSaveFile out(confPath);
        out.open(QIODevice::WriteOnly);
        out.write(conf.toUtf8());
        out.commit();
    }
    qputenv("FONTCONFIG_FILE", confPath.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's offscreen platform reads fonts through fontconfig as well.
    qputenv("QT_QPA_FONTDIR", fontDir.toUtf8());
}

} // namespace typoran::test
