#!/usr/bin/env bash
# The Qserver's error log, log size and bulk administration pages end to end:
# the console with the snap-in, by script, against the simulator. One
# setting changed on each settings page and applied, read back from the
# simulator's record of the requests; the bulk operations on files of its
# directory; names that would leave the directory refused before anything
# is sent. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
work=$(mktemp -d)
simpid=
trap 'kill $simpid 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- console"; cat "$work/con.out"; echo "--- simulator"; cat "$work/sim.out"; exit 1; }
until_line() {
  for _ in $(seq 200); do grep -qF -- "$1" "$work/sim.out" && return 0; sleep 0.05; done
  fail "the simulator never printed \"$1\""
}

mkdir "$work/bulk"
cat >"$work/bulk/new.sim" <<'SDB'
QSIM-SDB 1
o 4 SDB.SALES
a 300 5001
a 301 PHONE
SDB
cat >"$work/bulk/old.flt" <<'SDB'
QSIM-SDB 1
o 4 OU.SDB.SALES
a 300 6001
SDB
cat >"$work/sim.conf" <<CONF
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
service oam PELMORA#CSRV_OAM#OAM#ALPHA versions=1 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
qserver destinations=18:0:27 elog-size=65536 mtr-size=4096
bulk-dir $work/bulk
close-linger 200
CONF
mkfifo "$work/simin"
"$qlsim" "$work/sim.conf" free <"$work/simin" >"$work/sim.out" 2>&1 &
simpid=$!
exec 3>"$work/simin"
until_line ready
export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")

cat >"$work/pages.script" <<'SCRIPT'
type 11 open the pages of QLALPHA.SDB
enter
expect Version Info"]
# Bulk operations, each confirmed by the Qserver.
select 100 Bulk Admin
type 599 tmpl.sim
type 549 tmpl.flt
click 1020
expect The requested Bulk Admin operation has been successfully completed.
click 1
click 1013
set 549 backup.flt
type 550 nightly
click 1020
expect The requested Bulk Admin operation has been successfully completed.
click 1
click 1015
set 599 new.sim
set 549 upd.flt
type 551 upd.err
check 552
# Switching the operation keeps what was typed and ticked.
click 1016
click 1015
expect 552 "&Stop processing on non-fatal errors?" checked
expect 550 "nightly" disabled
click 1020
expect The requested Bulk Admin operation has been successfully completed.
click 1
# A refusal of the Qserver is one report and no completion.
set 599 missing.sim
click 1020
expect SDB update failed - File not present (554).
click 1
click 1023
set 599 old.flt
set 549 conv.flt
set 551 conv.err
click 1020
expect The requested Bulk Admin operation has been successfully completed.
click 1
# Names that lead out of the directory, or do not fit their field.
click 1012
set 599 tmpl2.sim
set 549 ../escaped
click 1020
expect Create template failed - Invalid file name (586).
click 1
set 549 C:escaped
click 1020
expect Create template failed - Invalid file name (586).
click 1
set 549 "sub\\escaped"
click 1020
expect Create template failed - Invalid file name (586).
click 1
set 549 twenty-two-characters!
click 1020
expect Create template failed - Invalid file name (586).
click 1
set 549 tmpl2.flt
set 599 /tmp/escaped
click 1020
expect Create template failed - Invalid file name (586).
click 1
# One setting on each settings page. The log sizes page, untouched, holds
# a size below its least and does not stand in the way.
select 100 Error Log Settings
uncheck 399
click 1
expect applied QLALPHA.SDB
type 11 open the pages of QLALPHA.SDB
enter
expect Version Info"]
select 100 Log File Sizes
set 525 10239
click 1
expect Please enter an integer between 10240 and 2147483647.
click 1
set 525 20480
set 524 70000
click 1
expect applied QLALPHA.SDB
click 2
SCRIPT
"$qlconsole" --demo --script "$work/pages.script" >"$work/con.out" 2>&1 || fail "the script did not run through"
echo requests >&3
until_line "requests end"

# The bulk files, written by the simulator in its own directory only.
for f in tmpl.sim tmpl.flt backup.flt upd.flt upd.err conv.flt conv.err; do
  [ -f "$work/bulk/$f" ] || fail "no $f in the bulk directory"
done
[ -e "$work/escaped" ] || [ -e /tmp/escaped ] && fail "a file outside the bulk directory"
grep -q "a 300 5001" "$work/bulk/backup.flt" && fail "the backup holds a device that was added later"
grep -q "a 300 5001" "$work/bulk/upd.flt" || fail "the flat file was not built from the simple file"
[ "$(grep -c 'SDBCreateTemplate' "$work/sim.out")" = 1 ] || fail "a refused template request was sent"
grep -q 'request 22 .* SDBUpdatePdsDataBase' "$work/sim.out" || fail "no update request"

# The settings as typed: FATAL's console box cleared, the bit the page does
# not show (16) and the words it read kept; both sizes as typed.
grep -q 'QsrvSetErrLevelMask .*{ 25, 9, 27, 0, 0, 0 }' "$work/sim.out" || fail "the error log settings did not arrive as set"
grep -q 'QsrvSetFileSize .*elogSize 70000, mtrSize 20480' "$work/sim.out" || fail "the log sizes did not arrive as typed"
[ "$(grep -c 'QsrvSetFileSize' "$work/sim.out")" = 1 ] || fail "a size was sent that was not typed, or refused"
echo ok
