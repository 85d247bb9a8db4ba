# The terminal front end draws with ncurses. The product is i386, so the
# 32-bit library is taken from the multiarch directories explicitly: finding
# nothing there must stop the configuration rather than let the 64-bit one
# fail at link time. A 64-bit build (the ThreadSanitizer run, the fuzzers,
# the benchmarks) uses the system's native library.
include_guard(GLOBAL)
include(CheckCSourceCompiles)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ql_curses_dirs /usr/lib32 /usr/lib/i386-linux-gnu /lib32)
  find_library(QL_CURSES_LIBRARY NAMES ncurses PATHS ${ql_curses_dirs} NO_DEFAULT_PATH)
  find_library(QL_TINFO_LIBRARY NAMES tinfo PATHS ${ql_curses_dirs} NO_DEFAULT_PATH)
  set(ql_curses_package lib32ncurses-dev)
else()
  find_library(QL_CURSES_LIBRARY NAMES ncurses)
  find_library(QL_TINFO_LIBRARY NAMES tinfo)
  set(ql_curses_package libncurses-dev)
endif()
find_path(QL_CURSES_INCLUDE_DIR curses.h)
if(NOT QL_CURSES_LIBRARY OR NOT QL_CURSES_INCLUDE_DIR)
  message(FATAL_ERROR "ncurses for this build was not found: install ${ql_curses_package} (scripts/deps)")
endif()
set(ql_curses_libs ${QL_CURSES_LIBRARY})
if(QL_TINFO_LIBRARY)
  list(APPEND ql_curses_libs ${QL_TINFO_LIBRARY})
endif()

# Links a call with this build's flags (-m32 included), so that a library of
# the wrong width is caught here.
set(CMAKE_REQUIRED_LIBRARIES ${ql_curses_libs})
set(CMAKE_REQUIRED_INCLUDES ${QL_CURSES_INCLUDE_DIR})
check_c_source_compiles("#include <curses.h>
int main(void) { return newterm(0, 0, 0) == 0 ? 0 : 1; }" QL_CURSES_LINKS)
unset(CMAKE_REQUIRED_LIBRARIES)
unset(CMAKE_REQUIRED_INCLUDES)
if(NOT QL_CURSES_LINKS)
  message(FATAL_ERROR "${QL_CURSES_LIBRARY} does not link with this build's flags: install ${ql_curses_package} (scripts/deps)")
endif()

if(NOT TARGET Ql::curses)
  add_library(Ql::curses INTERFACE IMPORTED)
  set_target_properties(Ql::curses PROPERTIES
    INTERFACE_LINK_LIBRARIES "${ql_curses_libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${QL_CURSES_INCLUDE_DIR}")
endif()
