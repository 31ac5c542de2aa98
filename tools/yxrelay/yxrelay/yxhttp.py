"""The relay's HTTP port: the service directory, the ISP lookup and the phone-number
validation, each answering what the test scripted.

| route | path | judged |
|---|---|---|
| directory | /gsd/gsdService/getPos | "secureKey" must be the installation's directory key, else 403 |
| isp | /ils/isp_lookup | the same |
| validation | the prefix the test sets (/msisdn/validate/) | the rest of the path decodes to a relay address |

Every request is logged as an "http" event with its route, the Host header and its query
arguments as [name, value] pairs in the order they came. A validation also logs a
"validation" event with the address its 12 characters decode to (or why they do not).

A scripted reply is {"status", "headers" ([name, value] pairs, a name may repeat), "body"
(text, sent as UTF-8), "chunks" (the body in that many pieces, chunked transfer), "held"
(no reply until the test releases it)}; a route without one answers 404.
"""

import asyncio
import base64
import collections
import urllib.parse

from .yxlink import Address

DIRECTORY_PATH = "/gsd/gsdService/getPos"
ISP_PATH = "/ils/isp_lookup"
VALIDATION_PREFIX = "/msisdn/validate/"
ROUTES = ("directory", "isp", "validation")
KEYED_ROUTES = ("directory", "isp")
REQUEST_LIMIT = 64 * 1024
REASONS = {200: "OK", 302: "Found", 403: "Forbidden", 404: "Not Found", 500: "Internal Server Error"}


class HttpError(ValueError):
    """A scripted reply or switch the service cannot take."""


def decode_validation(text):
    """The relay address that an engine's 12 validation characters stand for: base64 of one
    mask byte and the 8 address bytes XOR that mask."""
    raw = base64.b64decode(text, validate=True)
    if len(raw) != 9:
        raise ValueError(f"{len(raw)} bytes, not 9")
    mask = raw[0]
    return Address.parse(bytes(b ^ mask for b in raw[1:]))


def reply(status=200, headers=(), body="", chunks=1, held=False):
    if not isinstance(status, int) or not 100 <= status <= 999:
        raise HttpError("status must be an HTTP status code")
    if not isinstance(chunks, int) or chunks < 1:
        raise HttpError("chunks must be 1 or more")
    pairs = [(str(n), str(v)) for n, v in headers]
    return {"status": status, "headers": pairs, "body": str(body), "chunks": chunks, "held": bool(held)}


class HttpService:
    def __init__(self, log, directory_key=None):
        self.log = log  # called with each event
        self.directory_key = directory_key
        self.validation_prefix = VALIDATION_PREFIX
        self.scripts = {route: collections.deque() for route in ROUTES}
        self.released = asyncio.Event()
        self.held = 0

    def script(self, route, replies):
        if route not in ROUTES:
            raise HttpError(f"route must be one of {', '.join(ROUTES)}")
        self.scripts[route].extend(reply(**r) for r in replies)

    def release(self):
        """Lets every held reply go; answers how many were waiting."""
        waiting, self.held = self.held, 0
        self.released.set()
        self.released = asyncio.Event()
        return waiting

    def route_of(self, path):
        if path == DIRECTORY_PATH:
            return "directory"
        if path == ISP_PATH:
            return "isp"
        if path.startswith(self.validation_prefix):
            return "validation"
        return None

    async def serve(self, reader, writer):
        try:
            head = await reader.readuntil(b"\r\n\r\n")
            answer = await self.answer(head)
            if answer is not None:
                await self.write(writer, answer)
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError, UnicodeDecodeError):
            pass
        finally:
            writer.close()

    async def answer(self, head):
        lines = head.decode("iso-8859-1").split("\r\n")
        method, target, _ = (lines[0].split(" ") + ["", ""])[:3]
        headers = {}
        for line in lines[1:]:
            if ":" in line:
                name, value = line.split(":", 1)
                headers[name.strip().lower()] = value.strip()
        url = urllib.parse.urlsplit(target)
        args = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
        route = self.route_of(url.path)
        event = {"dir": "http", "kind": "http", "method": method, "route": route, "path": url.path,
                 "host": headers.get("host", ""), "args": [list(a) for a in args]}
        if method != "GET" or route is None:
            return self.logged(event, reply(404))
        if route in KEYED_ROUTES and dict(args).get("secureKey") != self.directory_key:
            return self.logged(event, reply(403))
        if route == "validation":
            self.log_validation(url.path[len(self.validation_prefix):])
        scripted = self.scripts[route].popleft() if self.scripts[route] else reply(404)
        self.logged(event, scripted)
        if scripted["held"]:
            self.held += 1
            await self.released.wait()
        return scripted

    def logged(self, event, answer):
        event["status"] = answer["status"]
        event["held"] = answer["held"]
        self.log(event)
        return answer

    def log_validation(self, encoded):
        text = urllib.parse.unquote(encoded)
        event = {"dir": "http", "kind": "validation", "encoded": encoded, "text": text}
        try:
            address = decode_validation(text)
            event["address"] = {"noc": address.noc, "host": address.word2, "instance": address.word1 & 0xFF}
        except ValueError as refused:
            event["error"] = str(refused)
        self.log(event)

    @staticmethod
    async def write(writer, answer):
        status = answer["status"]
        body = answer["body"].encode("utf-8")
        head = [f"HTTP/1.1 {status} {REASONS.get(status, 'Status')}", "Connection: close"]
        head += [f"{name}: {value}" for name, value in answer["headers"]]
        chunked = answer["chunks"] > 1
        head.append("Transfer-Encoding: chunked" if chunked else f"Content-Length: {len(body)}")
        writer.write(("\r\n".join(head) + "\r\n\r\n").encode("iso-8859-1"))
        if not chunked:
            writer.write(body)
            await writer.drain()
            return
        size = -(-len(body) // answer["chunks"]) or 1
        for start in range(0, len(body), size):
            piece = body[start:start + size]
            writer.write(f"{len(piece):x}\r\n".encode() + piece + b"\r\n")
            await writer.drain()
            await asyncio.sleep(0.02)  # apart on the wire, so that the client reads each alone
        writer.write(b"0\r\n\r\n")
        await writer.drain()
