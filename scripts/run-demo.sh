#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo store and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVIA_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

# The demo store lives in the user's data folder: the working folder (settings, database) and the
# program folder (local record-set files) that the program resolves the same way.
data="${XDG_DATA_HOME:-$HOME/.local/share}/orvia"
export ORVIA_WORK_DIR="${ORVIA_WORK_DIR:-$data/KVTQ}"
export ORVIA_PROGRAM_DIR="${ORVIA_PROGRAM_DIR:-$data/programa}"
mkdir -p "$ORVIA_WORK_DIR" "$ORVIA_PROGRAM_DIR"
# Embedded mode needs a writable lock folder of its own when not run as root.
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-$data/fblock}"
mkdir -p "$FIREBIRD_LOCK"

db="$ORVIA_WORK_DIR/ORVIA.FDB"
tool="$build/src/tools/orvia-db"
if [ -f "$db" ]; then
  "$tool" atualizar "$db"
else
  "$tool" criar "$db" --demo
fi
[ -f "$ORVIA_PROGRAM_DIR/DLL2.xlm" ] || "$tool" identidade "$db" "$ORVIA_PROGRAM_DIR/DLL2.xlm"
# The other stores of the chain on the local server (stock by branch, photos, sending quotes and orders).
bash "$root/scripts/demo-lojas.sh" || echo "as outras lojas da demonstração não foram criadas no servidor local" >&2

echo "Usuários de demonstração: VENDEDOR/1234, GERENTE/9876, CAIXA/5555"
exec "$build/src/app/orvia"
