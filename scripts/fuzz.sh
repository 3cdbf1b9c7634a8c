#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer
# on, Qt's own assertions on) into build-fuzz/ (or $QUORVEL_FUZZ_DIR) and runs them side by side for
# a bounded time each. A crash, a sanitizer report, an input that runs over 30 seconds (a hang: the
# slowest formula the interpreter lets run takes under a second in a release build, a few under the
# sanitizers) or over the memory limit fails; the input that did it is kept beside the build as
# fuzz-<target>-*.
#   scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORVEL_FUZZ_DIR:-$top/build-fuzz}
seconds=${1:-60}
targets=(inbound mllp formula)
"$top/scripts/install-deps.sh"
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Debug keeps Qt's assertions; optimised, so that the fuzzers run many inputs a second.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O2" -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVEL_FUZZ=ON -DQUORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  "$build/tests/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-$target-" "$corpus" "$top/tests/fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  found=0
  wait "${pids[$i]}" || found=1
  if [ "$found" = 0 ]; then
    echo "== fuzz_${targets[$i]}: no finding"
  else
    echo "== fuzz_${targets[$i]}: FINDING"
    failed=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ *DONE' "$build/fuzz-${targets[$i]}.log" || true
  [ "$found" = 0 ] || tail -60 "$build/fuzz-${targets[$i]}.log"
done
exit "$failed"
