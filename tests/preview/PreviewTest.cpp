/*
 * Tests the Preview widget, which shows one catalogue entry in a framed pane: Picture2 holds the
 * name label Label3, the sample-text label Label4 and the size label Label13. The fixture builds
 * one FontSystem per suite and refills the Catalogue for each test. It then places the Preview in
 * an 800x600 window with scripted dialogs and a callback that picks each class's sample text. The
 * tests drive ShowPreview, clear, setStyles, setPreviewSize, Label13_Click, refreshText, layout
 * and synthetic mouse events. They check the text, fonts and tooltips, the geometry converted to
 * twips at 15 per pixel, and the pixels grabbed from the rendered label.
 */
#include "preview/Preview.h"

#include "catalogue/Catalogue.h"
#include "platform/FaceText.h"
#include "platform/Fonts.h"
#include "support/Ink.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>

namespace typoran {
namespace {

using test::ScriptedDialogs;

// Sample texts for classes 1, 2 and 3. The CR LF pair inside them is what the wrapping test in
// RenderedText compares against a plain LF.
const QString kJapaneseText = QStringLiteral("Aaあぁアァ亜宇\r\nWindowsでコンピュータの世界が広がります。");
const QString kWesternText = QStringLiteral("AaBbYyZz\r\nThe quick brown fox jumps over the lazy dog.");
const QString kOtherText = QStringLiteral("Other sample");

class PreviewTest : public ::testing::Test {
protected:
    // Built once per suite and shared by every test, so each test must leave the font system as it
    // found it.
    static void SetUpTestSuite() { fonts = new FontSystem; }
    static void TearDownTestSuite()
    {
        delete fonts;
        fonts = nullptr;
    }

    void SetUp() override
    {
        // Refilled before each test, so an entry list changed by fillFrom in one test does not
        // reach the next.
        catalogue.fill(*fonts);
        window.resize(800, 600); // 12000 x 9000 twips at 15 twips per pixel
        // The callback reads texts and followJapanese through this at each call, so a test can
        // change either array after construction. For example, class 2 with followJapanese[2]
        // false gets texts[2], the Western text, while class 2 with it true gets texts[1].
        preview = new Preview(catalogue, *fonts, dialogs, screen, &window, QStringLiteral("caption"),
                              [this](int c) { return followJapanese[c] ? texts[1] : texts[c]; });
        // Shown so that childAt hit tests and grabbed images see the laid-out pane.
        window.show();
    }

    // Returns the first entry with that face name. On a miss it records a failure and returns -1,
    // which ShowPreview ignores, as IndexOutsideTheCatalogueIsIgnored checks.
    int indexOf(const QString& face) const
    {
        for (int i = 0; i < catalogue.count(); ++i)
            if (catalogue.entry(i).faceName() == face)
                return i;
        ADD_FAILURE() << "no entry " << face.toStdString();
        return -1;
    }
    // Same search by class number, with the same -1 on a miss.
    int firstOfClass(int fontClass) const
    {
        for (int i = 0; i < catalogue.count(); ++i)
            if (catalogue.classOf(i) == fontClass)
                return i;
        ADD_FAILURE() << "no entry of class " << fontClass;
        return -1;
    }

    // Twips of a child's place inside Picture2's border.
    QRect innerTwips(const QWidget* child) const
    {
        // Measures from the top-left of Picture2's contents rect, so its 1-pixel border is not
        // counted. A child at x = 9 with the contents origin at 1 gives (9 - 1) * 15 = 120 twips.
        const QPoint o = preview->Picture2->contentsRect().topLeft();
        const QRect g = child->geometry();
        return QRect((g.x() - o.x()) * 15, (g.y() - o.y()) * 15, g.width() * 15, g.height() * 15);
    }
    // Converts a rectangle relative to its parent, with no border offset.
    static QRect twips(const QRect& px) { return QRect(px.x() * 15, px.y() * 15, px.width() * 15, px.height() * 15); }

    // What the pane shows inside the text label.
    QImage renderedText() const
    {
        // Label4's geometry is in Picture2's coordinates, so grabbing that rect from Picture2
        // yields just the label's area. RGB32 gives pixel comparisons one fixed format.
        return preview->Picture2->grab(preview->Label4->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button)
    {
        // The event is placed 2 pixels inside the target's corner so that it lands on the target.
        const QPointF at(2, 2);
        QMouseEvent e(type, at, target->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        // Delivered synchronously, so the widget state can be checked on the next line.
        QApplication::sendEvent(target, &e);
    }

    static FontSystem* fonts;
    Catalogue catalogue;
    ScriptedDialogs dialogs;
    ScreenMetrics screen; // 15 twips per pixel
    // Indexed by class; slot 0 stays empty.
    std::array<QString, 4> texts{QString(), kJapaneseText, kWesternText, kOtherText};
    // Classes 0 and 1 use the Japanese text, while classes 2 and 3 start with their own texts.
    std::array<bool, 4> followJapanese{true, true, false, false};
    QWidget window;
    Preview* preview = nullptr; // owned by window
};

FontSystem* PreviewTest::fonts = nullptr;

// Compares only the low 24 bits, so alpha never prevents a match.
int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Takes the bottom-right pixel as the background. It then scans rows y0 up to y1, clipped to the
// image height, for any pixel that differs.
bool rowHasInk(const QImage& image, int y0, int y1)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = y0; y < std::min(y1, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

// The pane's tip keeps its own text first and tells below it what the
// previewed face is; clearing the pane takes that away again.
TEST_F(PreviewTest, ToolTipTellsWhatTheFaceIs)
{
    const QString paneTip = QStringLiteral("クリックすると全画面で表示できます。");
    struct Case {
        const char* face;
        const char* details;
    };
    // The first face's details have an English-name line and a file line; the second's have only
    // the file line.
    const Case cases[] = {
        {"IPA明朝", "英語名 : IPAMincho\nファイル : ipam.ttf（TrueType）"},
        {"UnDotum", "ファイル : UnDotum.ttf（TrueType）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        preview->ShowPreview(indexOf(QString::fromUtf8(c.face)));
        // The face details follow the pane's own tip after one newline.
        EXPECT_EQ(preview->Picture2->toolTip(), paneTip + "\n" + QString::fromUtf8(c.details));
        EXPECT_EQ(preview->Label4->toolTip(), preview->Picture2->toolTip());
        EXPECT_EQ(preview->Label13->toolTip(), "クリックするとフォントサイズを変更できます。");
    }
    // Clearing restores the bare pane tip on both the pane and the text label.
    preview->clear();
    EXPECT_EQ(preview->Picture2->toolTip(), paneTip);
    EXPECT_EQ(preview->Label4->toolTip(), paneTip);
}

TEST_F(PreviewTest, StartsEmptyAndTheFirstPreviewFillsNameAndText)
{
    // "..." and 48 point are the state before any preview.
    EXPECT_EQ(preview->Label3->text(), "...");
    EXPECT_FALSE(preview->hasPreviewed());
    EXPECT_EQ(preview->previewedEntry(), -1);
    EXPECT_EQ(preview->Label13->text(), "48 point");
    EXPECT_EQ(preview->Picture2->toolTip(), "クリックすると全画面で表示できます。");
    EXPECT_EQ(preview->Label4->toolTip(), "クリックすると全画面で表示できます。");
    EXPECT_EQ(preview->Label13->toolTip(), "クリックするとフォントサイズを変更できます。");
    EXPECT_TRUE(preview->Label3->toolTip().isEmpty());

    const int j = indexOf(QStringLiteral("IPA明朝"));
    preview->ShowPreview(j);
    // The class name follows the face name in parentheses.
    EXPECT_EQ(preview->Label3->text(), "IPA明朝 ( 日本語 )");
    EXPECT_EQ(preview->Label4->text(), kJapaneseText);
    EXPECT_TRUE(preview->hasPreviewed());
    EXPECT_EQ(preview->previewedEntry(), j);
    // The name label sizes itself to its text.
    EXPECT_GE(preview->Label3->width(), preview->Label3->sizeHint().width());
}

TEST_F(PreviewTest, IndexOutsideTheCatalogueIsIgnored)
{
    // Covers both sides of the valid range: below it, just past its end, and far past its end.
    for (int index : {-1, catalogue.count(), catalogue.count() + 5}) {
        preview->ShowPreview(index);
        EXPECT_EQ(preview->Label3->text(), "...") << index;
        EXPECT_EQ(preview->previewedEntry(), -1) << index;
    }
}

TEST_F(PreviewTest, AnotherEntryOfTheSameFaceLeavesThePaneUnchanged)
{
    // Two entries of one face that fall into different classes, plus one entry of another face.
    catalogue.fillFrom({{QStringLiteral("DejaVu Sans"), 0}, {QStringLiteral("DejaVu Sans"), 128},
                        {QStringLiteral("IPAゴシック"), 128}});
    int western = -1, japanese = -1, other = -1;
    for (int i = 0; i < catalogue.count(); ++i) {
        const FontEntry e = catalogue.entry(i);
        if (e.faceName() == "DejaVu Sans")
            (e.classOf() == 2 ? western : japanese) = i;
        else
            other = i;
    }
    ASSERT_GE(western, 0);
    ASSERT_GE(japanese, 0);

    preview->ShowPreview(western);
    const QFont shownFont = preview->Label4->font();
    // Because the face is the same, the pane keeps its Western name, text and font, and only
    // previewedEntry moves to the new entry.
    preview->ShowPreview(japanese);
    EXPECT_EQ(preview->Label3->text(), "DejaVu Sans ( 欧文 )");
    EXPECT_EQ(preview->Label4->text(), kWesternText);
    EXPECT_EQ(preview->Label4->font(), shownFont);
    EXPECT_EQ(preview->previewedEntry(), japanese);

    // Another face in between, and the same entry shows again.
    preview->ShowPreview(other);
    // With another face shown in between, the same entry is no longer a repeat, so its own class
    // is drawn.
    preview->ShowPreview(japanese);
    EXPECT_EQ(preview->Label3->text(), "DejaVu Sans ( 日本語 )");
    EXPECT_EQ(preview->Label4->text(), kJapaneseText);
}

TEST_F(PreviewTest, WesternFaceFollowingJapaneseShowsTheJapaneseText)
{
    // Text follows the Japanese class but the font stays the face's own, as drawnFamily shows.
    followJapanese[2] = true;
    preview->ShowPreview(indexOf(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(preview->Label3->text(), "DejaVu Sans ( 欧文 )");
    EXPECT_EQ(preview->Label4->text(), kJapaneseText);
    EXPECT_EQ(fonts->drawnFamily(preview->Label4->font()), "DejaVu Sans");
}

TEST_F(PreviewTest, TextFontIsTheFaceItselfInTheStylesAtThePreviewSize)
{
    // The order is bold, italic, underline, strike-out, as the checks below bear out.
    preview->setStyles({true, false, true, false});
    const QString face = QStringLiteral("IPAゴシック");
    preview->ShowPreview(indexOf(face));
    QFont f = preview->Label4->font();
    EXPECT_EQ(fonts->drawnFamily(f), fonts->primaryFamilyOf(face));
    EXPECT_EQ(fonts->drawnFamily(f), "IPAGothic");
    // NoFontMerging keeps Qt from drawing missing glyphs with other fonts in the face's place.
    EXPECT_TRUE(f.styleStrategy() & QFont::NoFontMerging);
    EXPECT_EQ(f.pointSize(), 48);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());

    // The style boxes act on the shown font at once and keep face and size.
    preview->setStyles({false, true, false, true});
    f = preview->Label4->font();
    EXPECT_EQ(fonts->drawnFamily(f), "IPAGothic");
    EXPECT_EQ(f.pointSize(), 48);
    EXPECT_TRUE(f.styleStrategy() & QFont::NoFontMerging);
    EXPECT_FALSE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_TRUE(f.strikeOut());
}

// A face without some glyphs of the text: its own glyphs stay its own, the
// others come from the interface font in the muted colour (OpenSymbol has
// "=" but no letters; DejaVu Sans has no kana), never as missing-glyph boxes
// nor as another font's glyphs in the text colour.
TEST_F(PreviewTest, CharactersTheFaceLacksAreBorrowedMuted)
{
    // Both classes use their own texts, so the texts set below are what is shown.
    followJapanese[2] = false;
    followJapanese[3] = false;
    const QRgb text = QApplication::palette().color(QPalette::ButtonText).rgb();
    const QRgb muted = mutedColour(QApplication::palette(), QPalette::WindowText, QPalette::Base).rgb();
    // The two colours must be far apart, or splitting the ink by colour tells nothing.
    ASSERT_GT(test::colourDistance(text, muted), 40);
    QFont ui = QApplication::font();
    // This is the interface font at the preview size, used to measure how wide the borrowed glyphs
    // should be.
    ui.setPointSize(preview->PreviewSize);

    const struct {
        const char* face;
        const char* text;
        const char* borrowed;
    } cases[] = {
        {"OpenSymbol", "AA==", "AA"},
        {"DejaVu Sans", "ああAA", "ああ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        // Set for both classes so that either class of the face shows the case's text.
        texts[3] = texts[2] = QString::fromUtf8(c.text);
        preview->ShowPreview(indexOf(QString::fromUtf8(c.face)));
        preview->Label4->setText(QString::fromUtf8(c.text));
        const QImage shown = renderedText();
        // Only the first line is measured.
        const int lineHeight = QFontMetrics(preview->Label4->font()).lineSpacing();
        // The background is the bottom-right pixel, as in rowHasInk.
        const test::InkSplit ink = test::splitInk(shown, QRect(0, 0, shown.width(), lineHeight), text, muted,
                                                  shown.pixel(shown.width() - 1, shown.height() - 1));
        EXPECT_GT(ink.ownPixels, 50) << "the face's own glyphs";
        // In both cases the borrowed characters come first, so the muted ink is on the left and
        // none of it is in the text colour.
        EXPECT_GT(ink.leftMuted, 20);
        EXPECT_EQ(ink.leftText, 0);
        // As wide as the interface font's glyphs, up to their side bearings.
        const int wide = QFontMetrics(ui).horizontalAdvance(QString::fromUtf8(c.borrowed));
        // The muted run must span at most the borrowed width plus 2 pixels and at least four
        // fifths of it. For a width of 100 that is 80 to 102.
        EXPECT_LE(ink.leftLast + 1, wide + 2);
        EXPECT_GE(ink.leftLast + 1, wide * 4 / 5);
    }
}

TEST_F(PreviewTest, RenderedTextShowsTheFacesOwnGlyphsWrappedAndInTheTextColour)
{
    followJapanese[2] = false;
    preview->ShowPreview(indexOf(QStringLiteral("DejaVu Sans")));

    // A line end CR LF breaks the line and draws nothing of its own.
    preview->Label4->setText(QStringLiteral("A\r\nB"));
    const QImage crlf = renderedText();
    preview->Label4->setText(QStringLiteral("A\nB"));
    // CR LF and LF must produce identical images.
    EXPECT_EQ(crlf, renderedText());

    // A word wider than the label goes on in the next line.
    preview->setPreviewSize(20);
    preview->Label4->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const int lineHeight = QFontMetrics(preview->Label4->font()).lineSpacing();
    // Without room for a second line, the ink check below would prove nothing.
    ASSERT_GT(preview->Label4->height(), 2 * lineHeight);
    EXPECT_TRUE(rowHasInk(renderedText(), lineHeight, 2 * lineHeight));

    // Button-text colour first, then the chosen colour.
    preview->setPreviewSize(48);
    preview->Label4->setText(QStringLiteral("IIII"));
    const QRgb buttonText = preview->Label4->palette().color(QPalette::ButtonText).rgb();
    // With no chosen colour, the label's ButtonText colour is used.
    EXPECT_GT(countPixels(renderedText(), buttonText), 50);
    preview->setTextColor(QColor(0, 0, 255));
    const QImage blue = renderedText();
    EXPECT_GT(countPixels(blue, qRgb(0, 0, 255)), 50);
    // Once a colour is chosen, no pixel of the old colour remains.
    EXPECT_EQ(countPixels(blue, buttonText), 0);
}

TEST_F(PreviewTest, SizeInputAnswers)
{
    struct Case {
        QString answer;
        int size;
    };
    // Answers are clamped to 10..200, and halves round to even (12.5 gives 12, 13.5 gives 14). A
    // leading space and a trailing "pt" are accepted. Non-numbers, values that round to 0, and
    // Cancel keep 48.
    const Case cases[] = {
        {"72", 72}, {"500", 200}, {"3", 10}, {"-5", 10}, {"12.5", 12}, {"13.5", 14},
        {" 30pt", 30}, {"letters", 48}, {"0", 48}, {"0.4", 48}, {"", 48}, // "" is Cancel
    };
    preview->ShowPreview(indexOf(QStringLiteral("IPA明朝")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Each case starts from 48 with one scripted answer and no earlier records.
        preview->setPreviewSize(48);
        dialogs.clear();
        dialogs.inputs = {c.answer};
        preview->Label13_Click();

        ASSERT_EQ(dialogs.records.size(), 1u);
        const InputRequest& r = dialogs.records[0].input;
        EXPECT_EQ(r.prompt, "プレビューウインドウのフォントサイズを設定してください。\r\n"
                            "設定できる範囲は、10～200ポイントです。");
        EXPECT_EQ(r.title, "プレビューウインドウ - フォントサイズの設定");
        // The default answer is the current size.
        EXPECT_EQ(r.defaultText, "48");

        EXPECT_EQ(preview->PreviewSize, c.size);
        EXPECT_EQ(preview->Label13->text(), QString::number(c.size) + " point");
        EXPECT_EQ(preview->Label4->font().pointSize(), c.size);
    }
}

TEST_F(PreviewTest, SizeFromSettingsIsTakenAsItIsUntilTheUserSetsOne)
{
    // setPreviewSize takes 5 unclamped; only the dialog's answer is clamped.
    preview->setPreviewSize(5);
    EXPECT_EQ(preview->Label13->text(), "5 point");
    preview->ShowPreview(indexOf(QStringLiteral("IPA明朝")));
    EXPECT_EQ(preview->Label4->font().pointSize(), 5);

    dialogs.inputs = {QStringLiteral("7")};
    preview->Label13_Click();
    ASSERT_EQ(dialogs.records.size(), 1u);
    EXPECT_EQ(dialogs.records[0].input.defaultText, "5");
    // An answer of 7 is clamped up to 10.
    EXPECT_EQ(preview->PreviewSize, 10);
    EXPECT_EQ(preview->Label13->text(), "10 point");
}

TEST_F(PreviewTest, SampleTextChangesReachThePreviewOfTheCursorsClassOnly)
{
    struct Case {
        const char* what;
        bool previewed;
        int cursorClass;
        int changedClass;
        bool follows;
    };
    // follows says whether Label4 picks up the class's changed text. That needs a previewed entry,
    // and the changed class must be the class of the catalogue's current index.
    const Case cases[] = {
        {"cursor class, previewed", true, 1, 1, true},
        {"other class", true, 1, 2, false},
        {"nothing previewed yet", false, 1, 1, false},
        {"Western face, own text", true, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pane and texts are reset so that each case starts fresh.
        preview->clear();
        texts = {QString(), kJapaneseText, kWesternText, kOtherText};
        const int cursor = firstOfClass(c.cursorClass);
        catalogue.setCurrentIndex(cursor);
        if (c.previewed)
            preview->ShowPreview(cursor);
        const QString before = preview->Label4->text();

        // Only the changed class's text and refresh are touched.
        texts[static_cast<size_t>(c.changedClass)] = QStringLiteral("changed");
        preview->refreshText(c.changedClass);
        EXPECT_EQ(preview->Label4->text(), c.follows ? QStringLiteral("changed") : before);
    }

    // Ticking the same-as-Japanese box of the cursor's class.
    texts = {QString(), kJapaneseText, kWesternText, kOtherText};
    followJapanese[3] = false;
    const int other = firstOfClass(3);
    catalogue.setCurrentIndex(other);
    preview->ShowPreview(other);
    EXPECT_EQ(preview->Label4->text(), kOtherText);
    // Ticking the box is simulated by flipping the flag and refreshing that class.
    followJapanese[3] = true;
    preview->refreshText(3);
    EXPECT_EQ(preview->Label4->text(), kJapaneseText);
}

TEST_F(PreviewTest, ClearForgetsThePreviewedFace)
{
    const int j = indexOf(QStringLiteral("IPA明朝"));
    preview->ShowPreview(j);
    preview->clear();
    EXPECT_EQ(preview->Label3->text(), "...");
    EXPECT_TRUE(preview->Label4->text().isEmpty());
    EXPECT_FALSE(preview->hasPreviewed());
    EXPECT_EQ(preview->previewedEntry(), -1);

    // After clear the same entry counts as new and is drawn again in full.
    preview->ShowPreview(j);
    EXPECT_EQ(preview->Label3->text(), "IPA明朝 ( 日本語 )");
    EXPECT_EQ(preview->Label4->text(), kJapaneseText);
}

TEST_F(PreviewTest, HoldingTheMouseBlowsThePaneUpOverTheWholeWindow)
{
    struct Case {
        int clientW, clientH; // twips
        QRect normal;         // Picture2, twips
    };
    // Top and width stay the same while left and height change with the client size.
    const Case cases[] = {
        {12000, 9000, QRect(7290, 7320, 4575, 1560)},
        {5000, 8000, QRect(1290, 7320, 4575, 990)},
    };
    preview->ShowPreview(indexOf(QStringLiteral("IPA明朝")));
    QFrame* pane = preview->Picture2;

    auto expectNormal = [&](const Case& c) {
        EXPECT_EQ(twips(pane->geometry()), c.normal);
        EXPECT_EQ(pane->frameShape(), QFrame::Box);
        EXPECT_EQ(pane->frameShadow(), QFrame::Plain);
        EXPECT_EQ(pane->lineWidth(), 1);
        const int innerW = pane->contentsRect().width() * 15, innerH = pane->contentsRect().height() * 15;
        // The text label keeps a fixed 120/360 offset and a 4335 width, and ends 420 twips above
        // the inner bottom.
        EXPECT_EQ(innerTwips(preview->Label4), QRect(120, 360, 4335, innerH - 420));
        // The design's box, taller only where the interface font needs it.
        const int labelH = std::max(255, preview->Label13->fontMetrics().height() * 15);
        // Anchored to the right: left = innerW - 915 with width 735, so its right edge sits 180
        // twips inside.
        EXPECT_EQ(innerTwips(preview->Label13), QRect(innerW - 915, 60, 735, labelH));
        EXPECT_EQ(innerTwips(preview->Label3).topLeft(), QPoint(120, 60));
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientW);
        // The window is resized in pixels, while layout is given twips.
        window.resize(c.clientW / 15, c.clientH / 15);
        preview->layout(c.clientW, c.clientH);
        expectNormal(c);
        // The client area in whole pixels, as the window has it.
        const int clientW = window.width() * 15, clientH = window.height() * 15;

        // Any button pressed on the pane or on either label blows the pane up.
        const std::pair<QWidget*, Qt::MouseButton> presses[] = {
            {pane, Qt::LeftButton}, {preview->Label3, Qt::RightButton}, {preview->Label4, Qt::MiddleButton}};
        for (auto [target, button] : presses) {
            SCOPED_TRACE(target->objectName().toStdString());
            mouse(target, QEvent::MouseButtonPress, button);
            EXPECT_TRUE(preview->isFullWindow());
            // The pane fills the client area without a frame, and the text label widens to the
            // client width minus 240.
            EXPECT_EQ(twips(pane->geometry()), QRect(0, 0, clientW, clientH));
            EXPECT_EQ(pane->frameShape(), QFrame::NoFrame);
            EXPECT_EQ(innerTwips(preview->Label4), QRect(120, 360, clientW - 240, clientH));
            EXPECT_EQ(innerTwips(preview->Label13).topLeft(), QPoint(clientW - 915, 60));
            EXPECT_EQ(innerTwips(preview->Label3).topLeft(), QPoint(120, 60));
            // A hit test at the window's corner lands in the pane, so it lies above the window's
            // other children.
            QWidget* hit = window.childAt(5, 5);
            EXPECT_TRUE(hit == pane || pane->isAncestorOf(hit));
            // Blowing up keeps the font size and the text.
            EXPECT_EQ(preview->Label4->font().pointSize(), 48);
            EXPECT_EQ(preview->Label4->text(), kJapaneseText);

            // Releasing returns to the framed layout checked by expectNormal.
            mouse(target, QEvent::MouseButtonRelease, button);
            EXPECT_FALSE(preview->isFullWindow());
            expectNormal(c);
        }
    }
}

TEST_F(PreviewTest, SizeLabelShowsEverySizeWholeAndRightAligned)
{
    // The interface fonts the program meets: the test set's default and the
    // Japanese interface font, at the size the program sets.
    const QFont interfaceFonts[] = {QApplication::font(), QFont(QStringLiteral("IPAGothic"), 9)};
    const QPoint origin = preview->Picture2->contentsRect().topLeft();
    const int innerW = preview->Picture2->contentsRect().width() * 15;
    // The box of the design: its right edge stays put.
    const int right = origin.x() + (innerW - 915 + 735) / 15 - 1;
    for (const QFont& font : interfaceFonts) {
        SCOPED_TRACE(font.family().toStdString());
        preview->Label13->setFont(font);
        // Every settable size must fit, right-aligned, inside the pane.
        for (int size = 10; size <= 200; ++size) {
            SCOPED_TRACE(size);
            preview->setPreviewSize(size);
            const QLabel* label = preview->Label13;
            const QFontMetrics fm = label->fontMetrics();
            EXPECT_EQ(label->text(), QString::number(size) + " point");
            EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_LE(fm.height(), label->contentsRect().height());
            EXPECT_EQ(label->geometry().right(), right);
            // 60 twips is 4 pixels.
            EXPECT_EQ(label->geometry().top(), origin.y() + 60 / 15);
            EXPECT_TRUE(label->alignment() & Qt::AlignRight);
            EXPECT_TRUE(preview->Picture2->contentsRect().contains(label->geometry()));
        }
    }
    // Puts back the application font after the font loop.
    preview->Label13->setFont(QApplication::font());
}

TEST_F(PreviewTest, ClickingTheSizeLabelAsksForASizeWithoutBlowingUp)
{
    preview->layout(12000, 9000);
    const QRect normal = preview->Picture2->geometry();
    dialogs.inputs = {QStringLiteral("72")};

    // A press on the size label neither blows the pane up nor asks for a size.
    mouse(preview->Label13, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_FALSE(preview->isFullWindow());
    EXPECT_EQ(preview->Picture2->geometry(), normal);
    EXPECT_TRUE(dialogs.records.empty());

    // The size is asked for on release, and the pane keeps its place.
    mouse(preview->Label13, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(dialogs.records.size(), 1u);
    EXPECT_EQ(preview->Label13->text(), "72 point");
    EXPECT_EQ(preview->Picture2->geometry(), normal);
}

TEST_F(PreviewTest, PaneLiesAbovePanesMadeAfterIt)
{
    // A sibling made later covers the whole window.
    QWidget later(&window);
    later.setGeometry(0, 0, 800, 600);
    later.show();
    // After layout, the pane's centre still hits the pane, so layout raises it above the later
    // sibling.
    preview->layout(12000, 9000);
    QWidget* hit = window.childAt(preview->Picture2->geometry().center());
    EXPECT_TRUE(hit == preview->Picture2 || preview->Picture2->isAncestorOf(hit));
}

} // namespace
} // namespace typoran
