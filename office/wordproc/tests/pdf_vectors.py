"""LibreOffice's own drawn geometry, read back from the PDF it wrote: each page's painted paths
in the pixel frame of `pdftoppm -r 96` (x right, y down, the page box's top-left corner at 0, 0),
with the line width, join, mitre limit, cap and dash the content stream set for them.

The PDF is opened by qpdf (its JSON view, streams decoded); the content streams are read here,
operator by operator, with the graphics state's stack, its matrix and the line settings."""
import base64
import json
import math
import re
import subprocess
from dataclasses import dataclass, field

PIXELS_PER_POINT = 96 / 72

# The content stream's words: comments, strings, hex strings and dictionaries' brackets,
# arrays' brackets, names, numbers, and operators (anything else up to a delimiter).
TOKEN = re.compile(rb"%[^\r\n]*|\((?:\\.|[^\\()])*\)|<<|>>|<[0-9A-Fa-f\s]*>|\[|\]|/[^\s/\[\]()<>{}%]*|"
                   rb"[+-]?(?:\d+\.?\d*|\.\d+)|[^\s/\[\]()<>{}%]+")
NUMBER = re.compile(rb"[+-]?(?:\d+\.?\d*|\.\d+)$")

# Painting operators: (stroke, fill, even-odd, close first).
PAINTS = {b"S": (True, False, False, False), b"s": (True, False, False, True),
          b"f": (False, True, False, False), b"F": (False, True, False, False),
          b"f*": (False, True, True, False), b"B": (True, True, False, False),
          b"B*": (True, True, True, False), b"b": (True, True, False, True),
          b"b*": (True, True, True, True), b"n": (False, False, False, False)}


@dataclass
class Subpath:
    """A subpath from its start point: segments ("L", (end,)) or ("C", (c1, c2, end)), each point
    (x, y) in pixels; closed when the content stream closed it (h, s, b or b*)."""
    start: tuple
    segments: list = field(default_factory=list)
    closed: bool = False

    def points(self, step=0.25):
        """The subpath as the points of a polyline, each cubic in pieces of about `step` pixels."""
        out = [self.start]
        for kind, points in self.segments:
            if kind == "L":
                out.append(points[0])
                continue
            p0 = out[-1]
            (x0, y0), (x1, y1), (x2, y2), (x3, y3) = p0, *points
            reach = math.dist(p0, points[0]) + math.dist(points[0], points[1]) + math.dist(points[1], points[2])
            steps = max(8, math.ceil(reach / step))
            for k in range(1, steps + 1):
                t = k / steps
                a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
                out.append((a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3))
        return out


@dataclass
class Painted:
    """One painting operator's path and the state it was painted with: the width in pixels,
    join (0 mitre, 1 round, 2 bevel), the mitre limit (the mitre's length over the width), cap
    (0 butt, 1 round, 2 square), the dash (lengths in pixels, phase), and the stroke and fill
    grey (0 black, 1 white)."""
    subpaths: list
    stroked: bool
    filled: bool
    even_odd: bool
    width: float
    join: int
    limit: float
    cap: int
    dash: tuple
    stroke_grey: float
    fill_grey: float


@dataclass
class State:
    matrix: tuple = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    width: float = 1.0
    join: int = 0
    limit: float = 10.0
    cap: int = 0
    dash: tuple = ((), 0.0)
    stroke_grey: float = 0.0
    fill_grey: float = 0.0


def multiplied(m, n):
    """The matrix m then n, as PDF's [a b c d e f] rows."""
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + b * c2, a * b2 + b * d2, c * a2 + d * c2, c * b2 + d * d2, e * a2 + f * c2 + e2,
            e * b2 + f * d2 + f2)


def grey(operator, values):
    """The colour of a colour operator as a grey: RGB's and CMYK's by their luminance."""
    if operator in (b"g", b"G"):
        return values[0]
    if operator in (b"rg", b"RG"):
        r, g, b = values
        return 0.299 * r + 0.587 * g + 0.114 * b
    c, m, y, k = values
    return 1 - min(1, 0.299 * c + 0.587 * m + 0.114 * y + k)


def tokens(data):
    """The content stream's operands and operators: numbers as floats, arrays as lists, names
    and other operands as bytes; comments dropped."""
    stack = [[]]
    for match in TOKEN.finditer(data):
        word = match.group()
        if word.startswith(b"%"):
            continue
        if word == b"[":
            stack.append([])
        elif word == b"]":
            array = stack.pop()
            stack[-1].append(array)
        elif NUMBER.match(word):
            stack[-1].append(float(word))
        elif word.startswith((b"/", b"(", b"<")) or word == b">>" or len(stack) > 1:
            stack[-1].append(word)
        else:
            yield word, stack[-1]
            stack[-1] = []


class Page:
    """One page's painted paths: the content stream run with its graphics state."""

    def __init__(self, box, state_dicts):
        self.box = box  # the page box in points: x0, y0, x1, y1
        self.state_dicts = state_dicts  # the /ExtGState resources by name
        self.painted = []
        self.state = State()
        self.saved = []
        self.subpaths = []
        self.current = None
        self.start_user = self.last_user = (0.0, 0.0)  # the subpath's start and the current point

    def pixel(self, x, y):
        a, b, c, d, e, f = self.state.matrix
        px, py = a * x + c * y + e, b * x + d * y + f
        return (px - self.box[0]) * PIXELS_PER_POINT, (self.box[3] - py) * PIXELS_PER_POINT

    def scale(self):
        """The pixels a point of user space spans (the matrix's area scale)."""
        a, b, c, d, _, _ = self.state.matrix
        return math.sqrt(abs(a * d - b * c)) * PIXELS_PER_POINT

    def begin(self, x, y):
        self.current = Subpath(self.pixel(x, y))
        self.subpaths.append(self.current)
        self.start_user = self.last_user = (x, y)

    def segment(self, kind, points):
        if self.current is None:
            self.begin(*points[-1])
            return
        self.current.segments.append((kind, tuple(self.pixel(*p) for p in points)))
        self.last_user = tuple(points[-1])

    def close(self):
        if self.current is not None:
            self.current.closed = True
            # A new subpath begins at the closed one's start.
            self.begin(*self.start_user)

    def paint(self, operator):
        stroked, filled, even_odd, close_first = PAINTS[operator]
        if close_first:
            self.close()
        subpaths = [s for s in self.subpaths if s.segments]
        if (stroked or filled) and subpaths:
            s, scale = self.state, self.scale()
            self.painted.append(Painted(subpaths, stroked, filled, even_odd, s.width * scale, s.join, s.limit,
                                        s.cap, (tuple(v * scale for v in s.dash[0]), s.dash[1] * scale),
                                        s.stroke_grey, s.fill_grey))
        self.subpaths, self.current = [], None

    def set_state(self, name):
        entries = self.state_dicts.get(name, {})
        for key, attribute in ((b"/LW", "width"), (b"/LJ", "join"), (b"/LC", "cap"), (b"/ML", "limit")):
            if key in entries:
                value = entries[key]
                setattr(self.state, attribute, int(value) if attribute in ("join", "cap") else float(value))
        if b"/D" in entries:
            pattern, phase = entries[b"/D"]
            self.state.dash = (tuple(pattern), float(phase))

    def run(self, data):
        for operator, operands in tokens(data):
            self.apply(operator, operands)

    def apply(self, operator, v):
        s = self.state
        if operator == b"q":
            self.saved.append(State(**vars(s)))
        elif operator == b"Q":
            self.state = self.saved.pop() if self.saved else State()
        elif operator == b"cm":
            s.matrix = multiplied(tuple(v), s.matrix)
        elif operator == b"w":
            s.width = v[0]
        elif operator == b"j":
            s.join = int(v[0])
        elif operator == b"J":
            s.cap = int(v[0])
        elif operator == b"M":
            s.limit = v[0]
        elif operator == b"d":
            s.dash = (tuple(v[0]), float(v[1]))
        elif operator == b"gs":
            self.set_state(v[0])
        elif operator in (b"g", b"rg", b"k"):
            s.fill_grey = grey(operator, v)
        elif operator in (b"G", b"RG", b"K"):
            s.stroke_grey = grey(operator.lower(), v)
        elif operator == b"m":
            self.begin(*v)
        elif operator == b"l":
            self.segment("L", [v])
        elif operator == b"c":
            self.segment("C", [v[0:2], v[2:4], v[4:6]])
        elif operator in (b"v", b"y"):
            ends = [self.last_user, v[0:2], v[2:4]] if operator == b"v" else [v[0:2], v[2:4], v[2:4]]
            self.segment("C", ends)
        elif operator == b"h":
            self.close()
        elif operator == b"re":
            x, y, w, h = v
            self.begin(x, y)
            for p in ((x + w, y), (x + w, y + h), (x, y + h)):
                self.segment("L", [p])
            self.close()
        elif operator in PAINTS:
            self.paint(operator)


def read(pdf_path):
    """Each page's painted paths (a list of `Painted`), in page order."""
    out = subprocess.run(["qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", "--decode-level=generalized",
                          "--json-stream-data=inline", pdf_path], check=True, capture_output=True).stdout
    document = json.loads(out)
    objects = document["qpdf"][1]

    def resolved(value):
        while isinstance(value, str) and value.endswith(" R"):
            value = objects["obj:" + value]
            value = value.get("value", value)
        return value

    def inherited(page, key):
        while page is not None:
            if key in page:
                return resolved(page[key])
            page = resolved(page["/Parent"]) if "/Parent" in page else None
        return None

    pages = []
    for entry in document["pages"]:
        page = resolved(entry["object"])
        box = [float(resolved(v)) for v in (inherited(page, "/CropBox") or inherited(page, "/MediaBox"))]
        resources = inherited(page, "/Resources") or {}
        states = {}
        for name, ref in (resolved(resources.get("/ExtGState")) or {}).items():
            states[name.encode()] = {k.encode(): resolved(v) for k, v in resolved(ref).items()}
        reader = Page(box, states)
        for ref in entry["contents"]:
            reader.run(base64.b64decode(objects["obj:" + ref]["stream"]["data"]))
        pages.append(reader.painted)
    return pages


def inked(painted):
    """The painted paths that put black ink on the page (a white page's background left out):
    those stroked or filled darker than mid-grey."""
    return [p for p in painted if (p.stroked and p.stroke_grey < 0.5) or (p.filled and p.fill_grey < 0.5)]
