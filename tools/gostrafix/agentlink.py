#!/usr/bin/env python3
"""The download agent's link, independently of the store's code: a struct codec of every
datagram between the store and the agent, and a datagram peer that plays the agent's end.

  agentlink.py decode HEX        print one datagram as JSON
  agentlink.py encode JSON       print the datagram of a message as hex
  agentlink.py sendto PORT DATAGRAM...
                                 send each datagram (hex, or a message's JSON) to 127.0.0.1:PORT from one socket (on
                                 --from PORT, else any free port) and print every datagram
                                 that comes back within --listen SECONDS, decoded, a line each
  agentlink.py serve             play the agent: bind a UDP port on 127.0.0.1, print
                                 {"agent": PORT, "store": PORT, "control": PORT} and answer
                                 JSON lines on the control port (TCP):
      {"cmd": "seen"}                       every datagram received, decoded, in order
      {"cmd": "send", "msg": {...}}         encode and send one datagram to the store
      {"cmd": "send", "hex": "..."}         send raw bytes to the store
      {"cmd": "send", ..., "stranger": true} the same from another port than the agent's
      {"cmd": "ack", "on": true}            acknowledge each request (3, type, 0)
      {"cmd": "encode"|"decode", ...}       the codec, without sending

Messages are objects with "class" (request, upgrade, response, progress, ack, awake) and
their fields by the names the link gives them. Texts are UTF-16LE code units; their counts
are code units, not bytes or characters.
"""
import argparse
import json
import os
import random
import socket
import struct
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "python"))
import loopback_service  # noqa: E402

DOWNLOAD_TEXTS = ["AppId", "OrderId", "Uri", "FilePath", "ProductID", "IconUrl", "IconPath", "RiURL", "AppVersion"]
REQUEST_TYPES = {0: "download", 2: "cancel", 3: "pause", 4: "transferConfig", 5: "startQdv", 6: "stopQdv",
                 7: "tempFileList", 8: "delTempFile", 9: "image", 11: "recommendInfo"}
RESPONSE_TYPES = {0: "download", 1: "install", 2: "cancel", 3: "pause", 4: "transferConfig", 5: "startQdv",
                  6: "stopQdv", 7: "tempFileList", 8: "delTempFile"}
JOB_RECORD_BYTES = 3092
# (field, offset, width in bytes) of the job record's texts.
JOB_TEXTS = [("AppUri", 4, 1020), ("AppName", 1024, 256), ("ProductId", 1280, 64), ("AppId", 1344, 64),
             ("OrderId", 1408, 64), ("IconUrl", 1472, 1024), ("IconPath", 2496, 516)]


def units(text):
    data = text.encode("utf-16-le")
    return data, len(data) // 2


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise ValueError("datagram too short")
        part = self.data[self.at:self.at + n]
        self.at += n
        return part

    def byte(self):
        return self.take(1)[0]

    def int32(self):
        return struct.unpack("<i", self.take(4))[0]

    def text(self, count):
        return self.take(2 * count).decode("utf-16-le", errors="surrogatepass")

    def rest(self):
        return self.data[self.at:]


def texts_first(values):
    """All lengths first, then all texts, in field order."""
    encoded = [units(v) for v in values]
    return b"".join(struct.pack("<i", n) for _, n in encoded) + b"".join(d for d, _ in encoded)


def one_text(value):
    data, n = units(value)
    return struct.pack("<i", n) + data


def job_record(job):
    record = bytearray(JOB_RECORD_BYTES)
    struct.pack_into("<b", record, 0, job.get("ReqStatus", 0))
    for field, offset, width in JOB_TEXTS:
        data = job.get(field, "").encode("utf-16-le")[:width - 2]
        record[offset:offset + len(data)] = data
    struct.pack_into("<iii", record, 3012, job.get("ContentSize", 0), job.get("DownloadPercentage", 0),
                     job.get("InstallSize", 0))
    return bytes(record)


def decode_job_record(data):
    job = {"ReqStatus": struct.unpack_from("<b", data, 0)[0]}
    for field, offset, width in JOB_TEXTS:
        raw = data[offset:offset + width]
        end = next((i for i in range(0, width - 1, 2) if raw[i] == 0 and raw[i + 1] == 0), width)
        job[field] = raw[:end].decode("utf-16-le", errors="surrogatepass")
    job["ContentSize"], job["DownloadPercentage"], job["InstallSize"] = struct.unpack_from("<iii", data, 3012)
    return job


def encode(msg):
    kind = msg["class"]
    if kind == "request":
        code = next(k for k, v in REQUEST_TYPES.items() if v == msg["type"])
        head = bytes([0, code])
        if code == 0:
            return (head + texts_first([msg.get(f, "") for f in DOWNLOAD_TEXTS]) +
                    struct.pack("<iiBB", msg.get("ContentSize", 0), msg.get("InstallSize", 0),
                                msg.get("LoadType", 0), msg.get("PkgType", 0)))
        if code in (2, 3):
            return head + one_text(msg.get("ProductID", ""))
        if code in (5, 6):
            return head + bytes([1 if code == 5 else 0])
        if code == 8:
            return head + one_text(msg.get("DelFileName", ""))
        if code == 9:
            return head + texts_first([msg.get("Uri", ""), msg.get("Pid", "")])
        if code == 11:
            return head + struct.pack("<ii", msg.get("Gender", 0), msg.get("AgeGroup", 0)) + one_text(msg.get("UserId", ""))
        return head
    if kind == "upgrade":
        return (bytes([6]) + texts_first([msg.get("VODuvurDownUri", ""), msg.get("QdvDownUri", "")]) +
                struct.pack("<ii", msg.get("VODuvurContentSize", 0), msg.get("QdvContentSize", 0)))
    if kind == "response":
        code = next(k for k, v in RESPONSE_TYPES.items() if v == msg["type"])
        head = bytes([1, code])
        if code in (0, 1):
            second = msg.get("FilePath" if code == 0 else "InstalledAppID", "")
            return head + bytes([msg.get("Result", 0)]) + texts_first([msg.get("ProductID", ""), second])
        if code in (2, 3):
            return head + bytes([msg.get("Result", 0)]) + one_text(msg.get("ProductID", "")) + struct.pack(
                "<i", msg.get("DownloadedSize", 0))
        if code == 5:
            body = struct.pack("<ii", msg.get("TotalListCount", 0), msg.get("currentListCount", 0))
            if "Job" in msg:
                body += job_record(msg["Job"])[:msg.get("RecordBytes", JOB_RECORD_BYTES)]
            return head + body
        if code == 7:
            body = struct.pack("<i", msg.get("Total", 0))
            if msg.get("Total", 0):
                body += one_text(msg.get("TempFileListName", "")) + struct.pack("<i", msg.get("TempFileListSize", 0))
            return head + body
        if code == 8:
            return head + bytes([msg.get("Result", 0)]) + one_text(msg.get("DelFileName", ""))
        return head
    if kind == "progress":
        return bytes([2, msg.get("ReportType", 0)]) + one_text(msg.get("ProductID", "")) + struct.pack(
            "<i", msg.get("DownSize", 0))
    if kind == "ack":
        return bytes([3, msg.get("AckType", 0), msg.get("AckResult", 0)])
    if kind == "awake":
        return bytes([4])
    raise ValueError("unknown class %r" % kind)


def decode(data):
    r = Reader(data)
    kind = r.byte()
    if kind == 0:
        code = r.byte()
        msg = {"class": "request", "type": REQUEST_TYPES.get(code, code)}
        if code == 0:
            counts = [r.int32() for _ in DOWNLOAD_TEXTS]
            for field, n in zip(DOWNLOAD_TEXTS, counts):
                msg[field] = r.text(n)
            msg["ContentSize"], msg["InstallSize"] = r.int32(), r.int32()
            msg["LoadType"], msg["PkgType"] = r.byte(), r.byte()
        elif code in (2, 3):
            msg["ProductID"] = r.text(r.int32())
        elif code in (5, 6):
            msg["QdvState"] = r.byte()
        elif code == 8:
            msg["DelFileName"] = r.text(r.int32())
        elif code == 9:
            a, b = r.int32(), r.int32()
            msg["Uri"], msg["Pid"] = r.text(a), r.text(b)
        elif code == 11:
            msg["Gender"], msg["AgeGroup"] = r.int32(), r.int32()
            msg["UserId"] = r.text(r.int32())
    elif kind == 6:
        a, b = r.int32(), r.int32()
        msg = {"class": "upgrade", "VODuvurDownUri": r.text(a), "QdvDownUri": r.text(b)}
        msg["VODuvurContentSize"], msg["QdvContentSize"] = r.int32(), r.int32()
    elif kind == 1:
        code = r.byte()
        msg = {"class": "response", "type": RESPONSE_TYPES.get(code, code)}
        if code in (0, 1):
            msg["Result"] = r.byte()
            a, b = r.int32(), r.int32()
            msg["ProductID"] = r.text(a)
            msg["FilePath" if code == 0 else "InstalledAppID"] = r.text(b)
        elif code in (2, 3):
            msg["Result"] = r.byte()
            msg["ProductID"] = r.text(r.int32())
            msg["DownloadedSize"] = r.int32()
        elif code == 5:
            msg["TotalListCount"], msg["currentListCount"] = r.int32(), r.int32()
            if msg["TotalListCount"] >= 1:
                msg["Job"] = decode_job_record(r.take(JOB_RECORD_BYTES))
    elif kind == 2:
        msg = {"class": "progress", "ReportType": r.byte()}
        msg["ProductID"] = r.text(r.int32())
        msg["DownSize"] = r.int32()
    elif kind == 3:
        msg = {"class": "ack", "AckType": r.byte(), "AckResult": r.byte()}
    elif kind == 4:
        msg = {"class": "awake"}
    else:
        msg = {"class": kind}
    if r.rest():
        msg["trailing"] = r.rest().hex()
    msg["size"] = len(data)
    return msg


def reserve_store_port():
    """A UDP port for the store's end to bind, and what keeps it ours. The port must be free
    when the store binds it, seconds later: an ephemeral port let go meanwhile may be given to
    any socket on the machine (another test's peer among them). So the port comes from below
    the ephemeral range, and a machine-wide abstract socket name keeps every other peer off it
    until this one ends."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
        low = int(ports.read().split()[0])
    candidates = list(range(max(1024, low - 12000), low))
    random.shuffle(candidates)
    for port in candidates:
        claim = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        try:
            claim.bind("\0agentlink-store-port-%d" % port)
            probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            with probe:
                probe.bind(("127.0.0.1", port))
            return port, claim
        except OSError:
            claim.close()
    raise OSError("no free port for the store's end")


class Peer:
    """The agent's end of the link, scripted over the control port."""

    def __init__(self):
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.bind(("127.0.0.1", 0))
        self.store_port, self.store_port_claim = reserve_store_port()
        self.seen, self.ack, self.lock = [], False, threading.Lock()

    def receive(self):
        while True:
            data, _ = self.udp.recvfrom(70000)
            try:
                msg = decode(data)
            except ValueError as error:
                msg = {"class": "undecodable", "error": str(error)}
            msg["hex"] = data.hex()
            with self.lock:
                self.seen.append(msg)
                ack = self.ack
            if ack and data and data[0] == 0 and len(data) > 1:
                self.send(bytes([3, data[1], 0]))

    def send(self, data, stranger=False):
        if not stranger:
            self.udp.sendto(data, ("127.0.0.1", self.store_port))
            return
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as other:
            other.bind(("127.0.0.1", 0))
            other.sendto(data, ("127.0.0.1", self.store_port))

    def command(self, cmd):
        name = cmd.get("cmd")
        if name == "seen":
            with self.lock:
                return {"seen": list(self.seen)}
        if name == "send":
            data = bytes.fromhex(cmd["hex"]) if "hex" in cmd else encode(cmd["msg"])
            self.send(data, bool(cmd.get("stranger", False)))
            return {"sent": data.hex()}
        if name == "ack":
            with self.lock:
                self.ack = bool(cmd.get("on", True))
            return {"ack": self.ack}
        if name == "encode":
            return {"hex": encode(cmd["msg"]).hex()}
        if name == "decode":
            return decode(bytes.fromhex(cmd["hex"]))
        return {"error": "unknown command"}

    def serve(self):
        control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        control.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        control.bind(("127.0.0.1", 0))
        control.listen(8)
        threading.Thread(target=self.receive, daemon=True).start()
        print(json.dumps({"agent": self.udp.getsockname()[1], "store": self.store_port,
                          "control": control.getsockname()[1]}), flush=True)
        loopback_service.exit_when_parent_goes()
        while True:
            conn, _ = control.accept()
            threading.Thread(target=self.talk, args=(conn,), daemon=True).start()

    def talk(self, conn):
        with conn, conn.makefile("rw", encoding="utf-8") as stream:
            for line in stream:
                try:
                    answer = self.command(json.loads(line))
                except (ValueError, KeyError, StopIteration) as error:
                    answer = {"error": str(error)}
                stream.write(json.dumps(answer) + "\n")
                stream.flush()


def send_to(port, datagrams, from_port, listen):
    """Sends the datagrams in order and collects what comes back until `listen` seconds pass
    without a datagram."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        udp.bind(("127.0.0.1", from_port))
        for data in datagrams:
            udp.sendto(data, ("127.0.0.1", port))
        udp.settimeout(listen)
        answers = []
        while True:
            try:
                data, _ = udp.recvfrom(70000)
            except socket.timeout:
                return answers
            try:
                msg = decode(data)
            except ValueError as error:
                msg = {"class": "undecodable", "error": str(error)}
            msg["hex"] = data.hex()
            answers.append(msg)


def main():
    parser = argparse.ArgumentParser(epilog="More in tools/gostrafix/README.md.",
                                     description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    sub.add_parser("decode").add_argument("hex")
    sub.add_parser("encode").add_argument("json")
    sub.add_parser("serve")
    sendto = sub.add_parser("sendto")
    sendto.add_argument("port", type=int)
    sendto.add_argument("datagram", nargs="+")
    sendto.add_argument("--from", dest="from_port", type=int, default=0)
    sendto.add_argument("--listen", type=float, default=1.0)
    args = parser.parse_args()
    try:
        if args.mode == "decode":
            print(json.dumps(decode(bytes.fromhex(args.hex))))
        elif args.mode == "encode":
            print(encode(json.loads(args.json)).hex())
        elif args.mode == "sendto":
            datagrams = [encode(json.loads(d)) if d.startswith("{") else bytes.fromhex(d) for d in args.datagram]
            answers = send_to(args.port, datagrams, args.from_port, args.listen)
            for msg in answers:
                print(json.dumps(msg))
        else:
            Peer().serve()
    except (ValueError, KeyError, StopIteration, OSError) as error:
        print("agentlink: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
