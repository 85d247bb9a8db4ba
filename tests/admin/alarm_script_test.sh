#!/usr/bin/env bash
# Alarms end to end: the simulator raises them on command, the console with
# the snap-in shows them. The first is shown, two more are counted while it
# is open; OK with "Temporarily Disable" ticked drops alarms for a minute
# (the console's clock is moved on, not waited for); Escape with the box
# ticked silences nothing. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
. "$(dirname "$0")/live_session.sh"

alarms=0
# Raises an alarm in the simulator and waits until it was sent to the stream.
alarm() { echo "alarm $1" >&3; alarms=$((alarms + 1)); until_lines "$work/sim.out" "alarm 1" $alarms; }

cat >"$work/sim.conf" <<'CONF'
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
qserver alarm-notify=yes
close-linger 200
CONF
start_sim
start_console  # started: the Qserver's administration stream is open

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
end_console 'click 2'
echo ok
