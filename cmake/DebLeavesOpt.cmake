# Run by CPack after it wrote the .deb (CPACK_POST_BUILD_SCRIPTS): takes the
# ./opt/ entry out of the package's data archive. /opt is made by base-files'
# postinst and belongs to no package; a package that lists it becomes its
# owner, and its removal deletes /opt along with the last of its own files.
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _deb MATCHES "\\.deb$")
    continue()
  endif()
  set(_work "${_deb}.parts")
  file(REMOVE_RECURSE "${_work}")
  file(MAKE_DIRECTORY "${_work}")
  execute_process(COMMAND ar x "${_deb}" WORKING_DIRECTORY "${_work}" COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS "${_work}/data.tar.gz" OR NOT EXISTS "${_work}/control.tar.gz")
    message(FATAL_ERROR "${_deb}: expected control.tar.gz and data.tar.gz")
  endif()
  # The same members in the same order, less that one; the tree is unpacked
  # and packed again (tar --delete was seen to drop the members after it).
  file(MAKE_DIRECTORY "${_work}/tree")
  execute_process(COMMAND tar -xzf ../data.tar.gz WORKING_DIRECTORY "${_work}/tree"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -tzf data.tar.gz WORKING_DIRECTORY "${_work}"
                  OUTPUT_VARIABLE _members COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "(^|\n)\\./opt/\n" "\\1" _members "${_members}")
  file(WRITE "${_work}/members" "${_members}")
  execute_process(COMMAND tar -czf ../data.tar.gz --no-recursion --numeric-owner --owner=0
                          --group=0 -T ../members
                  WORKING_DIRECTORY "${_work}/tree" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${_deb}")
  # The members in the order dpkg requires.
  execute_process(COMMAND ar qcD "${_deb}" debian-binary control.tar.gz data.tar.gz
                  WORKING_DIRECTORY "${_work}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${_work}")
endforeach()
