#!/usr/bin/env bash
# The clang build refuses an access to annotated state from a thread that does not hold what
# guards it: the snippet compiles as it stands, and each planted fault (FAUTE_<name>, defined on
# the command line) fails with a thread-safety error, not with any other. Exits 77 (skipped)
# without clang.
#
#   verifier-analyse-threads.sh <clang++ or empty> <source root> <snippet> <include dirs, ';'-separated> <fault>...
set -uo pipefail
clang=$1
racine=$2
source=$3
IFS=';' read -r -a dossiers <<<"$4"
shift 4
if [ -z "$clang" ] || ! command -v "$clang" >/dev/null 2>&1; then
  echo "no clang++: skipped"
  exit 77
fi
options=(-std=c++20 -DQT_NO_KEYWORDS -I"$racine")
for d in "${dossiers[@]}"; do
  [ -n "$d" ] && options+=(-isystem "$d")
done
compiler() {
  "$clang" "${options[@]}" -Wthread-safety -Werror -fsyntax-only "$@" "$source" 2>&1
}

echec=0
if ! sortie=$(compiler); then
  echo "the right accesses do not compile:"
  echo "$sortie"
  echec=1
fi
for faute in "$@"; do
  if sortie=$(compiler -DFAUTE_"$faute"); then
    echo "FAUTE_$faute compiles: the analysis missed it"
    echec=1
  elif ! grep -q -- '-Werror,-Wthread-safety' <<<"$sortie"; then
    echo "FAUTE_$faute fails for another reason than the analysis:"
    echo "$sortie"
    echec=1
  fi
done
exit $echec
