#!/usr/bin/env bash
# hygiene.sh before|after DIR: the suite leaves no trace. "before" (the first test of every run)
# empties the tests' HOME and cache folder and notes in DIR what the user's own ~/.cache and /tmp
# hold; "after" (the last) fails on anything the run left in HOME, in ~/.cache or in /tmp, and on any
# process still running with the tests' HOME or TMPDIR, which it then ends.
# Run by the test command, the suite sees /tmp and ~/.cache through overlays whose upper layers hold
# just what it wrote there (TOYTOWN_TRACES, see scripts/lib/run.sh): "after" names
# each entry there, so that what other programs write meanwhile is no finding. Run by hand, it
# compares what it noted with what is there now: in /tmp only toytown's entries, Wine servers'
# folders and the locks of the X servers the suite started.
set -euo pipefail
stage=$1
dir=$2
own_home=$(getent passwd "$(id -u)" | cut -d: -f6)
tests_home=$(cd "$(dirname "$dir")" && pwd)/home
tests_tmp=$(dirname "$tests_home")/tmp

# What the suite could leave where it must not: the user's cache (Mesa's shader cache, fontconfig's),
# toytown's and Wine's entries in /tmp, the locks of the X servers the suite started (the harness
# notes each in TOYTOWN_DISPLAY_LOG as its number and the process its lock names), and HOME. Other
# X servers' locks are not the suite's: a server someone starts meanwhile is no finding.
traces() {
    if overlaid; then
        written /tmp tmp
        written "$own_home/.cache" cache
        find "$HOME" -mindepth 1 -maxdepth 3 2>/dev/null | sed 's/^/HOME: /' || true
        return
    fi
    find "$own_home/.cache" -maxdepth 3 2>/dev/null | sed 's/^/cache: /' || true
    find /tmp -maxdepth 1 \( -name 'toytown*' -o -name 'wine-*' \) 2>/dev/null | sed 's/^/tmp: /' || true
    own_locks
    find "$HOME" -mindepth 1 -maxdepth 3 2>/dev/null | sed 's/^/HOME: /' || true
}

# Whether the run sees /tmp through the overlay of its own.
overlaid() {
    [ -n "${TOYTOWN_TRACES:-}" ] && [ -d "$TOYTOWN_TRACES/tmp/upper" ] &&
        [ "$(findmnt -n -o FSTYPE --target /tmp 2>/dev/null)" = overlay ]
}

# written PLACE NAME: what the run wrote in PLACE, from the overlay's upper layer: each file or link
# it made or changed, and each folder it made. A folder that was there before is only the way to what
# the run put in it, and so is /tmp/.X11-unix, the folder every X server shares for its socket, which
# the first one on a machine makes; a removal (a whiteout: an X server clearing a dead server's stale
# lock, as X servers do) leaves nothing behind.
written() {
    local place=$1 upper=$TOYTOWN_TRACES/$2/upper lower=$TOYTOWN_TRACES/$2/lower entry relative
    find "$upper" -mindepth 1 2>/dev/null | while read -r entry; do
        relative=${entry#"$upper"/}
        if [ -d "$entry" ] && { [ -d "$lower/$relative" ] || [ "$2/$relative" = tmp/.X11-unix ]; }; then
            continue
        elif [ -c "$entry" ] && [ "$(stat -c %t:%T "$entry")" = 0:0 ]; then
            continue
        elif [ -e "$lower/$relative" ]; then
            echo "$2: $place/$relative (changed)"
        else
            echo "$2: $place/$relative"
        fi
    done
}

own_locks() {
    local number pid
    [ -n "${TOYTOWN_DISPLAY_LOG:-}" ] && [ -f "$TOYTOWN_DISPLAY_LOG" ] || return 0
    while read -r number pid; do
        if [ "$(tr -d ' \n' 2>/dev/null </tmp/.X"$number"-lock)" = "$pid" ]; then
            echo "tmp: /tmp/.X$number-lock (display :$number, process $pid)"
        fi
    done <"$TOYTOWN_DISPLAY_LOG"
}

# Processes that carry the tests' HOME or TMPDIR in their environment (a desktop a test starts has a
# HOME of its own), but for this script, its own, and those that run it: ctest and whatever started
# ctest with the tests' environment (tests/run-ctest.sh, for a build tree that is not a preset's).
leftovers() {
    local process pid parent self=" $$ $BASHPID " runners=" " ancestor=$PPID
    while [ "$ancestor" -gt 1 ]; do
        runners+="$ancestor "
        ancestor=$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$ancestor/stat" 2>/dev/null) || break
    done
    for process in /proc/[0-9]*; do
        pid=${process#/proc/}
        parent=$(awk '{ sub(/.*\) /, ""); print $2 }' "$process/stat" 2>/dev/null) || continue
        [[ $self == *" $pid "* || $self == *" $parent "* || $runners == *" $pid "* ]] && continue
        if tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF -e "HOME=$tests_home" -e "TMPDIR=$tests_tmp"; then
            echo "$pid $(tr '\0' ' ' 2>/dev/null <"$process/cmdline")"
        fi
    done
}

case $stage in
before)
    if [ "$HOME" = "$tests_home" ]; then
        rm -rf "$HOME"
        mkdir -p "$HOME"
        # The caches the tests' programs keep, as the test presets place them.
        [ -n "${XDG_CACHE_HOME:-}" ] && [ "$XDG_CACHE_HOME" != "$own_home/.cache" ] && rm -rf "$XDG_CACHE_HOME"
    else
        echo "HOME is not the tests' own ($tests_home): run the suite through a test preset to check it stays empty"
    fi
    mkdir -p "$dir"
    [ -n "${TOYTOWN_DISPLAY_LOG:-}" ] && : >"$TOYTOWN_DISPLAY_LOG"
    traces | sort >"$dir/before"
    ;;
after)
    traces | sort >"$dir/after"
    found=$(comm -13 "$dir/before" "$dir/after")
    running=""
    if [ "$HOME" = "$tests_home" ]; then
        running=$(leftovers)
        # End them, so that the machine is left as it was.
        awk '{ print $1 }' <<<"$running" | xargs -r kill -KILL 2>/dev/null || true
    fi
    [ -z "$found" ] && [ -z "$running" ] && exit 0
    [ -n "$found" ] && printf 'The suite left these behind:\n%s\n' "$found"
    [ -n "$running" ] && printf 'The suite left these running:\n%s\n' "$running"
    exit 1
    ;;
*)
    echo "usage: hygiene.sh before|after DIR" >&2
    exit 2
    ;;
esac
