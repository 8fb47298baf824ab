# The Debian package: `cmake --build build --target package` (see README).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME typoran)
set(CPACK_PACKAGE_VERSION 4.22)
set(CPACK_PACKAGE_CONTACT "Typoran developers <typoran@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese font specimen tool: browse fonts, print sample sheets, export HTML")
set(CPACK_PACKAGE_DESCRIPTION "タイポラン lists every installed font family, each row in its own face,\nselects fonts by mouse, keys, class or name pattern, and prints sample\nsheets (or a PDF file) or writes numbered HTML catalogue pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries (Qt 6, fontconfig, ICU, the C++ runtime) from the program's
# own links; what it loads or opens at run time by name, listed here: the X11
# platform plugin, Qt's Japanese texts, a Japanese interface font and the
# opener that shows the help pages in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic | fonts-japanese-gothic, xdg-utils")
include(CPack)
