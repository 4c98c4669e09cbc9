# The time-out check on made-up suites: a suite whose every test has a
# TIMEOUT and whose every override names a test passes; one test without a
# TIMEOUT, or an override whose test was renamed (ctest sets nothing then and
# says nothing), fails and names it.
#
#   cmake -DCHECK=<CheckTestTimeouts.cmake> -DCTEST=<ctest> -DWORK_DIR=<scratch folder>
#         -P check_test_timeouts_test.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

set(failures 0)

# check_suite(<case> <regex the failure shows, or PASS> <overridden names> <CTestTestfile text>):
# writes a build folder that holds the suite and the names that
# zorvek_set_test_timeouts recorded, and runs the check on it. As in the
# real suite, the overrides come from a file that ctest reads after the list.
function(check_suite name expected named tests)
  set(folder ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${folder})
  set(overrides "")
  foreach(test IN LISTS named)
    string(APPEND overrides "set_tests_properties(\"${test}\" PROPERTIES TIMEOUT 90)\n")
  endforeach()
  file(WRITE ${folder}/overrides.cmake "${overrides}")
  string(REPLACE ";" "\n" lines "${named}")
  file(WRITE ${folder}/named_timeouts.txt "${lines}\n")
  file(WRITE ${folder}/CTestTestfile.cmake "${tests}\ninclude(\"${folder}/overrides.cmake\")\n")
  run_check(${name} "${expected}" ${CMAKE_COMMAND} -DCTEST=${CTEST} -DBUILD_DIR=${folder}
            -DNAMED_FILE=${folder}/named_timeouts.txt -P ${CHECK})
endfunction()

set(timed [=[
add_test(Suite.Quick "true")
set_tests_properties(Suite.Quick PROPERTIES TIMEOUT 30)
add_test(Suite.Slow "true")
set_tests_properties(Suite.Slow PROPERTIES TIMEOUT 30)]=])

check_suite(sound_suite PASS "Suite.Slow" "${timed}")
check_suite(no_overrides PASS "" "${timed}")
check_suite(untimed_test "tests without a TIMEOUT:.*Suite.Bare" "Suite.Slow" "${timed}\nadd_test(Suite.Bare \"true\")")
check_suite(renamed_test "TIMEOUT overrides that name no test:.*Suite.Slower" "Suite.Slow;Suite.Slower" "${timed}")
check_suite(renamed_suite "TIMEOUT overrides that name no test:.*OldSuite.Slow" "OldSuite.Slow" "${timed}")
