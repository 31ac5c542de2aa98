#!/usr/bin/env python3
"""The test host's side of the EIF serial line.

Opens a pseudo-terminal, prints the path of its device end on the first line of standard
output (the device under test opens it as its serial port), then sends "*SKT*" lines on it and
reads what comes back. Each answer must come exactly, in order: a line the interface ignores
answers nothing, so anything it wrote would show up in front of the next answer. Exits 0 when
every answer matched, 1 (with what differed on standard output) otherwise.
"""

import os
import pty
import select
import sys
import time
import tty

# A line, and the bytes the interface answers it with.
CASES = [
    ("*SKT*GETURL=3", "GETURL:3,http://link3\r\n"),
    ("* skt * geturl = 0", "GETURL:0,wps://here\r\n"),
    ("*SKT*GETURL=6", "GETURL: [Failed Cannot Get URL]\r\n"),
    ("*SKT*FORMAT=ALL", ""),
    ("HELLO", ""),
    ("*SKT*GETURL=99999999999", ""),
    ("*SKT*NEWPAGE=1", "NEWPAGE:1\r\n"),
    ("*SKT*ACCTIME=1", "ACCTIME:1\r\n"),
    # The stand-in browser loads the page at once: its text is cut to the 4,096 bytes the
    # output buffer holds; its links' texts and keys and its text inputs follow the title, and
    # its access times (on a clock standing still) come around the page.
    (
        "*SKT*UOPEN=wps://page",
        "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 3, DNSQT = 0.000 DNSIP = \r\n"
        + "\r\n\r\nOK\r\n\r\nTEXT:"
        + "x" * 4096
        + "\r\nTITLE:A Title\r\n"
        + "LINK TEXT:[a]:Home\r\nLINK TEXT:[a]:[No Text In This Tag]\r\n"
        + "LINK TEXT:[wml:anchor]:Next\r\nLINK TEXT:[do]:Back, Menu\r\n"
        + "KEY(MENU):[a]:1, 2\r\n"
        + "INPUT:[input-type:Text]:kim\r\nINPUT:[textarea]:A note\r\n"
        + "INPUT:[textarea]:[No Text In This Tag]\r\n"
        + "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 3, TAT = 0.000\r\n",
    ),
    ("*SKT*ACCTIME=1", "ACCTIME:0 [Already Enabled ACCTime Check!]\r\n"),
]

# How long an answer may take to arrive, and how long the line must then stay quiet.
ANSWER_SECONDS = 10.0
QUIET_SECONDS = 0.3


def read_exactly(fd, count, seconds):
    """Up to `count` bytes from `fd`, whatever arrived within `seconds`."""
    data = b""
    deadline = time.monotonic() + seconds
    while len(data) < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def main():
    master, device = pty.openpty()
    # Raw from the start: the line neither echoes what is sent nor turns line ends.
    tty.setraw(device)
    print(os.ttyname(device), flush=True)
    wrong = []
    for line, answer in CASES:
        os.write(master, line.encode() + b"\r\n")
        expected = answer.encode()
        got = read_exactly(master, len(expected), ANSWER_SECONDS)
        if got != expected:
            wrong.append(f"{line!r}: expected {expected[:80]!r}, got {got[:80]!r}")
    extra = read_exactly(master, 1, QUIET_SECONDS)
    if extra:
        wrong.append(f"more came after the last answer: {extra!r}")
    for complaint in wrong:
        print(complaint, flush=True)
    os.close(device)
    os.close(master)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
