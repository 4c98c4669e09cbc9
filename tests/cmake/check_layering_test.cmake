# The layering check on made-up trees: a tree whose every layer uses only the
# layers below it passes; the same tree with one include or link that runs up
# or sideways fails and names it.
#
#   cmake -DCHECK=<CheckLayering.cmake> -DWORK_DIR=<scratch folder> -P check_layering_test.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

# Every layer, each using the one below it; the entry and the app use two.
set(sound_tree
  src/platform/files.h          [=[#include <string>]=]
  src/platform/qt/window.h      [=[#include "platform/files.h"]=]
  archiver/api.h                [=[#include "platform/files.h"
#include <archive.h>]=]
  src/core/text.h               [=[#include "platform/qt/window.h"]=]
  src/state/state.h             [=[#include "core/text.h"]=]
  src/json/document.h           [=[#include "state/state.h"]=]
  src/net/http.h                [=[#include "state/state.h"]=]
  src/engine/launch.h           [=[#include "json/document.h"
  #  include "net/http.h"]=]
  src/resolvers/share.h         [=[#include "engine/launch.h"]=]
  src/installer/install.h       [=[#include "engine/launch.h"
#include "archiver/api.h"]=]
  src/app/startup.h             [=[#include "installer/install.h"
#include "resolvers/share.h"]=]
  src/app/startup.cpp           [=[#include "startup.h"
// #include "ui/window.h" in a comment is no include]=]
  src/ui/window.h               [=[#include "app/startup.h"]=]
  src/program_entry.h           [=[#include "ui/window.h"]=]
  src/main.cpp                  [=[#include "program_entry.h"]=]
  links.txt                     [=[src/ui zorvek_ui src/app zorvek_startup
src zorvek_entry src/ui zorvek_ui
tests/app app_tests src zorvek_entry]=])

set(failures 0)

# check_tree(<case> <regex the failure shows, or PASS> [<file> <text>]...):
# writes the sound tree with the given files added or replaced and runs the
# check on it.
function(check_tree name expected)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  set(files ${sound_tree} ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${tree}/${path} "${text}\n")
  endwhile()
  run_check(${name} "${expected}" ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLINKS_FILE=${tree}/links.txt -P ${CHECK})
endfunction()

check_tree(sound_tree PASS)
check_tree(app_includes_ui "src/app/program_entry.cpp: #include \"ui/window.h\" \\(up, ui is above app\\)"
  src/app/program_entry.cpp [=[#include "ui/window.h"]=])
check_tree(ui_includes_the_entry "src/ui/buttons.cpp: #include \"program_entry.h\" \\(up, entry is above ui\\)"
  src/ui/buttons.cpp [=[#include "program_entry.h"]=])
check_tree(state_includes_app_by_relative_path "src/state/flags.cpp: #include \"../app/startup.h\" \\(up"
  src/state/flags.cpp [=[#include "../app/startup.h"]=])
check_tree(platform_includes_core "src/platform/qt/clock.cpp: #include <core/text.h> \\(up, core is above platform\\)"
  src/platform/qt/clock.cpp [=[#include <core/text.h>]=])
check_tree(archiver_includes_core "archiver/dialog.cpp: #include \"core/text.h\" \\(up, core is above archiver\\)"
  archiver/dialog.cpp [=[#include "core/text.h"]=])
check_tree(json_includes_net "src/json/reader.cpp: #include \"net/http.h\" \\(sideways, json and net are of one rank\\)"
  src/json/reader.cpp [=[#include "net/http.h"]=])
check_tree(resolvers_include_installer "src/resolvers/pick.cpp: #include \"installer/install.h\" \\(sideways"
  src/resolvers/pick.cpp [=[#include "installer/install.h"]=])
check_tree(folder_without_rank "src/extra/thing.h: src/extra is given no rank"
  src/extra/thing.h [=[#include "core/text.h"]=])
check_tree(app_links_ui "zorvek_entry links zorvek_ui \\(up, ui is above app\\)"
  links.txt [=[src/app zorvek_entry src/ui zorvek_ui]=])
