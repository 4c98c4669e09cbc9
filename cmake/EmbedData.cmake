# Compiling files into the program's read-only data.
#
#   include(EmbedData)
#   zorvek_embed_data(INPUT <file> OUTPUT <generated .cpp> SYMBOL <name> [NAMESPACE <ns>])
#
# Generates, at build time, a C++ source that defines
#
#   extern const unsigned char <ns>::<name>[];
#
# holding a 32-bit 1, the 32-bit length of the file (both little-endian),
# then the file's bytes. The source is regenerated whenever the file
# changes; add OUTPUT to a target's sources to link it in. The consumer
# declares the symbol itself.
#
# The same file runs in script mode (cmake -P) to write the source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: -DINPUT= -DOUTPUT= -DSYMBOL= [-DNAMESPACE=]
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")

  set(header "0x01,0x00,0x00,0x00,")
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${size} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" byte "${byte}")
    string(LENGTH "${byte}" byte_length)
    if(byte_length EQUAL 1)
      set(byte "0${byte}")
    endif()
    string(APPEND header "0x${byte},")
  endforeach()

  # Sixteen bytes to a line keeps the generated file readable for diff tools.
  string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

  set(open_ns "")
  set(close_ns "")
  if(NAMESPACE)
    set(open_ns "namespace ${NAMESPACE} {\n")
    set(close_ns "}  // namespace ${NAMESPACE}\n")
  endif()
  get_filename_component(input_name "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${input_name} at build time; do not edit.\n"
    "${open_ns}"
    "extern const unsigned char ${SYMBOL}[];\n"
    "alignas(4) const unsigned char ${SYMBOL}[] = {\n"
    "${header}\n${bytes}\n};\n"
    "${close_ns}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(ZORVEK_EMBED_DATA_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(zorvek_embed_data)
  cmake_parse_arguments(E "" "INPUT;OUTPUT;SYMBOL;NAMESPACE" "" ${ARGN})
  if(NOT E_INPUT OR NOT E_OUTPUT OR NOT E_SYMBOL)
    message(FATAL_ERROR "zorvek_embed_data needs INPUT, OUTPUT and SYMBOL")
  endif()
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${E_INPUT} -DOUTPUT=${E_OUTPUT} -DSYMBOL=${E_SYMBOL}
            -DNAMESPACE=${E_NAMESPACE} -P ${ZORVEK_EMBED_DATA_SCRIPT}
    DEPENDS ${E_INPUT} ${ZORVEK_EMBED_DATA_SCRIPT}
    COMMENT "Embedding ${E_INPUT} as ${E_SYMBOL}"
    VERBATIM)
endfunction()
