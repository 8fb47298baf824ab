// Printing to a real CUPS queue, the way a user with a printer prints: the
// test runs a CUPS server of its own (its own folder, its own socket, no
// port) with one queue that writes each job into a file, chooses that queue
// in the program's printer setup, prints, waits for CUPS to complete the
// job and reads the pages the queue wrote.

#include "app/Form1.h"
#include "catalogue/Catalogue.h"
#include "output/OutputSettings.h"
#include "output/PrintPage.h"
#include "phrases/SampleTextsPage.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace typoran {
namespace {

const QString kQueue = QStringLiteral("Typoran-Test");

QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // A missing tool (poppler-utils) fails the test that needs it.
    if (!process.waitForStarted(30000))
        ADD_FAILURE() << program.toStdString() << " is missing (scripts/install-deps.sh --test installs it)";
    const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (ok)
        *ok = done;
    if (!done)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// A CUPS server for one test run, stopped by its destructor.
class CupsServer {
public:
    ~CupsServer()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000))
                cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }

    // Empty when the server runs with the queue; else what went wrong.
    QString start()
    {
        const QString cupsd = tool("cupsd");
        lpadmin_ = tool("lpadmin");
        lpstat_ = tool("lpstat");
        if (cupsd.isEmpty() || lpadmin_.isEmpty() || lpstat_.isEmpty())
            return QStringLiteral("cupsd, lpadmin or lpstat is missing (scripts/install-deps.sh --test installs them)");
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        const QString d = dir_.path();
        // The server hands jobs to its filters as another user when it runs
        // as root: they must reach the folder and write the output.
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
        for (const char* sub : {"out", "spool", "spool/tmp", "state", "cache", "log"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(d + "/out", QFileDevice::Permissions(0x7777));
        socket_ = d + "/cups.sock";
        output_ = d + "/out/sheets.pdf";

        QString user, group;
        if (geteuid() == 0) {
            user = "lp";
            group = "lp";
        } else {
            const passwd* pw = getpwuid(geteuid());
            const struct group* gr = getgrgid(getegid());
            user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(geteuid());
            group = gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(getegid());
        }
        const QString systemGroup = geteuid() == 0 ? QStringLiteral("root") : group;
        if (!writeFile(d + "/cupsd.conf", QStringLiteral("Listen %1\n"
                                                         "LogLevel warn\n"
                                                         "WebInterface No\n"
                                                         "Browsing No\n"
                                                         "DefaultAuthType None\n"
                                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                         "  </Limit>\n</Policy>\n")
                                              .arg(socket_)) ||
            !writeFile(d + "/cups-files.conf",
                       QStringLiteral("ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                                      "TempDir %1/spool/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                      "PageLog %1/log/page_log\nPrintcap %1/printcap\nDataDir /usr/share/cups\n"
                                      "ServerBin /usr/lib/cups\nFileDevice Yes\nUser %2\nGroup %3\nSystemGroup %4\n")
                           .arg(d, user, group, systemGroup)))
            return QStringLiteral("cannot write the server's configuration");

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(cupsd, {"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        if (!cupsd_.waitForStarted(10000))
            return QStringLiteral("cupsd did not start");
        QElapsedTimer waited;
        waited.start();
        bool up = false;
        while (!up && waited.elapsed() < 20000 && cupsd_.state() == QProcess::Running) {
            run(lpstat_, {"-h", socket_, "-r"}, &up);
            if (!up)
                QThread::msleep(100);
        }
        if (!up)
            return QStringLiteral("cupsd did not answer: ") + QString::fromUtf8(cupsd_.readAll()) + log();
        // The scheduler can answer lpstat a moment before it takes an
        // administrative request, so the queue is added again until it is.
        bool added = false;
        QString answer;
        waited.restart();
        while (!added && waited.elapsed() < 20000 && cupsd_.state() == QProcess::Running) {
            answer = run(lpadmin_, {"-h", socket_, "-p", kQueue, "-E", "-v", "file://" + output_, "-P",
                                    QStringLiteral(TYPORAN_FIXTURES "/cups-queue.ppd")},
                         &added);
            if (!added)
                QThread::msleep(200);
        }
        if (!added)
            return QStringLiteral("lpadmin: ") + answer + log();
        // Every CUPS client of this process talks to this server only.
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        return {};
    }

    // Waits until CUPS reports the queue's jobs completed; false after
    // the time is up.
    bool waitForCompletedJobs(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            bool ok = false;
            const QString pending = run(lpstat_, {"-h", socket_, "-o", kQueue}, &ok);
            const QString done = run(lpstat_, {"-h", socket_, "-W", "completed", "-o", kQueue});
            if (ok && pending.trimmed().isEmpty() && done.count(kQueue + "-") >= count)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    QString output() const { return output_; }

    QString log() const
    {
        QFile f(dir_.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    // The server's socket lives in this folder, and a socket's path may not
    // be longer than about 100 bytes.
    static QString folderTemplate()
    {
        const QString temp = QDir::tempPath();
        return (temp.size() < 60 ? temp : QStringLiteral("/tmp")) + QStringLiteral("/typoran-cups-XXXXXX");
    }

    QTemporaryDir dir_{folderTemplate()};
    QProcess cupsd_;
    QString socket_, output_, lpadmin_, lpstat_;
};

// Message boxes answered from a script; the printer dialogs are the real
// ones, answered by the test as a person would.
class PersonAtTheDialogs final : public Dialogs {
public:
    Answer message(QWidget* owner, const MessageRequest& r) override { return scripted.message(owner, r); }
    QString input(QWidget* owner, const InputRequest& r) override { return scripted.input(owner, r); }
    bool printDialog(QWidget* owner, QPrinter* printer, bool setupOnly) override
    {
        ++printDialogs;
        return real->printDialog(owner, printer, setupOnly);
    }
    QString browseFolder(QWidget* owner, const QString& t) override { return scripted.browseFolder(owner, t); }
    bool openWithDesktop(const QString& path) override { return scripted.openWithDesktop(path); }

    test::ScriptedDialogs scripted;
    std::unique_ptr<Dialogs> real = makeRealDialogs();
    int printDialogs = 0;
};

// Runs fn on the modal dialog once it is up.
void whenModal(std::function<void(QDialog*)> fn)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(dialog);
        }
    });
    timer->start(10);
}

void choose(QDialog* dialog, const char* box, const QString& data)
{
    auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(box));
    ASSERT_NE(combo, nullptr) << box;
    const int at = combo->findData(data);
    const int byText = combo->findText(data);
    ASSERT_TRUE(at >= 0 || byText >= 0) << box << ": " << data.toStdString();
    combo->setCurrentIndex(at >= 0 ? at : byText);
}

int pageCount(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(CupsQueue, JobChosenInThePrinterSetupReachesTheQueueWithItsPages)
{
    CupsServer server;
    const QString problem = server.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    QTemporaryDir folder;
    FontSystem fonts;
    auto printers = makeSystemPrinters();
    PersonAtTheDialogs dialogs;
    Form1 form(fonts, *printers, dialogs, folder.path());
    form.startUp();
    dialogs.scripted.clear(); // the first start's notice

    // The queue is in the program's printer list, before the built-in PDF printer.
    EXPECT_EQ(printers->installed(), (QStringList{kQueue, kPdfPrinterName}));

    // The printer setup: the queue, A5, upright.
    whenModal([](QDialog* d) {
        choose(d, "printer", kQueue);
        choose(d, "paper", QStringLiteral("A5"));
        choose(d, "orientation", QStringLiteral("縦"));
        d->accept();
    });
    form.Command4->click();
    EXPECT_EQ(dialogs.printDialogs, 1);
    EXPECT_EQ(printers->current(), kQueue);
    EXPECT_EQ(form.printPage().Label33->text(), QStringLiteral("Ａ５縦 (148x210mm)"));
    // The queue cannot print within 4 mm of the edges (its imageable area).
    const PageGeometry& g = form.output().geometry;
    EXPECT_EQ(g.UnprintableLeft, 4);
    EXPECT_EQ(g.UnprintableTop, 4);
    EXPECT_EQ(g.UnprintableRight, 4);
    EXPECT_EQ(g.UnprintableBottom, 4);

    // Three fonts with tall blocks: one sheet each.
    QStringList text;
    for (int i = 1; i <= 40; ++i)
        text << QStringLiteral("見本%1行目").arg(i);
    form.textsPage().Text1[1]->setTextValue(text.join(QStringLiteral("\r\n")));
    Catalogue& cat = form.catalogue();
    for (int i = 0; i < cat.count(); ++i)
        if (cat.classOf(i) == 1)
            cat.setSelected(i, true);
    ASSERT_EQ(cat.list().selectedCount(), 3);

    dialogs.scripted.answers.push_back(Answer::Yes);
    whenModal([](QDialog* d) { d->accept(); }); // the print dialog as it stands
    form.Command5->click();
    const auto boxes = dialogs.scripted.messages();
    ASSERT_EQ(boxes.size(), 1u) << boxes.front().text.toStdString() << "\n" << boxes.back().text.toStdString();
    EXPECT_EQ(dialogs.printDialogs, 2);

    ASSERT_TRUE(server.waitForCompletedJobs(1)) << server.log().toStdString();
    ASSERT_TRUE(QFile::exists(server.output())) << server.log().toStdString();
    EXPECT_EQ(pageCount(server.output()), 3);
    EXPECT_TRUE(run("pdfinfo", {server.output()}).contains(QRegularExpression("Page size:\\s+420 x 595 pts")))
        << run("pdfinfo", {server.output()}).toStdString();
    // The queue keeps the text: it can be read back, sheet by sheet.
    for (int page = 1; page <= 3; ++page) {
        const QString sheet = run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page),
                                                server.output(), "-"});
        EXPECT_TRUE(sheet.contains(QStringLiteral("No.%1").arg(page))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("見本1行目"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("%1 ページ").arg(page))) << sheet.toStdString();
    }
    // The sheet's margins are the print tab's: 10 mm on the left, measured
    // from the sheet's edge although the queue's area starts 4 mm in.
    const QString words = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", server.output(), "-"});
    static const QRegularExpression first(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
    const auto m = first.match(words);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, 10 + 2, 0.5);
    EXPECT_NEAR(m.captured(2).toDouble() * 25.4 / 72, 20, 1);
}

} // namespace
} // namespace typoran
