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
    need /usr/include/X11/extensions/XRes.h libxres-dev
    need /usr/include/png.h libpng-dev
    need /usr/include/benchmark/benchmark.h libbenchmark-dev
    need '/usr/lib/*/dri/swrast_dri.so' libgl1-mesa-dri
    need Xvfb xvfb
    need clang-format clang-format
    need clang-tidy clang-tidy
    need cppcheck cppcheck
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
    "${sudo[@]}" apt-get update -qq &&
        # shellcheck disable=SC2086  # one word a package
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages
}

# build PRESET [TARGET] [-B DIR] [CMAKE OPTION...]: configures and builds a preset of
# CMakePresets.json (all its targets when TARGET is empty), in its own folder or in DIR; warnings are
# errors under CI.
build() {
    local preset=$1 target=${2:-} dir=""
    shift 2 || shift $#
    if [ "${1:-}" = -B ]; then
        dir=$2
        shift 2
    fi
    local options=("$@") where=(--preset "$preset")
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    [ -n "$dir" ] && where=("$dir")
    cmake --preset "$preset" ${dir:+-B "$dir"} "${options[@]}" >/dev/null &&
        cmake --build "${where[@]}" --parallel "$(cores)" ${target:+--target "$target"}
}

# fetch_sysroot ARCH: once, into build-ARCH/sysroot, the libraries toytown builds and runs with,
# as Debian's ARCH packages of the machine's own release and archive, unpacked: what the cross-built
# unit tests are built against, and what QEMU runs the ARCH programs with. apt runs with a
# configuration of its own: the machine's apt and dpkg configuration stay untouched (no dpkg
# --add-architecture).
fetch_sysroot() {
    local arch=$1 root=$PWD/build-$1/sysroot work=$PWD/build-$1/sysroot-fetch deb dir
    [ -f "$root/complete" ] && return 0
    echo "Fetching Debian's $arch libraries into $root"
    rm -rf "$root" "$work"
    private_apt "$work" "deb $(debian_archive) $(codename) main"
    printf 'APT::Architecture "%s";\nAPT::Architectures { "%s"; };\nAPT::Install-Recommends "false";\n' \
        "$arch" "$arch" >"$work/architecture.conf"
    apt+=(-c "$work/architecture.conf")
    if ! { "${apt[@]}" update && "${apt[@]}" install --download-only -y libc6-dev libstdc++6 freeglut3-dev \
        libglu1-mesa-dev libgl-dev libgl1-mesa-dri libglx-mesa0; } >"$work/apt.log" 2>&1; then
        cat "$work/apt.log" >&2
        return 1
    fi
    for deb in "$work"/cache/archives/*.deb; do
        dpkg-deb -x "$deb" "$root"
    done
    # Debian 13's packages keep everything under /usr and leave /lib and the like to the system's
    # own links; the dynamic loader is looked for as /lib/ld-linux-*.so.1.
    for dir in bin lib sbin; do
        [ -e "$root/$dir" ] || ln -s "usr/$dir" "$root/$dir"
    done
    touch "$root/complete"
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

# source_package DIR: toytown's Debian source package in DIR (toytown_VERSION.dsc with its two
# tarballs), and its tree unpacked there. The upstream tarball is what git tracks, with the working
# tree's changes, less what .gitattributes keeps out of it (debian/); its files carry the time of the
# last commit, so that one commit gives the same bytes every time.
source_package() {
    local dir=$1 version upstream tree date
    version=$(dpkg-parsechangelog -S Version)
    upstream=${version%-*}
    if ! git rev-parse --verify -q HEAD >/dev/null; then
        echo "The source package is made from a git checkout, and $PWD is none" >&2
        return 1
    fi
    date=$(git log -1 --format=%cI)
    tree=$(GIT_COMMITTER_DATE=$date GIT_AUTHOR_DATE=$date git stash create)
    git archive --prefix="toytown-$upstream/" "${tree:-HEAD}" | gzip -9n >"$dir/toytown_$upstream.orig.tar.gz"
    tar -C "$dir" -xzf "$dir/toytown_$upstream.orig.tar.gz"
    git ls-files -z debian | xargs -0 cp --parents -t "$dir/toytown-$upstream"
    (cd "$dir" && dpkg-source --build "toytown-$upstream" >dpkg-source.log) || { cat "$dir/dpkg-source.log" >&2; return 1; }
}

# subordinate_ids: sbuild, autopkgtest and mmdebstrap in unshare mode map the user onto a range of
# subordinate ids of its own (/etc/subuid, /etc/subgid). A fresh machine has none for root: given
# once, after the highest range there.
subordinate_ids() {
    local user first sudo=()
    user=$(id -un)
    grep -q "^$user:" /etc/subuid 2>/dev/null && grep -q "^$user:" /etc/subgid 2>/dev/null && return 0
    first=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: 'BEGIN { end = 200000 } $2 + $3 > end { end = $2 + $3 } END { print end }')
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Giving $user the subordinate ids $first-$((first + 65535)), for building and testing in user namespaces"
    "${sudo[@]}" usermod --add-subuids "$first-$((first + 65535))" --add-subgids "$first-$((first + 65535))" "$user"
}

# chroot_tarball CODENAME: the path of a clean Debian CODENAME for this machine's architecture, as
# Debian's build daemons use (mmdebstrap --variant=buildd, from the machine's Debian archive), made
# once into TOYTOWN_CHROOT_CACHE (build-chroots/ unless set) and reused. Messages go to stderr.
chroot_tarball() {
    local release=$1 dir=${TOYTOWN_CHROOT_CACHE:-$PWD/build-chroots} tarball options=()
    tarball=$dir/$release-$(dpkg --print-architecture).tar
    mkdir -p "$dir"
    # The archive's development suites carry Release files that expire; this archive's copies of
    # them have, and apt refuses expired ones unless told.
    case $release in
        sid | unstable | forky | testing | experimental) options=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
    esac
    (
        flock 9  # one at a time: two tests may ask for the same system
        [ -f "$tarball" ] && exit 0
        echo "Making a clean Debian $release: $tarball (log: $tarball.log)" >&2
        if ! mmdebstrap --variant=buildd "${options[@]}" "$release" "$dir/making-$release.tar" \
            "deb $(debian_archive) $release main" >"$tarball.log" 2>&1; then
            cat "$tarball.log" >&2
            exit 1
        fi
        mv "$dir/making-$release.tar" "$tarball"
    ) 9>"$dir/lock" || return 1
    echo "$tarball"
}

# in_chroot CODENAME COMMAND...: COMMAND (sbuild or autopkgtest, with their arguments) against a
# clean Debian CODENAME, in unshare mode; the other options each needs to use it are added here.
in_chroot() {
    local release=$1 tarball
    shift
    subordinate_ids || return 1
    tarball=$(chroot_tarball "$release") || return 1
    case $1 in
        sbuild)
            "$@" --chroot-mode=unshare --chroot="$tarball" --dist="$release" --no-run-lintian --no-run-piuparts \
                --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade
            ;;
        autopkgtest)
            # -U: the system carries no package lists until apt is updated.
            "$@" -U -- unshare --release "$release" --arch "$(dpkg --print-architecture)" --tarball "$tarball"
            ;;
    esac
}

# The time a package's files carry, so that two builds of one commit give the same bytes:
# SOURCE_DATE_EPOCH when set, else the commit's time, else the changelog's newest entry's.
reproducible_time() {
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -S Timestamp)}
}

# private_traces DIR COMMAND...: runs COMMAND (a test run) in a mount namespace of its own where the
# machine's /tmp and the user's ~/.cache are overlays whose upper layers are DIR/tmp and DIR/cache:
# what the run writes there lands in DIR, apart from what other programs write meanwhile, and the
# suite's last check (tests/hygiene.sh) reads it there. TOYTOWN_TRACES names DIR to the run. Where no
# such namespace can be made (no unprivileged user namespaces, or the build tree inside /tmp or the
# cache), COMMAND runs as it is and says so.
private_traces() {
    local traces=$1 cache user=() xattr=""
    shift
    cache=$(getent passwd "$(id -u)" | cut -d: -f6)/.cache
    mkdir -p "$cache" "$traces"
    traces=$(cd "$traces" && pwd)
    [ "$(id -u)" -ne 0 ] && user=(--user --map-current-user) && xattr=,userxattr
    case $traces/ in
        /tmp/* | "$cache"/*) ;;
        *)
            if unshare "${user[@]}" --mount true 2>/dev/null; then
                rm -rf "$traces"
                mkdir -p "$traces"/{tmp,cache}/{lower,upper,work}
                TOYTOWN_TRACES=$traces unshare "${user[@]}" --mount --propagation private -- bash -c '
                    overlay() {
                        local name=$1 where=$2
                        # The overlay shows its upper layer'"'"'s mode and owner: those of the place.
                        chmod --reference="$where" "$traces/$name/upper" &&
                            { chown --reference="$where" "$traces/$name/upper" 2>/dev/null || true; } &&
                            mount --bind "$where" "$traces/$name/lower" &&
                            mount -o remount,bind,ro "$traces/$name/lower" &&
                            mount -t overlay overlay -o \
                                "lowerdir=$traces/$name/lower,upperdir=$traces/$name/upper,workdir=$traces/$name/work$xattr" \
                                "$where"
                    }
                    traces=$1 cache=$2 xattr=$3
                    shift 3
                    if ! { overlay tmp /tmp && overlay cache "$cache"; } 2>"$traces/mount.log"; then
                        umount "$cache" "$traces/cache/lower" /tmp "$traces/tmp/lower" 2>/dev/null
                        echo "No overlays here ($(tr "\n" " " <"$traces/mount.log")): running the tests on the machine'"'"'s own /tmp and ~/.cache."
                        unset TOYTOWN_TRACES
                    fi
                    exec "$@"' private-traces "$traces" "$cache" "$xattr" "$@"
                return
            fi
            ;;
    esac
    echo "Running the tests on the machine's own /tmp and ~/.cache: the last check may count what other programs write there meanwhile."
    "$@"
}

cores() {
    nproc 2>/dev/null || echo 2
}

# on_private_display BUILD_DIR COMMAND...: runs COMMAND on an X display of its own (Xvfb, Mesa's
# software renderer), with the display helper built in BUILD_DIR; the display ends with COMMAND.
on_private_display() {
    local build=$1
    shift
    LIBGL_ALWAYS_SOFTWARE=1 "$build/tests/harness/with_display" "$@"
}

# The release this machine runs, as "Debian GNU/Linux 12 (bookworm)", and its code name.
release_name() {
    (. /etc/os-release && echo "${PRETTY_NAME:-unknown}")
}
codename() {
    (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# step NAME COMMAND...: one step of a script; when it fails, one line says on which release and in
# which step, and the script ends.
step() {
    local name=$1
    shift
    if ! "$@"; then
        echo "FAILED on $(release_name): $name" >&2
        exit 1
    fi
}

# The address of the Debian archive the machine's apt uses (deb822 *.sources or one-line
# sources.list alike): the one that serves the machine's own release, else the first that is not
# the security archive. Read each time, never written down.
debian_archive() {
    local targets
    targets=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' | sort -u)
    awk -v release="$(codename)" '$2 == release { print $1; found = 1; exit } END { exit !found }' <<<"$targets" ||
        awk '$2 !~ /security/ { print $1; exit }' <<<"$targets"
}

# private_apt DIR SOURCE_LINE...: sets the array apt to an apt-get that reads only these one-line
# sources and keeps its lists, cache and state in DIR; the machine's apt and dpkg stay untouched.
private_apt() {
    local dir=$1
    shift
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts" "$dir/preferences.d" "$dir/log"
    printf '%s\n' "$@" >"$dir/sources.list"
    : >"$dir/status"
    apt=(apt-get -q -o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/parts"
        -o "Dir::Etc::Preferences=$dir/preferences" -o "Dir::Etc::PreferencesParts=$dir/preferences.d"
        -o "Dir::State=$dir" -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/status"
        -o "Dir::Cache=$dir/cache" -o "Dir::Log=$dir/log" -o APT::Sandbox::User=root)
}
