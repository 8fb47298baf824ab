/*
 * Maps each help topic id to a help-folder page and an optional anchor. helpFileFor scans the
 * table in order: the first entry with the id gives "topic<id>.html" if it has an anchor,
 * otherwise its page, and an unknown id gives the start page.
 */
#include "app/HelpTopics.h"

#include "platform/Dialogs.h"

namespace typoran {

namespace {

constexpr HelpTopic kTopics[] = {
    {kHelpStart, "index.html", ""},
    {kHelpPrintNothingSelected, "print.html", "nothing-selected"},
    {kHelpHtmlNothingSelected, "html.html", "nothing-selected"},
    {kHelpPrintSettings, "print.html", "print-settings"},
    {kHelpPrinter, "print.html", "printer"},
    {kHelpHtmlSettings, "html.html", "html-settings"},
    {kHelpPattern, "selection.html", "pattern"},
};

} // namespace

std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

QString helpFileFor(int topic)
{
    for (const HelpTopic& t : kTopics) {
        // An empty anchor fails this test, so kHelpStart gives "index.html".
        if (t.topic == topic && *t.anchor)
            return QStringLiteral("topic%1.html").arg(topic);
        if (t.topic == topic)
            return QString::fromUtf8(t.page);
    }
    return QStringLiteral("index.html");
}

} // namespace typoran
