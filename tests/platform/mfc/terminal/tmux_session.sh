# Helpers for driving a program in a private tmux server: start it in a
# detached session of a fixed size, send keys, and wait (polling, with a
# deadline) for a text on the screen. Sourced by the terminal tests.

if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux is not installed (scripts/deps installs it)"
  exit 77
fi

tmux_runs=0
tmux_socket=""
tmux_deadline="${QL_TMUX_DEADLINE:-15}"  # seconds any one wait may take

t() { tmux -L "$tmux_socket" -f /dev/null "$@"; }

tmux_stop() { [ -z "$tmux_socket" ] || t kill-server 2>/dev/null || true; }
trap tmux_stop EXIT

# tmux_start COLUMNS ROWS PROGRAM [ARGUMENT...]: when the program ends, a
# shell prints "exit status N" and holds the pane, so that the program's
# last output can be read (tmux may drop what a dying pane wrote last).
tmux_start() {
  local cols="$1" rows="$2"
  shift 2
  # A server of its own each time: one being killed may still answer.
  tmux_stop
  tmux_runs=$((tmux_runs + 1))
  tmux_socket="ql-terminal-test-$$-$tmux_runs"
  t new-session -d -s test -x "$cols" -y "$rows" \
    bash -c '"$@"; echo "exit status $?"; exec sleep 600' run "$@"
}

screen() { t capture-pane -p -t test; }

keys() { t send-keys -t test "$@"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- the screen:" >&2
  screen >&2 || true
  exit 1
}

# wait_for TEXT [WHAT]: until TEXT (a fixed string) is on the screen.
wait_for() {
  local end=$((SECONDS + tmux_deadline))
  while ((SECONDS < end)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "${2:-waiting for} \"$1\""
}

# wait_gone TEXT [WHAT]: until TEXT is no longer on the screen.
wait_gone() {
  local end=$((SECONDS + tmux_deadline))
  while ((SECONDS < end)); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  fail "${2:-waiting for the end of} \"$1\""
}

# refute TEXT [WHAT]: TEXT must not be on the screen now.
refute() {
  if screen | grep -qF -- "$1"; then
    fail "${2:-unexpected} \"$1\""
  fi
}

# wait_exit STATUS: until the program has ended with STATUS.
wait_exit() { wait_for "exit status $1" "the program's end with status $1"; }
