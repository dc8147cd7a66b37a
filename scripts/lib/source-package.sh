# shellcheck shell=bash
# Sourced by the scripts that make toytown's Debian source package from this checkout.

# source_package DIR: toytown's Debian source package in DIR (toytown_VERSION.dsc with its two
# tarballs), and its tree unpacked there. The upstream tarball is what git tracks, with the working
# tree's changes, less what .gitattributes keeps out of it (debian/); its files carry the time of the
# last commit, so that one commit gives the same bytes every time.
source_package() {
    local dir=$1 version upstream tree commit=HEAD date
    version=$(dpkg-parsechangelog -S Version)
    upstream=${version%-*}
    if ! git rev-parse --verify -q HEAD >/dev/null; then
        echo "The source package is made from a git checkout, and $PWD is none" >&2
        return 1
    fi
    # The working tree's tracked files, in an index of this function's own: the checkout's own index
    # is left alone (git stash create must rewrite it when its file times are stale, as after a
    # chown, and fails without a word when another git holds it).
    GIT_INDEX_FILE=$dir/index git read-tree HEAD
    GIT_INDEX_FILE=$dir/index git add --update
    tree=$(GIT_INDEX_FILE=$dir/index git write-tree)
    rm -f "$dir/index"
    # Changes are committed apart, dated as the last commit, so that the tarball's times are its.
    if [ "$tree" != "$(git rev-parse 'HEAD^{tree}')" ]; then
        date=$(git log -1 --format=%cI)
        commit=$(GIT_AUTHOR_NAME=toytown GIT_AUTHOR_EMAIL=toytown@localhost GIT_AUTHOR_DATE=$date \
            GIT_COMMITTER_NAME=toytown GIT_COMMITTER_EMAIL=toytown@localhost GIT_COMMITTER_DATE=$date \
            git commit-tree -p HEAD -m "The working tree's changes" "$tree")
    fi
    git archive --prefix="toytown-$upstream/" "$commit" | gzip -9n >"$dir/toytown_$upstream.orig.tar.gz"
    tar -C "$dir" -xzf "$dir/toytown_$upstream.orig.tar.gz"
    git ls-files -z debian | xargs -0 cp --parents -t "$dir/toytown-$upstream"
    (cd "$dir" && dpkg-source --build "toytown-$upstream" >dpkg-source.log) || { cat "$dir/dpkg-source.log" >&2; return 1; }
}
