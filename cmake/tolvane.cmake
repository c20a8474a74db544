# tolvane_library(NAME DIR DEPS...): a static library of the .cpp files of one
# subsystem folder. Files are globbed so that a new file needs no list edit.
function(tolvane_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tolvane_test(NAME DIR LIBS...): one GoogleTest program of the .cpp files in
# tests/DIR, run as one CTest entry (under wine64 in the Windows build).
function(tolvane_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  tolvane_test_code(${name})
  target_precompile_headers(${name} REUSE_FROM tolvane_test_support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# tolvane_test_code(TARGET): test code is compiled without optimisation, which
# takes less than half the time of an optimised build of the same file; the
# code under test keeps its build's flags.
function(tolvane_test_code target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /Od)
  else()
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
