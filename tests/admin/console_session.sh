# Sourced by the console's script tests: the simulator started on a free
# port offset with its security database in a file, the console program
# run by script, and what the database then holds.
# Needs: qlconsole, work (a scratch directory), and before start_sim the
# configuration in $work/sim.conf (the database file is added to it).

fail() { echo "FAIL: $*"; exit 1; }

# Starts the simulator (logging what it receives into $work/sim.out).
start_sim() {
  echo "sdb-file $work/sdb.txt" >>"$work/sim.conf"
  mkfifo "$work/in"
  "$1" --log "$work/sim.conf" free <"$work/in" >"$work/sim.out" 2>&1 &
  simpid=$!
  exec 3>"$work/in"
  for _ in $(seq 100); do grep -q ready "$work/sim.out" && break; sleep 0.05; done
  grep -q ready "$work/sim.out" || { cat "$work/sim.out"; fail "the simulator did not start"; }
  export QL_IPX_PORT_OFFSET=$(sed -n 's/^ready //p' "$work/sim.out")
}

# The attribute lines of the object whose key is $1 in the database file,
# as "id value".
record() {
  awk -v key="$1" '
    function flush() { if (found) printf "%s", lines; lines = ""; found = 0 }
    /^o / { flush() }
    /^a / { line = substr($0, 3); lines = lines line "\n"
            if (($2 % 100) == 0 && substr($0, length($2) + 4) == key) found = 1 }
    END { flush() }' "$work/sdb.txt"
}
# The values of attribute $2 of object $1, one a line.
values() { record "$1" | awk -v id="$2" '$1 == id { sub(/^[0-9]+ /, ""); print }'; }

# Runs $work/$1.script (further arguments go to the console), the
# transcript into $work/$1.out.
run() {
  "$qlconsole" "${@:2}" --script "$work/$1.script" >"$work/$1.out" 2>&1 || { cat "$work/$1.out"; fail "script $1"; }
}
shows() { grep -qF -- "$2" "$work/$1.out" || { cat "$work/$1.out"; fail "$1 does not show: $2"; }; }

# How many requests of sdb type $1 the simulator has received so far.
requests() { grep -c "OAM#ALPHA: class 22 type $1\$" "$work/sim.out" || true; }
# Fails unless object $1 holds exactly the values $3... of attribute $2 (in
# any order, each as often as given).
holds() {
  local object=$1 id=$2; shift 2
  [ "$(values "$object" "$id" | sort)" = "$(printf '%s\n' "$@" | sort)" ] ||
    { record "$object"; fail "$object does not hold exactly: $*"; }
}
