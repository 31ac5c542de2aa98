// WordArt judged from outside: the poly-word of a glyph against freetype-py's outline of the
// same face at the same size, and unwarped text filled and stroked in a drawing context
// against cairo filling and stroking the freetype-py outlines scaled into the same box.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "graphics/fennik_wa_char.h"

#include "tq_dc_fixture.h"
#include "wordart_fixture.h"

namespace wordart_testing {
namespace {

// The glyph outline as the font call gives it, decomposed by freetype-py: lines and
// quadratic triples, cubics split as the capture does, y down, at the origin.
const char* const kOutlineJudge = R"PY(
import math, sys, freetype
def px(v):
    return int(math.copysign(math.floor(abs(v) / 64.0 + 0.5), v))
def outline(path, size, code, symbol):
    face = freetype.Face(path)
    if symbol:
        face.select_charmap(freetype.FT_ENCODING_MS_SYMBOL)
    face.set_pixel_sizes(size, size)
    face.load_char(code, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
    out = []
    state = {'cur': (0, 0)}
    def put(x, y, f):
        out.append([px(x), -px(y), f])
    def end():
        if out:
            out[-1][2] |= 1
    def move_to(a, ctx):
        end(); put(a.x, a.y, 6); state['cur'] = (a.x, a.y)
    def line_to(a, ctx):
        put(a.x, a.y, 2); state['cur'] = (a.x, a.y)
    def conic_to(c, a, ctx):
        x0, y0 = state['cur']
        put(x0, y0, 4); put(c.x, c.y, 4); put(a.x, a.y, 4); state['cur'] = (a.x, a.y)
    def cubic_to(c1, c2, a, ctx):
        raise SystemExit('cubic outline in a TrueType face')
    face.glyph.outline.decompose(None, move_to, line_to, conic_to, cubic_to)
    end()
    return out
for line in sys.stdin.read().split('\n'):
    if not line.strip():
        continue
    path, size, code, symbol = line.split('|')
    pts = outline(path, int(size), int(code), symbol == '1')
    print(len(pts))
    for p in pts:
        print(p[0], p[1], p[2])
)PY";

TEST_F(WordArtDrawing, PolyWordsAreFreetypesOutlines)
{
    const std::string fonts = "/usr/share/fonts/truetype/";
    const std::string faces = VORN_FONT_BUILD_FOLDER;
    struct Case {
        const char* why;
        std::u16string name;
        uint8_t bold, italic;
        std::string file;
        bool symbol;
        std::u16string text;
        int32_t px;
    };
    const Case cases[] = {
        {"DejaVu Sans", u"DejaVu Sans", 0, 0, fonts + "dejavu/DejaVuSans.ttf", false, u"Sx0@", 150},
        {"NanumGothic", u"NanumGothic", 0, 0, fonts + "nanum/NanumGothic.ttf", false, u"Ag7\uD55C\uAE00\uBDC1", 150},
        {"the symbol face", u"Symbol", 0, 0, faces + "/HYSymbol.ttf", true, u"ABa", 150},
        {"the dingbat face", u"Wingdings", 0, 0, faces + "/HYWingding.ttf", true, u"AJ", 150},
        {"Liberation Serif bold", u"Times New Roman", 1, 0, fonts + "liberation2/LiberationSerif-Bold.ttf", false,
         u"Rg5&", 200},
        {"Liberation Serif italic", u"Times New Roman", 0, 1, fonts + "liberation2/LiberationSerif-Italic.ttf", false,
         u"fQ2", 120},
    };
    std::ostringstream requests;
    for (const Case& c : cases) {
        for (char16_t ch : c.text) {
            uint32_t code = c.symbol ? (0xF000u | ch) : ch;
            requests << c.file << "|" << c.px << "|" << code << "|" << (c.symbol ? 1 : 0) << "\n";
        }
    }
    std::string input = dc_testing::ScratchPath("requests.txt");
    std::string text = requests.str();
    dc_testing::WriteFile(input, text.data(), text.size());
    std::string program = std::string(kOutlineJudge);
    program.replace(program.find("sys.stdin.read()"), 16, "open('" + input + "').read()");
    std::istringstream judged(dc_testing::RunPython(program));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BFont font;
        if (!c.name.empty()) {
            font.setFontName(reinterpret_cast<const uint16_t*>(c.name.data()), static_cast<int>(c.name.size()));
        }
        font.setFontAttribute(c.px, c.bold, c.italic, 0, 0, 0, 1000);
        for (char16_t ch : c.text) {
            SCOPED_TRACE(static_cast<int>(ch));
            size_t n = 0;
            judged >> n;
            std::vector<std::array<int32_t, 3>> expected(n);
            for (auto& p : expected) {
                judged >> p[0] >> p[1] >> p[2];
            }
            Outline ours = PolyWord(font, std::u16string(1, ch));
            ASSERT_EQ(ours.points.size(), n);
            int off = 0;
            for (size_t i = 0; i < n; ++i) {
                bool near = std::abs(ours.points[i].x - expected[i][0]) <= 1 &&
                            std::abs(ours.points[i].y - expected[i][1]) <= 1;
                off += near ? 0 : 1;
                EXPECT_EQ(ours.flags[i], expected[i][2]) << i;
            }
            EXPECT_EQ(off, 0) << "points more than 1 unit from freetype's";
            EXPECT_EQ(ours.flags.back() & 1, 1);
        }
    }
}

}  // namespace

WordArtDrawing::Judged WordArtDrawing::Judge(const std::u16string& text, const _TqRect& area, int32_t width)
{
    const std::string face = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    dc->clear(0x00FFFFFFu);
    FennikArtWord art;
    TqShapeWordartInfo info = Info(text, 20);
    const std::u16string name = u"NanumGothic";
    std::copy(name.begin(), name.end(), info.faceName);
    EXPECT_EQ(art.SetDrawInfo(dc, &area, &info, nullptr, 96, 96, 100), 1);
    EXPECT_EQ(art.Draw(dc, 0), 1);
    std::vector<uint16_t> pixels = AllPixels();
    std::string oursPath = dc_testing::ScratchPath("ours.bin");
    dc_testing::WriteFile(oursPath, pixels.data(), pixels.size() * 2);
    // The layout the renderer makes: 200-twip outlines at the glyph origins.
    BFont font;
    font.setFontName(reinterpret_cast<const uint16_t*>(name.data()), static_cast<int>(name.size()));
    font.setFontAttribute(200, 0, 0, 0, 0, 0, 1000);
    const int32_t lineHeight = font.getFontCharHeight();
    _tagARTCHAROPTION options{};
    options.alignment = 2;
    FennikWAChar characters;
    characters.SetText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int16_t>(text.size()), &options, 0,
                       96, 96);
    BArray<void*> lines;
    EXPECT_EQ(characters.WordToLineWord(&lines), 1);
    std::ostringstream input;
    input << "box " << area.left << " " << area.top << " " << area.right << " " << area.bottom << " " << dc->width
          << " " << dc->height << "\nstroke " << width << "\nours " << oursPath << "\n";
    for (uint32_t l = 0; l < lines.count(); ++l) {
        auto* line = static_cast<FennikWALine*>(lines[l]);
        for (int32_t i = 0; i < line->count; ++i) {
            if (line->chars[i].code != ' ') {
                input << "glyph " << face << " 200 " << line->chars[i].code << " " << line->chars[i].x << " "
                      << static_cast<int32_t>(l) * lineHeight << "\n";
            }
        }
    }
    FennikWAChar::ClearLineWord(&lines);
    std::string inputPath = dc_testing::ScratchPath("wordart.txt");
    std::string body = input.str();
    dc_testing::WriteFile(inputPath, body.data(), body.size());
    std::string judged = dc_testing::RunPython("import runpy, sys\nsys.argv = ['judge', '" + inputPath +
                                               "']\nrunpy.run_path('" GRAPHICS_TESTS_DIR
                                               "/judges/wordart_judge.py', run_name='__main__')\n");
    Judged result;
    std::istringstream(judged) >> result.curves >> result.records >> result.recordsToCurves;
    return result;
}

namespace {

TEST_F(WordArtDrawing, UnwarpedTextFillsAndStrokesAsCairoDoes)
{
    Bind(480, 240);
    brush.createSolidBrush(0u);
    TqKdwPen none(255, 1, 0u);
    dc->setPen(&none);
    // The polyline form is filled and the Bezier form stroked on whole device pixels, so
    // even cairo drawing those records (quadratics flattened onto whole pixels; cubic chains
    // halved in integers) stays under 0.99 against its own curves: the rows hold each drawing
    // to its records' reach. A drawing 1 pixel off gives under 0.88 (fills) and 0.86
    // (strokes) against the curves; segments stroked apart, each with its own caps, 0.93.
    struct Case {
        const char* why;
        std::u16string text;
        _TqRect area;
        int32_t stroke;
        double curves;
    };
    const Case cases[] = {
        {"one line filled", u"Vantor \uD55C\uAE00", {20, 30, 459, 169}, 0, 0.97},
        {"two lines filled", u"Word \uD55C\nArt 83", {10, 10, 469, 229}, 0, 0.965},
        {"the outline stroke, half the pen", u"Vantor \uD55C\uAE00", {20, 30, 459, 169}, 8, 0.965},
    };
    TqKdwPen outline(1, 16, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.stroke > 0) {
            dc->setPen(&outline);
            brush.kind = 0;  // the null brush: the renderer fills white, the stroke stays
        }
        Judged judged = Judge(c.text, c.area, c.stroke);
        EXPECT_GE(judged.curves, c.curves) << "against cairo's curves";
        EXPECT_GE(judged.records, 0.985) << "against cairo drawing the same records";
        EXPECT_LT(judged.recordsToCurves, 0.99) << "the records' own reach";
    }
    brush.createSolidBrush(0u);
}

}  // namespace
}  // namespace wordart_testing
