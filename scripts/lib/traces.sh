# shellcheck shell=bash
# Sourced by the scripts that run the tests: what a run writes to /tmp and ~/.cache kept apart from
# what other programs write there meanwhile, for the suite's last check.

# private_traces DIR COMMAND...: runs COMMAND (a test run) in a mount namespace of its own where the
# machine's /tmp and the user's ~/.cache are overlays whose upper layers are DIR/tmp and DIR/cache:
# what the run writes there lands in DIR, apart from what other programs write meanwhile, and the
# suite's last check (tests/hygiene.sh) reads it there. TOYTOWN_TRACES names DIR to the run. Where no
# such namespace can be made (no unprivileged user namespaces, or the build tree inside /tmp or the
# cache), COMMAND runs as it is and says so.
private_traces() {
    local traces=$1 cache user=() xattr=""
    shift
    cache=$(getent passwd "$(id -u)" | cut -d: -f6)/.cache
    mkdir -p "$cache" "$traces"
    traces=$(cd "$traces" && pwd)
    [ "$(id -u)" -ne 0 ] && user=(--user --map-current-user) && xattr=,userxattr
    case $traces/ in
        /tmp/* | "$cache"/*) ;;
        *)
            if unshare "${user[@]}" --mount true 2>/dev/null; then
                rm -rf "$traces"
                mkdir -p "$traces"/{tmp,cache}/{lower,upper,work}
                # shellcheck disable=SC2016  # the quoted script expands its own arguments
                TOYTOWN_TRACES=$traces unshare "${user[@]}" --mount --propagation private -- bash -c '
                    overlay() {
                        local name=$1 where=$2
                        # The overlay shows its upper layer'"'"'s mode and owner: those of the place.
                        chmod --reference="$where" "$traces/$name/upper" &&
                            { chown --reference="$where" "$traces/$name/upper" 2>/dev/null || true; } &&
                            mount --bind "$where" "$traces/$name/lower" &&
                            mount -o remount,bind,ro "$traces/$name/lower" &&
                            mount -t overlay overlay -o \
                                "lowerdir=$traces/$name/lower,upperdir=$traces/$name/upper,workdir=$traces/$name/work$xattr" \
                                "$where"
                    }
                    traces=$1 cache=$2 xattr=$3
                    shift 3
                    if ! { overlay tmp /tmp && overlay cache "$cache"; } 2>"$traces/mount.log"; then
                        umount "$cache" "$traces/cache/lower" /tmp "$traces/tmp/lower" 2>/dev/null
                        echo "No overlays here ($(tr "\n" " " <"$traces/mount.log")): running the tests on the machine'"'"'s own /tmp and ~/.cache."
                        unset TOYTOWN_TRACES
                    fi
                    exec "$@"' private-traces "$traces" "$cache" "$xattr" "$@"
                return
            fi
            ;;
    esac
    echo "Running the tests on the machine's own /tmp and ~/.cache: the last check may count what other programs write there meanwhile."
    "$@"
}
