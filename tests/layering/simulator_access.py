#!/usr/bin/env python3
"""Writes a translation unit that refers to every function and variable the simulator's
access headers declare, and includes nothing else.

Compiled with the boot libraries' compiler and flags, the unit's undefined symbols are
exactly the simulator symbols boot code may use, by their mangled names: the compiler,
not a reading of the headers' words, decides which overload, class and namespace each
name means. Comments, strings and preprocessor lines are dropped before the headers are
read, so a name that only a comment mentions is never allowed.

Each reference is an explicit instantiation, which may name private members: a private
function that an inline one calls is allowed, as boot code calling the inline one needs it.
Not referred to, so never allowed: templates (their instances are defined where they are
used), constructors and destructors (their address cannot be taken), the virtual tables
of classes with virtual functions, and anything with internal linkage. Boot code that
needs one of these fails the check until this script learns to refer to it.

Usage: simulator_access.py --include-dir DIR --output FILE HEADER...
"""

import argparse
import re
import sys
from collections import Counter, namedtuple

TOKEN = re.compile(r'''
    (?P<skip> //[^\n]* | /\*.*?\*/ | ^[ \t]*\#(?:\\\n|[^\n])* | \s+ )
  | (?P<string> "(?:\\.|[^"\\\n])*" | '(?:\\.|[^'\\\n])*' )
  | (?P<word> ::|\w+|\S )
''', re.VERBOSE | re.MULTILINE | re.DOTALL)

CLASS_KEYS = ('class', 'struct', 'union')
NOT_DECLARING = ('typedef', 'using', 'static_assert', 'template', 'friend', 'namespace', 'enum') + CLASS_KEYS
# Words of a declaration that say how the entity is stored or bound, not what its type is.
SPECIFIERS = ('extern', 'static', 'inline', 'virtual', 'explicit', 'constexpr', 'consteval', 'constinit',
              'thread_local', 'mutable')
OPENING, CLOSING = '([{<', ')]}>'

Declaration = namedtuple('Declaration', 'namespace classes name tokens')


def tokens(text):
    """The header's C++ words and punctuation; comments and preprocessor lines are dropped
    and every string literal becomes one '""' token."""
    for match in TOKEN.finditer(text):
        if match.lastgroup == 'string':
            yield '""'
        elif match.lastgroup == 'word':
            yield match.group('word')


def closing(words, start):
    """The index of the bracket that closes the one at `start`."""
    opening, depth = words[start], 0
    shut = CLOSING[OPENING.index(opening)]
    for index in range(start, len(words)):
        if words[index] == opening:
            depth += 1
        elif words[index] == shut:
            depth -= 1
            if depth == 0:
                return index
    return len(words) - 1


def without_attributes(words):
    """The statement without [[...]], alignas(...) and __attribute__((...))."""
    kept, index = [], 0
    while index < len(words):
        if words[index:index + 2] == ['[', '[']:
            index = closing(words, index) + 1
        elif words[index] in ('alignas', '__attribute__') and words[index + 1:index + 2] == ['(']:
            index = closing(words, index + 1) + 1
        else:
            kept.append(words[index])
            index += 1
    return kept


def parameter_list_start(words):
    """Where a function declaration's parameter list opens; None for any other statement."""
    index = closing(words, 1) + 1 if words[:2] == ['template', '<'] else 0
    while index < len(words):
        word = words[index]
        if word == 'operator':
            # The operator's own symbol (==, (), new[]) is part of its name.
            index = words.index('(', index + 2 if words[index + 1:index + 2] == ['('] else index + 1)
            return index
        if word == '=':
            return None  # an initialiser comes first: a variable
        if word == '(':
            return None if words[index + 1:index + 2] in (['*'], ['&']) else index
        index += 1
    return None


def name_start(words, end):
    """Where the declarator's name that ends before `end` starts: an operator keeps its symbol."""
    return words.index('operator') if 'operator' in words[:end] else end - 1


def declared_name(words, end):
    start = name_start(words, end)
    if start < 0 or not re.match(r'\w', words[start]):
        return None
    return words[start] + ''.join(' ' + w if w[0].isalnum() else w for w in words[start + 1:end])


def is_special_member(words, name, classes):
    deleted = words[-2:] in (['=', 'delete'], ['=', 'default'])
    return deleted or (classes and name == classes[-1])


def classify(statement, namespace, classes):
    """The Declaration a statement makes, or None when it makes none this unit can refer to."""
    words = without_attributes(statement)
    if not words or words[0] in NOT_DECLARING:
        return None
    parameters = parameter_list_start(words)
    head = words[:parameters] if parameters is not None else initialiser_free(words)
    name = declared_name(head, len(head)) if parameters is not None else variable_name(head)
    if not name or len(head) < 2:
        return None
    if parameters is not None:
        internal = not classes and 'static' in head
        return None if internal or is_special_member(words, name, classes) else \
            Declaration(namespace, classes, name, words)
    # A data member is part of each object, with no symbol of its own.
    if classes and 'static' not in head:
        return None
    return None if not classes and internal_variable(head) else Declaration(namespace, classes, name, words)


def variable_name(head):
    """The declared variable: the name after "(*" of a pointer to a function, else the last word."""
    for index in range(len(head) - 2):
        if head[index] == '(' and head[index + 1] in ('*', '&'):
            return declared_name(head, index + 3)
    return declared_name(head, len(head))


def internal_variable(head):
    """Whether a namespace variable has internal linkage: static, or itself (not what it
    points to) const without extern or inline."""
    itself = head[max(i for i, w in enumerate(head) if w in ('*', '&', '(')) + 1:] if \
        {'*', '&', '('} & set(head) else head
    const = 'constexpr' in head or 'const' in itself
    return 'static' in head or (const and not {'extern', 'inline'} & set(head))


def initialiser_free(words):
    """A variable's declaration up to its initialiser or array bounds."""
    for index, word in enumerate(words):
        if word in ('=', '{}', '[', '{'):
            return words[:index]
    return words


class Reader:
    """Walks a header's statements, keeping track of the namespaces and classes they sit in."""

    def __init__(self, words):
        self.words = words
        self.declarations = []

    def read(self):
        self._statements(0, (), ())
        return self.declarations

    def _statements(self, index, namespace, classes):
        """Reads statements from `index` up to the brace that closes their block."""
        words, statement = self.words, []
        while index < len(words):
            word = words[index]
            if word == '}':
                return index + 1
            if word == ';':
                self._finish(statement, namespace, classes)
                statement = []
                index += 1
            elif word == '{':
                index, statement = self._block(index, statement, namespace, classes)
            elif classes and word in ('public', 'protected', 'private') and words[index + 1:index + 2] == [':']:
                index += 2
            else:
                statement.append(word)
                index += 1
        return index

    def _block(self, index, statement, namespace, classes):
        """Reads the block that opens at `index`; returns where reading goes on and what is
        left of the statement the block belongs to."""
        skipped = closing(self.words, index) + 1
        clean = without_attributes(statement)
        if 'namespace' in clean[:2]:
            names = tuple(w for w in clean[clean.index('namespace') + 1:] if w != '::')
            # An unnamed namespace gives its names internal linkage: nothing to refer to.
            return (self._statements(index + 1, namespace + names, classes) if names else skipped), []
        if clean[:2] == ['extern', '""']:
            return self._statements(index + 1, namespace, classes), []
        if parameter_list_start(clean) is not None:
            self._finish(statement, namespace, classes)  # a function defined where it is declared
            return skipped, []
        key = next((w for w in clean if w in CLASS_KEYS), None)
        if key and 'enum' not in clean and 'template' not in clean:
            name = next((w for w in clean[clean.index(key) + 1:] if re.match(r'\w', w)), None)
            if name:
                return self._statements(index + 1, namespace, classes + (name,)), statement + ['{}']
        return skipped, statement + ['{}']  # an enumeration's, a template's or an initialiser's braces

    def _finish(self, statement, namespace, classes):
        declaration = classify(statement, namespace, classes) if statement else None
        if declaration:
            self.declarations.append(declaration)


def declarations(text):
    """Every function and variable with a symbol of its own that the header text declares."""
    return Reader(list(tokens(text))).read()


def function_pointer_type(declaration):
    """The exact type of a pointer to the declared function, which picks it out of its overloads."""
    words = declaration.tokens
    start = parameter_list_start(words)
    end = closing(words, start)
    result = [w for w in words[:name_start(words, start)] if w not in SPECIFIERS + ('""',)]
    parameters = without_default_arguments(words[start + 1:end])
    qualifiers = [w for w in words[end + 1:] if w in ('const', 'volatile', '&', '&&', 'noexcept')]
    member = declaration.classes and 'static' not in words[:start]
    pointer = '::'.join(declaration.classes) + '::*' if member else '*'
    return f'{" ".join(result)} ({pointer})({" ".join(parameters)}) {" ".join(qualifiers)}'.strip()


def without_default_arguments(words):
    kept, skipping, depth = [], False, 0
    for word in words:
        depth += (word in OPENING) - (word in CLOSING)
        if depth == 0 and word in (',', '='):
            skipping = word == '='
        if not skipping:
            kept.append(word)
    return kept


# An explicit instantiation may name private members, and it emits address(), which refers to
# the entity: so even a private function that an inline one calls is referred to.
USE_TEMPLATE = '''template <auto Entity>
struct layering_use {
    static auto address() { return Entity; }
};'''


def uses(number, declaration, overloaded):
    """The lines that refer to one declaration; an overload by its exact pointer type."""
    qualified = '::' + '::'.join(declaration.namespace + declaration.classes + (declaration.name,))
    if not overloaded:
        return [f'template struct layering_use<&{qualified}>;']
    # The declaration's types are spelt as in its namespace, so the pointer type is named there.
    alias = f'layering_type_{number}'
    namespace = '::'.join(declaration.namespace)
    using = f'using {alias} = {function_pointer_type(declaration)};'
    return [f'namespace {namespace} {{ {using} }}' if namespace else using,
            f'template struct layering_use<static_cast<::{namespace + "::" if namespace else ""}{alias}>(&{qualified})>;']


def translation_unit(headers, found):
    """The unit's text: the headers, then a reference to each declaration in `found`."""
    key = lambda d: d.namespace + d.classes + (d.name,)
    counts = Counter(key(d) for d in found)
    lines = ['// Written by tests/layering/simulator_access.py; see there.']
    lines += [f'#include "{header}"' for header in headers]
    lines.append(USE_TEMPLATE)
    for number, declaration in enumerate(found):
        lines += uses(number, declaration, counts[key(declaration)] > 1)
    return '\n'.join(lines) + '\n'


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--include-dir', required=True, help='the folder the headers are included from')
    parser.add_argument('--output', required=True, help='the translation unit to write')
    parser.add_argument('headers', nargs='+', metavar='HEADER', help='a header, as boot code includes it')
    args = parser.parse_args(argv)
    found = []
    for header in args.headers:
        with open(f'{args.include_dir}/{header}', encoding='utf-8') as text:
            found += declarations(text.read())
    text = translation_unit(args.headers, found)
    try:
        with open(args.output, encoding='utf-8') as old:
            if old.read() == text:
                return 0  # unchanged: the unit is not rebuilt
    except OSError:
        pass
    with open(args.output, 'w', encoding='utf-8') as out:
        out.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
