#!/usr/bin/env bash
# The call test program in the terminal against the simulator, as a person
# uses it: log in, dial from one device to another, dismiss the message that
# the call was originated (which clears it) and close the program.
#   tmux_qltest32.sh QLTEST32 QLSIM
set -euo pipefail
qltest32="$(realpath "$1")"
qlsim="$(realpath "$2")"
source "$(dirname "$0")/tmux_session.sh"  # skips the test without tmux

# The simulator on an offset of its own, below the ephemeral ports (its
# sockets reach 0x4003 above it); it serves until fd 3 closes.
log="$(mktemp)"
sim_stop() { { exec 3>&-; } 2>/dev/null || true; }
cleanup() { local s=$?; tmux_stop; sim_stop; [ $s = 0 ] || { echo "--- the simulator:"; cat "$log"; } >&2; rm -f "$log"; }
trap cleanup EXIT
for _ in 1 2 3 4 5; do
  offset=$((1000 + RANDOM % 15000))
  exec 3> >(exec "$qlsim" --log - "$offset" >"$log" 2>&1)
  end=$((SECONDS + 10))
  while ((SECONDS < end)) && ! grep -q 'ready\|qlsim:' "$log"; do sleep 0.05; done
  grep -q ready "$log" && break
  sim_stop
done
grep -q ready "$log" || { cat "$log"; echo "FAIL: the simulator did not start" >&2; exit 1; }

tmux_start 100 30 env QL_IPX_PORT_OFFSET="$offset" "$qltest32"
wait_for "QLTest Quillon Test Application" "the dialog"
wait_for "PELMORA#CSTA#CSTA#QSIM" "the server list"
wait_gone "Retrieving server list" "the end of the lookup"

# Alt with each label's letter reaches its field.
keys M-u demo
wait_for "demo___" "the login"
keys M-p demo
wait_for "****___" "the password as stars"
refute "demodemo"
keys M-f 201
wait_for "201___"
keys M-t 202
wait_for "202___"

# Enter dials: the message box stands on top until it is dismissed.
keys Enter
wait_for "Call successfully originated." "the call placed"
keys Enter
wait_gone "Call successfully originated." "the message dismissed"
# The keys typed next go where they went before the message: the To field.
keys 3
wait_for "2023__" "a key typed after the message"
grep -q CSTAMakeCall "$log" || fail "the simulator saw no make call"
end=$((SECONDS + tmux_deadline))
while ((SECONDS < end)) && ! grep -q CSTAClearConnection "$log"; do sleep 0.05; done
grep -q CSTAClearConnection "$log" || fail "the simulator saw no clear connection"

# Escape is Close.
keys Escape
wait_exit 0
echo "PASSED"
