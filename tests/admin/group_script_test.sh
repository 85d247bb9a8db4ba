#!/usr/bin/env bash
# The two group classes and the Qlink class in the console program under
# the script driver, against the simulator: members added and removed
# through the console's browse dialog, five to a request, the built-in
# groups kept, a refused batch that loses no member, and a Qlink renamed
# and refused while registered. Arguments: qlsim qlconsole library-path.
set -euo pipefail
qlsim=$1 qlconsole=$2
export QL_LIBRARY_PATH=$3
export QL_PROFILE_DIR=$(mktemp -d)
work=$(mktemp -d)
simpid=
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$QL_PROFILE_DIR" "$work"' EXIT
source "$(dirname "$0")/console_session.sh"

# One Qlink of another service type, which no Qlink group may hold.
cat >"$work/sdb.txt" <<'SDB'
QSIM-SDB 1
o 16 SDB.SALES
a 500 V#M#OAM#ALPHA
SDB
cat >"$work/sim.conf" <<'CONF'
service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ
user ADMIN
sdb-context SDB.SALES
close-linger 200
qlink PELMORA#LINK1#CSTA#ALPHA
CONF
start_sim "$qlsim"

# ---- Devices D01-D19, then a device group of twelve (5 + 5 + 2 inserted) ----
{
  echo "type 11 create PBX Device in SDB.SALES"; echo enter; echo "click 8195"
  for n in $(seq -w 1 18); do echo "type 8208 D$n"; echo "click 1"; done
  echo "click 8195"; echo "type 8208 D19"; echo "click 1"
  echo "expect created D19.SDB.SALES"
  echo "type 11 create PBX Device Group in SDB.SALES"; echo enter
  echo "click 8194"; echo "type 8208 G12"; echo "click 1"
  echo "click 8225"
  for n in $(seq -w 1 12); do echo "add 10 D$n.SDB.SALES"; done
  echo "click 1"; echo "click 1"
  echo "expect applied G12.SDB.SALES"
  echo "click 2"
} >"$work/twelve.script"
run twelve --demo
holds G12 402 $(for n in $(seq -w 1 12); do echo D$n.SDB.SALES; done)
[ "$(requests 7)" = 3 ] || fail "twelve members took $(requests 7) insert requests"

# ---- The same group edited to seven others: 3 deletes (5 + 5 + 2), 2 inserts ----
{
  echo "type 11 open the pages of G12"; echo enter
  echo "expect D12.SDB.SALES"
  for n in $(seq -w 1 12); do echo "add 8224 D$n.SDB.SALES"; done
  echo "click 8226"
  echo "click 8225"
  for n in $(seq 13 19); do echo "add 10 D$n.SDB.SALES"; done
  echo "click 1"; echo "click 1"
  echo "expect applied G12.SDB.SALES"
  echo "click 2"
} >"$work/seven.script"
run seven
holds G12 402 $(for n in $(seq 13 19); do echo D$n.SDB.SALES; done)
[ "$(requests 11)" = 3 ] || fail "twelve removals took $(requests 11) delete requests"
[ "$(requests 7)" = 5 ] || fail "seven additions took $(( $(requests 7) - 3 )) insert requests"

# ---- Only the flag changed: one modify and no member request; a double
# click removes the entry at once, and Cancel stores nothing of it ----
inserts=$(requests 7) deletes=$(requests 11) modifies=$(requests 21)
cat >"$work/flag.script" <<'SCRIPT'
type 11 open the pages of G12
enter
expect D19.SDB.SALES
click 1025
click 1
expect applied G12.SDB.SALES
type 11 open the pages of G12
enter
dblclick 8224 D13.SDB.SALES
click 2
expect closed G12.SDB.SALES
click 2
SCRIPT
run flag
shows flag 'list       8224 "" ["D14.SDB.SALES"'
holds G12 401 TRUE
holds G12 402 $(for n in $(seq 13 19); do echo D$n.SDB.SALES; done)
[ "$(requests 7)/$(requests 11)/$(requests 21)" = "$inserts/$deletes/$((modifies + 1))" ] ||
  fail "a flag change sent more than its modify"

# ---- The built-in groups: no page, neither moved nor deleted ----
cat >"$work/builtin.script" <<'SCRIPT'
type 11 create PBX Device Group in SDB.SALES
enter
type 8208 Any Device
click 1
type 11 create Qserver PBX in SDB.SALES
enter
type 8208 ANY PBX
click 1
type 11 open the pages of Any Device
enter
expect no pages for Any Device.SDB.SALES
type 11 move Any Device to OU.SDB.SALES
enter
expect The [Any Device] PBX Device Group object may not be moved.
click 1
expect move refused
type 11 delete Any Device
enter
expect The [Any Device] PBX Device Group object may not be deleted.
click 1
expect delete refused
type 11 move ANY PBX to OU.SDB.SALES
enter
expect The [ANY PBX] Qserver PBX object may not be moved.
click 1
expect move refused
type 11 delete ANY PBX
enter
expect The [ANY PBX] Qserver PBX object may not be deleted.
click 1
expect delete refused
click 2
SCRIPT
run builtin

# ---- Qlinks: six created, one renamed, the registered one refused ----
{
  echo "type 11 create Qserver Service in SDB.SALES"; echo enter; echo "click 8195"
  for n in 1 2 3 4 5; do echo "type 359 v"; echo "type 366 l$n"; echo "type 1004 alpha"; echo "click 1"; done
  echo "type 359 v"; echo "type 366 l9"; echo "type 1004 alpha"; echo "click 1"
  echo "type 359 pelmora"; echo "type 366 link1"; echo "click 8195"; echo "type 1004 alpha"; echo "click 1"
  echo "expect created PELMORA#LINK1#CSTA#ALPHA.SDB.SALES"
  echo "type 11 rename V#L9#CSTA#ALPHA to x"; echo enter
  echo "set 366 l6"; echo "expect \"V#L6#CSTA#ALPHA\""; echo "click 1"
  echo "expect renamed to V#L6#CSTA#ALPHA.SDB.SALES"
  echo "type 11 rename PELMORA#LINK1#CSTA#ALPHA to x"; echo enter
  echo "expect Qlink [PELMORA#LINK1#CSTA#ALPHA] is actively registered with a Qserver and may not be modified."
  echo "click 1"; echo "expect rename refused"
  echo "type 11 delete PELMORA#LINK1#CSTA#ALPHA"; echo enter
  echo "expect Qlink [PELMORA#LINK1#CSTA#ALPHA] is actively registered with a Qserver and may not be modified."
  echo "click 1"; echo "expect delete refused"
  echo "click 2"
} >"$work/qlinks.script"
run qlinks
values V#L6#CSTA#ALPHA 510 | grep -qx 2 || { record V#L6#CSTA#ALPHA; fail "the renamed Qlink lost its record"; }
[ -z "$(record V#L9#CSTA#ALPHA)" ] || fail "the old name is still stored"
[ -n "$(record PELMORA#LINK1#CSTA#ALPHA)" ] || fail "the registered Qlink is gone from the database"

# ---- A Qlink group whose second batch is refused: nothing lost, nothing twice ----
printf 'object Qserver Service\tV#M#OAM#ALPHA.SDB.SALES\n' >>"$QL_PROFILE_DIR/console-directory.txt"
{
  echo "type 11 create Qserver PBX in SDB.SALES"; echo enter
  echo "click 8194"; echo "type 8208 QG"; echo "click 1"
  echo "click 1027"
  for n in 1 2 3 4 5 6; do echo "add 10 V#L$n#CSTA#ALPHA.SDB.SALES"; done
  echo "add 10 V#M#OAM#ALPHA.SDB.SALES"
  echo "click 1"; echo "click 1"
  echo "expect Insert attribute failed - Only CSTA type Qlinks are allowed in a Qlink Group (585), Field = Qlink Name."
  echo "click 1"
  echo "expect \"Properties of QG.SDB.SALES\""
  echo "select 1026 V#M#OAM#ALPHA.SDB.SALES"; echo "click 1028"
  echo "click 1"
  echo "expect applied QG.SDB.SALES"
  echo "click 2"
} >"$work/qlinkgroup.script"
run qlinkgroup
# The six call-control Qlinks, each once.
holds QG 601 $(for n in 1 2 3 4 5 6; do echo "V#L$n#CSTA#ALPHA.SDB.SALES"; done)
echo ok
