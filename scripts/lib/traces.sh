# shellcheck shell=bash
# Sourced by the scripts that run the tests: what a run writes to /tmp and ~/.cache kept apart from
# what other programs write there meanwhile, for the suite's last check.

# private_traces DIR COMMAND...: runs COMMAND (a test run) in a mount namespace of its own where the
# machine's /tmp and the user's ~/.cache are overlays whose upper layers are DIR/tmp and DIR/cache:
# what the run writes there lands in DIR, apart from what other programs write meanwhile, and the
# suite's last check (tests/hygiene.sh) reads it there. TOYTOWN_TRACES names DIR to the run.
#
# Only root may mount them where the tests run as they would anywhere else: in a user namespace of
# the user's own, sbuild, mmdebstrap and autopkgtest could not map their subordinate ids, and root's
# /tmp/.X11-unix would show as nobody's to the compositors. So for a user who is not root, sudo makes
# the namespace and mounts the overlays, and COMMAND runs there as the user, with the user's
# environment and groups and no privilege; what root left in DIR is handed back to the user at the
# end. Without sudo, or without mount namespaces, or with the build tree inside /tmp or the cache,
# COMMAND runs as it is and says so.
private_traces() {
    local traces=$1 cache uid gid root=() environment
    shift
    cache=$(getent passwd "$(id -u)" | cut -d: -f6)/.cache
    mkdir -p "$cache" "$traces"
    traces=$(cd "$traces" && pwd)
    uid=$(id -u)
    gid=$(id -g)
    case $traces/ in
        /tmp/* | "$cache"/*)
            plain_traces "the build tree is inside /tmp or ~/.cache"
            "$@"
            return
            ;;
    esac
    if [ "$uid" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            plain_traces "mounting them needs root, and there is no sudo"
            "$@"
            return
        fi
        echo "Asking sudo to mount the run's own /tmp and ~/.cache (overlays, in a mount namespace of the run's own: only root may mount them); the tests run as $(id -un), without privileges."
        root=(sudo)
    fi
    if ! "${root[@]}" unshare --mount true; then
        plain_traces "no mount namespace could be made"
        "$@"
        return
    fi
    # sudo would reset the environment: the run's goes along as arguments.
    mapfile -d '' environment < <(env -0)
    # shellcheck disable=SC2016  # the quoted script expands its own arguments
    "${root[@]}" unshare --mount --propagation private -- bash -c '
        overlay() {
            local name=$1 where=$2
            # The overlay shows its upper layer'"'"'s mode and owner: those of the place.
            chmod --reference="$where" "$traces/$name/upper" &&
                { chown --reference="$where" "$traces/$name/upper" 2>/dev/null || true; } &&
                mount --bind "$where" "$traces/$name/lower" &&
                mount -o remount,bind,ro "$traces/$name/lower" &&
                mount -t overlay overlay -o \
                    "lowerdir=$traces/$name/lower,upperdir=$traces/$name/upper,workdir=$traces/$name/work" "$where"
        }
        traces=$1 cache=$2 uid=$3 gid=$4
        shift 4
        environment=()
        while [ "$1" != -- ]; do
            environment+=("$1")
            shift
        done
        shift
        rm -rf "$traces"
        mkdir -p "$traces"/{tmp,cache}/{lower,upper,work}
        if { overlay tmp /tmp && overlay cache "$cache"; } 2>"$traces/mount.log"; then
            environment+=("TOYTOWN_TRACES=$traces")
        else
            umount "$cache" "$traces/cache/lower" /tmp "$traces/tmp/lower" 2>/dev/null
            echo "No overlays here ($(tr "\n" " " <"$traces/mount.log")): running the tests on the machine'"'"'s own /tmp and ~/.cache."
        fi
        if [ "$uid" = 0 ]; then
            exec env -i "${environment[@]}" "$@"
        fi
        setpriv --reuid="$uid" --regid="$gid" --init-groups -- env -i "${environment[@]}" "$@"
        status=$?
        # What the overlays and root made in the build tree, the user'"'"'s again: first the mounts
        # go, so that nothing reaches the machine'"'"'s own /tmp and cache through them.
        umount --lazy "$cache" /tmp "$traces/cache/lower" "$traces/tmp/lower" 2>/dev/null
        rm -rf "$traces"/tmp/work "$traces"/cache/work
        chown "$uid:$gid" "$traces" "$traces"/* "$traces"/{tmp,cache}/{lower,upper}
        exit "$status"' private-traces "$traces" "$cache" "$uid" "$gid" "${environment[@]}" -- "$@"
}

# plain_traces WHY: says that the run goes on the machine's own /tmp and ~/.cache, and why.
plain_traces() {
    echo "Running the tests on the machine's own /tmp and ~/.cache ($1): the last check may count what other programs write there meanwhile."
}
