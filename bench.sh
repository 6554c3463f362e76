#!/usr/bin/env bash
# Builds the benchmark programs in release mode and runs the ones named (all when none is); only
# the named ones are built. BENCH_BUILD_JOBS limits the parallel compilations.
# The programs are built with -O3 -DNDEBUG; the "Library was built as DEBUG" warning they print
# is about Debian's Google Benchmark library itself (built without NDEBUG), not about them.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BENCH=ON -DVELMO_TESTS=OFF >/dev/null
progs=("$@")
jobs=(${BENCH_BUILD_JOBS:+-j"$BENCH_BUILD_JOBS"})
if [ ${#progs[@]} -eq 0 ]; then
  cmake --build build-bench "${jobs[@]}"
else
  cmake --build build-bench "${jobs[@]}" --target "${progs[@]}"
fi
if [ ${#progs[@]} -eq 0 ]; then
  mapfile -t progs < <(find build-bench/bench -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
for p in "${progs[@]}"; do ./build-bench/bench/"$p"; done
