# Installation as C libraries are installed: the two client libraries with
# the stand-ins they load, the public headers, and a pkg-config file for
# each library. Every installed library finds the others beside it.
include(GNUInstallDirs)

set(QL_INSTALLED_LIBRARIES qlclient qltli qlclient32 qlwin32 qlwinsock)
set_target_properties(${QL_INSTALLED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${QL_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quillon DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# qlclient.h names the Win32 stand-in's types.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/win32/include/win32 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# An i386 build's applications are built -m32 as well.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QL_PC_ARCH_FLAGS "-m32")
else()
  set(QL_PC_ARCH_FLAGS "")
endif()
# The files name the prefix relative to where they lie, so that the tree
# may be installed under any prefix and moved.
file(RELATIVE_PATH QL_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
foreach(library libqlclient libqlclient32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/pkgconfig/${library}.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
