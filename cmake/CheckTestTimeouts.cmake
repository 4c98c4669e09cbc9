# Fails when a test of the suite has no TIMEOUT: a test that hangs must fail
# within minutes instead of holding the whole run until CI gives up.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P CheckTestTimeouts.cmake
execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
set(untimed "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON test GET "${tests}" ${i})
    string(JSON name GET "${test}" name)
    string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
    if(NOT properties MATCHES "\"name\" *: *\"TIMEOUT\"")
      string(APPEND untimed "\n  ${name}")
    endif()
  endforeach()
endif()
if(untimed)
  message(FATAL_ERROR "tests without a TIMEOUT:${untimed}")
endif()
message(STATUS "${count} tests, each with a TIMEOUT")
