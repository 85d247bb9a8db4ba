# Sourced by the console's script tests that talk to a running simulator
# and a running console side by side: the simulator's commands go to
# descriptor 3, the console's to descriptor 4, and what each prints is
# read back from $work/sim.out and $work/con.out.
# Needs: qlsim and qlconsole (the programs) and QL_LIBRARY_PATH set, and
# the configuration written to $work/sim.conf before start_sim.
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
shows=0
# Runs console commands, then waits until they are done.
console() { for c in "$@"; do echo "$c" >&4; done; echo show >&4; shows=$((shows + 1)); until_lines "$work/con.out" "> show" $shows; }

# Starts the simulator on $work/sim.conf (arguments go before it, e.g.
# --log) on a free port offset, which the console then uses.
start_sim() {
  mkfifo "$work/simin"
  "$qlsim" "$@" "$work/sim.conf" free <"$work/simin" >"$work/sim.out" 2>&1 &
  simpid=$!
  exec 3>"$work/simin"
  until_lines "$work/sim.out" ready 1
  export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")
}
# Starts the console on the demo directory, reading commands as they come,
# and waits until it has started.
start_console() {
  mkfifo "$work/conin"
  "$qlconsole" --demo --script - <"$work/conin" >"$work/con.out" 2>&1 &
  conpid=$!
  exec 4>"$work/conin"
  console
}
# Ends the console with its last command $1 and fails unless it ends well.
end_console() {
  printf '%s\n' "$1" >&4
  exec 4>&-
  wait $conpid || fail "the console failed"
  conpid=
}
