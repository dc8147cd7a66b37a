# shellcheck shell=bash
# Sourced by the scripts that draw outside the tests (pictures, benchmarks): an X display of their own.

# on_private_display BUILD_DIR COMMAND...: runs COMMAND on an X display of its own (Xvfb, Mesa's
# software renderer), with the display helper built in BUILD_DIR; the display ends with COMMAND.
on_private_display() {
    local build=$1
    shift
    LIBGL_ALWAYS_SOFTWARE=1 "$build/tests/harness/with_display" "$@"
}
