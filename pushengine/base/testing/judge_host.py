"""One interpreter that runs the judge scripts a test program asks of it, each as
`python3 SCRIPT ARGS < INPUT` would, so that a test program pays for one start instead of one
per question.

Each request comes on standard input as fields, each a decimal length on a line of its own and
that many bytes: the number of fields that follow, then the folder to run in, the script, its
standard input, the number of its arguments, the arguments and the environment (NAME=VALUE
each). The answer goes to standard output: the exit status on a line, the length of what the
script printed on the next, then those bytes.

Each run has a fresh module, the folder, environment, arguments and search path it was given,
and file descriptors 0 and 1 of its own (its input, and a file that becomes the answer, so that
a write to the descriptor or a child process's output is answered as the interpreter's would
be). It ends as the interpreter ends: its threads are waited for and its exit functions run.
Afterwards every module imported from outside the standard library and the installed packages
is forgotten, and the warning filters, signal handlers, umask and standard streams are put
back. The modules of the standard library and the installed packages stay loaded, and with
them whatever a judge changed inside them: a judge leaves them as it found them.
A judge that ends the interpreter (os._exit) ends the host; the test program then sees no
answer. When the test program goes away during a run, the host ends at once.
"""

import atexit
import os
import runpy
import signal
import site
import socket
import sys
import sysconfig
import threading
import time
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


def memory_file(name, data=b""):
    """A file descriptor of a file in memory holding `data`, at its start."""
    fd = os.memfd_create(name)
    with os.fdopen(os.dup(fd), "wb") as stream:
        stream.write(data)
    os.lseek(fd, 0, os.SEEK_SET)
    return fd


def read_whole(fd):
    """The whole of a file, whatever the offset its writers left."""
    chunks, offset = [], 0
    while chunk := os.pread(fd, 1 << 20, offset):
        chunks.append(chunk)
        offset += len(chunk)
    return b"".join(chunks)


def signal_handlers():
    """The handlers Python knows of, by signal: what a judge may change and the host puts back."""
    return {number: signal.getsignal(number) for number in signal.valid_signals() if signal.getsignal(number) is not None}


def end_of_the_interpreter(threads_before):
    """What the interpreter does at its exit before it tears down: waits for the threads that
    are not daemons, then runs the exit functions."""
    for thread in threading.enumerate():
        if thread not in threads_before and not thread.daemon and thread is not threading.current_thread():
            thread.join()
    atexit._run_exitfuncs()


def watch_for_the_end(requests_fd):
    """Ends the host when the test program goes away, even in the middle of a run that never
    ends: only the end of the requests can come while a judge runs (each question waits for
    its answer), and a peek tells that end from a request."""
    peer = socket.socket(fileno=os.dup(requests_fd))

    def watch():
        while peer.recv(1, socket.MSG_PEEK):
            time.sleep(0.05)  # a request, which the main loop is reading
        os._exit(0)

    threading.Thread(target=watch, name="judge-host-watch", daemon=True).start()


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
        self.null = os.open(os.devnull, os.O_RDWR)
        self.stderr = os.dup(2)
        self.path = list(sys.path[1:])  # without this script's own folder
        self.kept_folders = installed_folders()
        self.modules = set(sys.modules)
        self.filters = list(warnings.filters)
        self.streams = sys.stdin, sys.stdout, sys.stderr, sys.__stdin__, sys.__stdout__
        self.handlers = signal_handlers()
        self.umask = os.umask(0o022)
        os.umask(self.umask)
        watch_for_the_end(self.requests.fileno())

    def run(self, folder, script, given, arguments, environment):
        os.chdir(folder)
        if not os.path.exists(script):
            print(f"python3: can't open file {script!r}: [Errno 2] No such file or directory", file=sys.stderr)
            return 2, b""
        os.environ.clear()
        os.environ.update(entry.split("=", 1) for entry in environment if "=" in entry)
        time.tzset()  # the zone of TZ as given, as an interpreter starting with it reads it
        sys.argv = [script] + arguments
        sys.path[:] = [os.path.dirname(os.path.abspath(script))] + self.path
        given_fd, printed_fd = memory_file("judge-input", given), memory_file("judge-output")
        os.dup2(given_fd, 0)
        os.dup2(printed_fd, 1)
        os.close(given_fd)
        # Streams opened as the interpreter opens them, held as its own are (sys.__stdout__), so
        # that a judge that wraps one's buffer in a stream of its own keeps it open.
        sys.stdin = sys.__stdin__ = open(0, encoding=self.encoding, errors=self.stdin_errors, newline="\n", closefd=False)
        sys.stdout = sys.__stdout__ = open(1, "w", encoding=self.encoding, errors=self.errors, newline="\n", closefd=False)
        threads = set(threading.enumerate())
        try:
            try:
                runpy.run_path(script, run_name="__main__")
                status = 0
            except SystemExit as stop:
                status = exit_status(stop.code)
            except BaseException:  # noqa: B902 - as the interpreter would, on the test's stderr
                traceback.print_exc()
                status = 1
            end_of_the_interpreter(threads)
        finally:
            for stream in (sys.stdout, sys.stderr):
                try:
                    stream.flush()
                except (OSError, ValueError):
                    pass
            output = read_whole(printed_fd)
            os.close(printed_fd)
            self.forget()
        return status, output

    def forget(self):
        sys.stdin, sys.stdout, sys.stderr, sys.__stdin__, sys.__stdout__ = self.streams
        os.dup2(self.null, 0)
        os.dup2(self.stderr, 1)
        for number, handler in self.handlers.items():
            if signal.getsignal(number) is not handler:
                signal.signal(number, handler)
        os.umask(self.umask)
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
