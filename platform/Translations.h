#pragma once
// Qt's own texts (standard buttons, the folder browser, the print and page
// setup dialogs) in Japanese, whatever the locale: the interface is Japanese.

#include <QString>

class QCoreApplication;
class QTranslator;

namespace typoran {

// Installs Qt's Japanese translation from the folder (by default Qt's own
// translations folder) and answers it (owned by app; deleting it takes it
// out again). Answers null, leaving Qt's English texts, when the translation
// is missing or cannot be read.
QTranslator* installJapaneseQtTranslation(QCoreApplication& app, const QString& folder = QString());

} // namespace typoran
