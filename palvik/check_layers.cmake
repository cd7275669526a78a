# Checks that every source of a PALVIK library includes PALVIK headers of its
# own layer and of the layers it stands on only.
#   cmake -DROOT=<repository> -DLAYERS=<folder:allowed,...|...> -P check_layers.cmake
# Each entry of LAYERS (entries separated by "|") names a folder below ROOT/palvik and the folders whose
# headers its sources may include. Tests (the tests subfolders) may include
# anything. Ends with an error naming every include that leaves its layers.
set(faults "")
string(REPLACE "|" ";" LAYERS "${LAYERS}")
foreach(layer ${LAYERS})
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB sources "${ROOT}/palvik/${folder}/*.h" "${ROOT}/palvik/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]palvik/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]palvik/([^/\">]*)/.*$" "\\1" used "${line}")
      list(FIND allowed "${used}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH name "${ROOT}" "${source}")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" header "${line}")
        string(REPLACE ";" ", " allowed_text "${allowed}")
        list(APPEND faults "${name} includes ${header}: palvik/${folder} may include only ${allowed_text}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "PALVIK's layers:\n  ${text}")
endif()
