# Sourced by run.sh and test.sh: installs what is missing and builds toytown in build/.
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

# build TARGET [CMAKE OPTION...]: configures $BUILD_DIR (build/ unless set) and builds TARGET
# (all when empty); warnings are errors under CI.
build() {
    local target=$1
    shift
    local options=("$@")
    local dir=${BUILD_DIR:-build}
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    cmake -S . -B "$dir" "${options[@]}" >/dev/null &&
        cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)" ${target:+--target "$target"}
}

# on_private_display COMMAND...: runs COMMAND on a new Xvfb display with Mesa's software renderer.
on_private_display() {
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}
