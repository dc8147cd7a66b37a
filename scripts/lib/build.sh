# shellcheck shell=bash
# Sourced by the scripts that build: a preset of CMakePresets.json built in its folder (build), the
# zip CPack makes of one (build_zip), and the time the files of a release carry, the same for every
# build of one commit (reproducible_time).

# build PRESET [TARGET] [-B DIR] [CMAKE OPTION...]: configures and builds a preset of
# CMakePresets.json (all its targets when TARGET is empty), in its own folder or in DIR; warnings are
# errors under CI.
build() {
    local preset=$1 target=${2:-} dir=""
    shift 2 || shift $#
    if [ "${1:-}" = -B ]; then
        dir=$2
        shift 2
    fi
    local options=("$@") where=(--preset "$preset")
    [ "${CI:-}" = true ] && options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    [ -n "$dir" ] && where=("$dir")
    cmake --preset "$preset" ${dir:+-B "$dir"} "${options[@]}" >/dev/null &&
        cmake --build "${where[@]}" --parallel "$(cores)" ${target:+--target "$target"}
}

# The time a package's files carry, so that two builds of one commit give the same bytes:
# SOURCE_DATE_EPOCH when set, else the commit's time, else the changelog's newest entry's.
reproducible_time() {
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -S Timestamp)}
}

# build_zip PRESET DIR OUTPUT_DIR: builds PRESET in DIR, with the files dated as reproducible_time
# says, and moves the zip CPack makes of it (toytown-VERSION-NAME.zip) into OUTPUT_DIR; names it.
build_zip() {
    local preset=$1 dir=$2 out zip
    out=$(mkdir -p "$3" && cd "$3" && pwd)
    reproducible_time
    build "$preset" "" -B "$dir" >&2 || return 1
    (cd "$dir" && rm -f toytown-*.zip && cpack >/dev/null) || return 1
    zip=$(echo "$dir"/toytown-*.zip)
    mv "$zip" "$out"/
    echo "$out/$(basename "$zip")"
}
