// Line breaks and positions judged by FreeType: seeded paragraphs are laid out, and a
// Python judge over python3-freetype measures the same characters in the Liberation faces
// and replays greedy wrap from every line start the engine chose.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

struct Face {
    const char16_t* name;
    const char* file;  // Liberation file stem
};
constexpr Face kFaces[] = {
    {u"Times New Roman", "LiberationSerif"}, {u"Arial", "LiberationSans"}, {u"Courier New", "LiberationMono"}};

const char16_t* const kWords[] = {u"the",
                                  u"quick",
                                  u"brown",
                                  u"fox",
                                  u"jumps",
                                  u"over",
                                  u"lazy",
                                  u"dog",
                                  u"layout",
                                  u"engine",
                                  u"(note)",
                                  u"[ref]",
                                  u"end.",
                                  u"yes,",
                                  u"what?",
                                  u"wow!",
                                  u"a",
                                  u"I",
                                  u"tab\tstop",
                                  u"`quoted'",
                                  u"it's",
                                  u"semi;",
                                  u"colon:",
                                  u"extraordinarily",
                                  u"internationalisation",
                                  u"supercalifragilisticexpialidocious",
                                  u"antidisestablishmentarianism",
                                  u"x",
                                  u"{brace}",
                                  u"<angle>",
                                  u"well-known",
                                  u"1234567"};

std::u16string Paragraph(std::mt19937& random)
{
    std::u16string text;
    int words = 5 + static_cast<int>(random() % 60);
    for (int i = 0; i < words; ++i) {
        text += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        text += i + 1 < words ? u" " : u"";
    }
    return text;
}

constexpr const char* kJudge = R"PY(
import json, math, sys, freetype
HEAD = set(".,)]}>:;" + "\u2019\u201d\u3015\u3009\u300b\u300d\u300f\u3011\uff09\uff3d\uff5d")
TAIL = set("`([{<" + "\u2018\u201c\u3014\u3008\u300a\u300c\u300e\u3010\uff08\uff1c\uff3b\uff5b")
PULL = set(".,!?")
faces = {}
def face(stem, bold, italic):
    style = ("Bold" if bold else "") + ("Italic" if italic else "")
    path = "/usr/share/fonts/truetype/liberation2/%s-%s.ttf" % (stem, style or "Regular")
    if path not in faces:
        faces[path] = freetype.Face(path)
    return faces[path]
def advance(f, size, ch):
    if ch in "\n":
        return 0.0
    f.load_char(ch, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    return f.glyph.advance.x * size / f.units_per_EM
# Courier New keeps its width row (0.6 em, cut to whole twips); Times New Roman and Arial are
# measured by the Liberation faces the host draws them with, each style by its own face, their
# advances held in 1/2000 em.
TABLE_MEASURED = {"LiberationMono"}
HOST_UNITS = 2000
def hosted(f, size, ch):
    return math.floor(advance(f, HOST_UNITS, ch) + 0.5) * size / HOST_UNITS
def latin_word(ch):
    o = ord(ch)
    return ch not in " \t\n-" and (0x21 <= o <= 0xFF or 0x100 <= o <= 0x24F)
def greedy(text, start, widths, tabs_at, band):
    x = 0.0
    ends = []
    for i in range(start, len(text)):
        w = widths[i]
        if text[i] == "\t":
            rel = int(round(x))
            w = 800 - rel % 800
        x += w
        ends.append(x)
        if text[i] == "\n":
            return len(text), ends
        if x > band:
            m = i
            if m == start:
                b = m + 1
                while b < len(text) and text[b] == " ":
                    b += 1
                return b, ends
            if text[m] in PULL and text[m - 1] != text[m]:
                m += 1
            b = m
            skip = 0
            while b + skip < len(text) and text[b + skip] == " ":
                skip += 1
            if skip:
                return b + skip, ends
            if m < len(text) and text[m] == "\n":
                return m + 1, ends
            # Rule indexes count from the line's start; reaching it keeps the break.
            if 1 < m - start < len(text) - start:
                j = b
                if text[j] in HEAD:
                    while j > start and text[j] in HEAD:
                        j -= 1
                    if j == start:
                        j = b
                while j > start and text[j - 1] in TAIL:
                    j -= 1
                b = b if j == start else j
            if 1 < b - start < len(text) - start and latin_word(text[b]):
                j = b
                while j >= start and latin_word(text[j]):
                    j -= 1
                b = b if j < start or j + 1 > b else j + 1
            return b, ends
    return len(text), ends
data = json.load(open(sys.argv[1]))
measured = {}
bad = 0
checked = 0
for p in data:
    text = p["text"]
    f = face(p["stem"], p["bold"], p["italic"])
    exact = [advance(f, p["size"], ch) for ch in text]
    held = exact if p["stem"] in TABLE_MEASURED else [hosted(f, p["size"], ch) for ch in text]
    widths = [float(w) for w in p["widths"]]
    for ch, w, e in zip(text, widths, exact):
        if ch in "\t\n":
            continue
        key = (p["stem"], p["bold"], p["italic"], p["size"], ch)
        # A glyph's width is its share of its run's unrounded sum, or its row's entry cut to
        # whole twips: within a twip of the face's advance either way.
        if key not in measured:
            measured[key] = abs(w - e) <= 1

    band = p["band"]
    # The font manager's width tables hold advances in 1/200 em: one unit is size/200 twips.
    tolerance = 0
    for li, line in enumerate(p["lines"]):
        start, count = line["start"], line["count"]
        expect, ends = greedy(text, start, widths, None, band)
        got = start + count
        checked += 1
        if got != expect:
            # The deciding edge: within 2 twips a character of the band end, either break stands.
            k = min(len(ends), max(got, expect) - start)
            edges = [e for e in ends[max(0, min(got, expect) - start - 1):k]]
            slack = 0
            if not any(abs(e - band) <= slack for e in edges):
                bad += 1
                print("break", p["id"], li, "start", start, "engine", got, "judge", expect, "band", band, "size", p["size"], ends[-1], repr(text[start:start + count + 3]))
        # The same replay over FreeType's own advances: the same break unless the deciding edge
        # lies within 2 twips a character of the band end.
        fexpect, fends = greedy(text, start, exact, None, band)
        if got != fexpect:
            slack = 2 * max(1, len(fends))
            k = min(len(fends), max(got, fexpect) - start)
            edges = fends[max(0, min(got, fexpect) - start - 1):k]
            if not any(abs(e - band) <= slack for e in edges):
                bad += 1
                print("freetype break", p["id"], li, "engine", got, "judge", fexpect)
        pos = line["pos"]
        if p["align"] in (0, 1, 2) and count > 0:
            x = 0.0
            fx = 0.0
            hx = 0.0
            for i in range(count - 1):
                ch = text[start + i]
                if ch == "\t":
                    break
                x += widths[start + i]
                fx += exact[start + i]
                hx += held[start + i]
                signed = lambda v: v - (1 << 32) if v >= (1 << 31) else v
                rel = signed(pos[i + 1]) - signed(pos[0])
                if abs(rel - x) > tolerance * (i + 1):
                    bad += 1
                    print("position", p["id"], li, i, rel, x, repr(text[start:start + i + 2]))
                    break
                # Against FreeType: a row's entries are each cut, 1 twip a character and half
                # a row unit (1/200 em) more. A run measured by its face is its advances, each
                # held to 1/2000 em, summed and rounded once: within half a twip of that sum,
                # and of the face's own sum but for half a 1/2000 em a character.
                if p["stem"] in TABLE_MEASURED:
                    off = abs(rel - fx) > (i + 1) * (1 + p["size"] / 400.0)
                else:
                    off = abs(rel - hx) > 0.5 + 1e-6 or abs(rel - fx) > 0.5 + (i + 1) * p["size"] / (2.0 * HOST_UNITS)
                if off:
                    bad += 1
                    print("freetype position", p["id"], li, i, rel, fx, hx, p["size"], repr(text[start:start + i + 2]))
                    break
print("checked", checked)
agree = sum(1 for v in measured.values() if v)
print("widths agreeing with FreeType %d of %d" % (agree, len(measured)))
off = sorted(set((k[0], k[1], k[2], k[4]) for k, v in measured.items() if not v))
print("off:", " ".join("%s%s%s:%s" % (a, "-B" if b else "", "-I" if i else "", c) for a, b, i, c in off))
if agree < len(measured):
    bad += 1
print("OK" if bad == 0 else "FAILED %d" % bad)
)PY";

// The engine's width of every character of a paragraph, measured as layout measures them.
std::string WidthsOf(CLine* first)
{
    std::ostringstream out;
    bool any = false;
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            out << (any ? "," : "") << CTextProc::getCharWid(theDOvizDoc, line, i);
            any = true;
        }
        if (line->isParaEnd()) {
            break;
        }
    }
    return out.str();
}

struct Made {
    CLine* first;
    std::u16string text;
    int face;
    int size;
    bool bold;
    bool italic;
    int align;
};

class FreeTypeJudge : public WordDoc {
protected:
    // Seeded paragraphs of every face, size, weight and alignment, added to the body.
    std::vector<Made> MakeParagraphs(int count)
    {
        std::mt19937 random(105);
        std::vector<Made> made;
        for (int i = 0; i < count; ++i) {
            Made m{nullptr,
                   Paragraph(random),
                   static_cast<int>(random() % 3),
                   160 + 20 * static_cast<int>(random() % 17),
                   random() % 3 == 0,
                   random() % 3 == 0,
                   static_cast<int>(random() % 4)};
            uint16_t att = Att(kFaces[m.face].name, m.size, m.bold, m.italic);
            m.first = AddParagraph(m.text, att, Para(m.align));
            made.push_back(m);
        }
        return made;
    }

    // The judge replays each paragraph's breaks and positions in a band of `band` twips.
    void ExpectJudged(const std::vector<Made>& made, int32_t band)
    {
        std::ostringstream json;
        json << "[";
        for (size_t p = 0; p < made.size(); ++p) {
            const Made& m = made[p];
            json << (p ? "," : "") << "{\"id\":" << p << ",\"stem\":\"" << kFaces[m.face].file
                 << "\",\"size\":" << m.size << ",\"bold\":" << (m.bold ? "true" : "false")
                 << ",\"italic\":" << (m.italic ? "true" : "false") << ",\"widths\":[" << WidthsOf(m.first) << "]"
                 << ",\"align\":" << m.align << ",\"band\":" << band << ",\"text\":\"";
            for (char16_t u : m.text + u"\n") {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04x", static_cast<unsigned>(u));
                json << buf;
            }
            json << "\",\"lines\":[";
            int start = 0;
            bool firstLine = true;
            for (CLine* line = m.first; line != nullptr; line = line->getNext()) {
                json << (firstLine ? "" : ",") << "{\"start\":" << start << ",\"count\":" << line->getCharNum()
                     << ",\"pos\":[";
                for (uint32_t i = 0; i < line->m_arPos.count(); ++i) {
                    json << (i ? "," : "") << line->m_arPos[i];
                }
                json << "]}";
                firstLine = false;
                start += line->getCharNum();
                if (line->isParaEnd()) {
                    break;
                }
            }
            json << "]}";
        }
        json << "]";
        char path[] = "/tmp/wordproc-lines-XXXXXX.json";
        int fd = mkstemps(path, 5);
        ASSERT_GE(fd, 0);
        std::string body = json.str();
        ASSERT_EQ(write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
        close(fd);
        char program[] = "/tmp/wordproc-judge-XXXXXX.py";
        int pfd = mkstemps(program, 3);
        ASSERT_GE(pfd, 0);
        std::string judge = kJudge;
        ASSERT_EQ(write(pfd, judge.data(), judge.size()), static_cast<ssize_t>(judge.size()));
        close(pfd);
        std::string out = RunPython("import runpy, sys\nsys.argv = ['judge', '" + std::string(path) +
                                    "']\nrunpy.run_path('" + program + "', run_name='__main__')\n");
        std::remove(path);
        std::remove(program);
        EXPECT_NE(out.find("\nOK"), std::string::npos) << out;
    }
};

TEST_F(FreeTypeJudge, LineBreaksAndPositionsAgreeWithFreeTypesAdvances)
{
    const std::vector<Made> made = MakeParagraphs(60);
    Arrange();
    ExpectJudged(made, BodyFrame()->width());
}

// A bold, an italic and a bold-italic run of each face the host measures is measured by that
// style's own face: an italic measured by the upright face (Liberation Serif's "a" 0.4438 em
// against its italic's 0.5 em) sets lines of other lengths than the face drawing them.
TEST_F(FreeTypeJudge, BoldAndItalicRunsMeasureByTheirOwnFaces)
{
    const std::u16string text =
        u"the quick brown fox jumps over the lazy dog, well-known (note) and extraordinarily "
        u"internationalisation; what? 1234567 MWQ wow!";
    std::vector<Made> made;
    for (int face : {0, 1}) {
        for (const auto [bold, italic] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            Made m{nullptr, text, face, 240, bold, italic, 0};
            m.first = AddParagraph(m.text, Att(kFaces[face].name, m.size, bold, italic), Para(0));
            made.push_back(m);
        }
    }
    Arrange();
    ExpectJudged(made, BodyFrame()->width());
}

// Web layout at a reflow width: the text gathered onto the one long page breaks at that
// width less the viewer's allowance, as FreeType's advances wrap it.
TEST_F(FreeTypeJudge, WebLayoutBreaksAtTheReflowWidth)
{
    const std::vector<Made> made = MakeParagraphs(30);
    Arrange();
    for (int32_t width : {5120, 3000}) {
        SCOPED_TRACE(width);
        doc->htmlPageWidth = width;
        ASSERT_EQ(doc->changePageWidth(), 1);
        const CFrame* frame = doc->getFirstLine()->getFrame();
        ASSERT_EQ(frame->m_rcFrame.right, width - 120);
        ExpectJudged(made, frame->width());
    }
}

// Line descents and ascents and string widths against the faces' own metrics: the largest
// size of a line decides, paragraph marks do not count; strings measure in whole points.
TEST_F(FreeTypeJudge, LineExtentsAndStringWidthsAgreeWithTheFaces)
{
    uint16_t times = Att(u"Times New Roman", 240);
    uint16_t arial = Att(u"Arial", 480);
    uint16_t courier = Att(u"Courier New", 200);
    uint16_t hugeMark = Att(u"Courier New", 2000);
    CLine* line = AddParagraph(u"ab", times, 0, false);
    for (uint16_t att : {arial, courier}) {
        line->charSets()->Add(CCharSet(u'q', att, 0, 0));
    }
    line->charSets()->Add(CCharSet(10, hugeMark, 0, 0));
    int32_t descent = CTextProc::getMaxDescentOfCurLine(doc, line, false);
    int32_t ascent = CTextProc::getMaxDescentOfCurLine(doc, line, true);
    CLine marks;
    marks.charSets()->Add(CCharSet(10, hugeMark, 0, 0));
    EXPECT_EQ(CTextProc::getMaxDescentOfCurLine(doc, &marks, false), 0);
    EXPECT_EQ(CTextProc::getCurCharDescent(doc, line, doc->textAttArray.getAttr(arial)), descent);

    const char* hello = "Hello, World";
    int32_t width = CTextProc::getStringWidth(doc, hello, doc->fontArray.getFontID(u"Times New Roman"), 240, 0, 0, 0);
    EXPECT_EQ(CTextProc::getStringWidth(doc, "", 0, 240, 0, 0, 0), 0);
    EXPECT_EQ(CTextProc::getStringWidth(doc, " ", 0, 240, 0, 0, 0), 120) << "a space is half the size";
    EXPECT_EQ(CTextProc::getStringWidth(doc, " ", 0, 12, 0, 0, 1), 6) << "in points";
    const uint16_t wide[] = {u'H', u'i', 0};
    int32_t plain = CTextProc::getStringWidthW(doc, wide, 0, 480, 0, 0);
    int32_t raised = CTextProc::getStringWidthW(doc, wide, 0, 480, 0x1, 0);
    EXPECT_LT(raised, plain) << "raised text is measured at half the size";
    EXPECT_GT(raised, 0);

    std::ostringstream program;
    program << "import freetype\n"
               "root = '/usr/share/fonts/truetype/liberation2/'\n"
               "def metrics(name, px):\n"
               "    f = freetype.Face(root + name)\n"
               "    f.set_pixel_sizes(0, px)\n"
               "    return f, (f.size.ascender + 32) >> 6, (32 - f.size.descender) >> 6\n"
               "_, a, d = metrics('LiberationSans-Regular.ttf', 480)\n"
               "f, _, _ = metrics('LiberationSerif-Regular.ttf', 12)\n"
               "w = 0\n"
               "for c in '"
            << hello
            << "':\n"
               "    f.load_char(c)\n"
               "    w += 120 if c == ' ' else 20 * ((f.glyph.advance.x + 32) >> 6)\n"
               "print(a, d, w)\n";
    std::istringstream judged(RunPython(program.str()));
    int32_t judgedAscent = 0;
    int32_t judgedDescent = 0;
    int32_t judgedWidth = 0;
    judged >> judgedAscent >> judgedDescent >> judgedWidth;
    EXPECT_NEAR(ascent, judgedAscent, 2);
    EXPECT_NEAR(descent, judgedDescent, 2);
    // Whole points a character: within one point each.
    EXPECT_NEAR(width, judgedWidth, 20 * static_cast<int32_t>(std::strlen(hello)));
}

}  // namespace
}  // namespace wordproc_testing
