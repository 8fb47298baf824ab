/*
 * Tests for SortedList, which holds item texts with a selected flag per item and a current index.
 * When constructed with true, it keeps the items in collation order, ignoring case, and equal
 * items stay in the order they arrived. Adding items one at a time with addItem and in a batch
 * with addItems must produce the same order. Flags and the cursor must move with their items when
 * others are inserted before them. With false, items stay in arrival order. clear empties the list
 * and resets both the flags and the cursor.
 */
#include "platform/SortedList.h"

#include <gtest/gtest.h>

namespace typoran {
namespace {

QStringList itemsOf(const SortedList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i));
    return out;
}

TEST(SortedList, OrdersByJapaneseCollationIgnoringCase)
{
    const struct {
        const char* name;
        QStringList in;
        QStringList sorted;
    } cases[] = {
        {"blank before digit", {"2Arial000", "2Arial Black000"}, {"2Arial Black000", "2Arial000"}},
        {"case ignored, equal items keep their order",
         {"2arial000", "2Arial000", "2ARIAL000", "2Arbor000"},
         {"2Arbor000", "2arial000", "2Arial000", "2ARIAL000"}},
        {"class digit first", {"3A002", "2Z000", "1Ｚ128"}, {"1Ｚ128", "2Z000", "3A002"}},
        {"punctuation counts", {"2A-B000", "2AB000", "2A B000"}, {"2A B000", "2A-B000", "2AB000"}},
        {"kana before kanji", {"1IPA明朝128", "1IPAゴシック128", "1IPA Pゴシック128"},
         {"1IPA Pゴシック128", "1IPAゴシック128", "1IPA明朝128"}},
        // One character that collates as eighteen: keys far longer than
        // their texts are still made whole.
        {"long expansions", {"2ﷺﷺ001", "2ﷺﷺ000", "2ﷺ000"}, {"2ﷺ000", "2ﷺﷺ000", "2ﷺﷺ001"}},
    };
    // Each case is checked twice, once through single adds and once through a single batch, so
    // both insertion paths must sort the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SortedList one(true);
        for (const QString& s : c.in)
            one.addItem(s);
        EXPECT_EQ(itemsOf(one), c.sorted);

        SortedList many(true);
        many.addItems(c.in);
        EXPECT_EQ(itemsOf(many), c.sorted);
    }
}

// Long enough that the keys of the batch, and then of the items already
// there, are made on two threads.
TEST(SortedList, AddItemsMatchesAddingOneByOne)
{
    QStringList batch;
    for (int i = 0; i < 1200; ++i) {
        // Because 37 and 101 share no factor, k visits its values in a scrambled order rather than
        // ascending, mixing classes, letter case and duplicates across the batch.
        const int k = (i * 37) % 101;
        batch.append(QStringLiteral("%1Face %2%3").arg(1 + k % 3).arg(k % 2 ? "abc" : "ABC").arg(k));
        batch.append(QStringLiteral("%1ﾌｫﾝﾄ%2").arg(1 + k % 3).arg(k));
        if (k % 10 == 0)
            batch.append(QStringLiteral("%1ﷺ%2").arg(1 + k % 3).arg(k));
    }
    // These three items are already in the list before the batch arrives, so the batch must be
    // merged with existing items, not just sorted on its own.
    const QStringList first{"2Face abc1", "3Face ABC2", "1Face abc0"};

    SortedList one(true);
    for (const QString& s : first + batch)
        one.addItem(s);

    SortedList many(true);
    many.addItems(first);
    // The selected and current items are remembered by their text, because their positions will
    // shift once the batch is merged in.
    many.setSelected(1, true);
    many.setCurrentIndex(2);
    const QString selectedItem = many.item(1);
    const QString currentItem = many.item(2);
    many.addItems(batch);

    EXPECT_EQ(itemsOf(many), itemsOf(one));
    // Flags and the cursor stay with their items.
    ASSERT_EQ(many.selectedCount(), 1);
    for (int i = 0; i < many.count(); ++i) {
        if (many.isSelected(i)) {
            EXPECT_EQ(many.item(i), selectedItem);
        }
    }
    ASSERT_GE(many.currentIndex(), 0);
    EXPECT_EQ(many.item(many.currentIndex()), currentItem);

    // A further batch, added after the merge, must still match adding the same items one by one.
    const QStringList more{"2Face abc7", "1ﾌｫﾝﾄ0", "3zzz", "1あ"};
    for (const QString& s : more)
        one.addItem(s);
    many.addItems(more);
    EXPECT_EQ(itemsOf(many), itemsOf(one));
}

TEST(SortedList, CursorStaysOnItsItemWhenOneIsAddedBefore)
{
    SortedList list(true);
    list.addItems({"2B000", "2D000"});
    list.setCurrentIndex(1);
    list.setSelected(1, true);
    list.addItem("2A000");
    // "2A000" sorts before both existing items, so the cursor and the flag move from position 1 to
    // 2.
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_TRUE(list.isSelected(2));
    list.addItem("2E000");
    // "2E000" sorts after the current item, so the cursor stays at 2.
    EXPECT_EQ(list.currentIndex(), 2);
}

TEST(SortedList, UnsortedKeepsTheOrderItemsCameIn)
{
    SortedList list(false);
    list.addItem("b");
    list.addItems({"c", "a"});
    list.addItem("A");
    EXPECT_EQ(itemsOf(list), (QStringList{"b", "c", "a", "A"}));
    // Items added to an unsorted list start unselected.
    EXPECT_FALSE(list.isSelected(3));
}

TEST(SortedList, FlagsCountsAndClear)
{
    SortedList list(true);
    EXPECT_EQ(list.currentIndex(), -1);
    list.addItems({"2C000", "2A000", "2B000", "2D000"});
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.selectedCount(), 0);

    list.setSelected(0, true);
    list.setSelected(0, true);
    list.setSelected(2, true);
    list.setSelected(3, false);
    list.setSelected(-1, true);
    list.setSelected(4, true);
    // Setting the same flag twice counts once, clearing an unset flag does nothing, and
    // out-of-range indexes are ignored, which leaves entries 0 and 2 selected.
    EXPECT_EQ(list.selectedCount(), 2);
    EXPECT_TRUE(list.isSelected(0));
    EXPECT_FALSE(list.isSelected(1));

    list.setAllSelected(true);
    EXPECT_EQ(list.selectedCount(), 4);
    list.setSelected(1, false);
    EXPECT_EQ(list.selectedCount(), 3);
    list.setAllSelected(false);
    EXPECT_EQ(list.selectedCount(), 0);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_FALSE(list.isSelected(i));

    list.setSelected(1, true);
    list.setCurrentIndex(3);
    // After clear the list is empty with no cursor, and a later addItem starts unselected.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
    list.addItem("2Z000");
    EXPECT_FALSE(list.isSelected(0));
}

} // namespace
} // namespace typoran
