# Fails when a file of the program includes a header of a layer above its own
# or of another layer of the same rank, and when a library links a library of
# such a layer. The ranks, lowest first:
#
#   platform, archiver, core, state, json and net, engine,
#   resolvers and installer, app, ui, entry
#
# "entry" is the program's entry, the files directly in src/. The archiver
# library stands on the platform layer alone. Layers of one rank know nothing
# of each other. A folder of src/ that is given no rank fails too, so a new
# layer is placed before it is used.
#
#   cmake -DSOURCE_DIR=<project root> [-DLINKS_FILE=<file>] -P CheckLayering.cmake
#
# LINKS_FILE (written by zorvek_write_layer_links) lists the links between the
# project's targets, one a line: folder, target, linked folder, linked target.
cmake_minimum_required(VERSION 3.25)
set(layer_ranks platform archiver core state "json,net" engine "resolvers,installer" app ui entry)

# The layer of a folder relative to the project root; empty for folders that
# are no layer (tests, benchmarks).
function(layer_of_folder folder out)
  if(folder STREQUAL "src")
    set(${out} entry PARENT_SCOPE)
  elseif(folder MATCHES "^src/([^/]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(folder MATCHES "^archiver(/|$)")
    set(${out} archiver PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The rank of a layer, or -1 for a layer without one.
function(rank_of layer out)
  set(rank -1)
  set(index 0)
  foreach(names IN LISTS layer_ranks)
    string(REPLACE "," ";" names "${names}")
    if(layer IN_LIST names)
      set(rank ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Empty when layer `from` may use layer `to`, otherwise why not.
function(use_fault from to out)
  rank_of(${from} from_rank)
  rank_of(${to} to_rank)
  if(from STREQUAL to OR to_rank LESS from_rank)
    set(${out} "" PARENT_SCOPE)
  elseif(to_rank EQUAL from_rank)
    set(${out} "sideways, ${from} and ${to} are of one rank" PARENT_SCOPE)
  else()
    set(${out} "up, ${to} is above ${from}" PARENT_SCOPE)
  endif()
endfunction()

# The project file an include names, relative to the project root, found as
# the compiler finds it (beside the file for quoted names, then src/, then
# the root); empty for a header from outside the project.
function(resolve_include file name quoted out)
  get_filename_component(dir "${file}" DIRECTORY)
  set(candidates "${SOURCE_DIR}/src/${name}" "${SOURCE_DIR}/${name}")
  if(quoted)
    list(PREPEND candidates "${dir}/${name}")
  endif()
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      cmake_path(NORMAL_PATH candidate)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${candidate}")
      set(${out} "${relative}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(offenders "")

file(GLOB_RECURSE files
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.hpp" "${SOURCE_DIR}/src/*.c" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/archiver/*.h" "${SOURCE_DIR}/archiver/*.hpp" "${SOURCE_DIR}/archiver/*.c"
  "${SOURCE_DIR}/archiver/*.cpp")
list(SORT files)
set(include_line "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  get_filename_component(folder "${relative}" DIRECTORY)
  layer_of_folder("${folder}" from)
  rank_of(${from} from_rank)
  if(from_rank EQUAL -1)
    string(APPEND offenders "\n  ${relative}: src/${from} is given no rank")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${include_line}" ignored "${line}")
    set(quoted OFF)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(quoted ON)
    endif()
    resolve_include("${file}" "${CMAKE_MATCH_2}" ${quoted} target)
    if(target STREQUAL "")
      continue()
    endif()
    get_filename_component(target_folder "${target}" DIRECTORY)
    layer_of_folder("${target_folder}" to)
    if(NOT to STREQUAL "")
      use_fault(${from} ${to} fault)
      if(fault)
        string(STRIP "${line}" line)
        string(APPEND offenders "\n  ${relative}: ${line} (${fault})")
      endif()
    endif()
  endforeach()
endforeach()

if(LINKS_FILE)
  file(STRINGS "${LINKS_FILE}" links)
  foreach(link IN LISTS links)
    string(REPLACE " " ";" link "${link}")
    list(GET link 0 folder)
    list(GET link 1 target)
    list(GET link 2 linked_folder)
    list(GET link 3 linked)
    layer_of_folder("${folder}" from)
    layer_of_folder("${linked_folder}" to)
    if(NOT from STREQUAL "" AND NOT to STREQUAL "")
      use_fault(${from} ${to} fault)
      if(fault)
        string(APPEND offenders "\n  ${target} links ${linked} (${fault})")
      endif()
    endif()
  endforeach()
endif()

if(offenders)
  message(FATAL_ERROR "layers reach past the layers below them:${offenders}")
endif()
