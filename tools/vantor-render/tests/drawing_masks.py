"""The drawings of two renderings of one page, side by side: each drawing LibreOffice's page
shows (a connected stretch of ink larger than a line of text, with the text inside it) found
on both, its box and how much of its ink the other page's drawing covers.

A drawing is judged inside its box on LibreOffice's page and the box of ours that overlaps it
most, after mapping our page onto LibreOffice's by the offset that brings the drawings' ink
into line (the pages' text may stand a line apart around them)."""
import numpy
from PIL import Image
from scipy import ndimage

# A pixel is ink when some channel is this far below white.
INK = 40
# A drawing is at least this large in each direction (pixels at 150 dots an inch), a line at
# least this long: a line of text's glyphs are smaller.
SMALLEST = 40
LONGEST_GLYPH = 100


def ink(path):
    pixels = numpy.asarray(Image.open(path).convert("RGB")).astype(int)
    return (255 - pixels).max(axis=2) > INK


def drawings(mask):
    """The boxes (left, top, right, bottom) of the connected stretches of ink that are
    drawings, larger first."""
    labels, _ = ndimage.label(mask, structure=numpy.ones((3, 3)))
    boxes = []
    for found in ndimage.find_objects(labels):
        height, width = found[0].stop - found[0].start, found[1].stop - found[1].start
        if (width >= SMALLEST and height >= SMALLEST) or max(width, height) >= LONGEST_GLYPH:
            boxes.append((found[1].start, found[0].start, found[1].stop - 1, found[0].stop - 1))
    return sorted(boxes, key=lambda b: -(b[2] - b[0] + 1) * (b[3] - b[1] + 1))


def overlap(a, b):
    width = min(a[2], b[2]) - max(a[0], b[0]) + 1
    height = min(a[3], b[3]) - max(a[1], b[1]) + 1
    return max(width, 0) * max(height, 0)


def compared(ours_path, peer_path):
    """For each of LibreOffice's drawings: (its box, our box or None, the masks' IoU)."""
    ours_mask, peer_mask = ink(ours_path), ink(peer_path)
    ours_boxes = drawings(ours_mask)
    out = []
    for box in drawings(peer_mask):
        mine = max(ours_boxes, key=lambda b: overlap(b, box), default=None)
        if mine is None or overlap(mine, box) == 0:
            out.append((box, None, 0.0))
            continue
        theirs = peer_mask[box[1]:box[3] + 1, box[0]:box[2] + 1]
        own = ours_mask[mine[1]:mine[3] + 1, mine[0]:mine[2] + 1]
        out.append((box, mine, aligned_iou(theirs, own)))
    return out


def aligned_iou(theirs, own):
    """The IoU of two drawings' ink, each in its own box, ours moved so that its centre lies
    on theirs. The centres stand a fraction of a pixel apart when the two antialiasings cut
    a slanted edge's pixels at other columns: rounding that fraction may move our ink a
    whole pixel off, so the best of the whole-pixel offsets next to it is taken."""
    centre = numpy.array(ndimage.center_of_mass(theirs)) - numpy.array(ndimage.center_of_mass(own))
    height, width = max(theirs.shape[0], own.shape[0]) + 8, max(theirs.shape[1], own.shape[1]) + 8
    a = numpy.zeros((height, width), bool)
    a[4:4 + theirs.shape[0], 4:4 + theirs.shape[1]] = theirs
    best = 0.0
    for shift in {(int(numpy.floor(y)), int(numpy.floor(x))) for y in (centre[0], centre[0] + 1)
                  for x in (centre[1], centre[1] + 1)}:
        b = numpy.zeros((height, width), bool)
        dy, dx = (int(v) for v in numpy.clip(numpy.array(shift) + 4, 0, [height - own.shape[0], width - own.shape[1]]))
        b[dy:dy + own.shape[0], dx:dx + own.shape[1]] = own
        union = numpy.logical_or(a, b).sum()
        best = max(best, float(numpy.logical_and(a, b).sum()) / union if union else 1.0)
    return best
