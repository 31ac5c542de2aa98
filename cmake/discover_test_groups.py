#!/usr/bin/env python3
"""Registers a GoogleTest program's tests with ctest, a process per group.

Usage: discover_test_groups.py PROGRAM OUT_FILE COST WORKING_DIRECTORY PATH_FIRST LEAK_SUPPRESSIONS
       [--process-per-test] [--heavy SUITE,SUITE...]

Each test runs in a process of its own under ctest, and a process start under the
sanitizers costs about half a second of CPU: three of every four tests are plain ones that
take less than that. So the plain tests of a suite (TEST, TEST_F) run together, one process
for the suite, named after it; the cases of a parameterised test (table rows, a sweep's
shards) run in up to MAX_CASE_PROCESSES processes of neighbouring cases, so that ctest
spreads a long sweep over the cores while a sweep of hundreds of cases does not pay
hundreds of starts. A process of one case is named after the case, one of several
"SUITE.TEST/FIRST..LAST" after its first and last.
--process-per-test keeps a process for each test, for programs whose tests rely on the
clean static data a new process starts with, as the boot chain's code does after a reset.
--heavy names suites that run long (judges driving other programs): their processes get a
COST of HEAVY_COST whatever the program's, so ctest starts them first.
PATH_FIRST goes at the head of each test's PATH (the tests' LibreOffice and the folder of the
system's python3, the tests' judge). LEAK_SUPPRESSIONS is LeakSanitizer's file of what it reports that is no
leak: each test hands it on in LSAN_OPTIONS (ahead of any the run gives, which wins), so that
a plain ctest run judges leaks as scripts/test does, and the app processes a test starts
inherit it. Writes OUT_FILE, which ctest includes.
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


MAX_CASE_PROCESSES = 12
HEAVY_COST = 1000


def chunks(items, count):
    """items cut into count runs of neighbours, their lengths differing by one at most."""
    size, extra = divmod(len(items), count)
    start = 0
    for index in range(count):
        end = start + size + (1 if index < extra else 0)
        yield items[start:end]
        start = end


def groups(program_name, tests, process_per_test):
    """(ctest name, gtest filter) per process."""
    suites_seen = set()
    cases = {}  # "SUITE.TEST" of a parameterised test -> its cases, in the program's order
    order = []
    for suite, test in tests:
        name = f"{suite}.{test}"
        if process_per_test or "/" in suite and "/" not in test:
            order.append(("one", name))  # a typed test's case: its type is in the suite name
        elif "/" in test:
            key = f"{suite}.{test.split('/', 1)[0]}"
            if key not in cases:
                cases[key] = []
                order.append(("cases", key))
            cases[key].append(name)
        elif suite not in suites_seen:
            suites_seen.add(suite)
            order.append(("suite", suite))
    for kind, key in order:
        if kind == "one":
            yield key, key
        elif kind == "suite":
            yield f"{program_name}:{key}.*", f"{key}.*"
        else:
            names = cases[key]
            for run in chunks(names, min(len(names), MAX_CASE_PROCESSES)):
                if len(run) == 1:
                    yield run[0], run[0]
                else:
                    last = run[-1].rsplit("/", 1)[1]
                    yield f"{run[0]}..{last}", ":".join(run)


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
    heavy = set()
    if "--heavy" in args:
        at = args.index("--heavy")
        heavy = set(args[at + 1].split(",")) if at + 1 < len(args) else set()
        del args[at:at + 2]
    if len(args) != 6:
        sys.exit(__doc__)
    program, out_file, cost, workdir, path_first, leak_suppressions = args
    # path_list_prepend joins with ':', which is also how the sanitizers' options are joined.
    environment = bracket(f"PATH=path_list_prepend:{path_first};"
                          f"LSAN_OPTIONS=path_list_prepend:suppressions={leak_suppressions}")
    lines = []
    for name, test_filter in groups(os.path.basename(program), list_tests(program), process_per_test):
        group_cost = HEAVY_COST if test_filter.split(".", 1)[0] in heavy else cost
        lines.append(f"add_test({bracket(name)} {bracket(program)} {bracket('--gtest_filter=' + test_filter)})\n")
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES WORKING_DIRECTORY {bracket(workdir)} "
                     f"TIMEOUT 1200 COST {group_cost} ENVIRONMENT_MODIFICATION {environment})\n")
    with open(out_file, "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
