/*
 * Checks UpdatePaperInfo, which reads the current printer's pixel and twip measures into whole
 * millimetres in a PageGeometry and returns a caption with the paper name, its orientation and its
 * size, short side first. A printer table gives fixed sizes; any other size is captioned as
 * unknown. The printer is picked by exact name, and with no printer a fixed caption comes back and
 * the geometry is left alone. Measuring errors and sizes too large for the result reach the caller
 * as PlatformError with the geometry unchanged, and a last test measures the platform's real PDF
 * printer.
 */
#include "output/PaperInfo.h"

#include "platform/Errors.h"
#include "platform/Printer.h"
#include "support/FakePrinters.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace typoran {
namespace {

using test::FakePrinters;

// Compares all six fields, because PageGeometry has no equality operator used here.
bool sameGeometry(const PageGeometry& a, const PageGeometry& b)
{
    return a.PageWidth == b.PageWidth && a.PageHeight == b.PageHeight && a.UnprintableLeft == b.UnprintableLeft
        && a.UnprintableTop == b.UnprintableTop && a.UnprintableRight == b.UnprintableRight
        && a.UnprintableBottom == b.UnprintableBottom;
}

// Formats every field so that a failed comparison shows the measured geometry.
std::string show(const PageGeometry& g)
{
    return QStringLiteral("%1x%2 left %3 top %4 right %5 bottom %6")
        .arg(g.PageWidth)
        .arg(g.PageHeight)
        .arg(g.UnprintableLeft)
        .arg(g.UnprintableTop)
        .arg(g.UnprintableRight)
        .arg(g.UnprintableBottom)
        .toStdString();
}

// A printer at 600 dots per inch whose printable area leaves the given
// pixel strips at the left, top, right and bottom.
PrinterCaps at600(int width, int height, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    // The printable rectangle starts at (left, top) and is the sheet less all four strips.
    return FakePrinters::pixels(600, QSize(width, height), QPoint(left, top),
                                QSize(width - left - right, height - top - bottom));
}

// One millimetre per pixel halved, so that sheet sizes land on halves.
PrinterCaps halfMillimetres(int width, int height, int left, int top)
{
    // Built field by field so the sheet and the offsets land exactly on half millimetres, which
    // the pixel-based printer above cannot give.
    PrinterCaps c;
    c.twipsPerPixelX = 56.7 / 2;
    c.twipsPerPixelY = 56.7 / 2;
    c.physicalWidth = width;
    c.physicalHeight = height;
    c.physicalOffsetX = left;
    c.physicalOffsetY = top;
    // The printable area is 200 by 290 mm, given in twips at 56.7 per millimetre.
    c.printableWidthTwips = 56.7 * 200;
    c.printableHeightTwips = 56.7 * 290;
    return c;
}

struct SheetCase {
    const char* what;
    PrinterCaps caps;
    PageGeometry geometry;
    const char16_t* caption;
};

TEST(UpdatePaperInfo, MeasuresSheetAndNamesPaper)
{
    // In each case, the caption names the paper only when both rounded sides match a known sheet
    // exactly: 100 x 147 is a postcard, but 100 x 148 and sheets 1 mm off A4 are unknown. Lying
    // sheets keep their width and height in the geometry but are captioned short side first.
    const SheetCase cases[] = {
        // 100 px = 4.23 mm, 120 px = 5.08 mm; printable 4760 x 6676 px = 201.5 x 282.6 mm.
        {"A4 upright", at600(4960, 7016, 100, 120, 100, 220), {210, 297, 4, 5, 5, 9}, u"Ａ４縦 (210x297mm)"},
        {"A4 lying", at600(7016, 4960, 120, 100, 220, 100), {297, 210, 5, 4, 9, 5}, u"Ａ４横 (210x297mm)"},
        {"A4 borderless", at600(4960, 7016), {210, 297, 0, 0, 0, 0}, u"Ａ４縦 (210x297mm)"},
        {"A3", at600(7016, 9921), {297, 420, 0, 0, 0, 0}, u"Ａ３縦 (297x420mm)"},
        {"A5 lying", at600(4961, 3496), {210, 148, 0, 0, 0, 0}, u"Ａ５横 (148x210mm)"},
        {"A6", at600(2480, 3496), {105, 148, 0, 0, 0, 0}, u"Ａ６縦 (105x148mm)"},
        {"B3", at600(8598, 12142), {364, 514, 0, 0, 0, 0}, u"Ｂ３縦 (364x514mm)"},
        {"B4", at600(6071, 8598), {257, 364, 0, 0, 0, 0}, u"Ｂ４縦 (257x364mm)"},
        {"B5", at600(4299, 6071), {182, 257, 0, 0, 0, 0}, u"Ｂ５縦 (182x257mm)"},
        {"US letter 215.9 x 279.4", at600(5100, 6600), {216, 279, 0, 0, 0, 0}, u"レター縦 (216x279mm)"},
        {"US legal 215.9 x 355.6", at600(5100, 8400), {216, 356, 0, 0, 0, 0}, u"リーガル縦 (216x356mm)"},
        {"postcard 100 x 147", at600(2362, 3472), {100, 147, 0, 0, 0, 0}, u"葉書縦 (100x147mm)"},
        {"postcard reported as 100 x 148", at600(2362, 3496), {100, 148, 0, 0, 0, 0}, u"不明なサイズ (100x148mm)"},
        {"1 mm wider than A4", at600(4984, 7016), {211, 297, 0, 0, 0, 0}, u"不明なサイズ (211x297mm)"},
        {"1 mm shorter than A4 lying", at600(6992, 4960), {296, 210, 0, 0, 0, 0}, u"不明なサイズ (210x296mm)"},
        {"square", at600(4724, 4724), {200, 200, 0, 0, 0, 0}, u"不明なサイズ (200x200mm)"},
        // 420.5 and 594.5 mm (not 421 and 595, so not A2), offsets 3.5 and 2.5 mm.
        {"halves round to even", halfMillimetres(841, 1189, 7, 5), {420, 594, 4, 2, 216, 302},
         u"不明なサイズ (420x594mm)"},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinters printers = FakePrinters::single("Printer", c.caps);
        PageGeometry geometry;
        // The caption is compared as text, which also checks the full-width digits and the
        // orientation mark.
        EXPECT_EQ(UpdatePaperInfo(printers, geometry), QString::fromUtf16(c.caption));
        EXPECT_TRUE(sameGeometry(geometry, c.geometry)) << show(geometry);
    }
}

TEST(UpdatePaperInfo, NoPrinterLeavesGeometryAlone)
{
    FakePrinters printers;
    // A filled geometry shows that nothing is written over it when no printer exists.
    PageGeometry geometry{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(UpdatePaperInfo(printers, geometry), QStringLiteral("( プリンタがありません )"));
    EXPECT_TRUE(sameGeometry(geometry, PageGeometry{1, 2, 3, 4, 5, 6})) << show(geometry);
    // measured records every printer index that was measured; empty means no measuring was
    // attempted.
    EXPECT_TRUE(printers.measured.empty());

    // A default geometry also stays as it was, so no partial values appear either.
    PageGeometry fresh;
    EXPECT_EQ(UpdatePaperInfo(printers, fresh), QStringLiteral("( プリンタがありません )"));
    EXPECT_TRUE(sameGeometry(fresh, PageGeometry{})) << show(fresh);
}

TEST(UpdatePaperInfo, MeasuresTheCurrentPrinter)
{
    const PrinterCaps letter = at600(5100, 6600);
    const PrinterCaps legal = at600(5100, 8400);
    const PrinterCaps a4 = at600(4960, 7016);
    // installed lists the printer names, current names the current one, and index is the entry of
    // caps that must be the only one measured.
    struct Case {
        const char* what;
        QStringList installed;
        QString current;
        int index;
        const char16_t* caption;
    } cases[] = {
        {"the current one", {"Letter", "Legal", "A4"}, "Legal", 1, u"リーガル縦 (216x356mm)"},
        {"no name matches: the first", {"Letter", "Legal", "A4"}, "Gone", 0, u"レター縦 (216x279mm)"},
        {"empty current name: the first", {"Letter", "Legal", "A4"}, "", 0, u"レター縦 (216x279mm)"},
        {"names differing in case do not match", {"Letter", "Legal", "A4"}, "legal", 0, u"レター縦 (216x279mm)"},
        {"the same name twice: the last", {"Same", "Legal", "Same"}, "Same", 2, u"Ａ４縦 (210x297mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinters printers;
        printers.printers = c.installed;
        printers.currentName = c.current;
        // Each entry of caps belongs to the printer at the same position, so the caption shows
        // which printer was measured.
        printers.caps = {letter, legal, a4};
        PageGeometry geometry;
        EXPECT_EQ(UpdatePaperInfo(printers, geometry), QString::fromUtf16(c.caption));
        // Exactly one printer is measured, so the choice between names does not measure the
        // others.
        EXPECT_EQ(printers.measured, std::vector<int>{c.index});
    }
}

TEST(UpdatePaperInfo, FailureReachesCallerAndKeepsGeometry)
{
    const PageGeometry before{210, 297, 4, 4, 3, 4};

    FakePrinters silent = FakePrinters::single("Printer", at600(4960, 7016));
    // The fake fails its measurement with this description, which must reach the caller unchanged
    // inside PlatformError.
    silent.measureFailure = QStringLiteral("プリンタが応答しません。");
    PageGeometry geometry = before;
    try {
        UpdatePaperInfo(silent, geometry);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("プリンタが応答しません。"));
    }
    // The copy taken before the call must still be in place after the throw.
    EXPECT_TRUE(sameGeometry(geometry, before)) << show(geometry);

    // 32768 mm and more do not fit; the sheet is measured whole or not at all.
    const struct {
        const char* what;
        PrinterCaps caps;
    } overflows[] = {
        {"height", at600(4960, 774150)},
        {"printable width", [] {
             PrinterCaps c = at600(4960, 7016);
             // A sheet that fits with a printable width of 40000 mm must still fail, because the
             // printable width is converted too.
             c.printableWidthTwips = 56.7 * 40000;
             return c;
         }()},
    };
    for (const auto& o : overflows) {
        SCOPED_TRACE(o.what);
        FakePrinters huge = FakePrinters::single("Printer", o.caps);
        // Each pass starts again from the same filled geometry, so a partial write would show.
        geometry = before;
        try {
            UpdatePaperInfo(huge, geometry);
            ADD_FAILURE() << "no overflow";
        } catch (const PlatformError& e) {
            // Both overflow cases are expected to carry error code 6.
            EXPECT_EQ(e.code(), 6);
        }
        EXPECT_TRUE(sameGeometry(geometry, before)) << show(geometry);
    }

    // 32767 mm still fits.
    FakePrinters largest = FakePrinters::single("Printer", at600(4960, 774132));
    // The geometry still holds the values from before the overflows, which a successful call may
    // replace.
    EXPECT_EQ(UpdatePaperInfo(largest, geometry), QStringLiteral("不明なサイズ (210x32767mm)"));
}

// The built-in PDF printer, measured for real, follows the paper and
// orientation the print dialog leaves on its QPrinter.
TEST(UpdatePaperInfo, BuiltInPdfPrinter)
{
    // This uses the platform printer list rather than a fake; the PDF printer is expected as the
    // last installed entry.
    auto printers = makeSystemPrinters();
    ASSERT_EQ(printers->installed().last(), kPdfPrinterName);
    QPrinter* printer = printers->qprinter();
    ASSERT_NE(printer, nullptr);
    if (printers->current() != kPdfPrinterName)
        setUpPdfPrinter(*printer);
    ASSERT_EQ(printers->current(), kPdfPrinterName);

    PageGeometry geometry;
    EXPECT_EQ(UpdatePaperInfo(*printers, geometry), QStringLiteral("Ａ４縦 (210x297mm)"));
    EXPECT_EQ(geometry.PageWidth, 210);
    EXPECT_EQ(geometry.PageHeight, 297);
    // A PDF page has no unprintable strip, and margins a dialog left on the
    // printer are not taken for one.
    printer->setPageMargins(QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter);
    EXPECT_EQ(UpdatePaperInfo(*printers, geometry), QStringLiteral("Ａ４縦 (210x297mm)"));
    for (int strip : {geometry.UnprintableLeft, geometry.UnprintableTop, geometry.UnprintableRight,
                      geometry.UnprintableBottom})
        EXPECT_EQ(strip, 0) << show(geometry);

    // Landscape swaps the measured width and height and changes the orientation mark, while the
    // size in the caption stays short side first.
    printer->setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(UpdatePaperInfo(*printers, geometry), QStringLiteral("Ａ４横 (210x297mm)"));
    EXPECT_EQ(geometry.PageWidth, 297);
    EXPECT_EQ(geometry.PageHeight, 210);

    // The page size is set before portrait orientation so the JIS B5 sheet is measured upright.
    printer->setPageSize(QPageSize(QPageSize::JisB5));
    printer->setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(UpdatePaperInfo(*printers, geometry), QStringLiteral("Ｂ５縦 (182x257mm)"));
}

} // namespace
} // namespace typoran
