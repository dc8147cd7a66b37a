#!/usr/bin/env bash
# Installs what toytown needs, builds it and starts it. Close its window to end it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_build_tools
install_missing
build toytown -DBUILD_TESTING=OFF
exec build/toytown "$@"
