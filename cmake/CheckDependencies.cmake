# Looks for everything the tests and benchmarks need and stops configure with one message that names
# every missing Debian package, rather than a CMake error about the first missing target.

set(toytown_missing_packages)

# toytown_need(FOUND PACKAGE): PACKAGE is missing unless FOUND is true.
macro(toytown_need found package)
  if(NOT ${found})
    list(APPEND toytown_missing_packages ${package})
  endif()
endmacro()

# toytown_need_program(NAME PACKAGE): a program the tests run.
macro(toytown_need_program name package)
  string(MAKE_C_IDENTIFIER "TOYTOWN_PROGRAM_${name}" variable)
  find_program(${variable} ${name})
  toytown_need(${variable} ${package})
endmacro()

if(BUILD_TESTING AND CMAKE_CROSSCOMPILING)
  # The cross-built unit tests: GoogleTest built from the sources Debian ships.
  set(TOYTOWN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
  if(NOT EXISTS ${TOYTOWN_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
    list(APPEND toytown_missing_packages libgtest-dev)
  endif()
  if(NOT EXISTS ${TOYTOWN_GOOGLETEST_SOURCE}/googlemock/CMakeLists.txt)
    list(APPEND toytown_missing_packages libgmock-dev)
  endif()
elseif(BUILD_TESTING)
  find_package(GTest QUIET)
  toytown_need(GTest_FOUND libgtest-dev)
  if(NOT TARGET GTest::gmock)
    list(APPEND toytown_missing_packages libgmock-dev)
  endif()
  find_package(X11 QUIET)
  toytown_need(X11_FOUND libx11-dev)
  toytown_need(X11_Xtst_FOUND libxtst-dev)
  find_package(PNG QUIET)
  toytown_need(PNG_FOUND libpng-dev)
  toytown_need_program(Xvfb xvfb)
  toytown_need_program(valgrind valgrind)
  toytown_need_program(clang-format clang-format)
  toytown_need_program(clang-tidy clang-tidy)
  toytown_need_program(cppcheck cppcheck)
  toytown_need_program(desktop-file-validate desktop-file-utils)
  toytown_need_program(groff groff)
  toytown_need_program(lintian lintian)
  toytown_need_program(dpkg-shlibdeps dpkg-dev)
  if(TOYTOWN_WINDOWS_ZIP)
    toytown_need_program(wine wine)
    toytown_need_program(x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64)
  endif()
endif()

if(TOYTOWN_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  toytown_need(benchmark_FOUND libbenchmark-dev)
endif()

if(toytown_missing_packages)
  list(REMOVE_DUPLICATES toytown_missing_packages)
  list(JOIN toytown_missing_packages " " toytown_missing_list)
  message(FATAL_ERROR
    "The tests or benchmarks asked for need these Debian packages, which are missing:\n"
    "  ${toytown_missing_list}\n"
    "Install them (sudo apt-get install ${toytown_missing_list}) or configure without "
    "-DBUILD_TESTING=ON and -DTOYTOWN_BUILD_BENCHMARKS=ON to build toytown alone.")
endif()
