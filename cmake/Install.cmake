# `cmake --install` lays the program folder under /opt/velmora and the menu
# entry, icon and AppStream data under /usr/share, the same files the Debian
# package carries. The prefix is the root, so `--prefix <dir>` or DESTDIR
# stage a whole tree. The delivered database and template belong to root and
# are read-only to everyone else: an installed program copies them into each
# user's data folder.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Install root; the program goes to opt/velmora below it" FORCE)
endif()

set(VELMORA_INSTALL_DIR "opt/velmora")
set(VELMORA_APP_ID "tr.com.kestravyazilim.Velmora")
set(_read_only OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(_dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
              WORLD_READ WORLD_EXECUTE)

install(TARGETS Velmora RUNTIME DESTINATION "${VELMORA_INSTALL_DIR}")

# The marker that tells the program it runs from an installation: every user,
# root too, then works on his own copy and the package's files stay as they
# were delivered (src/data/DataLocation.h).
file(WRITE "${CMAKE_BINARY_DIR}/packaging/kurulum"
     "Bu klasör kurulumla gelir; program buraya yazmaz. Her kullanıcının veri tabanı\n"
     "~/.local/share/Kestrav/Velmora/ altındadır.\n")
install(FILES "${CMAKE_BINARY_DIR}/packaging/kurulum" DESTINATION "${VELMORA_INSTALL_DIR}"
        PERMISSIONS ${_read_only})

# The database tool, for `velmora-dbinit --upgrade` on a user's copy.
install(TARGETS velmora-dbinit RUNTIME DESTINATION "${VELMORA_INSTALL_DIR}/bin")

# The installed FbDb503/ holds only the engine's configuration: the client
# library is Debian's (libfbclient2, reached through a link so the program
# finds it where it always looks) and the embedded engine is Debian's
# Engine12 plugin (firebird3.0-server-core), so Debian's security updates
# reach them. The build's own program folder keeps its real copies.
set(_system_libdir "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
set(_installed_bundle "${CMAKE_BINARY_DIR}/packaging/FbDb503")
file(MAKE_DIRECTORY "${_installed_bundle}")
file(CREATE_LINK "${_system_libdir}/libfbclient.so.2" "${_installed_bundle}/libfbclient.so.2"
     SYMBOLIC)
file(WRITE "${_installed_bundle}/plugins.conf"
     "Plugin = Engine12 {\n\tModule = ${_system_libdir}/firebird/3.0/plugins/libEngine12\n}\n")
install(FILES "${CMAKE_SOURCE_DIR}/src/data/fbdb503/firebird.conf"
              "${_installed_bundle}/plugins.conf" "${_installed_bundle}/libfbclient.so.2"
        DESTINATION "${VELMORA_INSTALL_DIR}/FbDb503" PERMISSIONS ${_read_only})

# The delivered database comes out of the build's program folder (laid by
# the appfolder target), the template and the language file from appfolder/.
install(FILES "${VELMORA_APPFOLDER}/datalar/VELMORA.FDB"
        DESTINATION "${VELMORA_INSTALL_DIR}/datalar" PERMISSIONS ${_read_only})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/appfolder/" DESTINATION "${VELMORA_INSTALL_DIR}"
        FILE_PERMISSIONS ${_read_only} DIRECTORY_PERMISSIONS ${_dir_mode})

# The menu entry's icon is the one the windows wear.
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.desktop"
        DESTINATION "usr/share/applications" PERMISSIONS ${_read_only})
install(FILES "${CMAKE_SOURCE_DIR}/resources/app/icons/velmora.svg"
        DESTINATION "usr/share/icons/hicolor/scalable/apps" RENAME "${VELMORA_APP_ID}.svg"
        PERMISSIONS ${_read_only})
configure_file("${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml"
        DESTINATION "usr/share/metainfo" PERMISSIONS ${_read_only})

# Debian's documentation files: the copyright notice and a compressed
# changelog whose newest entry carries the project version.
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in"
               "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
set(_changelog_gz "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${_changelog_gz}"
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${CMAKE_BINARY_DIR}/packaging/changelog"
          "${_changelog_gz}"
  DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(packaging_docs ALL DEPENDS "${_changelog_gz}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${_changelog_gz}"
        DESTINATION "usr/share/doc/velmora" PERMISSIONS ${_read_only})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/velmora.lintian-overrides"
        DESTINATION "usr/share/lintian/overrides" RENAME velmora PERMISSIONS ${_read_only})

include(cmake/InstallPackage.cmake)
