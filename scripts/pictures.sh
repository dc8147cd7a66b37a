#!/usr/bin/env bash
# Renders the README's pictures into docs/, toytown.png (by day) and toytown.gif (the orbit and the
# first sunrise from the start), and the launcher's icon, packaging/toytown.png, with the program's
# own scene code on a private Xvfb display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
need_test_tools
need /usr/bin/convert imagemagick
install_missing
build dev pictures
build dev with_display

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
on_private_display build-dev build-dev/tests/pictures "$frames"
mkdir -p docs
cp "$frames/toytown.png" docs/toytown.png
cp "$frames/icon.png" packaging/toytown.png
# Sixteen flat colours, undithered, keep the animation to a few hundred KiB.
convert -delay 8 -loop 0 "$frames"/frame-*.png -resize 320x240 +dither -colors 16 -layers Optimize docs/toytown.gif
ls -l docs/toytown.png docs/toytown.gif packaging/toytown.png
