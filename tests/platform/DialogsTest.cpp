// The real dialog seam, driven to its end by a timer as a person would.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace typoran;

namespace {

// Runs fn on the first modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start(10);
}

} // namespace

TEST(RealDialogs, MessageBoxShowsTextTitleAndAnswersTheButtonPressed)
{
    auto dialogs = makeRealDialogs();
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int helpCalls = 0;
    dialogs->setHelpHandler([&](int topic) { helpCalls += topic; });
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        // Help first (the box stays), then No.
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::HelpRole)
                b->click();
        whenModal([](QWidget* again) { qobject_cast<QMessageBox*>(again)->button(QMessageBox::No)->click(); });
    });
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
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textValue(), "48");
        box->setTextValue("72");
        box->accept();
    });
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", -1}), "72");
    whenModal([](QWidget* w) { qobject_cast<QInputDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", -1}), "");
}
