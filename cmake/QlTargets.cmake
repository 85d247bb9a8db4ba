# Helpers shared by every directory of the project.

# Our own code is held to -Wall -Wextra -Werror; third-party sources are not.
function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A static, position-independent library of ours that the shared deliverables
# and the tests link.
function(ql_library name)
  add_library(${name} STATIC ${ARGN})
  ql_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
endfunction()

# One GoogleTest executable registered with CTest.
#   ql_test(<name> SOURCES ... LIBS ... [LABELS ...] [I386_ONLY])
function(ql_test name)
  cmake_parse_arguments(T "I386_ONLY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_I386_ONLY AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  ql_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  # Each test program gets its own space of shared sections and mailslots,
  # so that test programs (and other builds' runs) never see each other's.
  string(MD5 build_tag "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_tag}" 0 8 build_tag)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QL_SHARED_NAMESPACE=${build_tag}-${name}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
