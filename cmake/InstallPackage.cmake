# The Debian package: `cpack --config build/CPackConfig.cmake` (or the
# `package` target) writes build/velmora_<version>_<arch>.deb from the
# install rules in Install.cmake and nothing else.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Kestrav Yazılım")
set(CPACK_PACKAGE_CONTACT "Kestrav Yazılım <destek@kestravyazilim.com.tr>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "price lists and quotations for steel profiles and pipes")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarvenis keeps a supplier's price lists of profiles and pipes in an embedded\n"
    "Firebird database. A logged-in user maintains the prices, prices an item with\n"
    "discount and VAT, builds a quotation and prints it through a template he can\n"
    "redesign. The program speaks Turkish.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_FILE_NAME "velmora_${CPACK_PACKAGE_VERSION}_amd64")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kestravyazilim.com.tr")
# dpkg-shlibdeps reads what the program and velmora-dbinit link off the
# binaries and adds it to the Depends below. These are what they load by
# other means: Debian's Firebird client (dlopen) with its embedded engine,
# the Engine12 plugin; libicu72, which the engine loads for UTF8
# attachments; the faces the windows and the printed quotation use; and the
# translations that give Qt's own dialogs Turkish texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfbclient2 (>= 3.0.11), firebird3.0-server-core (>= 3.0.11), libicu72, "
    "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme")

set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/DebLeavesOpt.cmake")

include(CPack)
