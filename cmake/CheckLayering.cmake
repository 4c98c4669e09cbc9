# Fails when a file of a layer below app/ includes a header of app/: those
# layers reach shared data through state/ and are built and tested without
# the start-up code.
#
#   cmake -DSOURCE_DIR=<project root> -P CheckLayering.cmake
set(lower_layers core json net engine resolvers installer)
set(offenders "")
foreach(layer IN LISTS lower_layers)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]app/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
      string(APPEND offenders "\n  ${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "lower layers include app/:${offenders}")
endif()
