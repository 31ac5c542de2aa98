#!/usr/bin/env python3
"""Registers a GoogleTest program's tests with ctest, a process per group.

Usage: discover_test_groups.py PROGRAM OUT_FILE COST WORKING_DIRECTORY [--process-per-test]

Each test runs in a process of its own under ctest, and a process start under the
sanitizers costs about a second of CPU: three of every four tests are plain ones that take
less than that. So the plain tests of a suite (TEST, TEST_F) run together, one process for
the suite, named after it; each case of a parameterised suite (a table row, a sweep's
shard) stays a test of its own, so that ctest spreads the long ones over the cores.
--process-per-test keeps a process for each test, for programs whose tests rely on the
clean static data a new process starts with, as the boot chain's code does after a reset.
Writes OUT_FILE, which ctest includes.
"""
import os
import subprocess
import sys


def list_tests(program):
    """(suite, test) pairs in the program's order."""
    listing = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True, text=True,
                             timeout=120).stdout
    tests = []
    suite = None
    for line in listing.splitlines():
        if not line.strip():
            continue
        name = line.split("#", 1)[0].strip()
        if not line.startswith(" "):
            suite = name.rstrip(".")
        elif suite is not None:
            tests.append((suite, name))
    return tests


def groups(program_name, tests, process_per_test):
    """(ctest name, gtest filter) per process."""
    seen = set()
    for suite, test in tests:
        parameterised = "/" in suite or "/" in test
        if parameterised or process_per_test:
            name = f"{suite}.{test}"
            yield name, name
        elif suite not in seen:
            seen.add(suite)
            yield f"{program_name}:{suite}.*", f"{suite}.*"


def bracket(text):
    """A CMake bracket argument that holds text as it stands."""
    fence = "="
    while f"]{fence}]" in text:
        fence += "="
    return f"[{fence}[{text}]{fence}]"


def main():
    args = sys.argv[1:]
    process_per_test = "--process-per-test" in args
    if process_per_test:
        args.remove("--process-per-test")
    if len(args) != 4:
        sys.exit(__doc__)
    program, out_file, cost, workdir = args
    lines = []
    for name, test_filter in groups(os.path.basename(program), list_tests(program), process_per_test):
        lines.append(f"add_test({bracket(name)} {bracket(program)} {bracket('--gtest_filter=' + test_filter)})\n")
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES WORKING_DIRECTORY {bracket(workdir)} "
                     f"TIMEOUT 1200 COST {cost})\n")
    with open(out_file, "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
