"""What the end-to-end scripts against the simulated phone share: a scratch folder, a
USB port of their own and the list of failed checks."""
import os
import tempfile


class SimSession:
    def __init__(self, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.port = 20000 + os.getpid() % 20000
        self.failures = []

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAIL:", what)
