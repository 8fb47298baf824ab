#include "html/FolderBrowser.h"

#include "html/HtmlSettingsPage.h"
#include "platform/Dialogs.h"

namespace typoran {

void browseOutputFolder(HtmlSettingsPage& page, Dialogs& dialogs, QWidget* owner)
{
    const QString path = dialogs.browseFolder(owner, QStringLiteral("HTMLの出力先を指定してください..."));
    if (path.isEmpty())
        return;
    // No separator is added here: the export completes the path itself.
    page.Text3->setText(path);
}

} // namespace typoran
