#include "html/HtmlExport.h"

#include "catalogue/Catalogue.h"
#include "html/ColourPage.h"
#include "html/HtmlPageFormat.h"
#include "html/HtmlSettingsPage.h"
#include "output/OutputSettings.h"
#include "output/SelectionSummary.h"
#include "phrases/SampleTextsPage.h"
#include "platform/BusyState.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringBuilder>
#include <climits>
#include <cmath>

namespace typoran {

namespace {

const QString kIdleCaption = QStringLiteral("HTML出力");
const QChar kSeparator = QChar('/');
// Often enough for a percentage to count up smoothly.
constexpr qint64 kDrawIntervalMs = 40;

} // namespace

HtmlExport::HtmlExport(const HtmlExportControls& controls, QObject* parent) : QObject(parent), c_(controls) {}

void HtmlExport::Command2_Click()
{
    outcome_ = Outcome::Stopped;
    failureCause_.clear();
    try {
        run();
    } catch (const PlatformError& e) {
        outcome_ = Outcome::Failed;
        failureCause_ = e.description();
        if (e.kind() == PlatformError::Kind::PathNotFound)
            showFailure(QStringLiteral("フォルダ作成時にエラーが発生しました！") + kCrLf +
                        QStringLiteral("無効なドライブ、無効なファイル名を指定している可能性があります。") + kCrLf +
                        QStringLiteral("設定している出力パスを確認してください。"));
        else
            showFailure(QStringLiteral("HTML出力時にエラーが発生しました！") + kCrLf + e.description());
    } catch (const std::exception& e) {
        outcome_ = Outcome::Failed;
        failureCause_ = QString::fromLocal8Bit(e.what());
        showFailure(QStringLiteral("HTML出力時にエラーが発生しました！") + kCrLf + QString::fromLocal8Bit(e.what()));
    }
}

void HtmlExport::showFailure(const QString& text)
{
    c_.dialogs->message(c_.window, MessageRequest{text, Icon::Warning, Buttons::Ok, -1, c_.caption});
}

void HtmlExport::run()
{
    auto ask = [this](const QString& text, Icon icon, Buttons buttons) {
        return c_.dialogs->message(c_.window, MessageRequest{text, icon, buttons, -1, c_.caption});
    };

    // The separator stays in the box even when the export stops below.
    TextBox* Text3 = c_.settings->Text3;
    if (!Text3->text().endsWith(kSeparator))
        Text3->setText(Text3->text() + kSeparator);

    if (c_.output->CheckOutputSettings(OutputKind::Html, true))
        return;

    const QString folder = Text3->text();
    const int selected = c_.catalogue->list().selectedCount();
    if (ask(QStringLiteral("選択されている、") + QString::number(selected) + QStringLiteral("個のフォントを、") +
                kCrLf + folder + QStringLiteral(" にHTML出力しますか？") + kCrLf + QStringLiteral("ファイル数は、") +
                c_.settings->Label31->text() + QStringLiteral("です。"),
            Icon::Information, Buttons::YesNo) != Answer::Yes)
        return;

    if (!folderExists(folder)) {
        if (ask(folder + QStringLiteral(" は存在しません。") + kCrLf + QStringLiteral("フォルダを作成しますか？"),
                Icon::Question, Buttons::OkCancel) != Answer::Ok)
            return;
        // Outermost level first; the text ends in the separator, so the last
        // piece is empty and the innermost level has been made when the
        // loop ends.
        const QStringList pieces = folder.split(kSeparator);
        QString path = pieces.first() + kSeparator;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (!folderExists(path))
                createFolder(path);
            path += pieces[i] + kSeparator;
        }
    }

    const QString base = c_.settings->Text5->text();
    if (anyFileMatches(folder, base + QStringLiteral("??.html")) &&
        ask(QStringLiteral("出力先に同じファイル名のHTMLが存在しています。") + kCrLf +
                QStringLiteral("既に存在しているHTMLに上書きしますか？"),
            Icon::Warning, Buttons::YesNo) != Answer::Yes)
        return;

    {
        BusyState busy(c_.window, c_.Command2, kIdleCaption);
        writePages(folder);
    }
    outcome_ = Outcome::Done;

    if (ask(QStringLiteral("HTMLファイルを作成しました。") + kCrLf + QStringLiteral("作成したHTMLを開きますか？"),
            Icon::Question, Buttons::YesNo) == Answer::Yes)
        c_.dialogs->openWithDesktop(folder + htmlPageFileName(base, 1));
}

void HtmlExport::writePages(const QString& folder)
{
    // A greyed box styles the pages as it styles the list.
    const SampleStyles styles = c_.styles ? c_.styles() : SampleStyles{};
    // Built once: every row of a class carries the same cell.
    QString cells[4];
    for (int cls = 1; cls <= 3; ++cls)
        cells[cls] = SampleCell(c_.output->LoadSampleLines(c_.texts->sampleClass(cls)), styles);

    const SortedList& list = c_.catalogue->list();
    const int total = list.count();
    const double perFile = numberValue(c_.settings->Combo5->text());
    const double pageCount = std::ceil(list.selectedCount() / perFile);

    HtmlPageSet set;
    set.caption = c_.caption;
    set.summary = longSelectionSummary(*c_.catalogue);
    set.base = c_.settings->Text5->text();
    set.size = c_.settings->Combo4->text();
    set.color = c_.colours->HtmlColor();
    set.date = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    set.pages = pageCount >= 1 ? static_cast<int>(std::min(pageCount, double(INT_MAX))) : 0;

    const QString separator = htmlSeparatorRow();
    QPushButton* button = c_.Command2;
    QElapsedTimer sinceDrawn;
    int scan = 0; // goes on across pages: each page starts where the last stopped
    // The pages are made here while threads of their own write the ones
    // before: emptying, filling and closing a file takes the system about
    // as long as making its text.
    QueuedTextFiles out;
    for (int page = 1; page <= set.pages; ++page) {
        out.open(folder + htmlPageFileName(set.base, page));
        // A block of lines goes to the writer as one text joined by CR LF:
        // the same bytes, with one conversion instead of one per line.
        out.writeLine(htmlPageOpening(set, page).join(kCrLf));
        double rows = 0;
        while (rows < perFile && scan < total) {
            if (list.isSelected(scan)) {
                if (c_.stopRequested && c_.stopRequested())
                    throw PlatformError(QStringLiteral("中断しました。"));
                const FontEntry entry = c_.catalogue->entry(scan);
                out.writeLine(htmlFontRow(set, entry.faceName(), cells[entry.classOf()]) % kCrLf % separator);
                ++rows;
            }
            ++scan;
            const QString progress = QString::number(100.0 / total * scan, 'f', 1) + QChar('%');
            if (progress != button->text()) {
                button->setText(progress);
                emit captionShown(progress);
                // Nothing returns to the event loop until the end, so the
                // button is drawn here; at most once per frame interval,
                // since drawing costs more than writing a font's row.
                if (!sinceDrawn.isValid() || sinceDrawn.elapsed() >= kDrawIntervalMs) {
                    sinceDrawn.start();
                    button->repaint();
                }
            }
        }
        out.writeLine(htmlPageClosing(set, page).join(kCrLf));
        out.close();
    }
    out.finish();
}

} // namespace typoran
