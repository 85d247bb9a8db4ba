#!/usr/bin/env bash
# The terminal front end end to end: runs the demo program in tmux, types
# into its dialog as a person would and reads the screen back.
#   tmux_test.sh DEMO_PROGRAM
set -euo pipefail
demo="$(realpath "$1")"
source "$(dirname "$0")/tmux_session.sh"  # skips the test without tmux

tmux_start 80 24 "$demo"
wait_for "Terminal Demo" "the dialog"
wait_for "< OK >"

# Enter does nothing while OK is disabled: had it pressed OK, the message
# box would stand in front and take the letters typed next.
keys Enter
keys alice
wait_for "ALICE___" "typed letters in upper case"
refute "Name ALICE"
# The name takes 8 characters at most.
keys bobcat
wait_for "ALICEBOB_" "the name cut at its limit"
refute "ALICEBOBC"

# Tab to the secret: shown as stars only.
keys Tab
keys pw
wait_for "**____" "the secret as stars"
refute "pw"
# Shift-Tab goes back to the name, and Backspace takes a letter off.
keys BTab BSpace
wait_for "ALICEBO_" "a letter erased"

# Alt with a label's letter reaches its field; the arrows move in the list,
# which is sorted: blue, green, red.
keys M-c
keys Down
wait_for "green" "the next colour"
keys Down Down
wait_for "red" "the last colour"
keys Up
wait_for "green" "back one colour"

# Alt+L toggles the check box, Space toggles it back and again.
keys M-l
wait_for "[X] Loud" "checked by its mnemonic"
keys Space
wait_for "[ ] Loud" "unchecked by Space"
keys Space
wait_for "[X] Loud"

# A smaller terminal: the dialog is drawn again inside it.
t resize-window -t test -x 50 -y 16
wait_for "Terminal Demo" "the dialog after the resize"
[ "$(screen | awk '{ if (length($0) > n) n = length($0) } END { print n }')" -le 50 ] ||
  fail "the screen is wider than the terminal after the resize"

# Enter presses OK, now enabled: the report opens on top of the dialog.
keys Enter
wait_for "Name ALICEBO, a secret of 2 letters," "the report"
wait_for "colour green, loud." "the report's second line"
# Both captions: the dialog's frame still stands behind the message box.
[ "$(screen | grep -cF "Terminal Demo")" = 2 ] || fail "the dialog is not shown behind the message box"
keys Enter
wait_exit 0
wait_for "the demo ended with 1" "OK as the dialog's result"

# Help has no window: the screen's last line names the file and the topic
# asked for, until the next key.
tmux_start 80 24 "$demo"
wait_for "Terminal Demo"
keys M-h
wait_for "Help: demo.hlp, topic 7" "the help asked for"
screen | tail -n 1 | grep -qF "Help: demo.hlp, topic 7" || fail "the help notice is not on the last line"
wait_for "< OK >" "the dialog beside the notice"
keys Tab
wait_gone "Help: demo.hlp" "the notice after the next key"

# Escape cancels.
keys Escape
wait_exit 0
wait_for "the demo ended with 2" "Cancel as the dialog's result"
echo "PASSED"
