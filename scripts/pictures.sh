#!/usr/bin/env bash
# Renders the README's pictures into docs/, toytown.png (by day) and toytown.gif (the orbit and the
# first sunrise from the start), and the icons, packaging/icons/toytown-SIZE.png, with the program's
# own scene code on a private Xvfb display; docs/icons.png shows the icons side by side, each at its
# own size. The program's X11 window icon, src/app/window_icon.inc, is made with the icons, and the web
# page's icons as an app, web/icons/, with the same code.
# docs/gnome.png shows GNOME Shell's overview with toytown started from its launcher, and
# docs/web.png and docs/web-phone.png the web page in headless Chromium, in a desktop's window and on a
# phone, the town on it as in docs/toytown.png.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh
source scripts/lib/display.sh

need_build_tools
need_test_tools
need /usr/bin/convert imagemagick
need gnome-shell gnome-shell
need gdbus libglib2.0-bin
need_web_tools
install_missing
# Only the pictures' own programs, from the test build: the groups they are not in may be left out.
for program in pictures with_display gnome_picture; do
    build dev "$program" -DTOYTOWN_ALL_TESTS=OFF
done

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
on_private_display build-dev build-dev/tests/pictures "$frames"
mkdir -p docs packaging/icons web/icons
mv "$frames/toytown-192.png" "$frames/toytown-maskable-512.png" web/icons/
cp "$frames/toytown.png" docs/toytown.png
rm -f packaging/icons/toytown-*.png
cp "$frames"/toytown-*.png packaging/icons/
cp "$frames/window_icon.inc" src/app/window_icon.inc
# Sixteen flat colours, undithered, keep the animation to a few hundred KiB.
convert -delay 8 -loop 0 "$frames"/frame-*.png -resize 320x240 +dither -colors 16 -layers Optimize docs/toytown.gif
# Smallest to largest, side by side at their own sizes and standing on one line, on a light grey
# that neither the sky nor the ground is.
tallest=$(identify -format '%h\n' packaging/icons/toytown-*.png | sort -n | tail -n 1)
tiles=()
mapfile -t icons < <(printf '%s\n' packaging/icons/toytown-*.png | sort -t- -k2 -n)
for icon in "${icons[@]}"; do
    size=$(identify -format %w "$icon")
    tiles+=("(" "$icon" -gravity south -extent "$((size + 24))x$((tallest + 24))" ")")
done
convert -background '#e8e8e8' "${tiles[@]}" +append -gravity south -splice 0x12 -gravity east -splice 12x0 \
    -gravity west -splice 12x0 +repage -define png:exclude-chunks=date,time docs/icons.png
# The window, its preview's icon and the dash below it.
TMPDIR=$frames build-dev/tests/gnome_picture "$frames/gnome.png"
convert "$frames/gnome.png" -crop 690x665+167+95 +repage -define png:exclude-chunks=date,time docs/gnome.png
# The page and what is beside it, as a visitor sees it in a window 1280 pixels wide.
web_zip=$(build_zip web build-web dist)
/usr/bin/python3 -B tests/web/page_picture.py "$web_zip" "$frames/web.png" "$frames/web-phone.png"
convert "$frames/web.png" -crop 1280x660+0+0 +repage -define png:exclude-chunks=date,time docs/web.png
# The phone's screen at half its device pixels: as large as it looks in the hand.
convert "$frames/web-phone.png" -resize 50% -define png:exclude-chunks=date,time docs/web-phone.png
ls -l docs/toytown.png docs/toytown.gif docs/icons.png docs/gnome.png docs/web.png docs/web-phone.png packaging/icons/ web/icons/
