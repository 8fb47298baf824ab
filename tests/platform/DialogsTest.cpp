// The real dialog seam, driven to its end by a timer as a person would.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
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
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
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
    int helpTopic = -1;
    dialogs->setHelpHandler([&](int topic) { helpTopic = topic; });
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QDialog*>(w);
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "48");
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("ヘルプ"))
                b->click();
        EXPECT_TRUE(box->isVisible()) << "help leaves the box open";
        edit->setText("72");
        box->accept();
    });
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", 6}), "72");
    EXPECT_EQ(helpTopic, 6);
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs->input(nullptr, {QStringLiteral("大きさ"), QStringLiteral("題"), "48", -1}), "");
}
