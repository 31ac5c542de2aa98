#!/usr/bin/env python3
"""Every host tool's --help names the README section that explains it, and that section is
there: `More in FILE, section "NAME".` names a heading "## NAME" of FILE; a stand-in's
`More in FILE.` names a file that exists.
Usage: help_sections_test.py SOURCE_DIR TOOL..."""
import os
import re
import subprocess
import sys
import unittest

SOURCE = None
TOOLS = []
STAND_INS = ["tools/gostrafix/gostrafix.py", "tools/gostrafix/agentlink.py", "tools/melvora_fixture/melvora_fixture.py",
             "tools/vexel_fixture/vexel_fixture.py", "-m yxipc", "-m yxrelay"]
POINTER = re.compile(r'More in ([\w/.-]+\.md)(?:, section "([^"]+)")?')


def headings(path):
    with open(os.path.join(SOURCE, path)) as f:
        return {line[3:].strip() for line in f if line.startswith("## ")}


class HelpSections(unittest.TestCase):
    def check(self, shown):
        pointers = POINTER.findall(shown)
        self.assertTrue(pointers, shown)
        for path, section in pointers:
            self.assertTrue(os.path.isfile(os.path.join(SOURCE, path)), path)
            if section:
                self.assertIn(section, headings(path), f"{path} has no section {section!r}")

    def test_each_tool_names_an_existing_section(self):
        scripts = [[os.path.join(SOURCE, "scripts", name)] for name in ("run", "fuzz")]
        for command in scripts + [[tool] for tool in TOOLS]:
            with self.subTest(command=command[0]):
                done = subprocess.run(command + ["--help"], capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.check(done.stdout)

    def test_each_stand_in_names_its_readme(self):
        for stand_in in STAND_INS:
            with self.subTest(stand_in=stand_in):
                folder = SOURCE if not stand_in.startswith("-m") else \
                    os.path.join(SOURCE, "tools", stand_in.split()[1])
                arguments = stand_in.split() if stand_in.startswith("-m") else [os.path.join(SOURCE, stand_in)]
                done = subprocess.run([sys.executable, *arguments, "--help"], capture_output=True, text=True,
                                      cwd=folder, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.check(done.stdout.replace("\n", " "))


if __name__ == "__main__":
    SOURCE, TOOLS = sys.argv[1], sys.argv[2:]
    del sys.argv[1:]
    unittest.main()
