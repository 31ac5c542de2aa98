"""The stand-in's own checks: its signature judge agrees with RFC 5849's example, accepts a
signature oauthlib's client makes, and refuses a repeated nonce and timestamp."""
import http.client
import json
import os
import subprocess
import sys
import tempfile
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


if __name__ == "__main__":
    unittest.main()
