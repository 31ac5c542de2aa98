#!/usr/bin/env python3
"""scripts/ci-time on a small tree of its own: each folder's share is listed, however many
folders there are and however few steps --top lists."""
import os
import subprocess
import sys
import tempfile
import unittest

CI_TIME = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "ci-time")


def write_ninja_log(tree, steps):
    """Ninja's log of one build: a line per step, its start and end in milliseconds."""
    with open(os.path.join(tree, ".ninja_log"), "w", encoding="utf-8") as log:
        log.write("# ninja log v5\n")
        start = 0
        for index, (output, milliseconds) in enumerate(steps):
            log.write(f"{start}\t{start + milliseconds}\t0\t{output}\t{index:x}\n")
            start += milliseconds


class FolderShares(unittest.TestCase):
    def run_ci_time(self, tree, *arguments):
        done = subprocess.run([sys.executable, CI_TIME, tree, *arguments], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def test_every_folder_is_listed_past_the_top_steps(self):
        # Thirty folders, the smallest far below the slowest ten steps.
        steps = [(f"area{k}/part/CMakeFiles/lib{k}.dir/unit.cpp.o", 100 * (k + 1)) for k in range(30)]
        with tempfile.TemporaryDirectory() as tree:
            write_ninja_log(tree, steps)
            out = self.run_ci_time(tree, "--top", "3")
        folders = out[out.index("by folder"):]
        for k in range(30):
            self.assertIn(f"area{k}/part ({0.1 * (k + 1):.1f} compiling", folders, f"folder {k} missing")
        slowest = out[out.index("slowest compiles"):out.index("slowest links")]
        self.assertEqual(slowest.count("unit.cpp.o"), 3, "--top still bounds the slowest steps")


if __name__ == "__main__":
    unittest.main()
