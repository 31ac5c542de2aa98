"""Where a page image shows a red and a blue block: their widths and heights in pixels and the
columns between the red block's right edge and the blue block's left edge, on one line."""
import sys

from PIL import Image


def box(image, wanted):
    width, height = image.size
    pixels = image.load()
    xs, ys = [], []
    for y in range(height):
        for x in range(width):
            if wanted(*pixels[x, y][:3]):
                xs.append(x)
                ys.append(y)
    if not xs:
        sys.exit("no such block on the page")
    return min(xs), min(ys), max(xs), max(ys)


def main():
    image = Image.open(sys.argv[1]).convert("RGB")
    red = box(image, lambda r, g, b: r > 180 and g < 90 and b < 90)
    blue = box(image, lambda r, g, b: b > 180 and r < 90 and g < 90)
    print(red[2] - red[0] + 1, red[3] - red[1] + 1, blue[2] - blue[0] + 1, blue[3] - blue[1] + 1,
          blue[0] - red[2] - 1)


main()
