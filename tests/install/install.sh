#!/usr/bin/env bash
# `cmake --install` into a prefix of the user's: every file where a desktop looks for it, the
# launcher and the man page clean under their linters, and the installed toytown opens its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install failed"
for file in bin/toytown share/applications/toytown.desktop share/icons/hicolor/256x256/apps/toytown.png \
    share/man/man6/toytown.6 share/doc/toytown/README.md share/doc/toytown/LICENSE; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/toytown" ] || fail "bin/toytown is not executable"
[ "$(png_size "$prefix/share/icons/hicolor/256x256/apps/toytown.png")" = 256x256 ] || fail "the icon is not 256x256"
silent desktop-file-validate "$prefix/share/applications/toytown.desktop"
silent groff -man -ww -z "$prefix/share/man/man6/toytown.6"
grep -qx 'Exec=toytown' "$prefix/share/applications/toytown.desktop" || fail "the launcher does not start toytown"
window_test "$prefix/bin/toytown"
