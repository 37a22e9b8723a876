#!/usr/bin/env bash
# Installs the package with pip into a fresh virtual environment of Debian's interpreter, from a
# copy of the source tree (pip builds in the tree it is given), then imports it there and runs
# the PySAT-style example with it.
# Usage: pip_install.sh SOURCE_DIR
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
tar --exclude=./build --exclude=./.git -C "$source" -cf - . | tar -C "$work/src" -xf -
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-8}" "$work/venv/bin/pip" install --no-build-isolation --no-index "$work/src" >"$work/pip.log" 2>&1 ||
    { cat "$work/pip.log"; exit 1; }
cd "$work"
out="$(PYTHONDONTWRITEBYTECODE=1 venv/bin/python -c \
    'import trevium; print(trevium.__file__.startswith("'"$work/venv"'"), trevium.solve([[1, 2], [-1]]))')"
test "$out" = "True [-1, 2]"
PYTHONDONTWRITEBYTECODE=1 venv/bin/python "$source/examples/pysat_style.py"
echo "pip install test passed"
