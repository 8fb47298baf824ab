#include "app/Settings.h"

#include "phrases/SampleTexts.h"

#include <cmath>

namespace typoran {

Settings Settings::defaults(const QRectF& window, const QString& htmlFolder)
{
    Settings s;
    s.window = window;
    s.htmlFolder = htmlFolder;
    for (int c = 1; c <= 3; ++c)
        s.ofClass(c).sampleText = SampleTexts::builtInDefault(c);
    // The Japanese class is the one the others may follow: its own
    // same-as-Japanese boxes are ticked (and never shown).
    s.ofClass(1).listSameAsJapanese = 1;
    s.ofClass(1).sampleSameAsJapanese = 1;
    return s;
}

QRectF Settings::defaultWindow(double screenWidthTwips, double screenHeightTwips)
{
    const QRectF centred(std::trunc(screenWidthTwips / 2) - 5002, std::trunc(screenHeightTwips / 2) - 5002, 10005,
                         9000);
    return centred.top() < 0 ? QRectF(0, 0, 10005, 7830) : centred;
}

} // namespace typoran
