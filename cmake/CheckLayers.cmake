# Fails when a source under src/ includes a header of a layer it may not use.
# Run by the build before anything compiles (see CMakeLists.txt):
#   cmake -DSOURCE_DIR=<repo> -DLOGIC_UNITS=<units> [-DSTAMP=<file>] -P CheckLayers.cmake
# LOGIC_UNITS names the pure-logic units without extension, comma-separated
# (src/work/QuoteMath,src/work/PriceColumns,...).
#
# Layers, lowest first, and what each may include besides itself:
#   fmt       -
#   platform  fmt
#   logic     fmt, and common/uHata.h for its header-only error type
#   data      platform, fmt, logic
#   dbinit    data and below
#   common    data and below
#   work      common and below; from app only the shared app headers below
#   users     common and below; from app only the shared app headers below
#   app, main everything
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

string(REPLACE "," ";" LOGIC_UNITS "${LOGIC_UNITS}")

set(_below_common common data logic platform fmt)
set(_allowed_fmt fmt)
set(_allowed_platform platform fmt)
set(_allowed_logic logic fmt)
set(_allowed_data data logic platform fmt)
set(_allowed_dbinit dbinit data logic platform fmt)
set(_allowed_common ${_below_common})
set(_allowed_work work ${_below_common})
set(_allowed_users users ${_below_common})
set(_allowed_app app work users ${_below_common})
set(_allowed_main main app work users ${_below_common})
# Single headers a layer may use from one it otherwise may not.
set(_extra_logic src/common/uHata.h)
set(_extra_work src/app/CurrentUser.h src/app/WindowPlacement.h src/app/uYardim.h)
set(_extra_users src/app/CurrentUser.h src/app/WindowPlacement.h src/app/PasswordHash.h)

# The layer of a path relative to SOURCE_DIR, or empty when it has none.
function(layer_of rel out)
  string(REGEX REPLACE "\\.(h|cpp)$" "" _unit "${rel}")
  if(_unit IN_LIST LOGIC_UNITS)
    set(_layer logic)
  elseif(rel MATCHES "^src/platform/fmt/")
    set(_layer fmt)
  elseif(rel MATCHES "^src/platform/")
    set(_layer platform)
  elseif(rel MATCHES "^src/data/dbinit/")
    set(_layer dbinit)
  elseif(rel STREQUAL "src/app/main.cpp")
    set(_layer main)
  elseif(rel MATCHES "^src/(data|common|app|work|users)/")
    set(_layer "${CMAKE_MATCH_1}")
  else()
    set(_layer "")
  endif()
  set(${out} "${_layer}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(SORT _files)
set(_faults)
foreach(_file IN LISTS _files)
  layer_of("${_file}" _layer)
  if(NOT _layer)
    continue()
  endif()
  get_filename_component(_dir "${_file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(_inc "${CMAKE_MATCH_1}")
    # Where the compiler would find it among our own files.
    set(_target "")
    if(_line MATCHES "[<\"/]\\.\\.?/")
      # "." or "..": judged by the file it names, so "work/../app/uMain.h"
      # is app/uMain.h. Tried where the compiler looks: next to the file for
      # a quoted include, then the include roots src/ and src/platform/.
      set(_roots src src/platform)
      if(_line MATCHES "include[ \t]*\"")
        list(PREPEND _roots "${_dir}")
      endif()
      set(_climbs OFF)
      foreach(_root IN LISTS _roots)
        cmake_path(SET _candidate NORMALIZE "${_root}/${_inc}")
        if(NOT _candidate MATCHES "^src/")
          set(_climbs ON)
          break()
        elseif(EXISTS "${SOURCE_DIR}/${_candidate}")
          set(_target "${_candidate}")
          break()
        endif()
      endforeach()
      if(_climbs)
        list(APPEND _faults "${_file}: \"${_inc}\" climbs out of src/")
        continue()
      endif()
      if(NOT _target)
        # Not in the tree (a generated header): judged by its folder.
        cmake_path(SET _target NORMALIZE "src/${_inc}")
        if(_target MATCHES "^src/(db|ui|report|os|fmt)/")
          cmake_path(SET _target NORMALIZE "src/platform/${_inc}")
        endif()
      endif()
    elseif(_inc MATCHES "^(app|data|common|work|users)/")
      set(_target "src/${_inc}")
    elseif(_inc MATCHES "^(db|ui|report|os|fmt)/")
      set(_target "src/platform/${_inc}")
    elseif(EXISTS "${SOURCE_DIR}/${_dir}/${_inc}")
      get_filename_component(_abs "${SOURCE_DIR}/${_dir}/${_inc}" ABSOLUTE)
      file(RELATIVE_PATH _target "${SOURCE_DIR}" "${_abs}")
    endif()
    if(NOT _target)
      continue() # Qt, the standard library, Firebird, generated files
    endif()
    layer_of("${_target}" _their)
    if(NOT _their OR _their IN_LIST _allowed_${_layer} OR _target IN_LIST _extra_${_layer})
      continue()
    endif()
    list(APPEND _faults "${_file}: the ${_layer} layer may not include \"${_inc}\" (${_their})")
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes across layers (see docs/architecture.md):\n  ${_text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
