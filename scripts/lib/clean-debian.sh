# shellcheck shell=bash
# Sourced by the scripts that build and test in clean Debian systems of their own, as Debian's build
# daemons do: the systems, made once by mmdebstrap, and sbuild and autopkgtest run against them in
# user namespaces (unshare mode), with the subordinate ids that needs.
# shellcheck source=scripts/lib/apt.sh
source scripts/lib/apt.sh

# subordinate_ids [USER]: sbuild, autopkgtest and mmdebstrap in unshare mode map the user (USER, or
# the one running this) onto a range of subordinate ids of its own (/etc/subuid, /etc/subgid). A fresh
# machine has none for root: given once, after the highest range there.
subordinate_ids() {
    local user=${1:-$(id -un)} first sudo=()
    grep -q "^$user:" /etc/subuid 2>/dev/null && grep -q "^$user:" /etc/subgid 2>/dev/null && return 0
    first=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: 'BEGIN { end = 200000 } $2 + $3 > end { end = $2 + $3 } END { print end }')
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Giving $user the subordinate ids $first-$((first + 65535)), for building and testing in user namespaces"
    "${sudo[@]}" usermod --add-subuids "$first-$((first + 65535))" --add-subgids "$first-$((first + 65535))" "$user"
}

# chroot_tarball CODENAME: the path of a clean Debian CODENAME for this machine's architecture, as
# Debian's build daemons use (mmdebstrap --variant=buildd, from the machine's Debian archive), made
# once into TOYTOWN_CHROOT_CACHE (build-chroots/ unless set) and reused. Messages go to stderr.
chroot_tarball() {
    local release=$1 dir=${TOYTOWN_CHROOT_CACHE:-$PWD/build-chroots} tarball options=()
    tarball=$dir/$release-$(dpkg --print-architecture).tar
    mkdir -p "$dir"
    # The archive's development suites carry Release files that expire; this archive's copies of
    # them have, and apt refuses expired ones unless told.
    case $release in
        sid | unstable | forky | testing | experimental) options=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
    esac
    (
        flock 9  # one at a time: two tests may ask for the same system
        [ -f "$tarball" ] && exit 0
        echo "Making a clean Debian $release: $tarball (log: $tarball.log)" >&2
        if ! mmdebstrap --variant=buildd "${options[@]}" "$release" "$dir/making-$release.tar" \
            "deb $(debian_archive) $release main" >"$tarball.log" 2>&1; then
            cat "$tarball.log" >&2
            exit 1
        fi
        mv "$dir/making-$release.tar" "$tarball"
    ) 9>"$dir/lock" || return 1
    echo "$tarball"
}

# in_chroot CODENAME COMMAND...: COMMAND (sbuild or autopkgtest, with their arguments) against a
# clean Debian CODENAME, in unshare mode; the other options each needs to use it are added here.
in_chroot() {
    local release=$1 tarball
    shift
    subordinate_ids "$(id -un)" || return 1
    tarball=$(chroot_tarball "$release") || return 1
    case $1 in
        sbuild)
            "$@" --chroot-mode=unshare --chroot="$tarball" --dist="$release" --no-run-lintian --no-run-piuparts \
                --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade
            ;;
        autopkgtest)
            # -U: the system carries no package lists until apt is updated.
            local own status=0
            own=$(own_ranges_unshare) || return 1
            PATH=$own:$PATH "$@" -U -- unshare --release "$release" --arch "$(dpkg --print-architecture)" \
                --tarball "$tarball" || status=$?
            rm -rf "$own"
            return "$status"
            ;;
    esac
}

# own_ranges_unshare: a folder holding an unshare that maps the user's own subordinate ranges where it
# is asked for --map-auto, as autopkgtest's unshare backend asks. util-linux 2.38's (Debian 12's)
# takes the first range in /etc/subuid and /etc/subgid, whoever asks: anyone but the first account
# there fails ("newuidmap: uid range [1-65536) -> [100000-165535) not allowed"). The machine's own
# files stay as they are.
own_ranges_unshare() {
    local dir user uids gids
    user=$(id -un)
    # As --map-auto maps them: the user's range from 1 on, 0 being the user itself.
    uids=$(getsubids "$user" | awk '{ print $3 ",1," $4 - 1; exit }')
    gids=$(getsubids -g "$user" | awk '{ print $3 ",1," $4 - 1; exit }')
    if [ -z "$uids" ] || [ -z "$gids" ]; then
        echo "$user has no subordinate ids in /etc/subuid and /etc/subgid" >&2
        return 1
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/toytown-unshare-XXXXXX")
    # shellcheck disable=SC2016  # the wrapper's own expansions
    printf '%s\n' '#!/bin/sh' 'for argument; do' '    shift' '    if [ "$argument" = --map-auto ]; then' \
        "        set -- \"\$@\" --map-users=$uids --map-groups=$gids" '    else' '        set -- "$@" "$argument"' \
        '    fi' 'done' 'exec /usr/bin/unshare "$@"' >"$dir/unshare"
    chmod +x "$dir/unshare"
    echo "$dir"
}
