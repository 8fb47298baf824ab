#include "app/CommandLine.h"
#include "app/CommandRun.h"
#include "app/Form1.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/ExitSignals.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Without the window, Qt's own notes (a missing runtime folder, a painter
// that could not start) would only repeat in English what the command's
// message says; its critical messages still reach standard error.
QtMessageHandler qtOwnHandler = nullptr;

void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtOwnHandler)
        qtOwnHandler(type, context, message);
}

// A command's run ends here: its files are closed and checked, its text
// written.
int endCommand(int code)
{
    if (typoran::kCommandsTakeApart)
        return code;
    std::fflush(nullptr);
    std::_Exit(code);
}

int runWindow(int& argc, char** argv)
{
    typoran::startLoadingFonts();
    QApplication app(argc, argv);
    // The desktop entry's name: the window manager finds the icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.typoran.typoran"));
    typoran::installJapaneseQtTranslation(app);
    // From here on SIGTERM, SIGHUP and SIGINT end the program as closing the
    // window does: every event loop, a box's too, returns, and the shutdown
    // below runs once. A box answered so gives its Cancel or No.
    typoran::ExitSignals exitSignals([] { QCoreApplication::exit(0); });
    typoran::FontSystem fonts;
    QApplication::setFont(typoran::interfaceFont(QApplication::font()));
    auto printers = typoran::makeSystemPrinters();
    auto dialogs = typoran::makeRealDialogs();
    typoran::Form1 form(fonts, *printers, *dialogs, QCoreApplication::applicationDirPath());
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.saveForSessionEnd(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &typoran::Form1::shutDown);
    form.startUp();
    // A signal taken during a start-up box: the window is not shown at all.
    int rc = 0;
    if (!exitSignals.received()) {
        form.showStartWindow();
        rc = app.exec();
    }
    form.shutDown();
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace typoran;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.isEmpty()) {
        tellUser(stderr, parsed.error + QStringLiteral("\n使い方は typoran --help で表示できます。"));
        return kExitUsage;
    }
    const CommandLine& line = parsed.line;
    if (line.command == Command::Help || line.command == Command::Version) {
        const QString text = line.command == Command::Help ? helpText() : versionText(Form1::version());
        try {
            writeAllTo(STDOUT_FILENO, text.toUtf8());
        } catch (const PlatformError& e) {
            tellUser(stderr, QStringLiteral("標準出力に書き出せませんでした: ") + e.description());
            return kExitFailure;
        }
        return kExitDone;
    }

    // The folders' fonts join fontconfig's before anything enumerates fonts.
    for (const QString& folder : line.fontFolders) {
        if (!folderExists(folder)) {
            tellUser(stderr, QStringLiteral("--fonts のフォルダがありません: ") + folder);
            return kExitUsage;
        }
        if (!addApplicationFontFolder(folder)) {
            tellUser(stderr, QStringLiteral("--fonts のフォルダを読めません: ") + folder);
            return kExitUsage;
        }
    }

    if (line.command == Command::Window)
        return runWindow(argc, argv);
    qtOwnHandler = qInstallMessageHandler(quietQtNotes);

    if (line.command == Command::List) {
        // The list needs fonts only, no display.
        QCoreApplication app(argc, argv);
        FontSystem fonts;
        return endCommand(listFaces(line, fonts, STDOUT_FILENO));
    }

    // Without a display the hidden window draws offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    startLoadingFonts();
    QApplication app(argc, argv);
    // The pages are text only: the hidden window shows no one anything.
    FontSystem fonts(line.command == Command::Html ? FontSystem::QtFonts::None : FontSystem::QtFonts::Interface);
    QApplication::setFont(interfaceFont(QApplication::font()));
    return endCommand(runOutput(line, fonts, stderr, isatty(STDERR_FILENO) != 0));
}
