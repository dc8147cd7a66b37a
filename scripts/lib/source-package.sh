# shellcheck shell=bash
# Sourced by the scripts that make toytown's Debian source package from this checkout.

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
