"""What a judge run sees of the interpreter it runs in, for the judge host's own tests.

`state` prints what state a run could have inherited from the runs before it, then leaves
some behind; the other modes end as a judge could (an exit status, an exception, a write past
its standard output, the end of the interpreter).
"""

import os
import sys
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
    sys.path.append("/nowhere/host_probe")
    warnings.simplefilter("error", UserWarning)
    sys.stdout.flush()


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
        os.write(1, b"written past the answer\n")
        print("answered")
    elif mode == "end":
        os._exit(0)


if __name__ == "__main__":
    main()
