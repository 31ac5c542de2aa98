"""Outline numbers of a list script, counted forward: the judge of the list commands.

Input (argv[1]): one command a line over paragraphs 0..n-1:
  paragraphs N        the document's paragraph count
  outline-all         every paragraph takes outline 1 at depth 0
  deeper I / shallower I   paragraph I one level deeper / shallower (outline: 0..8)
  restart I           paragraph I takes outline 1 again, numbered from 1
  bullet I            paragraph I takes a bullet (it counts in no numbering)
  plain I             paragraph I loses its bullet or number
  outline I           paragraph I takes outline 1, counting on
With --steps, the script may also type and mark text (each paragraph's text length counted,
"paragraphs N L" giving each L characters):
  enter I             Enter at the end of paragraph I: a new empty paragraph after it on
                      its list (numbered on, or bulleted); an empty listed one loses its
                      bullet or number instead and the new one is plain
  join I              Backspace before paragraph I's text: I joins the paragraph before it,
                      which keeps its list (a paragraph of nothing but its mark goes and I
                      keeps its own)
  bookmark NAME I C   a bookmark at text column C of paragraph I
  unbookmark NAME     that bookmark taken out
Output: one line a paragraph, its number text ("" for none), as outline 1 writes it:
every level from 0 to the paragraph's own joined, each number followed by ".". With --steps
one line a command: each paragraph as "NUMBER@DEPTH", "*" (a bullet) or "" joined by "|",
then " #" and each bookmark as " NAME:PARAGRAPH:COLUMN", by name.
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


def shown(paragraphs, bookmarks):
    numbered = numbers(paragraphs)
    items = []
    for p, number in zip(paragraphs, numbered):
        items.append("%s@%d" % (number, p["depth"]) if p["kind"] == "outline" else
                     "*" if p["kind"] == "bullet" else "")
    marks = "".join(" %s:%d:%d" % (name, at[0], at[1]) for name, at in sorted(bookmarks.items()))
    return "|".join(items) + " #" + marks


def edit(paragraphs, bookmarks, command, words):
    """The text commands of --steps; False for a list command."""
    if command == "enter":
        i = int(words[0])
        p = paragraphs[i]
        new = dict(kind="none", depth=p["depth"], restart=False, length=0)
        if p["kind"] != "none" and p["length"] == 0:
            p.update(kind="none", restart=False)
        elif p["kind"] != "none":
            new["kind"] = p["kind"]
        paragraphs.insert(i + 1, new)
        for name, at in bookmarks.items():
            if at[0] > i:
                bookmarks[name] = (at[0] + 1, at[1])
    elif command == "join":
        i = int(words[0])
        before = paragraphs[i - 1]["length"]
        paragraphs[i - 1]["length"] += paragraphs[i]["length"]
        # A paragraph of nothing but its mark goes, the next one keeping its list.
        del paragraphs[i - 1 if before == 0 and paragraphs[i - 1]["kind"] == "none" else i]
        for name, at in bookmarks.items():
            if at[0] == i:
                bookmarks[name] = (i - 1, before + at[1])
            elif at[0] > i:
                bookmarks[name] = (at[0] - 1, at[1])
    elif command == "bookmark":
        bookmarks[words[0]] = (int(words[1]), int(words[2]))
    elif command == "unbookmark":
        del bookmarks[words[0]]
    else:
        return False
    return True


def run(lines, steps=None):
    paragraphs = []
    bookmarks = {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        if edit(paragraphs, bookmarks, words[0], words[1:]):
            steps.append(shown(paragraphs, bookmarks))
            continue
        command, args = words[0], [int(w) for w in words[1:]]
        if command == "paragraphs":
            length = args[1] if len(args) > 1 else 0
            paragraphs = [dict(kind="none", depth=0, restart=False, length=length) for _ in range(args[0])]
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
        elif command == "outline":
            paragraphs[args[0]].update(kind="outline", restart=False)
        if steps is not None and command != "paragraphs":
            steps.append(shown(paragraphs, bookmarks))
    return numbers(paragraphs)


if __name__ == "__main__":
    with open(sys.argv[-1], encoding="utf-8") as script:
        lines = script.read().splitlines()
    if "--steps" in sys.argv:
        shown_steps = []
        run(lines, shown_steps)
        print("\n".join(shown_steps))
    else:
        for text in run(lines):
            print(text)
