/*
 * Turns the program's argument list into a CommandLine value and lays its setting options over a
 * Settings record. parseCommandLine first looks for help and version, then splits the arguments
 * into option words and plain words. It resolves each option through a static table of specs,
 * takes the command from the first plain word and checks how many plain words there are. Only then
 * does it run each option's apply function, which checks the value and stores it. The first
 * refusal ends parsing, with its message in ParseResult::error; applyOverrides later copies each
 * filled override into a Settings record.
 */
#include "app/CommandLine.h"

#include "app/Settings.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace typoran {

// --paper matches a name here without letter case and stores this list's spelling, so "letter" is
// kept as "Letter"; the error message lists the names in this order.
const QStringList kPaperNames = {QStringLiteral("A3"), QStringLiteral("A4"),     QStringLiteral("A5"),
                                 QStringLiteral("B4"), QStringLiteral("B5"),     QStringLiteral("Letter"),
                                 QStringLiteral("Legal")};

// True when at least one override is present; paper and orientation count too, though
// applyOverrides does not copy them.
bool SettingOverrides::any() const
{
    // landscape is an optional, so a given "portrait" (false) still counts as given.
    bool given = printSize || unit || columns || paper || landscape || styles || htmlSize || perFile ||
                 baseName || colourBars;
    // Each of the four sides counts on its own, so a single filled margin is enough.
    for (const auto& m : margins)
        given = given || m.has_value();
    // Only classes 1 to 3 are checked; index 0 of texts and textFiles is never filled.
    for (int c = 1; c <= 3; ++c)
        given = given || texts[static_cast<size_t>(c)] || textFiles[static_cast<size_t>(c)];
    return given;
}

namespace {

// Which commands an option belongs to.
enum : unsigned { kWindowCmd = 1, kListCmd = 2, kHtmlCmd = 4, kPdfCmd = 8 };
// Mask for options that only html and pdf accept.
constexpr unsigned kOutputs = kHtmlCmd | kPdfCmd;
// Mask for options every command accepts, so they can never fail the command check.
constexpr unsigned kEvery = kWindowCmd | kListCmd | kHtmlCmd | kPdfCmd;

// Help and Version also fall to kWindowCmd, but parseCommandLine returns for them before options
// are checked, so in practice only Window reaches the default.
unsigned bitOf(Command c)
{
    switch (c) {
    case Command::List:
        return kListCmd;
    case Command::Html:
        return kHtmlCmd;
    case Command::Pdf:
        return kPdfCmd;
    default:
        return kWindowCmd;
    }
}

// Builds the command list for the "only with" message; the window bit has no name here, so
// kOutputs gives "html、pdf".
QString usedWith(unsigned commands)
{
    QStringList names;
    if (commands & kListCmd)
        names << QStringLiteral("list");
    if (commands & kHtmlCmd)
        names << QStringLiteral("html");
    if (commands & kPdfCmd)
        names << QStringLiteral("pdf");
    return names.join(QStringLiteral("、"));
}

// A finite number as the window's boxes take it: digits with an optional
// sign and decimal point, no exponent, no thousands separators.
std::optional<double> plainNumber(const QString& text)
{
    // Accepts "5", "5.", ".5" and "+1.25"; refuses "1e3", "1,000", "-" and the empty string.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale keeps '.' as the decimal point whatever the user's locale is.
    const double v = QLocale::c().toDouble(text, &ok);
    // A digit string too long for a double is refused here instead of becoming infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Takes an unsigned integer of at most twelve digits, so the conversion cannot overflow a long
// long; a minus sign fails the pattern, so a negative value is never read.
std::optional<long long> wholeNumber(const QString& text, long long low, long long high)
{
    static const QRegularExpression form(QStringLiteral("^\\+?\\d{1,12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const long long v = text.toLongLong();
    // Range check after the pattern: with 2..7, "+7" gives 7, while "8" and "07000" are refused.
    if (v < low || v > high)
        return std::nullopt;
    return v;
}

// Every value error reads: option, the rejected value in brackets, then what is expected in
// parentheses.
QString badValue(const QString& option, const QString& value, const QString& expected)
{
    return option + QStringLiteral(" の値が正しくありません: 「") + value + QStringLiteral("」（") + expected +
           QStringLiteral("）");
}

// A newline typed into an argument starts a new line, as Enter does in the box.
QString asBoxLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Only a bare LF gains a CR before it: "a\nb" becomes "a\r\nb", "a\r\nb" stays as it is,
        // and a lone CR is kept unchanged.
        if (ch == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += ch;
    }
    return out;
}

std::optional<int> hexDigit(QChar c)
{
    // The character is lowercased first, so 'A'..'F' give 10..15 like 'a'..'f'.
    const int v = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    return v < 0 ? std::nullopt : std::optional<int>(v);
}

// "#RGB" or "#RRGGBB" (the "#" optional); each colour has the sixteen steps
// of its bar, so a six-digit colour needs pairs of equal digits.
std::optional<std::array<int, 3>> colourOf(QString text)
{
    // Only one leading '#' is removed, so "##abc" keeps four characters and is refused.
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    std::array<int, 3> bars{};
    // Three digits are taken directly as the bar values: "#f80" gives {15, 8, 0}.
    if (text.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            const auto d = hexDigit(text[i]);
            if (!d)
                return std::nullopt;
            bars[static_cast<size_t>(i)] = *d;
        }
        return bars;
    }
    // Six digits must come in equal pairs: "ff8800" gives {15, 8, 0}, while "ff8801" is refused.
    if (text.size() == 6) {
        for (int i = 0; i < 3; ++i) {
            const auto hi = hexDigit(text[2 * i]);
            const auto lo = hexDigit(text[2 * i + 1]);
            if (!hi || !lo || *hi != *lo)
                return std::nullopt;
            bars[static_cast<size_t>(i)] = *hi;
        }
        return bars;
    }
    return std::nullopt;
}

using Apply = std::function<QString(CommandLine&, const QString& option, const QString& value)>;

// One option: its exact name, whether it consumes a value, the command mask it is allowed with,
// and the function that checks and stores the value, returning an empty string on success or the
// message.
struct OptionSpec {
    const char* name;
    bool takesValue;
    unsigned commands;
    Apply apply;
};

// Stores the text as typed, not the parsed number, so "+3" stays "+3"; zero and negative values
// such as "0.0" are refused.
QString setPositive(std::optional<QString>& slot, const QString& option, const QString& value)
{
    const auto v = plainNumber(value);
    if (!v || *v <= 0)
        return badValue(option, value, QStringLiteral("0より大きい数を指定してください"));
    slot = value;
    return {};
}

// Never fails; any text, including an empty one, becomes the class's sample with its lines in box
// form.
QString setText(std::optional<QString>& slot, const QString& value)
{
    slot = asBoxLines(value);
    return {};
}

// Only an empty name is refused; the file is not opened during parsing.
QString setFile(std::optional<QString>& slot, const QString& option, const QString& value)
{
    if (value.isEmpty())
        return option + QStringLiteral(" にはファイルを指定してください。");
    slot = value;
    return {};
}

// Built once on the first call; findOption hands out pointers into this static vector, which stay
// valid afterwards.
const std::vector<OptionSpec>& optionTable()
{
    // Each setter replaces what an earlier repeat of the same option stored, except --fonts and
    // --class, which append.
    static const std::vector<OptionSpec> table = {
        {"--fonts", true, kEvery,
         [](CommandLine& l, const QString& o, const QString& v) {
             if (v.isEmpty())
                 return o + QStringLiteral(" にはフォルダを指定してください。");
             // Each --fonts adds a folder in the order given, duplicates included.
             l.fontFolders << v;
             return QString();
         }},
        {"--json", false, kListCmd, [](CommandLine& l, const QString&, const QString&) {
             l.json = true;
             return QString();
         }},
        {"--force", false, kOutputs, [](CommandLine& l, const QString&, const QString&) {
             l.force = true;
             return QString();
         }},
        {"--select", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) {
             if (v.isEmpty())
                 return o + QStringLiteral(" には選択する名前のパターンを指定してください。");
             l.select = v;
             return QString();
         }},
        {"--class", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) {
             const auto n = wholeNumber(v, 1, 3);
             if (!n)
                 return badValue(o, v, QStringLiteral("1（日本語）、2（欧文）、3（その他）のいずれかを指定してください"));
             // Repeats append, so "--class 1 --class 3" keeps both classes, and duplicates are
             // kept too.
             l.classes.push_back(static_cast<int>(*n));
             return QString();
         }},
        {"--size", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) { return setPositive(l.settings.printSize, o, v); }},
        {"--unit", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             const QString u = v.toLower();
             if (u != QStringLiteral("point") && u != QStringLiteral("mm"))
                 return badValue(o, v, QStringLiteral("point か mm を指定してください"));
             // Stored lowercased, so "MM" is kept as "mm".
             l.settings.unit = u;
             return QString();
         }},
        {"--columns", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             const auto n = wholeNumber(v, 1, 10);
             if (!n)
                 return badValue(o, v, QStringLiteral("1から10までの整数を指定してください"));
             // Stored as the number's own text, so "+05" becomes "5".
             l.settings.columns = QString::number(*n);
             return QString();
         }},
        {"--margins", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             // "5" sets all four sides to 5; "10,5,10,5" sets left 10, top 5, right 10, bottom 5;
             // two or three parts are refused.
             const QStringList parts = v.split(QLatin1Char(','));
             if (parts.size() != 1 && parts.size() != 4)
                 return badValue(o, v, QStringLiteral("mm の数を1つか、左,上,右,下の4つをコンマで区切って指定してください"));
             // Every part is checked before any side is stored, so a bad part leaves all margins
             // unchanged; an empty part such as in "1,,2,3" fails plainNumber.
             for (const QString& p : parts) {
                 const auto n = plainNumber(p.trimmed());
                 if (!n || *n < 0)
                     return badValue(o, v, QStringLiteral("0以上の数（mm）を指定してください"));
             }
             for (size_t i = 0; i < 4; ++i)
                 l.settings.margins[i] = parts[parts.size() == 1 ? 0 : static_cast<qsizetype>(i)].trimmed();
             return QString();
         }},
        {"--paper", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             for (const QString& name : kPaperNames) {
                 if (name.compare(v, Qt::CaseInsensitive) == 0) {
                     l.settings.paper = name;
                     return QString();
                 }
             }
             return badValue(o, v, kPaperNames.join(QStringLiteral("、")) + QStringLiteral(" のいずれかを指定してください"));
         }},
        {"--orientation", true, kPdfCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             const QString w = v.toLower();
             if (w == QStringLiteral("portrait"))
                 l.settings.landscape = false;
             else if (w == QStringLiteral("landscape"))
                 l.settings.landscape = true;
             else
                 return badValue(o, v, QStringLiteral("portrait（縦）か landscape（横）を指定してください"));
             return QString();
         }},
        {"--style", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) {
             static const QStringList words = {QStringLiteral("bold"), QStringLiteral("italic"),
                                               QStringLiteral("underline"), QStringLiteral("strike")};
             std::array<bool, 4> styles{};
             // "none" still sets the override, with all four styles off; "bold,bold" is accepted;
             // an empty value splits into one empty word and is refused.
             if (v.compare(QStringLiteral("none"), Qt::CaseInsensitive) != 0) {
                 for (const QString& word : v.split(QLatin1Char(','))) {
                     // The word's position in the list is its index in the styles array, in the
                     // order of the list's boxes.
                     const qsizetype at = words.indexOf(word.trimmed().toLower());
                     if (at < 0)
                         return badValue(o, v,
                                         QStringLiteral("bold、italic、underline、strike をコンマで区切るか、none を指定してください"));
                     styles[static_cast<size_t>(at)] = true;
                 }
             }
             l.settings.styles = styles;
             return QString();
         }},
        {"--html-size", true, kHtmlCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             const auto n = wholeNumber(v, 2, 7);
             if (!n)
                 return badValue(o, v, QStringLiteral("2から7までの整数を指定してください"));
             l.settings.htmlSize = QString::number(*n);
             return QString();
         }},
        {"--per-file", true, kHtmlCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             // The upper bound is the largest 32-bit int, so the count stays within an int.
             const auto n = wholeNumber(v, 1, 2147483647);
             if (!n)
                 return badValue(o, v, QStringLiteral("1以上の整数を指定してください"));
             l.settings.perFile = QString::number(*n);
             return QString();
         }},
        {"--base", true, kHtmlCmd,
         [](CommandLine& l, const QString& o, const QString& v) {
             if (v.isEmpty())
                 return o + QStringLiteral(" にはファイル名を指定してください。");
             l.settings.baseName = v;
             return QString();
         }},
        {"--colour", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) {
             const auto bars = colourOf(v);
             if (!bars)
                 return badValue(o, v,
                                 QStringLiteral("#RGB か #RRGGBB で、各色は 0〜f の16段階（RRGGBB では 00、11 … ff）を指定してください"));
             l.settings.colourBars = bars;
             return QString();
         }},
        {"--text-ja", true, kOutputs,
         [](CommandLine& l, const QString&, const QString& v) { return setText(l.settings.texts[1], v); }},
        {"--text-west", true, kOutputs,
         [](CommandLine& l, const QString&, const QString& v) { return setText(l.settings.texts[2], v); }},
        {"--text-other", true, kOutputs,
         [](CommandLine& l, const QString&, const QString& v) { return setText(l.settings.texts[3], v); }},
        {"--text-ja-file", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) { return setFile(l.settings.textFiles[1], o, v); }},
        {"--text-west-file", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) { return setFile(l.settings.textFiles[2], o, v); }},
        {"--text-other-file", true, kOutputs,
         [](CommandLine& l, const QString& o, const QString& v) { return setFile(l.settings.textFiles[3], o, v); }},
    };
    return table;
}

// "--color" is an alias resolved by a single recursive lookup; every other name must match a table
// entry exactly, with letter case.
const OptionSpec* findOption(const QString& name)
{
    if (name == QStringLiteral("--color"))
        return findOption(QStringLiteral("--colour"));
    for (const OptionSpec& spec : optionTable()) {
        if (name == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

bool isOptionWord(const QString& arg)
{
    // A lone "-" is a plain word; "--" counts as an option word so that the parser can treat it as
    // the end of options.
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
}

} // namespace

ParseResult parseCommandLine(const QStringList& args)
{
    ParseResult result;
    CommandLine& line = result.line;

    // Help and version win wherever they stand, so that a user who asks
    // gets the text even after a mistyped option.
    for (const QString& a : args) {
        if (a == QStringLiteral("--"))
            break;
        if (a == QStringLiteral("-h") || a == QStringLiteral("--help")) {
            line.command = Command::Help;
            return result;
        }
    }
    for (const QString& a : args) {
        if (a == QStringLiteral("--"))
            break;
        if (a == QStringLiteral("-V") || a == QStringLiteral("--version")) {
            line.command = Command::Version;
            return result;
        }
    }

    // Options are collected first and applied later because the command word that decides which of
    // them are allowed may come after them, as in "--size 10 pdf out.pdf".
    struct Given {
        const OptionSpec* spec;
        QString option;
        QString value;
    };
    std::vector<Given> given;
    QStringList words;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // After "--", every argument is a plain word, even one starting with '-'.
        if (optionsEnded || !isOptionWord(a)) {
            words << a;
            continue;
        }
        if (a == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = a;
        std::optional<QString> value;
        // Only a long option is split at its first '=': "--select=" gives an empty value, which
        // the option's apply then refuses, while "-x=1" stays whole and is reported as unknown.
        if (const qsizetype eq = a.indexOf(QLatin1Char('=')); eq > 0 && a.startsWith(QStringLiteral("--"))) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        }
        const OptionSpec* spec = findOption(name);
        if (!spec) {
            result.error = QStringLiteral("不明なオプションです: ") + name;
            return result;
        }
        // The next argument is taken as the value even if it starts with '-', so "--select -foo"
        // selects "-foo".
        if (spec->takesValue && !value) {
            if (i + 1 >= args.size()) {
                result.error = name + QStringLiteral(" には値が必要です。");
                return result;
            }
            value = args[++i];
        } else if (!spec->takesValue && value) {
            result.error = name + QStringLiteral(" は値をとりません: ") + a;
            return result;
        }
        given.push_back(Given{spec, name, value.value_or(QString())});
    }

    // With no plain word the command stays Window.
    if (!words.isEmpty()) {
        const QString& cmd = words.first();
        if (cmd == QStringLiteral("list"))
            line.command = Command::List;
        else if (cmd == QStringLiteral("html"))
            line.command = Command::Html;
        else if (cmd == QStringLiteral("pdf"))
            line.command = Command::Pdf;
        else {
            result.error = QStringLiteral("不明なコマンドです: ") + cmd +
                           QStringLiteral("（list、html、pdf のいずれかです）");
            return result;
        }
    }
    // html and pdf need the command word plus a target; list and the window take only the command
    // word.
    const qsizetype wanted = line.command == Command::Html || line.command == Command::Pdf ? 2 : 1;
    // Only Html or Pdf can fall short here, because a List command always has its own word, so the
    // message chooses between those two.
    if (line.command != Command::Window && words.size() < wanted) {
        result.error = line.command == Command::Html
            ? QStringLiteral("html には出力先のフォルダを指定してください。")
            : QStringLiteral("pdf には出力する PDF ファイルを指定してください。");
        return result;
    }
    // "pdf a.pdf b.pdf" reports "b.pdf"; "list x" reports "x".
    if (words.size() > wanted) {
        result.error = QStringLiteral("余分な引数があります: ") + words[wanted];
        return result;
    }
    if (wanted == 2) {
        line.target = words[1];
        // An empty target such as pdf "" is refused before any option is applied.
        if (line.target.isEmpty()) {
            result.error = QStringLiteral("出力先が空です。");
            return result;
        }
    }

    const unsigned bit = bitOf(line.command);
    // Options run in the order given; the first one not allowed with the command or with a bad
    // value ends parsing.
    for (const Given& g : given) {
        if (!(g.spec->commands & bit)) {
            result.error = g.option + QStringLiteral(" は ") + usedWith(g.spec->commands) +
                           QStringLiteral(" でだけ使えます。");
            return result;
        }
        const QString error = g.spec->apply(line, g.option, g.value);
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    // Checked after every option is applied, so a text and its file conflict whichever is given
    // first.
    for (int c = 1; c <= 3; ++c) {
        const auto i = static_cast<size_t>(c);
        if (line.settings.texts[i] && line.settings.textFiles[i]) {
            // Index 0 is a placeholder so that the class number indexes the name directly.
            static const char* const names[] = {"", "ja", "west", "other"};
            result.error = QStringLiteral("--text-%1 と --text-%1-file は同時に指定できません。")
                               .arg(QLatin1String(names[c]));
            return result;
        }
    }
    return result;
}

// Paper and orientation are not copied here; each margin side is copied on its own, and styles
// become 1 or 0.
void applyOverrides(Settings& s, const SettingOverrides& o)
{
    if (o.printSize)
        s.printFontSize = *o.printSize;
    if (o.unit)
        s.printUnit = *o.unit;
    if (o.columns)
        s.printColumns = *o.columns;
    for (size_t i = 0; i < 4; ++i) {
        if (o.margins[i])
            s.margins[i] = *o.margins[i];
    }
    if (o.styles) {
        for (size_t i = 0; i < 4; ++i)
            s.styles[i] = (*o.styles)[i] ? 1 : 0;
    }
    if (o.htmlSize)
        s.htmlFontSize = *o.htmlSize;
    if (o.perFile)
        s.htmlFontsPerFile = *o.perFile;
    if (o.baseName)
        s.htmlFileName = *o.baseName;
    if (o.colourBars)
        s.htmlColour = *o.colourBars;
    for (int c = 1; c <= 3; ++c) {
        const auto& text = o.texts[static_cast<size_t>(c)];
        if (!text)
            continue;
        // For classes 2 and 3 the sampleSameAsJapanese flag is cleared, so the class uses its own
        // given text instead of following class 1; class 1 has no such flag to clear.
        s.ofClass(c).sampleText = *text;
        if (c > 1)
            s.ofClass(c).sampleSameAsJapanese = 0;
    }
}

QString versionText(const QString& version)
{
    return QStringLiteral("タイポラン（typoran） Version ") + version + QLatin1Char('\n');
}

// The usage text lists the options by hand, so a change to optionTable, a range or a paper name
// has to be matched here.
QString helpText()
{
    return QStringLiteral(
        "使い方:\n"
        "  typoran [--fonts FOLDER]...\n"
        "      ウィンドウを開きます\n"
        "  typoran list [--json] [--fonts FOLDER]...\n"
        "      フォントの一覧を表示します\n"
        "  typoran html FOLDER [オプション]...\n"
        "      選択したフォントの HTML を FOLDER に出力します\n"
        "  typoran pdf FILE [オプション]...\n"
        "      選択したフォントの見本を PDF ファイルに印刷します\n"
        "  typoran --help | --version\n"
        "\n"
        "共通のオプション:\n"
        "  --fonts FOLDER     FOLDER のフォントを、インストールせずにこの実行だけ一覧に加えます\n"
        "                     （何度でも指定できます）\n"
        "  -h, --help         この説明を表示します\n"
        "  -V, --version      バージョンを表示します\n"
        "\n"
        "list のオプション:\n"
        "  --json             JSON の配列で出力します\n"
        "  （JSON でないときは 1 行に 1 フォント、タブ区切りで: 分類番号、分類名、文字セット、\n"
        "   フォント名、英語名、スタイル数、そのあとにファイルと形式の組。\n"
        "   タブ・改行・\\ は \\t・\\n・\\\\ と書きます）\n"
        "\n"
        "html と pdf のオプション（指定しないものは font.ini の設定のままです）:\n"
        "  --select PATTERNS  名前がパターンに合うフォントを選択します（; で区切って複数、\n"
        "                     ? * # [..] が使えます。全角・半角、大文字・小文字、かなの違いは無視）\n"
        "  --class N          分類 N（1 日本語、2 欧文、3 その他）のフォントだけにします（何度でも）\n"
        "                     どちらもなければ、すべてのフォントを選択します\n"
        "  --force            出力先に同じ名前のファイルがあっても上書きします\n"
        "  --style LIST       bold,italic,underline,strike をコンマで区切って、または none\n"
        "  --colour COLOUR    文字色 #RGB または #RRGGBB（各色 16 段階。--color も可）\n"
        "  --text-ja TEXT     日本語フォントの文字列（改行で行を分けます）\n"
        "  --text-west TEXT   欧文フォントの文字列（「日本語と同じ」は外れます）\n"
        "  --text-other TEXT  その他フォントの文字列（「日本語と同じ」は外れます）\n"
        "  --text-ja-file FILE, --text-west-file FILE, --text-other-file FILE\n"
        "                     文字列を UTF-8 のテキストファイルから読みます\n"
        "\n"
        "html だけのオプション:\n"
        "  --html-size N      HTML のフォントサイズ（2〜7）\n"
        "  --per-file N       1 つの HTML に出力するフォント数\n"
        "  --base NAME        出力ファイル名（NAME01.html、NAME02.html …）\n"
        "\n"
        "pdf だけのオプション:\n"
        "  --size N           印刷フォントサイズ\n"
        "  --unit UNIT        サイズの単位 point または mm\n"
        "  --columns N        段組数（1〜10）\n"
        "  --margins MM       余白 mm（1 つで四辺とも、または 左,上,右,下）\n"
        "  --paper NAME       用紙 A3、A4、A5、B4、B5（JIS）、Letter、Legal（既定は A4）\n"
        "  --orientation O    portrait（縦、既定）または landscape（横）\n"
        "\n"
        "終了コード: 0 完了、1 引数の誤り、2 出力できなかったとき（ファイルやフォルダに書けない、\n"
        "Ctrl+C で中断したなど）。\n"
        "ディスプレイがなくても、そのまま動きます。\n");
}

} // namespace typoran
