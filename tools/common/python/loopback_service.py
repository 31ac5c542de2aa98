"""What the service stand-ins share: a test certificate for 127.0.0.1, an HTTP server that
serves HTTP and HTTPS on one loopback port (so that a URL's scheme alone decides, as with a
real server on ports 80 and 443), a request handler that counts the requests in flight and
lets held answers wait for a release, the control socket of one JSON command a line, and the
watch that ends a stand-in once the test that started it is gone. A test program keeps one
stand-in for all its tests and brings it back to its first state between them (`fresh`)."""
import collections
import datetime
import http.server
import ipaddress
import json
import os
import socket
import socketserver
import ssl
import stat
import tempfile
import threading
import time

# The parent as the stand-in starts: one that is gone by the time the watch begins (after the
# stand-in has printed its port, say) must still end it.
_PARENT = os.getppid()


def exit_when_parent_goes(poll_seconds=0.2):
    """Ends this process as soon as the parent it started under is gone (it is then another's
    child), from a thread of its own: a stand-in left behind by a test that died holds the
    test runner's output open, and the runner waits for its time-out."""

    def watch():
        while os.getppid() == _PARENT:
            time.sleep(poll_seconds)
        os._exit(0)

    threading.Thread(target=watch, name="parent-watch", daemon=True).start()


# How long one key and certificate serve the stand-ins that start: importing and running the
# X.509 builder was a third of a stand-in's start (0.2 s of CPU), and the music and store
# tests start one for each test. The certificate is valid for 30 days from the day before.
SHARED_CERTIFICATE_SECONDS = 24 * 3600
KEY_END = "-----END PRIVATE KEY-----\n"


def make_certificate(folder, name):
    """A self-signed CA certificate for 127.0.0.1 and its key, as `name`-cert.pem and
    `name`-key.pem in `folder` (the key readable by its owner only); their paths. Every
    stand-in of a day takes the same pair, made by the first in the temporary folder."""
    cert_path = os.path.join(folder, "%s-cert.pem" % name)
    key_path = os.path.join(folder, "%s-key.pem" % name)
    pair = shared_certificate()
    write_pair(pair, cert_path, key_path)
    if not pair_loads(cert_path, key_path):
        # A shared file that reads as a pair but is none (a key of another certificate, a
        # cut base64 line): made again, and shared again.
        pair = new_certificate()
        write_pair(pair, cert_path, key_path)
        share_certificate(pair)
    return cert_path, key_path


def write_pair(pair, cert_path, key_path):
    cut = pair.index(KEY_END) + len(KEY_END)
    with open(cert_path, "w", encoding="ascii") as out:
        out.write(pair[cut:])
    if os.path.lexists(key_path):
        os.unlink(key_path)
    with os.fdopen(os.open(key_path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w", encoding="ascii") as out:
        out.write(pair[:cut])


def pair_loads(cert_path, key_path):
    try:
        ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER).load_cert_chain(cert_path, key_path)
        return True
    except ssl.SSLError:
        return False


def shared_certificate_path():
    return os.path.join(tempfile.gettempdir(), "loopback-certificate-%d.pem" % os.getuid())


def shared_certificate():
    """The key and the certificate in PEM, in that order: the shared file's when it is this
    user's own, made less than a day ago and whole, else a new pair, shared in its place."""
    pair = read_shared_certificate()
    if pair is None:
        pair = new_certificate()
        share_certificate(pair)
    return pair


def read_shared_certificate():
    """The shared pair, or None. A file another user could have written (another owner, a
    link, writable by others) is not taken: its key would not be this test's secret."""
    try:
        handle = os.open(shared_certificate_path(), os.O_RDONLY | os.O_NOFOLLOW)
    except OSError:
        return None
    with os.fdopen(handle, encoding="ascii", errors="replace") as shared:
        status = os.fstat(handle)
        age = time.time() - status.st_mtime
        if (status.st_uid != os.getuid() or status.st_mode & 0o077 or not stat.S_ISREG(status.st_mode)
                or not 0 <= age < SHARED_CERTIFICATE_SECONDS):
            return None
        pair = shared.read()
    if not (pair.startswith("-----BEGIN PRIVATE KEY-----\n") and KEY_END in pair
            and pair.endswith("-----END CERTIFICATE-----\n")):
        return None
    return pair


def share_certificate(pair):
    """Puts the pair in the shared file whole (written aside, then renamed over it), so that
    stand-ins starting at once each read a matching pair. Where the file cannot be replaced
    (another user's in a shared temporary folder), this stand-in keeps its pair to itself."""
    path = shared_certificate_path()
    handle, scratch = tempfile.mkstemp(dir=os.path.dirname(path), prefix="loopback-certificate-", suffix=".pem")
    try:
        with os.fdopen(handle, "w", encoding="ascii") as out:
            out.write(pair)
        os.replace(scratch, path)
    except OSError:
        if os.path.lexists(scratch):
            os.unlink(scratch)


def new_certificate():
    """A fresh key and its self-signed certificate, in PEM."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (x509.CertificateBuilder().subject_name(subject).issuer_name(subject).public_key(key.public_key())
                   .serial_number(x509.random_serial_number())
                   .not_valid_before(now - datetime.timedelta(days=1))
                   .not_valid_after(now + datetime.timedelta(days=30))
                   .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                                  critical=False)
                   .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
                   .sign(key, hashes.SHA256()))
    key_pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                serialization.NoEncryption())
    return (key_pem + certificate.public_bytes(serialization.Encoding.PEM)).decode("ascii")


class ServiceState:
    """What the handler and fresh() keep under `lock`: the requests being answered, the most
    at once, and the release count; a stand-in adds what it records and is told in forget()."""

    def __init__(self):
        self.lock = threading.Condition()
        self.in_flight = 0
        self.max_in_flight = 0
        self.released = 0      # a counter: holds started before the current value wait
        self.forget()

    def forget(self):
        """Back to what a test finds in a stand-in that has just started."""


class RetiringServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    """A server that knows its open connections (its get_request calls track()), so that a
    stand-in made fresh can retire it: every connection ended, none served from then on."""
    daemon_threads = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.connections = set()   # open now
        self.connections_lock = threading.Lock()
        self.retired = False

    def track(self, connection):
        with self.connections_lock:
            self.connections.add(connection)

    def shutdown_request(self, request):
        with self.connections_lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def retire(self):
        """Ends every connection, as a server that stopped would; a request read on one of
        them is then never answered (ServiceHandler), and a connection it accepts from now on
        is closed unread. It keeps its port until close_port()."""
        self.retired = True
        with self.connections_lock:
            for connection in self.connections:
                try:
                    socket.socket.shutdown(connection, socket.SHUT_RDWR)
                except OSError:
                    pass

    def verify_request(self, request, client_address):
        return not self.retired

    def close_port(self):
        # The loop takes up to its poll interval to see the request: not waited for.
        threading.Thread(target=lambda: (self.shutdown(), self.server_close()), daemon=True).start()


class DualSchemeServer(RetiringServer):
    """A connection that opens with a TLS handshake record is served over TLS (set
    `tls_context`), any other in the clear."""
    request_queue_size = 64
    tls_context = None

    def use_certificate(self, cert_path, key_path):
        self.tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.tls_context.load_cert_chain(cert_path, key_path)

    def get_request(self):
        connection, address = self.socket.accept()
        if self.retired:
            return connection, address  # closed unread (verify_request)
        try:
            first = connection.recv(1, socket.MSG_PEEK)
        except OSError:
            first = b""
        if first == b"\x16" and self.tls_context is not None:
            # The handshake runs on the handler's thread, at its first read.
            connection = self.tls_context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        self.track(connection)
        return connection, address

    def handle_error(self, request, client_address):
        pass  # a client that refuses the certificate or goes away is no error of ours


class ServiceHandler(http.server.BaseHTTPRequestHandler):
    """Counts the requests being answered in `state` (a ServiceState) and hands each to
    answer_request(body, generation): `generation` is the release count when it arrived,
    which a held answer waits to see passed."""
    protocol_version = "HTTP/1.1"
    state = None

    @property
    def scheme(self):
        return "https" if isinstance(self.connection, ssl.SSLSocket) else "http"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        self.serve(self.rfile.read(length) if length > 0 else b"")

    def serve(self, body):
        state = self.state
        with state.lock:
            if self.server.retired:
                # Read before fresh() ended its connection: the request of a test that is over.
                self.close_connection = True
                return
            state.in_flight += 1
            state.max_in_flight = max(state.max_in_flight, state.in_flight)
            generation = state.released
        self.counted = True
        try:
            self.answer_request(body, generation)
        finally:
            self.answering()

    def answering(self):
        """Takes the request out of the in-flight count, once. A subclass calls it just before
        it writes its answer: a client that acts on the answer at once (and sends its next
        request) must never be seen overlapping the request it answered."""
        if not getattr(self, "counted", False):
            return
        self.counted = False
        with self.state.lock:
            self.state.in_flight -= 1
            self.state.lock.notify_all()

    def wait_for_release(self, generation, timeout):
        with self.state.lock:
            self.state.lock.wait_for(lambda: self.state.released > generation, timeout=timeout)

    def hold_until_release(self, generation, timeout):
        """Waits for a release past `generation`, as wait_for_release, but gives up as soon as
        the client hangs up: True when released with the client still there. A held answer
        whose client went must be dropped, not written later to whoever asks next."""
        deadline = time.monotonic() + timeout
        with self.state.lock:
            while self.state.released <= generation:
                left = deadline - time.monotonic()
                if left <= 0 or self.client_gone():
                    return False
                self.state.lock.wait(min(left, 0.05))
        return not self.client_gone()

    def client_gone(self):
        """The client closed or reset its end. Peeked on the plain socket beneath TLS: an
        HTTP/1.1 client sends nothing while it waits for an answer, so its end of file is
        what can be there."""
        try:
            return socket.socket.recv(self.connection, 1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b""
        except (BlockingIOError, InterruptedError):
            return False
        except OSError:
            return True


class JsonLineControl(socketserver.StreamRequestHandler):
    """One JSON command a line, one JSON answer a line; subclasses answer in command()."""

    def handle(self):
        for line in self.rfile:
            try:
                reply = self.command(json.loads(line))
            except Exception as error:
                reply = {"error": str(error)}
            self.wfile.write((json.dumps(reply) + "\n").encode())
            self.wfile.flush()


class ControlServer(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


# How many retired servers keep their port. The kernel soon gives a closed port out again to
# whoever asks for any (the next fresh's server, another stand-in's): while it is kept, a
# transfer of a test that is over finds its old port taken and is closed unanswered, never
# served by the server of a later test.
RETIRED_PORTS_KEPT = 16


class ServerInTurn:
    """The server a stand-in serves from now (a RetiringServer on a loopback port of its own)
    and the ones it replaced, which retire and keep their ports for a while."""

    def __init__(self):
        self.server = None
        self.retired_servers = collections.deque()   # the oldest first

    def replace(self, server):
        """Serves from `server` (not started yet) in place of the current one, which retires."""
        threading.Thread(target=server.serve_forever, daemon=True).start()
        retiring, self.server = self.server, server
        if retiring is not None:
            retiring.retire()
            self.retired_servers.append(retiring)
            if len(self.retired_servers) > RETIRED_PORTS_KEPT:
                self.retired_servers.popleft().close_port()

    @property
    def port(self):
        return self.server.server_address[1]


class Listener(ServerInTurn):
    """A stand-in's service: a DualSchemeServer on a loopback port of its own, serving
    `handler` over HTTP and, with the certificate, HTTPS; fresh() moves it to a new port."""

    def __init__(self, handler, cert_path, key_path):
        super().__init__()
        self.handler = handler
        self.certificate = (cert_path, key_path)
        self.listen()

    def listen(self):
        """A new server on a new port in place of the current one, which retires."""
        server = DualSchemeServer(("127.0.0.1", 0), self.handler)
        server.use_certificate(*self.certificate)
        self.replace(server)


# Long enough for an answer a test delayed or a held file that is being dropped.
FRESH_WAIT_SECONDS = 20


def fresh(listener, state, port_names):
    """The answer to a stand-in's `fresh` command: `listener` moves to a new port (named in
    the answer by each of `port_names`) and its server retires, every held answer is let go,
    and once no request is being answered `state` forgets what it recorded and was told
    (`state.forget()`), as if the stand-in had just started. On a new port, what a client of
    the test before still sends (a transfer that outlived its test) is never answered."""
    with state.lock:
        listener.listen()
        state.released += 1
        state.lock.notify_all()
        if not state.lock.wait_for(lambda: state.in_flight == 0, timeout=FRESH_WAIT_SECONDS):
            return {"error": "a request is still being answered"}
        state.max_in_flight = 0
        state.forget()
    answer = {"ok": True}
    answer.update((name, listener.port) for name in port_names)
    return answer
