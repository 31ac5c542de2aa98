#!/usr/bin/python3
"""melvora_fixture: a stand-in music web service on loopback, for the music app's tests.

Written from the service's request and reply texts alone. It answers every call over HTTP
and HTTPS on one port, checks the OAuth 1.0 signature of every call that acts for the user
(oauthlib's own computation, and a second one from the standard library's hmac, hashlib and
urllib.parse), refuses a nonce and timestamp it has seen before, and records every request
for the control socket. The formats and the control commands are in README.md.
"""
import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "python"))
import loopback_service  # noqa: E402

from oauthlib.oauth1.rfc5849 import signature as oauth_signature

SIGNED_PREFIXES = ("/1.2/user/", "/1.2/oauth/")


def ok_reply(inner=""):
    return '<?xml version="1.0" encoding="UTF-8"?>\n<response status="ok" version="1.2">%s</response>\n' % inner


class State(loopback_service.ServiceState):
    def forget(self):
        self.requests = []
        self.scripts = {}          # (path, frozenset of (name, value)) -> answers, first first
        self.consumer_key = "orvanekey"
        self.consumer_secret = "0123456789abcdef"
        self.tokens = {}           # token -> its secret
        self.seen_nonces = set()   # (nonce, timestamp)
        self.issued = 0

    def take_answer(self, path, params):
        """The next answer scripted for this request: of the queues of its path whose
        parameters it all carries, the one that names the most; a path-only queue names none."""
        with self.lock:
            carried = set(params)
            best = None
            for key, queue in self.scripts.items():
                if key[0] == path and queue and key[1] <= carried and (best is None or len(key[1]) > len(best[1])):
                    best = key
            if best is not None:
                return self.scripts[best].pop(0)
        return None

    def issue(self, kind):
        with self.lock:
            self.issued += 1
            token = "%s%d" % (kind, self.issued)
            secret = "%ssecret%d+/=" % (kind, self.issued)
            self.tokens[token] = secret
            return token, secret


STATE = State()


def stdlib_signature(method, base_uri, params, consumer_secret, token_secret):
    """RFC 5849 section 3.4 by hand: percent-encoding by RFC 3986, pairs sorted by name then
    value, HMAC-SHA1 under "consumer&token"."""
    def enc(text):
        return urllib.parse.quote(text, safe="-._~")
    pairs = sorted((enc(k), enc(v)) for k, v in params if k != "oauth_signature")
    normalized = "&".join("%s=%s" % pair for pair in pairs)
    base = "&".join((method.upper(), enc(base_uri), enc(normalized)))
    key = "%s&%s" % (enc(consumer_secret), enc(token_secret))
    return base64.b64encode(hmac.new(key.encode(), base.encode(), hashlib.sha1).digest()).decode()


def verify_oauth(method, scheme, host, path, query, body, content_type):
    """(ok, reason, params) of a signed call."""
    form = body if content_type.startswith("application/x-www-form-urlencoded") else ""
    params = urllib.parse.parse_qsl(query, keep_blank_values=True) + \
        urllib.parse.parse_qsl(form, keep_blank_values=True)
    names = [k for k, _ in params]
    given = dict(params)
    for needed in ("oauth_consumer_key", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
                   "oauth_version", "oauth_signature"):
        if names.count(needed) != 1:
            return False, "%s appears %d times" % (needed, names.count(needed)), params
    if names.count("oauth_token") > 1:
        return False, "oauth_token appears %d times" % names.count("oauth_token"), params
    if given["oauth_consumer_key"] != STATE.consumer_key:
        return False, "unknown consumer key", params
    if given["oauth_signature_method"] != "HMAC-SHA1" or given["oauth_version"] != "1.0":
        return False, "method or version", params
    nonce = given["oauth_nonce"]
    if len(nonce) != 10 or not nonce.isascii() or not nonce.isalpha():
        return False, "nonce is not 10 letters", params
    token = given.get("oauth_token", "")
    with STATE.lock:
        if token and token not in STATE.tokens:
            return False, "unknown token", params
        token_secret = STATE.tokens.get(token, "")
        replay = (nonce, given["oauth_timestamp"])
        if replay in STATE.seen_nonces:
            return False, "repeated nonce and timestamp", params
        STATE.seen_nonces.add(replay)
    base_uri = oauth_signature.base_string_uri("%s://%s%s" % (scheme, host, path))
    collected = oauth_signature.collect_parameters(uri_query=query, body=form, exclude_oauth_signature=True)
    normalized = oauth_signature.normalize_parameters(collected)
    base_string = oauth_signature.signature_base_string(method, base_uri, normalized)
    expected = oauth_signature.sign_hmac_sha1(base_string, STATE.consumer_secret, token_secret)
    if expected != given["oauth_signature"]:
        return False, "signature differs from oauthlib's", params
    if stdlib_signature(method, base_uri, params, STATE.consumer_secret, token_secret) != expected:
        return False, "signature differs from the standard library's", params
    return True, "", params


class Handler(loopback_service.ServiceHandler):
    state = STATE

    def answer_request(self, body, generation):
        path, _, query = self.path.partition("?")
        text = body.decode("utf-8", "replace")
        entry = {"scheme": self.scheme, "method": self.command, "path": path, "query": query, "body": text,
                 "headers": [[k, v] for k, v in self.headers.items()],
                 "params": urllib.parse.parse_qsl(query + ("&" + text if text else ""), keep_blank_values=True),
                 "time": time.monotonic()}
        signed = path.startswith(SIGNED_PREFIXES)
        if signed:
            ok, reason, _ = verify_oauth(self.command, self.scheme, self.headers.get("Host", ""), path, query, text,
                                         self.headers.get("Content-Type", ""))
            entry["oauth"] = {"ok": ok, "reason": reason}
        with STATE.lock:
            STATE.requests.append(entry)
        answer = STATE.take_answer(path, entry["params"]) or {}
        if signed and not entry["oauth"]["ok"]:
            answer = {"status": 401, "body": ok_reply().replace('"ok"', '"error"')}
        if answer.get("delay_ms"):
            time.sleep(answer["delay_ms"] / 1000.0)
        if answer.get("kind") == "hold":
            if not self.hold_until_release(generation, 90):
                self.close_connection = True
                return
            answer = answer.get("then", {})
        # Made while still counted: a token it issues belongs to this test, never to the next.
        payload = None if answer.get("kind") in ("drop", "file") else self.payload(path, answer).encode("utf-8")
        self.answering()
        if answer.get("kind") == "drop":
            self.close_connection = True
            return
        if answer.get("kind") == "file":
            self.send_file(answer, generation)
            return
        if "date" in answer:
            # A service whose clock is elsewhere: the Date header as given.
            self.date_time_string = lambda timestamp=None: answer["date"]
        self.send_response(answer.get("status", 200))
        if "location" in answer:
            self.send_header("Location", answer["location"])
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def send_file(self, answer, generation):
        """A track's file: a Range of "bytes=N-" is answered 206 from N unless the answer says
        "range": false; "cut_at" ends the body at that byte of the file with the connection;
        "hold_at" sends the body to that byte, then the rest after a release; "range_start"
        answers the range from another start than the one asked (a faulty service);
        "range_bytes" answers a range with only that many bytes, its Content-Range ending with
        them (a short range); "range_total" announces another whole length than the file's;
        "overrun" sends that many bytes more than the reply names, without a Content-Length,
        and then closes (a reply that does not end where it says)."""
        with open(answer["path"], "rb") as source:
            data = source.read()
        start, status = 0, 200
        asked = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
        if asked and answer.get("range", True) and int(asked.group(1)) < len(data):
            start, status = answer.get("range_start", int(asked.group(1))), 206
        end = len(data)
        if status == 206 and "range_bytes" in answer:
            end = min(end, start + answer["range_bytes"])
        body = data[start:end]
        overrun = answer.get("overrun")
        self.send_response(status)
        self.send_header("Content-Type", "audio/mpeg")
        if overrun is None:
            self.send_header("Content-Length", str(len(body)))
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, start + len(body) - 1,
                                                                   answer.get("range_total", len(data))))
        self.end_headers()
        if overrun is not None:
            self.close_connection = True
            body += (data[end:] + b"\xee" * overrun)[:overrun]
        cut = answer.get("cut_at")
        if cut is not None:
            self.wfile.write(data[start:max(start, min(cut, end))])
            self.wfile.flush()
            self.close_connection = True
            return
        held = answer.get("hold_at")
        if held is not None:
            self.wfile.write(data[start:max(start, held)])
            self.wfile.flush()
            if not self.hold_until_release(generation, 90):
                self.close_connection = True
                return
            body = data[max(start, held):end]
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            # The client left while the body was held.
            self.close_connection = True

    def payload(self, path, answer):
        if "body" in answer:
            return answer["body"]
        if path == "/1.2/oauth/requesttoken":
            token, secret = STATE.issue("request")
            return ok_reply("<oauth_request_token><oauth_token>%s</oauth_token>"
                            "<oauth_token_secret>%s</oauth_token_secret></oauth_request_token>" % (token, secret))
        if path == "/1.2/oauth/accesstoken":
            token, secret = STATE.issue("access")
            return ok_reply("<oauth_access_token><oauth_token>%s</oauth_token>"
                            "<oauth_token_secret>%s</oauth_token_secret></oauth_access_token>" % (token, secret))
        return ok_reply()


class Control(loopback_service.JsonLineControl):

    def command(self, message):
        cmd = message.get("cmd")
        with STATE.lock:
            if cmd == "script":
                if not isinstance(message["answers"], list) or \
                        not all(isinstance(answer, dict) for answer in message["answers"]):
                    return {"error": "answers are a list of objects"}
                params = message.get("params", {})
                if not isinstance(params, dict) or not all(isinstance(v, str) for v in params.values()):
                    return {"error": "params are an object of strings"}
                key = (message["path"], frozenset(params.items()))
                STATE.scripts.setdefault(key, []).extend(message["answers"])
                return {"ok": True}
            if cmd == "requests":
                path = message.get("path")
                return {"requests": [r for r in STATE.requests if path is None or r["path"] == path]}
            if cmd == "release":
                STATE.released += 1
                STATE.lock.notify_all()
                return {"ok": True}
            if cmd == "connections":
                return {"in_flight": STATE.in_flight, "max": STATE.max_in_flight}
            if cmd == "credentials":
                STATE.consumer_key = message.get("consumer_key", STATE.consumer_key)
                STATE.consumer_secret = message.get("consumer_secret", STATE.consumer_secret)
                STATE.tokens.update(message.get("tokens", {}))
                return {"ok": True}
            if cmd == "reset":
                STATE.requests.clear()
                STATE.scripts.clear()
                return {"ok": True}
            if cmd == "fresh":
                return loopback_service.fresh(self.server.listener, STATE, ("port",))
        return {"error": "unknown command %r" % cmd}


def main():
    parser = argparse.ArgumentParser(epilog="More in tools/melvora_fixture/README.md.",
                                     description=__doc__.splitlines()[0])
    parser.add_argument("--cert-dir", required=True, help="folder for the HTTPS certificate and its key")
    args = parser.parse_args()
    cert_path, key_path = loopback_service.make_certificate(args.cert_dir, "melvora")
    listener = loopback_service.Listener(Handler, cert_path, key_path)
    control = loopback_service.ControlServer(("127.0.0.1", 0), Control)
    control.listener = listener
    threading.Thread(target=control.serve_forever, daemon=True).start()
    print(json.dumps({"port": listener.port, "control": control.server_address[1], "cert": cert_path}),
          flush=True)
    loopback_service.exit_when_parent_goes()
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
