# Run by ctest (through the include file orvik_add_test_suite writes) when
# ORVIK_CTEST_LOTS=1 is in its environment: one ctest test per GoogleTest suite
# of a test program (`--gtest_filter=Suite.*`, named `Suite.*`) instead of one
# per test, so a suite's tests share one process start under the sanitizers.
# scripts/test runs so; without the variable each test has its own process and
# its own name, as gtest_discover_tests makes them.
#
# Set by the include file: ORVIK_LOTS_PROGRAMME (the test program),
# ORVIK_LOTS_DOSSIER (its working folder), ORVIK_LOTS_PROPRIETES (the tests'
# properties), ORVIK_LOTS_ISOLES (suites whose tests keep a process each).
if(NOT EXISTS "${ORVIK_LOTS_PROGRAMME}")
  get_filename_component(_nom "${ORVIK_LOTS_PROGRAMME}" NAME)
  add_test("${_nom}_NOT_BUILT" "${_nom}_NOT_BUILT")
  return()
endif()

# The list of the program's tests, made again when the program is newer.
set(_liste "${ORVIK_LOTS_PROGRAMME}.liste-tests")
if(NOT EXISTS "${_liste}" OR "${ORVIK_LOTS_PROGRAMME}" IS_NEWER_THAN "${_liste}")
  execute_process(COMMAND "${ORVIK_LOTS_PROGRAMME}" --gtest_list_tests WORKING_DIRECTORY "${ORVIK_LOTS_DOSSIER}"
                  TIMEOUT 60 OUTPUT_VARIABLE _sortie RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${ORVIK_LOTS_PROGRAMME} --gtest_list_tests failed (${_rc}):\n${_sortie}")
  endif()
  file(WRITE "${_liste}" "${_sortie}")
endif()

file(STRINGS "${_liste}" _lignes)
set(_suite "")
foreach(_ligne IN LISTS _lignes)
  if(_ligne MATCHES "^[A-Za-z_]")
    # A suite: "Suite." or "Prefix/Suite/0.  # TypeParam = …".
    string(REGEX REPLACE "\\.( *#.*)?$" "" _suite "${_ligne}")
    set(_ajoutee FALSE)
    # Isolated when a part of its name (prefix, suite) is one of ORVIK_LOTS_ISOLES.
    string(REPLACE "/" ";" _parties "${_suite}")
    set(_isole -1)
    foreach(_partie IN LISTS _parties)
      list(FIND ORVIK_LOTS_ISOLES "${_partie}" _i)
      if(_i GREATER -1)
        set(_isole 1)
      endif()
    endforeach()
    if(_suite MATCHES "(^|/)DISABLED_")
      set(_suite "")
    endif()
  elseif(_suite AND _ligne MATCHES "^  ")
    string(STRIP "${_ligne}" _test)
    string(REGEX REPLACE " +#.*" "" _test "${_test}")
    if(_test MATCHES "^DISABLED_")
      continue()
    endif()
    if(_isole GREATER -1)
      # One process per test; a skipped test shows as skipped.
      add_test("${_suite}.${_test}" "${ORVIK_LOTS_PROGRAMME}" "--gtest_filter=${_suite}.${_test}")
      set_tests_properties("${_suite}.${_test}" PROPERTIES WORKING_DIRECTORY "${ORVIK_LOTS_DOSSIER}"
                           SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ORVIK_LOTS_PROPRIETES})
    elseif(NOT _ajoutee)
      # The suite in one process: it passes when none of its tests fails (a skipped one among them
      # does not hide the others' result).
      set(_ajoutee TRUE)
      add_test("${_suite}.*" "${ORVIK_LOTS_PROGRAMME}" "--gtest_filter=${_suite}.*")
      set_tests_properties("${_suite}.*" PROPERTIES WORKING_DIRECTORY "${ORVIK_LOTS_DOSSIER}" ${ORVIK_LOTS_PROPRIETES})
      list(APPEND _lots "${_suite}.*")
      set(_taille_${_suite} 1)
    else()
      math(EXPR _taille_${_suite} "${_taille_${_suite}} + 1")
    endif()
  endif()
endforeach()

# A suite's time limit grows with its tests: a minute each, at least 5 minutes, at most 30.
foreach(_lot IN LISTS _lots)
  string(REGEX REPLACE "\\.\\*$" "" _suite "${_lot}")
  math(EXPR _limite "${_taille_${_suite}} * 60")
  if(_limite LESS 300)
    set(_limite 300)
  elseif(_limite GREATER 1800)
    set(_limite 1800)
  endif()
  set_tests_properties("${_lot}" PROPERTIES TIMEOUT ${_limite})
endforeach()
