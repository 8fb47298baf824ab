#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace typoran {

namespace {

class RealDialogs final : public Dialogs {
public:
    Answer message(QWidget* owner, const MessageRequest& r) override
    {
        QMessageBox box(owner);
        box.setWindowTitle(r.title);
        // Texts carry face names and paths: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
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
        box.setDefaultButton(yesOk);
        box.setEscapeButton(noCancel ? noCancel : yesOk);
        for (;;) {
            box.exec();
            if (help && box.clickedButton() == help) {
                if (helpHandler_)
                    helpHandler_(r.helpTopic);
                continue;
            }
            break;
        }
        const bool first = box.clickedButton() == yesOk;
        switch (r.buttons) {
        case Buttons::Ok:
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
        auto* edit = new QLineEdit(r.defaultText, &dialog);
        edit->selectAll();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        if (r.helpTopic >= 0) {
            // Help opens the help file and leaves the box open.
            QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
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
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return edit->text();
    }

    bool printDialog(QWidget* owner, QPrinter* printer, bool setupOnly) override
    {
        if (!printer)
            return false;
        if (setupOnly) {
            QPageSetupDialog dialog(printer, owner);
            return dialog.exec() == QDialog::Accepted;
        }
        QPrintDialog dialog(printer, owner);
        return dialog.exec() == QDialog::Accepted;
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    }

    bool openWithDesktop(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

} // namespace

std::unique_ptr<Dialogs> makeRealDialogs()
{
    return std::make_unique<RealDialogs>();
}

} // namespace typoran
