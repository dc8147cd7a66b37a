#!/bin/sh
# run-under-wine.sh PROGRAM.exe [ARGUMENT...]: the Windows toolchain's emulator, which CTest runs the
# cross-built tests with. Wine keeps its prefix where WINEPREFIX says (the tests' set it in the build
# tree), runs without its .NET and HTML engines and without winemenubuilder (which would write menu
# entries into the user's home), and prints nothing of its own. Its server runs in the foreground as
# this script's child, so that it ends with the last program, or with this script when CTest stops it.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export TMPDIR="${WINEPREFIX:?WINEPREFIX names the Wine prefix}/tmp"  # Wine's server keeps its socket there
mkdir -p "$TMPDIR"
wineserver --foreground --persistent=0 &
wine "$@"
status=$?
wait
exit $status
