#include "catalogue/FaceDetails.h"

#include "platform/Fonts.h"

#include <QFileInfo>
#include <QStringList>

namespace typoran {

namespace {

// A family of many files (a type family in every weight, or a font
// installed in several formats) keeps its tip short.
constexpr size_t kFilesShown = 4;

} // namespace

QString faceDetails(const FontSystem& fonts, const QString& faceName)
{
    const FontFamilyInfo info = fonts.familyInfo(faceName);
    QStringList lines;
    if (!info.defaultName.isEmpty() && info.defaultName != faceName)
        lines << QStringLiteral("英語名 : ") + info.defaultName;
    for (size_t i = 0; i < info.files.size() && i < kFilesShown; ++i) {
        const FontFileInfo& f = info.files[i];
        QString format = f.format;
        if (f.collection)
            format += QStringLiteral("、コレクションの %1 番目").arg((f.index & 0xFFFF) + 1);
        lines << QStringLiteral("ファイル : ") + QFileInfo(f.path).fileName() + QStringLiteral("（") + format +
                     QStringLiteral("）");
    }
    if (info.files.size() > kFilesShown)
        lines << QStringLiteral("ほか %1 ファイル").arg(info.files.size() - kFilesShown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace typoran
