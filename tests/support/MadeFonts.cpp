/*
 * Runs make_faces.py with a temporary folder and the specs, then registers each .ttf it wrote
 * there as a fontconfig application font. The destructor clears every application font again.
 */
#include "support/MadeFonts.h"

#include <QDir>
#include <QProcess>
#include <fontconfig/fontconfig.h>

namespace typoran::test {

MadeFonts::MadeFonts(const QStringList& specs)
{
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(TYPORAN_FIXTURES) + QStringLiteral("/make_faces.py"), dir_.path()}
                    + specs);
    // A run that takes over 60 s, crashes or exits nonzero sets error_ and adds no font.
    if (!maker.waitForFinished(60000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        error_ = QStringLiteral("make_faces.py failed: ") + QString::fromUtf8(maker.readAllStandardError());
        return;
    }
    for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(dir_.filePath(name));
        if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.constData())))
            error_ += QStringLiteral("fontconfig refused ") + name + QLatin1Char('\n');
    }
}

MadeFonts::~MadeFonts()
{
    FcConfigAppFontClear(nullptr);
}

} // namespace typoran::test
