# cmake -DROOT=<source dir> -P CheckLayering.cmake: fails when src/platform, the platform
# test kit or tests/platform include a header of src/app or of the application's test kit.
file(GLOB_RECURSE _files ${ROOT}/src/platform/*.cpp ${ROOT}/src/platform/*.h
                         ${ROOT}/tests/platform/*.cpp ${ROOT}/tests/platform/*.h)
file(GLOB _kit ${ROOT}/tests/kit/*.cpp ${ROOT}/tests/kit/*.h)
set(_bad "")
foreach(_f ${_files} ${_kit})
  file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](app/|Respostas\\.h)")
  if(_lines)
    string(APPEND _bad "  ${_f}: ${_lines}\n")
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "the platform layer includes application headers:\n${_bad}")
endif()
