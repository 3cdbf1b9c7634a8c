#!/usr/bin/env bash
# A private PostgreSQL cluster on 127.0.0.1 for the tests and the demo.
#   pg-cluster.sh start DIR [PORT]   create (once) and start the cluster of DIR, print its port
#   pg-cluster.sh stop DIR           stop it (a missing or stopped cluster is not an error)
#   pg-cluster.sh discard DIR        stop it and remove its files
#   pg-cluster.sh fresh DIR NAME     a new cluster for DIR (any earlier one removed) with the template NAME
#   pg-cluster.sh template DIR NAME  (re)create database NAME from the reference schema
#   pg-cluster.sh demo DIR NAME      (re)create database NAME with the schema and the demo data
#   pg-cluster.sh running DIR        succeed when the cluster of DIR runs
#   pg-cluster.sh has DIR NAME       succeed when the running cluster of DIR holds database NAME
# PostgreSQL refuses to run as root, so as root the cluster belongs to the postgres user. DIR keeps
# the port and the name of the cluster's own folder; the cluster (data, socket, server log) lives in
# a temporary folder of its owner, because DIR may sit below a folder the postgres user cannot
# enter (a checkout in root's home).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
schema_dir=$(cd "$here/../db/postgres" && pwd)

pgbin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    if [ -x "$d/pg_ctl" ]; then echo "$d"; return; fi
  done
  dirname "$(command -v pg_ctl)"
}
BIN=$(pgbin)

as_owner() {
  if [ "$(id -u)" = 0 ]; then
    (cd / && runuser -u postgres -- "$@")  # from a folder the postgres user can enter
  else
    "$@"
  fi
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

psql_to() {
  local dir=$1 db=$2; shift 2
  PGCONNECT_TIMEOUT=10 "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$(cat "$dir/port")" -U postgres -d "$db" "$@"
}

cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|discard|fresh|template|demo|running|has DIR [ARG]" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# The cluster's folder recorded in DIR ("" when there is none yet).
cluster_of() {
  local work
  work=$(cat "$dir/cluster" 2>/dev/null || true)
  if [ -n "$work" ] && [ -d "$work" ]; then echo "$work"; fi
}

stop_cluster() {
  local work
  work=$(cluster_of)
  if [ -n "$work" ] && [ -f "$work/data/PG_VERSION" ]; then
    as_owner "$BIN/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

case "$cmd" in
start)
  work=$(cluster_of)
  if [ -z "$work" ]; then
    if [ "$(id -u)" = 0 ]; then
      work=$(mktemp -d /tmp/quorvel-pg.XXXXXX)
      chown postgres: "$work"
    else
      work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-pg.XXXXXX")
    fi
    echo "$work" >"$dir/cluster"
  fi
  data="$work/data"
  if [ ! -f "$data/PG_VERSION" ]; then
    as_owner "$BIN/initdb" -D "$data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  if as_owner "$BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    cat "$dir/port"; exit 0
  fi
  port=${3:-}
  for attempt in 1 2 3 4 5 6 7 8; do
    if [ -z "${3:-}" ]; then
      port=$(( 20000 + (RANDOM * 7 + $$ + attempt * 131) % 30000 ))
      port_in_use "$port" && continue
    fi
    if as_owner "$BIN/pg_ctl" -D "$data" -l "$work/server.log" -w -t 60 \
         -o "-c listen_addresses=127.0.0.1 -p $port -k $work -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      echo "$port"
      exit 0
    fi
    [ -n "${3:-}" ] && break
  done
  echo "PostgreSQL did not start; see $work/server.log" >&2
  tail -20 "$work/server.log" >&2 || true
  exit 1
  ;;
stop)
  stop_cluster
  ;;
discard)
  stop_cluster
  work=$(cluster_of)
  [ -z "$work" ] || rm -rf "$work"
  rm -f "$dir/cluster" "$dir/port"
  ;;
fresh)
  name=${3:?template name}
  "$0" discard "$dir"
  rm -rf "$dir/data"  # the cluster of an earlier layout, kept in DIR itself
  "$0" start "$dir" >/dev/null
  "$0" template "$dir" "$name"
  ;;
template|demo)
  name=${3:?database name}
  psql_to "$dir" postgres -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" -c "CREATE DATABASE \"$name\""
  psql_to "$dir" "$name" -f "$schema_dir/schema.sql" >/dev/null
  if [ "$cmd" = demo ]; then
    psql_to "$dir" "$name" -f "$schema_dir/demo.sql" >/dev/null
  fi
  ;;
running)
  work=$(cluster_of)
  [ -n "$work" ] && [ -f "$work/data/PG_VERSION" ] && as_owner "$BIN/pg_ctl" -D "$work/data" status >/dev/null 2>&1 \
    || exit 1
  ;;
has)
  name=${3:?database name}
  found=$(echo "SELECT 1 FROM pg_database WHERE datname = :'name'" | psql_to "$dir" postgres -tA -v name="$name")
  [ "$found" = 1 ]
  ;;
*)
  echo "unknown command $cmd" >&2; exit 2 ;;
esac
