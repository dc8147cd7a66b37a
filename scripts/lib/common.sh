# shellcheck shell=bash
# Sourced first by every script: it makes the project's root the working folder (so that the other
# files of scripts/lib/ are sourced as scripts/lib/NAME.sh) and holds the steps every script uses:
# step, cores, release_name and codename.

cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1

# step NAME COMMAND...: one step of a script; when it fails, one line says on which release and in
# which step, and the script ends.
step() {
    local name=$1
    shift
    if ! "$@"; then
        echo "FAILED on $(release_name): $name" >&2
        exit 1
    fi
}

cores() {
    nproc 2>/dev/null || echo 2
}

# The release this machine runs, as "Debian GNU/Linux 12 (bookworm)", and its code name.
release_name() {
    (. /etc/os-release && echo "${PRETTY_NAME:-unknown}")
}
codename() {
    (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}
