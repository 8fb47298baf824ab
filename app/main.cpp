#include "app/Form1.h"
#include "platform/Dialogs.h"
#include "platform/ExitSignals.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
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
