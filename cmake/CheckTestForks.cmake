# Fails when a test source calls fork() or vfork() itself. A test forks
# through support/forked_child.h alone, which refuses while the process has
# other threads: a child forked beside a running thread may inherit a lock
# that thread held and hang at its first use. Programs started with
# posix_spawn run their own code from the start and are not concerned.
#
#   cmake -DTESTS_DIR=<tests folder> -P CheckTestForks.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${TESTS_DIR} ${TESTS_DIR}/*.cpp ${TESTS_DIR}/*.h)
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  if(source STREQUAL "support/forked_child.h")
    continue()
  endif()
  file(STRINGS ${TESTS_DIR}/${source} lines REGEX "(^|[^A-Za-z0-9_])v?fork[ \t]*\\(")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    # A comment that speaks of a fork calls nothing.
    if(NOT line MATCHES "^//")
      string(APPEND faults "  ${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Tests that fork without support/forked_child.h "
                      "(ForkWhileAlone or StartReportingChild):\n${faults}")
endif()
