#!/usr/bin/env python3
"""Registers a GoogleTest program's tests with ctest, a process per group.

Usage: discover_test_groups.py PROGRAM OUT_FILE COST WORKING_DIRECTORY PATH_FIRST LEAK_SUPPRESSIONS
       [--process-per-test] [--heavy SUITE,SUITE...] [--costs FILE]

Each test runs in a process of its own under ctest, and a process start under the
sanitizers costs about half a second of CPU: three of every four tests are plain ones that
take less than that. So the plain tests of a suite (TEST, TEST_F) run together, one process
for the suite, named after it; the cases of a parameterised test (table rows, a sweep's
shards) run in up to MAX_CASE_PROCESSES processes of neighbouring cases, so that ctest
spreads a long sweep over the cores while a sweep of hundreds of cases does not pay
hundreds of starts. A process of one case is named after the case, one of several
"SUITE.TEST/FIRST..LAST" after its first and last.
Short suites share a process too: by the times of an earlier run (--costs, ctest's cost data,
.ci/test-costs.txt), neighbouring suites of less than SHORT_SUITE_SECONDS each run together in
processes of up to GROUP_SECONDS and MAX_GROUP_SUITES suites, named "PROGRAM:A.*:B.*" after
their filter (so that `ctest -R B` still finds suite B), and a parameterised test's cases take
no more processes than GROUP_SECONDS each fill. A process's start, its static
set-up and its leak check at exit cost 30 to 50 ms of CPU under the sanitizers, and some
1,600 of the suites took less than a second. A suite the times do not know counts as
UNKNOWN_SUITE_SECONDS; one of a group the times know gets its share of the group's.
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
import math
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
SHORT_SUITE_SECONDS = 1.5
GROUP_SECONDS = 3.0
MAX_GROUP_SUITES = 8
UNKNOWN_SUITE_SECONDS = 0.5


def read_costs(costs_file):
    """(name, seconds) of each test in ctest's cost data ("NAME RUNS SECONDS" lines up to "---")."""
    costs = []
    if not costs_file or not os.path.exists(costs_file):
        return costs
    with open(costs_file, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] == "---":
                break
            if len(fields) == 3:
                costs.append((fields[0], float(fields[2])))
    return costs


def suite_seconds(costs, program_name):
    """Suite -> seconds, of the program's suite processes ("PROGRAM:SUITE.*", or a group's
    "PROGRAM:A.*:B.*", whose time its suites share)."""
    seconds = {}
    prefix = program_name + ":"
    for name, length in costs:
        if name.startswith(prefix):
            suites = [part[:-2] for part in name[len(prefix):].split(":") if part.endswith(".*")]
            for suite in suites:
                seconds[suite] = length / len(suites)
    return seconds


def case_processes(key, count, costs):
    """How many processes the `count` cases of parameterised test `key` ("SUITE.TEST") run in:
    up to MAX_CASE_PROCESSES, fewer where their processes took less than GROUP_SECONDS each
    by the times (named "KEY/CASE" or "KEY/FIRST..LAST"); as many as may be when unknown."""
    most = min(count, MAX_CASE_PROCESSES)
    known = [length for name, length in costs if name.startswith(key + "/")]
    if not known:
        return most
    return max(1, min(most, math.ceil(sum(known) / GROUP_SECONDS)))


def grouped_suites(suites, seconds, heavy):
    """The suites, in order, as runs that share a process: a long or heavy suite alone,
    short neighbours together up to GROUP_SECONDS and MAX_GROUP_SUITES."""
    group, group_seconds = [], 0.0
    for suite in suites:
        length = seconds.get(suite, UNKNOWN_SUITE_SECONDS)
        if suite in heavy or length >= SHORT_SUITE_SECONDS:
            if group:
                yield group
            group, group_seconds = [], 0.0
            yield [suite]
            continue
        if group and (group_seconds + length > GROUP_SECONDS or len(group) == MAX_GROUP_SUITES):
            yield group
            group, group_seconds = [], 0.0
        group.append(suite)
        group_seconds += length
    if group:
        yield group


def chunks(items, count):
    """items cut into count runs of neighbours, their lengths differing by one at most."""
    size, extra = divmod(len(items), count)
    start = 0
    for index in range(count):
        end = start + size + (1 if index < extra else 0)
        yield items[start:end]
        start = end


def groups(program_name, tests, process_per_test, costs=(), heavy=frozenset()):
    """(ctest name, gtest filter) per process."""
    seconds = suite_seconds(costs, program_name)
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
    # Neighbouring plain suites, with no other process between them, may share one.
    merged = []
    for kind, key in order:
        if kind == "suite" and merged and merged[-1][0] == "suites":
            merged[-1][1].append(key)
        elif kind == "suite":
            merged.append(("suites", [key]))
        else:
            merged.append((kind, key))
    for kind, key in merged:
        if kind == "one":
            yield key, key
        elif kind == "suites":
            for group in grouped_suites(key, seconds, heavy):
                test_filter = ":".join(f"{suite}.*" for suite in group)
                yield f"{program_name}:{test_filter}", test_filter
        else:
            names = cases[key]
            for run in chunks(names, case_processes(key, len(names), costs)):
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
    costs_file = None
    if "--costs" in args:
        at = args.index("--costs")
        costs_file = args[at + 1] if at + 1 < len(args) else None
        del args[at:at + 2]
    if len(args) != 6:
        sys.exit(__doc__)
    program, out_file, cost, workdir, path_first, leak_suppressions = args
    costs = read_costs(costs_file)
    # path_list_prepend joins with ':', which is also how the sanitizers' options are joined.
    environment = bracket(f"PATH=path_list_prepend:{path_first};"
                          f"LSAN_OPTIONS=path_list_prepend:suppressions={leak_suppressions}")
    lines = []
    for name, test_filter in groups(os.path.basename(program), list_tests(program), process_per_test, costs, heavy):
        group_cost = HEAVY_COST if test_filter.split(".", 1)[0] in heavy else cost
        lines.append(f"add_test({bracket(name)} {bracket(program)} {bracket('--gtest_filter=' + test_filter)})\n")
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES WORKING_DIRECTORY {bracket(workdir)} "
                     f"TIMEOUT 1200 COST {group_cost} ENVIRONMENT_MODIFICATION {environment})\n")
    with open(out_file, "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
