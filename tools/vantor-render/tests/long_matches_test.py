#!/usr/bin/env python3
"""long_matches' LongMatcher against difflib's SequenceMatcher (autojunk off) on texts of few and
many letters, alike and unalike, edited here and there: the same longest match of every range
asked, the same matching blocks, opcodes and ratio.
Usage: long_matches_test.py"""
import difflib
import random
import sys
import unittest

import long_matches
from long_matches import LongMatcher

ALPHABETS = ("ab", "abcde ", "abcdefghij klm")


def edited(rng, text, alphabet, edits):
    out = list(text)
    for _ in range(edits):
        if out and rng.random() < 0.5:
            del out[rng.randrange(len(out))]
        else:
            out.insert(rng.randint(0, len(out)), rng.choice(alphabet))
    return "".join(out)


class LongMatcherTest(unittest.TestCase):
    def setUp(self):
        # Every range searched by the automaton, however small.
        self.small = long_matches._SMALL
        long_matches._SMALL = 0

    def tearDown(self):
        long_matches._SMALL = self.small

    def test_the_matches_are_difflibs(self):
        rng = random.Random(1)
        for case in range(300):
            alphabet = ALPHABETS[case % len(ALPHABETS)]
            a = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 300)))
            b = ("".join(rng.choice(alphabet) for _ in range(rng.randint(0, 300))) if case % 5 == 0 else
                 edited(rng, a, alphabet, rng.randint(0, 30)))
            with self.subTest(case=case):
                theirs, ours = difflib.SequenceMatcher(None, a, b, autojunk=False), LongMatcher(a, b)
                for _ in range(4):
                    alo, blo = rng.randint(0, len(a)), rng.randint(0, len(b))
                    ahi, bhi = rng.randint(alo, len(a)), rng.randint(blo, len(b))
                    self.assertEqual(ours.find_longest_match(alo, ahi, blo, bhi),
                                     theirs.find_longest_match(alo, ahi, blo, bhi), (alo, ahi, blo, bhi))
                self.assertEqual(ours.get_matching_blocks(), theirs.get_matching_blocks())
                self.assertEqual(ours.get_opcodes(), theirs.get_opcodes())
                self.assertEqual(ours.ratio(), theirs.ratio())

    def test_word_lists_match_as_difflibs(self):
        rng = random.Random(2)
        words = "report budget figure quarter market growth value".split()
        for case in range(100):
            a = [rng.choice(words) for _ in range(rng.randint(0, 200))]
            b = list(a)
            for _ in range(rng.randint(0, 15)):
                if b and rng.random() < 0.5:
                    del b[rng.randrange(len(b))]
                else:
                    b.insert(rng.randint(0, len(b)), rng.choice(words))
            with self.subTest(case=case):
                self.assertEqual(LongMatcher(a, b).get_matching_blocks(),
                                 difflib.SequenceMatcher(None, a, b, autojunk=False).get_matching_blocks())


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0)
    unittest.main()
