# The layer check on two small trees: one whose geometry file includes the
# reader (refused, naming the file and the header), and one whose files keep
# to their layers (passes).
#   cmake -DCHECKER=<check_layers.cmake> -DLAYERS=<...> -DWORK=<folder> -P layers_test.cmake
function(make_tree root geometry_include)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/palvik/core/blocks.h" "#pragma once\n#include <cstdint>\n")
  file(WRITE "${root}/palvik/geometry/locate.cpp"
       "#include \"palvik/geometry/locate.h\"\n\n#include \"palvik/core/blocks.h\"\n#include \"${geometry_include}\"\n")
  file(WRITE "${root}/palvik/geometry/tests/locate_test.cpp" "#include \"palvik/exec/reader.h\"\n")
  file(WRITE "${root}/palvik/vertical/plot.h" "#pragma once\n#include \"palvik/core/blocks.h\"\n")
  file(WRITE "${root}/palvik/exec/main.cpp"
       "#include \"palvik/exec/reader.h\"\n#include \"palvik/geometry/locate.h\"\n#include \"palvik/vertical/plot.h\"\n")
endfunction()

function(check root result output)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DROOT=${root}" "-DLAYERS=${LAYERS}" -P "${CHECKER}"
                  RESULT_VARIABLE code ERROR_VARIABLE text OUTPUT_QUIET)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

make_tree("${WORK}/bad" "palvik/exec/reader.h")
check("${WORK}/bad" code text)
if(code EQUAL 0)
  message(FATAL_ERROR "a geometry file that includes the reader passed the check")
endif()
string(FIND "${text}" "palvik/geometry/locate.cpp includes \"palvik/exec/reader.h\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the refusal does not name the file and the header:\n${text}")
endif()
string(FIND "${text}" "locate_test.cpp" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a test's includes were checked:\n${text}")
endif()

make_tree("${WORK}/good" "palvik/core/blocks.h")
check("${WORK}/good" code text)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "a tree that keeps to its layers was refused:\n${text}")
endif()
