/*
 * Answers each dialog request without showing anything: messages go to the answer function or a
 * refusing default, and input returns the prepared text.
 */
#include "platform/UnattendedDialogs.h"

namespace typoran {

Answer UnattendedDialogs::message(QWidget*, const MessageRequest& request)
{
    if (answer_)
        return answer_(request);
    // Without a policy every question stops what asked it.
    switch (request.buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    // Reached only for a button set outside the three cases.
    return Answer::Cancel;
}

QString UnattendedDialogs::input(QWidget*, const InputRequest&)
{
    return inputText_;
}

// The printer is used exactly as the caller configured it.
bool UnattendedDialogs::printDialog(QWidget*, QPrinter*, bool)
{
    return true;
}

QString UnattendedDialogs::browseFolder(QWidget*, const QString&)
{
    return {};
}

bool UnattendedDialogs::openWithDesktop(const QString&)
{
    return false;
}

} // namespace typoran
