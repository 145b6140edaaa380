#!/usr/bin/env bash
# Makes the older store databases the upgrade test starts from (tests/db/antigos/*.fbk.gz).
#
# Each one is built as a store of that time had it: the schema and demo scripts exactly as they
# stood at an earlier commit (steps that were later changed in place included), run by orvia-db
# with ORVIA_SQL_DIR, then upgraded with the scripts of the later commits listed after it, and
# backed up with gbak. They are made once and kept; run this again only to add another one.
#
#   scripts/make-upgrade-fixtures.sh [path/to/orvia-db]     (default: build/src/tools/orvia-db)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/src/tools/orvia-db}
out=$root/tests/db/antigos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/lock}
mkdir -p "$FIREBIRD_LOCK" "$out"

# name, the commit the store was created at (with its demo store), then the commits of its upgrades.
fixtures=(
    # 0008, 0010 and 0011 in their first texts: created at version 9, upgraded to 11.
    "loja-v11 203748559c874e10502ba4e46a59bb2f6ad2dff8 19cba35bb1495c530cc1a572d324c575617ccaf5"
    # 0011 before the serial numbers grew to 2000 characters; today's 0013 no longer widens them.
    "loja-v12 d26bc877ec5fc9f00bd891caeb985d3d6d9fa6a2"
    # The first 0013, which widened the serial numbers itself.
    "loja-v13 5a83665eaf8258f8fb49bd65bd665b2fb2037b8f"
    # 0010 before the reserved stock in the product look-up, with 0011 in its last text.
    "loja-v14 e65b7318eb00cb6834672956fcd50c6daf844150"
    # The first 0015, without REORGANIZA_PALAVRAS.
    "loja-v15 abe22c2b4127cb481a5efc9e087cfce3295a4911"
)

sql_at() {
    local dir=$work/sql-$1
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        git -C "$root" archive "$1" sql | tar -x -C "$dir"
    fi
    echo "$dir/sql"
}

for entry in "${fixtures[@]}"; do
    set -- $entry
    name=$1
    shift
    db=$work/$name.fdb
    ORVIA_SQL_DIR=$(sql_at "$1") "$tool" criar "$db" --demo
    shift
    for commit in "$@"; do
        ORVIA_SQL_DIR=$(sql_at "$commit") "$tool" atualizar "$db"
    done
    # The stores of that time had no step sums in their version table: the column today's runner
    # adds goes, so the upgrade meets the table as those stores have it.
    isql-fb -q -user SYSDBA "$db" <<'SQL'
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                WHERE RDB$RELATION_NAME = 'VERSAO_ESQUEMA' AND RDB$FIELD_NAME = 'SHA256')) THEN
        EXECUTE STATEMENT 'ALTER TABLE VERSAO_ESQUEMA DROP SHA256';
END^
SET TERM ; ^
COMMIT;
SQL
    rm -f "$work/$name.fbk"
    gbak -b -g -user SYSDBA "$db" "$work/$name.fbk"
    gzip -9n -c "$work/$name.fbk" > "$out/$name.fbk.gz"
    echo "$name: $(stat -c %s "$out/$name.fbk.gz") bytes"
done
