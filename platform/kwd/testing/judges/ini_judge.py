"""python3 ini_judge.py [FOLDER]: configparser (the standard library's) as the judge of the
settings files the apps write, for every check of a test program in one process.

The first stdout line is JSON: {"control": PORT} (127.0.0.1). Each control connection takes
JSON lines, one answer line each:
  {"cmd": "run", "file": F, "interpolation": true|false, "code": PY, "args": [...]}: F
      read by a ConfigParser `c` (option names as written, interpolation as asked); PY run
      with `c`, `path` (F) and `args`; the answer is {"ok": true, "out": what PY printed}, or "ok" false
      with the "error" it raised.
  {"cmd": "fresh"}: {"ok": true} (a check keeps nothing: each reads its file anew), or
      "ok" false while a check still runs (it hangs: the lender starts another judge).
It ends when its parent goes. FOLDER, given by the program that lends it, is not used.
"""

import configparser
import contextlib
import io
import json
import os
import socketserver
import sys
import threading
import time

PARENT = os.getppid()
# A check prints into its own buffer, one at a time.
RUNNING = threading.Lock()


def run(request):
    interpolation = configparser.BasicInterpolation() if request.get("interpolation", True) else None
    parser = configparser.ConfigParser(interpolation=interpolation)
    parser.optionxform = str
    out = io.StringIO()
    with RUNNING, contextlib.redirect_stdout(out):
        parser.read(request["file"])
        exec(request["code"], {"c": parser, "path": request["file"], "args": request.get("args", [])})
    return {"ok": True, "out": out.getvalue()}


def fresh(request):
    # A check still running hangs: the judge is ended and another started for the next.
    return {"ok": request.get("cmd") == "fresh" and not RUNNING.locked()}


class Control(socketserver.StreamRequestHandler):
    def handle(self):
        for line in self.rfile:
            try:
                request = json.loads(line)
                answer = run(request) if request.get("cmd") == "run" else fresh(request)
            except Exception as error:  # the check's own failure is its answer
                answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
            self.wfile.write((json.dumps(answer) + "\n").encode())
            self.wfile.flush()


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Control)
    print(json.dumps({"control": server.server_address[1]}), flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    while os.getppid() == PARENT:
        time.sleep(0.2)


if __name__ == "__main__":
    if "--help" in sys.argv[1:]:
        print(__doc__)
        sys.exit(0)
    main()
