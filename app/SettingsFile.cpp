#include "app/SettingsFile.h"

#include "app/Form1.h"
#include "html/ColourPage.h"
#include "html/HtmlSettingsPage.h"
#include "listview/ListView.h"
#include "output/PrintPage.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "preview/Preview.h"

#include <cmath>
#include <limits>

namespace typoran {

const QString SettingsFile::kWarningLine = QStringLiteral("※以下のデータを改変すると起動しなくなる恐れがあります。");
const QString SettingsFile::kEndOfData = QStringLiteral("[ END of DATA ]");

namespace {

const QChar kZeroWidthSpace(0x200B);

// The most a single-line box holds. A longer line would be cut by the box
// without a word and written back shorter: it is refused as a value the
// setting does not accept, and the file is kept (see Form1::shutDown).
constexpr qsizetype kBoxTextLimit = 32767;

// Overflow as the original runtime numbered it.
SettingsStartupError overflow()
{
    return SettingsStartupError{QStringLiteral("オーバーフローしました。"), 6};
}

class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : lines_(splitLines(bytes)) {}
    QString next()
    {
        if (pos_ >= lines_.size())
            throw SettingsDataError{};
        return decodeCp932(lines_[pos_++], true);
    }
    // A line for a single-line box.
    QString boxLine()
    {
        QString line = next();
        if (line.size() > kBoxTextLimit)
            throw SettingsDataError{};
        return line;
    }
    QString block()
    {
        QString text;
        for (;;) {
            const QString line = next();
            if (line == SettingsFile::kEndOfData)
                return text;
            const QString kept = SettingsFile::unescapeBlockLine(line);
            if (!kept.isEmpty())
                text += kept + kCrLf;
        }
    }
    // A whole number for a 16-bit setting.
    int whole16()
    {
        const double v = roundHalfEven(numberValue(next()));
        if (!(v >= -32768 && v <= 32767))
            throw overflow();
        return static_cast<int>(v);
    }

private:
    QList<QByteArray> lines_;
    qsizetype pos_ = 0;
};

void require(bool accepted)
{
    if (!accepted)
        throw SettingsDataError{};
}

} // namespace

QString SettingsFile::escapeBlockLine(const QString& line)
{
    QString rest = line;
    if (!rest.startsWith(kEndOfData))
        return line;
    rest.remove(0, kEndOfData.size());
    for (QChar c : rest)
        if (c != kZeroWidthSpace)
            return line;
    return line + kZeroWidthSpace;
}

QString SettingsFile::unescapeBlockLine(const QString& line)
{
    if (line.size() <= kEndOfData.size() || !line.startsWith(kEndOfData))
        return line;
    for (qsizetype i = kEndOfData.size(); i < line.size(); ++i)
        if (line.at(i) != kZeroWidthSpace)
            return line;
    return line.left(line.size() - 1);
}

bool SettingsFile::exists(const QString& path)
{
    return isPlainFile(path);
}

bool SettingsFile::read(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const PlatformError& e) {
        throw SettingsStartupError{e.description(), e.code()};
    }
    return readBytes(bytes);
}

bool SettingsFile::readBytes(const QByteArray& bytes)
{
    Form1& f = form_;
    ListView& list = f.listView();
    PrintPage& print = f.printPage();
    HtmlSettingsPage& html = f.htmlPage();
    SampleTextsPage& texts = f.textsPage();
    LineReader in(bytes);

    in.next(); // the warning line says nothing to the reader
    if (in.next() != f.AppVersion)
        return false;

    const double left = numberValue(in.next());
    const double top = numberValue(in.next());
    const double width = numberValue(in.next());
    const double height = numberValue(in.next());
    f.moveWindowTwips(left, top, width, height);
    f.placeWindowChecked();

    require(f.setWindowStateValue(in.whole16()));
    {
        const QString line = in.boxLine();
        const double size = numberValue(line);
        list.Combo3->setText(size < 10 || size > 200 ? QStringLiteral("20") : line);
    }
    require(list.Check4->setValue(in.whole16()));
    {
        const double size = roundHalfEven(numberValue(in.next()));
        if (!(size >= 0 && size <= 255))
            throw overflow();
        f.preview().setPreviewSize(static_cast<int>(size));
    }
    print.Combo1->setText(in.boxLine());
    require(print.Combo7->setText(in.next()));
    require(print.Combo6->setText(in.next()));
    require(html.Combo4->setText(in.next()));
    html.Combo5->setText(in.boxLine());
    html.Text3->setText(in.boxLine());
    html.Text5->setText(in.boxLine());

    SampleTexts& phrases = f.sampleTexts();
    for (int c = 1; c <= 3; ++c) {
        list.Text4[c]->setText(in.boxLine());
        require(list.Check2[c]->setValue(in.whole16()));
        require(texts.Check3[c]->setValue(in.whole16()));
        require(f.colourPage().Sc2[c]->setValueChecked(in.whole16()));
        texts.Text1[c]->setTextValue(QString());
        texts.Text1[c]->setTextValue(in.block());
        for (int slot = 1; slot <= 5; ++slot) {
            phrases.setSlot(c, slot, QString());
            phrases.setSlot(c, slot, in.block());
        }
    }
    for (int i = 0; i < 4; ++i) {
        require(list.Check1[i]->setValue(in.whole16()));
        print.Text2[i]->setText(in.boxLine());
    }
    return true;
}

QByteArray SettingsFile::write() const
{
    Form1& f = form_;
    ListView& list = f.listView();
    PrintPage& print = f.printPage();
    HtmlSettingsPage& html = f.htmlPage();
    SampleTextsPage& texts = f.textsPage();
    SampleTexts& phrases = f.sampleTexts();

    QList<QByteArray> out;
    auto text = [&out](const QString& line) { out << encodeCp932(line); };
    auto number = [&out](double v) {
        // A number too large for a double (a box holding 1e309) is written
        // as the largest one of its sign: a whole number that reads back as
        // a number, where "inf" would read as 0.
        if (std::isinf(v))
            v = std::copysign(std::numeric_limits<double>::max(), v);
        out << formatWhole(v).toLatin1();
    };
    auto block = [&out](const QString& value) {
        // Lines as the reader will split them: at CR LF or a lone CR.
        QString t = value;
        t.replace(kCrLf, QStringLiteral("\r"));
        for (const QString& line : t.split(QChar('\r')))
            out << encodeCp932(escapeBlockLine(line));
        out << encodeCp932(kEndOfData);
    };

    text(SettingsFile::kWarningLine);
    text(f.AppVersion);
    const QRectF r = f.normalRectTwips();
    number(r.left());
    number(r.top());
    number(r.width());
    number(r.height());
    number(f.windowStateValue());
    number(list.ListFontSize);
    number(list.Check4->value());
    number(f.preview().PreviewSize);
    number(numberValue(print.Combo1->text()));
    text(print.Combo7->text());
    text(print.Combo6->text());
    text(html.Combo4->text());
    number(numberValue(html.Combo5->text()));
    text(html.Text3->text());
    text(html.Text5->text());
    for (int c = 1; c <= 3; ++c) {
        text(list.Text4[c]->text());
        number(list.Check2[c]->value());
        number(texts.Check3[c]->value());
        number(f.colourPage().Sc2[c]->value());
        block(texts.Text1[c]->textValue());
        for (int slot = 1; slot <= 5; ++slot)
            block(phrases.slot(c, slot));
    }
    for (int i = 0; i < 4; ++i) {
        number(list.Check1[i]->value());
        text(print.Text2[i]->text());
    }
    return joinLines(out);
}

void SettingsFile::save(const QString& path, const QByteArray& bytes)
{
    writeFileReplacing(path, bytes);
}

} // namespace typoran
