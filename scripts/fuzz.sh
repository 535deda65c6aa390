#!/usr/bin/env bash
# Builds the fuzz target of the voter CSV check with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs it on the seed corpus tests/fuzz/corpus.
#   scripts/fuzz.sh [seconds]   (default 60; JOBS sets the build's parallel jobs, default 4)
# Any crash, leak, sanitizer report, broken rule or time-out stops the run with a non-zero status;
# the failing input is left in build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
SEGUNDOS="${1:-60}"

tem_fuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null
}
if ! tem_fuzzer; then
  echo "Instalando clang (traz o libFuzzer)..."
  if [ "$(id -u)" -eq 0 ]; then APT=(apt-get); else APT=(sudo apt-get); fi
  "${APT[@]}" install -y clang
fi

SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN -fsanitize=fuzzer-no-link" -DCMAKE_EXE_LINKER_FLAGS="$SAN" \
  -DBUILD_TESTING=OFF -DCIRANDUVEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"${JOBS:-4}" --target fuzz_csv

# New inputs go to a working corpus; the seeds stay as they are.
mkdir -p build-fuzz/corpus
cd build-fuzz
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./fuzz_csv -max_total_time="$SEGUNDOS" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
  corpus ../tests/fuzz/corpus
