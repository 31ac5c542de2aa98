"""How alike our reading of a document and LibreOffice's are: difflib's ratio, with the runs
both begin and end with matched at once, so that difflib searches only between them (with
its longest-match search made linear: long_matches)."""

import os

from long_matches import LongMatcher


def _common_run(ours, peer):
    return len(os.path.commonprefix([ours, peer]))


def likeness(ours, peer):
    """2 M / T, as SequenceMatcher.ratio (autojunk off): M the items matched, T both lengths."""
    total = len(ours) + len(peer)
    if total == 0:
        return 1.0
    head = _common_run(ours, peer)
    tail = _common_run(ours[head:][::-1], peer[head:][::-1])
    middle = LongMatcher(ours[head:len(ours) - tail], peer[head:len(peer) - tail])
    matched = head + tail + sum(block.size for block in middle.get_matching_blocks())
    return 2.0 * matched / total
