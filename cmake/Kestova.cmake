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
  set_target_properties(kestova_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON KESTOVA_KIND library)
endfunction()

# How ctest runs the test programs.  By default each program runs in shards
# of about KESTOVA_TEST_SHARD_SIZE cases, one process per shard (GoogleTest's
# own sharding): starting a test process (Qt, the platform plugin, the
# sandbox, under the sanitizers their run-time too) costs more than most
# cases, and thousands of starts were most of the suite's CPU time.  With
# KESTOVA_TEST_PER_CASE every case is a ctest entry and a process of its own,
# which is handy for ctest -R on one case.
option(KESTOVA_TEST_PER_CASE "One ctest entry and process per test case" OFF)
set(KESTOVA_TEST_SHARD_SIZE 16 CACHE STRING "Test cases per ctest entry when the programs run in shards")
set(_kestova_shard_script "${CMAKE_CURRENT_LIST_DIR}/KestovaTestShards.cmake")

# The test programs' own sources compile at -O0 in RelWithDebInfo builds:
# they set up cases and compare results, while the work they check runs in
# the libraries and fixture libraries, which keep -O2.  Unoptimised, the test
# objects compile in about three quarters of the time -O1 takes with GCC, and
# in well under half with clang and the sanitizers.  A test source that
# includes a heavy template library itself (CGAL, OpenVDB, Eigen, nanoflann,
# Boost.Geometry, libnest2d) runs that library's code in the test, which
# unoptimised runs many times longer: those sources keep
# KESTOVA_TEST_TEMPLATE_OPTIMIZATION and share batches of their own.
set(KESTOVA_TEST_OPTIMIZATION "-O0" CACHE STRING
    "Optimisation of the test programs' own sources in RelWithDebInfo builds (empty: as the libraries)")
set(KESTOVA_TEST_TEMPLATE_OPTIMIZATION "-O1" CACHE STRING
    "Optimisation of the test sources that include a heavy template library (empty: as the other test sources)")
set(_kestova_template_includes "#include[ \t]*[<\"](CGAL/|openvdb/|Eigen/|nanoflann|boost/geometry|libnest2d/)")

# Records on test <name> which of its sources include a heavy template library.
function(_kestova_mark_template_sources name)
  if(NOT KESTOVA_TEST_TEMPLATE_OPTIMIZATION)
    return()
  endif()
  set(marked "")
  foreach(src IN LISTS ARGN)
    get_filename_component(path "${src}" ABSOLUTE)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" hits REGEX "${_kestova_template_includes}" LIMIT_COUNT 1)
    if(hits)
      list(APPEND marked "${path}")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES KESTOVA_TEMPLATE_SOURCES "${marked}")
endfunction()

# Gives <target>'s marked sources that compile on their own (outside the
# batches, or every one without unity builds) their optimisation; a source
# with options of its own (a judge) keeps them.
function(_kestova_template_options target)
  get_target_property(marked ${target} KESTOVA_TEMPLATE_SOURCES)
  if(NOT marked)
    return()
  endif()
  foreach(path IN LISTS marked)
    get_source_file_property(own "${path}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(member "${path}" TARGET_DIRECTORY ${target} KESTOVA_UNITY_MEMBER)
    if(NOT own AND NOT member)
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES
                                  COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:${KESTOVA_TEST_TEMPLATE_OPTIMIZATION}>")
    endif()
  endforeach()
endfunction()

# The judges of the tests (CGAL's exact corefinement, Boost.Geometry) compute
# the answers the program's results are compared with; they are not the code
# the sanitizer lane checks.  With KESTOVA_UNINSTRUMENTED_JUDGES (the sanitizer
# tree) they compile without the sanitizers' instrumentation and at -O2: under
# it, CGAL's lazy exact kernel ran about ten times slower and was most of the
# lane's test time.  The program's libraries and the tests' own code stay
# instrumented; the judges still allocate through the sanitizers' allocator.
option(KESTOVA_UNINSTRUMENTED_JUDGES "Compile the tests' judges without sanitizer instrumentation" OFF)
set(_kestova_judge_flags -fno-sanitize=all -O2)

# Numeric kernels whose inner loops are many calls of small accessors (the
# registration's k-d tree).  Clang at -O1, the sanitizer tree's level, leaves
# those calls out of line, and there the registration tests ran eight times
# longer than GCC's -O1 build of the same code; KESTOVA_KERNEL_OPTIMIZATION
# (-O2 in that tree) compiles them as the release does.  The instrumentation is
# the same.
set(KESTOVA_KERNEL_OPTIMIZATION "" CACHE STRING
    "Optimisation of the numeric kernels in RelWithDebInfo builds (empty: as the other libraries)")
function(kestova_kernel)
  if(KESTOVA_KERNEL_OPTIMIZATION)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:${KESTOVA_KERNEL_OPTIMIZATION}>)
    endforeach()
  endif()
endfunction()

# kestova_judge(TARGETS <targets...> | SOURCES <files...>)
function(kestova_judge)
  cmake_parse_arguments(ARG "" "" "TARGETS;SOURCES" ${ARGN})
  if(NOT KESTOVA_UNINSTRUMENTED_JUDGES)
    return()
  endif()
  foreach(target IN LISTS ARG_TARGETS)
    target_compile_options(${target} PRIVATE ${_kestova_judge_flags})
  endforeach()
  if(ARG_SOURCES)
    # A source with options of its own leaves its target's unity batches.
    set_source_files_properties(${ARG_SOURCES} PROPERTIES COMPILE_OPTIONS "${_kestova_judge_flags}"
                                SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# kestova_add_test(<name> SOURCES <files...> DEPS <targets...> [GL | CORE])
# One GoogleTest executable; GL tests get a real X display (run under xvfb-run)
# with Mesa's software OpenGL, the others the offscreen platform.  CORE tests
# need no GUI: their main makes a QCoreApplication, which starts in a fraction
# of a QApplication's time.
function(kestova_add_test name)
  cmake_parse_arguments(ARG "GL;CORE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTOVA_WARNINGS} $<$<CONFIG:RelWithDebInfo>:${KESTOVA_TEST_OPTIMIZATION}>)
  _kestova_mark_template_sources(${name} ${ARG_SOURCES})
  set(main kestova_testmain)
  if(ARG_CORE AND NOT ARG_GL)
    set(main kestova_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${main} ${ARG_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES KESTOVA_KIND test)
  # GL tests carry the label "gl" (ctest -LE gl runs the rest) and exit with
  # 77, reported as skipped, when there is no display.
  if(ARG_GL)
    set(env "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1;KESTOVA_TEST_GL=1")
    set(kind_properties LABELS gl SKIP_RETURN_CODE 77)
    set(case_cost 10)
  else()
    set(env "QT_QPA_PLATFORM=offscreen")
    set(kind_properties LABELS plain)
    set(case_cost 1)
    # The target kestova_plain_tests builds these and nothing else.
    set_property(GLOBAL APPEND PROPERTY KESTOVA_PLAIN_TESTS ${name})
  endif()
  if(NOT KESTOVA_TEST_PER_CASE)
    _kestova_add_test_shards(${name} "${env}" ${case_cost} ${kind_properties})
    return()
  endif()
  # The list passes through three unquoted expansions on its way to the
  # discovered tests; each strips one level of escaping, so the separators
  # are escaped three times to arrive as one ENVIRONMENT value.
  string(REPLACE ";" "\\\\\\\;" env_escaped "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 ${kind_properties})
endfunction()

# Registers <name>'s shards with ctest.  How many depends on how many cases
# the program holds, which only the built program knows: as with
# gtest_discover_tests, ctest runs a script before the tests that lists the
# cases of a program newer than its last listing and writes the entries.
function(_kestova_add_test_shards name env case_cost)
  set(labels ${ARGN})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(include_file "${dir}/${name}_shards_include.cmake")
  set(tests_file "${dir}/${name}_shards_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KESTOVA_SHARD_PROGRAM \"$<TARGET_FILE:${name}>\")
set(KESTOVA_SHARD_NAME \"${name}\")
set(KESTOVA_SHARD_TESTS_FILE \"${tests_file}\")
set(KESTOVA_SHARD_SIZE \"${KESTOVA_TEST_SHARD_SIZE}\")
set(KESTOVA_SHARD_ENV \"${env}\")
set(KESTOVA_SHARD_PROPERTIES \"${labels}\")
set(KESTOVA_SHARD_CASE_COST \"${case_cost}\")
set(KESTOVA_SHARD_INCLUDE_FILE \"${include_file}\")
include(\"${_kestova_shard_script}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# CI compiles the benchmarks only to catch breakage and never runs them, so
# .ci/run builds their own sources at -O0 (KESTOVA_BENCH_OPTIMIZATION), which
# compiles in about half the time of -O2; empty (the default) keeps the
# release level their figures need.  The libraries they link are as usual.
set(KESTOVA_BENCH_OPTIMIZATION "" CACHE STRING
    "Optimisation of the benchmarks' own sources in RelWithDebInfo builds (empty: as the libraries)")

# kestova_add_bench(<name> SOURCES <files...> DEPS <targets...>)
function(kestova_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(KESTOVA_BENCH_OPTIMIZATION)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:${KESTOVA_BENCH_OPTIMIZATION}>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES KESTOVA_KIND bench)
endfunction()

# kestova_fixture_sources(<files...>): helper files that a library of
# tests/common builds once; kestova_add_folder_tests leaves them out of its
# programs, which link that library instead.
function(kestova_fixture_sources)
  set_property(GLOBAL APPEND PROPERTY KESTOVA_FIXTURE_SOURCES ${ARGN})
endfunction()

# kestova_add_folder_tests(<folder> DEPS <targets...> [CORE])
# Every *Test.cpp of the calling folder goes into test_<folder>; every *GLTest.cpp
# (tests that need a real OpenGL context) into test_<folder>_gl. Extra helper
# sources (*Fixture.cpp, *Helpers.cpp) go into both, except those a fixture
# library builds (kestova_fixture_sources).  CORE: test_<folder>
# needs no GUI (see kestova_add_test).
function(kestova_add_folder_tests folder)
  cmake_parse_arguments(ARG "CORE" "" "DEPS" ${ARGN})
  set(core "")
  if(ARG_CORE)
    set(core CORE)
  endif()
  file(GLOB all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB gl_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*GLTest.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Fixture.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*Helpers.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_property(fixture_sources GLOBAL PROPERTY KESTOVA_FIXTURE_SOURCES)
  if(helpers AND fixture_sources)
    list(REMOVE_ITEM helpers ${fixture_sources})
  endif()
  set(plain_tests ${all_tests})
  if(gl_tests)
    list(REMOVE_ITEM plain_tests ${gl_tests})
  endif()
  if(plain_tests)
    kestova_add_test(test_${folder} ${core} SOURCES ${plain_tests} ${helpers} DEPS ${ARG_DEPS})
  endif()
  if(gl_tests)
    kestova_add_test(test_${folder}_gl GL SOURCES ${gl_tests} ${helpers} DEPS ${ARG_DEPS})
  endif()
endfunction()

# Unity builds
# ------------
# With KESTOVA_UNITY_BUILD (on by default) every target of the tree compiles
# its .cpp files in batches of KESTOVA_UNITY_BATCH_SIZE: each batch is one
# generated file that includes its members, so the heavy headers (Qt,
# GoogleTest, CGAL) are parsed and their templates compiled once per batch
# rather than once per file.  The members of a batch share one translation
# unit, so two .cpp files of one target must not both define the same
# file-scope name (in an anonymous namespace or static: functions, constants,
# type aliases) nor leave a macro or a using-directive behind that changes the
# next file.  Give such names a spelling of their own file; where that is not
# practical, keep the file out of the batches in the CMakeLists.txt of the
# folder that makes the target:
#
#   kestova_unity_exclude(SomeFile.cpp)
#
# It then compiles on its own, as do generated files and files with compile
# options or definitions of their own.  Files that read the same heavy
# template library (CGAL's mesh processing, say) but little else of the
# target's headers compile fastest together, apart from the rest:
#
#   kestova_unity_group(<name> A.cpp B.cpp ...)
#
# makes them one batch of their own, whatever the batch size.  Batches include
# their members by paths relative to the batch, so that ccache shares results
# between clones in different folders.
function(kestova_unity_exclude)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(kestova_unity_group name)
  set_source_files_properties(${ARGN} PROPERTIES KESTOVA_UNITY_GROUP ${name})
endfunction()

# Whether <src> of <target> may join a batch.
function(_kestova_unity_member target src out)
  set(${out} FALSE PARENT_SCOPE)
  # Already in a batch of another target of the same folder.
  get_source_file_property(taken "${src}" TARGET_DIRECTORY ${target} KESTOVA_UNITY_MEMBER)
  if(taken)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  foreach(prop SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY COMPILE_OPTIONS
               COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${src}" TARGET_DIRECTORY ${target} ${prop})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(_kestova_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(members "")
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      continue()
    endif()
    # Source properties are looked up by full path: a relative one would be
    # taken relative to the top folder, where this runs.
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${source_dir}")
    _kestova_unity_member(${target} "${path}" ok)
    if(ok)
      list(APPEND members "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES members)
  list(LENGTH members count)
  if(count EQUAL 0)
    return()
  endif()
  set(dir "${binary_dir}/${target}_unity")
  set(batch 0)
  set(in_batch 0)
  set(content "")
  set(batches "")
  set(groups "")
  set(ungrouped "")
  get_target_property(template_sources ${target} KESTOVA_TEMPLATE_SOURCES)
  foreach(path IN LISTS members)
    get_source_file_property(group "${path}" TARGET_DIRECTORY ${target} KESTOVA_UNITY_GROUP)
    if(NOT group AND template_sources AND path IN_LIST template_sources)
      set(group templates)
    endif()
    if(group)
      file(RELATIVE_PATH rel "${dir}" "${path}")
      list(APPEND groups ${group})
      string(APPEND group_${group} "#include \"${rel}\"\n")
    else()
      list(APPEND ungrouped "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    file(CONFIGURE OUTPUT "${dir}/unity_${group}.cpp" CONTENT "${group_${group}}")
    list(APPEND batches "${dir}/unity_${group}.cpp")
  endforeach()
  if("templates" IN_LIST groups)
    set_source_files_properties("${dir}/unity_templates.cpp" TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:${KESTOVA_TEST_TEMPLATE_OPTIMIZATION}>")
  endif()
  foreach(path IN LISTS ungrouped)
    file(RELATIVE_PATH rel "${dir}" "${path}")
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL KESTOVA_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT "${dir}/unity_${batch}.cpp" CONTENT "${content}")
      list(APPEND batches "${dir}/unity_${batch}.cpp")
      math(EXPR batch "${batch} + 1")
      set(in_batch 0)
      set(content "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    file(CONFIGURE OUTPUT "${dir}/unity_${batch}.cpp" CONTENT "${content}")
    list(APPEND batches "${dir}/unity_${batch}.cpp")
  endif()
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON KESTOVA_UNITY_MEMBER ON)
  set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

# Precompiled headers
# -------------------
# With KESTOVA_PCH (off by default) the tests, the benchmarks and the libraries
# that use Qt's widgets each share one precompiled header of the heavy, stable
# headers they all read (the standard library, Qt's core, GUI and widget
# classes, GoogleTest and GoogleMock, Google Benchmark), built once by a small
# host target per kind.  A target whose own flags do not match its host's
# reads the headers as usual.
set(_kestova_pch_common <algorithm> <atomic> <cmath> <cstdint> <functional> <map> <memory>
    <string> <vector> <QByteArray> <QCoreApplication> <QDir> <QFile> <QHash> <QList> <QMap>
    <QObject> <QPointer> <QSharedPointer> <QString> <QStringList> <QThread> <QVariant>
    <QColor> <QImage> <QMatrix4x4> <QVector3D> <QApplication> <QWidget>)
set(_kestova_pch_library_headers ${_kestova_pch_common})
set(_kestova_pch_library_deps Qt6::Widgets)
set(_kestova_pch_test_headers ${_kestova_pch_common} <gtest/gtest.h> <gmock/gmock.h>)
set(_kestova_pch_test_deps Qt6::Widgets GTest::gtest GTest::gmock)
set(_kestova_pch_bench_headers ${_kestova_pch_common} <benchmark/benchmark.h>)
set(_kestova_pch_bench_deps Qt6::Widgets benchmark::benchmark)

# The host of <kind>'s precompiled header, made on first use.
function(_kestova_pch_host kind out)
  set(host kestova_pch_${kind})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(src "${PROJECT_BINARY_DIR}/pch/${kind}.cpp")
  file(CONFIGURE OUTPUT "${src}" CONTENT "// host of the shared precompiled header\n")
  add_library(${host} STATIC "${src}")
  target_link_libraries(${host} PRIVATE ${_kestova_pch_${kind}_deps})
  target_compile_options(${host} PRIVATE ${KESTOVA_WARNINGS})
  if(kind STREQUAL "library")
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  set_target_properties(${host} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${host} PRIVATE ${_kestova_pch_${kind}_headers})
endfunction()

# Whether <target> reaches Qt's widgets through what it links.
function(_kestova_links_widgets target out)
  set(${out} FALSE PARENT_SCOPE)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND t STREQUAL target)
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links interface)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        list(APPEND queue "${l}")
      endif()
    endforeach()
  endwhile()
endfunction()

function(_kestova_pch_target target)
  get_target_property(kind ${target} KESTOVA_KIND)
  if(NOT kind)
    return()
  endif()
  _kestova_links_widgets(${target} widgets)
  if(NOT widgets)
    return()
  endif()
  _kestova_pch_host(${kind} host)
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# Calls <function>(<target>) for every target made in <dir> and below.
function(_kestova_each_target dir function)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    cmake_language(CALL ${function} ${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kestova_each_target("${sub}" ${function})
  endforeach()
endfunction()

# Runs once every folder has made its targets.
function(_kestova_unity_all)
  if(KESTOVA_UNITY_BUILD)
    _kestova_each_target("${PROJECT_SOURCE_DIR}" _kestova_unity_target)
  endif()
  _kestova_each_target("${PROJECT_SOURCE_DIR}" _kestova_template_options)
  if(KESTOVA_PCH)
    _kestova_each_target("${PROJECT_SOURCE_DIR}" _kestova_pch_target)
  endif()
endfunction()

if(KESTOVA_UNITY_BUILD AND NOT KESTOVA_UNITY_BATCH_SIZE GREATER 0)
  message(FATAL_ERROR "KESTOVA_UNITY_BATCH_SIZE must be a positive number")
endif()
cmake_language(DEFER CALL _kestova_unity_all)
