#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test. Used as is by CI.
set -euo pipefail
cd "$(dirname "$0")"

if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
  bash scripts/install-deps.sh
fi

# The folder order of cmake/tiers.txt, in include lines and CMake dependencies.
python3 scripts/check-layers.py

build=${BUILD_DIR:-build}
# Line tables (-g1) are all the sanitizers' reports need; full debug information doubled the
# objects and the precompiled header, and a fifth of the compile time went into it.
# Warnings fail the build of the project's own code (VELMO_WERROR=OFF turns that off, e.g. for a
# compiler newer than the one CI uses, whose new warnings are not fixed yet).
cmake -S . -B "$build" -G Ninja -DVELMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DVELMO_WERROR="${VELMO_WERROR:-ON}" >/dev/null

# clang's thread-safety analysis over every unit that sees a lock annotation, whatever compiler
# builds it: the configured tree's compile commands run again with -fsyntax-only (no object, no
# link), an access without the lock that guards it failing as an error.
python3 scripts/check-thread-safety.py "$build"

cmake --build "$build"

# The build's batches cannot break: no file-local name declared by two files of a batched
# target, and each target of several batches compiled as one unit, syntax only.
python3 scripts/check-unity.py "$build"
# How much of the start-up link order (apps/programme/ordre-demarrage.ld) still names the
# program's functions: below its floor, the list must be written again.
python3 scripts/ordre-demarrage.py --verifier "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest -j"$(nproc)" --output-on-failure --timeout 300 "$@"
