#!/usr/bin/env python3
"""Holds the boot chain's layers apart.

The boot layers, lowest first, are given with --layer NAME=LIBRARY (boot/NAME is the
layer's folder, LIBRARY its built archive). The check fails, naming every offence, when

  - a boot library needs a symbol that only a higher layer's library defines;
  - a file includes a header of a layer above its own, or a layer's private folder
    (everything under boot/NAME/ but include/ and testing/) from outside that layer;
  - a boot library defines strong a symbol that a lower one defines weak: a link-time
    swap of the lower layer's code that no call shows;
  - boot code, its tests and test support aside, includes anything outside boot/ but the
    simulator's headers named with --hw-header, or uses a symbol of the simulator's
    library other than those the unit given with --hw-uses refers to (simulator_access.py
    writes that unit from the same headers; compiled, it names each symbol exactly);
  - a source file is compiled into two targets;
  - with --forbid-openssl-in-headers, a header under a layer's include/ or testing/include/
    (boot/*, tools/*) includes OpenSSL's: OpenSSL stays behind one wrapper.

Exit status: 0 when the layers hold, 1 when they do not, 2 when the check cannot run.
"""

import argparse
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from collections import defaultdict, namedtuple

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
TARGET_OF_OBJECT = re.compile(r'CMakeFiles/([^/]+)\.dir/')
UNITY_BATCH = re.compile(r'/CMakeFiles/[^/]+\.dir/Unity/unity_[0-9]+_(c|cxx)\.(c|cxx)$')
PUBLIC_PARTS = ('include', 'testing')
# A layer's own tests and test support are not boot code; they may reach the simulator.
TEST_PARTS = ('tests', 'testing')
# The folders whose headers other targets include.
PUBLIC_HEADER_FOLDERS = ('boot/*/include', 'boot/*/testing/include', 'tools/*/include', 'tools/*/testing/include')
OPENSSL = re.compile(r'openssl/')
WEAK_TYPES = 'WV'
UNDEFINED_TYPES = 'Uwv'


class CheckError(Exception):
    """The check cannot run: a missing file, a tool that fails."""


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--source-root', required=True, help='the top of the source tree')
    parser.add_argument('--compile-commands', required=True, help="the build's compile_commands.json")
    parser.add_argument('--layer', action='append', default=[], metavar='NAME=LIBRARY',
                        help='a boot layer and its library, lowest layer first')
    parser.add_argument('--nm', default='nm', help='the nm to read libraries with')
    parser.add_argument('--hw-library', action='append', default=[],
                        help="a shared library of the simulator (given once for each)")
    parser.add_argument('--hw-uses', help='the compiled unit that refers to each simulator symbol boot code may use')
    parser.add_argument('--hw-include-dir', help="the folder the simulator's headers are included from")
    parser.add_argument('--hw-header', action='append', default=[], metavar='HEADER',
                        help='a simulator header boot code may include, as it is included')
    parser.add_argument('--allow', action='append', default=[], metavar='FILE=FOLDER',
                        help="a file outside a layer that may see that layer's private FOLDER")
    parser.add_argument('--forbid-openssl-in-headers', action='store_true',
                        help="fail on a layer's public header that includes OpenSSL's")
    args = parser.parse_args(argv)
    if args.hw_library and not args.hw_uses:
        parser.error('--hw-library needs --hw-uses, the unit that names what boot code may use of it')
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


# Libraries' symbols, by their mangled names: two overloads or two classes' members never match.

Symbols = namedtuple('Symbols', 'strong weak undefined')


def symbols(nm, library):
    """What a library defines strong, defines weak, and needs from elsewhere."""
    if not os.path.isfile(library):
        raise CheckError(f'no library at {library}')
    dynamic = ('--dynamic',) if '.so' in os.path.basename(library) else ()
    run = subprocess.run([nm, '--extern-only', *dynamic, library], capture_output=True, text=True)
    if run.returncode != 0:
        raise CheckError(f'{nm} failed on {library}: {run.stderr.strip()}')
    strong, weak, undefined = set(), set(), set()
    for line in run.stdout.splitlines():
        # "ADDRESS TYPE NAME" for a definition, "TYPE NAME" for a use; "MEMBER:" heads an archive's member.
        fields = line.split()
        if len(fields) < 2:
            continue
        kind, name = fields[-2], fields[-1]
        (undefined if kind in UNDEFINED_TYPES else weak if kind in WEAK_TYPES else strong).add(name)
    return Symbols(strong, weak, undefined - strong - weak)


def defined(found):
    return found.strong | found.weak


class Demangler:
    """Readable names for the messages, from the c++filt beside nm (or on the path)."""

    def __init__(self, nm):
        beside = os.path.join(os.path.dirname(nm), 'c++filt')
        self.tool = beside if os.path.isfile(beside) else shutil.which('c++filt')

    def __call__(self, names):
        names = sorted(names)
        if not names or not self.tool:
            return dict(zip(names, names))
        run = subprocess.run([self.tool], input='\n'.join(names), capture_output=True, text=True)
        readable = run.stdout.splitlines()
        return dict(zip(names, readable if run.returncode == 0 and len(readable) == len(names) else names))


def library_label(name, library):
    return f'{os.path.basename(library)} (boot/{name})'


def upward_symbols(args, found, demangle):
    offences = []
    for rank, (name, library) in enumerate(args.layers):
        below = set().union(*(defined(f) for f in found[:rank + 1]))
        needed = found[rank].undefined - below
        for symbol, readable in demangle(needed).items():
            owners = [args.layers[r][0] for r in range(rank + 1, len(args.layers)) if symbol in defined(found[r])]
            if owners:
                offences.append(f'{library_label(name, library)} needs {readable}, which only '
                                f'boot/{", boot/".join(owners)} above it defines: a lower layer reaches a higher '
                                f'one only through hooks it declares and the higher one registers')
    return offences


def overridden_weak_symbols(args, found, demangle):
    offences = []
    for rank, (name, library) in enumerate(args.layers):
        for higher in range(rank + 1, len(args.layers)):
            above, above_library = args.layers[higher]
            swapped = found[rank].weak & found[higher].strong
            for readable in demangle(swapped).values():
                offences.append(f'{library_label(above, above_library)} defines {readable}, which '
                                f'{library_label(name, library)} defines weak: a higher layer never swaps a '
                                f'lower one\'s code at link time; the lower layer declares a hook and the higher '
                                f'one registers it')
    return offences


def simulator_symbols(args, found, demangle):
    if not args.hw_library:
        return []
    simulator = set().union(*(defined(symbols(args.nm, library)) for library in args.hw_library))
    uses = symbols(args.nm, args.hw_uses)
    allowed = defined(uses) | uses.undefined
    offences = []
    for (name, library), library_symbols in zip(args.layers, found):
        for readable in demangle(library_symbols.undefined & simulator - allowed).values():
            offences.append(f'{library_label(name, library)} uses {readable} of the simulator, which '
                            f'{", ".join(args.hw_header) or "no access header"} do not declare: boot code '
                            f'reaches the simulator only through them')
    return offences


def symbol_offences(args):
    found = [symbols(args.nm, library) for _, library in args.layers]
    demangle = Demangler(args.nm)
    return (upward_symbols(args, found, demangle) + overridden_weak_symbols(args, found, demangle) +
            simulator_symbols(args, found, demangle))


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
        unit = os.path.normpath(os.path.join(directory, entry['file']))
        for member in unity_members(unit):
            yield member, words, directory


def unity_members(unit):
    """The sources a unit compiles: a unity build's batch stands for the files it includes."""
    if not UNITY_BATCH.search(unit):
        return [unit]
    try:
        with open(unit, encoding='utf-8') as text:
            return [os.path.normpath(path) for _, path in INCLUDE.findall(text.read())]
    except OSError as error:
        raise CheckError(f'cannot read {unit}: {error}')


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
        # Most units of the tree share their search path and headers: an include is looked
        # up in its folders once, not once per unit (three million stats otherwise).
        self._resolved = {}  # (folders searched, spelling) -> the file, or None

    def includes_of(self, path):
        if path not in self._includes:
            try:
                with open(path, encoding='utf-8', errors='replace') as text:
                    self._includes[path] = INCLUDE.findall(text.read())
            except OSError:
                self._includes[path] = []
        return self._includes[path]

    def resolve(self, folders, spelling):
        """The file an include spelt so names, searched for in the folders in turn."""
        key = (folders, spelling)
        if key not in self._resolved:
            candidates = (os.path.normpath(os.path.join(folder, spelling)) for folder in folders)
            self._resolved[key] = next((path for path in candidates if os.path.isfile(path)), None)
        return self._resolved[key]

    def walk(self, unit, quoted_path, bracketed_path):
        quoted_path, bracketed_path = tuple(quoted_path), tuple(bracketed_path)
        pending, seen = [unit], {unit}
        while pending:
            path = pending.pop()
            for delimiter, spelling in self.includes_of(path):
                folders = (os.path.dirname(path),) + quoted_path if delimiter == '"' else bracketed_path
                candidate = self.resolve(folders, spelling)
                if candidate is not None:
                    self.edges.setdefault((path, candidate), spelling)
                    if candidate not in seen:
                        seen.add(candidate)
                        pending.append(candidate)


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


def public_headers(root):
    for pattern in PUBLIC_HEADER_FOLDERS:
        for folder in sorted(glob.glob(os.path.join(root, pattern))):
            for directory, _, files in sorted(os.walk(folder)):
                yield from (os.path.join(directory, name) for name in sorted(files))


def openssl_in_headers(args):
    if not args.forbid_openssl_in_headers:
        return []
    root = os.path.realpath(args.source_root)
    graph = IncludeGraph()
    return [f'{os.path.relpath(header, root)} includes {written(delimiter, spelling)}: a header other targets '
            f'include never brings in OpenSSL, which stays behind its one wrapper in boot/core/src/secure_boot'
            for header in public_headers(root)
            for delimiter, spelling in graph.includes_of(header) if OPENSSL.match(spelling)]


def written(delimiter, spelling):
    return f'<{spelling}>' if delimiter == '<' else f'"{spelling}"'


def main(argv):
    args = parse_args(argv)
    try:
        graph, targets = walk_units(args)
        offences = (symbol_offences(args) + include_offences(args, graph) + twice_compiled(args, targets) +
                    openssl_in_headers(args))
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
