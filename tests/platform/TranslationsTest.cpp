// Qt's own buttons and dialogs speak Japanese once the translation is in,
// and stay usable in English when it is missing.

#include "platform/Dialogs.h"
#include "platform/Translations.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

using namespace typoran;
using typoran::test::whenModal;

namespace {

// The texts of a real message box's buttons, in the order they were added.
QStringList messageButtons(Buttons buttons)
{
    // Real dialogs, so the strings come from Qt's own message box.
    auto dialogs = makeRealDialogs();
    QStringList texts;
    // Registered before the blocking call below; it receives the modal widget that the call opens.
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Reads the texts from the box's QDialogButtonBox and closes the box so that the message
        // call returns.
        for (QAbstractButton* b : box->findChild<QDialogButtonBox*>()->buttons())
            texts << b->text();
        box->close();
    });
    dialogs->message(nullptr, {QStringLiteral("本文"), Icon::Question, buttons, -1, QStringLiteral("題")});
    // Sorted so the result does not depend on the button box's platform layout order.
    texts.sort();
    return texts;
}

// The button texts and labels of the real folder browser.
QStringList folderBrowserTexts()
{
    auto dialogs = makeRealDialogs();
    QStringList texts;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Collects both the button texts and the label texts, such as the directory label.
        for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
            texts << b->text();
        for (QLabel* l : dialog->findChildren<QLabel*>())
            texts << l->text();
        // Rejecting the dialog makes browseFolder return an empty string, which is checked below.
        dialog->reject();
    });
    EXPECT_EQ(dialogs->browseFolder(nullptr, QStringLiteral("出力先")), QString());
    return texts;
}

} // namespace

TEST(Translations, BoxesAndTheFolderBrowserSpeakJapanese)
{
    // The unique_ptr owns the translator, and deleting it uninstalls it, so the next test sees
    // English.
    std::unique_ptr<QTranslator> ja(installJapaneseQtTranslation(*qApp));
    ASSERT_NE(ja, nullptr) << "Qt's Japanese translation (qt6-translations-l10n) is not installed";

    struct Case {
        Buttons buttons;
        QStringList texts;
    };
    const Case cases[] = {
        {Buttons::Ok, {"OK"}},
        {Buttons::OkCancel, {"OK", "キャンセル"}},
        {Buttons::YesNo, {"いいえ(&N)", "はい(&Y)"}},
    };
    for (const Case& c : cases) {
        // Sorted in the same way as messageButtons' result, so the comparison ignores order.
        QStringList want = c.texts;
        want.sort();
        EXPECT_EQ(messageButtons(c.buttons), want);
    }
    const QStringList browser = folderBrowserTexts();
    for (const char* text : {"選択(&C)", "キャンセル", "ディレクトリ:"})
        EXPECT_TRUE(browser.contains(QString::fromUtf8(text))) << text << " in " << browser.join('|').toStdString();
}

TEST(Translations, AMissingTranslationLeavesQtsEnglish)
{
    QTemporaryDir empty;
    // An empty directory holds no translation file, so nothing is installed.
    EXPECT_EQ(installJapaneseQtTranslation(*qApp, empty.path()), nullptr);
    // This is sorted order: "&No" comes before "&Yes".
    QStringList want{"&No", "&Yes"};
    EXPECT_EQ(messageButtons(Buttons::YesNo), want);
}
