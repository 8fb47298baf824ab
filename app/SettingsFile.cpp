#include "app/SettingsFile.h"

#include "html/ColourPage.h"
#include "html/HtmlSettingsPage.h"
#include "output/PrintPage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QList>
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

struct DataError {};

SettingsStartupError overflow()
{
    return SettingsStartupError{overflowDescription(), kOverflowCode};
}

class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : lines_(splitLines(bytes)) {}
    QString next()
    {
        if (pos_ >= lines_.size())
            throw DataError{};
        return decodeCp932(lines_[pos_++], true);
    }
    // A line for a single-line box.
    QString boxLine()
    {
        QString line = next();
        if (line.size() > kBoxTextLimit)
            throw DataError{};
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
    // A whole number that must lie in first..last.
    int wholeIn(int first, int last)
    {
        const int v = whole16();
        if (v < first || v > last)
            throw DataError{};
        return v;
    }
    // A check box value: 0 clear, 1 ticked, 2 greyed.
    int checkValue() { return wholeIn(0, 2); }
    // The text of a drop-down list, one of its entries.
    QString entryOf(const QStringList& items)
    {
        QString line = next();
        if (!items.contains(line))
            throw DataError{};
        return line;
    }

private:
    QList<QByteArray> lines_;
    qsizetype pos_ = 0;
};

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

SettingsRead SettingsFile::parse(const QByteArray& bytes, const QString& version)
{
    SettingsRead r;
    Settings& s = r.settings;
    // Each setting counts once it is whole; a block counts as soon as it
    // starts, since reading it empties its box first.
    auto done = [&r] { ++r.fieldsRead; };
    LineReader in(bytes);
    try {
        in.next(); // the warning line says nothing to the reader
        if (in.next() != version) {
            r.outcome = SettingsRead::Outcome::OtherVersion;
            return r;
        }
        const double left = numberValue(in.next());
        const double top = numberValue(in.next());
        const double width = numberValue(in.next());
        const double height = numberValue(in.next());
        s.window = QRectF(left, top, width, height);
        done();
        s.windowState = in.wholeIn(0, 2);
        done();
        {
            const QString line = in.boxLine();
            const double size = numberValue(line);
            s.listFontSize = size < 10 || size > 200 ? Settings().listFontSize : line;
        }
        done();
        s.fastDisplay = in.checkValue();
        done();
        {
            const double size = roundHalfEven(numberValue(in.next()));
            if (!(size >= 0 && size <= 255))
                throw overflow();
            s.previewSize = static_cast<int>(size);
        }
        done();
        s.printFontSize = in.boxLine();
        done();
        s.printUnit = in.entryOf(PrintPage::unitItems());
        done();
        s.printColumns = in.entryOf(PrintPage::columnItems());
        done();
        s.htmlFontSize = in.entryOf(HtmlSettingsPage::fontSizeItems());
        done();
        s.htmlFontsPerFile = in.boxLine();
        done();
        s.htmlFolder = in.boxLine();
        done();
        s.htmlFileName = in.boxLine();
        done();
        for (int c = 1; c <= 3; ++c) {
            ClassSettings& cs = s.ofClass(c);
            cs.listSample = in.boxLine();
            done();
            cs.listSameAsJapanese = in.checkValue();
            done();
            cs.sampleSameAsJapanese = in.checkValue();
            done();
            s.htmlColour[static_cast<size_t>(c - 1)] = in.wholeIn(0, ColourPage::kComponentMax);
            done();
            cs.sampleText.clear();
            done();
            cs.sampleText = in.block();
            for (QString& phrase : cs.phrases) {
                phrase.clear();
                done();
                phrase = in.block();
            }
        }
        for (int i = 0; i < 4; ++i) {
            s.styles[static_cast<size_t>(i)] = in.checkValue();
            done();
            s.margins[static_cast<size_t>(i)] = in.boxLine();
            done();
        }
    } catch (const DataError&) {
        r.outcome = SettingsRead::Outcome::DataError;
    } catch (const SettingsStartupError& e) {
        r.outcome = SettingsRead::Outcome::StartupError;
        r.error = e;
    }
    return r;
}

QByteArray SettingsFile::write(const Settings& s, const QString& version)
{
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

    text(kWarningLine);
    text(version);
    number(s.window.left());
    number(s.window.top());
    number(s.window.width());
    number(s.window.height());
    number(s.windowState);
    number(numberValue(s.listFontSize));
    number(s.fastDisplay);
    number(s.previewSize);
    number(numberValue(s.printFontSize));
    text(s.printUnit);
    text(s.printColumns);
    text(s.htmlFontSize);
    number(numberValue(s.htmlFontsPerFile));
    text(s.htmlFolder);
    text(s.htmlFileName);
    for (int c = 1; c <= 3; ++c) {
        const ClassSettings& cs = s.ofClass(c);
        text(cs.listSample);
        number(cs.listSameAsJapanese);
        number(cs.sampleSameAsJapanese);
        number(s.htmlColour[static_cast<size_t>(c - 1)]);
        block(cs.sampleText);
        for (const QString& phrase : cs.phrases)
            block(phrase);
    }
    for (int i = 0; i < 4; ++i) {
        number(s.styles[static_cast<size_t>(i)]);
        text(s.margins[static_cast<size_t>(i)]);
    }
    return joinLines(out);
}

bool SettingsFile::exists(const QString& path)
{
    return isPlainFile(path);
}

SettingsRead SettingsFile::read(const QString& path, const QString& version)
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const PlatformError& e) {
        SettingsRead r;
        r.outcome = SettingsRead::Outcome::StartupError;
        r.error = SettingsStartupError{e.description(), e.code()};
        return r;
    }
    return parse(bytes, version);
}

void SettingsFile::save(const QString& path, const QByteArray& bytes)
{
    writeFileReplacing(path, bytes);
}

} // namespace typoran
