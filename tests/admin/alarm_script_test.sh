#!/usr/bin/env bash
# Alarms end to end: the simulator raises them on command, the console with
# the snap-in shows them. The first is shown, two more are counted while it
# is open; OK with "Temporarily Disable" ticked drops alarms for a minute
# (the console's clock is moved on, not waited for); Escape with the box
# ticked silences nothing. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
work=$(mktemp -d)
simpid= conpid=
trap 'kill $simpid $conpid 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT

fail() { echo "FAIL: $*"; echo "--- console"; cat "$work/con.out"; echo "--- simulator"; cat "$work/sim.out"; exit 1; }
# Waits (10 s at most) until FILE holds COUNT lines matching TEXT.
until_lines() {
  local file=$1 text=$2 count=$3
  for _ in $(seq 200); do
    [ "$(grep -cF -- "$text" "$file" || true)" -ge "$count" ] && return 0
    kill -0 $conpid 2>/dev/null || [ -z "$conpid" ] || fail "the console ended"
    sleep 0.05
  done
  fail "no $count lines \"$text\" in $file"
}
alarms=0
# Raises an alarm in the simulator and waits until it was sent to the stream.
alarm() { echo "alarm $1" >&3; alarms=$((alarms + 1)); until_lines "$work/sim.out" "alarm 1" $alarms; }
shows=0
# Runs console commands, then waits until they are done.
console() { for c in "$@"; do echo "$c" >&4; done; echo show >&4; shows=$((shows + 1)); until_lines "$work/con.out" "> show" $shows; }

cat >"$work/sim.conf" <<'CONF'
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
qserver alarm-notify=yes
close-linger 200
CONF
mkfifo "$work/simin" "$work/conin"
"$qlsim" "$work/sim.conf" free <"$work/simin" >"$work/sim.out" 2>&1 &
simpid=$!
exec 3>"$work/simin"
until_lines "$work/sim.out" ready 1
export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")

"$qlconsole" --demo --script - <"$work/conin" >"$work/con.out" 2>&1 &
conpid=$!
exec 4>"$work/conin"
console  # started: the Qserver's administration stream is open

alarm "Qlink LINK1 down"
console "expect Qlink LINK1 down"
grep -q '=== dialog 147 "Vantrix® Quillon for ALARM!"' "$work/con.out" || fail "no alarm dialog"
grep -q 'edit        371 "QLALPHA"' "$work/con.out" || fail "the alarming service is not shown"
alarm "second"
alarm "third"
console 'expect 462 "2"'
grep -q 'second\|third' "$work/con.out" && fail "a further alarm's text is shown"

# Silenced: an alarm now is neither shown nor counted. A request on the same
# stream (creating a device) is answered after it, so once the device is
# created the alarm has been taken.
console "check 460" "click 1"
alarm "silenced"
console "type 11 create PBX Device dev1 in SDB.SALES" enter "type 8208 dev1" "click 1" "expect created dev1.SDB.SALES"
console "advance 50000" wait
alarm "still silenced"
console "type 11 create PBX Device dev2 in SDB.SALES" enter "type 8208 dev2" "click 1" "expect created dev2.SDB.SALES"
# The minute is over: the next alarm opens the dialog again, with no count.
console "advance 10000" wait
alarm "Qlink LINK1 up"
console "expect Qlink LINK1 up"
grep -q 'silenced' "$work/con.out" && fail "an alarm was shown while silenced"

# Escape with the box ticked: no silence.
console "check 460" escape
alarm "Qlink LINK2 down"
console "expect Qlink LINK2 down" "click 1"
printf 'click 2\n' >&4
exec 4>&-
wait $conpid || fail "the console failed"
conpid=
echo ok
