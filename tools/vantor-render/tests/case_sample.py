"""Which cases of a long sweep a Python judge takes, as platform/testing's case_sample.h picks
them for the C++ tests: every case with VORN_EVERY_CASE=1 (or "all", or a comma-separated list
naming the sweep or what heads it up to a '/' or a '.'), else every `stride`th case from an
offset that VORN_SAMPLE_SEED and the sweep's name give (the same FNV-1a draw), and the kept
ones. `note` prints the line scripts/ci-time --cases reads back."""
import os


def _hash(text, value=14695981039346656037):
    for byte in text.encode():
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return value


def whole(sweep):
    every = os.environ.get("VORN_EVERY_CASE", "")
    if every in ("1", "all"):
        return True
    for name in every.split(","):
        if name and (name == sweep or (sweep.startswith(name) and sweep[len(name):len(name) + 1] in ("/", "."))):
            return True
    return False


def draw(sweep):
    return _hash(sweep, _hash(os.environ.get("VORN_SAMPLE_SEED", "")))


def cases(sweep, total, stride, kept=()):
    """The cases 0 .. total - 1 the run takes, ascending."""
    if total == 0:
        return []
    stride = max(1, stride)
    if whole(sweep):
        return list(range(total))
    offset = draw(sweep) % min(stride, total)
    return [i for i in range(total) if i % stride == offset or i in kept]


def note(sweep, taken, total):
    print("[ sampled  ] %s: %d of %d cases" % (sweep, taken, total), flush=True)
