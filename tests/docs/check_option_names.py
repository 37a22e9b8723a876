#!/usr/bin/env python3
"""The option names the README, the public headers, the Python module and the examples mention
are those the option table declares (printed by the option_table tool): a renamed or removed
option cannot linger in the documentation.

usage: check_option_names.py OPTION_TABLE SOURCE_DIR"""

import re
import subprocess
import sys

# Names the library takes beside the table's: the configuration and the solver's verbosity.
LIBRARY_NAMES = {"config", "verb"}
# Flags of the program that are no options: help and version.
PROGRAM_FLAGS = {"h", "help", "help-verb", "version", "q"}


def main():
    table, root = sys.argv[1], sys.argv[2]
    names = {line.split("\t")[0] for line in subprocess.run([table], capture_output=True, text=True,
                                                              check=True).stdout.splitlines()}
    failures = []

    # The README's option table: every `-name...` in its first column.
    readme = open(root + "/README.md").read()
    rows = [l for l in readme.splitlines() if l.startswith("| `-")]
    if len(rows) < 10:
        failures.append("README: the option table was not found")
    for row in rows:
        for flag in re.findall(r"`-(?:-)?(?:no-)?([A-Za-z][A-Za-z0-9-]*)", row.split("|")[1]):
            if flag not in names and flag not in PROGRAM_FLAGS:
                failures.append("README option table: -%s is no option" % flag)

    # Options set by name in the documentation and the examples of the library.
    by_name = [r'trevium_set_option\([^,]+,\s*"([^"]+)"', r'setOption\("([^"]+)"', r'options=\{\s*["\']([^"\']+)["\']',
               r'options=\{[^}]*?["\']([^"\']+)["\']\s*:']
    sources = ["README.md", "include/trevium/trevium.h", "include/trevium/trevium.hpp", "include/trevium/ipasir.h",
               "python/module.cc", "python/trevium/__init__.py", "examples/cpp_example.cc", "examples/ipasir_example.c",
               "examples/python_example.py", "examples/pysat_style.py"]
    seen = 0
    for src in sources:
        try:
            text = open(root + "/" + src).read()
        except FileNotFoundError:
            continue
        for pattern in by_name:
            for name in re.findall(pattern, text):
                seen += 1
                if name not in names and name not in LIBRARY_NAMES and name != "name":
                    failures.append("%s: option \"%s\" is not in the table" % (src, name))
    if seen == 0:
        failures.append("no option set by name was found in the documentation")
    for f in failures:
        print("FAILED: " + f)
    print("%d README rows, %d options by name, %d failures" % (len(rows), seen, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
