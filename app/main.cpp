#include "app/Form1.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    typoran::FontSystem fonts;
    QApplication::setFont(typoran::interfaceFont(QApplication::font()));
    auto printers = typoran::makeSystemPrinters();
    auto dialogs = typoran::makeRealDialogs();
    typoran::Form1 form(fonts, *printers, *dialogs, QCoreApplication::applicationDirPath());
    form.startUp();
    form.showStartWindow();
    const int rc = app.exec();
    form.shutDown();
    return rc;
}
