#!/bin/sh
# run-under-wine.sh PROGRAM.exe [ARGUMENT...]: the Windows toolchain's emulator, which CTest runs the
# cross-built tests with. Wine keeps its prefix where WINEPREFIX says (the tests' set it in the build
# tree), runs without its .NET and HTML engines and without winemenubuilder (which would write menu
# entries into the user's home), and prints nothing of its own. Its server runs in the foreground as
# this script's child, so that it ends with the last program, or with this script when CTest stops it.
# Wine 10 (Debian 13) aborts whenever TMPDIR is set: without it, Wine keeps its server's socket in a
# folder of /tmp, which the prefix names and which goes once the server has ended.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset TMPDIR
mkdir -p "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"
wineserver --foreground --persistent=0 &
wine "$@"
status=$?
wait
server=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || server=""
case $server in
    wine-*/* | "") ;;
    wine-*) rm -rf "/tmp/$server" ;;
esac
exit $status
