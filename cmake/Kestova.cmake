# Helpers shared by every folder of the tree.

set(KESTOVA_WARNINGS -Wall -Wextra)

# kestova_add_library(<name> [DEPS <targets...>] [SOURCES <extra files>])
# Builds every .cpp/.h of the calling folder (recursively, except tests) into the
# static library kestova_<name>, with the tree root on the include path.
function(kestova_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs AND NOT ARG_SOURCES)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp "// no sources yet\n")
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp)
  endif()
  add_library(kestova_${name} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(kestova_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(kestova_${name} PRIVATE ${KESTOVA_WARNINGS})
  target_link_libraries(kestova_${name} PUBLIC ${ARG_DEPS})
  set_target_properties(kestova_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# kestova_add_test(<name> SOURCES <files...> DEPS <targets...> [GL])
# One GoogleTest executable; GL tests get a real X display (run under xvfb-run)
# with Mesa's software OpenGL, the others the offscreen platform.
function(kestova_add_test name)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE kestova_testmain ${ARG_DEPS} GTest::gtest GTest::gmock)
  # GL tests carry the label "gl" (ctest -LE gl runs the rest) and exit with
  # 77, reported as skipped, when there is no display.
  if(ARG_GL)
    set(env "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1;KESTOVA_TEST_GL=1")
    set(kind_properties LABELS gl SKIP_RETURN_CODE 77)
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
    set(kind_properties LABELS plain)
  endif()
  # The list passes through three unquoted expansions on its way to the
  # discovered tests; each strips one level of escaping, so the separators
  # are escaped three times to arrive as one ENVIRONMENT value.
  string(REPLACE ";" "\\\\\\\\\\\\\\;" env_escaped "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env_escaped}" TIMEOUT 300 ${kind_properties})
endfunction()

# kestova_add_bench(<name> SOURCES <files...> DEPS <targets...>)
function(kestova_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# kestova_add_folder_tests(<folder> DEPS <targets...>)
# Every *Test.cpp of the calling folder goes into test_<folder>; every *GLTest.cpp
# (tests that need a real OpenGL context) into test_<folder>_gl. Extra helper
# sources (*Fixture.cpp, *Helpers.cpp) go into both.
function(kestova_add_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB gl_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*GLTest.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Fixture.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*Helpers.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(plain_tests ${all_tests})
  if(gl_tests)
    list(REMOVE_ITEM plain_tests ${gl_tests})
  endif()
  if(plain_tests)
    kestova_add_test(test_${folder} SOURCES ${plain_tests} ${helpers} DEPS ${ARG_DEPS})
  endif()
  if(gl_tests)
    kestova_add_test(test_${folder}_gl GL SOURCES ${gl_tests} ${helpers} DEPS ${ARG_DEPS})
  endif()
endfunction()
