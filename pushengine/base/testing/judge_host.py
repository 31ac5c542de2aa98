"""One interpreter that runs the judge scripts a test program asks of it, each as
`python3 SCRIPT ARGS < INPUT` would, so that a test program pays for one start instead of one
per question.

Each request comes on standard input as fields, each a decimal length on a line of its own and
that many bytes: the number of fields that follow, then the folder to run in, the script, its
standard input, the number of its arguments, the arguments and the environment (NAME=VALUE
each). The answer goes to standard output: the exit status on a line, the length of what the
script printed on the next, then those bytes.

No run sees another's state: each runs in a fresh module, in the folder, with the environment,
arguments and search path it was given, and afterwards every module imported from outside the
standard library and the installed packages is forgotten, the warning filters are put back and
the standard streams restored. A judge's own writes to the file descriptors 0 and 1 reach
/dev/null and the test's standard error, never the requests or the answers.
"""

import io
import os
import runpy
import site
import sys
import sysconfig
import traceback
import warnings


def read_field(stream):
    length = stream.readline()
    if not length:
        raise EOFError
    data = stream.read(int(length))
    if len(data) != int(length):
        raise EOFError
    return data


def installed_folders():
    """The standard library's and the installed packages' folders: what PYTHONPATH or a
    judge adds to the search path is not among them."""
    folders = {sysconfig.get_path(name) for name in ("stdlib", "platstdlib", "purelib", "platlib")}
    folders.update(site.getsitepackages())
    return tuple(os.path.join(folder, "") for folder in folders if folder)


def kept_module(module, kept_folders):
    path = getattr(module, "__file__", None)
    return not path or any(path.startswith(folder) for folder in kept_folders)


def exit_status(code):
    if code is None:
        return 0
    if isinstance(code, int):
        return code & 0xFF
    print(code, file=sys.stderr)
    return 1


class Host:
    def __init__(self):
        self.requests = os.fdopen(os.dup(0), "rb")
        self.answers = os.fdopen(os.dup(1), "wb")
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.close(null)
        os.dup2(2, 1)
        self.encoding = sys.stdout.encoding
        self.errors = sys.stdout.errors
        self.stdin_errors = sys.stdin.errors
        self.path = list(sys.path[1:])  # without this script's own folder
        self.kept_folders = installed_folders()
        self.modules = set(sys.modules)
        self.filters = list(warnings.filters)
        self.streams = sys.stdin, sys.stdout, sys.stderr

    def run(self, folder, script, given, arguments, environment):
        os.chdir(folder)
        os.environ.clear()
        os.environ.update(entry.split("=", 1) for entry in environment if "=" in entry)
        sys.argv = [script] + arguments
        sys.path[:] = [os.path.dirname(os.path.abspath(script))] + self.path
        printed = io.BytesIO()
        sys.stdin = io.TextIOWrapper(io.BytesIO(given), encoding=self.encoding, errors=self.stdin_errors, newline="\n")
        sys.stdout = io.TextIOWrapper(printed, encoding=self.encoding, errors=self.errors, newline="\n")
        try:
            runpy.run_path(script, run_name="__main__")
            status = 0
        except SystemExit as stop:
            status = exit_status(stop.code)
        except BaseException:  # noqa: B902 - as the interpreter would, on the test's stderr
            traceback.print_exc()
            status = 1
        finally:
            sys.stdout.flush()
            output = printed.getvalue()
            sys.stderr.flush()
            self.forget()
        return status, output

    def forget(self):
        sys.stdin, sys.stdout, sys.stderr = self.streams
        for name in [n for n in sys.modules if n not in self.modules]:
            if not kept_module(sys.modules[name], self.kept_folders):
                del sys.modules[name]
        warnings.filters[:] = self.filters
        warnings._filters_mutated()

    def serve(self):
        while True:
            try:
                count = int(read_field(self.requests))
                fields = [read_field(self.requests) for _ in range(count)]
            except EOFError:
                return 0
            text = [f.decode("utf-8", "surrogateescape") for f in fields]
            argc = int(text[3])
            status, output = self.run(text[0], text[1], fields[2], text[4 : 4 + argc], text[4 + argc :])
            self.answers.write(b"%d\n%d\n" % (status, len(output)) + output)
            self.answers.flush()


if __name__ == "__main__":
    sys.exit(Host().serve())
