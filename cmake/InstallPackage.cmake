# The Debian package: `cpack --config build/CPackConfig.cmake` (or the
# `package` target) writes build/velmora_<version>_<arch>.deb from the
# install rules in Install.cmake and nothing else.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Kestrav Yazılım")
set(CPACK_PACKAGE_CONTACT "Kestrav Yazılım <destek@kestravyazilim.com.tr>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}.0")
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
# The libraries the program and the bundled engine link, read off them with
# objdump -p and dpkg -S (the Firebird client and libtommath travel in
# FbDb503/ and are not wanted from the system). libicu72 is loaded by the
# engine for UTF8 attachments; the fonts are the faces the windows and the
# printed quotation use; the translations give Qt's own dialogs Turkish texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), "
    "libqt6core6 (>= 6.4.2), libqt6gui6 (>= 6.4.2), libqt6widgets6 (>= 6.4.2), "
    "libqt6network6 (>= 6.4.2), libqt6printsupport6 (>= 6.4.2), libqt6svg6 (>= 6.4.2), "
    "libpcre2-8-0 (>= 10.42), libsodium23 (>= 1.0.18), libxlsxwriter4 (>= 1.1.4), libicu72, "
    "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme")
# By hand, not dpkg-shlibdeps: that would also ask for the system's
# libfbclient2 which FbDb503/ stands in for. package-check.sh compares the
# list with what dpkg-shlibdeps finds for the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
