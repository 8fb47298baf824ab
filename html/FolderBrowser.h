#pragma once
// The "..." button beside the HTML output folder box.

class QWidget;

namespace typoran {

class Dialogs;
class HtmlSettingsPage;

// Asks for one existing folder. A chosen path goes into Text3 exactly as it
// came back (the box's change reaction makes it the tool tip); Cancel leaves
// the box as it was.
void browseOutputFolder(HtmlSettingsPage& page, Dialogs& dialogs, QWidget* owner);

} // namespace typoran
