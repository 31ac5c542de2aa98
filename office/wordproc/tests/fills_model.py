# An independent model of the band-drawn gradients, written from the rules of the fills
# rather than from their code: which band holds a point, and that band's colour.
import math


def channels(colour):
    return [colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF]


def steps(a, b):
    return max(abs(x - y) for x, y in zip(channels(a), channels(b)))


def mix(a, b, fraction):
    return [int(x + (y - x) * fraction) for x, y in zip(channels(a), channels(b))]


def linear(across, ca, cb, rect, x, y):
    l, t, r, b = rect
    start, span, pos = (l, r - l, x) if across else (t, b - t, y)
    n = min(steps(ca, cb), span)
    for i in range(n):
        if start + i * span // n <= pos < start + (i + 1) * span // n:
            return mix(ca, cb, i / n)
    return None


def diagonal(from_left, ca, cb, rect, mirrored, x, y):
    l, t, r, b = rect
    w, h = r - l, b - t
    n = min(steps(ca, cb), w, h)
    u = (x - l) / w if from_left else (r - x) / w
    s = u + (y - t) / h
    if s < 1:
        i = int(s * n)
        return mix(ca, cb, i / n if mirrored else i / (2 * n))
    j = int((s - 1) * n)
    return mix(ca, cb, 1 - j / n if mirrored else (n + j) / (2 * n))


def corner(kind, ca, cb, rect, x, y):
    l, t, r, b = rect
    w, h = r - l, b - t
    n = min(steps(ca, cb), w, h)
    xs, ys = w / n, h / n
    from_x = {16: r - x, 17: x - l, 18: r - x, 19: x - l}[kind]
    from_y = {16: b - y, 17: b - y, 18: y - t, 19: y - t}[kind]
    i = min(int(from_x / xs), int(from_y / ys), n - 1)
    return mix(ca, cb, i / n)


def centre(centre_colour, outer, rect, x, y):
    l, t, r, b = rect
    w, h = r - l, b - t
    half_diagonal = math.sqrt(w * w + h * h) * 0.5
    hw, hh = (r + 1 - l) // 2, (b + 1 - t) // 2
    last = None
    u = 0
    while u < half_diagonal:
        ix, iy = int(u * hw / half_diagonal), int(u * hh / half_diagonal)
        if l + ix <= x < r - ix and t + iy <= y < b - iy:
            last = u
        u += 1
    return mix(outer, centre_colour, last / half_diagonal)


def gradient(kind, rect, c1, c2, x, y):
    if c1 == c2:
        return channels(c1)
    l, t, r, b = rect
    mx, my = l + (r - l) // 2, t + (b - t) // 2
    if kind <= 3:
        return linear(kind < 2, *((c1, c2) if kind % 2 == 0 else (c2, c1)), rect, x, y)
    if kind <= 7:
        across = kind < 6
        first = (c1, c2) if kind % 2 == 0 else (c2, c1)
        in_first = (x < mx) if across else (y < my)
        half = ((l, t, mx, b) if in_first else (mx, t, r, b)) if across else \
               ((l, t, r, my) if in_first else (l, my, r, b))
        ca, cb = first if in_first else first[::-1]
        return linear(across, ca, cb, half, x, y)
    if kind <= 15:
        from_left = kind in (8, 9, 12, 13)
        ca, cb = (c1, c2) if kind % 2 == 0 else (c2, c1)
        return diagonal(from_left, ca, cb, rect, kind >= 12, x, y)
    if kind <= 19:
        return corner(kind, c2, c1, rect, x, y)
    if kind <= 23:
        return corner(kind - 4, c1, c2, rect, x, y)
    if kind == 24:
        return centre(c2, c1, rect, x, y)
    return centre(c1, c2, rect, x, y)
