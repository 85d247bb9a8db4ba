#!/usr/bin/env bash
# A Qserver that stops answering, as a person at the console meets it: the
# simulator is stopped (SIGSTOP: its connections stay open, nothing answers)
# and the pages of its object are opened. While the snap-in waits, the
# terminal says so, and Escape ends the wait within a second; keys typed
# during the wait are applied once it is over.
#   tmux_console_wait.sh QLSIM QLCONSOLE LIBRARY_PATH
set -euo pipefail
qlsim="$(realpath "$1")"
qlconsole="$(realpath "$2")"
source "$(dirname "$0")/tmux_session.sh"  # skips the test without tmux

work="$(mktemp -d)"
sim=""
sim_stop() {
  [ -z "$sim" ] || kill -CONT "$sim" 2>/dev/null || true
  { exec 3>&-; } 2>/dev/null || true
}
cleanup() {
  local s=$?
  tmux_stop
  sim_stop
  [ $s = 0 ] || { echo "--- the simulator:"; cat "$work/sim.out"; } >&2
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator on a free offset; it serves until fd 3 closes.
exec 3> >(exec "$qlsim" --log - free >"$work/sim.out" 2>&1)
sim=$!
for _ in $(seq 200); do grep -q '^ready' "$work/sim.out" && break; sleep 0.05; done
offset="$(sed -n 's/^ready //p' "$work/sim.out")"
[ -n "$offset" ] || fail "the simulator did not start"

tmux_start 100 32 env QL_IPX_PORT_OFFSET="$offset" QL_SHARED_NAMESPACE="ql-console-wait-$$" \
  QL_PROFILE_DIR="$work" QL_LIBRARY_PATH="$3" "$qlconsole" --demo
wait_for "QLALPHA.SDB (Qserver)" "the directory"
# Connected: the snap-in has opened its SDB connection at start.
end=$((SECONDS + tmux_deadline))
until grep -q 'OAM#ALPHA: class 22 type 1$' "$work/sim.out"; do
  ((SECONDS < end)) || fail "the snap-in did not connect"
  sleep 0.05
done
refute "Waiting for the Qserver" "a wait sign while nothing is waited for"

kill -STOP "$sim"
keys "open the pages of QLALPHA.SDB" Enter
wait_for "Waiting for the Qserver... Esc cancels" "the sign of the wait"
# Typed during the wait: applied to the sheet once the wait is over (Tab
# moves its focus off the list of tabs).
keys Tab
sleep 0.3
ms() { echo $(($(date +%s%N) / 1000000)); }
pressed=$(ms)
keys Escape
wait_gone "Waiting for the Qserver" "the end of the wait on Escape"
took=$(($(ms) - pressed))
((took < 1000)) || fail "the wait ended ${took} ms after Escape, not within a second"
wait_for "Information on this object is not available." "the page without data"
wait_for "Properties of QLALPHA.SDB" "the sheet, still open: the Escape went to the wait"
wait_for "[ Apply ]" "the Tab typed during the wait, applied after it"

kill -CONT "$sim"
keys Escape
wait_for "closed QLALPHA.SDB" "the sheet cancelled"
keys Escape
wait_exit 0
