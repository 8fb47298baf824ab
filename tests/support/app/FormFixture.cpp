/*
 * Holds the fonts, the printers from makeSystemPrinters, the scripted dialogs and a temporary
 * folder, and builds each Form1 on them. start always destroys the previous window before making
 * the next, and stop calls shutDown without destroying it.
 */
#include "support/app/FormFixture.h"

#include <QFile>

namespace typoran::test {

FormFixture::FormFixture() : printers(makeSystemPrinters()) {}

FormFixture::~FormFixture()
{
    form_.reset();
}

void FormFixture::writeIni(const QByteArray& bytes) const
{
    QFile f(iniPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray FormFixture::readIni() const
{
    QFile f(iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

Form1& FormFixture::start()
{
    form_.reset();
    form_ = std::make_unique<Form1>(fonts, *printers, dialogs, dir_.path());
    form_->startUp();
    return *form_;
}

Form1& FormFixture::startShown()
{
    start();
    form_->showStartWindow();
    return *form_;
}

void FormFixture::stop()
{
    form_->shutDown();
}

} // namespace typoran::test
