#!/usr/bin/env bash
# Sets up a fresh Debian machine for Tolvo, builds it, and then either starts the
# standard build ("run") or runs every test, plain and under the sanitizers ("test").
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev libbenchmark-dev fonts-liberation)
# The fuzz targets of the test command: clang with its libFuzzer and sanitizer runtimes;
# an X server and a keyboard driver for the tests that start the programs themselves;
# the sources the code-page tests make an 8-bit locale from.
if [ "${1:-run}" = test ]; then
  packages+=(clang libclang-rt-dev xvfb xdotool locales)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-run}" in
  run)
    build build
    exec ./build/tolvo
    ;;
  test)
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-asan -DTOLVO_SANITIZE=ON
    (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --output-on-failure -j "$jobs")
    # The loaders and conversions under libFuzzer, a few seconds each (fuzz/run.sh says
    # how to run them longer).
    build build-fuzz -DTOLVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
    ./fuzz/run.sh build-fuzz
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
