#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a fixed time
# (FUZZ_SECONDS, default 30) from its seed corpus. Fails on any finding; the
# input that found it is left in build-fuzz/findings/. A finding becomes a
# regular test case once understood.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
seconds="${FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOCWRITER_FUZZ=ON -DPOCWRITER_TESTS=OFF -DPOCWRITER_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_all -j"$(nproc)"
mkdir -p build-fuzz/findings
status=0
for target in fuzz_regions fuzz_reply_chunker fuzz_cp936 fuzz_plan fuzz_profile fuzz_trace_mask; do
  # The seeds stay as committed: what the run learns goes to a scratch corpus.
  work="build-fuzz/corpus/$target"
  mkdir -p "$work"
  echo "== $target (${seconds} s)"
  if ! QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=4096 \
      -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 "$work" "fuzz/corpus/$target" \
      2>"build-fuzz/$target.log"; then
    tail -n 40 "build-fuzz/$target.log"
    echo "$target: a finding, see build-fuzz/findings/" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "build-fuzz/$target.log" || true
  fi
done
exit $status
