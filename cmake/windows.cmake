# Settings for the Windows build (cross-compiled with MinGW-w64 against the
# static Qt that scripts/build-qt-windows installs). Included from the top
# CMakeLists.txt before the sources.

# Every .exe carries its own C++ runtime, libgcc and winpthread: no DLL but
# the system's beside it.
add_link_options(-static)

# GoogleTest from the sources of Debian's googletest package, built with the
# same compiler as the tests.
set(MIRONEA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources for the cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${MIRONEA_GOOGLETEST_SOURCE}
                 ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
