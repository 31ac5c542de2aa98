#!/usr/bin/env python3
"""A stand-in that a test program's tests share is made fresh between them: nothing of the
test before reaches the next, neither a connection it kept open, nor an answer it held, nor a
request it had half sent or sends late; and a request that will not end is reported, not left
running."""

import http.client
import os
import socket
import ssl
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'python'))
import loopback_service  # noqa: E402


class State(loopback_service.ServiceState):
    def forget(self):
        self.requests = []


class Handler(loopback_service.ServiceHandler):
    """Records each request; /held waits for a release while its client is there, /waiting
    for a release whatever the client does, /stuck sleeps whatever happens."""

    def answer_request(self, body, generation):
        with self.state.lock:
            self.state.requests.append(self.path)
        if self.path == '/held' and not self.hold_until_release(generation, 30):
            self.close_connection = True
            return
        if self.path == '/waiting':
            self.wait_for_release(generation, 30)
        if self.path == '/stuck':
            time.sleep(1.5)
        self.answering()
        self.send_response(200)
        self.send_header('Content-Length', '4')
        self.end_headers()
        self.wfile.write(b'late' if self.path == '/held' else b'done')


def answered(client):
    """What the server wrote on `client` until it closed or reset the connection."""
    try:
        return client.recv(4096)
    except ConnectionResetError:
        return b''


def port_is_free(port):
    """True when a server could listen on `port` (as the stand-ins do, past the connections
    of its last one that are still closing)."""
    probe = socket.socket()
    probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        probe.bind(('127.0.0.1', port))
        return True
    except OSError:
        return False
    finally:
        probe.close()


def late_answer(port, tls):
    """What a late request on `port` gets before the connection ends."""
    try:
        raw = socket.create_connection(('127.0.0.1', port), timeout=10)
    except ConnectionRefusedError:
        return b''
    with raw:
        try:
            if tls:
                context = ssl.create_default_context()
                context.check_hostname = False
                context.verify_mode = ssl.CERT_NONE
                with context.wrap_socket(raw) as secure:
                    secure.sendall(b'GET /late HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
                    return secure.recv(4096)
            raw.sendall(b'GET /late HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
            return answered(raw)
        except (ssl.SSLError, ConnectionError):
            return b''


class Fresh(unittest.TestCase):
    def setUp(self):
        self.state = State()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        handler = type('BoundHandler', (Handler,), {'state': self.state})
        self.listener = loopback_service.Listener(handler, *loopback_service.make_certificate(folder.name, 'fresh'))
        self.addCleanup(self.close_every_port)

    def close_every_port(self):
        for server in (self.listener.server, *self.listener.retired_servers):
            server.retire()
            server.close_port()

    def connect(self, port=None):
        client = socket.create_connection(('127.0.0.1', port or self.listener.port), timeout=10)
        self.addCleanup(client.close)
        return client

    def in_flight_becomes(self, count):
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            with self.state.lock:
                if self.state.in_flight == count:
                    return True
            time.sleep(0.01)
        return False

    def fresh(self):
        before = self.listener.port
        answer = loopback_service.fresh(self.listener, self.state, ('port', 'https'))
        self.assertEqual(answer, {'ok': True, 'port': self.listener.port, 'https': self.listener.port})
        self.assertNotEqual(self.listener.port, before)

    def test_what_a_test_leaves_is_gone_for_the_next(self):
        # What the test before leaves behind, and what it was sent while ending.
        def held_answer_its_client_waits_for(client):
            client.sendall(b'GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
            self.assertTrue(self.in_flight_becomes(1))

        def answer_waiting_for_a_release(client):
            client.sendall(b'GET /waiting HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
            self.assertTrue(self.in_flight_becomes(1))

        def kept_alive_connection(client):
            client.sendall(b'GET /first HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
            reply = b''
            while not reply.endswith(b'done'):
                reply += client.recv(4096)

        def half_sent_request(client):
            # Its handler reads the rest as the connection ends, and then answers it.
            client.sendall(b'POST /half HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\nhalf')
            time.sleep(0.2)

        for leave in (held_answer_its_client_waits_for, answer_waiting_for_a_release, kept_alive_connection,
                      half_sent_request):
            with self.subTest(leave.__name__):
                client = self.connect()
                leave(client)
                self.fresh()
                self.assertEqual(answered(client), b'', 'the connection is ended, nothing answered on it')
                time.sleep(0.2)
                with self.state.lock:
                    self.assertEqual((self.state.requests, self.state.in_flight, self.state.max_in_flight),
                                     ([], 0, 0))

    def test_the_port_of_the_test_before_is_kept_and_answers_nothing(self):
        # A transfer of the test before that outlived it: its request is never answered or
        # recorded, and its port is given to no one else (the kernel would soon hand a closed
        # one out again, to the server of a later test) for the next tests, then let go.
        saved = loopback_service.RETIRED_PORTS_KEPT
        loopback_service.RETIRED_PORTS_KEPT = 2
        self.addCleanup(setattr, loopback_service, 'RETIRED_PORTS_KEPT', saved)
        old = self.listener.port
        for _ in range(loopback_service.RETIRED_PORTS_KEPT):
            self.fresh()
            self.assertFalse(port_is_free(old), 'the old port is kept')
            for tls in (False, True):
                with self.subTest(tls=tls):
                    self.assertEqual(late_answer(old, tls), b'')
        self.fresh()
        deadline = time.monotonic() + 5
        while not port_is_free(old):
            self.assertLess(time.monotonic(), deadline, 'the oldest kept port is let go')
            time.sleep(0.05)
        self.assertEqual(self.state.requests, [])

    def test_a_held_answer_is_never_written_to_the_next_test(self):
        client = self.connect()
        client.sendall(b'GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
        self.assertTrue(self.in_flight_becomes(1))
        self.fresh()
        # The next test's own hold waits for its own release, and gets its own answer.
        connection = http.client.HTTPConnection('127.0.0.1', self.listener.port, timeout=10)
        connection.request('GET', '/held')
        self.assertTrue(self.in_flight_becomes(1))
        self.state.lock.acquire()
        self.state.released += 1
        self.state.lock.notify_all()
        self.state.lock.release()
        self.assertEqual(connection.getresponse().read(), b'late')
        connection.close()
        self.assertEqual(answered(client), b'')

    def test_the_connections_of_the_next_test_are_served(self):
        self.fresh()
        connection = http.client.HTTPConnection('127.0.0.1', self.listener.port, timeout=10)
        for _ in range(2):
            connection.request('GET', '/again')
            self.assertEqual(connection.getresponse().read(), b'done')
        connection.close()
        self.assertEqual(self.state.requests, ['/again', '/again'])

    def test_a_request_that_does_not_end_is_reported(self):
        saved = loopback_service.FRESH_WAIT_SECONDS
        loopback_service.FRESH_WAIT_SECONDS = 0.2
        self.addCleanup(setattr, loopback_service, 'FRESH_WAIT_SECONDS', saved)
        client = self.connect()
        client.sendall(b'GET /stuck HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
        self.assertTrue(self.in_flight_becomes(1))
        self.assertIn('error', loopback_service.fresh(self.listener, self.state, ('port',)))
        self.assertEqual(self.state.requests, ['/stuck'], 'what was recorded stays to be looked at')
        self.assertTrue(self.in_flight_becomes(0))


if __name__ == '__main__':
    unittest.main()
