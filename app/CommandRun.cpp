#include "app/CommandRun.h"

#include "app/Form1.h"
#include "app/Settings.h"
#include "catalogue/Catalogue.h"
#include "html/HtmlExport.h"
#include "html/HtmlSettingsPage.h"
#include "output/OutputSettings.h"
#include "platform/Errors.h"
#include "platform/ExitSignals.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/UnattendedDialogs.h"
#include "print/PrintJob.h"
#include "selection/SelectionCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPrinter>
#include <QStringDecoder>

#include <memory>

namespace typoran {

namespace {

void writeText(FILE* f, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}

// A field of a tab-separated line: the separators and the escape itself
// written as escapes, so that any name or path stays on its line.
QString field(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QString formatWithIndex(const FontFileInfo& f)
{
    if (!f.collection)
        return f.format;
    return f.format + QStringLiteral(", collection index ") + QString::number(f.index & 0xFFFF);
}

// The bar drawn over itself on a terminal: the captions the outputs show
// on their buttons ("12.5%") as a row of marks.
class ProgressBar {
public:
    ProgressBar(FILE* err, bool enabled) : err_(err), enabled_(enabled) {}
    ~ProgressBar() { finish(); }
    void show(const QString& caption)
    {
        if (!enabled_ || !caption.endsWith(QLatin1Char('%')))
            return;
        bool ok = false;
        const double percent = caption.chopped(1).toDouble(&ok);
        if (!ok)
            return;
        constexpr int kWidth = 40;
        const int filled = std::clamp(static_cast<int>(percent / 100 * kWidth), 0, kWidth);
        writeText(err_, QStringLiteral("\r[") + QString(filled, QLatin1Char('#')) +
                            QString(kWidth - filled, QLatin1Char('-')) + QStringLiteral("] ") +
                            caption.rightJustified(6));
        std::fflush(err_);
        shown_ = true;
    }
    void finish()
    {
        if (shown_)
            writeText(err_, QStringLiteral("\n"));
        shown_ = false;
    }

private:
    FILE* err_;
    bool enabled_;
    bool shown_ = false;
};

// Takes the text of a sample-text file: UTF-8, a byte-order mark dropped,
// each line break made a CR LF as in the box.
QString textOfFile(const QByteArray& bytes, bool& valid)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    valid = !decode.hasError();
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One newline at the end ends the last line; it starts no empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QPageSize::PageSizeId paperId(const QString& name)
{
    if (name == QStringLiteral("A3"))
        return QPageSize::A3;
    if (name == QStringLiteral("A5"))
        return QPageSize::A5;
    if (name == QStringLiteral("B4"))
        return QPageSize::JisB4;
    if (name == QStringLiteral("B5"))
        return QPageSize::JisB5;
    if (name == QStringLiteral("Letter"))
        return QPageSize::Letter;
    if (name == QStringLiteral("Legal"))
        return QPageSize::Legal;
    return QPageSize::A4;
}

} // namespace

void tellUser(FILE* err, const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    writeText(err, QStringLiteral("typoran: ") + t + QLatin1Char('\n'));
    std::fflush(err);
}

int listFaces(const CommandLine& line, FontSystem& fonts, int out)
{
    Catalogue catalogue;
    catalogue.fill(fonts);
    QJsonArray array;
    QString text;
    for (int i = 0; i < catalogue.count(); ++i) {
        const FontEntry entry = catalogue.entry(i);
        const FontFamilyInfo info = fonts.familyInfo(entry.faceName());
        if (line.json) {
            QJsonArray files;
            for (const FontFileInfo& f : info.files) {
                QJsonObject file{{QStringLiteral("path"), f.path},
                                 {QStringLiteral("format"), f.format},
                                 {QStringLiteral("index"), f.index}};
                if (f.collection)
                    file.insert(QStringLiteral("collectionIndex"), f.index & 0xFFFF);
                files.append(file);
            }
            array.append(QJsonObject{{QStringLiteral("class"), entry.classOf()},
                                     {QStringLiteral("className"), className(entry.classOf())},
                                     {QStringLiteral("charSet"), entry.charSet()},
                                     {QStringLiteral("face"), entry.faceName()},
                                     {QStringLiteral("family"), info.defaultName},
                                     {QStringLiteral("styles"), static_cast<int>(info.files.size())},
                                     {QStringLiteral("files"), files}});
            continue;
        }
        QStringList fields{QString::number(entry.classOf()), className(entry.classOf()),
                           QString::number(entry.charSet()), field(entry.faceName()), field(info.defaultName),
                           QString::number(info.files.size())};
        for (const FontFileInfo& f : info.files)
            fields << field(f.path) << formatWithIndex(f);
        text += fields.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    try {
        writeAllTo(out, line.json ? QJsonDocument(array).toJson(QJsonDocument::Indented) : text.toUtf8());
    } catch (const PlatformError& e) {
        tellUser(stderr, QStringLiteral("標準出力に書き出せませんでした: ") + e.description());
        return kExitFailure;
    }
    return kExitDone;
}

int runOutput(const CommandLine& line, FontSystem& fonts, FILE* err, bool showProgress)
{
    const bool html = line.command == Command::Html;
    const QString target = QDir::cleanPath(QDir::current().absoluteFilePath(line.target));

    SettingOverrides settings = line.settings;
    static const char* const kTextFileOption[] = {"", "--text-ja-file", "--text-west-file", "--text-other-file"};
    for (int c = 1; c <= 3; ++c) {
        const auto& file = settings.textFiles[static_cast<size_t>(c)];
        if (!file)
            continue;
        try {
            bool valid = false;
            settings.texts[static_cast<size_t>(c)] = textOfFile(readWholeFile(*file), valid);
            if (!valid) {
                tellUser(err, QLatin1String(kTextFileOption[c]) + QStringLiteral(": ") + *file +
                                  QStringLiteral(": UTF-8 のテキストではありません。"));
                return kExitUsage;
            }
        } catch (const PlatformError& e) {
            tellUser(err, QLatin1String(kTextFileOption[c]) + QStringLiteral(": ") + *file + QStringLiteral(": ") +
                              e.description());
            return kExitUsage;
        }
    }
    if (!html && !line.force && isPlainFile(target)) {
        tellUser(err, target + QStringLiteral(": ファイルがすでにあります。上書きするには --force を指定してください。"));
        return kExitUsage;
    }

    // Every box the window would show is answered here: the questions that
    // lead on get their Yes, the overwrite question gets --force, the offer
    // to open the result gets No; what a box says is kept for the user.
    bool overwriteRefused = false;
    std::vector<MessageRequest> said;
    UnattendedDialogs dialogs([&](const MessageRequest& r) {
        switch (r.buttons) {
        case Buttons::Ok:
            said.push_back(r);
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
            if (r.icon == Icon::Warning) {
                if (line.force)
                    return Answer::Yes;
                overwriteRefused = true;
                return Answer::No;
            }
            return r.icon == Icon::Question ? Answer::No : Answer::Yes;
        }
        return Answer::Cancel;
    });
    auto printers = makeSystemPrinters();
    // The hidden window goes with the process (see kCommandsTakeApart).
    struct LeftToTheProcess {
        void operator()(Form1* form) const
        {
            if (kCommandsTakeApart)
                delete form;
        }
    };
    const std::unique_ptr<Form1, LeftToTheProcess> window(
        new Form1(fonts, *printers, dialogs, QCoreApplication::applicationDirPath()));
    Form1& form = *window;
    form.startUp();
    // A "font.ini" that could not be read does not stop the run, as it does
    // not stop the window; the notices of a first start or a new version
    // are for the window's user only.
    for (const MessageRequest& r : said) {
        if (r.icon == Icon::Warning)
            tellUser(err, form.AppFolder + QStringLiteral("font.ini: ") + r.text);
    }
    said.clear();

    // The options change the record of the settings the window now holds,
    // and the window takes the changed record as it takes "font.ini".
    Settings record = form.collectSettings();
    applyOverrides(record, settings);
    form.applySettings(record);

    if (line.select) {
        dialogs.setInputText(*line.select);
        form.selection().M15_Click();
    } else {
        form.selection().M11_Click();
    }
    if (!line.classes.empty()) {
        Catalogue& cat = form.catalogue();
        for (int i = 0; i < cat.count(); ++i) {
            if (std::find(line.classes.begin(), line.classes.end(), cat.classOf(i)) == line.classes.end())
                cat.setSelected(i, false);
        }
    }
    form.output().UpdateSummary(false);

    // Ctrl+C, SIGTERM and SIGHUP end the output as a failure at its next
    // font: a PDF is removed, no page is left looking whole.
    ExitSignals interrupt(nullptr);
    form.printJob->setStopRequest([&interrupt] { return interrupt.poll(); });
    form.htmlExport().setStopRequest([&interrupt] { return interrupt.poll(); });
    ProgressBar bar(err, showProgress);
    bool done = false;
    bool failed = false;
    QString cause;
    if (html) {
        form.htmlPage().Text3->setText(target + QLatin1Char('/'));
        QObject::connect(&form.htmlExport(), &HtmlExport::captionShown, &form,
                         [&bar](const QString& c) { bar.show(c); });
        form.htmlExport().Command2_Click();
        done = form.htmlExport().lastOutcome() == HtmlExport::Outcome::Done;
        failed = form.htmlExport().lastOutcome() == HtmlExport::Outcome::Failed;
        cause = form.htmlExport().lastFailureCause();
    } else {
        QPrinter* printer = printers->qprinter();
        if (!printer) {
            tellUser(err, target + QStringLiteral(": PDF プリンタを使えません。"));
            return kExitFailure;
        }
        setUpPdfPrinter(*printer);
        printer->setOutputFileName(target);
        if (settings.paper)
            printer->setPageSize(QPageSize(paperId(*settings.paper)));
        if (settings.landscape)
            printer->setPageOrientation(*settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QObject::connect(form.printJob, &PrintJob::captionShown, &form, [&bar](const QString& c) { bar.show(c); });
        form.printJob->Command5_Click();
        done = form.printJob->lastOutcome() == PrintJob::Outcome::Done;
        failed = form.printJob->lastOutcome() == PrintJob::Outcome::Failed;
    }
    bar.finish();

    for (const MessageRequest& r : said) {
        QString text = failed ? target + QStringLiteral(": ") + r.text : r.text;
        // The window's box for a folder that cannot be made gives no cause.
        if (failed && !cause.isEmpty() && !r.text.contains(cause))
            text += QStringLiteral("\n原因：") + cause;
        tellUser(err, text);
    }
    if (done)
        return kExitDone;
    if (failed)
        return kExitFailure;
    if (overwriteRefused)
        tellUser(err, target + QStringLiteral(": 同じ名前の HTML ファイルがすでにあります。上書きするには --force を指定してください。"));
    return kExitUsage;
}

} // namespace typoran
