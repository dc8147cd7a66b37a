#!/usr/bin/env bash
# lint.sh format|tidy|cppcheck|shellcheck [BUILD_DIR]: the project's own C++, or its shell scripts,
# checked by one tool; exits non-zero on any finding. CTest runs all four (label "lint"); BUILD_DIR
# holds compile_commands.json. The web stand-in (web/), which only the web build compiles, is checked
# with that build's flags too when build-web/ has been built.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${2:-build}
web="build-web"
# What em++ adds to the compiler's command line itself, for clang-tidy's own clang.
web_flags=(--extra-arg=--target=wasm32-unknown-emscripten --extra-arg=-D__EMSCRIPTEN__
    --extra-arg=--sysroot=/usr/share/emscripten/cache/sysroot)
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')

case "${1:-}" in
    format)
        clang-format --dry-run --Werror "${sources[@]}"
        ;;
    tidy)
        # Each file with the flags the build gives it. A file this build does not compile (its group of
        # tests left out) would be checked with guessed flags: it is named and left alone.
        units=()
        web_units=()
        for unit in $(printf '%s\n' "${sources[@]}" | grep '\.cpp$'); do
            if grep -q "\"file\": \"$PWD/$unit\"" "$build/compile_commands.json"; then
                units+=("$unit")
            elif [[ $unit = web/* ]] && grep -qs "\"file\": \"$PWD/$unit\"" "$web/compile_commands.json"; then
                web_units+=("$unit")
            else
                echo "not built in $build, not checked: $unit"
            fi
        done
        # One file a process, as many at a time as there are cores.
        cores=$(nproc 2>/dev/null || echo 2)
        if ! report=$({ printf '%s\n' "${units[@]}" | xargs -P "$cores" -n 1 clang-tidy -p "$build" --quiet &&
            printf '%s\n' "${web_units[@]}" | xargs -r -P "$cores" -n 1 clang-tidy -p "$web" --quiet "${web_flags[@]}"; } 2>&1); then
            grep -v 'warnings generated' <<<"$report"
            exit 1
        fi
        ;;
    cppcheck)
        # The files the build compiles, each with its own definitions and include folders.
        # useStlAlgorithm is a taste, not a fault: a plain loop reads as well in code this short.
        # normalCheckLevelMaxBranches (cppcheck 2.17) only says how deep it looked, and fails the run.
        check() {
            cppcheck --project="$1/compile_commands.json" --enable=warning,style,performance,portability \
                --std=c++17 --library=googletest --suppress=useStlAlgorithm --suppress=normalCheckLevelMaxBranches \
                --inline-suppr --error-exitcode=1 --quiet "${@:2}"
        }
        check "$build"
        if [ -f "$web/compile_commands.json" ]; then
            mapfile -t filters < <(printf -- '--file-filter=*%s\n' web/*.cpp)
            check "$web" "${filters[@]}"
        fi
        ;;
    shellcheck)
        # Every script: the files named *.sh and those that start with a shell's #! line. Each exception
        # is a comment where it stands; .shellcheckrc says where sourced files are found.
        mapfile -t files < <(git ls-files 2>/dev/null || find . -type f -not -path './build*' -not -path './.git/*')
        scripts=()
        for file in "${files[@]}"; do
            case $file in
                *.sh) scripts+=("$file") ;;
                *) head -n 1 "$file" 2>/dev/null | grep -qE '^#!(/usr/bin/env |/bin/)(ba)?sh' && scripts+=("$file") ;;
            esac
        done
        shellcheck --external-sources "${scripts[@]}"
        ;;
    *)
        echo "usage: lint.sh format|tidy|cppcheck|shellcheck [BUILD_DIR]" >&2
        exit 2
        ;;
esac
