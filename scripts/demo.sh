#!/usr/bin/env bash
# The demo command: sets up what Quorvel needs on this machine and runs it on the reference
# database with its demo data. The engine logs in as the demo operator by itself and sends the
# demo orders as files into the demo's request folder; a few seconds later a result for the first
# of them (db/postgres/demo-results/) arrives in the result folder, and the engine stores it.
#   scripts/demo.sh [--fresh] [--no-install] [--no-build] [--no-result]
#     --fresh       load the demo data again, so that its orders are pending and go out once more
#     --no-install  do not install missing Debian packages
#     --no-build    run the build as it stands
#     --no-result   do not deliver the demo result
# Everything of the demo lives in one folder, kept between runs: $QUORVEL_DEMO_DIR, by default
# demo-data/ in the source tree (settings, requests/, results/, and in pg/ the port and place of the
# database cluster, which itself sits in a temporary folder of the database user: once that is
# cleared, for instance by a restart, the demo data are loaded afresh). The settings are written
# once; edit them in the control panel, or delete config/ to get the demo's again.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVEL_BUILD_DIR:-$top/build}
demo=${QUORVEL_DEMO_DIR:-$top/demo-data}
database=quorvel

# An interruption during the set-up still stops the database cluster (the EXIT trap below).
trap 'exit 130' INT TERM
fresh=; install=1; build_it=1; result=1
for arg in "$@"; do
  case $arg in
  --fresh) fresh=1 ;;
  --no-install) install= ;;
  --no-build) build_it= ;;
  --no-result) result= ;;
  -h|--help) sed -n '6,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) sed -n '6,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

[ -z "$install" ] || "$top/scripts/install-deps.sh"
[ -z "$build_it" ] || "$top/scripts/build.sh"
bin=$build/bin
for program in quorvel quorvel-regsvr libQuorvel_User.so; do
  [ -e "$bin/$program" ] || { echo "$bin/$program is missing: build first (scripts/build.sh)" >&2; exit 1; }
done

mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
pg=$demo/pg
config=$demo/config
mkdir -p "$pg" "$config" "$demo/requests" "$demo/results"

# The reference database, on the port of the last run when it is still free (the settings name it).
cluster=$top/scripts/pg-cluster.sh
was_running=; "$cluster" running "$pg" && was_running=1
port=
[ ! -f "$pg/port" ] || port=$("$cluster" start "$pg" "$(cat "$pg/port")" 2>/dev/null) || port=
[ -n "$port" ] || port=$("$cluster" start "$pg")
stop_cluster() { [ -n "$was_running" ] || "$cluster" stop "$pg"; }
trap stop_cluster EXIT
if [ -n "$fresh" ] || ! "$cluster" has "$pg" "$database"; then
  echo "Loading the reference database with its demo data..."
  "$cluster" demo "$pg" "$database"
fi

export QUORVEL_CONFIG_DIR=$config
"$bin/quorvel-regsvr" "$bin/libQuorvel_User.so" >/dev/null

# An INI value in quotes, so that commas and blanks in a path stay as they are.
ini_text() { local v=${1//\\/\\\\}; printf '"%s"' "${v//\"/\\\"}"; }
server_ini="$config/PELMOR Current User.ini"
if [ ! -f "$config/Quorvel.ini" ]; then
  cat >"$config/Quorvel.ini" <<EOF
[Connection]
ConnectionMode=-1
LISId=ZEV_LAB

[Directory]
Requests=$(ini_text "$demo/requests")
Results=$(ini_text "$demo/results")
EOF
  cat >"$server_ini" <<EOF
[Connection]
Provider=PostgreSQL
Server=127.0.0.1
Port=$port
Catalog=$database
Database=PASSWORD
User=postgres
Password=
EOF
  # The demo operator, remembered; the log-in window stores the password protected once it has
  # logged in with it.
  cat >"$config/Quorvel Log-In.ini" <<EOF
[Flavor]
Mocha=1001
Cappuccino=demo123
EOF
elif [ -f "$server_ini" ]; then
  sed -i "s/^Port=.*/Port=$port/" "$server_ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: Quorvel runs with the offscreen platform, so its windows are not shown."
  export QT_QPA_PLATFORM=offscreen
fi
logs=${QUORVEL_PROGRAM_DIR:-$bin}
echo "Quorvel runs on the reference database at 127.0.0.1:$port as the demo operator 1001."
echo "Order files appear in $demo/requests; the logs are in $logs. Ctrl-C ends the demo."

"$bin/quorvel" &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null || true' INT TERM
if [ -n "$result" ]; then
  # The result comes back once the orders have gone out. The repository keeps it with LF line ends
  # to stay readable; it arrives as an instrument writes it, segments ended by CR, under a name the
  # result poll skips until it is complete.
  sleep 5 & wait $! || true
  kill "$!" 2>/dev/null || true
  if kill -0 "$pid" 2>/dev/null; then
    tr '\n' '\r' <"$top/db/postgres/demo-results/2600101.hl7" >"$demo/results/.2600101.part"
    mv -f "$demo/results/.2600101.part" "$demo/results/2600101.hl7"
    echo "A result for barcode 2600101 is in $demo/results: Quorvel stores it within five seconds."
  fi
fi
while kill -0 "$pid" 2>/dev/null; do
  wait "$pid" || true
done
