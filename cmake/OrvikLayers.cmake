# One static library per subsystem folder, each with a rank. A library may
# link only libraries of a lower rank; orvik_check_layers() fails the
# configuration when one links upward (or sideways into a rank of its own).
#
#   orvik_add_library(orvik_base RANK 10 DEPENDS orvik_platform PUBLIC_LIBS ICU::uc)
#   orvik_add_library(orvik_drawing RANK 80 GUI DEPENDS orvik_base PUBLIC_LIBS Qt6::Gui)
#
# Only a library declared GUI may link a Qt module, directly or through another
# library: the console's core stays headless for the tests, the test relay and
# the command-line modes.
#
# A library under src/ includes only headers of its own folder and of the
# folders of lower-ranked libraries (`#include "folder/X.h"`, and the `use` and
# `include` lines of its declaration files); orvik_check_layers() fails the
# configuration on any other. The configure tests in tests/configure show both
# checks refusing.
#
# Sources are every .cpp of the folder (and its sub-folders), so adding a file
# needs no edit here.
set_property(GLOBAL PROPERTY ORVIK_LIBRARIES "")

function(orvik_add_library name)
  cmake_parse_arguments(ARG "GUI" "RANK" "DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS;SOURCES" ${ARGN})
  if(NOT DEFINED ARG_RANK)
    message(FATAL_ERROR "orvik_add_library(${name}): RANK is required")
  endif()
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_property(TARGET ${name} PROPERTY ORVIK_RANK ${ARG_RANK})
  set_property(TARGET ${name} PROPERTY ORVIK_DEPENDS "${ARG_DEPENDS}")
  set_property(TARGET ${name} PROPERTY ORVIK_GUI ${ARG_GUI})
  set_property(TARGET ${name} PROPERTY ORVIK_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(_folder MATCHES "^\\.\\." OR _folder MATCHES "/")
    set(_folder "")
  endif()
  set_property(TARGET ${name} PROPERTY ORVIK_FOLDER "${_folder}")
  set_property(GLOBAL APPEND PROPERTY ORVIK_LIBRARIES ${name})
  # A project that does not include OrvikCompileTime.cmake (the configure tests' own) builds file by file.
  if(COMMAND orvik_compile_time)
    if(ARG_GUI)
      orvik_compile_time(${name} orvik_pch_lib_qt)
    else()
      orvik_compile_time(${name} orvik_pch_lib)
    endif()
  endif()
endfunction()

# Fails when a file of lib includes a header of a folder whose library is not
# of a lower rank than lib's (its own folder excepted).
function(_orvik_check_includes lib)
  get_property(rank TARGET ${lib} PROPERTY ORVIK_RANK)
  get_property(folder TARGET ${lib} PROPERTY ORVIK_FOLDER)
  get_property(dir TARGET ${lib} PROPERTY ORVIK_SOURCE_DIR)
  file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.cpp ${dir}/*.cc ${dir}/*.decl)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*(#[ \t]*include|use|include)[ \t]+\"")
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "\"[A-Za-z0-9_]+/" quoted "${line}")
      foreach(q ${quoted})
        string(REGEX REPLACE "^\"(.*)/$" "\\1" used "${q}")
        if(used STREQUAL folder OR NOT DEFINED _orvik_rank_of_${used})
          continue()
        endif()
        if(NOT _orvik_rank_of_${used} LESS rank)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${f})
          message(FATAL_ERROR "Layering: ${shown} (${lib}, rank ${rank}) includes \"${used}/\" of "
                              "${_orvik_lib_of_${used}} (rank ${_orvik_rank_of_${used}}); a library may include only "
                              "its own folder and the layers below it.")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

function(orvik_check_layers)
  get_property(libs GLOBAL PROPERTY ORVIK_LIBRARIES)
  foreach(lib ${libs})
    get_property(f TARGET ${lib} PROPERTY ORVIK_FOLDER)
    if(f)
      get_property(_orvik_rank_of_${f} TARGET ${lib} PROPERTY ORVIK_RANK)
      set(_orvik_lib_of_${f} ${lib})
    endif()
  endforeach()
  foreach(lib ${libs})
    _orvik_check_includes(${lib})
    get_property(rank TARGET ${lib} PROPERTY ORVIK_RANK)
    get_property(gui TARGET ${lib} PROPERTY ORVIK_GUI)
    get_property(links TARGET ${lib} PROPERTY LINK_LIBRARIES)
    get_property(interface_links TARGET ${lib} PROPERTY INTERFACE_LINK_LIBRARIES)
    list(APPEND links ${interface_links})
    list(REMOVE_DUPLICATES links)
    foreach(dep ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(NOT gui)
        if(dep MATCHES "^Qt[0-9]*::")
          message(FATAL_ERROR "Layering: ${lib} links ${dep}, but only a library declared GUI may link Qt.")
        endif()
        if(TARGET ${dep})
          get_property(depgui TARGET ${dep} PROPERTY ORVIK_GUI)
          if(depgui)
            message(FATAL_ERROR "Layering: ${lib} links the GUI library ${dep}; declare ${lib} GUI or drop the link.")
          endif()
        endif()
      endif()
      if(TARGET ${dep})
        get_property(deprank TARGET ${dep} PROPERTY ORVIK_RANK)
        if(NOT "${deprank}" STREQUAL "" AND NOT deprank LESS rank)
          message(FATAL_ERROR "Layering: ${lib} (rank ${rank}) links ${dep} (rank ${deprank}); "
                              "a library may link only the layers below it.")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# A GoogleTest executable made of every .cpp of a tests/<folder>. Each test is a
# ctest test of its own (one process each); when ctest runs with
# ORVIK_CTEST_LOTS=1 in its environment (scripts/test), each GoogleTest suite is
# one test instead (cmake/OrvikLotsGTest.cmake), but for the suites named after
# ISOLES, whose tests need a process each.
function(orvik_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS;ISOLES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  # Every suite makes its private temporary root and runtime folder at start (tests/support/DossierEssai.h).
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvik_essais_support GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  # Each test runs in a process of its own: a test program that is not position independent starts
  # without the loader's relocation pass (about a third of a small test's time under the sanitizers).
  target_link_options(${name} PRIVATE -no-pie)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ORVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVIK_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # The suites of GUI libraries are compiled with Qt's flags: their precompiled header is another.
  set(pch orvik_pch_tests)
  foreach(lib ${ARG_LIBS})
    if(TARGET ${lib})
      get_property(gui TARGET ${lib} PROPERTY ORVIK_GUI)
      if(gui)
        set(pch orvik_pch_tests_qt)
      endif()
    endif()
  endforeach()
  if(COMMAND orvik_compile_time)
    orvik_compile_time(${name} ${pch})
  endif()
  # A test that keeps a picture under the name of a kept screenshot compares it, offscreen at scale 1, with
  # docs/screenshots/ (tests/support/ApplicationQtTest.h; scripts/screenshots paints them again).
  set(proprietes ENVIRONMENT "ORVIK_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ENVIRONMENT_MODIFICATION
                 "ORVIK_CAPTURES_REFERENCE=set:${PROJECT_SOURCE_DIR}/docs/screenshots")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${proprietes})
  # gtest_discover_tests's include file, read by ctest, is taken back and read
  # through one that chooses between it and the suites' batches.
  get_property(inclus DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK inclus inclus_gtest)
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${inclus})
  set(choix ${CMAKE_CURRENT_BINARY_DIR}/${name}_lots_ou_tests.cmake)
  file(GENERATE OUTPUT ${choix}
       CONTENT "if(\"\$ENV{ORVIK_CTEST_LOTS}\" STREQUAL \"1\")
  set(ORVIK_LOTS_PROGRAMME [==[$<TARGET_FILE:${name}>]==])
  set(ORVIK_LOTS_DOSSIER [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(ORVIK_LOTS_PROPRIETES [==[${proprietes}]==])
  set(ORVIK_LOTS_ISOLES [==[${ARG_ISOLES}]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/OrvikLotsGTest.cmake]==])
else()
  include([==[${inclus_gtest}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${choix})
endfunction()

# orvik_load_at_first_use(target source library [DEFINITION name]): the file source of target loads the shared
# library (an imported target or a file, as the link would take it) at its first use
# (src/base/BibliothequeDifferee.h) instead of linking it: the source gets the library's soname as ORVIK_SONAME
# (libcurl.so -> "libcurl.so.4"), or as name when a file loads two, the target the library's headers.
function(orvik_load_at_first_use target source library)
  cmake_parse_arguments(ARG "" "DEFINITION" "" ${ARGN})
  if(NOT ARG_DEFINITION)
    set(ARG_DEFINITION ORVIK_SONAME)
  endif()
  if(TARGET ${library})
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    get_target_property(_type ${library} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")  # pkg-config's: the library's file is its first link item
      get_target_property(_fichier ${library} INTERFACE_LINK_LIBRARIES)
      list(GET _fichier 0 _fichier)
    else()
      get_target_property(_fichier ${library} LOCATION)
    endif()
  else()
    set(_fichier ${library})
  endif()
  file(REAL_PATH "${_fichier}" _fichier)
  get_filename_component(_nom "${_fichier}" NAME)
  string(REGEX MATCH "^lib.*\\.so\\.[0-9]+" _soname "${_nom}")
  if(NOT _soname)
    message(FATAL_ERROR "orvik_load_at_first_use: no soname in ${_fichier}")
  endif()
  set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
                                                       ${ARG_DEFINITION}="${_soname}")
endfunction()
