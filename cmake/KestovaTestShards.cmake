# Run by ctest before the tests (see _kestova_add_test_shards): registers the
# shards of one test program.  The program is asked for its cases only when
# it is newer than its last listing; the entries are kept in a file beside it.
#
# In:  KESTOVA_SHARD_PROGRAM, KESTOVA_SHARD_NAME, KESTOVA_SHARD_TESTS_FILE,
#      KESTOVA_SHARD_SIZE, KESTOVA_SHARD_ENV, KESTOVA_SHARD_PROPERTIES,
#      KESTOVA_SHARD_CASE_COST,
#      KESTOVA_SHARD_INCLUDE_FILE (the file that set these)

# A whole shard may take as long as its cases together; a case that hangs
# still ends the shard well inside CI's limit.
set(_kestova_shard_timeout 900)

# Include files written before the costs were known leave them out.
if(NOT KESTOVA_SHARD_CASE_COST)
  set(KESTOVA_SHARD_CASE_COST 1)
endif()

function(_kestova_count_cases listing out)
  string(REPLACE "\n" ";" lines "${listing}")
  set(count 0)
  set(suite_disabled FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite_disabled FALSE)
      if(CMAKE_MATCH_1 MATCHES "(^|/)DISABLED_")
        set(suite_disabled TRUE)
      endif()
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite_disabled AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(_kestova_write_shards)
  execute_process(COMMAND "${KESTOVA_SHARD_PROGRAM}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${KESTOVA_SHARD_PROGRAM} could not list its tests (${rc}):\n${listing}\n${errors}")
  endif()
  _kestova_count_cases("${listing}" count)
  math(EXPR shards "(${count} + ${KESTOVA_SHARD_SIZE} - 1) / ${KESTOVA_SHARD_SIZE}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  string(REPLACE ";" " " properties "${KESTOVA_SHARD_PROPERTIES}")
  set(content "# ${count} cases of ${KESTOVA_SHARD_NAME} in ${shards} shards\n")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    # GoogleTest deals the cases out in turn, so this shard holds every
    # shards-th case from its index on.  Its cost orders the first run of a
    # fresh build (ctest starts the costliest first, later runs go by the
    # times it measured): the slow GL cases start early rather than leave a
    # tail of long shards on a machine with few cores.
    math(EXPR cases "(${count} - ${index} + ${shards} - 1) / ${shards}")
    math(EXPR cost "${cases} * ${KESTOVA_SHARD_CASE_COST}")
    set(test "${KESTOVA_SHARD_NAME}/${number}-of-${shards}")
    set(env "${KESTOVA_SHARD_ENV};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    string(APPEND content
      "add_test([==[${test}]==] [==[${KESTOVA_SHARD_PROGRAM}]==] --gtest_color=no)\n"
      "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT [==[${env}]==] "
      "TIMEOUT ${_kestova_shard_timeout} COST ${cost} ${properties})\n")
  endforeach()
  file(WRITE "${KESTOVA_SHARD_TESTS_FILE}" "${content}")
endfunction()

if(NOT EXISTS "${KESTOVA_SHARD_PROGRAM}")
  # Not built: an entry that fails and says which program is missing.
  add_test("${KESTOVA_SHARD_NAME}_NOT_BUILT" "${KESTOVA_SHARD_NAME}_NOT_BUILT")
elseif(NOT EXISTS "${KESTOVA_SHARD_TESTS_FILE}" OR
       "${KESTOVA_SHARD_PROGRAM}" IS_NEWER_THAN "${KESTOVA_SHARD_TESTS_FILE}" OR
       "${KESTOVA_SHARD_INCLUDE_FILE}" IS_NEWER_THAN "${KESTOVA_SHARD_TESTS_FILE}" OR
       "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KESTOVA_SHARD_TESTS_FILE}")
  _kestova_write_shards()
endif()
if(EXISTS "${KESTOVA_SHARD_TESTS_FILE}")
  include("${KESTOVA_SHARD_TESTS_FILE}")
endif()
