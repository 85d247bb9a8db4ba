#!/usr/bin/env bash
# The Qserver's status pages, the stream details and the message tracing
# page by script: the console with the snap-in against the simulator, with
# a configured set of open and closed streams. Arguments: qlsim qlconsole
# library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
export TZ=UTC  # the simulator gives the streams' times in local time
work=$(mktemp -d)
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT
simpid=

# Opened (UTC): 1783125000 4 July 00:30, 1783155900 4 July 09:05,
# 1783159200 4 July 10:00, 1772701620 5 March 09:07; u01..u14 on 1 June.
{
  cat <<'CONF'
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
service oam PELMORA#CSRV_OAM#OAM#ALPHA versions=1 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
close-linger 200
oam-page 4
qlink PELMORA#QSRV_OAM#OAM#ALPHA
qlink PELMORA#LINK1#CSTA#ALPHA
qlink PELMORA#LINK2#CSTA#ALPHA
qlink PELMORA#NSRV#NSRV#ALPHA
qlink PELMORA#ZLINK#CSTA#ALPHA
stream alice app=Dialer qlink=2 opened=1783155900
stream ALICE app=Wallboard qlink=3 opened=1783125000
stream alice app=dialer qlink=2 opened=1783159200
stream bob app=Agent qlink=3 opened=1772701620 trace=yes
stream carol app=Agent qlink=2 opened=1772701620 closed=1783159200
stream dave app=Recorder qlink=2 opened=1783159200 drop=no
stream operator-of-the-night-shift app=Console qlink=9 opened=1783159200
CONF
  for i in $(seq -w 1 14); do echo "stream u$i app=App$i qlink=2 opened=$((1780272000 + 10#$i * 60))"; done
} >"$work/sim.conf"

mkfifo "$work/in"
"$qlsim" --log "$work/sim.conf" free <"$work/in" >"$work/sim.out" 2>&1 &
simpid=$!
exec 3>"$work/in"
for _ in $(seq 100); do grep -q ready "$work/sim.out" && break; sleep 0.05; done
grep -q ready "$work/sim.out" || { cat "$work/sim.out"; exit 1; }
export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")

# run NAME: the console with $work/NAME.script; the transcript in NAME.out.
run() {
  "$qlconsole" --demo --script "$work/$1.script" >"$work/$1.out" 2>&1 ||
    { echo "--- $1 failed"; cat "$work/$1.out"; exit 1; }
}
# has NAME TEXT / lacks NAME TEXT: in the transcript or not.
has() { grep -qF -- "$2" "$work/$1.out" || { echo "--- $1 lacks: $2"; cat "$work/$1.out"; exit 1; }; }
lacks() { ! grep -qF -- "$2" "$work/$1.out" || { echo "--- $1 has: $2"; exit 1; }; }
# entries NAME ID: how many entries the last showing of list ID has.
entries() {
  grep -E "^  list +$2 " "$work/$1.out" | tail -1 | grep -o '", "' | wc -l | awk '{print $1 + 1}'
}
# opening TAB: the first lines of a script, the Qserver's pages opened at TAB.
opening() { printf 'type 11 open the pages of QLALPHA\nenter\nexpect Open Streams:\nselect 100 %s\n' "$1"; }
# requests TYPE: how many qoam requests of TYPE the simulator received.
requests() { grep -c "class 10 type $1\$" "$work/sim.out" || true; }

# ---- The status page: counts, the fifteen longest open, the rankings -----
# status EXPECTED: the status page's transcript once EXPECTED is shown.
status() {
  { opening "Qserver Status"; cat <<SCRIPT; } >"$work/status.script"
expect $1
show
escape
click 2
SCRIPT
  run status
}
status '06/01 00:14\tu14'
has status 'edit        199 "22"'   # the snap-in's own two streams count too
has status 'edit        201 "19"'
has status '"03/05 09:07\tbob", "06/01 00:01\tu01"'
[ "$(entries status 203)" = 15 ] || { echo "list 203: $(entries status 203) rows"; exit 1; }
lacks status '"07/04 00:30\tALICE"'  # the 16th longest and later are not shown
grep -qiF '["3\talice", ' "$work/status.out" || { echo "--- users"; exit 1; }
# Dialer and dialer are one application (spelled as either).
grep -qiF '"2\tdialer"' "$work/status.out" || { echo "--- applications"; exit 1; }
has status '"1\tAgent"'

# The day first and the profile's separators.
printf '[intl]\nidate=1\nsdate=.\nstime=h\n' >"$QL_PROFILE_DIR/win.ini"
status '01.06 00h14\tu14'
has status '"05.03 09h07\tbob", "01.06 00h01\tu01"'
rm "$QL_PROFILE_DIR/win.ini"

# ---- The user status page and a user's streams dropped ---------------------
{ opening "User Status"; cat <<'SCRIPT'; } >"$work/drop.script"
expect carol\t0\t1
show
select 306 alice
click 219
expect Stream Details : alice
show
click 1031
expect Confirm request for dropping streams for [alice].
click 2
show
click 1031
click 1
expect Drop of open streams for [alice] is complete.
click 1
expect alice\t0\t3
show
escape
click 2
SCRIPT
run drop
has drop '"alice\t3\t0\talice"'
has drop '"bob\t1\t0\tbob"'
has drop '"carol\t0\t1\tcarol"'
# Every stream of alice, whatever the letter case, under the one user; the
# last column is the record's place in the sorted set.
has drop '["Dialer\t07/04 09:05\tPELMORA#LINK1#CSTA#ALPHA\t'
has drop '"dialer\t07/04 10:00\tPELMORA#LINK1#CSTA#ALPHA\t'
has drop '"Wallboard\t07/04 00:30\tPELMORA#LINK2#CSTA#ALPHA\t'
has drop 'list        216 "" sel=-1'
has drop '"alice\t0\t3\talice"'
[ "$(requests 11)" = 3 ] || { echo "drops sent: $(requests 11)"; exit 1; }

# A stream the Qserver keeps: the drop is reported as not done.
{ opening "User Status"; cat <<'SCRIPT'; } >"$work/refused.script"
expect dave\t1\t0
select 306 dave
click 219
expect Stream Details : dave
click 1031
click 1
expect did not drop
click 1
expect dave\t1\t0
escape
click 2
SCRIPT
run refused
has refused 'The Qserver did not drop every open stream of [dave].'
lacks refused 'is complete'

# A login wider than its heading is shown cut; its details are the whole login's.
{ opening "User Status"; cat <<'SCRIPT'; } >"$work/long.script"
expect operator-of-the-nig\t1\t0
select 306 operator-of-the-nig
click 219
expect Stream Details : operator-of-the-night-shift
click 2
expect operator-of-the-nig\t1\t0
escape
click 2
SCRIPT
run long
has long '"operator-of-the-nig\t1\t0\toperator-of-the-night-shift"'
has long '["Console\t07/04 10:00\t\t'  # through no listed Qlink: its column empty

# The snap-in's own streams are listed and never dropped.
{ opening "User Status"; cat <<'SCRIPT'; } >"$work/own.script"
expect ADMIN\t2\t
select 306 ADMIN
click 219
expect Stream Details : ADMIN
click 1031
click 1
expect Drop of open streams for [ADMIN] is complete.
click 1
expect ADMIN\t2\t
escape
click 2
SCRIPT
run own
[ "$(requests 11)" = 4 ] || { echo "drops sent: $(requests 11)"; exit 1; }  # dave's one before

# ---- Message tracing: a user, a Qlink and a user's Qlink -------------------
{ opening "Message Tracing"; cat <<'SCRIPT'; } >"$work/trace.script"
show
select 287 u01
click 601
select 284 PELMORA#ZLINK
click 603
select 287 *bob
expect *PELMORA#LINK2#CSTA#ALPHA
click 602
show
click 1
wait
escape
click 2
SCRIPT
run trace
# Neither service entry gets a row of its own; ZLINK's row stands for its own
# record, though the two service records sort before it.
has trace 'list        284 "" ["PELMORA#LINK1#CSTA#ALPHA", "PELMORA#LINK2#CSTA#ALPHA", "PELMORA#ZLINK#CSTA#ALPHA"]'
has trace '"*bob"'
# u01 traced on its Qlink, bob's one Qlink no longer.
has trace 'list        288 "" ["PELMORA#LINK2#CSTA#ALPHA"]'
has trace '["PELMORA#LINK1#CSTA#ALPHA", "PELMORA#LINK2#CSTA#ALPHA", "*PELMORA#ZLINK#CSTA#ALPHA"]'

{ opening "Message Tracing"; cat <<'SCRIPT'; } >"$work/traced.script"
show
escape
click 2
SCRIPT
run traced
has traced '"*u01"'
has traced '"bob"'
has traced '["PELMORA#LINK1#CSTA#ALPHA", "PELMORA#LINK2#CSTA#ALPHA", "*PELMORA#ZLINK#CSTA#ALPHA"]'
# One request for the Qlink, one for u01's stream, one for bob's.
[ "$(requests 5)" = 3 ] || { echo "trace requests: $(requests 5)"; exit 1; }

# Stop Tracing: one request with both flags, every mark gone.
{ opening "Message Tracing"; cat <<'SCRIPT'; } >"$work/stop.script"
check 308
show
click 1
wait
escape
click 2
SCRIPT
run stop
run traced
[ "$(requests 5)" = 4 ] || { echo "trace requests: $(requests 5)"; exit 1; }
lacks traced '"*u01"'
has traced '["PELMORA#LINK1#CSTA#ALPHA", "PELMORA#LINK2#CSTA#ALPHA", "PELMORA#ZLINK#CSTA#ALPHA"]'

# Trace All: one request for every stream; the Qserver reports it at the
# next opening, where the per-user and per-Qlink lists start disabled.
{ opening "Message Tracing"; cat <<'SCRIPT'; } >"$work/all.script"
check 472
click 1
wait
escape
click 2
SCRIPT
run all
run traced
[ "$(requests 5)" = 5 ] || { echo "trace requests: $(requests 5)"; exit 1; }
has traced 'check       472 "&Trace All" checked'
grep -qE '^  list +287 .*disabled$' "$work/traced.out" || { echo "--- 287 not disabled"; exit 1; }
echo ok
