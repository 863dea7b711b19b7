#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DTOLVO_FUZZ=ON for a short fixed time
# from a fixed seed, starting from the committed corpus in fuzz/corpus/<target>/. A
# broken promise, a crash or a sanitizer report fails the run; the input that did it
# is left in BUILD/fuzz-artifacts/.
#
#   fuzz/run.sh BUILD [SECONDS]     (SECONDS per target, 3 unless given)
#
# To fuzz longer, give a target a corpus folder of its own that it may add to, e.g.
#   mkdir -p /tmp/corpus && cp fuzz/corpus/fuzz_record/* /tmp/corpus/
#   build-fuzz/fuzz_record -max_total_time=3600 -jobs=4 -workers=4 /tmp/corpus
# and reproduce a finding with build-fuzz/fuzz_record FILE. Keep the corpus small:
# only inputs that show a new case are worth committing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD [SECONDS]}
seconds=${2:-3}
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
passed=0
failed=0
for target in "$build"/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d fuzz/corpus/"$name" ] && cp fuzz/corpus/"$name"/* "$corpus"/
  log="$artifacts/$name.log"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$target" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/$name-" "$corpus" >"$log" 2>&1; then
    echo "$name: $(grep -o 'Done [0-9]* runs.*' "$log" | tail -1)"
    passed=$((passed + 1))
  else
    echo "$name: FAILED (log: $log)" >&2
    tail -n 30 "$log" >&2
    failed=$((failed + 1))
  fi
  rm -rf "$corpus"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
