"""Images of the resource service, made and read by Pillow (python3-pil).

`resource_image_judge.py make WIDTH HEIGHT` prints the hex of a PNG of that size whose pixels
follow a pattern. Given host paths on stdin, one a line, it prints one line each: "FORMAT
WIDTHxHEIGHT MODE" as Pillow reads the file, or "unreadable: REASON".
"""

import io
import sys

from PIL import Image


def make(width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37) % 256, (y * 91) % 256, (x * y) % 256) for y in range(height) for x in range(width)])
    out = io.BytesIO()
    image.save(out, format="PNG")
    return out.getvalue().hex()


def judge(path):
    try:
        with Image.open(path) as image:
            image.load()
            return f"{image.format} {image.width}x{image.height} {image.mode}"
    except Exception as e:  # noqa: BLE001 - any failure to read is the verdict
        return f"unreadable: {type(e).__name__}"


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        print(make(int(sys.argv[2]), int(sys.argv[3])))
        return 0
    for line in sys.stdin:
        print(judge(line.rstrip("\n")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
