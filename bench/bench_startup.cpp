// Start-up of the main window against a minimal Qt window, and the cost of
// reading and writing "font.ini".
//
//   bench_startup --minimal          a QWidget shown and laid out, then exit
//   bench_startup --label            the same window with one line of Japanese text
//   bench_startup --naive            every family in a QListWidget row in its own face, then exit
//   bench_startup --app FOLDER       the main window started up, shown and laid out, then exit
//   bench_startup --ini FOLDER       median time of reading and writing font.ini
//
// The first four print "idle NS", the monotonic clock when the event loop
// went idle, so that a caller can time the start-up without the teardown.
//
// Run the first two under hyperfine for the process-level ratio.

#include "app/Form1.h"
#include "app/SettingsFile.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Answers every box with its first button, so nothing waits for a person.
class QuietDialogs final : public typoran::Dialogs {
public:
    typoran::Answer message(QWidget*, const typoran::MessageRequest& r) override
    {
        return r.buttons == typoran::Buttons::YesNo ? typoran::Answer::Yes : typoran::Answer::Ok;
    }
    QString input(QWidget*, const typoran::InputRequest&) override { return {}; }
    bool printDialog(QWidget*, QPrinter*, bool) override { return false; }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    bool openWithDesktop(const QString&) override { return true; }
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Resident memory that belongs to no file: what the program itself holds,
// as opposed to pages of font files it has read.
long anonymousKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLong();
    return -1;
}

// The mappings that hold the most resident memory, largest first: which font
// files and libraries the first screen has touched.
void printLargestMappings(int count)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, long> rss;
    QByteArray name;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            name = fields.size() >= 6 ? fields[5] : QByteArray("[anonymous]");
        else if (line.startsWith("Rss:") && fields.size() >= 2)
            rss[name] += fields[1].toLong();
    }
    std::vector<std::pair<long, QByteArray>> sorted;
    for (auto it = rss.cbegin(); it != rss.cend(); ++it)
        sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < count && i < static_cast<int>(sorted.size()); ++i)
        std::printf("  %7ld KiB  %s\n", sorted[static_cast<size_t>(i)].first, sorted[static_cast<size_t>(i)].second.constData());
}

// Font files as their mappings hold them: the resident pages of every
// mapping added up (what the process is charged), and the distinct pages of
// the file among them (what one mapping per file would hold).
void printFontFilePages()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly))
        return;
    const long page = sysconf(_SC_PAGESIZE);
    struct PerFile {
        long mappings = 0;
        long charged = 0;
        QSet<quint64> distinct;
    };
    QHash<QByteArray, PerFile> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || !f[5].contains("/fonts/"))
            continue;
        const QList<QByteArray> range = f[0].split('-');
        const quint64 start = range[0].toULongLong(nullptr, 16);
        const quint64 end = range[1].toULongLong(nullptr, 16);
        const quint64 offset = f[2].toULongLong(nullptr, 16);
        PerFile& file = files[f[5]];
        ++file.mappings;
        const quint64 pages = (end - start) / static_cast<quint64>(page);
        std::vector<quint64> entries(pages);
        if (!pagemap.seek(static_cast<qint64>(start / static_cast<quint64>(page) * 8)))
            continue;
        pagemap.read(reinterpret_cast<char*>(entries.data()), static_cast<qint64>(pages * 8));
        for (quint64 i = 0; i < pages; ++i) {
            if (entries[i] >> 63) {
                ++file.charged;
                file.distinct.insert(offset / static_cast<quint64>(page) + i);
            }
        }
    }
    long charged = 0, distinct = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        charged += it->charged;
        distinct += it->distinct.size();
    }
    std::printf("font files: %lld files, %ld KiB resident in their mappings, %ld KiB distinct pages\n",
                static_cast<long long>(files.size()), charged * page / 1024, distinct * page / 1024);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it->charged * page >= 512 * 1024)
            std::printf("  %2ld mappings %6ld KiB, distinct %6ld KiB  %s\n", it->mappings, it->charged * page / 1024,
                        static_cast<long>(it->distinct.size()) * page / 1024, it.key().constData());
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    if (argc >= 2 && (qstrcmp(argv[1], "--app") == 0 || qstrcmp(argv[1], "--phases") == 0))
        typoran::startLoadingFonts();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Each mode ends when the event loop is first idle after the window is
    // shown. It prints when that was on the monotonic clock, for a caller
    // that read the clock before starting this process: the start-up
    // without the teardown that follows. The clock is read before quitting:
    // quitting closes the windows, and the program's window saves its
    // settings as it closes.
    auto runUntilIdle = [&app](bool printIdle = true, const std::function<void()>& atIdle = {}) {
        timespec idle{};
        QTimer::singleShot(0, &app, [&idle, &atIdle] {
            clock_gettime(CLOCK_MONOTONIC, &idle);
            if (atIdle)
                atIdle();
            QCoreApplication::quit();
        });
        const int rc = app.exec();
        if (printIdle)
            std::printf("idle %lld\n", static_cast<long long>(idle.tv_sec) * 1000000000LL + idle.tv_nsec);
        return rc;
    };
    if (args.size() >= 2 && args[1] == "--minimal") {
        QWidget w;
        w.resize(667, 600);
        w.show();
        return runUntilIdle();
    }
    if (args.size() >= 2 && args[1] == "--label") {
        // The same empty window with one line of Japanese text: what Qt's
        // font database costs before any font of the list is touched.
        QLabel w(QStringLiteral("フォントリストの設定"));
        w.resize(667, 600);
        w.show();
        return runUntilIdle();
    }
    if (args.size() >= 2 && args[1] == "--naive") {
        QListWidget list;
        for (const QString& family : QFontDatabase::families()) {
            auto* item = new QListWidgetItem(family, &list);
            QFont f(family);
            f.setPointSize(20);
            item->setFont(f);
        }
        list.resize(667, 600);
        list.show();
        return runUntilIdle();
    }
    if (args.size() >= 3 && (args[1] == "--app" || args[1] == "--phases")) {
        const bool phases = args[1] == "--phases";
        QElapsedTimer t;
        t.start();
        auto lap = [&](const char* what) {
            if (phases)
                std::printf("%-28s %7.1f ms  %6ld KiB resident, %6ld KiB anonymous\n", what,
                            t.nsecsElapsed() / 1e6, residentKiB(), anonymousKiB());
            t.restart();
        };
        typoran::FontSystem fonts;
        auto printers = typoran::makeSystemPrinters();
        lap("fonts and printers");
        QuietDialogs dialogs;
        typoran::Form1 form(fonts, *printers, dialogs, args[2]);
        lap("window and controls");
        form.startUp();
        lap("settings and catalogue");
        form.showStartWindow();
        lap("show, layout, row fonts");
        const int rc = runUntilIdle(!phases, [&lap] { lap("first paint, idle"); });
        if (phases) {
            std::printf("%d fonts\n", form.catalogue().count());
            const typoran::FacesOpenedAhead::Counts ahead = typoran::FacesOpenedAhead::counts();
            std::printf("first screen: %d faces opened ahead and taken, %d opened on the window's thread\n",
                        ahead.handedOver, ahead.openedElsewhere);
            printLargestMappings(15);
            printFontFilePages();
        }
        return rc;
    }
    if (args.size() >= 3 && args[1] == "--ini") {
        typoran::FontSystem fonts;
        auto printers = typoran::makeSystemPrinters();
        QuietDialogs dialogs;
        typoran::Form1 form(fonts, *printers, dialogs, args[2]);
        form.startUp();
        const QString path = args[2] + "/font.ini";
        std::vector<double> writes, reads;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer t;
            t.start();
            typoran::SettingsFile::save(path, typoran::SettingsFile::write(form.collectSettings(), form.AppVersion));
            writes.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const typoran::SettingsRead read = typoran::SettingsFile::read(path, form.AppVersion);
            form.applySettings(read.settings, read.fieldsRead);
            reads.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("font.ini write (build + replace on disk): median %.3f ms\n", median(writes));
        std::printf("font.ini read (decode + apply to controls): median %.3f ms\n", median(reads));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_startup --minimal | --app FOLDER | --ini FOLDER\n");
    return 2;
}
