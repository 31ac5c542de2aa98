#!/usr/bin/env python3
"""The layering check on small trees of five boot layers: one that keeps every rule, and one
for each rule that breaks it and must make the check fail with the offence named."""

import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

import simulator_access

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layering.py')
LAYERS = ('base', 'drivers', 'ftl', 'fs', 'core')
TOOLS = argparse.Namespace(compiler='c++', ar='ar', nm='nm')
# What the compiler made of a text, by the text, its flags and the headers it can reach: most
# cases change one layer's library, and the rest of their tree is every other case's.
COMPILED = {}
# The simulator's access header: a comment that names what it does not declare, a class
# member, and an overloaded function, all of which only an exact comparison tells apart.
ACCESS_HEADER = '''#pragma once
// Boards keep their state in current(); a model_poke() stays with the models.
unsigned reg_read32(unsigned addr);
void reg_fill(unsigned value);
void reg_fill(unsigned value, unsigned count);
namespace vorn::hw {
struct Clock {
    static unsigned now();
};
}
'''


class Tree:
    """A source tree as the build sees it: headers, sources with their compile commands, a
    library for each layer and the simulator's shared library."""

    def __init__(self, root):
        self.root = root
        self.units = []
        self.allowances = []
        self.libraries = {layer: f'void {layer}_service() {{}}\n' for layer in LAYERS}
        # A weak definition nothing overrides, and an inline function two layers both emit weak.
        self.libraries['base'] += '__attribute__((weak)) void base_trace() {}\n'
        for layer in ('drivers', 'ftl'):
            self.libraries[layer] += f'inline int twice(int a) {{ return a + a; }}\nint {layer}_twice() {{ return twice(1); }}\n'
        self.libraries['drivers'] += ('#include "hw/reg_access.h"\nvoid base_service();\n'
                                      'unsigned drivers_poll() { base_service(); reg_fill(1, 2); '
                                      'return reg_read32(4) + vorn::hw::Clock::now(); }\n')
        self.simulator = ('#include "hw/reg_access.h"\nunsigned reg_read32(unsigned a) { return a; }\n'
                          'void reg_fill(unsigned) {}\nvoid reg_fill(unsigned, unsigned) {}\n'
                          'void reg_fill(unsigned, unsigned, unsigned) {}\nvoid model_poke() {}\n'
                          'namespace vorn::hw {\nunsigned Clock::now() { return 1; }\n'
                          'struct Board { static Board& current(); static unsigned now(); };\n'
                          'Board& Board::current() { static Board board; return board; }\n'
                          'unsigned Board::now() { return 2; }\n}\n')
        for header, text in {
            'platform/hw/include/hw/reg_access.h': ACCESS_HEADER,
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

    def headers(self):
        """The digest of every header a compiled text can reach (the simulator's folder)."""
        digest = hashlib.sha256()
        folder = self.path('platform/hw/include')
        for here, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                digest.update(os.path.relpath(os.path.join(here, name), folder).encode() + b'\0')
                with open(os.path.join(here, name), 'rb') as header:
                    digest.update(header.read() + b'\0')
        return digest.hexdigest()

    def compile(self, sources, *flags):
        """Compiles each NAME: TEXT of `sources` in the build folder into NAME.o (or, with
        '-o' NAME, all of them into that one file of the build folder), in one run of the compiler for all that
        this process has not compiled before."""
        build = self.path('build')
        output = flags[flags.index('-o') + 1] if '-o' in flags else None
        headers = self.headers()
        wanted = {}
        for name, text in sources.items():
            with open(os.path.join(build, name + '.cpp'), 'w', encoding='utf-8') as out:
                out.write(text)
            wanted[name] = (name, text, headers)
        if output is not None:
            wanted = {output: (tuple(wanted.values()), flags)}
        else:
            wanted = {name + '.o': (key, flags) for name, key in wanted.items()}
        missing = [made for made, key in wanted.items() if key not in COMPILED]
        if missing:
            # Names relative to the build folder: no tree's own path lands in what is made.
            names = [name + '.cpp' for name in sources] if output is not None else [m[:-2] + '.cpp' for m in missing]
            subprocess.run([TOOLS.compiler, '-std=c++20', '-fPIC', f'-I{self.path("platform/hw/include")}', *flags,
                            *names], cwd=build, check=True)
            for made in missing:
                with open(os.path.join(build, made), 'rb') as done:
                    COMPILED[wanted[made]] = done.read()
        for made, key in wanted.items():
            if made not in missing:
                with open(os.path.join(build, made), 'wb') as out:
                    out.write(COMPILED[key])

    def build(self):
        """The check's arguments for this tree, its libraries and the simulator access unit built."""
        build = self.path('build')
        os.makedirs(build, exist_ok=True)
        include_dir = self.path('platform/hw/include')
        simulator_access.main(['--include-dir', include_dir, '--output', os.path.join(build, 'uses.cpp'),
                               'hw/reg_access.h'])
        with open(os.path.join(build, 'uses.cpp'), encoding='utf-8') as uses:
            self.compile({'uses': uses.read(), **self.libraries}, '-c')
        arguments = ['--source-root', self.root, '--nm', TOOLS.nm]
        for layer in LAYERS:
            library = os.path.join(build, f'libboot_{layer}.a')
            subprocess.run([TOOLS.ar, 'rcs', library, os.path.join(build, f'{layer}.o')], check=True)
            arguments += ['--layer', f'{layer}={library}']
        simulator = os.path.join(build, 'libvorn_hw.so')
        self.compile({'libvorn_hw': self.simulator}, '-shared', '-o', os.path.basename(simulator))
        arguments += ['--hw-library', simulator, '--hw-uses', os.path.join(build, 'uses.o'),
                      '--hw-include-dir', include_dir, '--hw-header', 'hw/reg_access.h']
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

    def run_check(self, arguments=None):
        arguments = self.tree.build() if arguments is None else arguments
        return subprocess.run([sys.executable, CHECK, *arguments], capture_output=True, text=True)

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

    def test_one_spelling_names_the_header_each_units_own_search_path_finds(self):
        # Two folders hold a "common.h": units whose paths list them in either order reach
        # either one, and a quoted include finds the header beside its includer first.
        for layer in ('base', 'core'):
            self.tree.write(f'boot/{layer}/include/common.h', '')
        self.tree.write('boot/drivers/src/panel/common.h', '')
        self.tree.write('boot/drivers/src/panel/panel.h', '#include "common.h"\n')
        for name, folders, text in (
                ('low_first', ('boot/base/include', 'boot/core/include'), '#include "common.h"\n'),
                ('high_first', ('boot/core/include', 'boot/base/include'), '#include "common.h"\n'),
                ('bracketed_low', ('boot/base/include',), '#include <common.h>\n'),
                ('bracketed_high', ('boot/core/include',), '#include <common.h>\n'),
                ('beside', ('boot/core/include',), '#include "panel/panel.h"\n')):
            self.tree.unit(f'boot/drivers/src/{name}.cpp', 'boot_drivers', folders, text)
        run = self.run_check()
        self.assertEqual(run.returncode, 1, run.stderr)
        offences = sorted(line for line in run.stderr.splitlines() if line.startswith('layering: '))
        self.assertEqual([line.split(' (')[0] for line in offences],
                         ['layering: boot/drivers/src/bracketed_high.cpp includes "common.h"',
                          'layering: boot/drivers/src/high_first.cpp includes "common.h"'])

    def test_boot_code_past_the_simulators_access_headers_fails(self):
        self.tree.append('boot/drivers/src/lcd.cpp', '#include "hw/models/gpio.h"\n')
        self.assert_fails_with('boot/drivers/src/lcd.cpp includes "hw/models/gpio.h"',
                               'only through hw/reg_access.h')

    def test_a_simulator_symbol_no_access_header_declares_fails(self):
        self.tree.libraries['drivers'] += 'void model_poke(); void drivers_poke() { model_poke(); }\n'
        self.assert_fails_with('libboot_drivers.a (boot/drivers) uses model_poke() of the simulator')

    def test_a_simulator_symbol_an_access_header_only_seems_to_declare_fails(self):
        self.tree.libraries['drivers'] += (
            'namespace vorn::hw { struct Board { static Board& current(); static unsigned now(); }; }\n'
            'void reg_fill(unsigned, unsigned, unsigned);\n'
            'unsigned drivers_reach() { vorn::hw::Board::current(); reg_fill(1, 2, 3); '
            'return vorn::hw::Board::now(); }\n')
        run = self.run_check()
        self.assertEqual(run.returncode, 1, run.stderr)
        for used, why in (('vorn::hw::Board::current()', 'a comment of the header names it'),
                          ('vorn::hw::Board::now()', 'the header declares Clock::now()'),
                          ('reg_fill(unsigned int, unsigned int, unsigned int)', 'the header declares two others')):
            with self.subTest(why):
                self.assertIn(f'libboot_drivers.a (boot/drivers) uses {used} of the simulator', run.stderr)
        self.assertNotIn('reg_fill(unsigned int, unsigned int) of', run.stderr)

    def test_a_weak_definition_a_higher_layer_overrides_fails(self):
        self.tree.libraries['ftl'] += 'void base_trace() {}\n'
        self.assert_fails_with('libboot_ftl.a (boot/ftl) defines base_trace(), which libboot_base.a (boot/base) '
                               'defines weak: a higher layer never swaps')

    def test_openssl_in_a_public_header_fails_once_the_rule_is_on(self):
        arguments = self.tree.build()
        rule = ['--forbid-openssl-in-headers']
        self.tree.write('boot/core/src/secure_boot/rsa_wrapper.h', '#include <openssl/rsa.h>\n')
        self.assertEqual(self.run_check(arguments + rule).returncode, 0, 'the wrapper itself may include it')
        headers = ('boot/core/include/core/crypto.h', 'boot/core/testing/include/core/testing/keys.h',
                   'tools/signer/include/signer/sign.h')
        for header in headers:
            self.tree.write(header, '#pragma once\n#include <openssl/evp.h>\n')
        self.assertEqual(self.run_check(arguments).returncode, 0, 'the rule is off unless asked for')
        run = self.run_check(arguments + rule)
        self.assertEqual(run.returncode, 1, run.stderr)
        for header in headers:
            with self.subTest(header):
                self.assertIn(f'{header} includes <openssl/evp.h>: a header other targets include never brings '
                              f'in OpenSSL', run.stderr)
        self.assertNotIn('rsa_wrapper', run.stderr)

    def batch(self, target, *members):
        """A unity build's batch of `target`, in the build folder, including each member."""
        relative = f'build/boot/x/CMakeFiles/{target}.dir/Unity/unity_0_cxx.cxx'
        text = ''.join(f'#include "{self.tree.path(member)}"\n' for member in members)
        self.tree.unit(relative, target, ('boot/drivers/include', 'boot/base/include', 'boot/drivers/src'), text)

    def test_a_batchs_members_are_judged_as_the_files_they_are(self):
        self.tree.write('boot/drivers/tests/panel_test.cpp', '#include "lcd_regs.h"\n')
        self.batch('boot_drivers_tests', 'boot/drivers/tests/lcd_test.cpp', 'boot/drivers/tests/panel_test.cpp')
        run = self.run_check()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.tree.write('boot/core/src/screens.cpp', '#include "lcd_regs.h"\n')
        self.batch('boot_core', 'boot/core/src/screens.cpp')
        self.assert_fails_with('boot/core/src/screens.cpp includes "lcd_regs.h" (boot/drivers/src/lcd_regs.h), '
                               'private to boot/drivers')

    def test_a_file_in_a_batch_and_compiled_again_fails(self):
        self.batch('lcd_tool', 'boot/drivers/src/lcd.cpp')
        self.assert_fails_with('boot/drivers/src/lcd.cpp is compiled into boot_drivers and lcd_tool')

    def test_a_source_compiled_into_two_targets_fails(self):
        self.tree.unit('boot/drivers/src/lcd.cpp', 'lcd_tool', ('boot/drivers/include', 'boot/base/include'))
        self.assert_fails_with('boot/drivers/src/lcd.cpp is compiled into boot_drivers and lcd_tool')

    def test_a_missing_library_stops_the_check_rather_than_passing_it(self):
        arguments = self.tree.build()
        arguments[arguments.index('--hw-library') + 1] = self.tree.path('build/nothing.so')
        run = self.run_check(arguments)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn('no library at', run.stderr)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--compiler', default=TOOLS.compiler)
    parser.add_argument('--ar', default=TOOLS.ar)
    parser.add_argument('--nm', default=TOOLS.nm)
    TOOLS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
