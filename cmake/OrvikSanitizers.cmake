# AddressSanitizer and UndefinedBehaviorSanitizer for the test build.
if(ORVIK_SANITIZE AND ORVIK_TSAN)
  message(FATAL_ERROR "ORVIK_SANITIZE and ORVIK_TSAN exclude each other: use one build folder for each.")
endif()
if(ORVIK_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined" group: a double too large for
  # its integer (a hostile CSS length, a duration) is undefined behaviour all the same.
  set(_orvik_san -fsanitize=address,undefined,float-cast-overflow
                 -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_compile_options(${_orvik_san})
  add_link_options(${_orvik_san})
  # Linked position-independent, each start of a test program or of the test relay
  # applies over a million relative relocations (mostly the sanitizers' metadata),
  # a third of a second each time; at fixed addresses they start in half the time.
  # The objects stay position-independent (Qt asks for it), and programs built
  # without the sanitizers stay PIE.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
# ThreadSanitizer (scripts/tsan): the base and communication suites.
if(ORVIK_TSAN)
  set(_orvik_tsan -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_orvik_tsan})
  add_link_options(${_orvik_tsan})
endif()
