#!/usr/bin/env bash
# The Qlink status page, the Qlink detail dialog, the driver information
# dialogs and the CSTA server tracing page, by script in the console against
# the simulator (its --log lines give the order of what it received).
# Arguments: qlsim qlconsole library-path scripts-directory.
set -euo pipefail
qlsim=$1 qlconsole=$2 dir=$4
export QL_LIBRARY_PATH=$3
work=$(mktemp -d)
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$work"' EXIT
simpid=

fail() { echo "FAIL: $*"; exit 1; }

# Runs script $2 against a fresh simulator with configuration $1; the
# transcript goes to $work/$2.out and the simulator's log to $work/$2.sim.
run() {
  local config=$1 name=$2
  export QL_PROFILE_DIR="$work/profile-$name"
  mkdir -p "$QL_PROFILE_DIR"
  rm -f "$work/in"
  mkfifo "$work/in"
  "$qlsim" --log "$config" free <"$work/in" >"$work/$name.sim" 2>&1 &
  simpid=$!
  exec 3>"$work/in"
  for _ in $(seq 200); do grep -q ready "$work/$name.sim" && break; sleep 0.05; done
  grep -q ready "$work/$name.sim" || { cat "$work/$name.sim"; fail "$name: the simulator did not start"; }
  export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/$name.sim")
  "$qlconsole" --demo --script "$dir/$name.script" >"$work/$name.out" 2>&1 ||
    { cat "$work/$name.out"; fail "$name: the script did not run to its end"; }
  exec 3>&-
  wait "$simpid" || true
}

# What the simulator received of the Qserver's and the CSTA server's
# resource changes, in order.
writes() { grep -E 'class 10 type (21|34)$|class 25 type 9$' "$work/$1.sim" | sed 's/.*: //'; }

# ---- A Qlink's detail: one driver value edited and written back in order --
run "$dir/qlinks.conf" detail
t="$work/detail.out"
grep -q '=== dialog 162 "Status Qlink : PELMORA#LINK1#CSTA#ALPHA"' "$t" || fail "no detail dialog"
grep -q 'edit        477 "QL1-2:4"' "$t" || fail "protocols 0x000B not shown as QL1-2:4"
grep -q 'list        260 "" \["Dialer"\]' "$t" || fail "Dialer and DIALER not one application"
grep -q 'PELMORA#AVERYLONGLINKNAM\\tNo"' "$t" || fail "the unregistered Qlink's row is not cut and marked No"
# LINK1: Qserver set, TCP set, CSTA-server set; the refusing Qlink: its set
# refused, so neither of the others follows.
got=$(writes detail | tr '\n' ' ')
[ "$got" = "class 10 type 21 class 10 type 34 class 25 type 9 class 10 type 21 " ] ||
  fail "written back: $got"
grep -q 'Bad Qlink ID (2).' "$t" || fail "the refused write was not reported"
# Opened again, the SPX / IPX dialog shows the value written.
[ "$(grep -c 'edit        493 "12"' "$t")" -ge 2 ] || fail "the connect ECB value 12 was not stored"

# ---- CSTA-server tracing per Qlink, then stopped ---------------------------
run "$dir/qlinks.conf" trace
t="$work/trace.out"
grep -q 'list       1005 "" \["\\tPELMORA#AVERYLONGLINKNAMEINDEED#CSTA#ALPHA", "CR\\tPELMORA#LINK1' "$t" ||
  fail "rows not sorted by name or LINK1 not marked CR"
# LINK1 stepped from CR to none and link9 to C; only those two are sent,
# and LINK9, whose name differs from link9's in case only, stays as it was.
grep -q '"\\tPELMORA#LINK1#CSTA#ALPHA", "C\\tPELMORA#link9#CSTA#ALPHA", "\\tPELMORA#LINK9#CSTA#ALPHA"' "$t" ||
  fail "the per-Qlink tracing did not arrive as set"
[ "$(grep -c 'class 25 type 11$' "$work/trace.sim")" = 3 ] || fail "not two per-Qlink requests and one stop"
grep -q 'check      1009 "CS&TA Messages" disabled' "$t" || fail "Stop Tracing left the other boxes enabled"
# What the last opening of the page shows, however long the other pages are
# (kept in a file: a grep -q that leaves a pipe early would fail the writer).
awk '/^> select 100 CSTA Server Tracing/ { last = "" } { last = last $0 "\n" } END { printf "%s", last }' "$t" \
  >"$work/trace.last"
grep -q '"\\tPELMORA#link9#CSTA#ALPHA"' "$work/trace.last" || fail "Stop Tracing did not stop link9's tracing"

# ---- No CSTA server: string 262, no data on that page, the others work ----
grep -v CSRV_OAM "$dir/qlinks.conf" >"$work/nocsrv.conf"
run "$work/nocsrv.conf" nocsrv
t="$work/nocsrv.out"
[ "$(grep -c '"No CSTA Server loaded on the current Quillon Server."' "$t")" -ge 2 ] ||
  fail "string 262 not reported at the opening and at the next showing"
grep -q '  static     1021 "Information on this object is not available."$' "$t" || fail "no no-data text"
grep -q 'button      547 "CS&DI Info..." disabled' "$t" || fail "CSDI Info enabled without a CSTA-server record"
# "&Reset" and "&OK" without a CSTA-server record: the two Qserver requests only.
got=$(writes nocsrv | tr '\n' ' ')
[ "$got" = "class 10 type 21 class 10 type 34 " ] || fail "written back without the CSTA server: $got"
# ---- CSTA tracing of all Qlinks set by the CSTA server -----------------------
{ cat "$dir/qlinks.conf"; echo "qserver csta-trace=yes"; } >"$work/tracing_all.conf"
run "$work/tracing_all.conf" tracing_all
shown() {  # the CSTA tracing page as the n-th "show" printed it
  awk -v n="$1" '/^> show/ { k++ } k == n' "$work/tracing_all.out" | sed -n '/group       603/,/check      1011/p'
}
grep -q 'check      1009 "CS&TA Messages" checked' <<<"$(shown 1)" || fail "CSTA all not read from the CSTA server"
grep -q 'list       1005 .* disabled' <<<"$(shown 1)" || fail "the Qlink list starts enabled under CSTA all"
grep -q 'group       603 .* disabled' <<<"$(shown 1)" || fail "the Qlink group starts enabled under CSTA all"
grep -q 'list       1005 .* disabled' <<<"$(shown 2)" && fail "clearing CSTA all left the Qlink list disabled"

# ---- The Qlinks' resources refused: reported, no data on the page ---------
{ cat "$dir/qlinks.conf"; echo "qserver failing=32"; } >"$work/failing.conf"
run "$work/failing.conf" failing
t="$work/failing.out"
# The sheet as the last "show" printed it: the Qlink status page from its
# headings on.
page=$(awk '/^> show/ { last = "" } { last = last $0 "\n" } END { printf "%s", last }' "$t" | sed -n '/static      443/,/static     1021/p')
grep -q '  static     1021 "Information on this object is not available."$' <<<"$page" ||
  fail "the Qlink status page shows data after a refused load"
grep -q 'list        187 "" sel=-1 hidden' <<<"$page" || fail "the Qlink list is not hidden"
echo ok
