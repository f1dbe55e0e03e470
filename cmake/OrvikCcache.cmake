# Uses ccache when the machine has it.
find_program(ORVIK_CCACHE ccache)
if(ORVIK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # The precompiled headers (OrvikCompileTime.cmake) are cached only with these sloppinesses.
  set(_orvik_ccache ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${ORVIK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_orvik_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvik_ccache})
endif()
