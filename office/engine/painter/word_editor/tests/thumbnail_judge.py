"""The editor's page thumbnail against the exported page as the painter draws it, shrunk by
Pillow to the thumbnail's size: prints the mean difference per channel level (0 to 255),
then the same for a blank thumbnail, which a judge that can tell must find far off."""
import sys

from PIL import Image, ImageChops, ImageStat


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def main():
    thumbnail = Image.open(sys.argv[1]).convert("RGB")
    page = Image.open(sys.argv[2]).convert("RGB").resize(thumbnail.size, Image.Resampling.BOX)
    blank = Image.new("RGB", thumbnail.size, (255, 255, 255))
    print("%.3f %.3f" % (mean_difference(thumbnail, page), mean_difference(blank, page)))


if __name__ == "__main__":
    main()
