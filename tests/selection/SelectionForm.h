#pragma once
// A shown window whose catalogue holds exactly the given faces, and the
// few looks into the list that the selection tests share.

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "support/app/FormFixture.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace typoran::test {

using FaceTable = std::vector<std::pair<QString, int>>;

// The window is shown after the catalogue is replaced, so its first layout
// sizes the list, the scroll range and the row fonts for these faces.
inline Form1& startWithFaces(FormFixture& f, const FaceTable& faces)
{
    Form1& form = f.start();
    form.catalogue().fillFrom(faces);
    form.showStartWindow();
    QApplication::setActiveWindow(&form);
    return form;
}

inline QStringList selectedFaces(const Catalogue& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i) {
        if (c.list().isSelected(i))
            out << c.entry(i).faceName();
    }
    out.sort();
    return out;
}

// SelectedCounts must equal the flags of each class.
inline ::testing::AssertionResult countsMatchFlags(const Catalogue& c)
{
    int flags[4] = {};
    for (int i = 0; i < c.count(); ++i) {
        if (c.list().isSelected(i))
            ++flags[c.classOf(i)];
    }
    for (int k = 1; k <= 3; ++k) {
        if (flags[k] != c.selectedCount(k))
            return ::testing::AssertionFailure() << "class " << k << ": counted " << c.selectedCount(k)
                                                 << ", flags " << flags[k];
    }
    return ::testing::AssertionSuccess();
}

// Whether row k on screen is painted in the highlight colour, looked at
// left of the text and inside the cursor frame.
inline bool rowHighlighted(ListView& list, int k)
{
    const int y = (list.rowBoundary(k) + list.rowBoundary(k + 1)) / 2;
    return list.backingImage().pixelColor(3, y) == QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace typoran::test
