"""Outline numbers of a list script, counted forward: the judge of the list commands.

Input (argv[1]): one command a line over paragraphs 0..n-1:
  paragraphs N        the document's paragraph count
  outline-all         every paragraph takes outline 1 at depth 0
  deeper I / shallower I   paragraph I one level deeper / shallower (outline: 0..8)
  restart I           paragraph I takes outline 1 again, numbered from 1
  bullet I            paragraph I takes a bullet (it counts in no numbering)
  plain I             paragraph I loses its bullet or number
Output: one line a paragraph, its number text ("" for none), as outline 1 writes it:
every level from 0 to the paragraph's own joined, each number followed by ".".
"""
import sys

LEVELS = 9


def numbers(paragraphs):
    counters = [0] * LEVELS
    out = []
    for p in paragraphs:
        if p["kind"] != "outline":
            out.append("")
            continue
        depth = p["depth"]
        counters[depth] = 1 if p["restart"] else counters[depth] + 1
        for deeper in range(depth + 1, LEVELS):
            counters[deeper] = 0
        out.append("".join("%d." % max(counters[k], 1) for k in range(depth + 1)))
    return out


def run(lines):
    paragraphs = []
    for line in lines:
        words = line.split()
        if not words:
            continue
        command, args = words[0], [int(w) for w in words[1:]]
        if command == "paragraphs":
            paragraphs = [dict(kind="none", depth=0, restart=False) for _ in range(args[0])]
        elif command == "outline-all":
            for p in paragraphs:
                p.update(kind="outline", restart=False)
        elif command == "deeper" and paragraphs[args[0]]["kind"] == "outline":
            p = paragraphs[args[0]]
            p["depth"] = min(p["depth"] + 1, LEVELS - 1)
        elif command == "shallower" and paragraphs[args[0]]["kind"] == "outline":
            p = paragraphs[args[0]]
            p["depth"] = max(p["depth"] - 1, 0)
        elif command == "restart":
            paragraphs[args[0]].update(kind="outline", restart=True)
        elif command == "bullet":
            paragraphs[args[0]].update(kind="bullet", restart=False)
        elif command == "plain":
            paragraphs[args[0]].update(kind="none", restart=False)
    return numbers(paragraphs)


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as script:
        for text in run(script.read().splitlines()):
            print(text)
