# cmake -DROOT=<source dir> -P CheckLayering.cmake: fails when a library includes a header of a
# library above it. The layers, lowest first:
#   platform < controls < services < notes < nfe < frame < lookup < lists < notebase < invoice
#     < othernotes | returns | rma | cancellation | fiscalfiles | reports < sending
# A source folder may include its own headers and those of the layers below. The subsystems
# (the folders joined by "|") share one layer and are included by no other library: main calls
# their registration, and the others, the send road too, reach their note kinds through the
# note-kind registry (TiposNota). The platform's tests and test kit include only the platform;
# the application's test kit and tests may include everything.
cmake_policy(SET CMP0057 NEW)
set(_subsistemas othernotes returns rma cancellation fiscalfiles reports)
string(JOIN "|" _grupo ${_subsistemas})
set(_layers platform controls services notes nfe frame lookup lists notebase invoice "${_grupo}" sending)

# The layer of an include path such as "frame/TfmPadrao.h"; -1 for Qt, the standard library and
# the test kits.
function(_layer_of path out)
  set(_n -1)
  string(REGEX MATCH "^[a-z]+" _top "${path}")
  set(_i 0)
  foreach(_layer ${_layers})
    string(REPLACE "|" ";" _pastas "${_layer}")
    if("${_top}" IN_LIST _pastas)
      set(_n ${_i})
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
  set(${out} ${_n} PARENT_SCOPE)
endfunction()

set(_bad "")
function(_check files level what)
  foreach(_f ${files})
    file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_l ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_l}")
      _layer_of("${_inc}" _n)
      string(REGEX MATCH "^[a-z]+" _top "${_inc}")
      if(_n GREATER level OR (level EQUAL 0 AND _inc MATCHES "^Respostas\\.h$")
         OR (_top IN_LIST _subsistemas AND NOT _top STREQUAL what))
        string(APPEND _bad "  ${_f} (${what}): ${_inc}\n")
      endif()
    endforeach()
  endforeach()
  set(_bad "${_bad}" PARENT_SCOPE)
endfunction()

set(_i 0)
foreach(_layer ${_layers})
  string(REPLACE "|" ";" _pastas "${_layer}")
  foreach(_pasta ${_pastas})
    file(GLOB_RECURSE _files ${ROOT}/src/${_pasta}/*.cpp ${ROOT}/src/${_pasta}/*.h)
    _check("${_files}" ${_i} ${_pasta})
  endforeach()
  math(EXPR _i "${_i} + 1")
endforeach()

# The platform's tests and their kit build without the application.
file(GLOB_RECURSE _files ${ROOT}/tests/platform/*.cpp ${ROOT}/tests/platform/*.h)
file(GLOB _kit ${ROOT}/tests/kit/*.cpp ${ROOT}/tests/kit/*.h)
_check("${_files};${_kit}" 0 "platform tests")

if(_bad)
  message(FATAL_ERROR "includes that reach a layer above their own, or another subsystem:\n${_bad}")
endif()
