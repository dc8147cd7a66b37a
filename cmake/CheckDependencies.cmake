# Looks for what the tests and benchmarks need, group by group. The unit tests need GoogleTest alone;
# each other group of tests is added when its tools are found, and configure prints one summary of the
# groups left out and the Debian packages that would add them. TOYTOWN_ALL_TESTS (the test command's
# preset) makes any group left out an error instead, as a missing GoogleTest or Google Benchmark
# always is: one message that names every missing package.

option(TOYTOWN_ALL_TESTS "Stop configure when any group of tests would be left out" OFF)

set(toytown_missing)     # what the group being looked at lacks: Debian packages
set(toytown_unmade)      # and what the project's scripts make
set(toytown_left_out)    # "group: packages" for each group left out
set(toytown_all_missing)

# toytown_need(FOUND PACKAGE): the group lacks PACKAGE unless FOUND is true.
macro(toytown_need found package)
  if(NOT ${found})
    list(APPEND toytown_missing ${package})
  endif()
endmacro()

# toytown_need_program(NAME PACKAGE): a program the group's tests run.
macro(toytown_need_program name package)
  string(MAKE_C_IDENTIFIER "TOYTOWN_PROGRAM_${name}" variable)
  find_program(${variable} ${name})
  toytown_need(${variable} ${package})
endmacro()

# toytown_need_file(PATH PACKAGE): a file the group's tests use, such as Mesa's driver.
macro(toytown_need_file pattern package)
  file(GLOB toytown_found_files ${pattern})
  toytown_need(toytown_found_files ${package})
endmacro()

# toytown_need_made(VARIABLE WHAT): a file the project's scripts make, named to configure in VARIABLE.
macro(toytown_need_made variable what)
  if(NOT ${variable})
    list(APPEND toytown_unmade "${variable}, ${what}")
  endif()
endmacro()

# toytown_group(NAME): closes a group, whose needs were named just before. TOYTOWN_TESTS_<NAME> says
# whether it is built.
macro(toytown_group name)
  if(toytown_missing OR toytown_unmade)
    list(REMOVE_DUPLICATES toytown_missing)
    list(JOIN toytown_missing " " toytown_list)
    list(JOIN toytown_unmade " and " toytown_made_list)
    if(toytown_list AND toytown_made_list)
      string(APPEND toytown_list " and ")
    endif()
    list(APPEND toytown_left_out "${name}: ${toytown_list}${toytown_made_list}")
    list(APPEND toytown_all_missing ${toytown_missing})
    set(TOYTOWN_TESTS_${name} OFF)
  else()
    set(TOYTOWN_TESTS_${name} ON)
  endif()
  set(toytown_missing)
  set(toytown_unmade)
endmacro()

# What a group of tests that draws with Mesa on an X display of its own needs, and one that also
# looks at the real program's window and types at it.
macro(toytown_need_xvfb)
  toytown_need_program(Xvfb xvfb)
  toytown_need_file("/usr/lib/*/dri/swrast_dri.so" libgl1-mesa-dri)
endmacro()
macro(toytown_need_display)
  toytown_need_xvfb()
  toytown_need(X11_FOUND libx11-dev)
  toytown_need(X11_Xtst_FOUND libxtst-dev)
  toytown_need(X11_XRes_FOUND libxres-dev)  # which process made a window
endmacro()

if(BUILD_TESTING AND CMAKE_CROSSCOMPILING)
  # The cross-built unit tests: GoogleTest built from the sources Debian ships.
  set(TOYTOWN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
  if(NOT EXISTS ${TOYTOWN_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
    list(APPEND toytown_missing libgtest-dev)
  endif()
  if(NOT EXISTS ${TOYTOWN_GOOGLETEST_SOURCE}/googlemock/CMakeLists.txt)
    list(APPEND toytown_missing libgmock-dev)
  endif()
  toytown_group(unit)
elseif(BUILD_TESTING)
  find_package(GTest QUIET)
  toytown_need(GTest_FOUND libgtest-dev)
  if(NOT TARGET GTest::gmock)
    list(APPEND toytown_missing libgmock-dev)
  endif()
  toytown_group(unit)

  find_package(X11 QUIET)
  find_package(PNG QUIET)
  toytown_need(PNG_FOUND libpng-dev)
  toytown_need_xvfb()
  toytown_group(render)

  toytown_need_display()
  toytown_need(PNG_FOUND libpng-dev)  # the launcher's icons, to compare with the window's
  toytown_group(binary)

  toytown_need_display()
  toytown_need_program(valgrind valgrind)
  toytown_group(memcheck)

  # The desktops users run: X11 window managers, and Wayland compositors with Xwayland. labwc is
  # packaged from Debian 13 on, and tested where it is.
  toytown_need_display()
  toytown_need_program(dbus-run-session dbus-daemon)
  toytown_need_program(xhost x11-xserver-utils)
  toytown_need_program(Xwayland xwayland)
  toytown_need_program(gdbus libglib2.0-bin)  # asks GNOME Shell what it shows
  toytown_need_program(bwrap bubblewrap)  # GNOME Shell's own mounts, for a user who is not root
  set(TOYTOWN_DESKTOPS)
  foreach(desktop openbox:openbox:openbox xfwm4:xfwm4:xfwm4 mutter-x11:mutter:mutter kwin-x11:kwin_x11:kwin-x11
                  mutter-wayland:mutter:mutter kwin-wayland:kwin_wayland:kwin-wayland weston:weston:weston
                  sway:sway:sway labwc:labwc:labwc gnome-shell:gnome-shell:gnome-shell)
    string(REPLACE ":" ";" desktop ${desktop})
    list(GET desktop 0 name)
    list(GET desktop 1 program)
    list(GET desktop 2 package)
    string(MAKE_C_IDENTIFIER "TOYTOWN_PROGRAM_${program}" variable)
    find_program(${variable} ${program})
    if(${variable})
      list(APPEND TOYTOWN_DESKTOPS ${name})
    elseif(NOT name STREQUAL labwc)
      toytown_need(${variable} ${package})
    endif()
  endforeach()
  toytown_group(desktop)

  toytown_need_program(clang-format clang-format)
  toytown_need_program(clang-tidy clang-tidy)
  toytown_need_program(cppcheck cppcheck)
  toytown_need_program(shellcheck shellcheck)
  toytown_need_program(python3 python3)
  toytown_group(lint)

  toytown_need_display()
  toytown_need_program(desktop-file-validate desktop-file-utils)
  toytown_need_program(appstreamcli appstream)
  toytown_need_program(groff groff)
  toytown_need_program(lintian lintian)
  toytown_need_program(dpkg-shlibdeps dpkg-dev)
  toytown_need_program(diffoscope diffoscope-minimal)
  toytown_need_program(dpkg-buildpackage dpkg-dev)
  toytown_need_program(dh debhelper)
  toytown_group(install)

  # The source package built and tested in clean Debian systems, and built twice by reprotest.
  toytown_need_program(sbuild sbuild)
  toytown_need_program(mmdebstrap mmdebstrap)
  toytown_need_program(autopkgtest autopkgtest)
  toytown_need_program(newuidmap uidmap)
  toytown_need_program(reprotest reprotest)
  toytown_need_program(faketime faketime)
  toytown_need_program(disorderfs disorderfs)
  toytown_group(debian)

  # The arm64 package, cross-built and run under QEMU from an x86-64 machine, beside the install
  # group's tests of the package.
  if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    toytown_need_program(aarch64-linux-gnu-g++ g++-aarch64-linux-gnu)
    toytown_need_program(qemu-aarch64-static qemu-user-static)
    toytown_group(arm64)
  endif()

  # The web page in the browsers people use, beside the desktop program: the web zip, which
  # scripts/web.sh makes, named in TOYTOWN_WEB_ZIP (not with TOYTOWN_WEB_TESTS off). The tests run on
  # Debian's Python, with Debian's numpy and websocket client: a python3 of another making, earlier on
  # the PATH, would lack them.
  option(TOYTOWN_WEB_TESTS "Test the web zip in browsers" ON)
  if(TOYTOWN_WEB_ZIP OR (TOYTOWN_ALL_TESTS AND TOYTOWN_WEB_TESTS))
    toytown_need_made(TOYTOWN_WEB_ZIP "the zip scripts/web.sh makes")
    toytown_need_display()
    toytown_need_program(chromium chromium)
    toytown_need_program(firefox-esr firefox-esr)
    toytown_need_program(WebKitWebDriver webkit2gtk-driver)
    find_program(TOYTOWN_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    toytown_need(TOYTOWN_DEBIAN_PYTHON python3)
    toytown_need_file(/usr/lib/python3/dist-packages/numpy python3-numpy)
    toytown_need_file(/usr/lib/python3/dist-packages/websocket python3-websocket)
    toytown_group(web)
  endif()

  # The Windows zip, which scripts/windows.sh makes, named in TOYTOWN_WINDOWS_ZIP; run under Wine,
  # so only on an x86-64 machine, and not at all with TOYTOWN_WINDOWS_TESTS off.
  if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set(toytown_windows_default ON)
  else()
    set(toytown_windows_default OFF)
  endif()
  option(TOYTOWN_WINDOWS_TESTS "Test the Windows zip under Wine" ${toytown_windows_default})
  if(TOYTOWN_WINDOWS_ZIP OR (TOYTOWN_ALL_TESTS AND TOYTOWN_WINDOWS_TESTS))
    toytown_need_made(TOYTOWN_WINDOWS_ZIP "the zip scripts/windows.sh makes")
    toytown_need_display()
    toytown_need_program(wine wine)
    toytown_need_program(x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64)
    toytown_need_program(wrestool icoutils)
    toytown_need_program(icotool icoutils)
    toytown_need_program(x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64)
    toytown_need_file(/usr/bin/convert imagemagick)
    toytown_group(windows)
  endif()
endif()

if(TOYTOWN_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  toytown_need(benchmark_FOUND libbenchmark-dev)
  toytown_group(benchmarks)
endif()

if(toytown_left_out)
  list(REMOVE_DUPLICATES toytown_all_missing)
  list(JOIN toytown_all_missing " " toytown_packages)
  list(JOIN toytown_left_out "\n  " toytown_groups)
  string(CONCAT toytown_summary "missing, by group:\n  ${toytown_groups}\n")
  if(toytown_packages)
    string(APPEND toytown_summary "Install the Debian packages with: sudo apt-get install ${toytown_packages}")
  endif()
  if(TOYTOWN_ALL_TESTS OR (BUILD_TESTING AND NOT TOYTOWN_TESTS_unit) OR
     (TOYTOWN_BUILD_BENCHMARKS AND NOT TOYTOWN_TESTS_benchmarks))
    message(FATAL_ERROR "The tests or benchmarks asked for cannot be built: ${toytown_summary}\n"
                        "Or configure without -DBUILD_TESTING=ON and -DTOYTOWN_BUILD_BENCHMARKS=ON to build "
                        "toytown alone.")
  endif()
  message(NOTICE "Some groups of tests are left out: ${toytown_summary}")
endif()
