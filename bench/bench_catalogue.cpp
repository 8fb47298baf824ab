// Start-up cost of the font catalogue against a bare fontconfig listing.
// Run with FONTCONFIG_FILE pointing at a font set (see make_fonts.py), or
// without it for the machine's own fonts.

#include "catalogue/Catalogue.h"
#include "platform/Fonts.h"

#include <QGuiApplication>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include "bench/BenchTiming.h"

#include <cstdio>
#include <functional>
#include <vector>

using namespace typoran;
using bench::medianOf;
using bench::millisecondsOf;

namespace {

struct Listing {
    int patterns = 0; // distinct family-name lists
    int families = 0; // distinct first names
};

// Lists every font's family names through fontconfig alone. The empty pattern matches all fonts
// and the object set asks only for FC_FAMILY, so each returned pattern is one distinct family-name
// list. The first name of each list goes into a set to count distinct families.
Listing bareListing()
{
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, all, objects);
    Listing out;
    // A null set leaves both counts at zero; the object set and the pattern are destroyed either
    // way.
    if (set) {
        out.patterns = set->nfont;
        QSet<QByteArray> names;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                names.insert(QByteArray(reinterpret_cast<const char*>(family)));
        }
        // Lists that share a first name count once here: the lists "A, B" and "A" give 2 patterns
        // and 1 family.
        out.families = static_cast<int>(names.size());
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenByDefault();
    QGuiApplication app(argc, argv);

    bench::reportFontSet();

    // Reading the configuration and the caches happens once per process.
    const double startUp = millisecondsOf([] { FcInit(); });
    Listing listing;
    // medianOf runs the work six times (one untimed warm-up, then five timed), and each run
    // overwrites listing.
    const double bare = medianOf(5, [&] { listing = bareListing(); });

    int entries = 0;
    const double enumerate = medianOf(5, [] {
        FontSystem fonts;
        fonts.enumerateFamilies();
    });
    const double fill = medianOf(5, [&] {
        FontSystem fonts;
        Catalogue catalogue;
        catalogue.fill(fonts);
        // entries keeps the count from the last run.
        entries = catalogue.count();
    });
    FontSystem fonts;
    // A fresh FontSystem, timed once rather than as a median; the report below calls captionFamily
    // again for the name.
    const double caption = millisecondsOf([&] { fonts.captionFamily(); });

    std::printf("family patterns %d, families %d, catalogue entries %d\n", listing.patterns,
                listing.families, entries);
    std::printf("fontconfig start-up (once)        %9.2f ms\n", startUp);
    std::printf("bare FcFontList of families       %9.2f ms (median of 5)\n", bare);
    std::printf("enumerateFamilies                 %9.2f ms (median of 5)\n", enumerate);
    std::printf("enumerateFamilies + Catalogue::fill %7.2f ms (median of 5)\n", fill);
    // The ratio and the per-family figure both print 0 when their divisor is zero, as with no
    // fonts.
    std::printf("ratio fill / bare                 %9.2f\n", bare > 0 ? fill / bare : 0.0);
    // The fill time in milliseconds times 1000 gives microseconds: 50 ms over 1000 families prints
    // 50.00 us.
    std::printf("per family                        %9.2f us\n",
                listing.families > 0 ? fill * 1000.0 / listing.families : 0.0);
    std::printf("caption family (first match)      %9.2f ms -> %s\n", caption,
                fonts.captionFamily().toUtf8().constData());
    return 0;
}
