/*
 * Supplies the real implementation of the Dialogs interface: message boxes, a one-line input box,
 * a printer dialog, folder browsing and opening files with the desktop. makeRealDialogs returns a
 * RealDialogs, whose printDialog runs PrinterDialog over the caller's QPrinter. PrinterDialog
 * writes to that printer only in accept, so a cancelled dialog leaves the printer as it was.
 * Message and input boxes can offer a help button that calls helpHandler_ with the request's topic
 * and keeps the box open.
 */
#include "platform/Dialogs.h"

#include "platform/Printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace typoran {

namespace {

// Papers offered for the built-in PDF printer: those the paper label names.
const QPageSize::PageSizeId kPdfPapers[] = {
    QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::JisB4,
    QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal,
};

// The printer setup and print dialog. It offers only what a job honours:
// the printer, its paper and orientation, and for printing the PDF file, a
// range of sheets and the copies. The sheet's margins are the print tab's,
// so no margin is offered here.
class PrinterDialog final : public QDialog {
public:
    // The printer list is the system printers plus the built-in PDF entry. Each item carries its
    // real name as data, and the PDF entry is current when the printer already outputs PDF.
    PrinterDialog(QPrinter& printer, bool setupOnly, QWidget* owner) : QDialog(owner), printer_(printer)
    {
        setWindowTitle(setupOnly ? QStringLiteral("プリンタの設定") : QStringLiteral("印刷"));
        auto* form = new QFormLayout;
        printerBox_ = new QComboBox(this);
        printerBox_->setObjectName(QStringLiteral("printer"));
        QStringList names = QPrinterInfo::availablePrinterNames();
        names << kPdfPrinterName;
        for (const QString& name : names)
            printerBox_->addItem(name == kPdfPrinterName ? QStringLiteral("PDF (ファイルに保存)") : name, name);
        const QString current =
            printer.outputFormat() == QPrinter::PdfFormat ? kPdfPrinterName : printer.printerName();
        // findData gives -1 for a printer no longer listed; std::max then picks the first entry
        // instead.
        printerBox_->setCurrentIndex(std::max(0, printerBox_->findData(current)));
        form->addRow(QStringLiteral("プリンタ :"), printerBox_);
        paperBox_ = new QComboBox(this);
        paperBox_->setObjectName(QStringLiteral("paper"));
        form->addRow(QStringLiteral("用紙サイズ :"), paperBox_);
        orientationBox_ = new QComboBox(this);
        orientationBox_->setObjectName(QStringLiteral("orientation"));
        orientationBox_->addItem(QStringLiteral("縦"), int(QPageLayout::Portrait));
        orientationBox_->addItem(QStringLiteral("横"), int(QPageLayout::Landscape));
        orientationBox_->setCurrentIndex(printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
        form->addRow(QStringLiteral("印刷の向き :"), orientationBox_);

        // In setup mode fileEdit_ and the range and copy widgets stay null; accept and updateOk
        // test fileEdit_ to tell the two modes apart.
        if (!setupOnly) {
            fileEdit_ = new QLineEdit(printer.outputFileName(), this);
            fileEdit_->setObjectName(QStringLiteral("file"));
            auto* browse = new QPushButton(QStringLiteral("参照..."), this);
            auto* fileRow = new QHBoxLayout;
            fileRow->addWidget(fileEdit_);
            fileRow->addWidget(browse);
            form->addRow(QStringLiteral("出力ファイル :"), fileRow);
            connect(browse, &QPushButton::clicked, this, [this] {
                const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("出力ファイル"), fileEdit_->text(),
                                                                  QStringLiteral("PDF (*.pdf)"));
                if (!path.isEmpty())
                    fileEdit_->setText(path);
            });

            allPages_ = new QRadioButton(QStringLiteral("すべて"), this);
            allPages_->setObjectName(QStringLiteral("allPages"));
            somePages_ = new QRadioButton(QStringLiteral("ページ指定"), this);
            somePages_->setObjectName(QStringLiteral("pageRange"));
            fromBox_ = new QSpinBox(this);
            fromBox_->setObjectName(QStringLiteral("fromPage"));
            toBox_ = new QSpinBox(this);
            toBox_->setObjectName(QStringLiteral("toPage"));
            for (QSpinBox* box : {fromBox_, toBox_})
                box->setRange(1, 9999);
            // A stored range counts only when its first page is positive; otherwise the dialog
            // shows all pages, with 1 to 1 in the boxes.
            const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
            (range ? somePages_ : allPages_)->setChecked(true);
            fromBox_->setValue(range ? printer.fromPage() : 1);
            toBox_->setValue(range ? printer.toPage() : 1);
            auto* rangeRow = new QHBoxLayout;
            rangeRow->addWidget(allPages_);
            rangeRow->addWidget(somePages_);
            rangeRow->addWidget(fromBox_);
            rangeRow->addWidget(new QLabel(QStringLiteral("～"), this));
            rangeRow->addWidget(toBox_);
            form->addRow(QStringLiteral("印刷範囲 :"), rangeRow);
            // The range never runs backwards.
            connect(fromBox_, &QSpinBox::valueChanged, this, [this](int v) {
                // Example: raising "from" to 7 while "to" is 5 lifts "to" to 7; the signal from
                // toBox_ then finds 7 not above 7 and stops.
                if (toBox_->value() < v)
                    toBox_->setValue(v);
                // The connections are made after the initial values are set, so only the user's
                // later changes select the page range.
                somePages_->setChecked(true);
            });
            connect(toBox_, &QSpinBox::valueChanged, this, [this](int v) {
                if (fromBox_->value() > v)
                    fromBox_->setValue(v);
                somePages_->setChecked(true);
            });

            copiesBox_ = new QSpinBox(this);
            copiesBox_->setObjectName(QStringLiteral("copies"));
            copiesBox_->setRange(1, 999);
            copiesBox_->setValue(std::max(1, printer.copyCount()));
            collateBox_ = new QCheckBox(QStringLiteral("部単位で印刷"), this);
            collateBox_->setObjectName(QStringLiteral("collate"));
            collateBox_->setChecked(printer.collateCopies());
            auto* copiesRow = new QHBoxLayout;
            copiesRow->addWidget(copiesBox_);
            copiesRow->addWidget(collateBox_);
            form->addRow(QStringLiteral("部数 :"), copiesRow);
            // The file name affects the OK button only while PDF is chosen.
            connect(fileEdit_, &QLineEdit::textChanged, this, &PrinterDialog::updateOk);
        }

        buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
        connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons_);

        // The printer's current paper stays chosen when the listed papers include an equivalent
        // size.
        fillPapers(printer.pageLayout().pageSize());
        connect(printerBox_, &QComboBox::currentIndexChanged, this, [this] {
            // On a printer change the paper shown is passed on, so an equivalent size stays chosen
            // on the new printer.
            fillPapers(paperBox_->currentData().value<QPageSize>());
            updateOk();
        });
        updateOk();
    }

    void accept() override
    {
        const QString name = printerBox_->currentData().toString();
        // For PDF only the output format switches here; the file name is set further down.
        if (name == kPdfPrinterName) {
            if (printer_.outputFormat() != QPrinter::PdfFormat)
                printer_.setOutputFormat(QPrinter::PdfFormat);
        } else {
            printer_.setPrinterName(name);
            // Qt carries the PDF file name over to the new printer, which
            // would then print into that file.
            if (!printer_.outputFileName().isEmpty())
                printer_.setOutputFileName(QString());
        }
        // This reads the QPageSize that fillPapers stored with the item; OK stays disabled while
        // the paper list is empty.
        printer_.setPageSize(paperBox_->currentData().value<QPageSize>());
        printer_.setPageOrientation(QPageLayout::Orientation(orientationBox_->currentData().toInt()));
        if (fileEdit_) {
            if (name == kPdfPrinterName)
                printer_.setOutputFileName(fileEdit_->text());
            // AllPages with 0 to 0 clears any earlier range, so the next dialog opens on all
            // pages.
            if (somePages_->isChecked()) {
                printer_.setPrintRange(QPrinter::PageRange);
                printer_.setFromTo(fromBox_->value(), toBox_->value());
            } else {
                printer_.setPrintRange(QPrinter::AllPages);
                printer_.setFromTo(0, 0);
            }
            printer_.setCopyCount(copiesBox_->value());
            printer_.setCollateCopies(collateBox_->isChecked());
        }
        QDialog::accept();
    }

private:
    bool isPdf() const { return printerBox_->currentData().toString() == kPdfPrinterName; }

    // The papers of the chosen printer, keeping the one shown when it has it.
    void fillPapers(const QPageSize& keep)
    {
        QList<QPageSize> sizes;
        // PDF offers the fixed kPdfPapers list; a real printer offers what its driver reports,
        // which may be nothing.
        if (isPdf()) {
            for (QPageSize::PageSizeId id : kPdfPapers)
                sizes << QPageSize(id);
        } else {
            sizes = QPrinterInfo::printerInfo(printerBox_->currentData().toString()).supportedPageSizes();
        }
        // Signals are blocked so clearing and refilling raise no index change while the list is
        // rebuilt.
        const QSignalBlocker block(paperBox_);
        paperBox_->clear();
        int keepIndex = -1;
        for (const QPageSize& size : sizes) {
            // isEquivalentTo compares sizes, so the same paper under another name still matches.
            if (keep.isValid() && size.isEquivalentTo(keep))
                keepIndex = paperBox_->count();
            paperBox_->addItem(size.name(), QVariant::fromValue(size));
        }
        // Without a match, A4 is chosen when it is listed, else index 0, the first paper.
        if (keepIndex < 0) {
            for (int i = 0; i < paperBox_->count(); ++i)
                if (paperBox_->itemData(i).value<QPageSize>().id() == QPageSize::A4)
                    keepIndex = i;
        }
        paperBox_->setCurrentIndex(std::max(0, keepIndex));
    }

    void updateOk()
    {
        // Example: PDF with a file name of only spaces disables OK. For a real printer the file
        // box is greyed and not checked.
        const bool fileMissing = fileEdit_ && isPdf() && fileEdit_->text().trimmed().isEmpty();
        if (fileEdit_)
            fileEdit_->setEnabled(isPdf());
        buttons_->button(QDialogButtonBox::Ok)->setEnabled(paperBox_->count() > 0 && !fileMissing);
    }

    QPrinter& printer_;
    QComboBox* printerBox_ = nullptr;
    QComboBox* paperBox_ = nullptr;
    QComboBox* orientationBox_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
    QRadioButton* allPages_ = nullptr;
    QRadioButton* somePages_ = nullptr;
    QSpinBox* fromBox_ = nullptr;
    QSpinBox* toBox_ = nullptr;
    QSpinBox* copiesBox_ = nullptr;
    QCheckBox* collateBox_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Qt puts a box some way above the middle of its owner, and over the corner
// of the screen while the owner has not been shown yet. This one sits over
// the middle of its owner's window: the one on screen, or the place the
// window is to open at, or else the middle of the screen.
class CentredMessageBox final : public QMessageBox {
public:
    explicit CentredMessageBox(QWidget* owner) : QMessageBox(owner) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class runs first, so this position replaces the one Qt chose.
        QMessageBox::showEvent(event);
        QPoint centre;
        if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr)
            centre = (w->isVisible() ? w->frameGeometry() : w->geometry()).center();
        else if (QScreen* s = screen())
            centre = s->availableGeometry().center();
        else
            return;
        // Half the box's own size is subtracted, so the box's middle, not its corner, lands on the
        // centre.
        move(centre - QPoint(width() / 2, height() / 2));
    }
};

class RealDialogs final : public Dialogs {
public:
    Answer message(QWidget* owner, const MessageRequest& r) override
    {
        CentredMessageBox box(owner);
        box.setWindowTitle(r.title);
        // Texts carry face names and paths: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        // Any icon other than Information or Question shows as a warning.
        box.setIcon(r.icon == Icon::Information ? QMessageBox::Information
                    : r.icon == Icon::Question  ? QMessageBox::Question
                                                : QMessageBox::Warning);
        QPushButton* yesOk = nullptr;
        QPushButton* noCancel = nullptr;
        switch (r.buttons) {
        case Buttons::Ok:
            yesOk = box.addButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            yesOk = box.addButton(QMessageBox::Ok);
            noCancel = box.addButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            yesOk = box.addButton(QMessageBox::Yes);
            noCancel = box.addButton(QMessageBox::No);
            break;
        }
        QPushButton* help = nullptr;
        if (r.helpTopic >= 0)
            help = box.addButton(QStringLiteral("ヘルプ"), QMessageBox::HelpRole);
        // Enter picks OK or Yes. Escape picks Cancel or No, or OK when that is the only button.
        box.setDefaultButton(yesOk);
        box.setEscapeButton(noCancel ? noCancel : yesOk);
        // Help runs exec again, so the box comes back after the help opens; any other button ends
        // the loop.
        for (;;) {
            box.exec();
            if (help && box.clickedButton() == help) {
                if (helpHandler_)
                    helpHandler_(r.helpTopic);
                continue;
            }
            break;
        }
        // Only the first button counts as yes or OK; any other ending, such as Escape, counts as
        // Cancel or No.
        const bool first = box.clickedButton() == yesOk;
        switch (r.buttons) {
        case Buttons::Ok:
            // A lone OK button answers OK however the box was closed.
            return Answer::Ok;
        case Buttons::OkCancel:
            return first ? Answer::Ok : Answer::Cancel;
        case Buttons::YesNo:
            return first ? Answer::Yes : Answer::No;
        }
        return Answer::Ok;
    }

    QString input(QWidget* owner, const InputRequest& r) override
    {
        QDialog dialog(owner);
        dialog.setWindowTitle(r.title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* prompt = new QLabel(r.prompt, &dialog);
        prompt->setTextFormat(Qt::PlainText);
        auto* edit = new QLineEdit(r.defaultText, &dialog);
        // The default text starts selected, so typing replaces it.
        edit->selectAll();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        if (r.helpTopic >= 0) {
            // Help opens the help file and leaves the box open.
            QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
            // The topic is copied into the lambda so it does not refer to the request.
            const int topic = r.helpTopic;
            QObject::connect(help, &QPushButton::clicked, &dialog, [this, topic] {
                if (helpHandler_)
                    helpHandler_(topic);
            });
        }
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(prompt);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        // A cancelled box returns an empty string, the same as OK on an empty text.
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return edit->text();
    }

    bool printDialog(QWidget* owner, QPrinter* printer, bool setupOnly) override
    {
        // Without a printer nothing opens and the answer is false.
        if (!printer)
            return false;
        PrinterDialog dialog(*printer, setupOnly, owner);
        return dialog.exec() == QDialog::Accepted;
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        // An empty result means the user cancelled the folder choice.
        return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    }

    bool openWithDesktop(const QString& path) override
    {
        // The path is made a file URL, so the desktop's default application for its type opens it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

} // namespace

std::unique_ptr<Dialogs> makeRealDialogs()
{
    // The caller owns the returned object.
    return std::make_unique<RealDialogs>();
}

} // namespace typoran
