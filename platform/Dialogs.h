#pragma once
// Every box, dialog and shell request goes through this one seam. The real
// one shows Qt dialogs; tests install a scripted one that records each
// request and answers from a queue.

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;

namespace typoran {

enum class Icon { Information, Question, Warning };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// The help topics a box or the window asks for; the program maps each to a
// page of its help (app/HelpTopics).
enum HelpTopicId : int {
    kNoHelp = -1, // a box without a Help button
    kHelpStart = 0,
    kHelpPrintNothingSelected = 1,
    kHelpHtmlNothingSelected = 2,
    kHelpPrintSettings = 3,
    kHelpPrinter = 4,
    kHelpHtmlSettings = 5,
    kHelpPattern = 6,
};

struct MessageRequest {
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    int helpTopic = kNoHelp;
    QString title;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    int helpTopic = kNoHelp;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(QWidget* owner, const MessageRequest& request) = 0;
    // The typed text, or an empty text on Cancel.
    virtual QString input(QWidget* owner, const InputRequest& request) = 0;
    // setupOnly: the printer setup dialog rather than the print dialog.
    // Answers false when the user cancels.
    virtual bool printDialog(QWidget* owner, QPrinter* printer, bool setupOnly) = 0;
    // One existing folder, or an empty text on Cancel.
    virtual QString browseFolder(QWidget* owner, const QString& title) = 0;
    // Opens a file with the desktop's viewer; false when that failed.
    virtual bool openWithDesktop(const QString& path) = 0;

    // What a box's Help button does with its topic.
    void setHelpHandler(std::function<void(int)> handler) { helpHandler_ = std::move(handler); }

protected:
    std::function<void(int)> helpHandler_;
};

std::unique_ptr<Dialogs> makeRealDialogs();

} // namespace typoran
