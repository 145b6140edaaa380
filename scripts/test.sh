#!/usr/bin/env bash
# Installs what is missing, builds, starts the local Firebird server and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVIA_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/fb-server.sh" start
# shellcheck source=scripts/fb-env.sh
. "$root/scripts/fb-env.sh"
# Tests that need the server fail instead of skipping here.
export ORVIA_REQUIRE_SERVER=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
