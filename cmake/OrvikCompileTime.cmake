# Build time (docs/build.md): each library and test
# program is compiled in unity batches (several .cpp in one compilation) over a
# precompiled header of the standard library (and GoogleTest for the tests, Qt
# for the GUI), so the headers are parsed once per batch instead of once per
# file. Targets whose compile flags are the same share one precompiled header,
# made by a small owner target of their group:
#
#   orvik_pch_owner(orvik_pch_tests HEADERS ${ORVIK_PCH_STD} <gtest/gtest.h> LIBS GTest::gtest)
#   orvik_compile_time(orvik_base_tests orvik_pch_tests)
#
# An owner has to be made in the same folder (CMake directory) as the targets
# that reuse its header, or after the same add_compile_options(), since GCC
# accepts a precompiled header only under the flags it was made with.
#
# On by default; the plain build (quicker to rebuild one file) is
#   cmake … -DORVIK_UNITY=OFF -DORVIK_PCH=OFF
# File-level names stay unique within a library or test folder (docs/build.md,
# scripts/lint rule nom-unique).
option(ORVIK_UNITY "Compile the libraries and test programs in unity batches" ON)
option(ORVIK_PCH "Precompiled headers for the libraries and test programs" ON)
# 16 rather than 8: a cold build of the whole tree took 8 % less processor time
# (docs/build.md).
set(ORVIK_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(ORVIK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every .cpp is an included file, so GCC takes a test fixture of a
  # file's anonymous namespace for one declared in a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

# The standard headers most of our files include, directly or through base/.
set(ORVIK_PCH_STD
    <algorithm> <array> <atomic> <cerrno> <chrono> <cmath> <condition_variable> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <exception> <functional> <initializer_list> <iterator> <limits> <map> <memory>
    <mutex> <new> <optional> <set> <span> <string> <string_view> <system_error> <thread> <type_traits>
    <typeinfo> <unordered_map> <utility> <vector>)
# The Qt headers of the GUI libraries and their tests.
set(ORVIK_PCH_QT <QApplication> <QImage> <QPainter> <QString> <QWidget>)

# Makes the target that owns a shared precompiled header: an object library of
# one empty file, linked with LIBS so that its flags are those of the targets
# that will reuse the header.
function(orvik_pch_owner owner)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT ORVIK_PCH)
    return()
  endif()
  set(vide ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
  if(NOT EXISTS ${vide})
    file(WRITE ${vide} "// Owner of a shared precompiled header (cmake/OrvikCompileTime.cmake).\n")
  endif()
  add_library(${owner} OBJECT ${vide})
  target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
endfunction()

# Unity batches for target, and the precompiled header of owner (none when
# owner is empty). A file that cannot share a batch (see docs/build.md)
# is set apart with:
#   set_source_files_properties(X.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
function(orvik_compile_time target owner)
  if(ORVIK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVIK_UNITY_BATCH})
  endif()
  if(ORVIK_PCH AND owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# lld links our large static programs (sanitizers, Qt, every library) with half
# the processor time of the default linker, when the machine has it. lld 15 and
# later also pack a program's relative relocations (-z pack-relative-relocs,
# which the loader of glibc 2.36 and later reads): the console's 59,000 of them
# take 11 KB instead of 1.4 MB, which each start reads (peak memory of a start
# 1.9 MB lower). Debian 12's ld.lld is lld 14, so its lld-16 is looked for
# first; gcc takes the one found as "ld.lld" from a folder of the build (-B).
option(ORVIK_LLD "Link with lld when it is installed" ON)
find_program(ORVIK_LLD_PROGRAMME NAMES ld.lld-16 ld.lld)
if(ORVIK_LLD AND ORVIK_LLD_PROGRAMME)
  set(_lieur ${CMAKE_BINARY_DIR}/lieur)
  file(MAKE_DIRECTORY ${_lieur})
  file(CREATE_LINK ${ORVIK_LLD_PROGRAMME} ${_lieur}/ld.lld SYMBOLIC)
  add_link_options(-B${_lieur} -fuse-ld=lld)
  execute_process(COMMAND ${ORVIK_LLD_PROGRAMME} --version OUTPUT_VARIABLE _version_lld)
  if(_version_lld MATCHES "LLD ([0-9]+)" AND CMAKE_MATCH_1 GREATER_EQUAL 15)
    add_link_options(LINKER:-z,pack-relative-relocs)
  endif()
endif()

# A Release program lays out side by side the functions that the console's start runs (cmake/ordre-demarrage.txt,
# made again by scripts/ordre-demarrage), so that a start maps fewer pages of the program; each function has a
# section of its own for lld to place.
set(ORVIK_ORDRE_DEMARRAGE "")
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND ORVIK_LLD AND ORVIK_LLD_PROGRAMME)
  set(ORVIK_ORDRE_DEMARRAGE ${PROJECT_SOURCE_DIR}/cmake/ordre-demarrage.txt)
  add_compile_options(-ffunction-sections)
  add_link_options(LINKER:--symbol-ordering-file=${ORVIK_ORDRE_DEMARRAGE} LINKER:--no-warn-symbol-ordering)
endif()

# Every program of dir and below links again when the list changes (at the end of the top-level CMakeLists.txt).
function(orvik_lier_selon_ordre_demarrage dir)
  if(NOT ORVIK_ORDRE_DEMARRAGE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${t} APPEND PROPERTY LINK_DEPENDS ${ORVIK_ORDRE_DEMARRAGE})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    orvik_lier_selon_ordre_demarrage(${d})
  endforeach()
endfunction()
