# Lays the complete program folder build/AppFolder: the executable (built
# there), the Firebird bundle FbDb503/, datalar/VELMORA.FDB, RAPORLAR/ and
# Tumu.ini. Nothing of it is committed.

set(_fb_libdir "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
find_file(FB_CLIENT_LIB libfbclient.so.2 PATHS "${_fb_libdir}" NO_DEFAULT_PATH REQUIRED)
find_file(FB_TOMMATH_LIB libtommath.so.1 PATHS "${_fb_libdir}" NO_DEFAULT_PATH REQUIRED)
find_file(FB_ENGINE_LIB libEngine12.so PATHS "${_fb_libdir}/firebird/3.0/plugins" NO_DEFAULT_PATH REQUIRED)
find_file(FB_MSG_FILE firebird.msg PATHS "${_fb_libdir}/firebird/3.0" NO_DEFAULT_PATH)
find_file(FB_IBUTIL_LIB libib_util.so PATHS "${_fb_libdir}/firebird/3.0/lib" NO_DEFAULT_PATH)

set(_bundle "${VELMORA_APPFOLDER}/FbDb503")
set(_bundle_stamp "${CMAKE_BINARY_DIR}/fbdb503.stamp")
set(_bundle_cmds
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_bundle}/plugins" "${_bundle}/lib"
  # Real copies: the engine refuses a symlinked plugin.
  COMMAND cp -fL "${FB_CLIENT_LIB}" "${_bundle}/libfbclient.so.2"
  COMMAND cp -fL "${FB_TOMMATH_LIB}" "${_bundle}/libtommath.so.1"
  COMMAND cp -fL "${FB_ENGINE_LIB}" "${_bundle}/plugins/libEngine12.so"
  COMMAND cp -fL "${CMAKE_SOURCE_DIR}/src/data/fbdb503/plugins.conf" "${_bundle}/plugins.conf"
  COMMAND cp -fL "${CMAKE_SOURCE_DIR}/src/data/fbdb503/firebird.conf" "${_bundle}/firebird.conf")
set(_bundle_deps "${FB_CLIENT_LIB}" "${FB_TOMMATH_LIB}" "${FB_ENGINE_LIB}"
    "${CMAKE_SOURCE_DIR}/src/data/fbdb503/plugins.conf"
    "${CMAKE_SOURCE_DIR}/src/data/fbdb503/firebird.conf")
if(FB_MSG_FILE)
  list(APPEND _bundle_cmds COMMAND cp -fL "${FB_MSG_FILE}" "${_bundle}/firebird.msg")
  list(APPEND _bundle_deps "${FB_MSG_FILE}")
endif()
if(FB_IBUTIL_LIB)
  list(APPEND _bundle_cmds COMMAND cp -fL "${FB_IBUTIL_LIB}" "${_bundle}/lib/libib_util.so")
  list(APPEND _bundle_deps "${FB_IBUTIL_LIB}")
endif()
# The copies travel with their licence texts (Debian's copyright files, which
# hold them whole), so a copied program folder carries them too.
foreach(_pkg libfbclient2 firebird3.0-server-core libtommath1)
  find_file(_copyright_${_pkg} copyright PATHS "/usr/share/doc/${_pkg}" NO_DEFAULT_PATH)
  if(_copyright_${_pkg})
    list(APPEND _bundle_cmds COMMAND ${CMAKE_COMMAND} -E make_directory "${_bundle}/copyright"
         COMMAND cp -fL "${_copyright_${_pkg}}" "${_bundle}/copyright/${_pkg}")
    list(APPEND _bundle_deps "${_copyright_${_pkg}}")
  endif()
endforeach()
add_custom_command(OUTPUT "${_bundle_stamp}"
  ${_bundle_cmds}
  COMMAND ${CMAKE_COMMAND} -E touch "${_bundle_stamp}"
  DEPENDS ${_bundle_deps}
  COMMENT "Laying the Firebird bundle FbDb503/"
  VERBATIM)

# Files laid beside the executable as they are in appfolder/.
file(GLOB_RECURSE _appfolder_files CONFIGURE_DEPENDS
     RELATIVE "${CMAKE_SOURCE_DIR}/appfolder" "${CMAKE_SOURCE_DIR}/appfolder/*")
set(_appfolder_outputs)
foreach(_f IN LISTS _appfolder_files)
  add_custom_command(OUTPUT "${VELMORA_APPFOLDER}/${_f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/appfolder/${_f}" "${VELMORA_APPFOLDER}/${_f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/appfolder/${_f}"
    VERBATIM)
  list(APPEND _appfolder_outputs "${VELMORA_APPFOLDER}/${_f}")
endforeach()

# The delivered database, built through the same db layer the program uses.
set(_fdb "${VELMORA_APPFOLDER}/datalar/VELMORA.FDB")
add_custom_command(OUTPUT "${_fdb}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VELMORA_APPFOLDER}/datalar"
  COMMAND velmora-dbinit --force --bundle "${_bundle}" "${_fdb}"
  DEPENDS velmora-dbinit "${_bundle_stamp}"
          "${CMAKE_SOURCE_DIR}/src/data/schema.sql"
  COMMENT "Creating the delivered database datalar/VELMORA.FDB"
  VERBATIM)

add_custom_target(appfolder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VELMORA_APPFOLDER}/RAPORLAR"
  DEPENDS "${_bundle_stamp}" "${_fdb}" ${_appfolder_outputs})
add_dependencies(appfolder Velmora)
