#!/usr/bin/env python3
"""Seeds of the ipc_binary_packet and ipc_xml_packet harnesses: the connection's bytes as the
judging client (tools/yxipc) frames them, with requests holding every value type the framings
carry, two frames in one read, the binary magic in the other byte order before a frame, a
lone zero byte between XML documents, a document naming its keys, and a cut last frame.
Usage: ipc_packet_seeds.py CORPUS_DIR"""
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tools", "yxipc"))
from yxipc.client import encode, request  # noqa: E402

EVERY_TYPE = {"t": "list", "v": [
    {"t": "null"}, {"t": "bool", "v": True}, {"t": "short", "v": -2}, {"t": "int", "v": 2**31 - 1},
    {"t": "long", "v": -2**63}, {"t": "string", "v": "caf\u00e9 <&> \U0001F600"}, {"t": "string", "v": ""},
    {"t": "date-time", "v": 1700000000000}, {"t": "blob", "v": "00ff10"},
    {"t": "int-map", "v": [{"key": 3, "v": {"t": "list", "v": [{"t": "int", "v": 1}]}}]},
    {"t": "err", "v": {"code": 100, "result": 0xC0030006, "desc": "Busy"}},
]}


def requests():
    yield request("Event.GetFilter", ipc_id=1)
    yield request("Event.SetFilter", {"t": "list", "v": [{"t": "string", "v": "a"}, {"t": "string", "v": "b"}]},
                  ipc_id=2, token=7, kind=1)
    yield request("Test.Any", EVERY_TYPE, ipc_id=3)


def seeds(framing):
    frames = [encode(r, framing) for r in requests()]
    for i, frame in enumerate(frames):
        yield "request_%02d.bin" % i, frame
    yield "two_frames.bin", frames[0] + frames[1]
    yield "cut_last_frame.bin", frames[0] + frames[2][:len(frames[2]) // 2]
    if framing == "binary":
        yield "swapped_magic.bin", bytes.fromhex("7a37080000000000") + frames[0]
    else:
        yield "lone_zero.bin", frames[0] + b"\0" + frames[1]
        yield "named_keys.bin", (b'<yx-int-map><yx-entry key-name="ipc_cmd"><yx-string>Event.GetFilter</yx-string>'
                                 b'</yx-entry><yx-entry key="1077262"><yx-list/></yx-entry></yx-int-map>\0')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for framing in ("binary", "xml"):
        folder = os.path.join(sys.argv[1], "ipc_%s_packet" % framing)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds(framing):
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
