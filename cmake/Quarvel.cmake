# moc runs again only when a file it already read changes; when the glob brings a new
# file, drop its stamp so that a new Q_OBJECT header is seen in the same build.
function(quarvel_rerun_moc_when_files_change name files)
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${files}")
    file(WRITE "${_list}" "${files}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
endfunction()

# One library per source folder: every .cpp/.h in the folder (not below it). Static, except
# with QUARVEL_SHARED_LIBS (scripts/test): shared libraries, found by the test programs through
# the build tree's RPATH, so that a change in one library relinks that library and no test
# program, and the test programs stay small instead of each holding every library.
option(QUARVEL_SHARED_LIBS "Build the project's libraries as shared libraries (test builds)" OFF)
function(quarvel_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(QUARVEL_SHARED_LIBS)
    add_library(${name} SHARED ${_src})
  else()
    add_library(${name} STATIC ${_src})
  endif()
  # In unity builds (scripts/test) up to 16 sources make one compilation (CMake's default is 8):
  # the common headers are read half as often, and no compilation takes over 20 s on two cores.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  quarvel_rerun_moc_when_files_change(${name} "${_src}")
endfunction()

# One QTest executable per tests/<area>/tst_*.cpp, linked with the given test kit, registered
# with CTest and run offscreen.
function(quarvel_tests dir kit)
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  file(GLOB _helpers CONFIGURE_DEPENDS ${dir}/*_fixture.cpp ${dir}/*_fixture.h)
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    add_executable(${_name} ${_t} ${_helpers})
    target_link_libraries(${_name} PRIVATE ${kit} ${ARGN})
    add_test(NAME ${_name} COMMAND ${_name})
    set_tests_properties(${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUARVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
