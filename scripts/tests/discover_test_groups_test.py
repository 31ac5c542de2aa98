#!/usr/bin/env python3
"""cmake/discover_test_groups.py's processes: every test runs in exactly one, short suites and
short sweeps share them by the times of an earlier run, long and heavy suites keep their own."""
import fnmatch
import importlib.util
import os
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "cmake",
                      "discover_test_groups.py")
spec = importlib.util.spec_from_file_location("discover_test_groups", SCRIPT)
discover = importlib.util.module_from_spec(spec)
spec.loader.exec_module(discover)


def plain(suite, count=2):
    return [(suite, f"Case{n}") for n in range(count)]


def cases(suite, test, count):
    return [(suite, f"{test}/{n}") for n in range(count)]


def matches(test_filter, name):
    return any(fnmatch.fnmatchcase(name, pattern) for pattern in test_filter.split(":"))


class Processes(unittest.TestCase):
    def processes(self, tests, costs=(), heavy=frozenset()):
        return list(discover.groups("prog", tests, False, list(costs), heavy))

    def assert_each_test_once(self, tests, processes):
        for suite, test in tests:
            name = f"{suite}.{test}"
            runs = [process for process, test_filter in processes if matches(test_filter, name)]
            self.assertEqual(len(runs), 1, f"{name} runs in {runs}")

    def test_short_suites_share_a_process_up_to_its_seconds(self):
        tests = plain("A") + plain("B") + plain("C") + plain("D") + plain("E")
        costs = [("prog:A.*", 1.0), ("prog:B.*", 1.0), ("prog:C.*", 1.1), ("prog:D.*", 0.2), ("prog:E.*", 0.1)]
        processes = self.processes(tests, costs)
        self.assertEqual([name for name, _ in processes], ["prog:A.*:B.*", "prog:C.*:D.*:E.*"])
        self.assert_each_test_once(tests, processes)

    def test_long_and_heavy_suites_keep_a_process_of_their_own(self):
        tests = plain("Short") + plain("Long") + plain("Heavy") + plain("Other")
        costs = [("prog:Short.*", 0.1), ("prog:Long.*", 1.5), ("prog:Heavy.*", 0.1), ("prog:Other.*", 0.1)]
        processes = self.processes(tests, costs, heavy={"Heavy"})
        self.assertEqual([name for name, _ in processes],
                         ["prog:Short.*", "prog:Long.*", "prog:Heavy.*", "prog:Other.*"])

    def test_a_group_holds_at_most_eight_suites(self):
        tests = [test for k in range(20) for test in plain(f"S{k}")]
        processes = self.processes(tests, [(f"prog:S{k}.*", 0.01) for k in range(20)])
        self.assertEqual([len(f.split(":")) for _, f in processes], [8, 8, 4])
        self.assert_each_test_once(tests, processes)

    def test_suites_the_times_do_not_know_count_as_half_a_second(self):
        tests = [test for k in range(8) for test in plain(f"New{k}")]
        processes = self.processes(tests)
        self.assertEqual([len(f.split(":")) for _, f in processes], [6, 2])

    def test_a_groups_time_is_shared_by_its_suites(self):
        # The times of a run that grouped them: the same groups again, not suites unknown.
        tests = plain("A") + plain("B") + plain("C") + plain("D")
        costs = [("prog:A.*:B.*:C.*", 2.7), ("prog:D.*", 2.0)]
        processes = self.processes(tests, costs)
        self.assertEqual([name for name, _ in processes], ["prog:A.*:B.*:C.*", "prog:D.*"])

    def test_suites_apart_from_a_parameterised_test_do_not_join_across_it(self):
        tests = plain("A") + cases("P", "Sweep", 2) + plain("B")
        processes = self.processes(tests, [("prog:A.*", 0.1), ("prog:B.*", 0.1), ("P.Sweep/0..1", 0.2)])
        self.assertEqual([name for name, _ in processes], ["prog:A.*", "P.Sweep/0..1", "prog:B.*"])
        self.assert_each_test_once(tests, processes)

    def test_a_short_sweep_takes_fewer_processes_and_an_unknown_one_twelve(self):
        short = cases("Inst/Sweep", "Cut", 40)
        processes = self.processes(short, [("Inst/Sweep.Cut/0..3", 2.0), ("Inst/Sweep.Cut/4..7", 2.5)])
        self.assertEqual(len(processes), 2)
        self.assert_each_test_once(short, processes)
        self.assertEqual(len(self.processes(short)), 12)
        self.assertEqual(len(self.processes(cases("Inst/Sweep", "Cut", 5))), 5)

    def test_a_long_sweep_keeps_its_twelve_processes(self):
        sweep = cases("Inst/Sweep", "Cut", 40)
        processes = self.processes(sweep, [("Inst/Sweep.Cut/0..3", 60.0)])
        self.assertEqual(len(processes), 12)
        self.assert_each_test_once(sweep, processes)


if __name__ == "__main__":
    unittest.main()
