#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#   fuzz/run.sh [SECONDS_EACH]     (45 by default)
# A finding fails the run; its input is left in build-fuzz/findings/, to be
# kept as a fixture in tests/fixtures/ with a test beside the others.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}

cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRIX4_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)"

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/rix4_fuzz_seeds "$seeds/modules" "$seeds/options"
# The magazine's own tunes, where a build has made them.
for tune in build-asan/rix4_1.s3m build-asan/rix4_2.s3m build/rix4_1.s3m build/rix4_2.s3m; do
  if [ -f "$tune" ]; then cp "$tune" "$seeds/modules/"; fi
done

export ASAN_OPTIONS="halt_on_error=1:print_stacktrace=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy
findings="$PWD/build-fuzz/findings"
mkdir -p "$findings"

# The targets run side by side, as many at a time as there are cores, each
# for the same number of seconds as when they run one after another.
jobs=$(nproc)
fuzz() {  # fuzz TARGET: runs it and leaves its exit status in build-fuzz/TARGET.status
  local target=$1 corpus=build-fuzz/corpus/$1 input=$seeds/modules code=0
  mkdir -p "$corpus"
  if [ "$target" = options ]; then input=$seeds/options; fi
  build-fuzz/rix4_${target}_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" "$input" \
    >"build-fuzz/$target.log" 2>&1 || code=$?
  echo "$code" >"build-fuzz/$target.status"
}
targets=(options header load)
for target in "${targets[@]}"; do
  rm -f "build-fuzz/$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $target for ${seconds}s"
  fuzz "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  log=build-fuzz/$target.log
  if [ "$(cat "build-fuzz/$target.status" 2>/dev/null)" = 0 ]; then
    echo "$target: $(grep -E "^stat::number_of_executed_units" "$log" || true)"
  else
    grep -v '^ALSA' "$log" | tail -n 60
    echo "fuzzing $target found a fault; its input is in $findings"
    status=1
  fi
done
exit $status
