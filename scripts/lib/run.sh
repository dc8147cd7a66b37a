# shellcheck shell=bash
# Sourced by the test command: what its run needs of root, asked for once, at the start, and the run
# itself in a namespace of its own.
#
# Root is needed for three things: installing the Debian packages that are missing (and the source
# package's build dependencies), giving the user a range of subordinate ids, once, and mounting the
# run's own /tmp and ~/.cache, overlays whose upper layers keep what the run writes there apart from
# what other programs write meanwhile, for the suite's last check (tests/hygiene.sh). For a user who
# is not root, one sudo does all three, so the password is asked at most once, however long the run;
# the run itself, builds and tests, then goes on as the user, with the user's environment and groups
# and no privilege. The environment goes there through a file only the user can read, never on a
# command line, where every user could read it and sudo would log it.
#
# The run's namespaces (mount and process) end with it: whatever way it ends (done, Ctrl-C, killed),
# nothing stays mounted or running. The overlays' layers are on a tmpfs mounted inside, over a folder
# of the user's, so nothing in the tree is left to root.

# start_run FOLDER COMMAND...: runs COMMAND (the test command again, for its run) as above, and returns
# its status. FOLDER (build-run/) holds the environment file and the mount point. COMMAND sees
# TOYTOWN_RUN: "private" in the run's namespace, "plain" where none could be made (it then says why),
# and TOYTOWN_TRACES, the overlays' layers.
start_run() {
    local folder=$1 uid user gid home status child packages sudo=()
    shift
    uid=$(id -u)
    gid=$(id -g)
    user=$(id -un)
    home=$(getent passwd "$uid" | cut -d: -f6)
    mkdir -p "$folder/traces" "$home/.cache"
    folder=$(cd "$folder" && pwd)
    if [ "$uid" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            [ ${#missing[@]} -eq 0 ] || { install_missing; return 1; }
            plain_run "there is no sudo to mount them" "$@"
            return
        fi
        sudo=(sudo --)
        packages=""
        [ ${#missing[@]} -eq 0 ] || packages="installing $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
        echo "Asking sudo, once and now, for what the run needs of root: ${packages:+${packages% }, }the" \
            "source package's build dependencies, subordinate ids for $user if it has none, and the run's own /tmp" \
            "and ~/.cache. The builds and tests run as $user."
    fi
    (umask 077 && env -0 >"$folder/environment")
    # Ctrl-C, or a kill of the test command, ends the run. A kill comes here, and sudo hands it on. Where
    # sudo runs its command on a terminal of its own (Debian's use_pty), Ctrl-C never comes here: the
    # keys go to that terminal, whose Ctrl-C reaches the root part alone. So the root part must see it,
    # which a job started with & would not (its shell ignores SIGINT there, and sudo keeps it so).
    # shellcheck disable=SC2016  # the script expands its own arguments
    env --default-signal=INT "${sudo[@]}" bash -c 'cd "$1" && source scripts/lib/common.sh &&
        source scripts/lib/packages.sh && source scripts/lib/clean-debian.sh && source scripts/lib/run.sh &&
        as_root "${@:2}"' run-as-root "$PWD" "$user" "$uid" "$gid" "$home/.cache" "$folder" "${missing[@]}" -- "$@" &
    child=$!
    trap 'kill -TERM "$child" 2>/dev/null' INT TERM HUP
    status=0
    waited "$child" || status=$?
    trap - INT TERM HUP
    rm -f "$folder/environment"
    return "$status"
}

# plain_run WHY COMMAND...: the run on the machine's own /tmp and ~/.cache, saying why.
plain_run() {
    echo "Running the tests on the machine's own /tmp and ~/.cache ($1): the last check may count what other" \
        "programs write there meanwhile."
    shift
    TOYTOWN_RUN=plain "$@"
}

# take_environment: in the run, the user's environment as the test command was given it, from the file
# start_run left; the file goes once read. Nothing outside the run.
take_environment() {
    local file=${TOYTOWN_ENVIRONMENT:-} variable
    [ -n "$file" ] || return 0
    unset TOYTOWN_ENVIRONMENT
    while IFS= read -r -d '' variable; do
        case ${variable%%=*} in
            TOYTOWN_RUN | TOYTOWN_TRACES | *[!A-Za-z0-9_]* | [0-9]*) ;;
            *) export "${variable?}" 2>/dev/null || true ;;
        esac
    done <"$file"
    rm -f "$file"
}

# as_root USER UID GID CACHE FOLDER PACKAGE... -- COMMAND...: run by start_run as root.
as_root() {
    local user=$1 uid=$2 gid=$3 cache=$4 folder=$5 run
    shift 5
    missing=()
    while [ "$1" != -- ]; do
        missing+=("$1")
        shift
    done
    shift
    step "installing what the tests need" install_missing
    step "the package's build dependencies" need_build_depends
    step "subordinate ids for building and testing in user namespaces" subordinate_ids "$user"
    # What an earlier version of this script left to root in the build trees: the overlays' layers.
    rm -rf build-*/tests/traces
    if ! unshare --mount --pid --fork true 2>/dev/null; then
        if [ "$uid" = 0 ]; then
            plain_run "no mount namespace could be made" "$@"
        else
            setpriv --reuid="$uid" --regid="$gid" --init-groups -- env -i TOYTOWN_ENVIRONMENT="$folder/environment" \
                TOYTOWN_RUN=plain "$@"
        fi
        return
    fi
    # shellcheck disable=SC2016  # the script expands its own arguments
    unshare --mount --pid --fork --kill-child --mount-proc --propagation private -- \
        bash -c 'source scripts/lib/run.sh && in_namespace "$@"' in-namespace "$uid" "$gid" "$cache" "$folder" "$@" &
    run=$!
    trap 'end_namespace "$run"' INT TERM HUP
    waited "$run"
}

# end_namespace PID: ends the run in unshare PID's namespace: each of its processes is asked to end,
# and after half a minute whatever is left is killed with it.
end_namespace() {
    local unshare=$1 first
    first=$(cat "/proc/$unshare/task/$unshare/children" 2>/dev/null) || return 0
    kill -TERM "${first%% *}" 2>/dev/null
    for _ in $(seq 300); do
        kill -0 "$unshare" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$unshare" 2>/dev/null  # and with it, the namespace's first process and every other
}

# in_namespace UID GID CACHE FOLDER COMMAND...: the first process of the run's namespaces, as root: the
# overlays, then COMMAND as the user. When it ends, every process left in the namespace is killed.
in_namespace() {
    local uid=$1 gid=$2 cache=$3 folder=$4 traces run status=0 user=()
    shift 4
    traces=$folder/traces
    # The layers in memory, where the namespace's end takes them.
    mount -t tmpfs -o mode=0755 toytown-traces "$traces"
    mkdir -p "$traces"/{tmp,cache}/{lower,upper,work}
    if ! { overlay "$traces/tmp" /tmp && overlay "$traces/cache" "$cache"; } 2>"$traces/mount.log"; then
        echo "No overlays here ($(tr '\n' ' ' <"$traces/mount.log")): running the tests on the machine's own /tmp" \
            "and ~/.cache."
        umount "$cache" "$traces/cache/lower" /tmp "$traces/tmp/lower" 2>/dev/null
    fi
    [ "$uid" = 0 ] || user=(setpriv --reuid="$uid" --regid="$gid" --init-groups --)
    "${user[@]}" env -i TOYTOWN_ENVIRONMENT="$folder/environment" TOYTOWN_RUN=private TOYTOWN_TRACES="$traces" "$@" &
    run=$!
    # Everything in the namespace but this process is asked to end.
    trap 'kill -TERM -1 2>/dev/null' INT TERM HUP
    waited "$run" || status=$?
    exit "$status"
}

# waited PID: the status PID ended with, waiting through the traps that run meanwhile (a trap ends
# the shell's wait, not the child).
waited() {
    local status=0
    while kill -0 "$1" 2>/dev/null; do
        status=0
        wait "$1" || status=$?
    done
    return "$status"
}

# overlay LAYERS PLACE: PLACE seen through an overlay whose upper layer is LAYERS/upper, with the mode
# and owner of the place.
overlay() {
    local layers=$1 place=$2
    chmod --reference="$place" "$layers/upper" &&
        chown --reference="$place" "$layers/upper" &&
        mount --bind "$place" "$layers/lower" &&
        mount -o remount,bind,ro "$layers/lower" &&
        mount -t overlay overlay -o "lowerdir=$layers/lower,upperdir=$layers/upper,workdir=$layers/work" "$place"
}
