"""The relay's HTTP port: routes, the access key, the arguments' log, scripted replies in
pieces or held, and the validation characters decoded back to a relay address."""

import base64
import http.client
import threading
import unittest

from tests.test_relay import RelayCase
from yxrelay import yxcodecs, yxhttp
from yxrelay.yxlink import Address
from tests.test_relay import INSTALLATION

KEY = yxcodecs.load_installation(INSTALLATION)["directory_key"]


def encoded(address, mask):
    return base64.b64encode(bytes([mask]) + bytes(b ^ mask for b in address.to_bytes())).decode()


class ValidationCharacters(unittest.TestCase):
    def test_they_decode_to_the_address_under_any_mask(self):
        address = Address.of(0x1A2B3C, 0x80000100, 0)
        for mask in (0, 0x5A, 0xFF):
            with self.subTest(mask=mask):
                text = encoded(address, mask)
                self.assertEqual(len(text), 12)
                self.assertEqual(yxhttp.decode_validation(text), address)

    def test_what_is_not_nine_bytes_of_base64_is_refused(self):
        for text in ("", "AAAA", "AAAAAAAAAAAAAAAA", "!!!!!!!!!!!!"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                yxhttp.decode_validation(text)


class HttpPort(RelayCase):
    def get(self, path, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.ports["http"], timeout=5)
        connection.request("GET", path, headers={"Host": host} if host else {})
        response = connection.getresponse()
        answer = (response.status, response.getheaders(), response.read().decode("utf-8"))
        connection.close()
        return answer

    def http_events(self, kind="http"):
        return [e for e in self.ask(op="events")["events"] if e["kind"] == kind]

    def test_the_access_key_opens_the_directory_and_the_lookup_only(self):
        self.assertTrue(self.ask(op="http", replies={"directory": [{"body": "<gsd-response/>"}],
                                                     "isp": [{"status": 500}]})["ok"])
        rows = ((f"/gsd/gsdService/getPos?mcc=262&secureKey={KEY}", 200),
                (f"/ils/isp_lookup?domain=a.test&secureKey={KEY}", 500),
                ("/gsd/gsdService/getPos?mcc=262&secureKey=wrong", 403),
                ("/ils/isp_lookup?domain=a.test", 403),
                (f"/gsd/gsdService/getPos?secureKey={KEY}", 404),  # nothing scripted any more
                (f"/elsewhere?secureKey={KEY}", 404))
        for path, status in rows:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], status)
        self.assertEqual([e["status"] for e in self.http_events()], [s for _, s in rows])

    def test_arguments_are_logged_in_their_order_with_the_host(self):
        self.ask(op="http", replies={"directory": [{}]})
        self.get(f"/gsd/gsdService/getPos?mcc=262&mnc=01&imei=35&secureKey={KEY}", host="dir.test:80")
        event, = self.http_events()
        self.assertEqual(event["args"], [["mcc", "262"], ["mnc", "01"], ["imei", "35"], ["secureKey", KEY]])
        self.assertEqual((event["route"], event["host"]), ("directory", "dir.test:80"))

    def test_a_reply_comes_as_scripted_in_pieces(self):
        body = "<isp>" + "ä" * 300 + "</isp>"
        self.ask(op="http", replies={"isp": [{"status": 302, "headers": [["Location", "http://x/"], ["X", "1"],
                                                                         ["X", "2"]], "body": body, "chunks": 3}]})
        status, headers, text = self.get(f"/ils/isp_lookup?secureKey={KEY}")
        self.assertEqual((status, text), (302, body))
        self.assertIn(("Location", "http://x/"), headers)
        self.assertEqual([v for n, v in headers if n == "X"], ["1", "2"])
        self.assertIn(("Transfer-Encoding", "chunked"), headers)

    def test_a_held_reply_waits_for_its_release(self):
        self.ask(op="http", replies={"directory": [{"held": True, "body": "late"}]})
        answers = []
        client = threading.Thread(target=lambda: answers.append(self.get(f"/gsd/gsdService/getPos?secureKey={KEY}")))
        client.start()
        self.assertTrue(self.ask(op="wait", match={"kind": "http", "held": True})["ok"])
        self.assertEqual(answers, [])
        self.assertEqual(self.ask(op="http", release=True)["released"], 1)
        client.join(5)
        self.assertEqual(answers[0][2], "late")

    def test_a_validation_logs_the_address_it_names(self):
        self.ask(op="http", validation="/v/", replies={"validation": [{"body": "4915123456789\nErrorCode:0"}]})
        address = Address.of(0x1A2B3C, 0x80000100, 0)
        text = encoded(address, 63)  # this mask gives both "+" and "/" for the address
        self.assertTrue("+" in text and "/" in text)
        quoted = text.replace("+", "%2B").replace("/", "%2F")
        self.assertEqual(self.get("/v/" + quoted)[2], "4915123456789\nErrorCode:0")
        event, = self.http_events("validation")
        self.assertEqual(event["address"], {"noc": 0x1A2B3C, "host": 0x80000100, "instance": 0})
        self.get("/v/short")
        self.assertIn("error", self.http_events("validation")[1])

    def test_bad_scripts_are_refused(self):
        for request in ({"replies": {"nowhere": [{}]}}, {"replies": {"isp": [{"status": 7}]}},
                        {"replies": {"isp": [{"chunks": 0}]}}, {"validation": "v/"}):
            with self.subTest(request=request):
                self.assertFalse(self.ask(op="http", **request)["ok"])


if __name__ == "__main__":
    unittest.main()
