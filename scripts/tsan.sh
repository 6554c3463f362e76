#!/usr/bin/env bash
# Builds the threaded test suites with ThreadSanitizer (gcc's -fsanitize=thread, -g1 -O1) into a
# build folder of their own and runs them: a data race the tests meet fails the run, with
# ThreadSanitizer's report in the suite's output. Not part of ./test.sh: a build of its own, and
# runs some five times slower than the other sanitizers'. Run it after a change to threads,
# locks or waits.
#
#   scripts/tsan.sh [ctest arguments...]     e.g. --repeat until-fail:3, -R ClientHttp
#
# TSAN_BUILD_DIR (build-tsan), TSAN_BUILD_JOBS (parallel compilations, ninja's default when
# unset), TSAN_TEST_JOBS (suites run at once, the processors when unset) and TSAN_SUITES (the
# test programs, space-separated) change what it does.
# The helpers the tests start (servers, proxies, simulators, the test program run again) are
# started with fork and exec, which ThreadSanitizer follows (tests/support/Programme.h). The
# suppressions (scripts/tsan.supp) name libraries that are not instrumented, never the
# project's code; each line says why.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; then
  bash scripts/install-deps.sh
fi

build=${TSAN_BUILD_DIR:-build-tsan}
# The HTTP layer and what stands on it (SOAP, mail, the update client), the counted objects and
# waits, the main loop and its waits, the toolkit stand-in's loop and window messages, the
# simulators' servers (hosting, OAuth, maker) and their clients.
read -r -a suites <<<"${TSAN_SUITES:-test_platform_winhttp test_network_http test_network_soap \
test_mail test_updateclient test_tools test_core_objets test_core_application test_platform_vcl}"

# Warnings are not errors here: gcc warns under -fsanitize=thread about what it cannot
# instrument (atomic fences), which the other builds never see.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread -DVELMO_WERROR=OFF >/dev/null
jobs=(${TSAN_BUILD_JOBS:+-j"$TSAN_BUILD_JOBS"})
cmake --build "$build" "${jobs[@]}" --target "${suites[@]}"

# history_size: the earlier access of a race is found in longer programs' histories. A report
# fails its test (ThreadSanitizer's exit code).
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:history_size=4:second_deadlock_stack=1"
# As ./test.sh runs them: each suite in a process of its own, several at once.
etiquettes="^($(IFS='|'; echo "${suites[*]}"))\$"
journal="$build/tsan-ctest.txt"
set +e
ctest --test-dir "$build" -L "$etiquettes" -j"${TSAN_TEST_JOBS:-$(nproc)}" --output-on-failure \
  --timeout 1800 "$@" 2>&1 | tee "$journal"
resultat=${PIPESTATUS[0]}
set -e
echo "ThreadSanitizer reports: $(grep -c '^WARNING: ThreadSanitizer' "$journal" || true) (in $journal)"
exit "$resultat"
