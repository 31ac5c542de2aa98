#!/usr/bin/env python3
"""Holds the boot chain's layers apart.

The boot layers, lowest first, are given with --layer NAME=LIBRARY (boot/NAME is the
layer's folder, LIBRARY its built archive). The check fails, naming every offence, when

  - a boot library needs a symbol that only a higher layer's library defines;
  - a file includes a header of a layer above its own, or a layer's private folder
    (everything under boot/NAME/ but include/ and testing/) from outside that layer;
  - boot code, its tests and test support aside, includes anything outside boot/ but the
    simulator's headers named with --hw-header, or uses a symbol of the simulator's
    library those headers do not name;
  - a source file is compiled into two targets.

Exit status: 0 when the layers hold, 1 when they do not, 2 when the check cannot run.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
TARGET_OF_OBJECT = re.compile(r'CMakeFiles/([^/]+)\.dir/')
PUBLIC_PARTS = ('include', 'testing')
# A layer's own tests and test support are not boot code; they may reach the simulator.
TEST_PARTS = ('tests', 'testing')


class CheckError(Exception):
    """The check cannot run: a missing file, a tool that fails."""


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--source-root', required=True, help='the top of the source tree')
    parser.add_argument('--compile-commands', required=True, help="the build's compile_commands.json")
    parser.add_argument('--layer', action='append', default=[], metavar='NAME=LIBRARY',
                        help='a boot layer and its library, lowest layer first')
    parser.add_argument('--nm', default='nm', help='the nm to read libraries with')
    parser.add_argument('--hw-library', help="the simulator's shared library")
    parser.add_argument('--hw-include-dir', help="the folder the simulator's headers are included from")
    parser.add_argument('--hw-header', action='append', default=[], metavar='HEADER',
                        help='a simulator header boot code may include, as it is included')
    parser.add_argument('--allow', action='append', default=[], metavar='FILE=FOLDER',
                        help="a file outside a layer that may see that layer's private FOLDER")
    args = parser.parse_args(argv)
    args.layers = []
    for spec in args.layer:
        name, sep, library = spec.partition('=')
        if not sep or not name or not library:
            parser.error(f'--layer takes NAME=LIBRARY, not {spec!r}')
        args.layers.append((name, library))
    args.allowances = []
    for spec in args.allow:
        path, sep, folder = spec.partition('=')
        if not sep:
            parser.error(f'--allow takes FILE=FOLDER, not {spec!r}')
        args.allowances.append((path, folder.rstrip('/') + '/'))
    return args


# Libraries' symbols.

def nm_names(nm, library, *options):
    if not os.path.isfile(library):
        raise CheckError(f'no library at {library}')
    dynamic = ('--dynamic',) if '.so' in os.path.basename(library) else ()
    run = subprocess.run([nm, '-C', '--extern-only', *dynamic, *options, library], capture_output=True, text=True)
    if run.returncode != 0:
        raise CheckError(f'{nm} failed on {library}: {run.stderr.strip()}')
    names = set()
    for line in run.stdout.splitlines():
        if not line.strip() or line.endswith(':'):
            continue
        # "ADDRESS TYPE NAME" for a definition, "TYPE NAME" under blanks for a use.
        fields = line.split(None, 1 if line[0].isspace() else 2)
        names.add(fields[-1])
    return names


def defined_names(nm, library):
    return nm_names(nm, library, '--defined-only')


def undefined_names(nm, library):
    return nm_names(nm, library, '--undefined-only') - defined_names(nm, library)


def upward_symbols(args):
    offences = []
    defined = [defined_names(args.nm, library) for _, library in args.layers]
    for rank, (name, library) in enumerate(args.layers):
        below = set().union(*defined[:rank + 1])
        for symbol in sorted(undefined_names(args.nm, library) - below):
            owners = [args.layers[r][0] for r in range(rank + 1, len(args.layers)) if symbol in defined[r]]
            if owners:
                offences.append(f'{os.path.basename(library)} (boot/{name}) needs {symbol}, which only '
                                f'boot/{", boot/".join(owners)} above it defines: a lower layer reaches a higher '
                                f'one only through hooks it declares and the higher one registers')
    return offences


def bare_name(symbol):
    """reg_read32 of "reg_read32(unsigned int)", run of "vorn::hw::Board::run()"."""
    return re.match(r'[\w:~]*', symbol).group(0).split('::')[-1]


def simulator_symbols(args):
    if not args.hw_library:
        return []
    declared = set()
    for header in args.hw_header:
        with open(os.path.join(args.hw_include_dir, header), encoding='utf-8') as text:
            declared |= set(re.findall(r'\w+', text.read()))
    offences = []
    simulator = defined_names(args.nm, args.hw_library)
    for name, library in args.layers:
        for symbol in sorted(undefined_names(args.nm, library) & simulator):
            if bare_name(symbol) not in declared:
                offences.append(f'{os.path.basename(library)} (boot/{name}) uses {symbol} of the simulator, '
                                f'which {", ".join(args.hw_header)} do not declare: boot code reaches the '
                                f'simulator only through them')
    return offences


# Sources' includes.

def compile_entries(path):
    try:
        with open(path, encoding='utf-8') as text:
            entries = json.load(text)
    except (OSError, ValueError) as error:
        raise CheckError(f'cannot read {path}: {error}')
    for entry in entries:
        words = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
        directory = entry['directory']
        yield os.path.normpath(os.path.join(directory, entry['file'])), words, directory


def search_path(words, directory):
    """The folders a translation unit's quoted and bracketed includes are searched in."""
    quoted, bracketed = [], []
    flags = (('-iquote', quoted), ('-isystem', bracketed), ('-I', bracketed))
    words = iter(words)
    for word in words:
        for flag, folders in flags:
            if word == flag:
                folders.append(next(words, ''))
            elif word.startswith(flag):
                folders.append(word[len(flag):])
            else:
                continue
            break
    quoted = [os.path.normpath(os.path.join(directory, folder)) for folder in quoted]
    bracketed = [os.path.normpath(os.path.join(directory, folder)) for folder in bracketed]
    return quoted + bracketed, bracketed


class IncludeGraph:
    """Which file of the tree each include of each reachable file resolves to."""

    def __init__(self):
        self.edges = {}  # (includer, included) -> how it was spelt
        self._includes = {}

    def includes_of(self, path):
        if path not in self._includes:
            try:
                with open(path, encoding='utf-8', errors='replace') as text:
                    self._includes[path] = INCLUDE.findall(text.read())
            except OSError:
                self._includes[path] = []
        return self._includes[path]

    def walk(self, unit, quoted_path, bracketed_path):
        pending, seen = [unit], {unit}
        while pending:
            path = pending.pop()
            for delimiter, spelling in self.includes_of(path):
                folders = [os.path.dirname(path)] + quoted_path if delimiter == '"' else bracketed_path
                for folder in folders:
                    candidate = os.path.normpath(os.path.join(folder, spelling))
                    if os.path.isfile(candidate):
                        self.edges.setdefault((path, candidate), spelling)
                        if candidate not in seen:
                            seen.add(candidate)
                            pending.append(candidate)
                        break


def place(relative, layers):
    """The layer a tree path belongs to and its part there: include, testing, tests or private."""
    parts = relative.split('/')
    if len(parts) < 3 or parts[0] != 'boot' or parts[1] not in layers:
        return None, None
    return parts[1], parts[2] if parts[2] in PUBLIC_PARTS + TEST_PARTS else 'private'


def include_offences(args, graph):
    root = os.path.realpath(args.source_root)
    rank = {name: r for r, (name, _) in enumerate(args.layers)}
    simulator = os.path.realpath(args.hw_include_dir) if args.hw_include_dir else None
    offences = []
    for (includer, included), spelling in sorted(graph.edges.items()):
        includer, included = os.path.realpath(includer), os.path.realpath(included)
        if os.path.commonpath([root, includer]) != root or os.path.commonpath([root, included]) != root:
            continue
        source, header = os.path.relpath(includer, root), os.path.relpath(included, root)
        source_layer, source_part = place(source, rank)
        header_layer, header_part = place(header, rank)
        said = f'{source} includes "{spelling}" ({header})'
        if header_layer and header_part not in PUBLIC_PARTS:
            own = source_layer == header_layer and source_part != 'include'
            allowed = any(source == path and header.startswith(folder) for path, folder in args.allowances)
            if not own and not allowed:
                offences.append(f'{said}, private to boot/{header_layer}: a layer\'s private folders are seen '
                                f'only by the layer, its tests and its test support')
        elif header_layer and source_layer and rank[header_layer] > rank[source_layer]:
            offences.append(f'{said}: boot/{header_layer} is above boot/{source_layer}, and a lower layer '
                            f'never includes a higher one')
        elif source_layer and source_part not in TEST_PARTS and not header_layer:
            in_simulator = simulator and os.path.commonpath([simulator, included]) == simulator
            if not in_simulator or os.path.relpath(included, simulator) not in args.hw_header:
                offences.append(f'{said}: boot code reaches outside boot/ only through '
                                f'{", ".join(args.hw_header) or "nothing"}')
    return offences


def walk_units(args):
    graph = IncludeGraph()
    targets = defaultdict(set)
    for unit, words, directory in compile_entries(args.compile_commands):
        graph.walk(unit, *search_path(words, directory))
        output = words[words.index('-o') + 1] if '-o' in words else unit
        target = TARGET_OF_OBJECT.search(output)
        targets[unit].add(target.group(1) if target else output)
    return graph, targets


def twice_compiled(args, targets):
    root = os.path.realpath(args.source_root)
    return [f'{os.path.relpath(unit, root)} is compiled into {" and ".join(sorted(names))}: code two targets '
            f'share is built once, in a library both link'
            for unit, names in sorted(targets.items()) if len(names) > 1]


def main(argv):
    args = parse_args(argv)
    try:
        graph, targets = walk_units(args)
        offences = (upward_symbols(args) + simulator_symbols(args) + include_offences(args, graph) +
                    twice_compiled(args, targets))
    except CheckError as error:
        print(f'check_layering: {error}', file=sys.stderr)
        return 2
    for offence in offences:
        print(f'layering: {offence}', file=sys.stderr)
    if offences:
        print(f'check_layering: {len(offences)} offence(s) against the boot layers', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
