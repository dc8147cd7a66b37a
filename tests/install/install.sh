#!/usr/bin/env bash
# `cmake --install` into a prefix of the user's: every file where a desktop looks for it, the
# launcher, the metainfo and the man page clean under their linters, and the installed toytown opens
# its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install failed"
for file in bin/toytown share/man/man6/toytown.6 share/doc/toytown/README.md share/doc/toytown/LICENSE; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/toytown" ] || fail "bin/toytown is not executable"
check_desktop_files "$prefix"
silent groff -man -ww -z "$prefix/share/man/man6/toytown.6"
window_test "$prefix/bin/toytown" "$prefix/share/icons/hicolor"
