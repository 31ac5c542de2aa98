"""The keys of a typing script applied to a list of characters: the text a caret editor
must hold after each key, and where its caret stands.

Input (a file named on the command line): the starting text as hex code units on the first
line, then one key per line: "chr HEX", "str HEX...", "bs", "del", "left", "right",
"sleft", "sright", "home S N M", "end S N M", "shome S N M", "send S N M" (S the offset of
the line the key acts on, N its characters, M 1 when it ends a paragraph or its text).
Output: one line per key, "HEX... caret", the text and the offset of the moving end."""
import sys


class Editor:
    def __init__(self, text):
        self.text = list(text)
        self.caret = 0
        self.anchor = None

    def selection(self):
        if self.anchor is None or self.anchor == self.caret:
            return None
        return (min(self.anchor, self.caret), max(self.anchor, self.caret))

    def take_selection(self):
        span = self.selection()
        self.anchor = None
        if span is None:
            return False
        del self.text[span[0]:span[1]]
        self.caret = span[0]
        return True

    def insert(self, units):
        self.take_selection()
        units = [u for u in units if u != 13]
        self.text[self.caret:self.caret] = units
        self.caret += len(units)

    def backspace(self):
        if self.take_selection():
            return
        if self.caret > 0:
            self.caret -= 1
            del self.text[self.caret]

    def delete(self):
        if self.take_selection():
            return
        # The text's final paragraph mark stays.
        if self.caret < len(self.text) - 1:
            del self.text[self.caret]

    def step(self, by, extend):
        span = self.selection()
        if not extend and span is not None:
            self.caret = span[0] if by < 0 else span[1]
            self.anchor = None
            return
        if extend and self.anchor is None:
            self.anchor = self.caret
        if not extend:
            self.anchor = None
        self.caret = max(0, min(len(self.text) - 1, self.caret + by))

    def line_move(self, key, start, count, ends):
        extend = key.startswith("s")
        if extend and self.anchor is None:
            self.anchor = self.caret
        if not extend:
            self.anchor = None
        if key.endswith("home"):
            self.caret = start
        else:
            self.caret = start + count - (1 if ends else 0)


def main():
    lines = open(sys.argv[1]).read().split("\n")
    editor = Editor(int(u, 16) for u in lines[0].split())
    out = []
    for line in lines[1:]:
        if not line:
            continue
        key, *args = line.split()
        if key == "chr":
            editor.insert([int(args[0], 16)])
        elif key == "str":
            editor.insert([int(u, 16) for u in args])
        elif key == "bs":
            editor.backspace()
        elif key == "del":
            editor.delete()
        elif key in ("left", "right", "sleft", "sright"):
            editor.step(-1 if key.endswith("left") else 1, key.startswith("s"))
        else:
            editor.line_move(key, int(args[0]), int(args[1]), args[2] == "1")
        if editor.anchor == editor.caret:
            editor.anchor = None
        out.append(" ".join("%x" % u for u in editor.text) + " %d" % editor.caret)
    print("\n".join(out))


main()
