#!/usr/bin/env bash
# The pages of PBX Devices, Worktops and Users in the console program under
# the script driver, against the simulator with its security database in a
# file: objects created, read, edited and applied, and the records the
# database then holds. Arguments: qlsim qlconsole library-path sim-config.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
work=$(mktemp -d)
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT
simpid=

# The database before: a device of a type the page does not list, a
# worktop whose LAN address has its own socket and one that does not split,
# and a user whose call/call monitoring right is written in lower case.
cat >"$work/sdb.txt" <<'SDB'
QSIM-SDB 1
o 4 SDB.SALES
a 300 isdn1
a 301 ISDN-BRI
a 303 Lab
o 2 SDB.SALES
a 200 wtsock
a 202 00001a2b:0000000000c3:4000
a 204 HOSTA
o 2 SDB.SALES
a 200 wtodd
a 202 ABC:DEF
o 1 SDB.SALES
a 100 joe
a 102 wt9.SDB.SALES
a 105 true
a 106 callers
SDB
cp "$4" "$work/sim.conf"
echo "sdb-file $work/sdb.txt" >>"$work/sim.conf"

mkfifo "$work/in"
"$qlsim" "$work/sim.conf" free <"$work/in" >"$work/sim.out" 2>&1 &
simpid=$!
exec 3>"$work/in"
for _ in $(seq 100); do grep -q ready "$work/sim.out" && break; sleep 0.05; done
grep -q ready "$work/sim.out" || { cat "$work/sim.out"; exit 1; }
export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")

fail() { echo "FAIL: $*"; exit 1; }
# The attribute lines of the object whose key is $2 in the database file,
# as "id value".
record() {
  awk -v key="$1" '/^o /{inobj=0} /^a /{ if (($2 % 100) == 0 && $3 == key) inobj=1 } inobj && /^a /{ sub(/^a /, ""); print }' "$work/sdb.txt"
}
has() { record "$1" | grep -qxF "$2" || { record "$1"; fail "$1 lacks '$2'"; }; }
lacks() { ! record "$1" | grep -q "^$2 " || { record "$1"; fail "$1 still has $2"; }; }
run() {  # name: runs $work/$1.script, the transcript into $work/$1.out
  "$qlconsole" "${@:2}" --script "$work/$1.script" >"$work/$1.out" 2>&1 || { cat "$work/$1.out"; fail "script $1"; }
}
shows() { grep -qF -- "$2" "$work/$1.out" || { cat "$work/$1.out"; fail "$1 does not show: $2"; }; }

# ---- Run 1, the demo directory: a device and a worktop created, their
# pages edited and applied; a user cannot be created here.
cat >"$work/create.script" <<'SCRIPT'
type 11 create PBX Device dev1 in SDB.SALES
enter
type 8208 dev1
click 1
expect created dev1.SDB.SALES
type 11 open the pages of dev1.SDB.SALES
enter
expect Properties of dev1.SDB.SALES
select 165 FAX
set 1000 Room 12
set 167 pbx1.SDB.SALES
click 1
expect applied dev1.SDB.SALES
type 11 open the pages of dev1.SDB.SALES
enter
expect Room 12
click 2
expect closed dev1.SDB.SALES
type 11 create Worktop wt1 in SDB.SALES
enter
type 8208 wt1
click 1
expect created wt1.SDB.SALES
type 11 open the pages of wt1.SDB.SALES
enter
expect Properties of wt1.SDB.SALES
type 336 1A2B
click 1024
expect Browse for an Object
select 10 dev1.SDB.SALES
click 1
type 111 hostb
set 339 10.0.0.7
click 1
expect applied wt1.SDB.SALES
type 11 open the pages of wt1.SDB.SALES
enter
expect 00001a2b
click 2
expect closed wt1.SDB.SALES
type 11 move dev1.SDB.SALES to OU.SDB.SALES
enter
expect move refused
type 11 move wt1.SDB.SALES to OU.SDB.SALES
enter
expect move refused
type 11 create User in SDB.SALES
enter
expect Objects of this class cannot be created here
click 1
expect create cancelled
click 2
SCRIPT
run create --demo
has dev1 "301 FAX"
has dev1 "302 pbx1.SDB.SALES"
has dev1 "303 Room 12"
shows create 'combo       165 "FAX" ["PHONE", "FAX", "MODEM", "ACD"] sel=1'
has wt1 "201 dev1.SDB.SALES"
has wt1 "202 00001a2b:000000000000:ffff"
has wt1 "203 10.0.0.7"
has wt1 "204 HOSTB"
shows create 'edit        336 "00001a2b"'
shows create 'edit        337 "000000000000"'

# ---- Run 2: the objects the database had before, put into the directory.
dir="$QL_PROFILE_DIR/console-directory.txt"
printf 'object PBX Device\tisdn1.SDB.SALES\nobject Worktop\twtsock.SDB.SALES\nobject Worktop\twtodd.SDB.SALES\nobject User\tjoe.SDB.SALES\n' >>"$dir"
cat >"$work/stored.script" <<'SCRIPT'
type 11 open the pages of isdn1.SDB.SALES
enter
expect Properties of isdn1.SDB.SALES
set 1000 Lab 2
click 3
click 1
expect applied isdn1.SDB.SALES
type 11 open the pages of wtsock.SDB.SALES
enter
expect Properties of wtsock.SDB.SALES
set 111 hostc
click 3
click 1
expect applied wtsock.SDB.SALES
type 11 open the pages of wtodd.SDB.SALES
enter
expect Properties of wtodd.SDB.SALES
set 339 10.0.0.9
click 1
expect applied wtodd.SDB.SALES
type 11 open the pages of wtodd.SDB.SALES
enter
expect Properties of wtodd.SDB.SALES
set 336 1:2
click 1
expect The SPX / IPX address cannot be stored
click 1
click 2
expect closed wtodd.SDB.SALES
type 11 open the pages of joe.SDB.SALES
enter
expect Properties of joe.SDB.SALES
click 1006
expect Browse for an Object
select 10 wt1.SDB.SALES
click 1
click 3
click 1
expect applied joe.SDB.SALES
click 2
SCRIPT
run stored
# An unknown device type is shown as it is and kept.
shows stored 'combo       165 "ISDN-BRI" ["PHONE", "FAX", "MODEM", "ACD", "ISDN-BRI"] sel=4'
has isdn1 "301 ISDN-BRI"
has isdn1 "303 Lab 2"
# Each page's help topic, in the order they were asked for.
[ "$(grep -o 'data [0-9]*' "$work/stored.out" | tr '\n' ' ')" = "data 37 data 41 data 12 " ] ||
  { grep '=== help' "$work/stored.out"; fail "help contexts"; }
# The socket part is kept.
has wtsock "202 00001a2b:0000000000c3:4000"
has wtsock "204 HOSTC"
# An address that does not split is written back as it was, and one that
# would not split again is refused.
shows stored 'edit        336 "ABC"'
has wtodd "202 ABC:DEF"
has wtodd "203 10.0.0.9"
# A stored "true" opens ticked and stays as it was while the box is left alone.
shows stored 'check       272 "A&llow" checked'
has joe "102 wt1.SDB.SALES"
has joe "106 callers"
has joe "105 true"

# ---- Run 3: the box unticked writes "FALSE".
cat >"$work/untick.script" <<'SCRIPT'
type 11 open the pages of joe.SDB.SALES
enter
expect Properties of joe.SDB.SALES
uncheck 272
click 1
expect applied joe.SDB.SALES
type 11 open the pages of wt1.SDB.SALES
enter
expect Properties of wt1.SDB.SALES
set 337 0123456789abcdef
click 1
expect applied wt1.SDB.SALES
click 2
SCRIPT
run untick
has joe "105 FALSE"
# The node's edit takes no more than its 12 characters.
shows untick 'edit        337 "0123456789ab"'
has wt1 "202 00001a2b:0123456789ab:ffff"

# ---- Run 4, the Qserver gone: a page says how to connect and shows no data,
# its help is that of the missing connection.
exec 3>&-
wait "$simpid" || true
cat >"$work/nostream.script" <<'SCRIPT'
expect Opening stream to Qserver
click 1
type 11 open the pages of dev1.SDB.SALES
enter
expect No active Quillon Server connection
click 1
expect Properties of dev1.SDB.SALES
click 3
click 1
expect applied dev1.SDB.SALES
click 2
SCRIPT
run nostream
grep -qxF '  static     1021 "Information on this object is not available."' "$work/nostream.out" ||
  { cat "$work/nostream.out"; fail "the no-data notice is not shown"; }
shows nostream 'edit       1000 "" hidden'
shows nostream 'data 44'

echo ok
