#pragma once
#include <QString>

namespace typoran::test {

// Points fontconfig at the fixed test font set (a folder of links to a few
// Debian font files, written with its own fonts.conf under the build tree)
// and selects the offscreen platform. Must run before QApplication exists.
void prepareEnvironment();

// The folder of links that the test fonts.conf lists.
QString testFontDir();

} // namespace typoran::test
