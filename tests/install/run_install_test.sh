#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, then builds and runs two callers against it: one
# found by CMake's find_package, one compiled with the flags of pkg-config.
# Usage: run_install_test.sh BUILD_DIR SOURCE_DIR [EXTRA_FLAGS]
set -euo pipefail
build="$1"
source="$2"
flags="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
test -f "$prefix/include/trevium/ipasir.h"
test -f "$prefix/include/trevium/trevium.hpp"
# The manual page the build wrote, where man finds it under the prefix.
cmp "$build/trevium.1" "$prefix/share/man/man1/trevium.1"
libdir="$(dirname "$(find "$prefix" -name libtrevium.so | head -n 1)")"

cmake -S "$source/tests/install/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_shared"
"$work/cmake/consumer_static"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
cc $flags "$source/tests/install/consumer.c" -o "$work/pc_consumer" $(pkg-config --cflags --libs trevium)
LD_LIBRARY_PATH="$libdir" "$work/pc_consumer"
# Without a search path a caller of the shared library needs an rpath, as the README says; the
# CMake-built caller has one from its build tree.
if env -u LD_LIBRARY_PATH "$work/pc_consumer" 2>"$work/err"; then exit 1; fi
grep -q "libtrevium.so.3: cannot open shared object file" "$work/err"
# shellcheck disable=SC2046,SC2086
cc $flags "$source/tests/install/consumer.c" -o "$work/rpath_consumer" $(pkg-config --cflags --libs trevium) \
    -Wl,-rpath,"$(pkg-config --variable=libdir trevium)"
env -u LD_LIBRARY_PATH "$work/rpath_consumer"
env -u LD_LIBRARY_PATH "$work/cmake/consumer_shared"

# The installed program holds the library itself and runs from any prefix.
if ldd "$prefix/bin/trevium" | grep -q libtrevium; then exit 1; fi
status=0
printf 'p cnf 2 2\n1 2 0\n-1 0\n' | env -u LD_LIBRARY_PATH "$prefix/bin/trevium" -verb=0 >/dev/null || status=$?
test "$status" -eq 10

# The Python package, staged under DESTDIR, imports and solves from where it was put (a sanitized
# module needs its runtimes preloaded: the Release build checks this).
if [ -d "$build/python/trevium" ] && [ -z "$flags" ]; then
    DESTDIR="$work/stage" cmake --install "$build" --component python >/dev/null
    site="$(dirname "$(find "$work/stage" -name __init__.py -path '*/trevium/*' | head -n 1)")/.."
    out="$(cd "$work" && PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
        'import trevium; print(trevium.__file__.startswith("'"$work/stage"'"), trevium.solve([[1, 2], [-1]]))')"
    test "$out" = "True [-1, 2]"
fi
echo "install test passed"
