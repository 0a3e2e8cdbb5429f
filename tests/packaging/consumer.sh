#!/usr/bin/env bash
# Builds a program on the engine as others would, against a staged install,
# twice (CMake's find_package, then pkg-config), and runs each on a script with
# an error: the variables before it listed, the error with its line.
# Usage: consumer.sh BUILD_DIR WORK_DIR SOURCE_DIR
set -euo pipefail
build=$1
work=$2
source=$3
example=$source/examples/library
cases=$source/tests/packaging/consumer
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
libdir=$(dirname "$(find "$stage" -name 'libquorlscript.so.1' | head -1)")

check() {  # PROGRAM HOW
  local status=0
  "$1" "$cases/settings.qrl" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$2: exit status $status, expected 1"
  diff -u "$cases/settings.out" "$work/out" || fail "$2: the variables listed differ"
  grep -qx "$cases/settings.qrl:4: error: .*" "$work/err" || fail "$2: the error: $(cat "$work/err")"
  echo "$2: built and ran"
}

cmake -S "$example" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/with-cmake" >/dev/null
check "$work/with-cmake/listvariables" "find_package(quorlscript 1 CONFIG)"

export PKG_CONFIG_PATH=$libdir/pkgconfig
mkdir -p "$work/with-pkg-config"
# shellcheck disable=SC2046  # pkg-config's flags are words
g++ -O2 -o "$work/with-pkg-config/listvariables" "$example/listvariables.cpp" $(pkg-config --cflags --libs quorlscript)
LD_LIBRARY_PATH=$libdir check "$work/with-pkg-config/listvariables" "pkg-config quorlscript"
