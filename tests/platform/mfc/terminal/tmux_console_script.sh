#!/usr/bin/env bash
# scripts/console as a person uses it: one command opens the console in the
# terminal on a simulator of its own, which reads a pipe, not the terminal;
# the console finds the Qserver (a device is created); the simulator ends
# with the console, when it exits and on Ctrl-C. Not on a terminal, the
# command runs its own script and prints the transcript.
#   tmux_console_script.sh SCRIPTS_CONSOLE BUILD_DIR
set -euo pipefail
command="$(realpath "$1")"
build="$(realpath "$2")"
source "$(dirname "$0")/tmux_session.sh"  # skips the test without tmux
profile="$(mktemp -d)"
trap 'tmux_stop; rm -rf "$profile"' EXIT

start() {
  tmux_start 100 32 env QL_BUILD_DIR="$build" QL_PROFILE_DIR="$profile" "$command"
  wait_for "QLALPHA.SDB (Qserver)" "the console's directory"
  sim="$(simulator)"
  [ -n "$sim" ] || fail "no simulator under the console's command"
}

# The simulator among the processes under the pane.
simulator() {
  local pids p
  pids="$(t display -p -t test '#{pane_pid}')"
  while [ -n "$pids" ]; do
    for p in $pids; do
      [ "$(ps -o comm= -p "$p" || true)" != qlsim ] || { echo "$p"; return; }
    done
    pids="$(for p in $pids; do ps -o pid= --ppid "$p" || true; done)"
  done
}

# stopped WHAT: the simulator has ended (within 5 seconds).
stopped() {
  for _ in $(seq 100); do
    kill -0 "$sim" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "the simulator still runs $1"
}

start
case "$(readlink "/proc/$sim/fd/0")" in
  pipe:*) ;;
  *) fail "the simulator reads $(readlink "/proc/$sim/fd/0"), not a pipe" ;;
esac
keys "create PBX Device dev1 in SDB.SALES" Enter
wait_for "Create Device" "the snap-in's create dialog"
keys dev1 Enter
wait_for "created dev1.SDB.SALES" "the device created on the simulator"
keys M-x
wait_exit 0
stopped "after the console exited"

start
keys C-c
wait_for "exit status 130" "the command's end on Ctrl-C"
stopped "after Ctrl-C"

# Not on a terminal: the command's own script, its transcript printed.
out="$(QL_BUILD_DIR="$build" QL_PROFILE_DIR="$profile" "$command" </dev/null)" ||
  fail "the command's own script failed: $out"
grep -qF 'static       12 "created dev1.SDB.SALES"' <<<"$out" || fail "no device created by script: $out"
