#!/usr/bin/env bash
# Installs what toytown needs, builds it (build/toytown) and starts it. Close its window to end it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
install_missing
build release toytown
exec build/toytown "$@"
