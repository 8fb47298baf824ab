#include "ListFixture.h"
#include "platform/FaceText.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <random>

namespace typoran::test {
namespace {

const QRgb kSeparator = qRgb(255, 100, 100);

// Row k as it should look: the row's background, the text in the given
// font from x 10, centred on the font's cell height.
QImage expectedRow(Harness& h, int k, const QFont& font, const QString& text, bool selected)
{
    const int top = h.B(k);
    const int height = h.B(k + 1) - top;
    QImage row(h.W(), height, QImage::Format_RGB32);
    row.fill(colourOf(selected ? QPalette::Highlight : QPalette::Base));
    QPainter p(&row);
    p.setFont(font);
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::ButtonText;
    p.setPen(QColor(colourOf(role)));
    const QFontMetrics fm(font);
    const int cellTop = (height - fm.ascent() - fm.descent()) / 2;
    // Characters the face lacks come from the interface font, muted.
    drawFaceLine(p, QPoint(10, cellTop + fm.ascent()), text, font, h.v().Picture1->font(),
                 mutedColour(QApplication::palette(), role, selected ? QPalette::Highlight : QPalette::Window));
    return row;
}

QImage shownRow(Harness& h, int k)
{
    return h.image().copy(0, h.B(k), h.W(), h.B(k + 1) - h.B(k));
}

QFont rowFont(Harness& h, int entry)
{
    QFont f = testFonts().makeFont(h.catalogue.entry(entry).faceName(), false, false, false, false, true);
    f.setPixelSize(h.v().fontPixelSize());
    return f;
}

// Compares the middle band of the row: text is not clipped, so the edges
// may carry a neighbour's ascenders or descenders, and a class separator.
bool rowIs(Harness& h, int k, const QString& text, bool selected)
{
    const int e = h.top() + k;
    const QImage want = expectedRow(h, k, rowFont(h, e), text, selected);
    const QImage got = shownRow(h, k);
    const int margin = 5;
    const QRect band(0, margin, want.width(), want.height() - 2 * margin);
    return got.copy(band) == want.copy(band);
}

TEST(ListPainting, RowsShowTheirClassStringInTheirOwnFace)
{
    // Classes 1, 2, 3 at 0-7, 8-15, 16-23; rows 5 to 10 on screen hold
    // Japanese and Western entries.
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    v.Text4[1]->setText("Ja");
    v.Text4[2]->setText("Ab");
    v.Text4[3]->setText("Sy");
    v.Sc1->setValue(1);
    EXPECT_TRUE(rowIs(h, 0, "Ja", false));
    v.Sc1->setValue(14);
    EXPECT_TRUE(rowIs(h, 0, "Ab", false)) << "Western";
    EXPECT_TRUE(rowIs(h, 3, "Sy", false)) << "Other";

    // Same-as-Japanese takes Text4(1); clearing it brings the own text back.
    v.Check2[2]->setValue(1);
    EXPECT_FALSE(v.Text4[2]->isEnabled());
    EXPECT_TRUE(rowIs(h, 0, "Ja", false));
    EXPECT_TRUE(rowIs(h, 3, "Sy", false));
    v.Check2[2]->setValue(0);
    EXPECT_TRUE(v.Text4[2]->isEnabled());
    EXPECT_TRUE(rowIs(h, 0, "Ab", false));

    // An empty string shows the face name.
    v.Text4[2]->setText("");
    EXPECT_TRUE(rowIs(h, 0, h.catalogue.entry(14).faceName(), false));

    h.select({15});
    v.PaintList();
    EXPECT_TRUE(rowIs(h, 1, h.catalogue.entry(15).faceName(), true)) << "selected colours";
}

TEST(ListPainting, BackgroundFollowsTheSelectedFlag)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    h.select({1, 3, 4});
    const int summaries = h.summaries;
    v.PaintList();
    EXPECT_EQ(h.summaries, summaries + 1) << "every repaint refreshes the summary";
    for (int k = 0; k <= 5; ++k) {
        const bool selected = h.catalogue.list().isSelected(k);
        EXPECT_EQ(h.rowColour(k), colourOf(selected ? QPalette::Highlight : QPalette::Base)) << "row " << k;
    }
}

TEST(ListPainting, SeparatorMarksClassBoundariesButNeverTopsTheFirstRow)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    auto separatorAt = [&](int y) {
        for (int x = 0; x < h.W(); x += 7)
            if (h.image().pixel(x, y) != kSeparator)
                return false;
        return true;
    };
    // Entries 5..10: the Western section starts at row 3.
    v.Sc1->setValue(5);
    const int y = h.B(3);
    EXPECT_TRUE(separatorAt(y - 1));
    EXPECT_TRUE(separatorAt(y - 2));
    EXPECT_FALSE(separatorAt(y - 3));
    EXPECT_FALSE(separatorAt(y));
    for (int x = h.W(); x < h.image().width(); ++x)
        EXPECT_NE(h.image().pixel(x, y - 1), kSeparator) << "nothing under the bars";
    int separatorRows = 0;
    for (int yy = 0; yy < h.image().height(); ++yy)
        separatorRows += separatorAt(yy);
    EXPECT_EQ(separatorRows, 2);

    // The first Western entry as the first row: no separator anywhere.
    v.Sc1->setValue(8);
    for (int yy = 0; yy < h.image().height(); ++yy)
        ASSERT_FALSE(separatorAt(yy)) << "at y " << yy;

    // DrawRow keeps the boundary: redraw both rows around it.
    v.Sc1->setValue(5);
    h.select({7, 8});
    v.DrawRow(7);
    v.DrawRow(8);
    EXPECT_TRUE(separatorAt(y - 1));
    EXPECT_TRUE(separatorAt(y - 2));
}

TEST(ListPainting, AShortListEndsInTheWindowColourAndNothingIsDrawnUnderTheBars)
{
    Harness h(installedFaces(), Harness::heightForRows(12));
    ListView& v = h.v();
    for (int e = 0; e < 8; ++e)
        h.catalogue.setSelected(e, true);
    v.PaintList();
    const QRgb window = colourOf(QPalette::Base);
    for (int y = h.B(8); y < h.image().height(); ++y)
        for (int x = 0; x < h.image().width(); x += 5)
            ASSERT_EQ(h.image().pixel(x, y), window) << x << "," << y;
    for (int y = 0; y < h.image().height(); ++y)
        for (int x = h.W(); x < h.image().width(); ++x)
            ASSERT_EQ(h.image().pixel(x, y), window) << x << "," << y;
    EXPECT_EQ(h.rowColour(7), colourOf(QPalette::Highlight));
}

TEST(ListPainting, LongTextStopsShortOfTheScrollBars)
{
    Harness h(installedFaces(), Harness::heightForRows(4), 4000);
    ListView& v = h.v();
    v.Combo3->setText("72");
    v.Text4[1]->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    h.select({0});
    v.DrawRow(0);
    const QRgb window = colourOf(QPalette::Base);
    int ink = 0;
    for (int y = 0; y < h.image().height(); ++y) {
        for (int x = h.W(); x < h.image().width(); ++x)
            ASSERT_EQ(h.image().pixel(x, y), window) << x << "," << y;
        for (int x = h.W() - 4; x < h.W() - 1; ++x)
            ink += h.image().pixel(x, y) != colourOf(QPalette::Highlight);
    }
    EXPECT_GT(ink, 0) << "the text does run up to the bars";
}

TEST(ListPainting, TheScreenShowsTheBackingImage)
{
    Harness h(installedFaces());
    h.select({2});
    h.v().PaintList();
    const QImage shot = h.v().Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = static_cast<QFrame*>(h.v().Picture1)->contentsRect();
    const QImage list = shot.copy(inner.left(), inner.top(), h.W(), inner.height());
    EXPECT_EQ(list, h.image().copy(0, 0, h.W(), inner.height()));
}

TEST(CursorFrame, DrawingTwiceRemovesIt)
{
    Harness h(installedFaces());
    ListView& v = h.v();
    const QImage clean = h.image();
    v.DrawCursorFrame(2);
    EXPECT_EQ(h.cursor(), 2);
    EXPECT_EQ(h.framedRows(), std::vector<int>{2});
    EXPECT_EQ(h.frameAt(2), Harness::Frame::Dotted);
    v.EraseCursorFrame(2);
    EXPECT_EQ(h.image(), clean);
    EXPECT_EQ(h.cursor(), 2) << "erasing leaves the cursor";

    // Out of range: nothing.
    v.DrawCursorFrame(-1);
    v.DrawCursorFrame(8);
    v.EraseCursorFrame(7); // below the partly shown row
    EXPECT_EQ(h.image(), clean);
    EXPECT_EQ(h.cursor(), 2);
}

// The separator of a first Western row lies over the bottom of the last
// Japanese row; redrawing the Western row must not cut into a frame there.
TEST(CursorFrame, RedrawingTheRowBelowAFrameKeepsTheFrameWhole)
{
    Harness h(facesInEveryClass(), Harness::heightForRows(6));
    ListView& v = h.v();
    v.Sc1->setValue(5);
    const QImage clean = h.image();
    v.MoveCursorTo(-1, 7);
    h.catalogue.setSelected(8, true);
    v.DrawRow(8);
    h.catalogue.setSelected(8, false);
    v.DrawRow(8);
    v.EraseCursorFrame(7);
    EXPECT_EQ(h.image(), clean);
}

TEST(CursorFrame, SpaceOnASelectedFramedRowKeepsTheFrame)
{
    Harness h(installedFaces());
    ListView& v = h.v();
    h.select({1});
    v.PaintList();
    v.MoveCursorTo(-1, 1);
    EXPECT_EQ(h.rowColour(1), colourOf(QPalette::Highlight));
    EXPECT_EQ(h.frameAt(1), Harness::Frame::Dotted);
    v.Picture1_KeyDown(32, 0);
    EXPECT_EQ(h.rowColour(1), colourOf(QPalette::Base));
    EXPECT_EQ(h.framedRows(), std::vector<int>{1});
}

// Every installed face in the classes given: a class of one entry between
// two larger ones has a boundary on both sides of its only row.
std::vector<std::pair<QString, int>> facesInClasses(std::initializer_list<std::pair<int, int>> classes)
{
    std::vector<std::pair<QString, int>> reports;
    const auto faces = installedFaces();
    for (const auto& [charSet, count] : classes)
        for (int i = 0; i < count && i < static_cast<int>(faces.size()); ++i)
            reports.emplace_back(faces[static_cast<size_t>(i)].first, charSet);
    return reports;
}

// After any mix of moves, clicks, toggles and scrolls the image holds one
// frame, on the cursor's row, and looks exactly like a fresh repaint: with
// classes of many entries, with a one-entry class in the middle, and with
// one-entry classes first and last.
TEST(CursorFrame, ExactlyOneFrameAfterAnySequence)
{
    const std::vector<std::pair<QString, int>> catalogues[] = {
        facesInEveryClass(),
        facesInClasses({{128, 8}, {0, 1}, {2, 8}}),
        facesInClasses({{128, 1}, {0, 8}, {2, 1}}),
    };
    for (const auto& reports : catalogues) {
        SCOPED_TRACE(reports.size());
        Harness h(reports, Harness::heightForRows(6));
        ListView& v = h.v();
        // Short Latin strings stay inside their rows in every test face, so an
        // incremental picture can be compared with a full repaint pixel for pixel.
        v.Text4[1]->setText("Ab");
        v.Text4[2]->setText("Cd");
        v.Text4[3]->setText("Ef");
        std::mt19937 rng(7);
        const int keys[] = {37, 38, 39, 40, 33, 34, 35, 36, 13, 32, 68, 73};
        for (int step = 0; step < 600; ++step) {
            const int op = static_cast<int>(rng() % 10);
            if (op < 5) {
                const int shift = rng() % 4 == 0 ? 1 : (rng() % 6 == 0 ? 2 : 0);
                v.Picture1_KeyDown(keys[rng() % std::size(keys)], shift);
                if (rng() % 3 == 0)
                    v.Picture1_KeyUp(16, 0);
            } else if (op < 8) {
                const int button = rng() % 3 == 0 ? 2 : 1;
                const double y = (rng() % 3150);
                v.Picture1_MouseDown(button, rng() % 4 == 0 ? 1 : 0, y);
                if (rng() % 2)
                    v.Picture1_MouseMove(button, 0, (rng() % 3150));
                v.Picture1_MouseUp(button, 0, y);
            } else if (op == 8) {
                v.Sc1->setValue(static_cast<int>(rng() % (v.Sc1->maximum() + 1)));
            } else {
                v.Sc3->setValue(rng() % 2 ? 1 : 3);
            }
            const int c = h.cursor();
            std::vector<int> expected;
            if (c >= h.top() && c - h.top() < h.rowsInImage() && c - h.top() <= v.VisibleRows)
                expected.push_back(c - h.top());
            ASSERT_EQ(h.framedRows(), expected) << "step " << step << " cursor " << c << " top " << h.top();
            const QImage incremental = h.image();
            v.PaintList();
            ASSERT_TRUE(incremental == h.image()) << "step " << step;
        }
    }
}

} // namespace
} // namespace typoran::test
