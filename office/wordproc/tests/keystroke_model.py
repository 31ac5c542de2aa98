"""The keys and commands of an editing script applied to a list of characters: the text a
caret editor must hold after each step, and where its caret stands.

Input (a file named on the command line): the starting text as hex code units on the first
line, then one key per line: "chr HEX", "str HEX...", "bs", "del", "left", "right",
"sleft", "sright", "home S N M", "end S N M", "shome S N M", "send S N M" (S the offset of
the line the key acts on, N its characters, M 1 when it ends a paragraph or its text).
Output: one line per key, "HEX... caret", the text and the offset of the moving end.

With "--commands" the script is one of the editor's commands and the starting text's line
is followed by every unit's starting settings ("start BOLD SIZE SPACING INDENT"). Commands: "sel A B" (A the
anchor), "caret A", "copy", "cut", "paste", "bold 0|1", "grow", "shrink" (the selection's
characters), "spacing N", "indent N" (the paragraphs the selection touches), "replace C
S R" (every S replaced by R, without case unless C is 1, as requests of at most 100),
"drag A B T" (the selection from A to B dropped at T, outside it), "anchor A" (a drawn
object's anchor, a space in the text, put in at A), "unanchor A" (the object deleted, its
anchor at A taken out), "undo", "redo", and the
keys' "str" and "del". The output is one line per command: the text,
then "|" and each unit's bold flag and size ("-" for a mark), then "|" and each paragraph's spacing and indent
(a paragraph's settings stand on its mark)."""
import sys

# White space for the caret's choice of settings: tab, mark, soft break, space, wide space.
WHITE = (9, 10, 11, 32, 0x3000)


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


class Document(Editor):
    """The editor with every unit's bold flag and size, every paragraph's spacing and indent
    kept on its mark, a clipboard and a history of whole states."""

    def __init__(self, text, bold, size, spacing, indent):
        super().__init__(text)
        self.atts = [(bold, size)] * len(self.text)
        self.paras = [(spacing, indent)] * len(self.text)
        self.clip = None
        self.undos = []
        self.redos = []

    def state(self):
        return (list(self.text), list(self.atts), list(self.paras))

    def record(self):
        self.undos.append(self.state())
        self.redos = []

    def restore(self, state):
        self.text, self.atts, self.paras = (list(part) for part in state)
        self.caret = 0
        self.anchor = None

    def mark_after(self, at):
        # A place past the text (a script the engine and the model no longer agree on)
        # takes the final mark.
        return next((i for i in range(at, len(self.text)) if self.text[i] == 10), len(self.text) - 1)

    def span(self):
        return self.selection() or (self.caret, self.caret)

    def cut_out(self, a, b):
        # The joined paragraph keeps the settings of the one it starts with.
        if 10 in self.text[a:b]:
            self.paras[self.mark_after(b)] = self.paras[self.mark_after(a)]
        del self.text[a:b], self.atts[a:b], self.paras[a:b]

    def put_in(self, at, units, atts, paras):
        self.text[at:at] = units
        self.atts[at:at] = atts
        self.paras[at:at] = paras
        self.caret = at + len(units)
        self.anchor = None

    def typing_att(self, at):
        # The caret takes the settings of the character before it, at a paragraph's start
        # those of the one after, and after white space those of the word that follows.
        if at > 0 and self.text[at - 1] != 10:
            if self.text[at - 1] in WHITE and at < len(self.text) and self.text[at] not in WHITE:
                return self.atts[at]
            return self.atts[at - 1]
        return self.atts[at]

    def replace_span(self, units, atts=None, paras=None):
        a, b = self.span()
        # Text typed over a selection takes what the caret took where the selection's
        # moving end landed, which may be the selection's last character.
        att = self.typing_att(self.caret)
        self.cut_out(a, b)
        if atts is None:
            atts = [att] * len(units)
            here = self.paras[self.mark_after(a)]
            paras = [here] * len(units)
        self.put_in(a, units, atts, paras)

    def paste(self):
        if self.clip is None:
            return
        self.record()
        self.put_pasted(*self.clip)

    def put_pasted(self, units, atts, paras):
        a, _ = self.span()
        own = self.paras[self.mark_after(a)]
        self.replace_span(units, atts, paras)
        if 10 in units:
            # The paragraph the paste starts in keeps its settings; the paragraphs pasted
            # whole bring theirs, and the last pasted part joins the paragraph it lands in.
            self.paras[a + units.index(10)] = own

    def drag(self, a, b, drop):
        # The selection moves to the drop place, which lies outside it.
        lo, hi = min(a, b), max(a, b)
        self.record()
        moved = (self.text[lo:hi], self.atts[lo:hi], self.paras[lo:hi])
        self.cut_out(lo, hi)
        self.caret, self.anchor = (drop if drop < lo else drop - (hi - lo)), None
        self.put_pasted(*moved)

    def formatted(self, change):
        a, b = self.span()
        self.record()
        for i in range(a, b):
            self.atts[i] = change(self.atts[i])

    def paragraphs_set(self, change):
        # From the anchor's paragraph to the moving end's, a selection ending at a
        # paragraph's start taking that paragraph too.
        a, b = self.span()
        self.record()
        for i in range(self.mark_after(a), self.mark_after(b) + 1):
            if self.text[i] == 10:
                self.paras[i] = change(self.paras[i])

    def replace_all(self, match_case, search, replacement):
        # The engine's requests restart at the text's start and make at most 100 each; a
        # replacement holds no letter, so none forms a new match.
        fold = (lambda u: u) if match_case else (lambda u: ord(chr(u).lower()))
        made = 0
        i = 0
        while i + len(search) <= len(self.text):
            if [fold(u) for u in self.text[i:i + len(search)]] == [fold(u) for u in search]:
                if made % 100 == 0:
                    self.record()
                att = self.atts[i]
                self.cut_out(i, i + len(search))
                self.put_in(i, list(replacement), [att] * len(replacement), [self.paras[i]] * len(replacement))
                made += 1
                i += len(replacement)
            else:
                i += 1

    def put_anchor(self, at):
        # A floating object's anchor stands at the start of a paragraph's lines on its page,
        # in the looks of the character it goes before.
        self.record()
        self.put_in(at, [0x20], [self.atts[at]], [self.paras[self.mark_after(at)]])

    def take_anchor(self, at):
        self.record()
        self.cut_out(at, at + 1)

    def history(self, back):
        source, target = (self.undos, self.redos) if back else (self.redos, self.undos)
        if source:
            target.append(self.state())
            self.restore(source.pop())

    def run(self, key, args):
        if key == "sel":
            self.anchor, self.caret = int(args[0]), int(args[1])
            if self.anchor == self.caret:
                self.anchor = None
        elif key == "caret":
            self.caret, self.anchor = int(args[0]), None
        elif key == "str":
            self.record()
            self.replace_span([u for u in (int(a, 16) for a in args) if u != 13])
        elif key == "del":
            if self.selection() is not None:
                self.record()
                a, b = self.span()
                self.cut_out(a, b)
                self.caret, self.anchor = a, None
        elif key in ("copy", "cut"):
            a, b = self.span()
            if a == b:
                return
            self.clip = (self.text[a:b], self.atts[a:b], self.paras[a:b])
            if key == "cut":
                self.record()
                self.cut_out(a, b)
                self.caret, self.anchor = a, None
        elif key == "paste":
            self.paste()
        elif key == "drag":
            self.drag(int(args[0]), int(args[1]), int(args[2]))
        elif key == "bold":
            self.formatted(lambda att: (int(args[0]), att[1]))
        elif key in ("grow", "shrink"):
            step = 20 if key == "grow" else -20
            self.formatted(lambda att: (att[0], max(20, att[1] // 20 * 20 + step)))
        elif key == "spacing":
            self.paragraphs_set(lambda p: (int(args[0]), p[1]))
        elif key == "indent":
            self.paragraphs_set(lambda p: (p[0], int(args[0])))
        elif key == "replace":
            self.replace_all(args[0] == "1", [int(u, 16) for u in args[1].split(",")],
                             [int(u, 16) for u in args[2].split(",")])
        elif key == "anchor":
            self.put_anchor(int(args[0]))
        elif key == "unanchor":
            self.take_anchor(int(args[0]))
        elif key in ("undo", "redo"):
            self.history(key == "undo")
        else:
            raise ValueError("unknown command " + key)

    def show(self):
        text = " ".join("%x" % u for u in self.text)
        atts = " ".join("-" if u == 10 else "%d,%d" % att for u, att in zip(self.text, self.atts))
        paras = " ".join("%d,%d" % self.paras[i] for i, u in enumerate(self.text) if u == 10)
        return text + " | " + atts + " | " + paras


def commands(lines):
    start = [int(u) for u in lines[1].split()[1:]]
    document = Document((int(u, 16) for u in lines[0].split()), *start)
    out = []
    for line in lines[2:]:
        if not line:
            continue
        key, *args = line.split()
        document.run(key, args)
        out.append(document.show())
    print("\n".join(out))


def main():
    lines = open(sys.argv[-1]).read().split("\n")
    if "--commands" in sys.argv:
        commands(lines)
        return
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
