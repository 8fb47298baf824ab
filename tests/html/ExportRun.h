#pragma once
// A started main window whose HTML folder is a fresh temporary folder, with
// helpers to choose the catalogue and the selection, press "HTML出力" and
// read what was written.

#include "catalogue/Catalogue.h"
#include "html/HtmlPageFormat.h"
#include "html/HtmlSettingsPage.h"
#include "output/OutputSettings.h"
#include "support/app/FormFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QWindow>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace typoran::test {

struct ExportRun {
    explicit ExportRun(bool shown = false) : form(shown ? fx.startShown() : fx.start())
    {
        out = tmp.path() + QStringLiteral("/out/");
        form.htmlPage().Text3->setText(out);
        fx.dialogs.clear();
        // A shown window draws only once the platform has exposed it.
        for (int i = 0; shown && i < 200 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Replaces the catalogue by made-up families: n entries per class.
    void makeCatalogue(int japanese, int western, int other)
    {
        std::vector<std::pair<QString, int>> faces;
        for (int i = 0; i < japanese; ++i)
            faces.push_back({QStringLiteral("和文%1").arg(i, 4, 10, QChar('0')), 128});
        for (int i = 0; i < western; ++i)
            faces.push_back({QStringLiteral("Latin %1").arg(i, 4, 10, QChar('0')), 0});
        for (int i = 0; i < other; ++i)
            faces.push_back({QStringLiteral("Symbol %1").arg(i, 4, 10, QChar('0')), 2});
        form.catalogue().fillFrom(faces);
    }

    void select(int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            form.catalogue().setSelected(i, true);
        form.output().UpdateSummary(false);
    }
    void selectFaces(std::initializer_list<const char*> faces)
    {
        Catalogue& cat = form.catalogue();
        for (const char* face : faces) {
            bool found = false;
            for (int i = 0; i < cat.count(); ++i) {
                if (cat.entry(i).faceName() == QString::fromUtf8(face)) {
                    cat.setSelected(i, true);
                    found = true;
                }
            }
            EXPECT_TRUE(found) << face;
        }
        form.output().UpdateSummary(false);
    }

    // Presses the button with the answers the boxes will get, in order.
    void press(std::initializer_list<Answer> answers)
    {
        fx.dialogs.answers.assign(answers.begin(), answers.end());
        form.Command2->click();
    }

    QString pagePath(int page) const
    {
        return out + htmlPageFileName(form.htmlPage().Text5->text(), page);
    }
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray page(int n) const { return read(pagePath(n)); }
    // The date of the title changes daily; golden files carry yyyy/mm/dd.
    static QByteArray maskDate(QByteArray bytes)
    {
        static const QRegularExpression date(QStringLiteral(" - \\d{4}/\\d{2}/\\d{2} </title>"));
        QString latin = QString::fromLatin1(bytes);
        latin.replace(date, QStringLiteral(" - yyyy/mm/dd </title>"));
        return latin.toLatin1();
    }
    QStringList filesInOut() const { return QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

    FormFixture fx;
    Form1& form;
    QTemporaryDir tmp;
    QString out;
};

} // namespace typoran::test

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
