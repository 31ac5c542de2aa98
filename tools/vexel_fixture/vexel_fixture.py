#!/usr/bin/python3
"""vexel_fixture: a stand-in sharing service on loopback, for the sharing app's tests.

Written from the sharing service's description alone. It takes the app's HTTP requests,
answers what a test scripted for their path, and records each one with the upload request
decoded by xml.etree, so that a test asserts what the app sent, not how it wrote it.
The control commands are in README.md.
"""
import argparse
import http.server
import io
import json
import os
import socketserver
import sys
import threading
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "python"))
import loopback_service  # noqa: E402


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.answers = {}

    def take_answer(self, path):
        with self.lock:
            queue = self.answers.get(path)
            if queue:
                return queue.pop(0) if len(queue) > 1 else dict(queue[0])
        return {"status": 200, "body": "<uploadRes><result>0</result></uploadRes>"}


STATE = State()


def picture(spec):
    """A picture of the asked format and size, drawn by Debian's python3-pil: a red left half
    and a blue right half, so that a squeezed or cropped copy shows."""
    from PIL import Image
    width, height = spec["width"], spec["height"]
    drawn = Image.new("RGB", (width, height), (220, 30, 30))
    drawn.paste((30, 30, 220), (width // 2, 0, width, height))
    out = io.BytesIO()
    drawn.save(out, spec["format"])
    return out.getvalue()


def text_of(element, tag):
    found = element.find(tag)
    return None if found is None else (found.text or "")


def decode_upload(body):
    """The fields of an "<uploadReq>" as xml.etree reads them, or the parse error."""
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError as error:
        return {"error": str(error)}
    if root.tag != "uploadReq":
        return {"error": "root " + root.tag}
    fields = {tag: text_of(root, tag) for tag in
              ("deviceID", "type", "postType", "title", "pageURL", "contentURL", "description")}
    fields["shareUsers"] = [user.findtext("shareUserID", "") for user in root.iterfind("shareUserList/shareUser")]
    return fields


def decode_buddy_list(body):
    """The people of a "<buddyListReq>" as xml.etree reads them, or the parse error."""
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError as error:
        return {"error": str(error)}
    if root.tag != "buddyListReq":
        return {"error": "root " + root.tag}
    return {"users": [{tag: text_of(user, tag) for tag in ("index", "email", "phoneNumber")}
                      for user in root.iterfind("userList/userInfo")],
            "other": [child.tag for child in root if child.tag != "userList"]}


class Service(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = self.read_chunked()
        else:
            body = self.rfile.read(length)
        self.serve(body)

    def read_chunked(self):
        body = b""
        while True:
            size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
            if size == 0:
                self.rfile.readline()
                return body
            body += self.rfile.read(size)
            self.rfile.readline()

    def serve(self, body):
        text = body.decode("utf-8", "replace")
        entry = {"method": self.command, "path": self.path,
                 "headers": {name: value for name, value in self.headers.items()},
                 "body": text}
        if "<uploadReq" in text:
            entry["upload"] = decode_upload(body)
        if "<buddyListReq" in text:
            entry["buddyList"] = decode_buddy_list(body)
        with STATE.lock:
            STATE.requests.append(entry)
        answer = STATE.take_answer(self.path.split("?")[0])
        time.sleep(answer.get("delay_ms", 0) / 1000.0)
        if answer.get("drop"):
            self.close_connection = True
            self.connection.close()
            return
        if "image" in answer:
            payload = picture(answer["image"])[:answer.get("truncate")]
        else:
            payload = answer.get("body", "").encode("utf-8")
        self.send_response(answer.get("status", 200))
        self.send_header("Content-Type", answer.get("content_type", "text/xml; charset=UTF-8"))
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if "cut" in answer:
            # The length promised whole, the connection closed part-way through the body.
            self.wfile.write(payload[:answer["cut"]])
            self.wfile.flush()
            self.close_connection = True
            self.connection.close()
            return
        self.wfile.write(payload)


class Control(socketserver.StreamRequestHandler):
    def handle(self):
        for line in self.rfile:
            try:
                answer = self.command(json.loads(line))
            except (ValueError, KeyError, TypeError) as error:
                answer = {"error": str(error)}
            self.wfile.write((json.dumps(answer) + "\n").encode())

    def command(self, message):
        cmd = message["cmd"]
        with STATE.lock:
            if cmd == "script":
                STATE.answers[message["path"]] = list(message["answers"])
                return {"ok": True}
            if cmd == "requests":
                return {"requests": list(STATE.requests)}
            if cmd == "clear":
                STATE.requests.clear()
                return {"ok": True}
        return {"error": "unknown command " + cmd}


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class ControlServer(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(epilog="More in tools/vexel_fixture/README.md.",
                                     description="A stand-in sharing service on 127.0.0.1 for the sharing app's tests.")
    parser.parse_args()
    service = Server(("127.0.0.1", 0), Service)
    control = ControlServer(("127.0.0.1", 0), Control)
    for server in (service, control):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"http": service.server_address[1], "control": control.server_address[1]}), flush=True)
    loopback_service.exit_when_parent_goes()
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
