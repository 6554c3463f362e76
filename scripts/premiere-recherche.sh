#!/bin/sh
# Runs bench/premiere_recherche (release build) RUNS times, each a fresh process pinned to the
# processors CPUS, and prints each run's lines, then the medians of the first search and of the
# later ones (wall and processor time, ms). Usage:
#   scripts/premiere-recherche.sh [build-folder] [runs] [candidates] [delay-ms] [cpus]
set -eu
BUILD=${1:-build-rel}
RUNS=${2:-7}
CANDIDATS=${3:-1}
DELAI=${4:-0}
CPUS=${5:-2,3}
PROGRAMME="$BUILD/bench/premiere_recherche"
[ -x "$PROGRAMME" ] || { echo "no $PROGRAMME: build the premiere_recherche target" >&2; exit 2; }
echo "load: $(uptime)"
SORTIE=$(mktemp)
trap 'rm -f "$SORTIE"' EXIT
i=0
while [ "$i" -lt "$RUNS" ]; do
  taskset -c "$CPUS" "$PROGRAMME" "$CANDIDATS" "$DELAI" 3 | tee -a "$SORTIE"
  i=$((i + 1))
done
awk '
  function mediane(t, n,   i, j, x) {
    for (i = 2; i <= n; i++) { x = t[i]; for (j = i - 1; j >= 1 && t[j] > x; j--) t[j + 1] = t[j]; t[j + 1] = x }
    return n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
  }
  /^recherche/ {
    split($3, m, "="); split($4, p, "=")
    if ($2 == 1) { n1++; m1[n1] = m[2]; p1[n1] = p[2] } else { n2++; m2[n2] = m[2]; p2[n2] = p[2] }
  }
  END {
    printf "first search (%d runs): wall %.1f ms, processor %.1f ms (medians)\n", n1, mediane(m1, n1), mediane(p1, n1)
    printf "later searches (%d): wall %.1f ms, processor %.1f ms (medians)\n", n2, mediane(m2, n2), mediane(p2, n2)
  }' "$SORTIE"
