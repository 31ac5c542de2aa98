#!/usr/bin/python3
"""gostrafix: a stand-in store service on loopback, for the store engine's tests.

Written from the store protocol's description alone. It serves the store's XML documents
over HTTP and HTTPS, images over GET, the Wi-Fi probe (/ods.as), and a control socket
through which a test scripts the answers and reads back every request it saw, decoded.
The formats and the control commands are in README.md.
"""
import argparse
import json
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "python"))
import loopback_service  # noqa: E402

from defusedxml import ElementTree as SafeTree

FUNCTIONS = {
    2030: "categoryProductList", 2033: "newProductList", 2034: "freeProductList",
    2035: "paidProductList", 2036: "searchProductList", 2037: "recommendProductList",
    2038: "flexibleCategoryProductList", 2039: "prepostProductList", 2080: "productDetail",
    2200: "countrySearch", 2235: "featuredProductList", 2306: "checkAppUpgrade",
    2340: "getNotification", 5010: "login", 5020: "logOut", 5050: "joinRegister",
}


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def response_document(request_id, name, transaction_id, products=0, values=(), return_code=0, items=(),
                      error_code=0):
    """A well-formed answer: the function's own id and name, the request's transaction."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<TarvineProtocol version="1.0">\n',
           '<response id="%d" name="%s" returnCode="%d" errorCode="%d" transactionId="%s" endNum="%d">\n'
           % (request_id, escape(name), return_code, error_code, escape(str(transaction_id)), products)]
    for key, value in values:
        out.append('<value name="%s">%s</value>\n' % (escape(key), escape(value)))
    if items:
        out.append("<list>\n")
        for item in items:
            out.append("<item>" + "".join('<value name="%s">%s</value>' % (escape(k), escape(v)) for k, v in item) +
                       "</item>\n")
        out.append("</list>\n")
    elif products:
        out.append("<list>\n")
        for i in range(products):
            out.append('<item><value name="productID">%06d</value><value name="productName">Product %d</value>'
                       '<value name="productImgUrl">http://img.example/p/%d.png</value>'
                       '<value name="price">%d.99</value><value name="currencyUnit">EUR</value>'
                       '<value name="averageRating">%d</value><value name="contentType">application</value>'
                       '</item>\n' % (i, i, i, i % 50, i % 11))
        out.append("</list>\n")
    out.append("</response>\n</TarvineProtocol>\n")
    return "".join(out).encode("utf-8")


class State(loopback_service.ServiceState):
    def forget(self):
        self.requests = []
        self.scripts = {}      # function name or GET path -> list of answers, first first

    def take_answer(self, key):
        with self.lock:
            queue = self.scripts.get(key)
            if queue:
                return queue.pop(0)
        return None


STATE = State()


def decode_document(body):
    """The request document as the store sent it, parsed by defusedxml; an error text when
    it is no well-formed store request."""
    try:
        root = SafeTree.fromstring(body)
    except Exception as error:  # defusedxml refuses DTDs and entities too
        return {"error": "%s: %s" % (type(error).__name__, error)}
    if root.tag != "TarvineProtocol":
        return {"error": "root %s" % root.tag}
    request = root.find("request")
    if request is None:
        return {"error": "no request element"}
    params = [[p.get("name"), p.text or ""] for p in request.findall("param")]
    return {"root": dict(root.attrib), "id": request.get("id"), "name": request.get("name"),
            "numParam": request.get("numParam"), "transactionId": request.get("transactionId"),
            "params": params}


class Handler(loopback_service.ServiceHandler):
    state = STATE

    def record(self, body):
        entry = {"scheme": self.scheme, "method": self.command, "path": self.path,
                 "headers": [[k, v] for k, v in self.headers.items()], "length": len(body),
                 "time": time.monotonic()}
        if self.command == "POST" and self.path != "/ods.as":
            entry["document"] = decode_document(body)
        if self.path == "/ods.as":
            entry["body"] = body.decode("latin-1")
        with STATE.lock:
            STATE.requests.append(entry)
        return entry

    def answer_request(self, body, hold_generation):
        entry = self.record(body)
        if self.path == "/ods.as":
            key = "/ods.as"
        elif self.command == "POST":
            key = entry["document"].get("name") or ""
        else:
            key = self.path
        answer = STATE.take_answer(key) or {"kind": "document"}
        kind = answer.get("kind", "document")
        if answer.get("delay_ms"):
            time.sleep(answer["delay_ms"] / 1000.0)
        if kind == "hold":
            self.wait_for_release(hold_generation, 60)
            answer = answer.get("then", {"kind": "document"})
            kind = answer.get("kind", "document")
        if kind == "drop":
            self.close_connection = True
            return
        payload = self.payload(answer, entry)
        status = answer.get("status", 200)
        content_type = answer.get("content_type", "text/xml; charset=utf-8" if self.command == "POST" else "image/png")
        content_range = None
        start = self.range_start(len(payload), answer.get("etag")) if status == 200 and answer.get("ranges", True) \
            else None
        if start is not None:
            first = answer.get("range_start", start)  # a test may make the server lie
            # A server may answer a range with fewer bytes than asked, its range ending there.
            end = min(len(payload), start + answer.get("range_bytes", len(payload)))
            status, content_range = 206, "bytes %d-%d/%d" % (first, first + end - start - 1, len(payload))
            payload = payload[start:end]
        self.send_response(status)
        if content_range:
            self.send_header("Content-Range", content_range)
        if "etag" in answer:
            self.send_header("ETag", answer["etag"])
        if "location" in answer:
            self.send_header("Location", answer["location"])
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if kind == "truncated":
            self.wfile.write(payload[: answer.get("bytes", len(payload) // 2)])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(payload)

    def range_start(self, size, etag):
        """The first byte of a GET's "Range: bytes=N-" inside the payload, else None (also when
        its "If-Range" names another version than the answer's ETag)."""
        wanted = self.headers.get("Range", "")
        if self.command != "GET" or not wanted.startswith("bytes=") or not wanted.endswith("-"):
            return None
        if self.headers.get("If-Range") is not None and self.headers.get("If-Range") != etag:
            return None
        try:
            start = int(wanted[len("bytes="):-1])
        except ValueError:
            return None
        return start if 0 <= start < size else None

    def payload(self, answer, entry):
        if "body" in answer:
            return answer["body"].encode("latin-1")
        if "size" in answer:
            seed = answer.get("seed", 0)
            return bytes((i + seed) % 251 for i in range(answer["size"]))
        if self.command != "POST":
            return b"\x89PNG\r\n\x1a\n" + self.path.encode()
        document = entry.get("document", {})
        try:
            request_id = int(document.get("id"))
        except (TypeError, ValueError):
            request_id = 0
        return response_document(request_id, document.get("name") or "", document.get("transactionId") or 0,
                                 answer.get("products", 0), answer.get("values", ()), answer.get("returnCode", 0),
                                 answer.get("items", ()), answer.get("errorCode", 0))


class Control(loopback_service.JsonLineControl):

    def command(self, message):
        cmd = message.get("cmd")
        with STATE.lock:
            if cmd == "script":
                if not all(isinstance(answer, dict) for answer in message["answers"]):
                    return {"error": "each answer is an object"}
                STATE.scripts.setdefault(message["key"], []).extend(message["answers"])
                return {"ok": True}
            if cmd == "requests":
                return {"requests": STATE.requests}
            if cmd == "release":
                STATE.released += 1
                STATE.lock.notify_all()
                return {"ok": True}
            if cmd == "connections":
                return {"in_flight": STATE.in_flight, "max": STATE.max_in_flight}
            if cmd == "reset":
                STATE.forget()
                STATE.max_in_flight = STATE.in_flight
                return {"ok": True}
            if cmd == "fresh":
                return loopback_service.fresh(self.server.listener, STATE, ("http", "https"))
        return {"error": "unknown command %r" % cmd}


def main():
    parser = argparse.ArgumentParser(epilog="More in tools/gostrafix/README.md.", description=__doc__.splitlines()[0])
    parser.add_argument("--cert-dir", required=True,
                        help="folder for the HTTPS certificate (gostrafix-cert.pem) and its key")
    args = parser.parse_args()

    cert_path, key_path = loopback_service.make_certificate(args.cert_dir, "gostrafix")
    listener = loopback_service.Listener(Handler, cert_path, key_path)
    control = loopback_service.ControlServer(("127.0.0.1", 0), Control)
    control.listener = listener
    threading.Thread(target=control.serve_forever, daemon=True).start()
    print(json.dumps({"http": listener.port, "https": listener.port,
                      "control": control.server_address[1], "cert": cert_path}), flush=True)
    loopback_service.exit_when_parent_goes()
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
