#pragma once
// The dialog seam for a run without a person at the screen: no box or
// dialog is ever shown. Every box goes to the answer function the run
// gives; a text input gets the run's prepared text; the print dialog is
// accepted with the printer as the run set it up; nothing is opened.

#include "platform/Dialogs.h"

#include <functional>

namespace typoran {

class UnattendedDialogs : public Dialogs {
public:
    explicit UnattendedDialogs(std::function<Answer(const MessageRequest&)> answer) : answer_(std::move(answer)) {}

    // What the next input box answers; empty answers as Cancel does.
    void setInputText(const QString& text) { inputText_ = text; }

    Answer message(QWidget* owner, const MessageRequest& request) override;
    QString input(QWidget* owner, const InputRequest& request) override;
    bool printDialog(QWidget* owner, QPrinter* printer, bool setupOnly) override;
    QString browseFolder(QWidget* owner, const QString& title) override;
    bool openWithDesktop(const QString& path) override;

private:
    std::function<Answer(const MessageRequest&)> answer_;
    QString inputText_;
};

} // namespace typoran
