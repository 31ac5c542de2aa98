"""What a judge run sees of the interpreter it runs in, for the judge host's own tests.

`state` prints what state a run could have inherited from the runs before it (of its own
modules, the standard library's, builtins and the process), then leaves some behind; the other modes use the process as a judge could (its file descriptors, a child
process, a stream of its own, a thread, an exit function) or end as a judge could (an exit
status, an exception, the end of the interpreter, a run that never ends).
"""

import atexit
import builtins
import decimal
import io
import json
import os
import signal
import subprocess
import sys
import threading
import time
import warnings

import host_probe_state


def state():
    host_probe_state.runs += 1
    print("runs", host_probe_state.runs)
    print("argv", " ".join(sys.argv[2:]))
    print("folder", os.getcwd())
    print("variable", os.environ.get("YX_HOST_PROBE", "unset"))
    print("leftover path", "/nowhere/host_probe" in sys.path)
    print("leftover filters", any(f[0] == "error" and f[2] is UserWarning for f in warnings.filters))
    print("stdin", "|".join(line.rstrip("\n") for line in sys.stdin))
    print("main", __name__)
    umask = os.umask(0o137)
    print("leftover umask", umask == 0o137)
    print("leftover handler", getattr(signal.getsignal(signal.SIGUSR2), "__name__", "") == "left_behind")
    print("leftover standard", json.dumps.__name__ == "left_behind" or decimal.getcontext().prec == 3)
    print("leftover builtin", hasattr(builtins, "host_probe_left"), hasattr(sys, "host_probe_left"))
    sys.path.append("/nowhere/host_probe")
    warnings.simplefilter("error", UserWarning)
    signal.signal(signal.SIGUSR2, left_behind)
    json.dumps = left_behind
    decimal.getcontext().prec = 3
    builtins.host_probe_left = sys.host_probe_left = True
    sys.stdout.flush()


def left_behind(number, frame):
    pass


def wait_for_the_end(pid_file):
    with open(pid_file, "w") as file:
        file.write(str(os.getpid()))
    while True:
        time.sleep(1)


def main():
    mode = sys.argv[1]
    if mode == "state":
        state()
    elif mode == "exit":
        print("before the exit")
        sys.exit(int(sys.argv[2]))
    elif mode == "exit-text":
        sys.exit("a reason, on stderr")
    elif mode == "raise":
        raise ValueError("a judge's fault")
    elif mode == "descriptor":
        os.write(1, b"written to the descriptor\n")
        print("answered")
    elif mode == "descriptor-input":
        print("read", open(0, "rb").read().decode(), "seekable", sys.stdin.seekable())
    elif mode == "child":
        subprocess.run(["echo", "from a child"], check=True)
    elif mode == "own-stream":
        sys.stdout = io.TextIOWrapper(sys.stdout.buffer, encoding="latin-1")
        print("caf\u00e9")
    elif mode == "late":
        atexit.register(print, "exit function")
        threading.Thread(target=lambda: time.sleep(0.1) or print("thread")).start()
        print("main")
    elif mode == "bytes":
        sys.stdout.buffer.write(sys.stdin.buffer.read())
    elif mode == "zone":
        print(time.tzname[0], time.timezone)
    elif mode == "end":
        print("lost with the buffer")
        os._exit(4)
    elif mode == "never-ends":
        wait_for_the_end(sys.argv[2])


if __name__ == "__main__":
    main()
