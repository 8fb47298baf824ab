// Cost of pattern selection, select all and invert over a large synthetic
// catalogue of mixed Latin and Japanese face names. No window: the same
// selection code the menu commands run, without the repaint.

#include "catalogue/Catalogue.h"
#include "platform/Text.h"
#include "selection/SelectionOps.h"
#include "selection/Wildcard.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include "bench/BenchTiming.h"

#include <functional>
#include <random>
#include <vector>

using namespace typoran;
using bench::medianOf;
using bench::millisecondsOf;

namespace {

// Names of the kinds a Japanese desktop has: Latin families with styles,
// Japanese names in kanji, katakana, hiragana and half-width katakana,
// full-width Latin, names starting with digits, and symbol-like ones.
std::vector<std::pair<QString, int>> syntheticFaces(int n)
{
    const QStringList latin = {"Sans", "Serif", "Mono", "Gothic", "Mincho", "Grotesk", "Antiqua", "Script"};
    const QStringList styles = {"", " Bold", " Light", " Condensed", " Display", " Text"};
    const QStringList japanese = {"ゴシック", "明朝", "丸ゴシック", "ごしっく", "ｺﾞｼｯｸ", "まるもじ", "教科書体", "行書"};
    const QStringList prefixes = {"ＭＳ ", "游", "ヒラギノ", "IPA", "Ｍ+ ", "りいて", "ＨＧ", "小塚"};
    std::mt19937 rng(7);
    std::vector<std::pair<QString, int>> faces;
    faces.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString num = QString::number(i);
        switch (i % 5) {
        case 0:
        case 1:
            faces.emplace_back(latin[rng() % latin.size()] + QStringLiteral(" ") + num + styles[rng() % styles.size()], 0);
            break;
        case 2:
        case 3:
            faces.emplace_back(prefixes[rng() % prefixes.size()] + japanese[rng() % japanese.size()] + num, 128);
            break;
        default:
            faces.emplace_back(i % 10 == 4 ? num + QStringLiteral(" Symbols") : QStringLiteral("Dingbats ") + num, 2);
        }
    }
    return faces;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    Catalogue catalogue;
    catalogue.fillFrom(syntheticFaces(n));
    const int count = catalogue.count();
    const QString patterns = QStringLiteral("ms*;*ゴシック*;#*");

    std::printf("catalogue: %d faces (%d Japanese, %d Western, %d Other)\n", count, catalogue.classCount(1),
                catalogue.classCount(2), catalogue.classCount(3));

    int first = -1;
    const double whole = medianOf(9, [&] { first = selectByPatterns(catalogue, patterns); });
    std::printf("pattern selection \"%s\": %.2f ms, %.2f us per face; %d selected, first %d\n",
                qPrintable(patterns), whole, whole * 1000.0 / count, catalogue.list().selectedCount(), first);

    // Where the time goes: bringing the names into the matching form, and
    // the three patterns over the prepared names.
    std::vector<std::u32string> prepared;
    const double normalise = medianOf(9, [&] {
        prepared.clear();
        for (int i = 0; i < count; ++i)
            prepared.push_back(toCodePoints(normaliseForMatch(catalogue.entry(i).faceName())));
    });
    int fits = 0;
    const double match = medianOf(9, [&] {
        fits = 0;
        for (const QString& p : splitPatterns(patterns)) {
            const WildcardPattern w(normaliseForMatch(p));
            for (const std::u32string& face : prepared)
                fits += w.matches(face) ? 1 : 0;
        }
    });
    std::printf("  normalising the names: %.2f ms (%.2f us per face)\n", normalise, normalise * 1000.0 / count);
    std::printf("  three patterns over them: %.2f ms (%.3f us per face and pattern), %d fits\n", match,
                match * 1000.0 / count / 3, fits);

    const double all = medianOf(9, [&] { catalogue.selectAll(); });
    std::printf("select all: %.1f us\n", all * 1000.0);
    const double invert = medianOf(9, [&] { catalogue.invertSelection(); });
    std::printf("invert: %.1f us (%.4f us per face)\n", invert * 1000.0, invert * 1000.0 / count);
    return 0;
}
