"""A small HTTP server on loopback that the HTTP tests talk to.

Prints its port on the first line of standard output and serves until killed or its parent
is gone. With
--tls CERT KEY it speaks HTTPS. With --lent (and the folder a kwdhost::LentServer gives as
its last argument) it is one server that the tests of a program take in turn: its first line
is JSON naming its "port" and its "control" port, which takes one JSON command a line:
  {"cmd": "fresh"}   a new server on a new port, as this one started, in place of the
                     current one, whose connections end and whose port closes; every state
                     below (the release, the drops, the last stream) is the server's own,
                     so the new one starts with none. Answers {"ok": true, "port": P}.
  {"cmd": "fresh", "tls": [CERT, KEY]}   the same, the new server speaking HTTPS with that
                     certificate (until the next plain fresh).
Paths:
  /echo            the request as lines: "METHOD m", "PATH p", "H name: value" for each
                   header, then "BODY " and the body
  /status/NNN      answers status NNN (302 with a Location, 206 with a Content-Range)
  /big             2 MiB of bytes: byte i is i % 251
  /stall-header    reads the request and answers nothing until the client goes
  /stall-body      sends a header promising 1000 bytes, 10 of them, then nothing more
  /drip            like /stall-body, then 5 bytes more once /release was asked, then nothing
  /release         lets /drip go on
  /short/N         sends a header promising N bytes (N as given, any size), 10 of them, then
                   closes the connection
  /drop            reads the request and closes the connection without an answer
  /endless         a body without length or end, byte i being i % 251, until the client goes
  /endless-chunked the same in chunks
  /endless-header  a status line, then header fields without end
  /trickle         a header without length, then one body byte a second until the client goes
  /announce/N      a header promising N bytes, 10 of them, then nothing until the client goes
  /body/N          N bytes with their length, byte i being i % 251
  /chunk-size/X    a chunked body whose first chunk-size line is X (hex, or anything), then
                   the pattern without end
  /chunk-line      a chunked body whose first chunk-size line never ends
  /gzip/N          N zero bytes compressed (gzip, a few KiB for many MiB), with its length
  /under/N         a header promising N bytes, then the pattern without end
  /hop/N/PATH      a redirection (302) to /hop/N-1/PATH, and at 0 to /PATH
  /tiny/N          N pattern bytes in chunks of one byte each
  /stalled         how the last /endless, /endless-chunked or /body answer goes, with the
                   bytes it sent: "yes 123" once a write has waited 300 ms on a client that
                   does not read, "no 123" while writes get through, "done 123" once sent
  /count/drop      how many requests /drop has had
  /set-cookie      sets the cookie kwd=crumb
  /picture.png     a 64 x 48 PNG of one colour
  /page/NAME       an HTML page titled "Page NAME"
  /go/NAME         a redirection (302) to /page/NAME
Asked "CONNECT 127.0.0.1:PORT", it is a proxy: it answers 200 and carries the bytes both ways
between the client and that port of loopback (no other host).
"""
import http.server
import itertools
import json
import os
import socket
import ssl
import struct
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "common", "python"))
import loopback_service  # noqa: E402

BIG_SIZE = 2 * 1024 * 1024
PIECE = 64 * 1024


class Stream:
    """What the last endless body sent, and when it last got a write through."""

    def __init__(self):
        self.lock = threading.Lock()
        self.sent = 0
        self.last_write = 0.0
        self.writing = False

    def start(self):
        with self.lock:
            self.sent, self.last_write, self.writing = 0, time.monotonic(), True

    def wrote(self, count):
        with self.lock:
            self.sent += count
            self.last_write = time.monotonic()

    def stop(self):
        with self.lock:
            self.writing = False

    def state(self):
        with self.lock:
            if not self.writing:
                return "done %d" % self.sent
            stalled = time.monotonic() - self.last_write > 0.3
            return "%s %d" % ("yes" if stalled else "no", self.sent)


def pattern(start, count):
    """Bytes start .. start + count of the i % 251 pattern."""
    offset = start % 251
    return (PATTERN[offset:] + PATTERN * (count // 251 + 2))[:count]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def wait_for_client_to_go(self):
        try:
            while self.connection.recv(1024):
                pass
        except OSError:
            pass
        self.close_connection = True

    def do_GET(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        if host != "127.0.0.1" or not port.isdigit():
            self.answer(403, b"")
            return
        try:
            upstream = socket.create_connection((host, int(port)))
        except OSError:
            self.answer(502, b"")
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        carry = threading.Thread(target=tunnel, args=(upstream, self.connection), daemon=True)
        carry.start()
        tunnel(self.connection, upstream)
        carry.join()
        upstream.close()
        self.close_connection = True

    def serve(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        route = self.path.split("?")[0]  # the paths below that answer whatever the query
        if self.path == "/drop":
            self.server.drops.append(1)
            self.close_connection = True
        elif self.path == "/count/drop":
            self.answer(200, str(len(self.server.drops)).encode())
        elif self.path == "/echo":
            lines = ["METHOD " + self.command, "PATH " + self.path]
            lines += ["H %s: %s" % (name.lower(), value) for name, value in self.headers.items()]
            self.answer(200, ("\n".join(lines) + "\nBODY ").encode() + body, [("Content-Type", "text/plain")])
        elif self.path.startswith("/status/"):
            status = int(self.path[len("/status/"):])
            headers = {302: [("Location", "/elsewhere")], 206: [("Content-Range", "bytes 0-9/100")]}
            self.answer(status, b"status %d" % status, headers.get(status, []))
        elif self.path == "/big":
            self.answer(200, BIG, [("Content-Type", "application/octet-stream")])
        elif self.path == "/stall-header":
            self.wait_for_client_to_go()
        elif self.path in ("/stall-body", "/drip"):
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            if self.path == "/drip" and self.server.released.wait(60):
                self.wfile.write(b"abcde")
                self.wfile.flush()
            self.wait_for_client_to_go()
        elif self.path.startswith("/short/"):
            self.send_response(200)
            self.send_header("Content-Length", self.path[len("/short/"):])
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.close_connection = True
        elif route in ("/endless", "/endless-chunked"):
            self.endless(route == "/endless-chunked")
        elif route == "/endless-header":
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            try:
                for n in itertools.count():
                    self.wfile.write(b"X-Fill-%d: %s\r\n" % (n, b"f" * 200))
            except OSError:
                pass
            self.close_connection = True
        elif route == "/trickle":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
            self.close_connection = True
        elif route.startswith("/announce/"):
            self.send_response(200)
            self.send_header("Content-Length", route[len("/announce/"):])
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.wait_for_client_to_go()
        elif route.startswith("/body/"):
            length = int(route[len("/body/"):])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=ISO-8859-1")  # a character a byte
            self.send_header("Content-Length", str(length))
            self.end_headers()
            self.server.stream.start()
            try:
                for start in range(0, length, PIECE):
                    self.wfile.write(pattern(start, min(PIECE, length - start)))
                    self.server.stream.wrote(min(PIECE, length - start))
            except OSError:
                pass
            self.server.stream.stop()
        elif route.startswith("/chunk-size/"):
            self.chunked_header()
            self.stream(route[len("/chunk-size/"):].encode() + b"\r\n", lambda n: pattern(n * PIECE, PIECE))
        elif route == "/chunk-line":
            self.chunked_header()
            self.stream(b"1", lambda n: b";" + b"e" * (PIECE - 1))
        elif route.startswith("/gzip/"):
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            zeros = bytes(PIECE)
            packed = b"".join(packer.compress(zeros) for _ in range(int(route[len("/gzip/"):]) // PIECE))
            self.answer(200, packed + packer.flush(), [("Content-Encoding", "gzip")])
        elif route.startswith("/under/"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=ISO-8859-1")
            self.send_header("Content-Length", route[len("/under/"):])
            self.end_headers()
            self.stream(b"", lambda n: pattern(n * PIECE, PIECE))
        elif route.startswith("/hop/"):
            hops, _, rest = route[len("/hop/"):].partition("/")
            target = "/" + rest if int(hops) == 0 else "/hop/%d/%s" % (int(hops) - 1, rest)
            host = "http://%s:%d" % self.server.server_address[:2]
            self.answer(302, b"", [("Location", host + target)])
        elif route.startswith("/tiny/"):
            self.chunked_header()
            length = int(route[len("/tiny/"):])
            every = pattern(0, length)
            self.wfile.write(b"".join(b"1\r\n%c\r\n" % every[i] for i in range(length)) + b"0\r\n\r\n")
        elif self.path == "/stalled":
            self.answer(200, self.server.stream.state().encode())
        elif self.path == "/release":
            self.server.released.set()
            self.answer(200, b"released")
        elif self.path == "/picture.png":
            self.answer(200, PICTURE, [("Content-Type", "image/png")])
        elif self.path.startswith("/page/"):
            name = self.path[len("/page/"):]
            page = "<html><head><title>\n  Page %s </title></head><body>%s</body></html>" % (name, name)
            self.answer(200, page.encode(), [("Content-Type", "text/html; charset=utf-8")])
        elif self.path.startswith("/go/"):
            self.answer(302, b"moved", [("Location", "/page/" + self.path[len("/go/"):])])
        elif self.path == "/set-cookie":
            self.answer(200, b"set", [("Set-Cookie", "kwd=crumb; Path=/")])
        else:
            self.answer(404, b"no such path")


    def chunked_header(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=ISO-8859-1")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()

    def stream(self, first, piece):
        """Writes `first`, then piece(0), piece(1)... until the client goes."""
        try:
            self.wfile.write(first)
            for n in itertools.count():
                self.wfile.write(piece(n))
        except OSError:
            pass
        self.close_connection = True

    def endless(self, chunked):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.server.stream.start()
        try:
            for n in itertools.count():
                piece = pattern(n * PIECE, PIECE)
                self.wfile.write(b"%x\r\n%s\r\n" % (PIECE, piece) if chunked else piece)
                self.server.stream.wrote(PIECE)
        except OSError:
            pass
        self.server.stream.stop()
        self.close_connection = True


def tunnel(source, sink):
    """Carries bytes from `source` to `sink` until `source` ends, then ends `sink`'s side."""
    try:
        while True:
            data = source.recv(PIECE)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


PICTURE = png(64, 48, (20, 120, 220))
PATTERN = bytes(range(251))
BIG = (bytes(range(251)) * (BIG_SIZE // 251 + 1))[:BIG_SIZE]

class Server(loopback_service.RetiringServer):
    """One server on a port of its own, with all that its answers keep: a fresh server (a new
    one) has none of it."""

    def __init__(self, tls=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.released = threading.Event()
        self.drops = []
        self.stream = Stream()
        if tls is not None:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self.socket = context.wrap_socket(self.socket, server_side=True)

    def get_request(self):
        connection, address = super().get_request()
        self.track(connection)
        return connection, address

    def retire(self):
        """As a retired stand-in's server, and every held answer let go."""
        super().retire()
        self.released.set()

    def handle_error(self, request, client_address):
        # Clients that go in the middle of an answer are what the tests are about.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


class Lent(loopback_service.ServerInTurn):
    """The server the tests take in turn, and the ones it replaced, whose ports it keeps for a
    while (loopback_service.RETIRED_PORTS_KEPT): a transfer of a test that is over finds its
    old port closing its connections, never a later test's server."""

    def __init__(self, tls):
        super().__init__()
        self.tls = tls
        self.lock = threading.Lock()
        self.replace(Server(tls))

    def fresh(self, tls):
        with self.lock:
            self.replace(Server(tls))
            return self.port


class Control(loopback_service.JsonLineControl):
    def command(self, command):
        if command.get("cmd") != "fresh":
            return {"error": "no command %r" % command.get("cmd")}
        tls = command.get("tls")
        return {"ok": True, "port": LENT.fresh(tuple(tls) if tls else LENT.tls)}


arguments = sys.argv[1:]
lent = arguments[:1] == ["--lent"]
if lent:
    arguments = arguments[1:-1]  # the folder a lender gives is not needed
tls = tuple(arguments[1:3]) if len(arguments) == 3 and arguments[0] == "--tls" else None
if lent:
    LENT = Lent(tls)
    control = loopback_service.ControlServer(("127.0.0.1", 0), Control)
    threading.Thread(target=control.serve_forever, daemon=True).start()
    print(json.dumps({"port": LENT.port, "control": control.server_address[1]}), flush=True)
    loopback_service.exit_when_parent_goes()
    threading.Event().wait()
else:
    server = Server(tls)
    print(server.server_address[1], flush=True)
    loopback_service.exit_when_parent_goes()
    server.serve_forever()
