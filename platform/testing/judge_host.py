"""One interpreter that runs the judge scripts a test program asks of it, each as
`python3 SCRIPT ARGS < INPUT` would, so that a test program pays for one start instead of one
per question.

Each request comes on standard input as fields, each a decimal length on a line of its own and
that many bytes: the number of fields that follow, then the folder to run in, the script, its
standard input, the streams that make its answer ("1" its standard output, "12" its standard
error too, as `2>&1` would join them), the number of its arguments, the arguments and the
environment (NAME=VALUE each). The answer goes to standard output: the exit status on a line, the length of what the
script printed on the next, then those bytes.

Each run is a process forked from the host: whatever a judge changes (its own modules, the
standard library's, builtins, the folder, the environment, signal handlers, the umask, the
streams) ends with it, and the host, which never runs a judge, stays as it started. A run has
a fresh module, the folder, environment, arguments and search path it was given, and file
descriptors 0 and 1 of its own (its input, and a file that becomes the answer, so that a write
to the descriptor or a child process's output is answered as the interpreter's would be). It
ends as the interpreter ends: its threads are waited for and its exit functions run; then the
process ends without the interpreter's teardown, with the status the interpreter would give
(the status of `os._exit` too). The standard library's and the installed packages' modules a
run imported are imported by the host afterwards, unchanged, so that the next run finds them
loaded. When the test program goes away during a run, the run and the host end at once.
"""

import atexit
import ctypes
import gc
import importlib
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

PR_SET_PDEATHSIG = 1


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


def installed_module(module, installed):
    path = getattr(module, "__file__", None)
    return not path or any(path.startswith(folder) for folder in installed)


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


def end_of_the_interpreter():
    """What the interpreter does at its exit before it tears down: waits for the threads that
    are not daemons, then runs the exit functions."""
    for thread in threading.enumerate():
        if not thread.daemon and thread is not threading.current_thread():
            thread.join()
    atexit._run_exitfuncs()


def exit_status(code):
    if code is None:
        return 0
    if isinstance(code, int):
        return code & 0xFF
    print(code, file=sys.stderr)
    return 1


def status_of(wait_status):
    """The exit status, or 128 and the signal's number as a shell reports a killed process."""
    if os.WIFSIGNALED(wait_status):
        return 128 + os.WTERMSIG(wait_status)
    return os.waitstatus_to_exitcode(wait_status)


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
        self.installed = installed_folders()
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.parent = os.getpid()
        self.watch_for_the_end()

    def watch_for_the_end(self):
        """Ends the host when the test program goes away, even in the middle of a run that never
        ends (the run's process ends with the host): only the end of the requests can come while
        a judge runs (each question waits for its answer), and a peek tells that end from a
        request."""
        peer = socket.socket(fileno=os.dup(self.requests.fileno()))

        def watch():
            while peer.recv(1, socket.MSG_PEEK):
                time.sleep(0.05)  # a request, which the main loop is reading
            os._exit(0)

        threading.Thread(target=watch, name="judge-host-watch", daemon=True).start()

    def run(self, folder, script, given, streams, arguments, environment):
        if not os.path.exists(os.path.join(folder, script)):
            said = f"python3: can't open file {script!r}: [Errno 2] No such file or directory\n"
            if streams == "12":
                return 2, said.encode()
            sys.stderr.write(said)
            return 2, b""
        given_fd, printed_fd = memory_file("judge-input", given), memory_file("judge-output")
        imported_fd = memory_file("judge-imports")
        gc.freeze()  # the host's objects stay out of the run's collections: fewer pages copied
        child = os.fork()
        if child == 0:
            status = 1
            try:
                status = self.judge(folder, script, given_fd, printed_fd, streams, arguments, environment, imported_fd)
            except BaseException:  # noqa: B902 - the run's own set-up failed: said on stderr
                traceback.print_exc()
            finally:
                os._exit(status)
        _, wait_status = os.waitpid(child, 0)
        output = read_whole(printed_fd)
        imported = read_whole(imported_fd).decode().split()
        for fd in (given_fd, printed_fd, imported_fd):
            os.close(fd)
        self.load(imported)
        return status_of(wait_status), output

    def judge(self, folder, script, given_fd, printed_fd, streams, arguments, environment, imported_fd):
        """In the run's process: the script run as the interpreter would, its exit status."""
        self.libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)  # the run ends with the host
        if os.getppid() != self.parent:
            return 1  # the host ended before the run began
        self.requests.close()
        self.answers.close()
        os.chdir(folder)
        os.environ.clear()
        os.environ.update(entry.split("=", 1) for entry in environment if "=" in entry)
        time.tzset()  # the zone of TZ as given, as an interpreter starting with it reads it
        sys.argv = [script] + arguments
        sys.path[:] = [os.path.dirname(os.path.abspath(script))] + self.path
        os.dup2(given_fd, 0)
        os.dup2(printed_fd, 1)
        if streams == "12":
            os.dup2(printed_fd, 2)  # one open file for both: their writes interleave as they come
        os.close(given_fd)
        os.close(printed_fd)
        # Streams opened as the interpreter opens them, held as its own are (sys.__stdout__), so
        # that a judge that wraps one's buffer in a stream of its own keeps it open.
        sys.stdin = sys.__stdin__ = open(0, encoding=self.encoding, errors=self.stdin_errors, newline="\n", closefd=False)
        sys.stdout = sys.__stdout__ = open(1, "w", encoding=self.encoding, errors=self.errors, newline="\n", closefd=False)
        if streams == "12":
            sys.stderr = sys.__stderr__ = open(2, "w", encoding=self.encoding, errors="backslashreplace", newline="\n",
                                               buffering=1, closefd=False)
        loaded = set(sys.modules)
        try:
            runpy.run_path(script, run_name="__main__")
            status = 0
        except SystemExit as stop:
            status = exit_status(stop.code)
        except BaseException:  # noqa: B902 - as the interpreter would, on the test's stderr
            traceback.print_exc()
            status = 1
        try:
            end_of_the_interpreter()
        except SystemExit as stop:
            status = exit_status(stop.code)
        for stream in (sys.stdout, sys.stderr):
            try:
                stream.flush()
            except (OSError, ValueError):
                pass
        imported = [n for n, m in list(sys.modules.items()) if n not in loaded and installed_module(m, self.installed)]
        os.write(imported_fd, " ".join(imported).encode())
        return status

    def load(self, names):
        """The installed modules a run imported, imported here as they are on disk."""
        for name in names:
            if name not in sys.modules:
                try:
                    importlib.import_module(name)
                except Exception:  # noqa: B902 - only a start-up saving: the next run imports it
                    pass

    def serve(self):
        while True:
            try:
                count = int(read_field(self.requests))
                fields = [read_field(self.requests) for _ in range(count)]
            except EOFError:
                return 0
            text = [f.decode("utf-8", "surrogateescape") for f in fields]
            argc = int(text[4])
            status, output = self.run(text[0], text[1], fields[2], text[3], text[5 : 5 + argc], text[5 + argc :])
            self.answers.write(b"%d\n%d\n" % (status, len(output)) + output)
            self.answers.flush()


if __name__ == "__main__":
    sys.exit(Host().serve())
