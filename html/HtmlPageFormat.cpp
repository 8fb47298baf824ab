#include "html/HtmlPageFormat.h"

#include "html/MakerInfo.h"

#include <QStringBuilder>
#include <algorithm>

namespace typoran {

namespace {

const QString kRule6 = QStringLiteral("      <hr noshade color=\"#5555ff\" size=\"1\">");
const QString kGrey = QStringLiteral("<font color=\"#c0c0c0\">");

// The base of the set's file names as it goes into a link. In a link "#"
// would start a fragment and "%" an escape; written as escapes themselves
// they reach the file of that name. Every other character stays as it always
// was. The rest of a file name holds neither character.
QString linkBase(const QString& base)
{
    QString target = base;
    target.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('#'), QStringLiteral("%23"));
    return target;
}

// The decimal digits of a page number (1 or more), with leading zeros up to
// minimum; written into the caller's buffer to spare an allocation per link,
// since every page lists every other.
QStringView pageDigits(int page, char16_t (&buffer)[12], int minimum)
{
    char16_t* end = buffer + 12;
    char16_t* p = end;
    auto n = static_cast<unsigned int>(page);
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0 || end - p < minimum);
    return QStringView(p, end);
}

void appendLink(QString& out, const QString& linkedBase, int page, QStringView text)
{
    char16_t digits[12];
    out += QStringView(u"<a href=\"");
    out += linkedBase;
    out += pageDigits(page, digits, 2);
    out += QStringView(u".html\">");
    out += text;
    out += QStringView(u"</a>");
}

QString link(const QString& linkedBase, int page, const QString& text)
{
    QString out;
    appendLink(out, linkedBase, page, text);
    return out;
}

// The page numbers of a set, each but the current one a link. Every page of
// a set lists the same links but one, and a set of many pages lists many:
// they are joined once, and each page's line is cut from that text with its
// own number put in grey.
class NumberLinks {
public:
    QString line(const QString& linkedBase, int pages, int page)
    {
        if (linkedBase != base_ || pages != pages_)
            build(linkedBase, pages);
        const QStringView all(all_);
        if (page < 1 || page > pages)
            return QStringView(u"      |") % all % QStringView(u"||<br>");
        char16_t digits[12];
        return QStringView(u"      |") % all.first(starts_[page - 1]) % QStringView(u"| ") % kGrey %
               pageDigits(page, digits, 1) % QStringView(u"</font> ") % all.sliced(starts_[page]) %
               QStringView(u"||<br>");
    }

private:
    void build(const QString& linkedBase, int pages)
    {
        base_ = linkedBase;
        pages_ = pages;
        all_.clear();
        all_.reserve(qsizetype(pages) * (linkedBase.size() + 32));
        starts_.resize(qsizetype(pages) + 1);
        for (int i = 1; i <= pages; ++i) {
            starts_[i - 1] = all_.size();
            char16_t digits[12];
            all_ += QStringView(u"| ");
            appendLink(all_, linkedBase, i, pageDigits(i, digits, 1));
            all_ += QChar(' ');
        }
        starts_[pages] = all_.size();
    }

    QString base_;
    int pages_ = 0;
    QString all_;              // "| " + link + " " for every page
    QList<qsizetype> starts_;  // where each page's piece starts; the end last
};

// The two navigation lines; only sets of more than one page have them.
void appendNavigation(QStringList& lines, const HtmlPageSet& set, int page)
{
    if (set.pages <= 1)
        return;
    const QString linkedBase = linkBase(set.base);
    static thread_local NumberLinks numbers;
    lines << numbers.line(linkedBase, set.pages, page);

    const QString prevText = QStringLiteral("&#60;&#60; 前のページ");
    const QString nextText = QStringLiteral("次のページ &#62;&#62;");
    const QString prev =
        page <= 1 ? kGrey + prevText + QStringLiteral("</font>") : link(linkedBase, page - 1, prevText);
    const QString next =
        page >= set.pages ? kGrey + nextText + QStringLiteral("</font>") : link(linkedBase, page + 1, nextText);
    lines << QStringLiteral("      <small>") + prev + QStringLiteral("</small>\u3000<small>") + next +
                 QStringLiteral("</small>");
}

} // namespace

QString htmlPageNumber(int page)
{
    return QStringLiteral("%1").arg(page, 2, 10, QChar('0'));
}

QString htmlPageFileName(const QString& base, int page)
{
    return base + htmlPageNumber(page) + QStringLiteral(".html");
}

QString SampleCell(const QStringList& lines, const SampleStyles& styles)
{
    QString cell;
    if (styles.bold)
        cell += QStringLiteral("<b>");
    if (styles.italic)
        cell += QStringLiteral("<i>");
    if (styles.underline)
        cell += QStringLiteral("<u>");
    if (styles.strikeOut)
        cell += QStringLiteral("<s>");
    for (const QString& line : lines)
        cell += line + QStringLiteral("<br>");
    if (styles.strikeOut)
        cell += QStringLiteral("</s>");
    if (styles.underline)
        cell += QStringLiteral("</u>");
    if (styles.italic)
        cell += QStringLiteral("</i>");
    if (styles.bold)
        cell += QStringLiteral("</b>");
    return cell;
}

QString escapeFaceName(const QString& face)
{
    auto special = [](QChar ch) { return ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"'; };
    if (std::none_of(face.begin(), face.end(), special))
        return face;
    QString out;
    out.reserve(face.size());
    for (const QChar ch : face) {
        switch (ch.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QStringList htmlPageOpening(const HtmlPageSet& set, int page)
{
    QStringList lines;
    lines << QStringLiteral("<!-- ") + set.caption + QStringLiteral(" -->")
          << QStringLiteral("<!-- ") + QString::fromUtf16(maker::kNotice) + QStringLiteral(" -->")
          << QStringLiteral("<html lang=\"ja\">")
          << QStringLiteral("  <head>")
          << QStringLiteral("    <meta http-equiv=\"content-type\" content=\"text/html; charset=shift_jis\">")
          << QStringLiteral("    <meta name=\"author\" content=\"") + QString::fromUtf16(maker::kAuthor) +
                 QStringLiteral("\">")
          << QStringLiteral("    <meta name=\"description\" content=\"フォント一覧表\">")
          << QStringLiteral("    <meta http-equiv=\"content-style-type\" content=\"text/css\">")
          << QStringLiteral("    <link rel=\"stylesheet\" href=\"font.css\" type=\"text/css\">")
          << QStringLiteral("    <link rev=\"made\" href=\"mailto:") + QString::fromUtf16(maker::kMail) +
                 QStringLiteral("\">")
          << QStringLiteral("    <title>フォント一覧表( ") + QString::number(page) + QStringLiteral(" / ") +
                 QString::number(set.pages) + QStringLiteral(" ) - ") + set.date + QStringLiteral(" </title>")
          << QStringLiteral("  </head>")
          << QStringLiteral("  <body bgcolor=\"#ffffff\" text=\"#000000\" link=\"#0000ff\" vlink=\"#000088\" "
                            "alink=\"#8888ff\">")
          << QStringLiteral("    <div align=\"center\">") << kRule6
          // The capital S of Size is how the pages have always been written.
          << QStringLiteral("      <font color=\"#0000aa\" Size=\"2\">") + set.summary + QStringLiteral("</font>")
          << kRule6;
    appendNavigation(lines, set, page);
    lines << QStringLiteral("      <table width=\"80%\">") << htmlSeparatorRow();
    return lines;
}

QString htmlFontRow(const HtmlPageSet& set, const QString& face, const QString& cell)
{
    // Built in one allocation: a row is written for every font.
    const QString name = escapeFaceName(face);
    return QStringView(u"        <tr><td align=\"right\" valign=\"top\"><nobr><font size=\"2\">") % name %
           QStringView(u"</font></nobr></td><td><font size=\"") % set.size % QStringView(u"\" face=\"") % name %
           QStringView(u"\" color=\"#") % set.color % QStringView(u"\">") % cell % QStringView(u"</font></td></tr>");
}

QString htmlSeparatorRow()
{
    return QStringLiteral("        <tr><td colspan=\"2\"><hr size=\"1\" color=\"#aaaaff\" noshade></td></tr>");
}

QStringList htmlPageClosing(const HtmlPageSet& set, int page)
{
    QStringList lines;
    lines << QStringLiteral("      </table>");
    appendNavigation(lines, set, page);
    lines << QStringLiteral("    </div>") << QStringLiteral("    <hr noshade color=\"#5555ff\" size=\"1\">")
          << QStringLiteral("    <div align=\"right\"><a href=\"") + QString::fromUtf16(maker::kHome) +
                 QStringLiteral("\"><font size=\"1\">タイポラン</font></a></div>")
          << QStringLiteral("  </body>") << QStringLiteral("</html>");
    return lines;
}

} // namespace typoran
