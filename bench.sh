#!/usr/bin/env bash
# Builds the benchmark programs in release mode and runs the ones named (all when none is); only
# the named ones are built. BENCH_BUILD_JOBS limits the parallel compilations.
# The programs are built with -O3 -DNDEBUG; the "Library was built as DEBUG" warning they print
# is about Debian's Google Benchmark library itself (built without NDEBUG), not about them.
# Every program ends with its targets, one "cible" line each beside the figure it judges
# (bench/Cibles.h); the run ends with each program's wall time and processor time (its own and
# its children's) and the totals: on a core other work shares, a program whose benchmarks count
# processor time runs until enough of it is counted, so its wall time grows with the load while
# its processor time does not. A program that
# fails is named there and the run goes on (the exit status is then 1). Pin the whole run with
# taskset (`taskset -c 3 ./bench.sh`): the programs that start a processor hog, a server or a
# child keep to the processors they were given.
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
  # Every program of the folder but the bare window bench_demarrage_lanceur starts.
  mapfile -t progs < <(find build-bench/bench -maxdepth 1 -type f -executable \
    ! -name fenetre_qt_nue -printf '%f\n' | sort)
fi
# The processor time of the programs run so far, in milliseconds, from what the builtin times
# printed into $1: it must run in this shell (`times >"$f"`), since a subshell's children are
# its own.
ms_times() {
  awk 'NR == 2 {
    ms = 0
    for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); ms += (t[1] * 60 + t[2]) * 1000 }
    printf "%d\n", ms
  }' "$1"
}
fichier_times=$(mktemp)
trap 'rm -f "$fichier_times"' EXIT
bilan=()
echecs=0
total=0
total_processeur=0
for p in "${progs[@]}"; do
  echo "=== $p"
  debut=$(date +%s%N)
  times >"$fichier_times"
  processeur_avant=$(ms_times "$fichier_times")
  statut=0
  ./build-bench/bench/"$p" || statut=$?
  ms=$((($(date +%s%N) - debut) / 1000000))
  times >"$fichier_times"
  ms_processeur=$(($(ms_times "$fichier_times") - processeur_avant))
  total=$((total + ms))
  total_processeur=$((total_processeur + ms_processeur))
  ligne=$(awk -v p="$p" -v ms="$ms" -v mp="$ms_processeur" \
    'BEGIN { printf "%-34s %8.1f s  processeur %8.1f s", p, ms / 1000, mp / 1000 }')
  if [ "$statut" -ne 0 ]; then
    ligne+="  échec (code $statut)"
    echecs=1
  fi
  bilan+=("$ligne")
done
echo
echo "=== Durées"
printf '%s\n' "${bilan[@]}"
awk -v ms="$total" -v mp="$total_processeur" 'BEGIN {
  printf "%-34s %8.1f s (%.1f min)  processeur %8.1f s (%.1f min)\n", "total", ms / 1000, ms / 60000,
    mp / 1000, mp / 60000
}'
exit "$echecs"
