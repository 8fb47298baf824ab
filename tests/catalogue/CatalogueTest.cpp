/*
 * Tests for Catalogue, which turns (face name, character set) reports or the installed font
 * families into entry texts made of a class digit, the face and a three-digit character set. It
 * keeps the entries sorted, grouped by class, and tracks each class's count and starting index. It
 * also keeps per-class selected counts in step with the flags of its underlying list, through
 * single changes, bulk operations and refills. Most cases build a catalogue with fillFrom from
 * literal reports and compare the entry texts, counts and starts against expected values.
 */
#include "catalogue/Catalogue.h"

#include "platform/Fonts.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace typoran {
namespace {

// Collects each entry's full text in catalogue order, so a whole fill can be checked with one
// comparison.
QStringList entriesOf(const Catalogue& catalogue)
{
    QStringList out;
    for (int i = 0; i < catalogue.count(); ++i)
        out.append(catalogue.entry(i).text());
    return out;
}

TEST(Catalogue, FilledFromTheInstalledFamiliesInSortedOrder)
{
    FontSystem fonts;
    Catalogue catalogue;
    catalogue.fill(fonts);

    // A blank sorts before any letter or digit, so "Sans Mono" comes before
    // "Sans" followed by the character-set digits.
    const QStringList expected{
        "1IPA Pゴシック128",
        "1IPAゴシック128",
        "1IPA明朝128",
        "2DejaVu Sans Mono000",
        "2DejaVu Sans000",
        "2Garuda000",
        "3OpenSymbol002",
        "3UnDotum129",
    };
    EXPECT_EQ(entriesOf(catalogue), expected);
    EXPECT_EQ(catalogue.classCount(1), 3);
    EXPECT_EQ(catalogue.classCount(2), 3);
    EXPECT_EQ(catalogue.classCount(3), 2);
    EXPECT_EQ(catalogue.classStart(1), 0);
    EXPECT_EQ(catalogue.classStart(2), 3);
    EXPECT_EQ(catalogue.classStart(3), 6);
    // A fresh fill has no cursor (-1) and no selection.
    EXPECT_EQ(catalogue.list().currentIndex(), -1);
    EXPECT_EQ(catalogue.list().selectedCount(), 0);

    // Every face in the catalogue can be created under its family's name.
    for (int i = 0; i < catalogue.count(); ++i)
        EXPECT_TRUE(fonts.isInstalled(catalogue.entry(i).faceName())) << i;
    // Entry 1 is the second Japanese face after sorting, so this checks the lookup from a
    // catalogue face back to its family on the font system.
    EXPECT_EQ(fonts.primaryFamilyOf(catalogue.entry(1).faceName()), "IPAGothic");
}

TEST(Catalogue, FillFromReports)
{
    using Reports = std::vector<std::pair<QString, int>>;
    const struct {
        const char* name;
        Reports reports;
        QStringList entries;
        std::array<int, 3> classCounts;
    } cases[] = {
        {"vertical and backslash faces are skipped",
         {{"@ＭＳ ゴシック", 128}, {"ＭＳ ゴシック", 128}, {"\\Device", 0}, {"Arial", 0}, {"@", 2}},
         {"1ＭＳ ゴシック128", "2Arial000"},
         {1, 1, 0}},
        {"a blank sorts before the character-set digits",
         {{"Arial", 0}, {"Arial Black", 0}, {"Arial Narrow", 0}},
         {"2Arial Black000", "2Arial Narrow000", "2Arial000"},
         {0, 3, 0}},
        {"classes group by their digit whatever the face",
         {{"Symbol", 2}, {"Arial", 0}, {"ＭＳ 明朝", 128}, {"Angsana", 222}, {"Batang", 129}},
         {"1ＭＳ 明朝128", "2Arial000", "3Angsana222", "3Batang129", "3Symbol002"},
         {1, 1, 3}},
        {"no Western class",
         {{"Symbol", 2}, {"ＭＳ 明朝", 128}},
         {"1ＭＳ 明朝128", "3Symbol002"},
         {1, 0, 1}},
        {"no duplicate check", {{"Arial", 0}, {"Arial", 0}}, {"2Arial000", "2Arial000"}, {0, 2, 0}},
        {"empty", {}, {}, {0, 0, 0}},
    };
    // Each case starts from an empty catalogue. For the first case, five reports keep two entries
    // with counts {1, 1, 0}, so classStart(2) is 1 and classStart(3) is 1 + 1 = 2, matching the
    // two sums checked below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue catalogue;
        catalogue.fillFrom(c.reports);
        EXPECT_EQ(entriesOf(catalogue), c.entries);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(catalogue.classCount(k), c.classCounts[static_cast<size_t>(k - 1)]) << k;
        // Classes sit back to back in sorted order, so each class starts where the classes before
        // it end.
        EXPECT_EQ(catalogue.classStart(2), c.classCounts[0]);
        EXPECT_EQ(catalogue.classStart(3), c.classCounts[0] + c.classCounts[1]);
        // The class reported by index must agree with the class digit read back from that entry's
        // own text.
        for (int i = 0; i < catalogue.count(); ++i)
            EXPECT_EQ(catalogue.classOf(i), catalogue.entry(i).classOf());
    }
}

TEST(Catalogue, RefillStartsOver)
{
    Catalogue catalogue;
    catalogue.fillFrom({{"Arial", 0}, {"ＭＳ 明朝", 128}});
    catalogue.setSelected(0, true);
    catalogue.setCurrentIndex(1);

    // The second fill replaces the first completely: the selection on "Arial" and the cursor do
    // not carry over, even though "Arial" appears in both fills.
    catalogue.fillFrom({{"Symbol", 2}, {"Arial", 0}});
    EXPECT_EQ(entriesOf(catalogue), (QStringList{"2Arial000", "3Symbol002"}));
    EXPECT_EQ(catalogue.classCount(1), 0);
    EXPECT_EQ(catalogue.classCount(2), 1);
    EXPECT_EQ(catalogue.classCount(3), 1);
    EXPECT_EQ(catalogue.selectedCount(1), 0);
    EXPECT_EQ(catalogue.list().selectedCount(), 0);
    EXPECT_EQ(catalogue.list().currentIndex(), -1);
}

TEST(Catalogue, SelectionKeepsTheClassCountsInStep)
{
    Catalogue catalogue;
    // After sorting, the entries are the two Japanese faces at 0 and 1, Arial at 2 and Symbol at
    // 3.
    catalogue.fillFrom({{"ＭＳ 明朝", 128}, {"ＭＳ ゴシック", 128}, {"Arial", 0}, {"Symbol", 2}});

    catalogue.setSelected(0, true);
    catalogue.setSelected(0, true); // no change, no count
    catalogue.setSelected(1, true);
    catalogue.setSelected(3, true);
    // Clearing a flag that was never set leaves the counts alone, so only entries 0, 1 and 3 are
    // selected, giving class counts {2, 0, 1}.
    catalogue.setSelected(2, false);
    EXPECT_EQ(catalogue.selectedCount(1), 2);
    EXPECT_EQ(catalogue.selectedCount(2), 0);
    EXPECT_EQ(catalogue.selectedCount(3), 1);
    EXPECT_EQ(catalogue.list().selectedCount(), 3);

    catalogue.setSelected(1, false);
    catalogue.setSelected(1, false);
    EXPECT_EQ(catalogue.selectedCount(1), 1);
    EXPECT_FALSE(catalogue.list().isSelected(1));

    // Indexes -1 and 4 fall outside the four entries, so the total stays at 2.
    catalogue.setSelected(-1, true);
    catalogue.setSelected(4, true);
    EXPECT_EQ(catalogue.list().selectedCount(), 2);

}

TEST(Catalogue, BulkSelectionKeepsTheClassCountsInStep)
{
    // Japanese 2, Western 1, Other 1; every operation starts from entries
    // 0 (Japanese) and 3 (Other) selected.
    struct Case {
        const char* name;
        std::function<void(Catalogue&)> apply;
        std::array<bool, 4> flags;
        std::array<int, 3> counts;
    };
    const Case cases[] = {
        {"all", [](Catalogue& c) { c.selectAll(); }, {true, true, true, true}, {2, 1, 1}},
        {"none", [](Catalogue& c) { c.selectNone(); }, {false, false, false, false}, {0, 0, 0}},
        {"invert", [](Catalogue& c) { c.invertSelection(); }, {false, true, true, false}, {1, 1, 0}},
        {"invert twice", [](Catalogue& c) { c.invertSelection(); c.invertSelection(); }, {true, false, false, true},
         {1, 0, 1}},
        {"only Japanese", [](Catalogue& c) { c.selectOnlyClass(1); }, {true, true, false, false}, {2, 0, 0}},
        {"only Western", [](Catalogue& c) { c.selectOnlyClass(2); }, {false, false, true, false}, {0, 1, 0}},
        {"only Other", [](Catalogue& c) { c.selectOnlyClass(3); }, {false, false, false, true}, {0, 0, 1}},
        {"all, then one off", [](Catalogue& c) { c.selectAll(); c.setSelected(1, false); }, {true, false, true, true},
         {1, 1, 1}},
    };
    // Inverting {0, 3} gives {1, 2}, one Japanese and one Western, hence {1, 1, 0}. Inverting
    // twice restores {0, 3}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue catalogue;
        catalogue.fillFrom({{"ＭＳ 明朝", 128}, {"ＭＳ ゴシック", 128}, {"Arial", 0}, {"Symbol", 2}});
        catalogue.setSelected(0, true);
        catalogue.setSelected(3, true);
        c.apply(catalogue);
        int flagged = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(catalogue.isSelected(i), c.flags[static_cast<size_t>(i)]) << "entry " << i;
            flagged += catalogue.isSelected(i);
        }
        for (int cls = 1; cls <= 3; ++cls)
            EXPECT_EQ(catalogue.selectedCount(cls), c.counts[static_cast<size_t>(cls - 1)]) << "class " << cls;
        // The list's own total must equal the flags counted one by one, so the class counts and
        // the list cannot drift apart.
        EXPECT_EQ(catalogue.list().selectedCount(), flagged);
    }
}

TEST(Catalogue, KeepsTheFirst32767EntriesInSortedOrder)
{
    // Reported Other faces first and Japanese last: what is kept must not
    // depend on the order of the reports.
    std::vector<std::pair<QString, int>> reports;
    // 3000 + 10000 + 21000 = 34000 reports, which is more than the 32767 kept.
    for (int i = 0; i < 3000; ++i)
        reports.emplace_back(QStringLiteral("Other %1").arg(i, 5, 10, QLatin1Char('0')), 2);
    for (int i = 0; i < 10000; ++i)
        reports.emplace_back(QStringLiteral("Western %1").arg(i, 5, 10, QLatin1Char('0')), 0);
    for (int i = 0; i < 21000; ++i)
        reports.emplace_back(QStringLiteral("和文 %1").arg(i, 5, 10, QLatin1Char('0')), 128);

    Catalogue catalogue;
    catalogue.fillFrom(reports);
    // Sorting puts all 21000 Japanese and all 10000 Western entries first, leaving 32767 - 31000 =
    // 1767 Other entries. So the last one kept is Other number 01766.
    ASSERT_EQ(catalogue.count(), 32767);
    EXPECT_EQ(catalogue.classCount(1), 21000);
    EXPECT_EQ(catalogue.classCount(2), 10000);
    EXPECT_EQ(catalogue.classCount(3), 1767);
    EXPECT_EQ(catalogue.entry(0).text(), "1和文 00000128");
    EXPECT_EQ(catalogue.entry(32766).text(), "3Other 01766002");
}

} // namespace
} // namespace typoran
