#!/usr/bin/env bash
# Builds toytown's Debian source package and, from it, the binary package, as Debian builds them,
# and leaves both in dist/ (or OUTPUT_DIR): toytown_<version>_<architecture>.deb beside the source
# package (toytown_<version>.dsc, the upstream tarball and the Debian one).
# usage: [DEB_HOST_ARCH=ARCH] package.sh [--chroot CODENAME] [OUTPUT_DIR]
# - The upstream tarball is what git tracks, with the working tree's changes, less debian/
#   (.gitattributes); the Debian tarball is debian/.
# - On this machine, for its own architecture, the build runs here (dpkg-buildpackage), with the
#   build dependencies installed.
# - With --chroot CODENAME, or for another architecture (DEB_HOST_ARCH, Debian's own variable:
#   arm64), sbuild builds it in a clean Debian CODENAME (this machine's release unless named), made
#   by mmdebstrap from the machine's Debian archive, from the declared build dependencies alone, as
#   Debian's build daemons do. The machine's own apt and dpkg are not touched.
# DEB_BUILD_OPTIONS is Debian's: nocheck leaves out the build-time tests, which otherwise run.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/source-package.sh
source scripts/lib/clean-debian.sh

native=$(dpkg --print-architecture)
arch=${DEB_HOST_ARCH:-$native}
release=""
if [ "${1:-}" = --chroot ]; then
    release=$2
    shift 2
fi
[ "$arch" != "$native" ] && release=${release:-$(codename)}
# The build-time tests need what debian/control lists for them, unless nocheck leaves them out;
# the build runs on both cores unless DEB_BUILD_OPTIONS says otherwise.
build_options=" ${DEB_BUILD_OPTIONS:-} "
profiles=()
[[ $build_options = *" nocheck "* ]] && profiles=(-Pnocheck)
[[ $build_options = *" parallel="* ]] || build_options+="parallel=$(cores)"
export DEB_BUILD_OPTIONS=${build_options# }
need dpkg-source dpkg-dev
need git git
if [ -n "$release" ]; then
    need_chroot_tools
fi
step "installing what packaging needs" install_missing
if [ -z "$release" ]; then
    step "installing the build dependencies" need_build_depends "${profiles[@]}"
fi

out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/toytown-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
source_package "$work"
if [ -n "$release" ]; then
    echo "Building the package for $arch in a clean Debian $release (sbuild)"
    if ! in_chroot "$release" sbuild --host="$arch" --build-dir="$work" "$work"/toytown_*.dsc >"$work/sbuild.log" 2>&1; then
        cat "$work/sbuild.log"
        tail -n 100 "$work"/toytown_*.build 2>/dev/null
        echo "FAILED on $(release_name): the package for $arch in a clean Debian $release (sbuild)" >&2
        exit 1
    fi
else
    build_here() {
        (cd "$work"/toytown-*/ && dpkg-buildpackage --no-sign -b "${profiles[@]}")
    }
    step "the package (dpkg-buildpackage)" build_here
fi
package=$(echo "$work"/toytown_*_"$arch".deb)
cp "$package" "$work"/toytown_*.dsc "$work"/toytown_*.orig.tar.* "$work"/toytown_*.debian.tar.* "$out"/
ls "$out/$(basename "$package")"
