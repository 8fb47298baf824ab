// Drawing cost of the font list at size 20 in an area about 1000 pixels
// high: a full repaint against the bare text drawing it is made of, a
// one-row scroll against a repaint, and page jumps with and without the
// faces loaded. Run with FONTCONFIG_FILE pointing at a font set (see
// make_fonts.py), or without it for the machine's own fonts.

#include "catalogue/Catalogue.h"
#include "listview/ListView.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include "bench/BenchTiming.h"

#include <cstdio>
#include <functional>
#include <vector>

using namespace typoran;
using bench::median;
using bench::medianOf;
using bench::millisecondsOf;

namespace {

// The same rows as the list draws them, without the list: the text of each
// row in its slot's font, straight into an image of the same size.
struct BareDrawing {
    ListView& view;
    Catalogue& catalogue;
    QImage image;
    std::vector<QString> texts;
    std::vector<int> baselines;

    BareDrawing(ListView& v, Catalogue& c) : view(v), catalogue(c), image(v.backingImage().size(), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        const int top = view.topRow();
        for (int k = 0; k < static_cast<int>(view.RowFonts.size()) && top + k < catalogue.count(); ++k) {
            if (view.rowBoundary(k) >= image.height())
                break;
            const FontEntry entry = catalogue.entry(top + k);
            QString text = view.listSampleString(entry.classOf());
            texts.push_back(text.isEmpty() ? entry.faceName() : text);
            const QFontMetrics fm(*view.fontTable().get(view.RowFonts[static_cast<size_t>(k)]));
            baselines.push_back(view.rowBoundary(k) + fm.ascent());
        }
    }

    void draw()
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        for (size_t k = 0; k < texts.size(); ++k) {
            p.setFont(*view.fontTable().get(view.RowFonts[k]));
            p.drawText(QPoint(10, baselines[k]), texts[k]);
        }
    }
};

// Moves the top row the way the scroll handling does, timing the font work
// and the repaint apart.
struct Split {
    double fonts = 0;
    double paint = 0;
};

Split jumpTo(ListView& view, int top)
{
    view.Sc1->blockSignals(true);
    view.Sc1->setValue(top);
    view.Sc1->blockSignals(false);
    Split s;
    s.fonts = millisecondsOf([&] { view.RebuildRowFonts(); });
    s.paint = millisecondsOf([&] { view.PaintList(); });
    view.PrevTopRow = top;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);

    bench::reportFontSet();

    FontSystem fonts;
    Catalogue catalogue;
    catalogue.fill(fonts);

    QWidget window;
    window.resize(1400, 1150);
    auto* column = new QWidget(&window);
    column->setGeometry(900, 0, 305, 473);
    auto* frame = new QGroupBox(QStringLiteral("フォントリストの設定"), column);
    frame->setGeometry(0, 0, 305, 177);
    ListView view(catalogue, fonts, ScreenMetrics{}, &window, frame, {});
    window.show();
    view.Combo3->setText(QStringLiteral("20"));
    view.layout(QRect(120, 120, 12000, 15150)); // 800 x 1010 pixels

    const int count = catalogue.count();
    std::printf("entries %d, list %dx%d px, visible rows %d, page %d\n", count, view.backingImage().width(),
                view.backingImage().height(), view.VisibleRows, view.Sc1->pageStep());
    if (count <= view.VisibleRows * 2) {
        std::printf("too few fonts to scroll\n");
        return 1;
    }

    // Faces never drawn before: page jumps through the first half of the
    // list, a steady one-row scroll through the second half.
    const int page = view.Sc1->pageStep();
    const int half = view.Sc1->maximum() / 2;
    std::vector<double> coldFonts, coldPaint, warmFonts, warmPaint, warmTotal, through;
    for (int top = 0; top <= half; top += page) {
        const Split s = jumpTo(view, top);
        coldFonts.push_back(s.fonts);
        coldPaint.push_back(s.paint);
    }
    view.Sc1->setValue(half + view.VisibleRows);
    for (int t = half + view.VisibleRows + 1; t <= view.Sc1->maximum(); ++t)
        through.push_back(millisecondsOf([&] { view.Sc1->setValue(t); }));
    for (int top = 0; top <= half; top += page) {
        const Split s = jumpTo(view, top);
        warmFonts.push_back(s.fonts);
        warmPaint.push_back(s.paint);
    }
    for (int top = 0; top <= half; top += page)
        warmTotal.push_back(millisecondsOf([&] { view.Sc1->setValue(top); }));
    const double rows = view.VisibleRows + 1;
    std::printf("\npage jump (%zu pages), median per page and per row:\n", coldFonts.size());
    std::printf("  first visit: fonts %7.2f ms + paint %7.2f ms = %7.2f ms  (%.3f ms/row)\n", median(coldFonts),
                median(coldPaint), median(coldFonts) + median(coldPaint),
                (median(coldFonts) + median(coldPaint)) / rows);
    std::printf("  again:       fonts %7.2f ms + paint %7.2f ms = %7.2f ms  (%.3f ms/row)\n", median(warmFonts),
                median(warmPaint), median(warmFonts) + median(warmPaint),
                (median(warmFonts) + median(warmPaint)) / rows);
    std::printf("  again, through the scroll bar: %7.2f ms  (%.3f ms/row)\n", median(warmTotal),
                median(warmTotal) / rows);
    if (!through.empty())
        std::printf("one-row scroll onto faces not drawn before: median %.3f ms, worst %.3f ms (%zu steps)\n",
                    median(through), *std::max_element(through.begin(), through.end()), through.size());

    // A full repaint against the bare drawing of the same strings in the
    // same fonts, and one-row scrolls back and forth (one font made and one
    // deleted each), taken in turns so that load on the machine hits all
    // alike.
    const int top = std::min(view.Sc1->maximum() - 1, count / 3);
    view.Sc1->setValue(top);
    for (int e = top; e < top + view.VisibleRows; e += 3)
        catalogue.setSelected(e, true);
    view.MoveCursorTo(-1, top + 2);
    BareDrawing bare(view, catalogue);
    std::vector<double> paint, bareTimes, down, up;
    for (int i = 0; i < 401; ++i) {
        paint.push_back(millisecondsOf([&] { view.PaintList(); }));
        bareTimes.push_back(millisecondsOf([&] { bare.draw(); }));
        down.push_back(millisecondsOf([&] { view.Sc1->setValue(top + 1); }));
        up.push_back(millisecondsOf([&] { view.Sc1->setValue(top); }));
    }
    const double paintTime = median(paint);
    std::printf("\nPaintList, warm fonts:          %7.3f ms\n", paintTime);
    std::printf("bare QPainter text, same rows:  %7.3f ms\n", median(bareTimes));
    std::printf("ratio %.2f (target <= 1.5)\n", paintTime / median(bareTimes));
    const double scroll = (median(down) + median(up)) / 2;
    std::printf("\none-row scroll: down %.3f ms, up %.3f ms\n", median(down), median(up));
    std::printf("ratio to PaintList %.2f (target <= 1.2)\n", scroll / paintTime);

    // Where a one-row scroll spends what PaintList does not.
    std::vector<double> create;
    for (int i = 0; i < 401; ++i) {
        create.push_back(millisecondsOf([&] {
            view.fontTable();
            FontTable::Id& last = view.RowFonts.back();
            const FontTable::Id keep = last;
            last = 0;
            view.CreateRowFont(static_cast<int>(view.RowFonts.size()) - 1);
            const_cast<FontTable&>(view.fontTable()).destroy(last);
            last = keep;
        }));
    }
    std::printf("  of which one row font made and deleted: %.3f ms\n", median(create));
    return 0;
}
