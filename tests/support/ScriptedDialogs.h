#pragma once
// The dialog seam for tests: records every request and answers from queues.
// An unexpected box (empty queue) answers the safe default (OK, No,
// Cancel, empty text) so a test sees it in the record instead of hanging.

#include "platform/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace typoran::test {

class ScriptedDialogs final : public Dialogs {
public:
    struct Record {
        enum Kind { Message, Input, Print, Folder, Open } kind;
        MessageRequest message;
        InputRequest input;
        bool setupOnly = false;
        QString path; // Folder: the title; Open: the path
    };

    Answer message(QWidget*, const MessageRequest& r) override;
    QString input(QWidget*, const InputRequest& r) override;
    bool printDialog(QWidget*, QPrinter* printer, bool setupOnly) override;
    QString browseFolder(QWidget*, const QString& title) override;
    bool openWithDesktop(const QString& path) override;

    std::deque<Answer> answers;     // for message boxes
    std::deque<QString> inputs;     // for input boxes
    std::deque<bool> printAnswers;  // for printer dialogs (default: accept)
    std::deque<QString> folders;    // for the folder browser
    // Called on each printer dialog with the printer, e.g. to set a PDF path.
    std::function<void(QPrinter*)> onPrintDialog;

    std::vector<Record> records;
    std::vector<MessageRequest> messages() const;
    void clear() { records.clear(); }
};

} // namespace typoran::test
