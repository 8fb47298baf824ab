#include "app/HelpTopics.h"

namespace typoran {

namespace {

constexpr HelpTopic kTopics[] = {
    {0, "index.html", ""},
    {1, "print.html", "nothing-selected"},
    {2, "html.html", "nothing-selected"},
    {3, "print.html", "print-settings"},
    {4, "print.html", "printer"},
    {5, "html.html", "html-settings"},
    {6, "selection.html", "pattern"},
};

} // namespace

std::span<const HelpTopic> helpTopics()
{
    return kTopics;
}

QString helpFileFor(int topic)
{
    for (const HelpTopic& t : kTopics) {
        if (t.topic == topic && *t.anchor)
            return QStringLiteral("topic%1.html").arg(topic);
        if (t.topic == topic)
            return QString::fromUtf8(t.page);
    }
    return QStringLiteral("index.html");
}

} // namespace typoran
