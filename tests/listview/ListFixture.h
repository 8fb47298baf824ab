#pragma once
// A list view in a plain window with a catalogue of the test font set, and
// helpers that read rows, separators and cursor frames off the backing image.

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace typoran::test {

// One enumeration of the test fonts for the whole program.
inline FontSystem& testFonts()
{
    static FontSystem* fonts = [] {
        auto* f = new FontSystem;
        f->enumerateFamilies();
        return f;
    }();
    return *fonts;
}

inline std::vector<std::pair<QString, int>> installedFaces()
{
    std::vector<std::pair<QString, int>> faces;
    for (const FontFamilyInfo& f : testFonts().enumerateFamilies())
        faces.emplace_back(f.faceName, f.charSet);
    return faces;
}

// Every installed face once in each class: 8 Japanese, 8 Western, 8 Other
// entries, each class holding distinct faces.
inline std::vector<std::pair<QString, int>> facesInEveryClass()
{
    std::vector<std::pair<QString, int>> reports;
    for (const auto& [face, charSet] : installedFaces()) {
        (void)charSet;
        for (int cs : {128, 0, 2})
            reports.emplace_back(face, cs);
    }
    return reports;
}

inline int boundary(int size, int k)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(size * k) * 1.7));
}

inline QRgb colourOf(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role).rgb();
}

struct Harness {
    // Height in twips for a given number of whole rows at size 20 (510
    // twips a row on a 15-twips-per-pixel screen), with a partly shown row.
    static int heightForRows(int rows) { return rows * 510 + 150; }

    explicit Harness(const std::vector<std::pair<QString, int>>& reports, int heightTwips = heightForRows(5),
                     int widthTwips = 7065)
    {
        catalogue.fillFrom(reports);
        window.resize(1000, 900);
        column = new QWidget(&window);
        column->setGeometry(600, 0, 305, 473);
        frame = new QGroupBox(QStringLiteral("フォントリストの設定"), column);
        frame->setGeometry(0, 0, 305, 177);
        ListViewHooks hooks;
        hooks.showPreview = [this](int i) { previews.push_back(i); };
        hooks.updateSummary = [this] { ++summaries; };
        hooks.ctrlCommand = [this](int vk) { commands.push_back(vk); };
        hooks.stylesChanged = [this](const SampleStyles& s) { styles = {s.bold, s.italic, s.underline, s.strikeOut}; };
        view = std::make_unique<ListView>(catalogue, testFonts(), ScreenMetrics{}, &window, frame, hooks);
        view->InstallWheelHook();
        window.show();
        place(heightTwips, widthTwips);
    }

    void place(int heightTwips, int widthTwips = 7065) { view->layout(QRect(120, 120, widthTwips, heightTwips)); }

    ListView& v() { return *view; }
    const QImage& image() const { return view->backingImage(); }
    int size() const { return view->ListFontSize; }
    int W() const { return image().width() - 20; }
    int B(int k) const { return boundary(size(), k); }
    int cursor() const { return catalogue.list().currentIndex(); }
    int top() const { return view->topRow(); }
    double rowTwips() const { return std::nearbyint(size() * 1.7 * 15); }
    // A pointer y in twips in the middle of row k on screen.
    double yOfRow(int k) const { return k * rowTwips() + rowTwips() / 2; }

    void select(std::initializer_list<int> entries)
    {
        for (int e : entries)
            catalogue.setSelected(e, true);
    }
    std::set<int> selected() const
    {
        std::set<int> s;
        for (int e = 0; e < catalogue.count(); ++e)
            if (catalogue.list().isSelected(e))
                s.insert(e);
        return s;
    }

    // Background colour of row k, read right of any text.
    QRgb rowColour(int k) const
    {
        const int y = std::min((B(k) + B(k + 1)) / 2, image().height() - 1);
        return image().pixel(W() - 6, y);
    }

    // Whether row k carries the dotted frame: on the frame's top line every
    // other pixel is the inverse of the row's background. A top line that is
    // neither clean nor dotted fails the test.
    enum class Frame { None, Dotted, Garbled };
    Frame frameAt(int k) const
    {
        const int y = B(k);
        if (y >= image().height())
            return Frame::None;
        const QRgb bg = rowColour(k) & 0xFFFFFF;
        int dotted = 0, clean = 0;
        for (int x = W() - 12; x < W(); ++x) {
            const QRgb px = image().pixel(x, y) & 0xFFFFFF;
            const bool even = ((x + y) & 1) == 0;
            if (px == bg && !even)
                continue;
            if (even && px == (bg ^ 0xFFFFFF))
                ++dotted;
            else if (even && px == bg)
                ++clean;
            else
                return Frame::Garbled;
        }
        if (dotted && !clean)
            return Frame::Dotted;
        if (clean && !dotted)
            return Frame::None;
        return Frame::Garbled;
    }
    // Rows on screen whose top line lies in the image.
    int rowsInImage() const
    {
        int k = 0;
        while (B(k) < image().height() && top() + k < catalogue.count())
            ++k;
        return k;
    }
    std::vector<int> framedRows() const
    {
        std::vector<int> rows;
        for (int k = 0; k < rowsInImage(); ++k)
            if (frameAt(k) != Frame::None)
                rows.push_back(k);
        return rows;
    }

    Catalogue catalogue;
    QWidget window;
    QWidget* column;
    QGroupBox* frame;
    std::unique_ptr<ListView> view;
    std::vector<int> previews;
    int summaries = 0;
    std::vector<int> commands;
    std::vector<bool> styles;
};

// Exactly one frame, on the cursor's row when that row is in the image.
inline void expectFrameOnCursor(Harness& h)
{
    std::vector<int> expected;
    const int k = h.cursor() - h.top();
    if (h.cursor() >= 0 && k >= 0 && k <= h.v().VisibleRows && k < h.rowsInImage())
        expected.push_back(k);
    EXPECT_EQ(h.framedRows(), expected);
}

} // namespace typoran::test
