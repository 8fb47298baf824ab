// Cost of the HTML export through the window's button, against the floor of
// writing the same bytes with plain buffered file writes.
// Two catalogues: the machine's fonts (FONTCONFIG_FILE decides which) and a
// large made-up one; all fonts selected, 30 per page, the window shown so
// that the progress caption is really drawn.
// Usage: bench_html [made-up families, default 3000] [folder to keep pages in]
// BENCH_HIDDEN=1 leaves the window hidden: the writing alone, without drawing.

#include "app/Form1.h"
#include "catalogue/Catalogue.h"
#include "html/HtmlSettingsPage.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Text.h"

#include "bench/BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace typoran;

namespace {

double secondsMedianOf5(const std::function<void()>& work)
{
    return bench::medianOf(5, work) / 1000.0;
}

// Goes on at every question and does not open the pages at the end.
class GoAhead final : public Dialogs {
public:
    Answer message(QWidget*, const MessageRequest& r) override
    {
        if (r.text.startsWith(QStringLiteral("HTMLファイルを作成しました。")))
            return Answer::No;
        if (r.icon == Icon::Warning && r.buttons == Buttons::Ok) {
            std::fprintf(stderr, "export failed: %s\n", r.text.toUtf8().constData());
            failed = true;
        }
        return r.buttons == Buttons::OkCancel ? Answer::Ok : r.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString input(QWidget*, const InputRequest&) override { return {}; }
    bool printDialog(QWidget*, QPrinter*, bool) override { return false; }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    bool openWithDesktop(const QString&) override { return true; }
    bool failed = false;
};

struct PageFile {
    QString name;
    QByteArray bytes;
};

std::vector<PageFile> readPages(const QString& folder)
{
    std::vector<PageFile> pages;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(folder + name);
        f.open(QIODevice::ReadOnly);
        pages.push_back({name, f.readAll()});
    }
    return pages;
}

// The same files written with stdio: the least any export could spend.
void writePlain(const QString& folder, const std::vector<PageFile>& pages)
{
    for (const PageFile& p : pages) {
        std::FILE* f = std::fopen(QFile::encodeName(folder + p.name).constData(), "wb");
        if (!f)
            return;
        std::fwrite(p.bytes.constData(), 1, static_cast<size_t>(p.bytes.size()), f);
        std::fclose(f);
    }
}

void measure(const char* label, Form1& form, GoAhead& dialogs, const QString& folder)
{
    Catalogue& cat = form.catalogue();
    cat.selectAll();
    form.output().UpdateSummary(false);
    form.htmlPage().Combo5->setText(QStringLiteral("30"));
    form.htmlPage().Text3->setText(folder);

    const double exportSeconds = secondsMedianOf5([&] { form.Command2->click(); });
    const std::vector<PageFile> pages = readPages(folder);
    qint64 bytes = 0;
    for (const PageFile& p : pages)
        bytes += p.bytes.size();
    const QString floorFolder = folder.chopped(1) + QStringLiteral("-plain/");
    QDir().mkpath(floorFolder);
    const double floorSeconds = secondsMedianOf5([&] { writePlain(floorFolder, pages); });

    // How much of the export the conversion to CP932 alone takes.
    QStringList texts;
    for (const PageFile& p : pages)
        texts << decodeCp932(p.bytes);
    const double encodeSeconds = secondsMedianOf5([&] {
        for (const QString& t : texts)
            encodeCp932(t);
    });

    const int fonts = cat.list().selectedCount();
    std::printf("%s\n", label);
    std::printf("  fonts %d (catalogue %d), files %zu, bytes %lld%s\n", fonts, cat.count(), pages.size(),
                static_cast<long long>(bytes), dialogs.failed ? "  (EXPORT FAILED)" : "");
    std::printf("  export           %9.4f s (median of 5)\n", exportSeconds);
    std::printf("  plain writes     %9.4f s (median of 5)\n", floorSeconds);
    std::printf("  ratio            %9.2f   (target <= 2)\n", floorSeconds > 0 ? exportSeconds / floorSeconds : 0.0);
    std::printf("  CP932 conversion %9.4f s of the export (median of 5)\n", encodeSeconds);
    std::printf("  per font         %9.2f us\n", fonts > 0 ? exportSeconds * 1e6 / fonts : 0.0);
}

std::vector<std::pair<QString, int>> madeUpFamilies(int n)
{
    static const char16_t* const japanese[] = {u"ゴシック", u"明朝", u"丸ゴシック", u"教科書体", u"行書"};
    static const char* const latin[] = {"Sans", "Serif", "Mono", "Grotesk", "Slab"};
    std::vector<std::pair<QString, int>> families;
    for (int i = 0; i < n; ++i) {
        const QString num = QString::number(i);
        switch (i % 4) {
        case 0:
            families.push_back({QStringLiteral("ベンチ") + QString::fromUtf16(japanese[i % 5]) + num, 128});
            break;
        case 1:
            families.push_back({QStringLiteral("Bench ") + QString::fromLatin1(latin[i % 5]) + QChar(' ') + num, 0});
            break;
        case 2:
            families.push_back({QStringLiteral("Bench & Co <") + num + QChar('>'), 0});
            break;
        default:
            families.push_back({QStringLiteral("ไทย Symbol ") + num, i % 8 == 3 ? 222 : 2});
        }
    }
    return families;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    bench::reportFontSet();

    QTemporaryDir programFolder;
    QTemporaryDir scratch;
    // A second argument keeps the pages in that folder, to look at them.
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    GoAhead dialogs;
    FontSystem fonts;
    std::unique_ptr<Printers> printers = makeSystemPrinters();
    Form1 form(fonts, *printers, dialogs, programFolder.path());
    form.startUp();
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        form.showStartWindow();
    for (int i = 0; i < 200 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    measure("machine fonts, 30 per page", form, dialogs, work + QStringLiteral("/machine/"));

    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    form.catalogue().fillFrom(madeUpFamilies(n));
    measure(QStringLiteral("made-up catalogue of %1 families, 30 per page").arg(n).toUtf8().constData(), form,
            dialogs, work + QStringLiteral("/large/"));
    return 0;
}
