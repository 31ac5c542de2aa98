#!/usr/bin/env python3
"""Seeds of the PDF file stream harness: scripts of steps drawn from a fixed generator over a
file of one copy (a few hundred bytes), of twenty copies (800 KB, more blocks than are kept)
and of thirty-two (2 MiB, the largest). Usage: pdf_file_stream_seeds.py CORPUS"""
import os
import random
import sys

STEP_KINDS = 9
MOST_STREAMS = 6


def seed(rnd, copies, steps, content_length):
    script = b"".join(
        bytes([rnd.randrange(STEP_KINDS), rnd.randrange(MOST_STREAMS)]) + rnd.randrange(1 << 48).to_bytes(6, "big")
        for _ in range(steps))
    content = bytes(rnd.randrange(256) for _ in range(content_length))
    return bytes([copies - 1, steps]) + script + content


def main():
    folder = os.path.join(sys.argv[1], "pdf_file_stream")
    os.makedirs(folder, exist_ok=True)
    rnd = random.Random(144)
    seeds = {
        "small-file": seed(rnd, 1, 60, 700),
        "blocks-evicted": seed(rnd, 20, 200, 40000),
        "two-mebibytes": seed(rnd, 32, 255, 65000 - 2 - 255 * 8),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
