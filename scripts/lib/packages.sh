# shellcheck shell=bash
# Sourced by the scripts that install what they need: each names what it needs with need or a
# need_* group (a command, or a file, and the Debian package that brings it), then install_missing
# installs what is missing, with apt-get (through sudo where the user is not root). need_build_depends
# installs the build dependencies that debian/control declares.

# What is missing so far, kept when this file is sourced again.
declare -p missing >/dev/null 2>&1 || missing=()

# need CHECK PACKAGE: CHECK is a command name, or a path that must exist.
need() {
    case "$1" in
        /*) compgen -G "$1" >/dev/null ;;
        *) command -v "$1" >/dev/null ;;
    esac || missing+=("$2")
}

need_build_tools() {
    need cmake cmake
    need g++ g++
    need make make
    need /usr/include/GL/glut.h freeglut3-dev
    need /usr/include/GL/glu.h libglu1-mesa-dev
}

need_test_tools() {
    need /usr/include/gtest/gtest.h libgtest-dev
    need /usr/include/gmock/gmock.h libgmock-dev
    need /usr/include/X11/Xlib.h libx11-dev
    need /usr/include/X11/extensions/XTest.h libxtst-dev
    need /usr/include/X11/extensions/XRes.h libxres-dev
    need /usr/include/png.h libpng-dev
    need /usr/include/benchmark/benchmark.h libbenchmark-dev
    need '/usr/lib/*/dri/swrast_dri.so' libgl1-mesa-dri
    need Xvfb xvfb
    need clang-format clang-format
    need clang-tidy clang-tidy
    need cppcheck cppcheck
    need shellcheck shellcheck
    need python3 python3
    need valgrind valgrind
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    need groff groff
    need lintian lintian
    need dpkg-shlibdeps dpkg-dev
    need dpkg-buildpackage dpkg-dev
    need dh debhelper
    need diffoscope diffoscope-minimal
}

# The desktops the desktop tests start: X11 window managers, Wayland compositors with Xwayland, and
# what they need to start headless. labwc is packaged from Debian 13 on. Installed without their
# recommends, as every package here: with them, kwin alone brings some 800 packages.
need_desktop_tools() {
    need openbox openbox
    need xfwm4 xfwm4
    need mutter mutter
    need gnome-shell gnome-shell
    need gdbus libglib2.0-bin
    need kwin_x11 kwin-x11
    need kwin_wayland kwin-wayland
    need weston weston
    need sway sway
    if [ "$(codename)" != bookworm ]; then
        need labwc labwc
        need wlrctl wlrctl
    fi
    need Xwayland xwayland
    need dbus-run-session dbus-daemon
    need xhost x11-xserver-utils
    need bwrap bubblewrap
}

# What builds and tests Debian packages in clean Debian systems of their own, in user namespaces
# (unshare mode): sbuild, autopkgtest, and mmdebstrap, which makes the systems.
need_chroot_tools() {
    need sbuild sbuild
    need mmdebstrap mmdebstrap
    need autopkgtest autopkgtest
    need newuidmap uidmap
    need dpkg-source dpkg-dev
    need git git
}

# need_debian_tools: what the tests of the source package need: the above, and reprotest with what
# its variations use (faketime for the time, disorderfs for the file order).
need_debian_tools() {
    need_chroot_tools
    need reprotest reprotest
    need faketime faketime
    need disorderfs disorderfs
}

# What windows.sh needs to build the zip; need_windows_tools adds what the Windows tests need.
need_windows_build_tools() {
    need cmake cmake
    need make make
    need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
    need x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
    need /usr/bin/convert imagemagick
    need /usr/x86_64-w64-mingw32/include/GL/glu.h mingw-w64-x86-64-dev
    need dpkg-source dpkg-dev
    need apt-get apt
}

need_windows_tools() {
    need_windows_build_tools
    need x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
    need wrestool icoutils
    need /usr/src/googletest/googletest/CMakeLists.txt libgtest-dev
    need /usr/src/googletest/googlemock/CMakeLists.txt libgmock-dev
    need wine wine
}

# What web.sh needs to build the page, and what the web tests need: the browsers people use, each
# engine's own (Chromium, Firefox, WebKitGTK's MiniBrowser with its WebDriver), and Debian's Python
# with what the tests drive them with.
need_web_build_tools() {
    need cmake cmake
    need make make
    need em++ emscripten
}

need_web_tools() {
    need_web_build_tools
    need chromium chromium
    need firefox-esr firefox-esr
    need WebKitWebDriver webkit2gtk-driver
    need /usr/bin/python3 python3
    need /usr/lib/python3/dist-packages/numpy python3-numpy
    need /usr/lib/python3/dist-packages/websocket python3-websocket
    need Xvfb xvfb
}

# What a cross build for ARCH needs: Debian's compiler for it, and QEMU to run what it builds.
need_cross_tools() {
    case $1 in
        arm64)
            need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
            need qemu-aarch64-static qemu-user-static
            ;;
        *)
            echo "no cross build for $1 is set up here" >&2
            return 1
            ;;
    esac
}

install_missing() {
    [ ${#missing[@]} -eq 0 ] && return 0
    local packages
    packages=$(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "toytown needs these packages, and installing them needs root: $packages" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    if ! command -v apt-get >/dev/null; then
        echo "no apt-get here; install these packages or their equivalents: $packages" >&2
        return 1
    fi
    echo "Installing: $packages"
    "${sudo[@]}" apt-get update -qq || return 1
    # shellcheck disable=SC2086  # one word a package
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages
}

# need_build_depends [-PPROFILES]: installs the build dependencies debian/control declares that the
# machine lacks (those of the build profiles given left out), as dpkg-checkbuilddeps names them.
need_build_depends() {
    local unmet
    # dpkg 1.22 (Debian 13) says "unmet", 1.21 "Unmet".
    unmet=$(dpkg-checkbuilddeps "$@" 2>&1 >/dev/null | sed -n 's/.*[Uu]nmet build dependencies: //p')
    # One package a dependency: versions, architectures and alternatives but the first dropped.
    # shellcheck disable=SC2207  # one word a package
    missing+=($(sed -e 's/([^)]*)//g' -e 's/ *| *[^ ]*//g' -e 's/:[a-z0-9]*//g' <<<"$unmet"))
    install_missing
}
