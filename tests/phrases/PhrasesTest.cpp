// Sample texts and stock phrases: the menu captions, saving, choosing a
// phrase, and the same-as-Japanese boxes.

#include "phrases/SampleTextsPage.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace typoran;

namespace {

// Builds the page over its own screen metrics and sample texts and records, in order, each number
// passed to the page's refresh callback. screen and texts are declared before page because members
// are built in declaration order and page is constructed from them.
struct Page {
    ScreenMetrics screen;
    SampleTexts texts;
    std::vector<int> refreshed;
    SampleTextsPage page{texts, screen, [this](int c) { refreshed.push_back(c); }};
    // Replaces showing the menu with a no-op, so Command10_Click only fills M31 and the tests read
    // its captions with no menu on screen.
    Page() { page.popupMenu = [](QMenu*, const QPoint&) {}; }
};
} // namespace

TEST(Phrases, MenuCaptionsAsTable)
{
    Page p;
    p.texts.setSlot(1, 2, QStringLiteral("一行だけ"));
    p.texts.setSlot(1, 3, QStringLiteral("Aaあぁアァ亜宇") + kCrLf + "Windows" + kCrLf);
    p.texts.setSlot(1, 4, QStringLiteral("R&D"));
    p.texts.setSlot(2, 1, QStringLiteral("<b>Tab\there</b> &amp;"));
    // Fills M31 from class 1's slots. The call with 2 below fills it from class 2's slots.
    p.page.Command10_Click(1);
    struct Case {
        int slot;
        QString caption;
        bool enabled;
    };
    // An unset slot is disabled and shows ( 未設定 ). A multi-line phrase shows only its first line
    // followed by "...", so slot 3 gives "&3 Aaあぁアァ亜宇...".
    const Case cases[] = {
        {1, QStringLiteral("&1 ( 未設定 )"), false},
        {2, QStringLiteral("&2 一行だけ"), true},
        {3, QStringLiteral("&3 Aaあぁアァ亜宇..."), true},
        // A phrase's own "&" is shown, not taken for an access key.
        {4, QStringLiteral("&4 R&&D"), true},
        {5, QStringLiteral("&5 ( 未設定 )"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.page.M31[c.slot]->text(), c.caption);
        EXPECT_EQ(p.page.M31[c.slot]->isEnabled(), c.enabled);
    }
    // Markup is text in a menu; a tab would split the caption in two.
    p.page.Command10_Click(2);
    // The tab becomes a space and the phrase's & is doubled, while the tags stay as typed.
    EXPECT_EQ(p.page.M31[1]->text(), QStringLiteral("&1 <b>Tab here</b> &&amp;"));
    // M31[6] is the default entry; it carries access key 9 rather than 6 and is enabled.
    EXPECT_EQ(p.page.M31[6]->text(), QStringLiteral("&9 (デフォルト)"));
    EXPECT_TRUE(p.page.M31[6]->isEnabled());
}

TEST(Phrases, SavingKeepsTheNewestFive)
{
    Page p;
    p.page.SSTab2->setCurrentIndex(0);
    p.page.Text1[1]->setTextValue(QStringLiteral("Aaあぁアァ亜宇") + kCrLf + kCrLf + "Windows");
    p.page.M37_Click();
    // Saving drops the empty line and ends every line with CR LF: first line, CrLf, CrLf, Windows
    // is stored as first line, CrLf, Windows, CrLf.
    EXPECT_EQ(p.texts.slot(1, 1), QStringLiteral("Aaあぁアァ亜宇") + kCrLf + "Windows" + kCrLf);
    // Five more saves push each earlier phrase one slot down and the first text falls off. Slot s
    // then holds phrase 7 - s, from phrase 6 in slot 1 to phrase 2 in slot 5.
    for (int i = 2; i <= 6; ++i) {
        p.page.Text1[1]->setTextValue(QString("phrase %1").arg(i));
        p.page.M37_Click();
    }
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(p.texts.slot(1, slot), QString("phrase %1\r\n").arg(7 - slot));
    // An all-blank text still pushes the phrases down and leaves slot 1 unset.
    p.page.Text1[1]->setTextValue("   " + kCrLf + QStringLiteral("　"));
    p.page.M37_Click();
    EXPECT_TRUE(p.texts.slot(1, 1).isEmpty());
    // phrase 6 has moved from slot 1 to slot 2.
    EXPECT_EQ(p.texts.slot(1, 2), "phrase 6\r\n");
}

TEST(Phrases, ChoosingAPhraseFillsTheShowingClass)
{
    Page p;
    // Tab index 2 belongs to Text1[3], so the chosen phrase goes there and refresh is asked for 3.
    p.page.SSTab2->setCurrentIndex(2);
    p.page.M31_Click(6);
    EXPECT_EQ(p.page.Text1[3]->textValue(), SampleTexts::builtInDefault(2));
    EXPECT_EQ(p.refreshed.back(), 3);
}

TEST(Phrases, SameAsJapaneseGreysTheBoxAndItsButton)
{
    Page p;
    p.page.Text1[1]->setTextValue("J");
    p.page.Text1[2]->setTextValue("W");
    // While Check3[2] is clear, class 2 uses its own text.
    EXPECT_EQ(p.page.sampleTextInUse(2), "W");
    p.refreshed.clear();
    // Ticking greys Text1[2] and Command10[2], makes class 2 use class 1's text and class number,
    // and asks for exactly one refresh, for 2.
    p.page.Check3[2]->setValue(1);
    EXPECT_FALSE(p.page.Text1[2]->isEnabled());
    EXPECT_FALSE(p.page.Command10[2]->isEnabled());
    EXPECT_EQ(p.page.sampleTextInUse(2), "J");
    EXPECT_EQ(p.page.sampleClass(2), 1);
    EXPECT_EQ(p.refreshed, std::vector<int>({2}));
    // Clearing the box gives class 2 its own text back; class 1 keeps class 1 throughout.
    p.page.Check3[2]->setValue(0);
    EXPECT_TRUE(p.page.Text1[2]->isEnabled());
    EXPECT_EQ(p.page.sampleTextInUse(2), "W");
    EXPECT_EQ(p.page.sampleClass(1), 1);
}
