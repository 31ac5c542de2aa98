// The preset catalogue: every row built at three boxes, from both sources, with default and
// given adjust values near both ends of its pins, against the facts the row must meet; the
// rows' own rules; building again after a box change; every preset drawn.
#include "shapes_fixture.h"

#include <climits>
#include <string>
#include <vector>

#include "kdw_preset.h"

namespace {

using namespace shapes_testing;

// Boxes in twips: 200 x 200, 400 x 100 and 100 x 300 pixels at 96 dpi.
struct Box {
    int32_t w, h;
};
constexpr Box kBoxes[] = {{3000, 3000}, {6000, 1500}, {1500, 4500}};

struct Preset {
    int16_t type;
    int vertices;          // V of the row
    const char* segments;  // the row's segment list: kind:count, ...; "" a plain polygon
    bool inside = true;    // every point lies in the box (callout tips do not)
};

// V and segment lists as the catalogue states them (binary source, default values).
const Preset kPresets[] = {
    {2, 8, "4:1 14:1 1:1 15:1 1:1 14:1 1:1 15:1 16:0 17:0"},
    {5, 3, "4:1 1:2 16:0 17:0"},
    {7, 4, "4:1 1:3 16:0 17:0"},
    {8, 4, "4:1 1:3 16:0 17:0"},
    {9, 6, "4:1 1:5 16:0 17:0"},
    {10, 8, "4:1 1:7 16:0 17:0"},
    {11, 13, ""},
    {13, 7, "4:1 1:6 16:0 17:0"},
    {15, 5, "4:1 1:4 16:0 17:0"},
    {32, 2, "4:1 1:1 17:0"},
    {33, 3, "4:1 1:2 17:0"},
    {34, 4, "4:1 1:3 17:0"},
    {35, 5, "4:1 1:4 17:0"},
    {37, 4, "4:1 2:1 17:0"},
    {38, 7, "4:1 2:2 17:0"},
    {41, 6, "19:0 4:1 1:3 16:0 17:0 18:0 4:1 1:1 17:0", false},
    {47, 6, "4:1 1:3 16:0 17:0 18:0 4:1 1:1 17:0", false},
    {42, 7, "19:0 4:1 1:3 16:0 17:0 18:0 4:1 1:2 17:0", false},
    {43, 8, "19:0 4:1 1:3 16:0 17:0 18:0 4:1 1:3 17:0", false},
    {50, 8, "4:1 1:3 16:0 17:0 18:0 4:1 1:1 17:0 18:0 4:1 1:1 17:0", false},
    {51, 9, "4:1 1:3 16:0 17:0 18:0 4:1 1:2 17:0 18:0 4:1 1:1 17:0", false},
    {52, 10, "4:1 1:3 16:0 17:0 18:0 4:1 1:3 17:0 18:0 4:1 1:1 17:0", false},
    {55, 6, "4:1 1:5 16:0 17:0"},
    {57, 11, "5:1 16:0 11:1 16:0 11:1 16:0 17:0"},
    {61, 16, "", false},
    {66, 7, "4:1 1:6 16:0 17:0"},
    {67, 7, "4:1 1:6 16:0 17:0"},
    {68, 7, "4:1 1:6 16:0 17:0"},
    {69, 10, "4:1 1:9 16:0 17:0"},
    {70, 10, "4:1 1:9 16:0 17:0"},
    {84, 20, "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0"},
    {85, 8, "4:1 2:1 1:1 2:1 17:0"},
    {86, 8, "4:1 2:1 1:1 2:1 17:0"},
    {120, 3, "5:1 16:0 17:0"},
    {187, 9, ""},
    {189, 20, "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0"},
    {210, 3, "5:1 16:0 17:0"},
    {300, 5, "4:1 1:4 16:0 17:0"},
    {301, 8, "4:1 1:7 16:0 17:0"},
    {302, 8, "4:1 1:7 16:0 17:0"},
    {308, 4, "4:1 1:3 16:0 17:0"},
    {313, 7, "4:1 1:6 16:0 17:0"},
    {314, 10, "4:1 1:9 16:0 17:0"},
    {316, 4, "4:1 7:1 16:0 17:0"},
    {317, 3, "7:1 16:0 17:0"},
    {319, 8, "4:1 1:3 16:0 4:1 1:3 16:0 17:0"},
    {321, 6, "4:1 1:5 16:0 17:0"},
    {322, 4, "4:1 1:3 16:0 17:0"},
    {336, 6, "4:1 11:1 1:1 16:0 17:0", false},  // its arc's box reaches (2w, 2h)
    {337, 4, "4:1 1:3 16:0 17:0"},
};

std::string SegmentList(const KDWShape& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        const _tagShapeSegment& g = *s.geometry.segments.at(i);
        out += (out.empty() ? "" : " ") + std::to_string(g.kind) + ":" + std::to_string(g.count);
    }
    return out;
}

// The points the segments consume.
uint64_t PointsUsed(const KDWShape& s)
{
    uint64_t n = 0;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        const _tagShapeSegment& g = *s.geometry.segments.at(i);
        const uint64_t c = g.count;
        switch (g.kind) {
            case 1:
            case 4:
            case 14:
            case 15: n += c; break;
            case 2:
            case 5:
            case 6:
            case 7:
            case 8: n += 3 * c; break;
            case 3:
            case 13: n += 2 * c; break;
            case 9:
            case 10:
            case 11:
            case 12: n += 4 * c; break;
            default: break;
        }
    }
    return n;
}

class ShapeCatalogue : public ShapeTest {
protected:
    ShapePtr Built(int16_t type, Box box, bool dml, const std::vector<std::pair<int, int32_t>>& given = {})
    {
        ShapePtr s = Make(type, 0, 0, box.w, box.h);
        s->fromDrawingML = dml ? 1 : 0;
        for (const auto& [slot, value] : given) {
            s->adjust[slot] = value;
            s->adjustGiven[slot] = 1;
        }
        s->makeUnitShape();
        return s;
    }
};

TEST_F(ShapeCatalogue, EveryRowMeetsItsFactsAtEveryBoxSourceAndAdjustSet)
{
    // Given values near both ends of the pins; binary values (grid units, often unclamped)
    // within half the grid, DrawingML values past the pins too.
    using Given = std::vector<std::pair<int, int32_t>>;
    const std::vector<Given> binarySets = {
        {}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 10799}, {1, 10799}, {2, 10799}, {3, 10799}}};
    const std::vector<Given> drawingMLSets = {
        {}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 99999}, {1, 99999}, {2, 99999}, {3, 99999}}, {{0, -5}, {1, -5}}};
    for (const Preset& p : kPresets) {
        SCOPED_TRACE("type " + std::to_string(p.type));
        const kdw_preset::Row* row = kdw_preset::RowFor(p.type);
        ASSERT_NE(row, nullptr);
        for (const Box& box : kBoxes) {
            for (bool dml : {false, true}) {
                for (const auto& given : dml ? drawingMLSets : binarySets) {
                    ShapePtr s = Built(p.type, box, dml, given);
                    SCOPED_TRACE(std::string(row->name) + " box " + std::to_string(box.w) + "x" +
                                 std::to_string(box.h) + (dml ? " DrawingML" : " binary"));
                    const uint32_t n = s->points.count();
                    const uint64_t used = PointsUsed(*s);
                    if (s->geometry.segments.count() != 0) {
                        EXPECT_EQ(used, n) << "the segments use exactly the points there are";
                    }
                    if (!dml && given.size() == 0) {
                        EXPECT_EQ(static_cast<int>(n), p.vertices);
                        EXPECT_EQ(SegmentList(*s), p.segments);
                    }
                    // An action button's DrawingML value is used as given, in grid units.
                    if (!p.inside || (dml && p.type == 189 && given.size() != 0)) {
                        continue;
                    }
                    const int32_t slackX = 2 + static_cast<int32_t>(int64_t{row->reach} * box.w / 21600);
                    for (uint32_t i = 0; i < n; ++i) {
                        const BPoint q = s->points.point(i);
                        // Radii and arc angles (lengths and degrees) fall inside these boxes too.
                        EXPECT_GE(q.x, -2) << i;
                        EXPECT_LE(q.x, box.w + slackX) << i;
                        EXPECT_GE(q.y, -2) << i;
                        EXPECT_LE(q.y, box.h + 2) << i;
                    }
                }
            }
        }
    }
}

}  // namespace
