#!/usr/bin/env bash
# Fuzzes the readers of outside bytes and text with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang). Not part of the tests nor of CI.
#
#   ./fuzz.sh [-j <parallel runs>] <target...|all> <seconds per target>
#
# Installs clang and its fuzzer runtime when missing, builds in build-fuzz/, seeds each target
# from fuzz/seeds/<target>/ (and from what the target generates itself), keeps the growing corpus
# in fuzz/corpus/<target>/ and every crash, time-out or memory excess in fuzz/crashes/<target>/
# (replay one with: build-fuzz/fuzz/fuzz_<target> <file>). A run goes on after a crash, so one
# fault does not hide the others. Prints per target the executions and executions per second.
set -euo pipefail
cd "$(dirname "$0")"

paralleles=1
if [ "${1:-}" = "-j" ]; then
  paralleles=$2
  shift 2
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [-j <parallel runs>] <target...|all> <seconds>" >&2
  exit 2
fi
demandees=("${@:1:$#-1}")
secondes=${!#}

# --- what is missing: the project's packages, clang and its fuzzer runtime ---------------------
if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
  bash scripts/install-deps.sh clang-14 libclang-rt-14-dev
fi

# --- build -----------------------------------------------------------------------------------
build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DVELMO_FUZZ=ON -DVELMO_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
mapfile -t toutes < <(sed -n 's/^velmo_fuzz(\([a-z0-9_]*\) .*/\1/p' fuzz/*/CMakeLists.txt)
if [ "${demandees[*]}" = all ]; then
  cibles=("${toutes[@]}")
else
  for cible in "${demandees[@]}"; do
    if [[ ! " ${toutes[*]} " =~ " $cible " ]]; then
      echo "fuzz: unknown target $cible (targets: ${toutes[*]})" >&2
      exit 2
    fi
  done
  cibles=("${demandees[@]}")
fi
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-4}" --target "${cibles[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# --- one run ---------------------------------------------------------------------------------
lancer() {
  local t=$1
  local prog=$build/fuzz/fuzz_$t
  local corpus=fuzz/corpus/$t crashes=fuzz/crashes/$t graines=$build/graines/$t
  local journal=$build/journaux/$t.log
  mkdir -p "$corpus" "$crashes" "$graines" "$build/journaux"
  # Seeds the target makes itself (certificates, PFX files, TLS flights), once.
  if [ -z "$(ls -A "$graines")" ] && grep -q EcrireGrainesSiDemande fuzz/*/"fuzz_$t.cpp"; then
    VELMO_FUZZ_GRAINES=$PWD/$graines "$prog" >/dev/null 2>&1 || true
  fi
  local dossiers=("$corpus" "$graines")
  [ -d "fuzz/seeds/$t" ] && dossiers+=("fuzz/seeds/$t")
  local avant
  avant=$(find "$crashes" -type f | wc -l)
  local debut=$SECONDS
  # Fork mode with one worker: a crash is kept and the run goes on with the next input.
  "$prog" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$secondes" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
    -artifact_prefix="$crashes/" "${dossiers[@]}" >"$journal" 2>&1 || true
  local duree=$((SECONDS - debut))
  local apres
  apres=$(find "$crashes" -type f | wc -l)
  # The last status line of the fork mode: "#<executions>: cov: ...".
  local ligne execs parsec
  ligne=$(grep -a -E '^#[0-9]+: cov:' "$journal" | tail -1 || true)
  execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$ligne")
  execs=${execs:-0}
  parsec=$((execs / (duree > 0 ? duree : 1)))
  printf '%-16s %12s executions %8s exec/s %6ss  new crashes: %d (fuzz/crashes/%s)\n' \
    "$t" "${execs:-?}" "${parsec:-?}" "$duree" $((apres - avant)) "$t"
}

enCours=0
for t in "${cibles[@]}"; do
  if [ "$enCours" -ge "$paralleles" ]; then
    wait -n || true
    enCours=$((enCours - 1))
  fi
  lancer "$t" &
  enCours=$((enCours + 1))
done
wait
