#!/usr/bin/env bash
# Installs everything the program and its tests need, from Debian packages only.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/fb-env.sh
. "$here/fb-env.sh"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-declarative-dev
  libgl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  firebird3.0-server firebird3.0-server-core firebird3.0-common firebird3.0-utils firebird-dev libfbclient2
  xvfb xauth
  poppler-utils
  qt6-translations-l10n
  libcups2-dev
  libxlsxwriter-dev liborcus-dev libixion-dev libboost-dev xdg-utils unzip
  libcurl4-openssl-dev libssl-dev openssl python3-aiosmtpd
  libzint-dev zbar-tools
)

# The label tests render ZPL jobs with an independent renderer from npm (below); Debian's node when none is there.
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  # The server asks for its administrator password through debconf on first install;
  # answer it with the project's password so scripts and the program agree on it.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $ORVIA_FB_PASSWORD" | $SUDO debconf-set-selections
  echo "firebird3.0-server shared/firebird/enabled boolean true" | $SUDO debconf-set-selections || true
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The ZPL renderer of the label tests, in a folder of the tests' own (never committed).
zpl_tools="$here/../tests/labels/tools"
if command -v npm >/dev/null 2>&1 && [ ! -d "$zpl_tools/node_modules/zpl-renderer-js" ]; then
  npm install --prefix "$zpl_tools" --no-audit --no-fund --no-save --silent zpl-renderer-js@3.4.0
fi
echo "dependências instaladas"
