#!/usr/bin/env python3
"""The layering check on small trees of five boot layers: one that keeps every rule, and one
for each rule that breaks it and must make the check fail with the offence named."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layering.py')
LAYERS = ('base', 'drivers', 'ftl', 'fs', 'core')
TOOLS = argparse.Namespace(compiler='c++', ar='ar', nm='nm')


class Tree:
    """A source tree as the build sees it: headers, sources with their compile commands, a
    library for each layer and the simulator's shared library."""

    def __init__(self, root):
        self.root = root
        self.units = []
        self.allowances = []
        self.libraries = {layer: f'void {layer}_service() {{}}\n' for layer in LAYERS}
        self.libraries['drivers'] += ('void base_service(); unsigned reg_read32(unsigned);\n'
                                      'unsigned drivers_poll() { base_service(); return reg_read32(4); }\n')
        self.simulator = 'unsigned reg_read32(unsigned a) { return a; }\nvoid model_poke() {}\n'
        for header, text in {
            'platform/hw/include/hw/reg_access.h': 'unsigned reg_read32(unsigned addr);\n',
            'platform/hw/include/hw/models/gpio.h': 'void model_poke();\n',
            'boot/base/include/base/debug.h': 'void base_service();\n',
            'boot/drivers/include/drivers/lcd.h': '#include "base/debug.h"\n',
            'boot/drivers/src/lcd_regs.h': '',
            'boot/core/include/core/flash.h': '',
        }.items():
            self.write(header, text)
        drivers = ('boot/drivers/include', 'boot/base/include', 'platform/hw/include')
        self.unit('boot/drivers/src/lcd.cpp', 'boot_drivers', drivers,
                  '#include "drivers/lcd.h"\n#include "lcd_regs.h"\n#include "hw/reg_access.h"\n#include <cstdint>\n')
        # A layer's tests see its private folder and the whole simulator.
        self.unit('boot/drivers/tests/lcd_test.cpp', 'boot_drivers_tests', drivers + ('boot/drivers/src',),
                  '#include "lcd_regs.h"\n#include "hw/models/gpio.h"\n')
        self.unit('bench/lcd_bench.cpp', 'lcd_bench', ('boot/drivers/src',), '#include "lcd_regs.h"\n')
        self.allowances.append('bench/lcd_bench.cpp=boot/drivers/src')

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), 'w', encoding='utf-8') as out:
            out.write(text)

    def unit(self, relative, target, include_dirs, text=None):
        if text is not None:
            self.write(relative, text)
        self.units.append((relative, target, include_dirs))

    def append(self, relative, text):
        with open(self.path(relative), 'a', encoding='utf-8') as out:
            out.write(text)

    def compile(self, source_text, output, *flags):
        source = output + '.cpp'
        with open(source, 'w', encoding='utf-8') as out:
            out.write(source_text)
        subprocess.run([TOOLS.compiler, *flags, '-o', output, source], check=True)

    def build(self):
        """The check's arguments for this tree, its libraries built."""
        build = self.path('build')
        os.makedirs(build, exist_ok=True)
        arguments = ['--source-root', self.root, '--nm', TOOLS.nm]
        for layer in LAYERS:
            objects = os.path.join(build, f'{layer}.o')
            self.compile(self.libraries[layer], objects, '-c', '-fPIC')
            library = os.path.join(build, f'libboot_{layer}.a')
            subprocess.run([TOOLS.ar, 'rcs', library, objects], check=True)
            arguments += ['--layer', f'{layer}={library}']
        simulator = os.path.join(build, 'libvorn_hw.so')
        self.compile(self.simulator, simulator, '-shared', '-fPIC')
        arguments += ['--hw-library', simulator, '--hw-include-dir', self.path('platform/hw/include'),
                      '--hw-header', 'hw/reg_access.h']
        commands = [{'directory': build, 'file': self.path(source),
                     'command': ' '.join(['c++', *(f'-I{self.path(d)}' for d in include_dirs),
                                          '-o', f'CMakeFiles/{target}.dir/{source}.o', '-c', self.path(source)])}
                    for source, target, include_dirs in self.units]
        with open(os.path.join(build, 'compile_commands.json'), 'w', encoding='utf-8') as out:
            json.dump(commands, out)
        arguments += ['--compile-commands', os.path.join(build, 'compile_commands.json')]
        for allowance in self.allowances:
            arguments += ['--allow', allowance]
        return arguments


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix='layering-')
        self.tree = Tree(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, *self.tree.build()], capture_output=True, text=True)

    def assert_fails_with(self, *parts):
        run = self.run_check()
        self.assertEqual(run.returncode, 1, run.stderr)
        for part in parts:
            self.assertIn(part, run.stderr)

    def test_a_tree_that_keeps_the_rules_passes(self):
        run = self.run_check()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, '')

    def test_a_call_up_a_layer_fails(self):
        self.tree.libraries['drivers'] += 'void core_service(); void drivers_up() { core_service(); }\n'
        self.assert_fails_with('libboot_drivers.a (boot/drivers) needs core_service(), which only boot/core above')

    def test_a_header_of_a_higher_layer_fails(self):
        self.tree.unit('boot/drivers/src/panel.cpp', 'boot_drivers', ('boot/drivers/include', 'boot/core/include'),
                       '#include "drivers/lcd.h"\n#include "core/flash.h"\n')
        self.assert_fails_with('boot/drivers/src/panel.cpp includes "core/flash.h"',
                               'boot/core is above boot/drivers')

    def test_another_layers_private_folder_fails(self):
        self.tree.unit('boot/core/src/screens.cpp', 'boot_core', ('boot/drivers/src',), '#include "lcd_regs.h"\n')
        self.tree.allowances.clear()
        self.assert_fails_with('boot/core/src/screens.cpp includes "lcd_regs.h" (boot/drivers/src/lcd_regs.h), '
                               'private to boot/drivers',
                               'bench/lcd_bench.cpp includes "lcd_regs.h"')

    def test_a_public_header_that_reaches_into_its_private_folder_fails(self):
        self.tree.append('boot/drivers/include/drivers/lcd.h', '#include "../../src/lcd_regs.h"\n')
        self.assert_fails_with('boot/drivers/include/drivers/lcd.h includes "../../src/lcd_regs.h"',
                               'private to boot/drivers')

    def test_boot_code_past_the_simulators_access_headers_fails(self):
        self.tree.append('boot/drivers/src/lcd.cpp', '#include "hw/models/gpio.h"\n')
        self.assert_fails_with('boot/drivers/src/lcd.cpp includes "hw/models/gpio.h"',
                               'only through hw/reg_access.h')

    def test_a_simulator_symbol_no_access_header_declares_fails(self):
        self.tree.libraries['drivers'] += 'void model_poke(); void drivers_poke() { model_poke(); }\n'
        self.assert_fails_with('libboot_drivers.a (boot/drivers) uses model_poke() of the simulator')

    def test_a_source_compiled_into_two_targets_fails(self):
        self.tree.unit('boot/drivers/src/lcd.cpp', 'lcd_tool', ('boot/drivers/include', 'boot/base/include'))
        self.assert_fails_with('boot/drivers/src/lcd.cpp is compiled into boot_drivers and lcd_tool')

    def test_a_missing_library_stops_the_check_rather_than_passing_it(self):
        arguments = self.tree.build()
        arguments[arguments.index('--hw-library') + 1] = self.tree.path('build/nothing.so')
        run = subprocess.run([sys.executable, CHECK, *arguments], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn('no library at', run.stderr)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--compiler', default=TOOLS.compiler)
    parser.add_argument('--ar', default=TOOLS.ar)
    parser.add_argument('--nm', default=TOOLS.nm)
    TOOLS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
