# Checks the layers: every #include of one of our own headers (engine/, template/, game/, apps/) in
# a file under ROOT/engine, ROOT/template, ROOT/game or ROOT/apps must name the file's own unit (an
# engine module, a backend, the framework, the game, one app folder) or one its unit may use (RULES,
# written by engine/CMakeLists.txt), and an internal header (NameInternals.h) is included only from
# engine/. Lists every wrong include and fails; on success touches STAMP.
#
#   cmake -DROOT=<source tree> -DRULES=<rules file> [-DSTAMP=<file>] -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT RULES)
  message(FATAL_ERROR "check_includes.cmake needs -DROOT=<source tree> and -DRULES=<rules file>")
endif()
include(${RULES})

# The unit a path (from the source tree) belongs to: the one whose folder holds it most closely,
# or "" when no unit's folder does.
function(unit_of relative out)
  set(best "")
  set(bestLength 0)
  foreach(entry ${folders})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 folder)
    string(LENGTH "${folder}" length)
    if((relative STREQUAL folder OR relative MATCHES "^${folder}/") AND length GREATER bestLength)
      set(best ${name})
      set(bestLength ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Where a file that no unit holds should be named: its first two folders (engine/x, apps/x) or the
# top one.
function(folder_of relative out)
  if(relative MATCHES "^(engine|apps)/[^/]+/")
    string(REGEX REPLACE "^((engine|apps)/[^/]+)/.*" "\\1" folder ${relative})
  else()
    string(REGEX REPLACE "/.*" "" folder ${relative})
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

set(files "")
foreach(top engine template game apps)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(SORT files)
set(problems "")
set(count 0)
foreach(relative ${files})
  unit_of(${relative} unit)
  if(unit STREQUAL "")
    folder_of(${relative} folder)
    string(APPEND problems "  ${relative}: ${folder} is not in the table of layers in engine/CMakeLists.txt\n")
    math(EXPR count "${count} + 1")
    continue()
  endif()
  file(STRINGS ${ROOT}/${relative} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](engine|template|game|apps)/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
    unit_of(${header} target)
    # An internal header (NameInternals.h) is the engine's own: no file above the engine sees it.
    if(header MATCHES "^engine/.*Internals\\.h$" AND NOT relative MATCHES "^engine/[^/]+/")
      string(APPEND problems "  ${relative} includes ${header}: an internal header is the engine's own; "
                             "go through the public header it serves\n")
      math(EXPR count "${count} + 1")
      continue()
    endif()
    if(target STREQUAL unit OR (NOT target STREQUAL "" AND target IN_LIST uses_${unit}))
      continue()
    endif()
    if("${relative}|${header}" IN_LIST exceptions)
      continue()
    endif()
    string(REPLACE ";" ", " allowed "${uses_${unit}}")
    if(target STREQUAL "")
      folder_of(${header} folder)
      set(what "${folder} is not in the table")
    else()
      set(what "unit ${target}")
    endif()
    if(allowed STREQUAL "")
      set(why "${unit} may include no other unit")
    else()
      set(why "${unit} may include only ${allowed}")
    endif()
    string(APPEND problems "  ${relative} includes ${header} (${what}): ${why}\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "the layers are broken by ${count} include(s):\n${problems}"
                      "Move the code to the unit that may see both, or change the table in engine/CMakeLists.txt "
                      "if the dependency is meant (a lower unit never includes a higher one, and no engine module "
                      "includes a backend).")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
