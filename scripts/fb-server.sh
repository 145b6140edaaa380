#!/usr/bin/env bash
# Starts or stops the local Firebird server (no systemd on these machines) and waits until it answers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/fb-env.sh
. "$here/fb-env.sh"

# The machine's server keeps Firebird's default lock and temporary folders, whoever starts it: a caller's own
# (a test run points embedded access at a folder of its build) would split the server from the other users of
# its databases and leave it unable to write its lock files.
unset FIREBIRD_LOCK FIREBIRD_TMP

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

# The client library takes the account from ISC_USER and ISC_PASSWORD: the password stays out of every command
# line (process lists and shell history show those to every user); a process's environment only its owner reads.
answers() {
  ISC_USER="$ORVIA_FB_USER" ISC_PASSWORD="$ORVIA_FB_PASSWORD" fbsvcmgr localhost:service_mgr -info_server_version >/dev/null 2>&1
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
    # The statement reaches isql on its standard input (printf is the shell's own: no process of its own).
    printf "create or alter user %s password '%s'; commit;\n" "$ORVIA_FB_USER" "$ORVIA_FB_PASSWORD" |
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
