# The fork check on made-up test trees: one whose only fork is the helper's,
# with forks named in comments, passes; a direct fork() or vfork() call fails
# and names its file.
#
#   cmake -DCHECK=<CheckTestForks.cmake> -DWORK_DIR=<scratch folder> -P check_test_forks_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

# check_tree(<case> <regex the failure shows, or PASS> <text of a test source>)
function(check_tree name expected source)
  set(folder ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${folder})
  file(WRITE ${folder}/support/forked_child.h "inline pid_t ForkWhileAlone() { return ::fork(); }\n")
  file(WRITE ${folder}/area/some_test.cpp "${source}")
  run_check(${name} "${expected}" ${CMAKE_COMMAND} -DTESTS_DIR=${folder} -P ${CHECK})
endfunction()

check_tree(helper_only PASS "// Forked children: fork() only while alone.\npid_t child = test::ForkWhileAlone();\n")
check_tree(direct_fork "area/some_test.cpp: +pid_t child = ::fork\\(\\);" "int x;\n  pid_t child = ::fork();\n")
check_tree(direct_vfork "area/some_test.cpp: +if \\(vfork \\(\\) == 0\\)" "if (vfork () == 0) _exit(0);\n")
