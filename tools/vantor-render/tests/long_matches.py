"""difflib's SequenceMatcher with its longest-match search made linear: the same blocks, the same
ratio and opcodes, for two long texts that mostly agree. difflib looks for the longest run two
ranges share by walking, for each item of the first, every place the second holds it: for
texts of 50,000 characters with a few dozen letters that is some 10^8 steps at the top of its
search. A suffix automaton of the second range finds the same run, and the same one of equal
runs (the first in the first range, then the first in the second), in one pass over each.
Only without junk (isjunk None, autojunk off), where difflib's run is the plain longest one."""

import difflib

# Ranges smaller than this (the product of their lengths) are searched by difflib itself.
_SMALL = 20000


def _automaton(b, lo, hi):
    """The suffix automaton of b[lo:hi]: per state its transitions, suffix link, longest length
    and the first end (index into the range) of the strings it holds."""
    nexts, links, lengths, firsts = [{}], [-1], [0], [-1]
    last = 0
    for at in range(lo, hi):
        c = b[at]
        cur = len(lengths)
        nexts.append({})
        links.append(0)
        lengths.append(lengths[last] + 1)
        firsts.append(at - lo)
        p = last
        while p != -1 and c not in nexts[p]:
            nexts[p][c] = cur
            p = links[p]
        if p != -1:
            q = nexts[p][c]
            if lengths[p] + 1 == lengths[q]:
                links[cur] = q
            else:
                clone = len(lengths)
                nexts.append(dict(nexts[q]))
                links.append(links[q])
                lengths.append(lengths[p] + 1)
                firsts.append(firsts[q])
                while p != -1 and nexts[p].get(c) == q:
                    nexts[p][c] = clone
                    p = links[p]
                links[q] = clone
                links[cur] = clone
        last = cur
    return nexts, links, lengths, firsts


class LongMatcher(difflib.SequenceMatcher):
    def __init__(self, a, b):
        super().__init__(None, a, b, autojunk=False)

    def find_longest_match(self, alo=0, ahi=None, blo=0, bhi=None):
        a, b = self.a, self.b
        ahi = len(a) if ahi is None else ahi
        bhi = len(b) if bhi is None else bhi
        if (ahi - alo) * (bhi - blo) < _SMALL:
            return super().find_longest_match(alo, ahi, blo, bhi)
        nexts, links, lengths, firsts = _automaton(b, blo, bhi)
        besti, bestj, best = alo, blo, 0
        state, length = 0, 0
        for i in range(alo, ahi):
            c = a[i]
            while state and c not in nexts[state]:
                state = links[state]
                length = lengths[state]
            step = nexts[state].get(c)
            if step is None:
                state, length = 0, 0
                continue
            state, length = step, length + 1
            if length > best:
                best, besti, bestj = length, i - length + 1, blo + firsts[state] - length + 1
        return difflib.Match(besti, bestj, best)
