// The page text on its own: sample cells, face names, navigation and the
// page file names. Whole pages byte for byte are checked through the export.

#include "html/HtmlPageFormat.h"

#include <gtest/gtest.h>

using namespace typoran;

namespace {

// Every field except the page count and the base is fixed, so expected lines can be written as
// literals: size "5" and color "000000" come out as size="5" and color="#000000" in a font row,
// and the date ends up in the page title.
HtmlPageSet setOf(int pages, const QString& base = QStringLiteral("font"))
{
    HtmlPageSet set;
    set.caption = QStringLiteral("タイポラン　Version 4.22");
    set.summary = QStringLiteral("合計 3/9個　( 日本語 3/3 : 欧文 0/3 : その他 0/3 )");
    set.base = base;
    set.size = QStringLiteral("5");
    set.color = QStringLiteral("000000");
    set.date = QStringLiteral("2002/08/16");
    set.pages = pages;
    return set;
}

// The navigation lines of a page: those that start with six spaces and a
// "|" or a <small>.
QStringList navigationOf(const QStringList& lines)
{
    // Keeps the matching lines in page order, so the numbered list comes first and the
    // previous/next line second.
    QStringList nav;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("      |")) || line.startsWith(QStringLiteral("      <small>")))
            nav << line;
    return nav;
}

} // namespace

// The four style flags map in order to b, i, u and s, and the tags always nest in that order from
// the outside in. Each line is followed by <br> inside the innermost tag. With no lines, the set
// tags still appear empty, and with no flags either the cell is the empty string.
TEST(HtmlPageFormat, SampleCellTagsWrapTheLinesInOrder)
{
    struct Case {
        SampleStyles styles;
        QStringList lines;
        const char* cell;
    };
    const Case cases[] = {
        {{true, false, true, false}, {"A", "B"}, "<b><u>A<br>B<br></u></b>"},
        {{}, {"A", "B"}, "A<br>B<br>"},
        {{true, true, true, true}, {"x"}, "<b><i><u><s>x<br></s></u></i></b>"},
        {{false, true, false, true}, {}, "<i><s></s></i>"},
        {{}, {}, ""},
        // A sample line is the user's own markup and goes in as typed.
        {{}, {"  <font color=red>R&D</font>", "\"q\""}, "  <font color=red>R&D</font><br>\"q\"<br>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The expected cells are UTF-8 literals, so they are converted the same way as the face
        // cases below.
        EXPECT_EQ(SampleCell(c.lines, c.styles), QString::fromUtf8(c.cell));
    }
}

// Only &, <, > and " are escaped. The apostrophe and non-ASCII letters pass through, and an
// existing entity is escaped again, as in &amp;amp;.
TEST(HtmlPageFormat, FaceNamesCannotBreakOutOfTheirPlace)
{
    const struct {
        const char* face;
        const char* escaped;
    } cases[] = {
        {"IPAゴシック", "IPAゴシック"},
        {"A&B", "A&amp;B"},
        {"<script>", "&lt;script&gt;"},
        {"x\" onmouseover=\"y", "x&quot; onmouseover=&quot;y"},
        {"&amp;", "&amp;amp;"},
        {"it's", "it's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const QString escaped = QString::fromUtf8(c.escaped);
        EXPECT_EQ(escapeFaceName(QString::fromUtf8(c.face)), escaped);
        // The row uses the escaped name twice, as the label at size 2 and in the face attribute,
        // while the sample cell goes in unchanged.
        const QString row = htmlFontRow(setOf(1), QString::fromUtf8(c.face), QStringLiteral("<b>S<br></b>"));
        EXPECT_EQ(row, QStringLiteral("        <tr><td align=\"right\" valign=\"top\"><nobr><font size=\"2\">") +
                           escaped + QStringLiteral("</font></nobr></td><td><font size=\"5\" face=\"") + escaped +
                           QStringLiteral("\" color=\"#000000\"><b>S<br></b></font></td></tr>"));
    }
}

TEST(HtmlPageFormat, NavigationOfFirstMiddleAndLastPage)
{
    const HtmlPageSet set = setOf(3);
    // The current page number and a previous or next step that doesn't exist are shown in this
    // grey font instead of as links.
    const QString grey = QStringLiteral("<font color=\"#c0c0c0\">");
    struct Case {
        int page;
        QString numbers;
        QString prevNext;
    };
    // Page 1 greys out the previous step and page 3 the next one; the middle page links both ways.
    const Case cases[] = {
        {1,
         "      || " + grey + "1</font> | <a href=\"font02.html\">2</a> | <a href=\"font03.html\">3</a> ||<br>",
         "      <small>" + grey + "&#60;&#60; 前のページ</font></small>\u3000<small><a href=\"font02.html\">次のページ "
                                   "&#62;&#62;</a></small>"},
        {2,
         "      || <a href=\"font01.html\">1</a> | " + grey + "2</font> | <a href=\"font03.html\">3</a> ||<br>",
         "      <small><a href=\"font01.html\">&#60;&#60; 前のページ</a></small>\u3000<small><a "
         "href=\"font03.html\">次のページ &#62;&#62;</a></small>"},
        {3,
         "      || <a href=\"font01.html\">1</a> | <a href=\"font02.html\">2</a> | " + grey + "3</font> ||<br>",
         "      <small><a href=\"font02.html\">&#60;&#60; 前のページ</a></small>\u3000<small>" + grey +
             "次のページ &#62;&#62;</font></small>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const QStringList opening = htmlPageOpening(set, c.page);
        const QStringList closing = htmlPageClosing(set, c.page);
        // Once above the table and once below it, the same two lines.
        EXPECT_EQ(navigationOf(opening), QStringList({c.numbers, c.prevNext}));
        EXPECT_EQ(navigationOf(closing), QStringList({c.numbers, c.prevNext}));
        // A page of a multi-page set has two lines more than a one-page opening (19) or closing
        // (6): exactly the two navigation lines.
        EXPECT_EQ(opening.size(), 21);
        EXPECT_EQ(closing.size(), 8);
        EXPECT_EQ(opening[10], QStringLiteral("    <title>フォント一覧表( %1 / 3 ) - 2002/08/16 </title>").arg(c.page));
    }
}

// A set of one page has neither the numbered list nor the previous/next line, above or below the
// table, and its opening ends on the separator row.
TEST(HtmlPageFormat, OnePageHasNoNavigation)
{
    const HtmlPageSet set = setOf(1);
    const QStringList opening = htmlPageOpening(set, 1);
    const QStringList closing = htmlPageClosing(set, 1);
    EXPECT_TRUE(navigationOf(opening).isEmpty());
    EXPECT_TRUE(navigationOf(closing).isEmpty());
    EXPECT_EQ(opening[10], QStringLiteral("    <title>フォント一覧表( 1 / 1 ) - 2002/08/16 </title>"));
    EXPECT_EQ(opening.size(), 19);
    EXPECT_EQ(opening.last(), htmlSeparatorRow());
    EXPECT_EQ(closing.size(), 6);
}

// The page number is zero-padded to two digits and grows past that as needed. An empty base leaves
// just the number and the extension.
TEST(HtmlPageFormat, PageNumbersHaveAtLeastTwoDigits)
{
    const struct {
        int page;
        const char* name;
    } cases[] = {{1, "font01.html"}, {9, "font09.html"}, {10, "font10.html"}, {99, "font99.html"},
                 {100, "font100.html"}, {1234, "font1234.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(htmlPageFileName(QStringLiteral("font"), c.page), QString::fromUtf8(c.name));
    EXPECT_EQ(htmlPageFileName(QString(), 2), QStringLiteral("02.html"));

    // Page 100 of 100: its number in the list is grey, page 99 a link.
    const QStringList nav = navigationOf(htmlPageOpening(setOf(100), 100));
    ASSERT_EQ(nav.size(), 2);
    EXPECT_TRUE(nav[0].endsWith(
        QStringLiteral("| <a href=\"font99.html\">99</a> | <font color=\"#c0c0c0\">100</font> ||<br>")));
    EXPECT_TRUE(nav[1].startsWith(QStringLiteral("      <small><a href=\"font99.html\">")));
    // On page 99 of 100 the last list entry and the next step are both links to font100.html.
    const QStringList before = navigationOf(htmlPageOpening(setOf(100), 99));
    EXPECT_TRUE(before[0].contains(QStringLiteral("| <a href=\"font100.html\">100</a> ||<br>")));
    EXPECT_TRUE(before[1].contains(QStringLiteral("<a href=\"font100.html\">次のページ &#62;&#62;</a>")));
}

// The file name itself is not escaped. Only inside href are # and % encoded, as %23 and %25, while
// &, the space and ü stay as typed.
TEST(HtmlPageFormat, LinksEscapeHashAndPercentOnly)
{
    HtmlPageSet set = setOf(2);
    set.base = QStringLiteral("a#b%c&d ü");
    EXPECT_EQ(htmlPageFileName(set.base, 2), QStringLiteral("a#b%c&d ü02.html"));
    const QStringList nav = navigationOf(htmlPageOpening(set, 1));
    ASSERT_EQ(nav.size(), 2);
    EXPECT_TRUE(nav[0].contains(QStringLiteral("<a href=\"a%23b%25c&d ü02.html\">2</a>"))) << nav[0].toStdString();
    EXPECT_TRUE(nav[1].contains(QStringLiteral("<a href=\"a%23b%25c&d ü02.html\">次のページ"))) << nav[1].toStdString();
}

TEST(HtmlPageFormat, NavigationFollowsEachSetInTurn)
{
    // The links of a set are kept between its pages: another base or
    // another page count must not get the last set's links.
    const QString fontPage2 = QStringLiteral("      || <a href=\"font01.html\">1</a> | <font color=\"#c0c0c0\">2</font> | "
                                             "<a href=\"font03.html\">3</a> ||<br>");
    // A 3-page set with base "font" comes first, so the next two calls must not reuse its links.
    EXPECT_EQ(navigationOf(htmlPageOpening(setOf(3), 2)).value(0), fontPage2);
    EXPECT_EQ(navigationOf(htmlPageOpening(setOf(3, QStringLiteral("x")), 2)).value(0),
              QStringLiteral("      || <a href=\"x01.html\">1</a> | <font color=\"#c0c0c0\">2</font> | "
                             "<a href=\"x03.html\">3</a> ||<br>"));
    // A 4-page set on page 2 lists pages 3 and 4 as links at the end; the closing lines follow the
    // new set just as the opening does.
    EXPECT_TRUE(navigationOf(htmlPageClosing(setOf(4), 2)).value(0).endsWith(
        QStringLiteral("| <a href=\"font03.html\">3</a> | <a href=\"font04.html\">4</a> ||<br>")));
    // Going back to the first set gives the same line as at the start, so nothing left over from
    // the 4-page set leaks in.
    EXPECT_EQ(navigationOf(htmlPageClosing(setOf(3), 2)).value(0), fontPage2);
}
