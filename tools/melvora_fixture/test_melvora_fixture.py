"""The stand-in's own checks: its signature judge agrees with RFC 5849's example, accepts a
signature oauthlib's client makes, and refuses a repeated nonce and timestamp; made fresh,
it forgets all a test told it and all the service handed out."""
import http.client
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import melvora_fixture  # noqa: E402
from oauthlib.oauth1 import Client  # noqa: E402


class SignatureJudge(unittest.TestCase):
    def test_the_rfc_example_by_the_standard_library(self):
        params = urllib.parse.parse_qsl(
            "file=vacation.jpg&size=original&oauth_consumer_key=dpf43f3p2l4k3l03&oauth_token=nnch734d00sl2jdk"
            "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131202&oauth_nonce=chapoH")
        self.assertEqual(melvora_fixture.stdlib_signature("GET", "http://photos.example.net/photos", params,
                                                          "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"),
                         "MdpQcU8iPSUjWoN/UDMsK2sui9I=")


class Service(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.process = subprocess.Popen([sys.executable, melvora_fixture.__file__, "--cert-dir", self.folder.name],
                                        stdout=subprocess.PIPE, text=True)
        self.info = json.loads(self.process.stdout.readline())

    def tearDown(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        self.folder.cleanup()

    def control(self, command):
        with socket.create_connection(("127.0.0.1", self.info["control"])) as control:
            control.sendall((json.dumps(command) + "\n").encode())
            return json.loads(control.makefile().readline())

    def in_flight_becomes(self, count, seconds=5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.control({"cmd": "connections"})["in_flight"] == count:
                return True
            time.sleep(0.02)
        return False

    def body_of(self, uri):
        connection = http.client.HTTPConnection("127.0.0.1", self.info["port"])
        connection.request("GET", uri)
        body = connection.getresponse().read().decode()
        connection.close()
        return body

    def test_a_held_answer_whose_client_hung_up_is_dropped_and_freed(self):
        self.control({"cmd": "script", "path": "/1.2/held", "answers": [{"kind": "hold", "then": {"body": "late"}}]})
        with socket.create_connection(("127.0.0.1", self.info["port"])) as client:
            client.sendall(b"GET /1.2/held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            self.assertTrue(self.in_flight_becomes(1))
        # Freed without a release: a test that waits for nothing in flight goes on.
        self.assertTrue(self.in_flight_becomes(0))
        self.control({"cmd": "release"})
        self.assertNotIn("late", self.body_of("/1.2/held"))

    def test_a_held_answer_still_goes_to_a_client_that_waits(self):
        self.control({"cmd": "script", "path": "/1.2/held", "answers": [{"kind": "hold", "then": {"body": "late"}}]})
        connection = http.client.HTTPConnection("127.0.0.1", self.info["port"])
        connection.request("GET", "/1.2/held")
        self.assertTrue(self.in_flight_becomes(1))
        time.sleep(0.2)
        self.control({"cmd": "release"})
        self.assertEqual(connection.getresponse().read().decode(), "late")
        connection.close()

    def test_answers_go_by_the_whole_request_not_its_path_alone(self):
        path = "/1.2/track/preview"
        for params, body in [({"trackid": "t1"}, "one"), ({"trackid": "t2"}, "two"),
                             ({"trackid": "t2", "format": "mp3"}, "two as mp3"), ({}, "any")]:
            self.control({"cmd": "script", "path": path, "params": params, "answers": [{"body": body}]})
        self.assertIn("error", self.control({"cmd": "script", "path": path, "params": {"n": 1}, "answers": []}))
        asked = [("trackid=t2", "two"), ("format=mp3&trackid=t2", "two as mp3"), ("trackid=t3", "any"),
                 ("trackid=t1&x=y", "one")]
        for query, body in asked:
            with self.subTest(query):
                self.assertEqual(self.body_of(path + "?" + query), body)
        # Each answer went once: what is asked again gets the default.
        self.assertIn('status="ok"', self.body_of(path + "?trackid=t1"))

    def test_requests_of_one_path_are_those_of_the_whole_list(self):
        for uri in ["/1.2/a?n=1", "/1.2/b", "/1.2/a?n=2", "/1.2/ab"]:
            self.body_of(uri)
        everything = self.control({"cmd": "requests"})["requests"]
        self.assertEqual(len(everything), 4)
        for path in ["/1.2/a", "/1.2/b", "/1.2/none"]:
            with self.subTest(path):
                self.assertEqual(self.control({"cmd": "requests", "path": path})["requests"],
                                 [r for r in everything if r["path"] == path])

    def get(self, uri):
        connection = http.client.HTTPConnection("127.0.0.1", self.info["port"])
        connection.request("GET", uri[uri.index("/1.2"):])
        status = connection.getresponse().status
        connection.close()
        return status

    def test_a_signature_is_accepted_once(self):
        client = Client("orvanekey", client_secret="0123456789abcdef", nonce="abcdefghij", timestamp="1000")
        uri, _, _ = client.sign("http://127.0.0.1:%d/1.2/oauth/requesttoken?x=a%%40b" % self.info["port"])
        self.assertEqual(self.get(uri), 401)  # the signature goes in a header: none in the query
        query_client = Client("orvanekey", client_secret="0123456789abcdef", nonce="abcdefghij", timestamp="1000",
                              signature_type="QUERY")
        uri, _, _ = query_client.sign("http://127.0.0.1:%d/1.2/oauth/requesttoken?x=a%%40b" % self.info["port"])
        self.assertEqual(self.get(uri), 200)
        self.assertEqual(self.get(uri), 401)
        other = Client("orvanekey", client_secret="0123456789abcdef", nonce="abcdefghik", timestamp="1000",
                       signature_type="QUERY")
        uri, _, _ = other.sign("http://127.0.0.1:%d/1.2/oauth/requesttoken" % self.info["port"])
        self.assertEqual(self.get(uri), 200)
        wrong = Client("orvanekey", client_secret="fedcba9876543210", nonce="abcdefghil", timestamp="1000",
                       signature_type="QUERY")
        uri, _, _ = wrong.sign("http://127.0.0.1:%d/1.2/oauth/requesttoken" % self.info["port"])
        self.assertEqual(self.get(uri), 401)

    def signed(self, path, nonce, key="orvanekey", secret="0123456789abcdef", token=None, token_secret=None):
        client = Client(key, client_secret=secret, resource_owner_key=token, resource_owner_secret=token_secret,
                        nonce=nonce, timestamp="1000", signature_type="QUERY")
        uri, _, _ = client.sign("http://127.0.0.1:%d%s" % (self.info["port"], path))
        return uri[uri.index("/1.2"):]

    def make_fresh(self):
        answer = self.control({"cmd": "fresh"})
        self.assertEqual(answer, {"ok": True, "port": answer.get("port")})
        self.assertNotEqual(answer["port"], self.info["port"], "a new port, which a late request never finds")
        self.info["port"] = answer["port"]

    def test_made_fresh_it_is_as_it_started(self):
        # What a test leaves in the stand-in, and what the next one finds as if it had just started.
        cases = [
            ("recorded requests", lambda: self.body_of("/1.2/before"),
             lambda: self.assertEqual(self.control({"cmd": "requests"})["requests"], [])),
            ("a scripted answer",
             lambda: self.control({"cmd": "script", "path": "/1.2/x", "answers": [{"body": "old"}]}),
             lambda: self.assertIn('status="ok"', self.body_of("/1.2/x"))),
            ("an answer scripted for parameters",
             lambda: self.control({"cmd": "script", "path": "/1.2/x", "params": {"a": "1"},
                                   "answers": [{"body": "old"}]}),
             lambda: self.assertIn('status="ok"', self.body_of("/1.2/x?a=1"))),
            ("another consumer", lambda: self.control({"cmd": "credentials", "consumer_key": "otherkey",
                                                        "consumer_secret": "fedcba9876543210"}),
             lambda: self.assertEqual(self.get(self.signed("/1.2/user/a", "abcdefghij")), 200)),
            ("a token told", lambda: self.control({"cmd": "credentials", "tokens": {"told": "toldsecret"}}),
             lambda: self.assertEqual(self.get(self.signed("/1.2/user/a", "abcdefghij", token="told",
                                                           token_secret="toldsecret")), 401)),
            ("a token issued", lambda: self.body_of(self.signed("/1.2/oauth/requesttoken", "abcdefghij")),
             lambda: self.assertIn("<oauth_token>request1</oauth_token>",
                                   self.body_of(self.signed("/1.2/oauth/requesttoken", "abcdefghik")))),
            ("a nonce seen", lambda: self.get(self.signed("/1.2/user/a", "abcdefghij")),
             lambda: self.assertEqual(self.get(self.signed("/1.2/user/a", "abcdefghij")), 200)),
        ]
        for name, leave, check in cases:
            with self.subTest(name):
                leave()
                self.make_fresh()
                self.assertEqual(self.control({"cmd": "connections"}), {"in_flight": 0, "max": 0})
                check()
                self.make_fresh()


if __name__ == "__main__":
    unittest.main()
