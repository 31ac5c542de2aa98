#!/ usr / bin / env python3
"""The judge of page search: what a painter sees when it searches the pages of a document
one after another, forward and then backward, computed from the search rules alone.

Input (argument 1), one record a line:
  case WHOLEWORD CASESENSITIVE LAYOUT TEXT    LAYOUT text, fixed (a sheet as text lines) or grid
  page
  line KIND TEXT                             KIND t text, b bullet, g glyphs, h not drawn in
                                             fixed layout, o not a line
  row TEXT TEXT ...                          the cells of a sheet row (grid layout), '~' an
                                             empty slot
TEXT is UTF-16 units in hex joined by '.', or '-' for none.

Output: per case and direction, after every call that finds something, the hit and the
marks of its page;
after each page 's first call on a grid, the cells' hit lists; then
the painter's count.
"""
import sys
import unicodedata
#BString's whole-word separators.
BSEPARATOR = {0x5B00, 0x0900, 0x0D0A, 0x000D, 0x20, 0x7E, 0x5C, 0x60, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26,
              0x2A, 0x28, 0x29, 0x2D, 0x5F, 0x2B, 0x3D, 0x7C, 0x7B, 0x7D, 0x5B, 0x5D, 0x3B, 0x3A, 0x27, 0x22, 0x3C,
              0x3E, 0x3F, 0x2C, 0x2E, 0x2F, 0xA0}


def lower(c):
    """The engine's case folding of one unit."""
    if 0x41 <= c <= 0x5A or 0x410 <= c <= 0x42F or 0xC0 <= c <= 0xD6 or 0xD8 <= c <= 0xDF:
        return c + 0x20
    if 0x102 <= c <= 0x1EF9:
        even = c % 2 == 0
        if (even and (0x100 <= c <= 0x17F or 0x1A0 <= c <= 0x1A5 or 0x1E00 <= c <= 0x1EFF)) or \
                (not even and 0x1AF <= c <= 0x1B6):
            return c + 1
    return c


def units(field):
    return [] if field == '-' else [int(u, 16) for u in field.split('.')]


class Search:
    def __init__(self, text, whole, cs):
        self.text, self.whole, self.cs = text, whole, cs

    def same(self, a, b):
        return a == b if self.cs else lower(a) == lower(b)

    def occurs(self, line, at):
        return all(self.same(line[at + i], self.text[i]) for i in range(len(self.text)))

    def match(self, line, start, forward):
        """BString's find/findRev (or findWord/findRevWord): the first occurrence met (the
        first whole one for a whole-word search)."""
        n, m = len(line), len(self.text)
        if start < 0 or start > n or m > n:
            return -1
        spots = range(start, n - m + 1) if forward else range(min(start, n - m), -1, -1)

        def whole(at):
            return (at == 0 or line[at - 1] in BSEPARATOR) and (at + m == n or line[at + m] in BSEPARATOR)

        return next((a for a in spots if self.occurs(line, a) and (not self.whole or whole(a))), -1)

    def repeats(self):
        t = self.text
        return all(self.same(t[i], t[i - 2]) for i in range(2, len(t)))


class TextPage:
    """A page walked line by line, as FindStr walks text, glyph and fixed-layout lines."""

    def __init__(self, lines, fixed):
        self.objects = len(lines)
        self.lines = {}
        for i, (kind, text) in enumerate(lines):
            if kind in 'tg' or (kind == 'h' and not fixed):
                self.lines[i] = (text, [0] * len(text))


class Painter:
    def __init__(self, out):
        self.out, self.count, self.counted = out, 0, set()

    def add(self, counting):
        if counting:
            self.count += 1


def search_text_page(painter, number, page, s, forward, state, out):
    """One FindStr call; True when it found something."""
    counting = number not in painter.counted
    m, n = len(s.text), page.objects
    whole_page = state['last'] == -1
    if whole_page:
        state.update(line=0 if forward else n - 1, pos=-1, hit_line=-1)
    state['last'] = 1 if forward else 0
    found = False
    frm = state['pos']
    i = state['line']
    while 0 <= i < n:
        if i in page.lines:
            text, marks = page.lines[i]
            for k, v in enumerate(marks):
                if v:
                    marks[k] = 1
            start = max(frm, 0) if forward else (len(text) - 1 if frm == -1 else frm)
            at = s.match(text, start, forward)
            while at >= 0:
                painter.add(counting)
                value = 1 if found else 2
                for k in range(at, at + m):
                    marks[k] = value
                if not found:
                    found = True
                    state.update(line=i, hit_line=i, hit_pos=at,
                                 pos=at + 1 if forward else (at - 1 if at > 0 else -2))
                    if not whole_page:
                        painter.counted.add(number)
                        return True
                if not s.whole and s.repeats():
                    for step in range(1, m):
                        b = at + step if forward else at - step
                        if 0 <= b <= len(text) - m and s.occurs(text, b):
                            painter.add(counting)
                            edge = b + m - 1 if forward else b
                            marks[edge] = 1
                at = s.match(text, at + m if forward else at - m, forward)
        i += 1 if forward else -1
        frm = -1
    painter.counted.add(number)
    if not found:
        state['line'] = n if forward else -1
    return found


def print_text_hit(out, number, page, state):
    out.append('hit %d %d %d' % (number, state['hit_line'], state['hit_pos']))
    for i in sorted(page.lines):
        out.append('marks %d %d %s' % (number, i, ''.join(str(v) for v in page.lines[i][1])))


class GridPage:
    def __init__(self, rows):
        self.rows = [[None if t is None else {'text': t, 'hits': [], 'current': (-1, -1)} for t in row]
                     for row in rows]


def search_grid_page(painter, number, page, s, forward, state, out):
    counting = number not in painter.counted
    rows, m = page.rows, len(s.text)
    if state['last'] != -1 and state['last'] != (1 if forward else 0) and state['hit_line'] >= 0:
        state.update(row=state['hit_line'], col=state['hit_cell'],
                     pos=state['hit_pos'] + 1 if forward else (state['hit_pos'] - 1 if state['hit_pos'] > 0 else -2))
    if state['hit_line'] >= 0:
        rows[state['hit_line']][state['hit_cell']]['current'] = (-1, -1)
    if state['last'] == -1:
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                cell['hits'], cell['current'] = [], (-1, -1)
                at = s.match(cell['text'], 0, True)
                while at >= 0:
                    cell['hits'].append((at, at + m - 1))
                    painter.add(counting)
                    at = s.match(cell['text'], at + m, True)
                if cell['hits']:
                    out.append('list %d %d %d %s' % (number, r, c, ','.join('%d-%d' % h for h in cell['hits'])))
        last_row = len(rows) - 1
        state.update(row=0 if forward else last_row, col=0 if forward else len(rows[last_row]) - 1, pos=-1,
                     hit_line=-1)
    state['last'] = 1 if forward else 0
    painter.counted.add(number)
    start_row, start_col = state['row'], state['col']
    r = start_row
    while 0 <= r < len(rows):
        cells = rows[r]
        c = start_col if r == start_row else (0 if forward else len(cells) - 1)
        while 0 <= c < len(cells):
            frm = state['pos'] if (r, c) == (start_row, start_col) else -1
            if cells[c] is not None and frm != -2:
                text = cells[c]['text']
                start = (0 if frm < 0 else frm) if forward else (len(text) - 1 if frm == -1 else frm)
                at = s.match(text, start, forward)
                if at >= 0:
                    cells[c]['current'] = (at, at + m - 1)
                    state.update(row=r, col=c, hit_line=r, hit_cell=c, hit_pos=at,
                                 pos=at + 1 if forward else (at - 1 if at > 0 else -2))
                    out.append('cell %d %d %d %d' % (number, r, c, at))
                    return True
            c += 1 if forward else -1
        r += 1 if forward else -1
    return False


def run(case, pages, forward, out):
    whole, cs, layout, text = case
    s = Search(unicodedata_compose(text), whole, cs)
    painter = Painter(out)
    out.append('direction %d' % (1 if forward else 0))
    order = range(len(pages)) if forward else range(len(pages) - 1, -1, -1)
    state = {'last': -1, 'hit_line': -1}
    for number in order:
        if not s.text:
            continue
        if layout == 'grid':
            page = GridPage(pages[number]['rows'])
            state = {'last': -1, 'hit_line': -1}
            while search_grid_page(painter, number, page, s, forward, state, out):
                pass
        else:
            page = TextPage(pages[number]['lines'], layout == 'fixed')
            state = {'last': -1, 'hit_line': -1}
            while search_text_page(painter, number, page, s, forward, state, out):
                print_text_hit(out, number, page, state)
    out.append('count %d' % painter.count)


def unicodedata_compose(text):
    composed = unicodedata.normalize('NFC', ''.join(chr(u) for u in text))
    return [ord(c) for c in composed]


def main():
    cases = []
    for record in open(sys.argv[1], encoding='ascii'):
        fields = record.split()
        if fields[0] == 'case':
            cases.append(((fields[1] == '1', fields[2] == '1', fields[3], units(fields[4])), []))
        elif fields[0] == 'page':
            cases[-1][1].append({'lines': [], 'rows': []})
        elif fields[0] == 'line':
            cases[-1][1][-1]['lines'].append((fields[1], units(fields[2])))
        elif fields[0] == 'row':
            cases[-1][1][-1]['rows'].append([None if f == '~' else units(f) for f in fields[1:]])
    out = []
    for number, (case, pages) in enumerate(cases):
        out.append('case %d' % number)
        run(case, pages, True, out)
        run(case, pages, False, out)
    print('\n'.join(out))


if __name__ == '__main__':
    main()
