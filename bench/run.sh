#!/usr/bin/env bash
# Builds and runs every benchmark under bench/ and prints their figures, each beside its floor
# measured in the same run (the bare round trip through Connection, the bare spool of a block, the
# bare spool-and-answer receiver) and the ratio to it. The database benchmarks get a private
# PostgreSQL cluster with the reference schema for the run.
#   bench/run.sh [benchmark options, e.g. --benchmark_filter=Parse]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVEL_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
pgdir="$build/pgbench"
export QUORVEL_TEST_PGDIR="$pgdir" QUORVEL_PG_TEMPLATE=quorvel_bench_template QT_QPA_PLATFORM=offscreen
"$top/scripts/pg-cluster.sh" fresh "$pgdir" "$QUORVEL_PG_TEMPLATE" >/dev/null
trap '"$top/scripts/pg-cluster.sh" discard "$pgdir"' EXIT
echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
