"""What the RGB565 judges share: their pixels as hex of little-endian words, and the run over
a JSON list of cases that prints one verdict a line."""
import json
import sys

import numpy as np


def words(hex_text, width, height):
    """The pixels as a height x width array of ints."""
    return np.frombuffer(bytes.fromhex(hex_text), dtype="<u2").reshape(height, width).astype(np.int32)


def run(verdict):
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(verdict(case))
