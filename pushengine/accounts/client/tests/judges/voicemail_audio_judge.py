"""Voicemail audio, made and read by Python's wave module.

One command a line on stdin, one answer a line:
  make CHANNELS RATE FRAMES   the hex of a 16-bit PCM WAV of that shape, its samples a pattern
  read PATH                   "CHANNELS RATE FRAMES SAMPLE_WIDTH" as the wave module reads the
                              file, or "unreadable: REASON"
"""

import io
import struct
import sys
import wave


def make(channels, rate, frames):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        samples = [((i * 7919 + c * 104729) % 65536) - 32768 for i in range(frames) for c in range(channels)]
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))
    return out.getvalue().hex()


def read(path):
    try:
        with wave.open(path, "rb") as w:
            w.readframes(w.getnframes())
            return f"{w.getnchannels()} {w.getframerate()} {w.getnframes()} {w.getsampwidth()}"
    except (wave.Error, EOFError, OSError) as e:
        return f"unreadable: {e}"


def main():
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "make" and len(words) == 4:
            print(make(int(words[1]), int(words[2]), int(words[3])))
        elif words and words[0] == "read" and len(words) >= 2:
            print(read(line.rstrip("\n").split(" ", 1)[1]))
        else:
            print(f"unknown command: {line.strip()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
