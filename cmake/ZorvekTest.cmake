# zorvek_add_test(NAME name SOURCES ... LIBS ...
#                 [TIMEOUT seconds] [TEST_TIMEOUTS test seconds ...])
# One gtest executable per subsystem area; each test case is registered with CTest.
#
# Every test case gets a TIMEOUT, so that one that hangs fails within minutes:
# ZORVEK_TEST_TIMEOUT by default, a few times what a test that runs in-process
# needs on a busy machine. A TIMEOUT exceeds the longest run of deadlines that
# a test can wait out (engine start and end, downloads, children) with room,
# so that a wait that runs out fails with its own message. An area whose
# tests run real programs asks for more with TIMEOUT; a single slow test
# names itself in TEST_TIMEOUTS, and the suite's check fails when such a name
# is no test (after a rename).
include(GoogleTest)
set(ZORVEK_TEST_TIMEOUT 30)

# Every test program's main, which also runs a test's child where the
# program is started anew for it (support/forked_child.h).
add_library(zorvek_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_include_directories(zorvek_test_main PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(zorvek_test_main PUBLIC GTest::gtest)

function(zorvek_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;TEST_TIMEOUTS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ZORVEK_TEST_TIMEOUT})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} zorvek_test_main GTest::gtest GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    # Labelled with their program, so that a build of a few programs (a
    # sanitizer's) runs just theirs: ctest -L <program>.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${T_TIMEOUT} LABELS ${T_NAME}
               # A case that cannot run here (no root for port 53) says so
               # in the summary instead of passing unseen.
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  zorvek_set_test_timeouts(${T_NAME} ${T_TEST_TIMEOUTS})
endfunction()

# The test cases are only known once the executable is built and listed, so
# their own time-outs are set by a file that CTest reads after the list.
function(zorvek_set_test_timeouts target)
  if(NOT ARGN)
    return()
  endif()
  set(lines "")
  while(ARGN)
    list(POP_FRONT ARGN test seconds)
    string(APPEND lines "set_tests_properties(\"${test}\" PROPERTIES TIMEOUT ${seconds})\n")
    set_property(GLOBAL APPEND PROPERTY ZORVEK_NAMED_TIMEOUTS "${test}")
  endwhile()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_timeouts.cmake")
  file(WRITE "${file}" "${lines}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# ctest sets nothing for a name that it does not know, and says nothing: the
# names given their own time-out go to `file`, which the suite's check holds
# against the tests that ctest lists (cmake/CheckTestTimeouts.cmake). Called
# once every test is added.
function(zorvek_write_named_timeouts file)
  get_property(names GLOBAL PROPERTY ZORVEK_NAMED_TIMEOUTS)
  list(JOIN names "\n" lines)
  file(WRITE "${file}" "${lines}\n")
endfunction()

# zorvek_add_refused_socket_query_runs(target filter timeout mode ...)
# Runs the cases of `target` that the gtest `filter` names once more for each
# `mode` in which a sandbox or container policy, or the kernel, refuses the
# socket query through sock_diag (eperm, eafnosupport, enoent, interrupted:
# tests/support/netlink_refusal.c, loaded with LD_PRELOAD into the test and
# every program it starts). Each run is named "<mode>:<case>" and labelled
# "<target>_refused_socket_query", apart from the program's own label: a
# sanitizer's build, which loads its runtime first, does not run these.
function(zorvek_add_refused_socket_query_runs target filter timeout)
  add_dependencies(${target} zorvek_netlink_refusal)
  set(library ${CMAKE_BINARY_DIR}/tests/support/libzorvek_netlink_refusal.so)
  foreach(mode IN LISTS ARGN)
    gtest_discover_tests(${target}
      TEST_PREFIX "${mode}:"
      TEST_FILTER "${filter}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen\\;LD_PRELOAD=${library}\\;ZORVEK_NETLINK_REFUSAL=${mode}"
                 TIMEOUT ${timeout} LABELS ${target}_refused_socket_query
                 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()
