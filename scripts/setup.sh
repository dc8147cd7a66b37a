# Sourced by the scripts: installs what is missing (need, install_missing) and builds a preset (build).
# Debian and Ubuntu only: packages come through apt-get, with sudo where the user is not root.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

missing=()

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
    need /usr/include/png.h libpng-dev
    need /usr/include/benchmark/benchmark.h libbenchmark-dev
    need '/usr/lib/*/dri/swrast_dri.so' libgl1-mesa-dri
    need Xvfb xvfb
    need xvfb-run xvfb
    need xauth xauth
    need clang-format clang-format
    need clang-tidy clang-tidy
    need cppcheck cppcheck
    need valgrind valgrind
    need desktop-file-validate desktop-file-utils
    need groff groff
    need lintian lintian
    need dpkg-shlibdeps dpkg-dev
}

# What windows.sh needs to build the zip; need_windows_tools adds what the Windows tests need.
need_windows_build_tools() {
    need cmake cmake
    need make make
    need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
    need /usr/x86_64-w64-mingw32/include/GL/glu.h mingw-w64-x86-64-dev
    need dpkg-source dpkg-dev
    need apt-get apt
}

need_windows_tools() {
    need_windows_build_tools
    need x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
    need /usr/src/googletest/googletest/CMakeLists.txt libgtest-dev
    need /usr/src/googletest/googlemock/CMakeLists.txt libgmock-dev
    need wine wine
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
    "${sudo[@]}" apt-get update -qq &&
        # shellcheck disable=SC2086  # one word a package
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages
}

# build PRESET [TARGET] [CMAKE OPTION...]: configures and builds a preset of CMakePresets.json (all
# its targets when TARGET is empty); warnings are errors under CI.
build() {
    local preset=$1 target=${2:-}
    shift 2 || shift $#
    local options=("$@")
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    cmake --preset "$preset" "${options[@]}" >/dev/null &&
        cmake --build --preset "$preset" --parallel "$(cores)" ${target:+--target "$target"}
}

cores() {
    nproc 2>/dev/null || echo 2
}

# on_private_display COMMAND...: runs COMMAND on a new Xvfb display with Mesa's software renderer.
on_private_display() {
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}
