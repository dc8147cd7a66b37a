#!/usr/bin/env bash
# Installs what toytown needs, builds it (build/toytown) and starts it. Close its window to end it.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/packages.sh
source scripts/lib/build.sh

need_build_tools
install_missing
build release toytown
exec build/toytown "$@"
