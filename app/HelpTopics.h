#pragma once
// The help topics the program asks for (HelpTopicId in platform/Dialogs.h)
// and the help page that answers each: the start page (the ヘルプ button),
// the output checks, the pattern box.

#include <QString>
#include <span>

namespace typoran {

struct HelpTopic {
    int topic;
    const char* page;   // a file in the help folder
    const char* anchor; // an id on that page; empty for the page's top
};

std::span<const HelpTopic> helpTopics();

// The file, relative to the help folder, that opens a topic. A topic with an
// anchor has a small page of its own that moves on to page#anchor: desktop
// openers drop the "#anchor" of a file address. Unknown topics open the
// start page.
QString helpFileFor(int topic);

} // namespace typoran
