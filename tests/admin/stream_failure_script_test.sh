#!/usr/bin/env bash
# A failure event the server sends on one of the snap-in's two
# administration streams: the console shows it and the snap-in aborts that
# stream at once, so the server ends the session. First the CSTA server's
# stream (the Qserver's stays), then the Qserver's. The simulator sends the
# events on command. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
. "$(dirname "$0")/live_session.sh"

failures=0
# The server's failure event with error $2 on the open stream of service $1.
failure() {
  echo "failure $1 $2" >&3
  failures=$((failures + 1))
  until_lines "$work/sim.out" "failure " $failures
  grep -q '^failure 0$' "$work/sim.out" && fail "no open stream of $1"
  return 0
}
aborts() { grep -cF -- "qlsim: $1: ACSAbortStream" "$work/sim.out" || true; }

cat >"$work/sim.conf" <<'CONF'
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
service oam PELMORA#CSRV_OAM#OAM#ALPHA versions=1 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
close-linger 200
CONF
start_sim --log
start_console
# The pages open the CSTA server's stream beside the Qserver's.
console "type 11 open the pages of QLALPHA.SDB" enter "expect Use this Qserver as the Default"
until_lines "$work/sim.out" "PELMORA#CSRV_OAM#OAM#ALPHA: ACSOpenStream" 1

failure PELMORA#CSRV_OAM#OAM#ALPHA 3
console "expect Dead Qlink (3). ( CSTA Server stream )" "click 1"
until_lines "$work/sim.out" "PELMORA#CSRV_OAM#OAM#ALPHA: ACSAbortStream" 1
[ "$(aborts PELMORA#QSRV_OAM#OAM#ALPHA)" = 0 ] || fail "the Qserver's stream was aborted with the other"

failure PELMORA#QSRV_OAM#OAM#ALPHA 43
console "expect Connection dropped via administrative request (43)." "click 1"
until_lines "$work/sim.out" "PELMORA#QSRV_OAM#OAM#ALPHA: ACSAbortStream" 1

console "click 2" "expect closed QLALPHA.SDB"
end_console 'click 2'
# Each stream was aborted once: nothing is aborted again at exit.
[ "$(aborts PELMORA#QSRV_OAM#OAM#ALPHA)" = 1 ] && [ "$(aborts PELMORA#CSRV_OAM#OAM#ALPHA)" = 1 ] ||
  fail "a stream was aborted more than once"
echo ok
