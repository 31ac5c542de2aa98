#!/usr/bin/env python3
"""vorn-dload's upload commands against the simulated phone in upload mode.

vorn-sim --upload leaves the power-on block as an operating system that stopped on a
fatal error does; the phone boots its modem, enters upload mode and serves the tool over
the simulator's USB port. The screen the simulator saves and the modem model's RAM
pattern judge what the tool saved.
"""
import os
import socket
import struct
import subprocess
import sys
import zlib

from sim_session import SimSession

sim, tool, mkflash = sys.argv[1:4]
session = SimSession("vorn-upload-")
work, port, failures, check = session.work, session.port, session.failures, session.check


def dump(start, end, name, timeout=10):
    path = os.path.join(work, name)
    run = subprocess.run([tool, "--port", str(port), "--wait", "60", "--timeout", str(timeout), "--quiet", "dump",
                          hex(start), hex(end), path], capture_output=True, text=True)
    data = open(path, "rb").read() if os.path.exists(path) else b""
    return run.returncode, data, run.stderr


class RawLink:
    """The phone's port without the tool: packets exactly as written."""

    def __init__(self):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)

    def send(self, packet):
        self.sock.sendall(packet)

    def receive(self, n, timeout=5):
        self.sock.settimeout(timeout)
        data = b""
        try:
            while len(data) < n:
                more = self.sock.recv(n - len(data))
                if not more:
                    break
                data += more
        except socket.timeout:
            pass
        return data

    def close(self):
        self.sock.close()


def png_pixels(path):
    """The RGB rows of an 8-bit RGB PNG without interlacing."""
    blob = open(path, "rb").read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return b"".join(rows)


def rgb_of(rgb565):
    out = bytearray()
    for (pixel,) in struct.iter_unpack("<H", rgb565):
        r, g, b = pixel >> 11, (pixel >> 5) & 0x3F, pixel & 0x1F
        out += bytes([(r << 3 | r >> 2) & 0xFF, (g << 2 | g >> 4) & 0xFF, (b << 3 | b >> 2) & 0xFF])
    return bytes(out)


subprocess.run([mkflash, "--quiet", "--test-modem", os.path.join(work, "nand.img")], check=True)
sim_err = open(os.path.join(work, "sim.err"), "w")
phone = subprocess.Popen([sim, "--quiet", "--upload", "--usb-port", str(port), "--nand",
                          os.path.join(work, "nand.img"), "--out", work], stdout=subprocess.DEVNULL, stderr=sim_err)
try:
    status, info, err = dump(0x01FFFFFC, 0x01FFFFFF, "info.bin")
    check(status == 0 and len(info) == 12 and info[8:] == b"\x00\x00\x00\xA0", "information record: %r %s" % (info, err))
    check(info[4:8] == struct.pack("<I", 0x12345678), "information magic")

    status, ram, err = dump(0x40000000, 0x4004FFFF, "ram.bin")
    check(status == 0 and len(ram) == 0x50000, "a 0x50000-byte range in 0x40000 + 0x10000 bytes: %s" % err)

    status, frame, err = dump(0x4FA00000, 0x4FA00000 + 480 * 800 * 2 - 1, "frame.bin")
    check(status == 0 and len(frame) == 768000, "frame buffer: %s" % err)

    status, size, err = dump(0x01EEEFFC, 0x01EEEFFF, "size.bin")
    check(status == 0 and len(size) == 4, "dump size: %s" % err)
    dump_size = struct.unpack("<I", size)[0] if len(size) == 4 else 0
    check(dump_size > 0, "the flash dump has a size")
    status, flash, err = dump(0xA0000000, 0xA0000000 + 0x90000 - 1, "flash.bin")
    check(status == 0 and len(flash) == 0x90000, "flash dump's first 0x90000 bytes: %s" % err)
    check(flash[:8] == b"VLXDHSIG", "the flash dump starts with its header")
    # The first die's first dump entry: its blocks raw, main and spare of every page, as
    # the NAND image holds them (the image file keeps every byte inverted).
    first_pbn, _, _, entry_at, _ = struct.unpack_from("<5I", flash, 84 + 40)
    block = 64 * (4096 + 128)
    with open(os.path.join(work, "nand.img"), "rb") as nand:
        nand.seek(first_pbn * block)
        cells = bytes(b ^ 0xFF for b in nand.read(block))
    shown = flash[entry_at:entry_at + block]
    check(len(shown) == block and shown.count(0xFF) < block and shown == cells,
          "the flash dump holds block %d as the NAND does" % first_pbn)
    status, _, err = dump(0xA0000000 + dump_size - 4, 0xA0000000 + dump_size, "past.bin")
    check(status == 1 and "the flash dump is" in err, "a range past the dump is refused by the tool: %s" % err)

    status, modem, err = dump(0x00000000, 0x0001FFFF, "modem.bin")
    expected = bytes(((a * 0x9E3779B1) & 0xFFFFFFFF) >> 24 for a in range(0x20000))
    check(status == 0 and modem == expected, "the modem model's RAM in two 64 KB windows: %s" % err)

    # Its last 64 KB window would be the information record's pseudo-range: still RAM.
    status, tail, err = dump(0x01FEFFFC, 0x01FFFFFF, "modem-tail.bin")
    check(status == 0 and tail == bytes(((a * 0x9E3779B1) & 0xFFFFFFFF) >> 24 for a in range(0x01FEFFFC, 0x02000000)),
          "modem RAM up to the information record's addresses: %s" % err)

    # Unmapped, across the shared memory's end, device space with nothing behind it, and
    # the registers of the USB controller that carries the upload.
    for start, end in ((0x30000000, 0x3000FFFF), (0x25FFFFF0, 0x2600000F), (0xFFFF0000, 0xFFFF00FF),
                       (0xEC000000, 0xEC0010FF)):
        status, _, err = dump(start, end, "unmapped.bin", timeout=2)
        check(status == 1 and "refused" in err, "0x%08X-0x%08X is refused: %s" % (start, end, err))
    status, again, err = dump(0x01FFFFFC, 0x01FFFFFF, "info2.bin")
    check(status == 0 and again == info, "the phone serves on after a refusal: %s" % err)

    # Keywords are compared within the packet: one without its NUL is still a keyword, a
    # full packet with no NUL none; a modem range is cut to the 64 KB window.
    raw = RawLink()
    ack = b"AcKnOwLeDgMeNt\0"
    raw.send(b"A" * 512)
    check(raw.receive(1, timeout=1) == b"", "a packet with no NUL gets no answer")
    for packet in (b"PrEaMbLe", b"00000000\0", b"0001FFFF\0"):
        raw.send(packet)
        check(raw.receive(len(ack)) == ack, "acknowledged: %r" % packet)
    raw.send(b"DaTaXfEr\0")
    check(raw.receive(0x10000) == expected[:0x10000], "the first 64 KB window of a 128 KB modem range")
    check(raw.receive(1, timeout=1) == b"", "nothing past the window")
    raw.send(b"DaTaXfEr\0")
    check(raw.receive(0x10000) == expected[0x10000:], "the second window")
    raw.send(b"DaTaXfEr\0")
    check(raw.receive(10) == b"PoStAmBlE\0", "the range is over")
    raw.close()

    subprocess.run([tool, "--port", str(port), "--quiet", "powerdown"], check=True, capture_output=True)
    check(phone.wait(timeout=120) == 0, "the phone halts on PoWeRdOwN")
    check("ended: halted" in open(os.path.join(work, "sim.err")).read(), "the run ends halted")
    check(png_pixels(os.path.join(work, "screen.png")) == rgb_of(frame), "the frame buffer is the saved screen")
finally:
    if phone.poll() is None:
        phone.kill()
        phone.wait()
    sim_err.close()
    if failures:
        sys.stdout.write(open(os.path.join(work, "sim.err")).read())
    subprocess.run(["rm", "-rf", work])
print("failed: %d" % len(failures) if failures else "ok")
sys.exit(1 if failures else 0)
