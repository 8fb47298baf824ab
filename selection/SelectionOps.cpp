#include "selection/SelectionOps.h"

#include "catalogue/Catalogue.h"
#include "platform/Text.h"
#include "selection/Wildcard.h"

#include <vector>

namespace typoran {

QStringList splitPatterns(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

int selectByPatterns(Catalogue& catalogue, const QString& text)
{
    catalogue.selectNone();
    const int count = catalogue.count();

    // Each face is brought into the matching form once per command, not
    // once per pattern: the ICU transliteration is the costly part.
    std::vector<std::u32string> faces;
    faces.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        faces.push_back(toCodePoints(normaliseForMatch(catalogue.entry(i).faceName())));

    const SortedList& list = catalogue.list();
    int first = -1;
    for (const QString& pattern : splitPatterns(text)) {
        const WildcardPattern wildcard(normaliseForMatch(pattern));
        for (int i = 0; i < count; ++i) {
            // A selected entry fitted an earlier pattern: it is counted and
            // already weighed for the first match.
            if (list.isSelected(i) || !wildcard.matches(faces[static_cast<size_t>(i)]))
                continue;
            catalogue.setSelected(i, true);
            if (first < 0 || i < first)
                first = i;
        }
    }
    return first;
}

} // namespace typoran
