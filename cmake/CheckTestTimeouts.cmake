# Fails when a test of the suite has no TIMEOUT: a test that hangs must fail
# within minutes instead of holding the whole run until CI gives up. Also
# fails when a TIMEOUT override names no test of the suite: ctest silently
# sets nothing for a name it does not know, so a renamed test would fall
# back to the default time-out unseen.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> [-DNAMED_FILE=<names, one a line>]
#         -P CheckTestTimeouts.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
set(untimed "")
set(names "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON test GET "${tests}" ${i})
    string(JSON name GET "${test}" name)
    list(APPEND names "${name}")
    string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
    if(NOT properties MATCHES "\"name\" *: *\"TIMEOUT\"")
      string(APPEND untimed "\n  ${name}")
    endif()
  endforeach()
endif()

set(unknown "")
if(NAMED_FILE)
  file(STRINGS "${NAMED_FILE}" named)
  foreach(name IN LISTS named)
    if(NOT name IN_LIST names)
      string(APPEND unknown "\n  ${name}")
    endif()
  endforeach()
endif()

if(untimed)
  message(SEND_ERROR "tests without a TIMEOUT:${untimed}")
endif()
if(unknown)
  message(SEND_ERROR "TIMEOUT overrides that name no test:${unknown}")
endif()
if(untimed OR unknown)
  return()
endif()
message(STATUS "${count} tests, each with a TIMEOUT")
