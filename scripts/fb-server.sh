#!/usr/bin/env bash
# Starts or stops the local Firebird server (no systemd on these machines) and waits until it answers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/fb-env.sh
. "$here/fb-env.sh"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

answers() {
  fbsvcmgr localhost:service_mgr -user "$ORVIA_FB_USER" -password "$ORVIA_FB_PASSWORD" -info_server_version >/dev/null 2>&1
}

case "${1:-start}" in
  start)
    if answers; then exit 0; fi
    $SUDO /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
    for _ in $(seq 1 100); do
      if answers; then echo "servidor Firebird no ar (127.0.0.1:3050)"; exit 0; fi
      sleep 0.1
    done
    # The password preseeded at install may differ (a machine installed by hand before): set ours.
    $SUDO /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    sec=/var/lib/firebird/3.0/system/security3.fdb
    echo "create or alter user $ORVIA_FB_USER password '$ORVIA_FB_PASSWORD'; commit;" |
      $SUDO isql-fb -q -user "$ORVIA_FB_USER" "$sec" >/dev/null
    $SUDO chown firebird:firebird "$sec"
    $SUDO /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
    for _ in $(seq 1 100); do
      if answers; then echo "servidor Firebird no ar (127.0.0.1:3050)"; exit 0; fi
      sleep 0.1
    done
    echo "o servidor Firebird não respondeu" >&2
    exit 1
    ;;
  stop)
    $SUDO /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "uso: $0 start|stop" >&2
    exit 2
    ;;
esac
