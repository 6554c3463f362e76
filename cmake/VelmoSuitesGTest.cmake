# Run after a test executable is linked (cmake -P): lists its tests and writes one CTest test per
# test suite, which runs that suite's tests in one process.
#
# A process of a sanitized test executable costs about a second of start-up (loading and
# relocating it, registering its globals with AddressSanitizer, the leak scan at exit) whatever
# the test does, and most tests take far less than that: one process per test made start-up the
# larger part of the test run. A suite's tests share their fixture and their process, as they do
# when the executable is run by hand; a failing test is still named in the output of its suite.
#
# A suite of one test keeps the name and the skip reporting of a test on its own. A disabled test
# (run on purpose by another test as a child program) is listed as disabled, never run.
#
# Inputs: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_PREFIX, TEST_PROPERTIES (a list of CTest
# properties and values), TEST_DISCOVERY_TIMEOUT, CTEST_FILE.

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE sortie
  ERROR_VARIABLE erreurs
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${code}):\n${sortie}\n${erreurs}")
endif()

# The type or value comments of parameterised tests are not part of the names; the names
# themselves are identifiers, slashes and digits, so nothing in them is a list separator.
string(REGEX REPLACE "[ \t]*#[^\n]*" "" sortie "${sortie}")
string(REPLACE ";" "" sortie "${sortie}")
string(REPLACE "\n" ";" lignes "${sortie}")

set(suites)
set(suite "")
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(actifs_${suite})
    set(desactives_${suite})
  elseif(ligne MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_" OR test MATCHES "^DISABLED_")
      list(APPEND desactives_${suite} "${test}")
    else()
      list(APPEND actifs_${suite} "${test}")
    endif()
  endif()
endforeach()

set(proprietes "")
foreach(p IN LISTS TEST_PROPERTIES)
  string(APPEND proprietes " [==[${p}]==]")
endforeach()

set(contenu "")
set(saut " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
function(ajouter nom filtre autres)
  string(APPEND contenu
    "add_test([==[${nom}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filtre}]==])\n"
    "set_tests_properties([==[${nom}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    "${autres}${proprietes})\n")
  set(contenu "${contenu}" PARENT_SCOPE)
endfunction()

foreach(suite IN LISTS suites)
  list(LENGTH actifs_${suite} n)
  if(n EQUAL 1)
    ajouter("${TEST_PREFIX}${suite}.${actifs_${suite}}" "${suite}.${actifs_${suite}}" "${saut}")
  elseif(n GREATER 1)
    # A skipped test in a suite of several shows in the suite's output; the suite passes when
    # every test that ran passed.
    ajouter("${TEST_PREFIX}${suite}" "${suite}.*" "")
  endif()
  foreach(test IN LISTS desactives_${suite})
    ajouter("${TEST_PREFIX}${suite}.${test}" "${suite}.${test}" " DISABLED TRUE")
  endforeach()
endforeach()

file(WRITE "${CTEST_FILE}" "${contenu}")
