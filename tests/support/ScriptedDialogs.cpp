/*
 * Each dialog call first appends a Record of its kind and arguments to records, then takes the
 * front of its own queue, if any, and pops it. messages() filters the records back down to the
 * message requests.
 */
#include "support/ScriptedDialogs.h"

namespace typoran::test {

Answer ScriptedDialogs::message(QWidget*, const MessageRequest& r)
{
    Record rec{Record::Message, r, {}, false, {}};
    records.push_back(rec);
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no queued answer the button set decides: Ok gives Ok, OkCancel gives Cancel, YesNo
    // gives No.
    switch (r.buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    // Reached only for a buttons value outside the three cases above.
    return Answer::Ok;
}

QString ScriptedDialogs::input(QWidget*, const InputRequest& r)
{
    Record rec{Record::Input, {}, r, false, {}};
    records.push_back(rec);
    if (inputs.empty())
        return QString();
    QString s = inputs.front();
    inputs.pop_front();
    return s;
}

bool ScriptedDialogs::printDialog(QWidget*, QPrinter* printer, bool setupOnly)
{
    Record rec{Record::Print, {}, {}, setupOnly, {}};
    records.push_back(rec);
    // The hook runs before the answer is chosen, so it sees the printer even when the dialog is
    // refused.
    if (onPrintDialog)
        onPrintDialog(printer);
    if (printAnswers.empty())
        return true;
    const bool a = printAnswers.front();
    printAnswers.pop_front();
    return a;
}

QString ScriptedDialogs::browseFolder(QWidget*, const QString& title)
{
    Record rec{Record::Folder, {}, {}, false, title};
    records.push_back(rec);
    if (folders.empty())
        return QString();
    QString s = folders.front();
    folders.pop_front();
    return s;
}

bool ScriptedDialogs::openWithDesktop(const QString& path)
{
    Record rec{Record::Open, {}, {}, false, path};
    records.push_back(rec);
    return true;
}

std::vector<MessageRequest> ScriptedDialogs::messages() const
{
    std::vector<MessageRequest> out;
    for (const Record& r : records)
        if (r.kind == Record::Message)
            out.push_back(r.message);
    return out;
}

} // namespace typoran::test
