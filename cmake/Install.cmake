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

# The Firebird bundle, the database and the template come out of the build's
# program folder (laid by the appfolder target).
install(DIRECTORY "${VELMORA_APPFOLDER}/FbDb503/" DESTINATION "${VELMORA_INSTALL_DIR}/FbDb503"
        FILE_PERMISSIONS ${_read_only} DIRECTORY_PERMISSIONS ${_dir_mode})
install(FILES "${VELMORA_APPFOLDER}/datalar/VELMORA.FDB"
        DESTINATION "${VELMORA_INSTALL_DIR}/datalar" PERMISSIONS ${_read_only})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/appfolder/" DESTINATION "${VELMORA_INSTALL_DIR}"
        FILE_PERMISSIONS ${_read_only} DIRECTORY_PERMISSIONS ${_dir_mode})

install(FILES "${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.desktop"
        DESTINATION "usr/share/applications" PERMISSIONS ${_read_only})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.svg"
        DESTINATION "usr/share/icons/hicolor/scalable/apps" PERMISSIONS ${_read_only})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml"
        DESTINATION "usr/share/metainfo" PERMISSIONS ${_read_only})

# Debian's documentation files: the copyright notice and a compressed changelog.
set(_changelog_gz "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${_changelog_gz}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging"
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh "${CMAKE_SOURCE_DIR}/packaging/changelog"
          "${_changelog_gz}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(packaging_docs ALL DEPENDS "${_changelog_gz}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${_changelog_gz}"
        DESTINATION "usr/share/doc/velmora" PERMISSIONS ${_read_only})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/velmora.lintian-overrides"
        DESTINATION "usr/share/lintian/overrides" RENAME velmora PERMISSIONS ${_read_only})

include(cmake/InstallPackage.cmake)
