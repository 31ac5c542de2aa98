"""What the end-to-end scripts against the simulated phone share: a scratch folder, a
USB port of their own and the list of failed checks."""
import socket
import tempfile


def free_local_port():
    """A TCP port on 127.0.0.1 that nothing listens on now, from the system's own choice: a
    port made from the pid may be an outgoing connection's at that moment."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SimSession:
    def __init__(self, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.port = free_local_port()
        self.failures = []

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAIL:", what)
