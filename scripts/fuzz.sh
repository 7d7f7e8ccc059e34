#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/: clang, libFuzzer, ASan, UBSan) in build-fuzz/
# and runs each of them: first over every committed reproducer, then fuzzing
# from its seed corpus for a bounded time. A crash, a sanitizer report, a
# failed check or an input that hangs fails the script.
#
#   VELMORA_FUZZ_SECONDS   seconds of fuzzing per target (default 20)
#   VELMORA_FUZZ_TARGETS   targets to run, e.g. "paste template" (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds="${VELMORA_FUZZ_SECONDS:-20}"
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4
build="build-fuzz"

# Coverage for the fuzzer in every library; undefined behaviour stops the run.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
  >/dev/null
ninja -C "$build" -j "$jobs" velmora_fuzz_targets

# Qt keeps caches until exit, which is no leak of ours; containers of the
# uninstrumented Qt libraries would give false reports.
export ASAN_OPTIONS="detect_leaks=0:detect_container_overflow=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Reproducers listed in fuzz/pending.txt wait for their fix.
pending() { grep -v '^\s*#' fuzz/pending.txt | sed 's/#.*//; s/\s*$//' | grep -x -F -q "$1"; }

targets="${VELMORA_FUZZ_TARGETS:-$(cd fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')}"
status=0
for t in $targets; do
  bin="$build/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz $t: $bin was not built" >&2
    status=1
    continue
  fi
  repros=()
  if [ -d "fuzz/repro/$t" ]; then
    for f in fuzz/repro/"$t"/*; do
      case "$f" in *.expect) continue ;; esac
      if pending "repro/$t/$(basename "$f")"; then
        echo "fuzz $t: $(basename "$f") waits for its fix (fuzz/pending.txt)"
      else
        repros+=("$f")
      fi
    done
  fi
  if [ ${#repros[@]} -gt 0 ]; then
    echo "fuzz $t: ${#repros[@]} reproducers"
    if ! "$bin" -timeout=10 -rss_limit_mb=2048 "${repros[@]}" >"$build/fuzz_$t.repro.log" 2>&1; then
      tail -n 40 "$build/fuzz_$t.repro.log"
      echo "fuzz $t: a reproducer fails again" >&2
      status=1
      continue
    fi
  fi
  # New finds go to a working copy; the committed seeds stay as they are.
  work="$build/corpus/$t"
  mkdir -p "$work" "$build/artifacts/$t"
  echo "fuzz $t: fuzzing for ${seconds} s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" \
      "$work" "fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1; then
    tail -n 60 "$build/fuzz_$t.log"
    echo "fuzz $t: found a fault; the input is in $build/artifacts/$t/" >&2
    status=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz_$t.log" | sed "s/^/fuzz $t: /" || true
done
exit "$status"
