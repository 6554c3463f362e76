#!/usr/bin/env bash
# The clang build refuses an access to annotated state from a thread that does not hold what
# guards it: AccesThreads.cpp compiles as it stands, and each of its planted faults fails with a
# thread-safety error (not with any other). Exits 77 (skipped) without clang.
#
#   verifier-analyse.sh <clang++ or empty> <source root>
set -uo pipefail
clang=$1
racine=$2
if [ -z "$clang" ] || ! command -v "$clang" >/dev/null 2>&1; then
  echo "no clang++: skipped"
  exit 77
fi
source=$racine/tests/platform/base/analyse/AccesThreads.cpp
compiler() {
  "$clang" -std=c++20 -I"$racine" -Wthread-safety -Werror -fsyntax-only "$@" "$source" 2>&1
}

echec=0
if ! sortie=$(compiler); then
  echo "the right accesses do not compile:"
  echo "$sortie"
  echec=1
fi
for faute in ECRITURE_SANS_VERROU LECTURE_SANS_VERROU POINTE_SANS_VERROU APPEL_SANS_VERROU \
  VERROU_RELACHE HORS_DE_SON_THREAD; do
  if sortie=$(compiler -DFAUTE_$faute); then
    echo "FAUTE_$faute compiles: the analysis missed it"
    echec=1
  elif ! grep -q -- '-Werror,-Wthread-safety' <<<"$sortie"; then
    echo "FAUTE_$faute fails for another reason than the analysis:"
    echo "$sortie"
    echec=1
  fi
done
exit $echec
