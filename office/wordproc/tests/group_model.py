# The page rectangle and outline a member of nested groups should get, from the geometry
# alone: each group maps its child space onto its upright rectangle (scale, then move), then
# turns and flips about that rectangle's centre; a member is turned, then flipped, about its
# own centre. The maps compose outwards as 3 x 3 matrices. A box turned a quarter (45 to 135
# degrees, either way) is stored with width and height exchanged about its centre, on the
# way in and on the way out.
# Turned first and flipped after is the one order under which a member's new centre and its
# new turn and flips (added turns, the group's turn counted backwards under one flip of the
# member) describe the same shape; the outline's corners check the turn and flips.
# Input: a file of nests, one per line, each a Python literal tree
#   ('g', (x, y, w, h), rotation, flipH, flipV, [children]) or ('l', (x, y, w, h), rotation,
#   flipH, flipV). Output: per nest, per leaf in depth-first order, "left top right bottom"
#   and the outline's four corners "x y" (upright top-left, top-right, bottom-right,
#   bottom-left of the member, mapped).
import ast
import sys

import numpy as np


def quarter(degrees):
    d = degrees % 180.0
    return 45.0 <= d < 135.0


def turn(degrees):
    # y grows downwards, so a positive turn goes clockwise on the page.
    t = np.radians(degrees)
    c, s = np.cos(t), np.sin(t)
    return np.array([[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]])


def mirror(flip_h, flip_v):
    return np.diag([-1.0 if flip_h else 1.0, -1.0 if flip_v else 1.0, 1.0])


def move(dx, dy):
    return np.array([[1.0, 0.0, dx], [0.0, 1.0, dy], [0.0, 0.0, 1.0]])


def scale(sx, sy):
    return np.diag([sx, sy, 1.0])


def upright(box, rotation):
    x, y, w, h = box
    centre = (x + w / 2.0, y + h / 2.0)
    if quarter(rotation):
        w, h = h, w
    return centre, w, h


def placed(box, rotation, flip_h, flip_v):
    # Turn, then flip in the page's axes, both about the object's centre.
    (cx, cy), _, _ = upright(box, rotation)
    return move(cx, cy) @ mirror(flip_h, flip_v) @ turn(rotation) @ move(-cx, -cy)


def group_map(node):
    _, box, rotation, flip_h, flip_v, children = node
    lows = np.array([[c[1][0], c[1][1]] for c in children], dtype=float)
    highs = np.array([[c[1][0] + c[1][2], c[1][1] + c[1][3]] for c in children], dtype=float)
    low, high = lows.min(axis=0), highs.max(axis=0)
    extent = np.maximum(high - low, 1.0)
    (cx, cy), w, h = upright(box, rotation)
    into_box = move(cx - w / 2.0, cy - h / 2.0) @ scale(w / extent[0], h / extent[1]) @ move(-low[0], -low[1])
    return placed(box, rotation, flip_h, flip_v) @ into_box


def leaf_rect(outer, node):
    _, box, rotation, flip_h, flip_v = node
    (cx, cy), w, h = upright(box, rotation)
    whole = outer @ placed(box, rotation, flip_h, flip_v)
    centre = whole @ np.array([cx, cy, 1.0])
    along = whole[:2, :2] @ np.array([w, 0.0])
    across = whole[:2, :2] @ np.array([0.0, h])
    width, height = np.hypot(*along), np.hypot(*across)
    if quarter(np.degrees(np.arctan2(along[1], along[0]))):
        width, height = height, width
    corners = [whole @ np.array([cx + dx * w / 2.0, cy + dy * h / 2.0, 1.0])
               for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    return (centre[0] - width / 2, centre[1] - height / 2, centre[0] + width / 2, centre[1] + height / 2) + \
        tuple(v for corner in corners for v in corner[:2])


def walk(outer, node, out):
    if node[0] == 'l':
        out.append(leaf_rect(outer, node))
        return
    inner = outer @ group_map(node)
    for child in node[5]:
        walk(inner, child, out)


with open(sys.argv[1]) as nests:
    for line in nests:
        rects = []
        walk(np.eye(3), ast.literal_eval(line), rects)
        print(' '.join(' '.join('%.3f' % v for v in r) for r in rects))
