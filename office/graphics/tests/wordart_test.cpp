// The WordArt renderer: text broken into lines and laid out, outline paths in both forms,
// the warps, the frame and its scaling, shadows, the pen the outline is stroked with, and
// every heap request of a set-up and a draw refused in turn.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "graphics/fennik_wa_draw_path.h"
#include "graphics/fennik_wa_shape.h"
#include "model/kdw_template.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordart_fixture.h"

namespace wordart_testing {
namespace {

using dc_testing::To565;

std::vector<uint16_t> Characters(const std::u16string& text)
{
    _tagARTCHAROPTION options{};
    FennikWAChar characters;
    characters.SetText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int16_t>(text.size()), &options, 0,
                       96, 96);
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < characters.characters.count(); ++i) {
        out.push_back(characters.characters[i]);
    }
    return out;
}

class WordArtText : public base_testing::EngineBase {};
class WordArtPath : public base_testing::EngineBase {};
class WordArtWarps : public base_testing::EngineBase {};
class WordArtFrame : public base_testing::EngineBase {};

TEST_F(WordArtText, LineEndsBecomeOneBreakEach)
{
    struct Case {
        const char* why;
        std::u16string text;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"CR LF", u"AB\r\nC", {'A', 'B', 0, 'C'}},
        {"LF", u"AB\nC", {'A', 'B', 0, 'C'}},
        {"a lone CR", u"AB\rC", {'A', 'B', 0, 'C'}},
        {"a CR at the very end", u"AB\r", {'A', 'B'}},
        {"an empty line", u"AB\n\nC", {'A', 'B', 0, 0, 'C'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Characters(c.text), c.expected);
    }
    _tagARTCHAROPTION options{};
    FennikWAChar characters;
    const uint16_t one[] = {'A'};
    EXPECT_EQ(characters.SetText(one, 0, &options, 0, 96, 96), -1);
    EXPECT_EQ(characters.SetText(nullptr, 1, &options, 0, 96, 96), -1);
    EXPECT_EQ(characters.SetText(one, 1, nullptr, 0, 96, 96), -1);
}

TEST_F(WordArtText, SettingsComeFromThePagesWordArtProperty)
{
    KDWTmplPropWordArt property;
    property.text.resize(2);
    property.text[0u] = 'O';
    property.text[1u] = 0xD55C;
    property.size = 18;
    property.bold = 1;
    property.italic = 1;
    property.underline = 1;
    property.strikeOut = 0;
    property.alignment = 3;
    property.styleByte = 7;
    property.color = 0x00336699;
    property.faceName[0] = 'A';
    TqShapeWordartInfo info;
    EXPECT_EQ(info.color, -1) << "the record starts with no colour";
    ASSERT_EQ(SetWordartInfoFromTemplate(&info, property, 21), 1);
    ASSERT_EQ(info.text.count(), 2u);
    EXPECT_EQ(info.text[1u], 0xD55C);
    EXPECT_EQ(info.fontSize, 18);
    EXPECT_EQ(info.bold, 1);
    EXPECT_EQ(info.italic, 1);
    EXPECT_EQ(info.underline, 1);
    EXPECT_EQ(info.alignment, 3);
    EXPECT_EQ(info.flag, 7);
    EXPECT_EQ(info.color, 0x00336699);
    EXPECT_EQ(info.shapeType, 21);
    EXPECT_EQ(info.faceName[0], 'A');
    EXPECT_EQ(SetWordartInfoFromTemplate(nullptr, property, 21), 0);
}

}  // namespace

std::vector<std::vector<int32_t>> WordArtDrawing::Offsets(const std::u16string& text, int32_t alignment)
{
    _tagARTCHAROPTION options{};
    options.alignment = alignment;
    options.charSpacing = 20;
    FennikWAChar characters;
    characters.SetText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int16_t>(text.size()), &options, 0,
                       96, 96);
    BArray<void*> lines;
    EXPECT_EQ(characters.WordToLineWord(&lines), 1);
    std::vector<std::vector<int32_t>> out;
    for (uint32_t l = 0; l < lines.count(); ++l) {
        auto* line = static_cast<FennikWALine*>(lines[l]);
        out.emplace_back();
        for (int32_t i = 0; i < line->count; ++i) {
            out.back().push_back(line->chars[i].x);
        }
    }
    FennikWAChar::ClearLineWord(&lines);
    return out;
}

namespace {

TEST_F(WordArtDrawing, AlignmentsPlaceTheLinesInTheWidestOne)
{
    using Rows = std::vector<std::vector<int32_t>>;
    // Widths 100 and 60.
    EXPECT_EQ(Offsets(u"\t\t\t\t\t\n\t\t\t", 2), (Rows{{0, 20, 40, 60, 80}, {20, 40, 60}})) << "centre offset 20";
    EXPECT_EQ(Offsets(u"\t\t\t\t\t\n\t\t\t", 1), (Rows{{0, 20, 40, 60, 80}, {40, 60, 80}})) << "right";
    EXPECT_EQ(Offsets(u"\t\t\t\t\t\n\t\t\t", 0), (Rows{{0, 20, 40, 60, 80}, {0, 20, 40}})) << "left";
    EXPECT_EQ(Offsets(u"\t\t\t\t\t\n\t\t\t", 3), (Rows{{0, 20, 40, 60, 80}, {0, 40, 80}})) << "justify gaps 20";
    EXPECT_EQ(Offsets(u"\t\t\t\t\t\n\t", 3), (Rows{{0, 20, 40, 60, 80}, {40}})) << "one character is centred";
    EXPECT_EQ(Offsets(u"\t\t\r\n\r\n\t", 0), (Rows{{0, 20}, {0}})) << "an empty line makes no record";
}

TEST_F(WordArtDrawing, SpacesAndUndrawnCharactersGiveNoPointsAndKeepTheirPlace)
{
    BFont font;
    font.setFontAttribute(100, 0, 0, 0, 0, 0, 1000);
    EXPECT_TRUE(PolyWord(font, u" ").points.empty());
    EXPECT_TRUE(PolyWord(font, u"\t \u00A0").points.empty());
    Outline alone = PolyWord(font, u"I");
    Outline spaced = PolyWord(font, u"I I");
    ASSERT_FALSE(alone.points.empty());
    ASSERT_EQ(spaced.points.size(), 2 * alone.points.size()) << "the space adds no points";
    const int32_t space = GetFontCharOutlineWidth_UTF(manager, ' ');
    const int32_t advance = GetFontCharOutlineWidth_UTF(manager, 'I');
    ASSERT_GT(space, 0);
    const size_t n = alone.points.size();
    EXPECT_EQ(spaced.points[n].x - spaced.points[0].x, advance + space) << "the second I keeps its place";
    EXPECT_EQ(spaced.flags.back() & 1, 1);
}

TEST_F(WordArtPath, BezierFormOfEdgesAndQuadratics)
{
    struct Case {
        const char* why;
        std::vector<tagBPoint> points;
        std::vector<uint8_t> flags;
        int depth;
        std::vector<tagBPoint> expected;
    };
    const Case cases[] = {
        {"the straight edge (0, 0) to (8, 0)", {{0, 0}, {8, 0}}, {6, 3}, 2, {{0, 0}, {0, 0}, {8, 0}, {8, 0}}},
        {"a straight edge before the close",
         {{0, 0}, {8, 0}, {8, 8}},
         {6, 2, 3},
         2,
         {{0, 0}, {2, 0}, {6, 0}, {8, 0}, {8, 0}, {8, 8}, {8, 8}}},
        {"the quadratic (0, 0) (8, 8) (16, 0) at depth 0",
         {{0, 0}, {0, 0}, {8, 8}, {16, 0}},
         {6, 4, 4, 5},
         0,
         {{0, 0}, {4, 4}, {12, 4}, {16, 0}}},
        {"split once at depth 1",
         {{0, 0}, {0, 0}, {8, 8}, {16, 0}},
         {6, 4, 4, 5},
         1,
         {{0, 0}, {2, 2}, {6, 4}, {8, 4}, {10, 4}, {14, 2}, {16, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FennikWADrawPath path;
        ASSERT_EQ(
            path.FennikBezierToBezier(c.points.data(), c.flags.data(), static_cast<int>(c.points.size()), c.depth), 1);
        ASSERT_EQ(path.pointArray->count(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(path.pointArray->point(static_cast<uint32_t>(i)).x, c.expected[i].x) << i;
            EXPECT_EQ(path.pointArray->point(static_cast<uint32_t>(i)).y, c.expected[i].y) << i;
        }
        EXPECT_EQ(path.contourCount, 1);
        EXPECT_EQ(path.curveFlag, 1);
    }
}

class WordArtPaths : public WordArtEngine {};

TEST_F(WordArtPaths, FlatteningStepsFollowTheLegs)
{
    struct Case {
        tagBPoint points[3];
        bool coarse;
        int32_t steps;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {20, 0}}, false, 5},       // legs 10 apart: 5 steps
        {{{0, 0}, {1000, 0}, {2000, 10}}, false, 64},  // long legs: at most 64
        {{{0, 0}, {0, 0}, {0, 1}}, false, 1},          // a step at least
        {{{0, 0}, {10, 10}, {20, 0}}, true, 32},
    };
    for (const Case& c : cases) {
        FennikTBezier bezier;
        BPointArray out;
        ASSERT_EQ(bezier.PolyBezierDegree(c.points, 3, c.coarse, out), 1);
        EXPECT_EQ(bezier.steps, c.steps);
        EXPECT_EQ(out.point(0).x, c.points[0].x);
        EXPECT_EQ(out.point(out.count() - 1).x, c.points[2].x);
        EXPECT_EQ(out.point(out.count() - 1).y, c.points[2].y);
    }
    FennikTBezier bezier;
    BPointArray out;
    const tagBPoint two[2] = {{0, 0}, {1, 1}};
    EXPECT_EQ(bezier.PolyBezierDegree(two, 2, false, out), 0);
    EXPECT_EQ(out.count(), 0u);
    // The five steps' points: t = 0, 0.2, ... 1 of (0, 0) (10, 10) (20, 0).
    FennikWADrawPath path;
    const tagBPoint quad[4] = {{0, 0}, {0, 0}, {10, 10}, {20, 0}};
    const uint8_t flags[4] = {6, 4, 4, 5};
    ASSERT_EQ(path.SetPath(quad, flags, 4), 1);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (uint32_t i = 0; i < path.pointArray->count(); ++i) {
        got.emplace_back(path.pointArray->point(i).x, path.pointArray->point(i).y);
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}, {4, 3}, {8, 5}, {12, 5}, {16, 3}, {20, 0}}));
}

TEST_F(WordArtPaths, ContoursAndGlyphEndsOfBothForms)
{
    // Two glyphs: a square of two contours' worth (a triangle, then a line pair) and a dot.
    const tagBPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 0}, {30, 0}, {25, 9}, {40, 40}};
    const uint8_t flags[] = {6, 2, 3, 6, 2, 3, 7};
    FennikWADrawPath path;
    ASSERT_EQ(path.SetPath(points, flags, 7), 1);
    ASSERT_EQ(path.contourCount, 3);
    EXPECT_EQ((*path.contourSizes)[0u], 3);
    EXPECT_EQ((*path.contourSizes)[1u], 3);
    EXPECT_EQ((*path.contourSizes)[2u], 1);
    EXPECT_EQ(path.glyphEnds->count(), 3u);
    ASSERT_EQ(path.FennikBezierToBezier(points, flags, 7, 2), 1);
    EXPECT_EQ(path.contourCount, 3);
    EXPECT_EQ((*path.contourSizes)[0u], 7) << "a first point and two segments";
    // Without any contour end, the whole list counts as one glyph.
    const uint8_t open[] = {6, 2, 2};
    ASSERT_EQ(path.SetPath(points, open, 3), 1);
    EXPECT_EQ(path.contourCount, 1);
    ASSERT_EQ(path.glyphEnds->count(), 1u);
    EXPECT_EQ((*path.glyphEnds)[0u], 1);
}

TEST_F(WordArtPaths, EveryRequestOfAPathRefusedInTurnGivesNoneOrAWholeOne)
{
    // Three glyph contours of quadratics, long enough that the arrays grow several times.
    std::vector<tagBPoint> points;
    std::vector<uint8_t> flags;
    for (int c = 0; c < 3; ++c) {
        points.push_back({c * 1000, 0});
        flags.push_back(6);
        for (int i = 0; i < 10; ++i) {
            int32_t x = c * 1000 + i * 20;
            points.insert(points.end(), {{x, 0}, {x + 10, 60}, {x + 20, 0}});
            flags.insert(flags.end(), {4, 4, 4});
        }
        flags.back() = 5;
    }
    const int count = static_cast<int>(points.size());
    struct Form {
        const char* why;
        std::function<int(FennikWADrawPath&)> build;
    };
    const Form forms[] = {
        {"polyline form", [&](FennikWADrawPath& p) { return p.SetPath(points.data(), flags.data(), count); }},
        {"Bezier form",
         [&](FennikWADrawPath& p) { return p.FennikBezierToBezier(points.data(), flags.data(), count, 2); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.why);
        FennikWADrawPath whole;
        ASSERT_EQ(form.build(whole), 1);
        int refusals = 0;
        for (long n = 1; n < 10000; ++n) {
            SCOPED_TRACE(n);
            FennikWADrawPath path;
            rt::RefuseHeapPoolRequest(n);
            const int built = form.build(path);
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            if (!refused) {
                break;
            }
            ++refusals;
            if (built != 0) {
                // Reported whole: the same contours over the same points.
                ASSERT_EQ(path.contourCount, whole.contourCount);
                EXPECT_EQ(path.pointArray->count(), whole.pointArray->count());
                EXPECT_EQ(path.contourSizes->count(), whole.contourSizes->count());
            }
        }
        EXPECT_GT(refusals, 3);
    }
}

TEST_F(WordArtPaths, AHugeContourIsCappedAtItsSixteenBitSize)
{
    // Quadratics flattened in 64 steps (1,100 of them) or split into 12 cubic points each
    // (6,000) pass 65,535 points in one contour.
    auto contour = [](int segments, std::vector<tagBPoint>& points, std::vector<uint8_t>& flags) {
        points = {{0, 0}};
        flags = {6};
        for (int i = 0; i < segments; ++i) {
            int32_t x = i * 400;
            points.insert(points.end(), {{x, 0}, {x + 200, 400}, {x + 400, 0}});
            flags.insert(flags.end(), {4, 4, 4});
        }
        flags.back() = 5;
    };
    std::vector<tagBPoint> points;
    std::vector<uint8_t> flags;
    contour(1100, points, flags);
    FennikWADrawPath path;
    ASSERT_EQ(path.SetPath(points.data(), flags.data(), static_cast<int>(points.size())), 1);
    ASSERT_EQ(path.contourCount, 1);
    EXPECT_EQ(path.pointArray->count(), (*path.contourSizes)[0u]) << "the size is the contour's real count";
    EXPECT_EQ(path.pointArray->count(), FennikWADrawPath::kMaxContourPoints);
    EXPECT_EQ(path.pointArray->point(path.pointArray->count() - 1).x, points.back().x) << "it still ends there";
    contour(6000, points, flags);
    ASSERT_EQ(path.FennikBezierToBezier(points.data(), flags.data(), static_cast<int>(points.size()), 2), 1);
    ASSERT_EQ(path.contourCount, 1);
    EXPECT_EQ(path.pointArray->count(), (*path.contourSizes)[0u]);
    EXPECT_GT(path.pointArray->count(), FennikWADrawPath::kMaxContourPoints - 13);
    EXPECT_LE(path.pointArray->count(), FennikWADrawPath::kMaxContourPoints);
}

// ---- warps

std::vector<tagBPoint> Grid(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t step)
{
    std::vector<tagBPoint> out;
    for (int64_t y = top; y <= bottom; y += step) {
        for (int64_t x = left; x <= right; x += step) {
            out.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
    }
    return out;
}

TEST_F(WordArtWarps, RowsOfTheShapes)
{
    FennikWAShape shape;
    std::vector<tagBPoint> stroke = {{5, 0}, {6, 30}, {5, 60}};
    std::vector<tagBPoint> before = stroke;
    EXPECT_EQ(shape.ChangeShape(stroke.data(), 3, 4, nullptr), 0) << "a box 1 unit wide";
    EXPECT_EQ(stroke[1].y, before[1].y);
    for (int type : {6, 7, 0, 40, -1}) {
        std::vector<tagBPoint> grid = Grid(0, 0, 100, 40, 10);
        std::vector<tagBPoint> copy = grid;
        EXPECT_EQ(shape.ChangeShape(grid.data(), static_cast<int>(grid.size()), type, nullptr), 1) << type;
        for (size_t i = 0; i < grid.size(); ++i) {
            EXPECT_TRUE(grid[i].x == copy[i].x && grid[i].y == copy[i].y) << type;
        }
    }
    struct Row {
        const char* why;
        int type;
        std::vector<tagBPoint> points;
        std::vector<tagBPoint> expected;
    };
    const Row rows[] = {
        // MD(hh, |L + hw - x|, W) = MD(20, 50, 100) = 10 at the edges.
        {"PushTopCenter keeps the centre line and lowers the edges",
         4,
         {{0, 0}, {50, 0}, {100, 0}, {50, 40}, {0, 40}},
         {{0, 10}, {50, 0}, {100, 10}, {50, 40}, {0, 50}}},
        {"RippleSine leaves x = L + hw alone",
         20,
         {{50, 0}, {50, 17}, {50, 40}, {0, 0}, {100, 40}},
         {{50, 0}, {50, 17}, {50, 40}, {0, 0}, {100, 40}}},
        {"Triangle on (0, 0, 100, 40)",
         2,
         {{0, 0}, {50, 0}, {0, 40}, {100, 0}, {100, 40}},
         {{0, 20}, {50, 0}, {0, 40}, {100, 20}, {100, 40}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<tagBPoint> points = row.points;
        ASSERT_EQ(shape.ChangeShape(points.data(), static_cast<int>(points.size()), row.type, nullptr), 1);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, row.expected[i].x) << i;
            EXPECT_EQ(points[i].y, row.expected[i].y) << i;
        }
    }
}

TEST_F(WordArtWarps, EveryShapeOnGridsAndFarPointsStaysInTheIntRange)
{
    FennikWAShape shape;
    struct Box {
        int32_t left, top, right, bottom, step;
    };
    const Box boxes[] = {
        {0, 0, 100, 40, 5},
        {-300, -50, 300, 50, 25},
        {0, 0, 2, 2, 1},
        {-2000000000, -2000000000, 2000000000, 2000000000, 400000000},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1 << 30},
    };
    for (const Box& b : boxes) {
        for (int type = 1; type <= 39; ++type) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " box " << b.left << ".." << b.right);
            std::vector<tagBPoint> grid = Grid(b.left, b.top, b.right, b.bottom, b.step);
            if (b.left == INT32_MIN) {
                grid = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {0, 0}, {INT32_MIN, INT32_MAX}};
            }
            // Sanitizers catch any conversion out of range; the result must be done.
            EXPECT_EQ(shape.ChangeShape(grid.data(), static_cast<int>(grid.size()), type, nullptr), 1);
        }
    }
}

TEST_F(WordArtDrawing, EveryWarpedTextIsDrawnWithinItsBox)
{
    Bind(160, 120);
    dc->setPen(&pen);
    brush.createSolidBrush(0u);
    const std::u16string text = u"Vantor \uD55C\uAE00\nWord";
    const _TqRect warpBox{20, 10, 139, 99};
    for (int type = 0; type <= 39; ++type) {
        SCOPED_TRACE(type);
        dc->clear(0x00FFFFFFu);
        FennikArtWord art;
        TqShapeWordartInfo info = Info(text, 20, type);
        ASSERT_EQ(art.SetDrawInfo(dc, &warpBox, &info, nullptr, 96, 96, 100), 1);
        EXPECT_EQ(art.Draw(dc, 0), 1);
        Ink ink = InkOf();
        EXPECT_GT(ink.count, 200);
        EXPECT_GE(ink.left, warpBox.left - 1);
        EXPECT_GE(ink.top, warpBox.top - 1);
        EXPECT_LE(ink.right, warpBox.right + 1);
        EXPECT_LE(ink.bottom, warpBox.bottom + 1);
    }
}

// ---- frames and shadows

TEST_F(WordArtFrame, CoordinatesMoveToTheOriginAndSmallResizesAreIgnored)
{
    FennikWATexture texture;
    const tagBPoint points[] = {{10, 20}, {50, 20}, {50, 60}, {30, 40}};
    const uint8_t flags[] = {6, 2, 2, 3};
    EXPECT_EQ(texture.SetCoordinate(nullptr, flags, 4, 0, nullptr), 0);
    EXPECT_EQ(texture.SetCoordinate(points, nullptr, 4, 0, nullptr), 0);
    ASSERT_EQ(texture.SetCoordinate(points, flags, 4, 0, nullptr), 1);
    EXPECT_EQ(texture.frame.left, 0);
    EXPECT_EQ(texture.frame.top, 0);
    EXPECT_EQ(texture.frame.right, 40);
    EXPECT_EQ(texture.frame.bottom, 40);
    EXPECT_EQ(texture.points[0].x, 0);
    EXPECT_EQ(texture.points[0].y, 0);
    EXPECT_EQ(texture.points[3].x, 20);
    EXPECT_EQ(texture.points[3].y, 20);
    EXPECT_EQ(texture.Resize(BRect(0, 0, 40, 40), 0), 0) << "the same size";
    EXPECT_EQ(texture.Resize(BRect(0, 0, 42, 40), 0), 0) << "2 units wider is ignored";
    EXPECT_EQ(texture.points[1].x, 40);
    EXPECT_EQ(texture.Resize(BRect(0, 0, 43, 40), 0), 1) << "3 units wider scales";
    EXPECT_EQ(texture.points[1].x, 43);
    EXPECT_EQ(texture.points[3].x, 21);
    EXPECT_EQ(texture.frame.right, 43);
    EXPECT_EQ(texture.Resize(BRect(100, 100, 186, 180), 0), 1) << "double the size";
    EXPECT_EQ(texture.points[1].x, 86);
    EXPECT_EQ(texture.points[2].y, 80);
}

TEST_F(WordArtFrame, AdjustFactorsAreRestoredInTheOrderSaved)
{
    FennikWATexture texture;
    texture.SetAdjustFactors(200, 150, 50);
    texture.SetAdjustFactors(300, 300, 400);
    int32_t x = 0, y = 0, z = 0;
    texture.GetAdjustFactors(x, y, z);
    EXPECT_EQ(x, 300);
    texture.ResetAdjustFactors();
    texture.GetAdjustFactors(x, y, z);
    EXPECT_EQ(x, 96) << "the first saved record comes back first";
    EXPECT_EQ(z, 100);
    texture.ResetAdjustFactors();
    texture.GetAdjustFactors(x, y, z);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(z, 50);
    int32_t ox = 60, oy = 60;
    texture.SetAdjustFactors(96, 96, 100);
    texture.HunUnit2PrivateLogical(ox, oy);
    EXPECT_EQ(ox, 4);
    EXPECT_EQ(oy, 4);
}

// A shadow scale of 1: the file's 16.16 fraction in twips per 575 units.
constexpr int32_t kUnitShadowScale = 65536 * 1440 / 575;

TEST_F(WordArtDrawing, AnOffsetShadowIsTheTextMovedFourPixels)
{
    _TqShapeShadowInfo shadow;
    shadow.kind = 1;
    shadow.color = 0x00808080;
    shadow.offsetX = shadow.offsetY = 60;
    TqKdwPen none(255, 1, 0u);
    dc->setPen(&none);  // the text pass fills only, as the shadow pass does
    FennikArtWord art;
    TqShapeWordartInfo info = Info(u"WA", 20);
    ASSERT_EQ(art.SetDrawInfo(dc, &box, &info, &shadow, 96, 96, 100), 1);
    std::vector<uint16_t> text = Pass(art, 0);
    std::vector<uint16_t> cast = Pass(art, 1);
    const uint16_t black = To565(0, 0, 0);
    const uint16_t grey = To565(128, 128, 128);
    int compared = 0;
    for (int32_t y = 0; y + 4 < 120; ++y) {
        for (int32_t x = 0; x + 4 < 200; ++x) {
            uint16_t t = text[static_cast<size_t>(y) * 200 + x];
            uint16_t s = cast[static_cast<size_t>(y + 4) * 200 + x + 4];
            if (t == black) {
                ++compared;
                EXPECT_EQ(s, grey) << x << "," << y;
            } else if (t == 0xFFFF) {
                EXPECT_EQ(s, 0xFFFF) << x << "," << y;
            }
        }
    }
    EXPECT_GT(compared, 100);
    dc->setPen(&pen);
}

// A perspective shadow whose scales are 1 and whose origin is the centre is the offset
// shadow: the text moved by the offsets, neither grown nor flattened.
TEST_F(WordArtDrawing, APerspectiveShadowOfUnitScalesIsTheOffsetShadow)
{
    TqKdwPen none(255, 1, 0u);
    dc->setPen(&none);
    const auto cast = [&](int8_t kind) {
        _TqShapeShadowInfo shadow;
        shadow.kind = kind;
        shadow.color = 0x00808080;
        shadow.offsetX = shadow.offsetY = 60;
        shadow.scaleXToX = shadow.scaleYToY = kUnitShadowScale;
        FennikArtWord art;
        TqShapeWordartInfo info = Info(u"WA", 20);
        EXPECT_EQ(art.SetDrawInfo(dc, &box, &info, &shadow, 96, 96, 100), 1);
        return Pass(art, 1);
    };
    const std::vector<uint16_t> offset = cast(1);
    const std::vector<uint16_t> perspective = cast(3);
    EXPECT_GT(std::count(offset.begin(), offset.end(), To565(128, 128, 128)), 100);
    EXPECT_EQ(perspective, offset);
    dc->setPen(&pen);
}

TEST_F(WordArtDrawing, ShadowTypesFillInTheirDerivedColours)
{
    auto colours = [&](const _TqShapeShadowInfo& shadow) {
        FennikArtWord art;
        TqShapeWordartInfo info = Info(u"WA", 20);
        EXPECT_EQ(art.SetDrawInfo(dc, &box, &info, const_cast<_TqShapeShadowInfo*>(&shadow), 96, 96, 100), 1);
        std::vector<uint16_t> pixels = Pass(art, 1);
        std::map<uint16_t, int> seen;
        for (uint16_t p : pixels) {
            ++seen[p];
        }
        return seen;
    };
    _TqShapeShadowInfo shadow;
    shadow.kind = 2;            // double: the highlight at the second offsets, the colour at the offsets
    shadow.color = 0x00204060;  // red 0x60, green 0x40, blue 0x20
    shadow.offsetX = shadow.offsetY = 90;
    std::map<uint16_t, int> seen = colours(shadow);
    EXPECT_GT(seen[To565(0x60, 0x40, 0x20)], 100);
    EXPECT_GT(seen[To565(0x60 + 102, 0x40 + 102, 0x20 + 102)], 20) << "the lightened highlight";

    shadow.kind = 6;  // emboss: the colour from the pen (black), darkened, and its lightened copy
    shadow.color = 1u << 28;
    pen.createPen(1, 1, 0x00C08040u);
    seen = colours(shadow);
    const int r = static_cast<int>(std::lround(0x40 * 0.4)), g = static_cast<int>(std::lround(0x80 * 0.4)),
              b = static_cast<int>(std::lround(0xC0 * 0.4));
    EXPECT_GT(seen[To565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b))], 20);
    EXPECT_GT(seen[To565(static_cast<uint8_t>(r + 102), static_cast<uint8_t>(g + 102), static_cast<uint8_t>(b + 102))],
              20);
    pen.createPen(1, 1, 0u);

    shadow.kind = 3;  // perspective: the style colour over a transformed copy
    shadow.color = 0x000000FF;
    shadow.scaleXToX = shadow.scaleYToY = kUnitShadowScale;
    seen = colours(shadow);
    EXPECT_GT(seen[To565(0xFF, 0, 0)], 20);
}

TEST_F(WordArtDrawing, WithoutAValidShadowTheShadowPassDrawsNothing)
{
    _TqShapeShadowInfo shadow;
    shadow.kind = 1;
    shadow.offsetX = 60;
    TqShapeWordartInfo info = Info(u"WA", 20);
    struct Case {
        const char* why;
        int32_t selector;
        _TqShapeShadowInfo* shadow;
    };
    _TqShapeShadowInfo none;
    const Case cases[] = {
        {"selector 3 builds no shadow", 3, &shadow},
        {"no shadow settings", 0, nullptr},
        {"shadow kind 0", 0, &none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        info.shadowTemplate = c.selector;
        FennikArtWord art;
        ASSERT_EQ(art.SetDrawInfo(dc, &box, &info, c.shadow, 96, 96, 100), 1);
        dc->clear(0x00FFFFFFu);
        EXPECT_EQ(art.Draw(dc, 1), 0);
        EXPECT_EQ(Painted(), 0);
        EXPECT_EQ(art.Draw(dc, 0), 1);
        EXPECT_GT(Painted(), 100);
    }
    for (int32_t selector : {5, 10, 25}) {
        info.shadowTemplate = selector;
        FennikArtWord art;
        ASSERT_EQ(art.SetDrawInfo(dc, &box, &info, &shadow, 96, 96, 100), 1);
        EXPECT_EQ(art.Draw(dc, 1), 1) << selector;
    }
}

// Records the pen width each outline stroke is drawn with.
class PenWidthDC : public TqDC {
public:
    void framePolygon(tagBPoint* points, unsigned count) override
    {
        widths.push_back(curPen != nullptr ? curPen->width : -1);
        bezier = false;
        TqDC::framePolygon(points, count);
    }
    void framePolyBezier(tagBPoint* points, int count) override
    {
        widths.push_back(curPen != nullptr ? curPen->width : -1);
        bezier = true;
        TqDC::framePolyBezier(points, count);
    }
    void fillPolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) override
    {
        fillModes.push_back(polyFillMode);
        TqDC::fillPolyPolygon(points, counts, polygons);
    }
    BFont* setFont(BFont* font) override
    {
        if (font != nullptr) {
            fontSizes.push_back(font->size);
        }
        return TqDC::setFont(font);
    }
    std::vector<int32_t> widths;
    std::vector<int32_t> fontSizes;
    std::vector<uint8_t> fillModes;
    bool bezier = false;
};

TEST_F(WordArtDrawing, TheOutlineIsStrokedWithHalfThePenWhichStaysAsItWas)
{
    PenWidthDC recording;
    ASSERT_EQ(recording.setBitmapDC(&bitmap), 1);
    recording.setBrush(&brush);
    struct Case {
        int32_t width;
        int32_t stroked;
        bool bezier;
    };
    const Case cases[] = {{5, 2, true}, {1, 1, true}, {100, 50, true}, {120, 60, false}};
    _TqShapeShadowInfo shadow;
    shadow.kind = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TqKdwPen wide(1, c.width, 0u);
        recording.setPen(&wide);
        FennikArtWord art;
        TqShapeWordartInfo info = Info(u"W", 20);
        ASSERT_EQ(art.SetDrawInfo(&recording, &box, &info, &shadow, 96, 96, 100), 1);
        recording.widths.clear();
        EXPECT_EQ(art.Draw(&recording, 1), 1);
        EXPECT_EQ(art.Draw(&recording, 0), 1);
        ASSERT_FALSE(recording.widths.empty());
        for (int32_t w : recording.widths) {
            EXPECT_EQ(w, c.stroked) << "the text pass after the shadow pass";
        }
        EXPECT_EQ(recording.bezier, c.bezier) << "width 100 keeps the Bezier form, 120 the polyline";
        EXPECT_EQ(recording.curPen, &wide);
        EXPECT_EQ(wide.width, c.width) << "the caller's pen is unchanged";
    }
}

TEST_F(WordArtDrawing, TheOutlineClosingOptionFillsEvenOddAndSkipsGlyphEnds)
{
    PenWidthDC recording;
    ASSERT_EQ(recording.setBitmapDC(&bitmap), 1);
    recording.setBrush(&brush);
    recording.setPen(&pen);
    for (uint8_t closing : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(closing));
        FennikArtWord art;
        TqShapeWordartInfo info = Info(u"O", 20);
        ASSERT_EQ(art.SetDrawInfo(&recording, &box, &info, nullptr, 96, 96, 100), 1);
        art.texture->outlineClosing = closing;
        recording.polyFillMode = 7;
        recording.widths.clear();
        recording.fillModes.clear();
        EXPECT_EQ(art.Draw(&recording, 0), 1);
        EXPECT_EQ(recording.fillModes, std::vector<uint8_t>{static_cast<uint8_t>(closing != 0 ? 0 : 1)})
            << "even-odd with the option, non-zero without";
        EXPECT_EQ(recording.polyFillMode, 7) << "the caller's fill mode is back";
        // Every contour of a glyph ends with the flag of its last point, so closing skips all.
        if (closing != 0) {
            EXPECT_TRUE(recording.widths.empty());
        } else {
            EXPECT_FALSE(recording.widths.empty());
        }
    }
}

TEST_F(WordArtDrawing, OutlineFontSizesAreLimitedTo200Twips)
{
    PenWidthDC recording;
    ASSERT_EQ(recording.setBitmapDC(&bitmap), 1);
    BFont mine;
    recording.setFont(&mine);
    for (auto [size, twips] : {std::pair<int16_t, int32_t>{10, 150}, {20, 200}, {40, 200}}) {
        recording.fontSizes.clear();
        FennikArtWord art;
        TqShapeWordartInfo info = Info(u"W", size);
        ASSERT_EQ(art.SetDrawInfo(&recording, &box, &info, nullptr, 96, 96, 100), 1);
        ASSERT_GE(recording.fontSizes.size(), 2u);
        EXPECT_EQ(recording.fontSizes[0], twips) << size;
        EXPECT_EQ(recording.curFont, &mine) << "the caller's font is back";
    }
}

TEST_F(WordArtDrawing, HebrewIsStoredInDisplayOrder)
{
    FennikWATexture texture;
    _tagARTCHAROPTION options{};
    TqShapeWordartInfo hebrew = Info(u"\u05D0\u05D1\u05D2");
    ASSERT_EQ(texture.SetTextInfo(&hebrew, &options), 1);
    ASSERT_EQ(texture.textLength, 3);
    EXPECT_EQ(texture.text[0], 0x05D2);
    EXPECT_EQ(texture.text[2], 0x05D0);
    EXPECT_EQ(texture.text[3], 0);
    TqShapeWordartInfo latin = Info(u"abc");
    ASSERT_EQ(texture.SetTextInfo(&latin, &options), 1);
    EXPECT_EQ(texture.text[0], 'a');
    EXPECT_EQ(texture.text[2], 'c');
}

TEST_F(WordArtDrawing, SetUpRefusesWhatCannotBeDrawn)
{
    FennikArtWord art;
    TqShapeWordartInfo spaces = Info(u"   ");
    EXPECT_EQ(art.SetDrawInfo(dc, &box, &spaces, nullptr, 96, 96, 100), 0) << "no outline at all";
    TqShapeWordartInfo empty = Info(u"");
    EXPECT_EQ(art.SetDrawInfo(dc, &box, &empty, nullptr, 96, 96, 100), 0);
    EXPECT_EQ(art.SetDrawInfo(dc, &box, nullptr, nullptr, 96, 96, 100), 0);
    TqShapeWordartInfo text = Info(u"W");
    EXPECT_EQ(art.SetDrawInfo(nullptr, &box, &text, nullptr, 96, 96, 100), 0);
    EXPECT_EQ(art.SetDrawInfo(dc, &box, &text, nullptr, 0, 96, 100), 0);
    EXPECT_EQ(art.DrawObj(nullptr, art.texture, box, 0, 0, 0), 0);
    EXPECT_EQ(art.DrawObj(dc, nullptr, box, 0, 0, 0), 0);
    // Odd sizes and boxes draw what they can and stay in range (the sanitizers watch).
    struct Case {
        const char* why;
        int16_t fontSize;
        _TqRect box;
        int32_t shapeType;
    };
    const Case cases[] = {
        {"font size 0", 0, {30, 20, 149, 89}, 0},
        {"a negative font size", -40, {30, 20, 149, 89}, 2},
        {"the largest font size", 32767, {30, 20, 149, 89}, 12},
        {"a reversed box", 20, {149, 89, 30, 20}, 4},
        {"an empty box", 20, {50, 50, 50, 50}, 20},
        {"a box at the int limits", 20, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 10},
        {"a far box", 20, {2000000000, 2000000000, 2000000100, 2000000100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FennikArtWord odd;
        TqShapeWordartInfo info = Info(u"Wa", c.fontSize, c.shapeType);
        if (odd.SetDrawInfo(dc, &c.box, &info, nullptr, 96, 96, 100) == 1) {
            EXPECT_EQ(odd.Draw(dc, 0), 1);
        }
        EXPECT_EQ(dc->curPen, &pen);
    }
}

TEST_F(WordArtDrawing, EveryHeapRequestOfASetUpAndADrawRefusedInTurn)
{
    _TqShapeShadowInfo shadow;
    shadow.kind = 2;
    shadow.color = 0x00404040;
    TqPen* callersPen = dc->curPen;
    TqKdwBrush* callersBrush = dc->curBrush;
    BFont callersFont;
    dc->setFont(&callersFont);
    const int32_t callersWidth = callersPen->width;
    TqShapeWordartInfo info = Info(u"Wa\n\uD55C", 20, 8);
    auto run = [&](int& setUp, int& drawn) {
        FennikArtWord* art = nullptr;
        try {
            art = new FennikArtWord();
        } catch (const std::bad_alloc&) {
            setUp = 0;  // the caller's own object, refused
            return;
        }
        struct Delete {
            FennikArtWord* art;
            ~Delete() { delete art; }
        } owner{art};
        setUp = art->SetDrawInfo(dc, &box, &info, &shadow, 96, 96, 100);
        if (setUp == 1) {
            drawn = art->Draw(dc, 1) + art->Draw(dc, 0);
        }
    };
    // Once whole first, so that what the context keeps between drawings exists.
    int warmSetUp = 0;
    int warmDrawn = 0;
    run(warmSetUp, warmDrawn);
    ASSERT_EQ(warmDrawn, 2);
    // CI refuses the first requests and then every ninth; VORN_WORDART_REFUSALS_FULL=1 all.
    const char* full = std::getenv("VORN_WORDART_REFUSALS_FULL");
    const long stride = full != nullptr && std::string(full) == "1" ? 1 : 9;
    // Inside an engine call a refusal unwinds to its escape point; outside one the request
    // just returns null and every caller must cope.
    for (bool escapes : {true, false}) {
        SCOPED_TRACE(escapes ? "unwinding refusals" : "null-returning refusals");
        int refusals = 0;
        // A refusal that returns lets the whole set-up and draw run on: those are sampled thinner.
        const long head = escapes ? 30 : 5;
        for (long n = 1; n < 100000; n += n < head ? 1 : stride) {
            SCOPED_TRACE(n);
            const long before = rt::HeapPoolBlocksInUse();
            g_FennikThreadAtom.errorCode = 0;
            int setUp = -1;
            int drawn = -1;
            rt::RefuseHeapPoolRequest(n);
            if (escapes) {
                FennikEscapePoint(0, [&] {
                    run(setUp, drawn);
                    return 1;
                });
            } else {
                run(setUp, drawn);
            }
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            const int32_t error = g_FennikThreadAtom.errorCode;
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(dc->curPen, callersPen);
            EXPECT_EQ(callersPen->width, callersWidth);
            EXPECT_EQ(dc->curBrush, callersBrush);
            EXPECT_EQ(dc->curFont, &callersFont);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "leaked";
            if (!refused) {
                EXPECT_EQ(setUp, 1);
                EXPECT_EQ(drawn, 2);
                break;
            }
            ++refusals;
            const bool ended = error == -1;
            const bool setUpRefused = setUp == 0;
            const bool drawReported = error == 16;
            EXPECT_TRUE(ended || setUpRefused || drawReported) << "setUp " << setUp << " error " << error;
            if (::testing::Test::HasFailure()) {
                break;
            }
        }
        EXPECT_GT(refusals, escapes ? 10 : 5);
    }
}

}  // namespace
}  // namespace wordart_testing
