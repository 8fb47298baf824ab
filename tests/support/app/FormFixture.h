#pragma once
// A main window on the offscreen platform with a temporary program folder,
// the test fonts, the built-in PDF printer and the scripted dialog seam.

#include "app/Form1.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

namespace typoran::test {

class FormFixture {
public:
    FormFixture();
    ~FormFixture();

    QString folder() const { return dir_.path() + QStringLiteral("/"); }
    QString iniPath() const { return folder() + QStringLiteral("font.ini"); }
    void writeIni(const QByteArray& bytes) const;
    QByteArray readIni() const;

    // A new window on the same folder, started up (not shown).
    Form1& start();
    // The same, shown as the program shows it.
    Form1& startShown();
    // Shutdown of the current window: writes "font.ini".
    void stop();

    Form1& form() { return *form_; }
    ScriptedDialogs dialogs;
    FontSystem fonts;
    std::unique_ptr<Printers> printers;

private:
    QTemporaryDir dir_;
    std::unique_ptr<Form1> form_;
};

} // namespace typoran::test
