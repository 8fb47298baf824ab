// The real dialog seam, driven to its end by a timer as a person would.

#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace typoran;
using typoran::test::whenModal;

TEST(RealDialogs, MessageBoxShowsTextTitleAndAnswersTheButtonPressed)
{
    auto dialogs = makeRealDialogs();
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int helpCalls = 0;
    // Adds up the topics, so 3 after one call shows both that Help was pressed and which topic
    // came with it.
    dialogs->setHelpHandler([&](int topic) { helpCalls += topic; });
    // Receives the modal message box and drives it as a person would, recording what it shows.
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        // Help first (the box stays), then No.
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::HelpRole)
                b->click();
        // After Help the box is still open, so a second callback is set to press No, which ends
        // message with Answer::No.
        whenModal([](QWidget* again) { qobject_cast<QMessageBox*>(again)->button(QMessageBox::No)->click(); });
    });
    // The fields are text, icon, buttons, help topic 3 and title.
    MessageRequest r{QStringLiteral("続けますか？"), Icon::Question, Buttons::YesNo, 3, QStringLiteral("題")};
    EXPECT_EQ(dialogs->message(nullptr, r), Answer::No);
    EXPECT_EQ(seenText, QStringLiteral("続けますか？"));
    EXPECT_EQ(seenTitle, QStringLiteral("題"));
    EXPECT_EQ(seenIcon, QMessageBox::Question);
    EXPECT_EQ(helpCalls, 3);
}

TEST(RealDialogs, InputBoxAnswersTheTypedTextOrEmptyOnCancel)
{
    auto dialogs = makeRealDialogs();
    int helpTopic = -1;
    dialogs->setHelpHandler([&](int topic) { helpTopic = topic; });
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QDialog*>(w);
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The edit opens on the request's default value.
        EXPECT_EQ(edit->text(), "48");
        // The help button is found by its caption.
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("ヘルプ"))
                b->click();
        EXPECT_TRUE(box->isVisible()) << "help leaves the box open";
        edit->setText("72");
        box->accept();
    });
    // The fields are prompt, title, default "48" and help topic 6. The typed 72 is answered.
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", 6}), "72");
    EXPECT_EQ(helpTopic, 6);
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // Cancel answers empty, not the default 48.
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", -1}), "");
}

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when none is found,
// returning null.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// When the text is missing, ASSERT_GE leaves only this helper and the current selection stays as
// it was.
void choose(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

// Filled by keepWarnings while the printer setup is open and cleared before it opens.
QStringList warnings;

// What the dialog prints, less the offscreen platform's own notice.
void keepWarnings(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!text.contains(QStringLiteral("propagateSizeHints")))
        warnings << text;
}

} // namespace

// The printer setup offers the printers, their papers and the orientation,
// and no margin: the sheet's margins are set on the print tab alone.
TEST(RealDialogs, PrinterSetupChoosesPrinterPaperAndOrientation)
{
    auto dialogs = makeRealDialogs();
    // setUpPdfPrinter leaves the printer on the PDF entry, listed by the dialog under
    // kPdfPrinterName, with A4 paper as checked below.
    QPrinter printer(QPrinter::HighResolution);
    setUpPdfPrinter(printer);
    warnings.clear();
    // The old handler is kept so it can be put back once the dialog has closed.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    QStringList printersOffered;
    whenModal([&](QWidget* w) {
        auto* printerBox = child<QComboBox>(w, "printer");
        for (int i = 0; i < printerBox->count(); ++i)
            printersOffered << printerBox->itemData(i).toString();
        EXPECT_EQ(printerBox->currentData().toString(), kPdfPrinterName);
        EXPECT_EQ(child<QComboBox>(w, "paper")->currentText(), QStringLiteral("A4"));
        choose(child<QComboBox>(w, "paper"), QStringLiteral("A5"));
        choose(child<QComboBox>(w, "orientation"), QStringLiteral("横"));
        EXPECT_TRUE(w->findChildren<QDoubleSpinBox*>().isEmpty()) << "no margins";
        EXPECT_EQ(w->findChild<QLineEdit*>(), nullptr) << "no file in the setup";
        EXPECT_EQ(w->findChild<QSpinBox*>(), nullptr) << "no range or copies in the setup";
        qobject_cast<QDialog*>(w)->accept();
    });
    // true asks for the setup form: printer, paper and orientation only.
    EXPECT_TRUE(dialogs->printDialog(nullptr, &printer, true));
    // Put back before the checks, so messages after this point reach the usual handler.
    qInstallMessageHandler(previous);
    EXPECT_EQ(printersOffered, QPrinterInfo::availablePrinterNames() << kPdfPrinterName);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    // Cancel changes nothing.
    whenModal([](QWidget* w) {
        choose(child<QComboBox>(w, "paper"), QStringLiteral("A3"));
        qobject_cast<QDialog*>(w)->reject();
    });
    // A rejected setup returns false and leaves the A5 chosen in the first run.
    EXPECT_FALSE(dialogs->printDialog(nullptr, &printer, true));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

TEST(RealDialogs, PrintDialogSetsFileRangeAndCopies)
{
    auto dialogs = makeRealDialogs();
    QPrinter printer(QPrinter::HighResolution);
    setUpPdfPrinter(printer);
    whenModal([](QWidget* w) {
        auto* ok = qobject_cast<QDialogButtonBox*>(w->findChild<QDialogButtonBox*>())->button(QDialogButtonBox::Ok);
        auto* file = child<QLineEdit>(w, "file");
        EXPECT_TRUE(file->text().isEmpty());
        EXPECT_FALSE(ok->isEnabled()) << "a PDF needs its file";
        file->setText(QStringLiteral("/tmp/見本.pdf"));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(w, "allPages")->isChecked());
        // Editing a page bound switches the choice to pageRange on its own, as the next check
        // shows.
        child<QSpinBox>(w, "toPage")->setValue(3);
        child<QSpinBox>(w, "fromPage")->setValue(2);
        EXPECT_TRUE(child<QRadioButton>(w, "pageRange")->isChecked());
        child<QSpinBox>(w, "copies")->setValue(2);
        child<QCheckBox>(w, "collate")->setChecked(false);
        EXPECT_TRUE(w->findChildren<QDoubleSpinBox*>().isEmpty()) << "no margins";
        ok->click();
    });
    // false asks for the full print dialog with file, range and copies.
    EXPECT_TRUE(dialogs->printDialog(nullptr, &printer, false));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("/tmp/見本.pdf"));
    EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
    EXPECT_EQ(printer.fromPage(), 2);
    EXPECT_EQ(printer.toPage(), 3);
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_FALSE(printer.collateCopies());

    // The dialog opens on what was chosen; "すべて" clears the range.
    whenModal([](QWidget* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "pageRange")->isChecked());
        EXPECT_EQ(child<QSpinBox>(w, "fromPage")->value(), 2);
        EXPECT_EQ(child<QSpinBox>(w, "copies")->value(), 2);
        child<QRadioButton>(w, "allPages")->setChecked(true);
        qobject_cast<QDialog*>(w)->accept();
    });
    EXPECT_TRUE(dialogs->printDialog(nullptr, &printer, false));
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
}
