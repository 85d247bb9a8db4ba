#!/usr/bin/env bash
# The console program under the script driver: with the simulator's default
# Qserver it creates a device (and is refused a duplicate), and two consoles
# share the directory file; without a Qserver it says how to connect. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
work=$(mktemp -d)
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT
simpid=

# The simulator picks a port offset no other test uses now and says which.
mkfifo "$work/in"
"$qlsim" - free <"$work/in" >"$work/sim.out" 2>&1 &
simpid=$!
exec 3>"$work/in"
for _ in $(seq 100); do grep -q ready "$work/sim.out" && break; sleep 0.05; done
grep -q ready "$work/sim.out" || { cat "$work/sim.out"; exit 1; }
export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")

cat >"$work/create.script" <<'SCRIPT'
type 11 create PBX Device dev1 in SDB.SALES
enter
type 8208 dev1
click 1
expect created dev1.SDB.SALES
key x
show
key backspace
type 11 open the pages of dev1
enter
expect Properties of dev1.SDB.SALES
escape
expect closed dev1.SDB.SALES
key y
show
key backspace
type 11 create PBX Device in SDB.SALES
enter
type 8208 dev1
click 1
expect Insert object failed - Duplicate SDB Key (526), Field = Device ID.
click 1
escape
expect create cancelled
type 11 create Worktop in OU.SDB.SALES
enter
expect This object can only be created in an SDB container
click 1
click 2
SCRIPT
"$qlconsole" --demo --script "$work/create.script" >"$work/create.out" || { cat "$work/create.out"; exit 1; }
grep -q "object PBX Device	dev1.SDB.SALES" "$QL_PROFILE_DIR/console-directory.txt" ||
  { echo "dev1 is not in the directory"; exit 1; }
# Keys typed after the Create dialog and after the sheet closed went into
# the command line, which had the focus before they opened.
for typed in x y; do
  grep -q "edit         11 \"$typed\" focus" "$work/create.out" ||
    { cat "$work/create.out"; echo "the key $typed did not reach the command line"; exit 1; }
done

# Two consoles on the one directory file: B is started, then A creates dev2
# and ends, then B creates dev3 and deletes dev1. The file keeps A's dev2,
# and B's delete holds.
mkfifo "$work/b.in"
"$qlconsole" --script "$work/b.in" >"$work/b.out" 2>&1 &
bpid=$!
exec 4>"$work/b.in"
echo "expect dev1.SDB.SALES" >&4
for _ in $(seq 200); do grep -q "dev1.SDB.SALES" "$work/b.out" && break; sleep 0.05; done
cat >"$work/a.script" <<'SCRIPT'
type 11 create PBX Device dev2 in SDB.SALES
enter
type 8208 dev2
click 1
expect created dev2.SDB.SALES
click 2
SCRIPT
"$qlconsole" --script "$work/a.script" >"$work/a.out" || { cat "$work/a.out"; exit 1; }
cat >&4 <<'SCRIPT'
type 11 create PBX Device dev3 in SDB.SALES
enter
type 8208 dev3
click 1
expect created dev3.SDB.SALES
type 11 delete dev1
enter
expect deleted dev1.SDB.SALES
click 2
SCRIPT
exec 4>&-
wait "$bpid" || { cat "$work/b.out"; exit 1; }
for kept in dev2 dev3; do
  grep -q "object PBX Device	$kept.SDB.SALES" "$QL_PROFILE_DIR/console-directory.txt" ||
    { echo "$kept is not in the directory"; cat "$QL_PROFILE_DIR/console-directory.txt"; exit 1; }
done
! grep -q "dev1.SDB.SALES" "$QL_PROFILE_DIR/console-directory.txt" ||
  { echo "the deleted dev1 is back in the directory"; exit 1; }

# The Qserver is gone: the start-up reports it, creating says how to connect.
exec 3>&-
wait "$simpid" || true
cat >"$work/nostream.script" <<'SCRIPT'
expect Opening stream to Qserver
click 1
type 11 create PBX Device in SDB.SALES
enter
expect No active Quillon Server connection
click 1
click 2
SCRIPT
"$qlconsole" --script "$work/nostream.script" >"$work/nostream.out" || { cat "$work/nostream.out"; exit 1; }
echo ok
