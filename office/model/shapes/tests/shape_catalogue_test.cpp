// The preset catalogue: every row built at three boxes, from both sources, with default and
// given adjust values near both ends of its pins, against the facts the row must meet; the
// rows' own rules; building again after a box change; every preset drawn.
#include "shapes_fixture.h"

#include "guide_roles_check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kdw_preset.h"
#include "kdw_preset_pen.h"

namespace {

using namespace shapes_testing;

// Boxes in twips: 200 x 200, 400 x 100 and 100 x 300 pixels at 96 dpi.
struct Box {
    int32_t w, h;
};
constexpr Box kBoxes[] = {{3000, 3000}, {6000, 1500}, {1500, 4500}};

struct Preset {
    int16_t type;
    int vertices;               // V of the row
    const char* segments;       // the row's segment list: kind:count, ...; "" a plain polygon
    bool inside = true;         // every point lies in the box (callout tips do not)
    bool squareCounts = false;  // V and segments hold in the square box only
};

// The five sub-paths of the bevelled frame every action button starts with.
#define kBevelledFrame "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 "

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
    {16, 14, "4:1 1:3 16:0 17:0 4:1 1:4 16:0 17:0 4:1 1:4 16:0 17:0"},
    {17, 20, "4:1 15:1 1:4 14:1 1:4 15:1 1:4 14:1 1:3 16:0 17:0", false},
    {21, 8, "4:1 15:1 1:1 14:1 1:1 15:1 1:1 14:1 16:0 17:0"},
    {18, 33, ""},
    {58, 17, ""},
    {59, 33, ""},
    {60, 65, ""},
    {92, 49, ""},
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
    {71, 25, ""},
    {72, 29, ""},
    {73, 12, ""},
    {84, 20, "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0"},
    {85, 8, "4:1 2:1 1:1 2:1 17:0"},
    {86, 8, "4:1 2:1 1:1 2:1 17:0"},
    {120, 3, "5:1 16:0 17:0"},
    {187, 9, ""},
    {12, 11, ""},
    {23, 6, "5:1 16:0 5:1 17:0"},
    {36, 6, "4:1 1:5 17:0"},
    {112, 8, "4:1 1:3 16:0 17:0 4:1 1:1 17:0 4:1 1:1 17:0"},
    {113, 8, "4:1 1:3 16:0 17:0 4:1 1:1 17:0 4:1 1:1 17:0"},
    {114, 6, "4:1 1:2 2:1 16:0 17:0", false},  // the wave's control point lies below the box
    {116, 6, "4:1 14:2 1:1 14:2 16:0 17:0"},
    {123, 7, "5:1 16:0 17:0 4:1 1:1 17:0 4:1 1:1 17:0"},
    {124, 7, "5:1 16:0 17:0 4:1 1:1 17:0 4:1 1:1 17:0"},
    {126, 6, "4:1 1:3 16:0 17:0 4:1 1:1 17:0"},
    {130, 6, "4:1 14:2 1:1 14:2 16:0 17:0"},
    {132, 9, "4:1 15:2 1:1 15:2 16:0 17:0 4:1 15:2 17:0"},
    {133, 9, "4:1 14:2 1:1 14:2 16:0 17:0 4:1 14:2 17:0"},
    {134, 6, "4:1 1:1 14:2 1:2 16:0 17:0"},
    {135, 5, "4:1 14:2 1:2 16:0 17:0"},
    {176, 8, "4:1 15:1 1:1 14:1 1:1 15:1 1:1 14:1 16:0 17:0"},
    {189, 20, "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0"},
    {210, 3, "5:1 16:0 17:0"},
    {300, 5, "4:1 1:4 16:0 17:0"},
    {301, 8, "4:1 1:7 16:0 17:0"},
    {302, 8, "4:1 1:7 16:0 17:0"},
    {303, 10, "4:1 1:5 11:1 16:0 17:0"},
    {305, 21, "4:1 1:1 11:1 1:1 11:1 1:1 11:1 1:1 11:1 16:0 17:0"},
    {306, 21, "4:1 1:1 11:1 1:1 11:1 1:1 11:1 1:1 11:1 16:0 17:0"},
    {304, 8, "4:1 1:1 11:1 1:2 16:0 17:0"},
    {307, 12, "4:1 1:11 16:0 17:0"},
    {318, 8, "4:1 3:2 7:1 16:0 17:0"},
    {324, 12, "4:1 1:11 16:0 17:0"},
    {325, 14, "4:1 1:13 16:0 17:0"},
    {326, 20, "4:1 1:19 16:0 17:0"},
    {327, 24, "4:1 1:23 16:0 17:0"},
    {308, 4, "4:1 1:3 16:0 17:0"},
    {310, 10, "5:1 16:0 5:1 4:1 1:3 16:0 17:0"},
    {311, 8, "4:1 1:3 16:0 4:1 1:3 16:0 17:0"},
    {320, 6, "4:1 1:5 16:0 17:0"},
    {313, 7, "4:1 1:6 16:0 17:0"},
    {314, 10, "4:1 1:9 16:0 17:0"},
    {316, 4, "4:1 7:1 16:0 17:0"},
    {317, 3, "7:1 16:0 17:0"},
    {319, 8, "4:1 1:3 16:0 4:1 1:3 16:0 17:0"},
    {321, 6, "4:1 1:5 16:0 17:0"},
    {322, 4, "4:1 1:3 16:0 17:0"},
    {336, 6, "4:1 11:1 1:1 16:0 17:0"},
    {337, 4, "4:1 1:3 16:0 17:0"},
    {77, 11, "4:1 1:10 16:0 17:0"},
    {78, 11, "4:1 1:10 16:0 17:0"},
    {79, 11, "4:1 1:10 16:0 17:0"},
    {80, 11, "4:1 1:10 16:0 17:0"},
    {81, 18, "4:1 1:17 16:0 17:0"},
    {82, 18, "4:1 1:17 16:0 17:0"},
    {115, 20, "4:1 1:10 2:1 16:0 17:0 4:1 18:0 1:2 17:0 4:1 18:0 1:2 17:0", false},  // the wave's control point
    {122, 26, "4:1 2:4 1:1 2:4 16:0 17:0"},
    {131, 15, "4:1 1:2 2:4 16:0 17:0"},
    {76, 24, "4:1 1:23 16:0 17:0"},
    {39, 10, "4:1 2:3 17:0"},
    {40, 13, "4:1 2:4 17:0"},
    {65, 10, "4:1 1:4 16:0 17:0 4:1 1:1 2:1 16:0 17:0"},
    {184, 13, "4:1 2:4 16:0 17:0"},
    {96, 13, "5:1 16:0 17:0 5:1 16:0 17:0 5:1 16:0 17:0 4:1 2:1 18:0 17:0"},
    {74, 101,
     "4:1 1:2 2:16 1:1 2:16 1:1 16:0 17:0"},  // its control points reach past the sides and the top (row reach)
    {87, 15, "4:1 2:1 1:1 2:2 1:1 2:1 17:0"},
    {88, 15, "4:1 2:1 1:1 2:2 1:1 2:1 17:0"},
    {89, 12, "4:1 1:11 16:0 17:0"},
    {90, 9, "4:1 1:8 16:0 17:0"},
    {91, 17, "4:1 1:1 11:1 1:6 9:1 1:1 16:0 17:0"},
    {93, 15, "4:1 1:3 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:6 16:0 17:0"},
    {94, 9, ""},
    {182, 17, "4:1 1:16 16:0 17:0"},
    {185, 12, "19:0 4:1 1:3 16:0 17:0 4:1 14:1 1:1 15:1 17:0 4:1 14:1 1:1 15:1 17:0"},
    {186, 18, "19:0 4:1 1:3 16:0 17:0 4:1 14:1 1:1 15:1 14:1 1:1 15:1 17:0 4:1 14:1 1:1 15:1 14:1 1:1 15:1 17:0"},
    {309, 12, "4:1 1:11 16:0 17:0"},
    {312, 20, "4:1 1:19 16:0 17:0", false},  // the slash's ends leave narrow boxes, as the preset's
    {315, 12, ""},
    {83, 32, "4:1 1:31 16:0 17:0"},
    {101, 25, "4:1 1:1 11:2 1:6 9:2 1:1 16:0 17:0"},
    {183, 27,
     "4:1 1:2 16:0 17:0 4:1 1:2 16:0 17:0 4:1 1:2 16:0 17:0 4:1 1:2 16:0 17:0 4:1 1:2 16:0 17:0 4:1 1:2 16:0 17:0 4:1 "
     "1:2 16:0 17:0 4:1 1:2 16:0 17:0 5:1 16:0 17:0"},
    {95, 8, "9:1 11:1 16:0 17:0"},
    {64, 8, "4:1 2:1 1:1 2:1 16:0 17:0"},  // the waves' control points leave the box (row reach)
    {188, 14, "4:1 2:2 1:1 2:2 16:0 17:0"},
    {63, 5, "11:1 1:1 16:0 17:0", false},
    {22, 28, "4:1 2:1 1:1 2:2 1:1 2:1 16:0 17:0 4:1 2:4 16:0 17:0"},
    {19, 7, "7:1 19:0 1:1 16:0 17:0 7:1 18:0 17:0"},
#define kCurvedCw "4:1 9:1 1:4 11:1 1:1 16:0 17:0 4:1 9:1 11:1 16:0 17:0"
#define kCurvedCcw "4:1 11:1 1:4 9:1 1:1 16:0 17:0 4:1 11:1 9:1 16:0 17:0"
// The left and up arrows' front band stops where their back band passes over it.
#define kCurvedCwBackInFront "4:1 9:1 1:4 11:1 16:0 17:0 4:1 9:1 1:1 11:1 16:0 17:0"
#define kCurvedCcwBackInFront "4:1 11:1 1:4 9:1 16:0 17:0 4:1 11:1 1:1 9:1 16:0 17:0"
    {102, 23, kCurvedCw},
    {103, 23, kCurvedCcwBackInFront},
    {104, 23, kCurvedCwBackInFront},
    {105, 23, kCurvedCcw},
#define kCloudInnerArc " 18:0 4:1 2:1 17:0"
#define kCloud                                                                                                     \
    "4:1 2:22 16:0 17:0" kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc \
        kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc
    {323, 111, kCloud},
    // The binary callout's body: its eleven arcs and the eleven straight cubics that lead into
    // them and close it (past the row's 120 points: the outline needs them), the same inner
    // arcs, the bubbles.
    {106, 153,
     "4:1 2:33 16:0 17:0" kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc
         kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc kCloudInnerArc " 5:1 16:0 17:0 5:1 16:0 17:0 "
     "5:1 16:0 17:0",
     false},
    {334, 9, "4:1 3:1 1:4 3:1 16:0 17:0"},
    {331, 11, "4:1 5:1 1:1 5:1 16:0 7:1 16:0 17:0"},
    {99, 11, "9:1 11:1 1:3 16:0 17:0"},
    {335, 14, "4:1 9:1 1:4 11:1 1:1 16:0 17:0"},
    {333, 37, "4:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 16:0 17:0"},
    {332, 55, "4:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 1:3 2:1 16:0 17:0"},
    // The scrolls: the body, each roll's lines, dark face and curl lines, the face behind the
    // lower curl and its lines (past the row's 28 points: the outline needs them).
    {97, 43,
     "4:1 14:1 1:1 15:1 1:1 14:1 1:2 14:2 16:0 17:0 18:0 4:1 14:2 1:1 17:0 19:0 4:1 14:1 1:1 14:2 16:0 17:0 18:0 4:1 "
     "1:1 14:2 17:0 19:0 4:1 14:5 16:0 17:0 18:0 4:1 14:2 17:0 19:0 4:1 14:2 1:2 16:0 17:0 18:0 4:1 14:2 1:1 4:1 1:1 "
     "17:0"},
    {98, 42,
     "4:1 14:1 1:1 15:2 1:2 14:1 1:1 15:1 16:0 17:0 18:0 4:1 15:2 1:1 17:0 19:0 4:1 14:1 15:2 16:0 17:0 18:0 4:1 15:2 "
     "1:1 17:0 19:0 4:1 14:3 15:2 16:0 17:0 18:0 4:1 15:2 17:0 19:0 4:1 15:2 1:2 16:0 17:0 18:0 4:1 15:2 1:1 4:1 1:1 "
     "17:0"},
    // The front, the folds and the fold lines; Ribbon2's folds curl, each a sub-path.
    // The binary ribbons by their unit outline: the front's curls, the two fold faces, then the
    // ends' edges and the panel's sides (58 points past the rows' 34 and 54: the outline needs
    // them).
    {53, 58,
     "4:1 1:3 9:2 1:4 9:1 11:2 9:1 16:0 17:0 19:0 11:1 9:1 1:1 16:0 9:1 11:1 1:1 16:0 17:0 18:0 4:1 1:1 4:1 1:1 "
     "4:1 1:1 4:1 1:1 17:0"},
    {54, 58,
     "4:1 1:2 9:1 11:2 9:1 1:4 9:2 1:1 16:0 17:0 19:0 9:1 11:1 1:1 16:0 9:1 1:1 11:1 16:0 17:0 18:0 4:1 1:1 4:1 1:1 "
     "4:1 1:1 4:1 1:1 17:0"},
// The elliptic ribbons: the front's box arcs with the lines between them, the two fold faces
// without a line, the folds' edges, then the panel's two unfilled sides (52 points past the
// row's 41: the unit outline needs them).
#define kPanelSides " 18:0 4:1 1:1 4:1 1:1 17:0"
    {107, 52,
     "4:1 9:1 1:1 9:1 1:1 9:1 1:2 11:1 1:1 11:1 1:1 11:1 1:1 16:0 17:0 19:0 4:1 9:1 1:1 16:0 4:1 9:1 1:1 "
     "16:0 17:0 18:0 4:1 1:1 4:1 1:1 17:0" kPanelSides},
    {108, 52,
     "4:1 11:1 1:1 11:1 1:1 11:1 1:2 9:1 1:1 9:1 1:1 9:1 1:1 16:0 17:0 19:0 4:1 9:1 1:1 16:0 4:1 9:1 1:1 "
     "16:0 17:0 18:0 4:1 1:1 4:1 1:1 17:0" kPanelSides},
    // The action buttons: the bevelled frame, then the icon.
    {190, 43, kBevelledFrame "4:1 1:10 16:0 17:0 4:1 1:3 16:0 17:0 4:1 1:7 16:0 17:0"},
    {191, 53, kBevelledFrame "4:1 14:4 16:0 17:0 4:1 1:1 2:4 1:1 2:4 1:1 16:0 17:0"},
    {192, 40, kBevelledFrame "4:1 14:4 16:0 17:0 4:1 14:4 16:0 17:0 4:1 1:9 16:0 17:0"},
    {193, 23, kBevelledFrame "4:1 1:2 16:0 17:0"},
    {194, 23, kBevelledFrame "4:1 1:2 16:0 17:0"},
    {195, 27, kBevelledFrame "4:1 1:2 16:0 17:0 4:1 1:3 16:0 17:0"},
    {196, 27, kBevelledFrame "4:1 1:2 16:0 17:0 4:1 1:3 16:0 17:0"},
    {197, 43, kBevelledFrame "4:1 1:2 2:1 1:1 2:1 1:6 2:1 1:1 2:1 16:0 17:0"},
    {198, 28, kBevelledFrame "4:1 1:4 16:0 17:0 4:1 1:2 16:0 17:0"},
    {199, 32, kBevelledFrame "4:1 1:5 16:0 17:0 4:1 1:1 17:0 4:1 1:1 17:0 4:1 1:1 17:0"},
    {200, 39, kBevelledFrame "4:1 1:18 16:0 17:0"},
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

// The points a segment consumes, and all segments.
uint64_t PointsUsed(const _tagShapeSegment& g)
{
    const uint64_t c = g.count;
    switch (g.kind) {
        case 1:
        case 4:
        case 14:
        case 15: return c;
        case 2:
        case 5:
        case 6:
        case 7:
        case 8: return 3 * c;
        case 3:
        case 13: return 2 * c;
        case 9:
        case 10:
        case 11:
        case 12: return 4 * c;
        default: return 0;
    }
}
uint64_t PointsUsed(const KDWShape& s)
{
    uint64_t n = 0;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        n += PointsUsed(*s.geometry.segments.at(i));
    }
    return n;
}

// The points that are the corners of a box arc's ellipse box rather than points of the
// outline (a bend's box reaches past the shape's own).
std::vector<bool> BoxArcCorners(const KDWShape& s)
{
    std::vector<bool> corners;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        const _tagShapeSegment& g = *s.geometry.segments.at(i);
        const bool boxArc = g.kind >= 9 && g.kind <= 12;
        const uint64_t used = PointsUsed(g);
        for (uint64_t k = 0; k < used; ++k) {
            corners.push_back(boxArc && k % 4 < 2);
        }
    }
    return corners;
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
                    if (!dml && given.size() == 0 && (!p.squareCounts || box.w == box.h)) {
                        EXPECT_EQ(static_cast<int>(n), p.vertices);
                        EXPECT_EQ(SegmentList(*s), p.segments);
                    }
                    // Unpinned DrawingML values: an action button's (grid units, as given), the
                    // star's ratio and factors, the division sign's bar.
                    if (!p.inside || (dml && ((p.type >= 189 && p.type <= 200) || p.type == 12 || p.type == 310) &&
                                      given.size() != 0)) {
                        continue;
                    }
                    const int32_t slackX = 2 + static_cast<int32_t>(int64_t{row->reach} * box.w / 21600);
                    const int32_t slackY = 2 + static_cast<int32_t>(int64_t{row->reach} * box.h / 21600);
                    const std::vector<bool> corners = BoxArcCorners(*s);
                    for (uint32_t i = 0; i < n; ++i) {
                        if (i < corners.size() && corners[i]) {
                            continue;
                        }
                        const BPoint q = s->points.point(i);
                        // Radii and arc angles (lengths and degrees) fall inside these boxes too.
                        EXPECT_GE(q.x, -slackX) << i;
                        EXPECT_LE(q.x, box.w + slackX) << i;
                        EXPECT_GE(q.y, -slackY) << i;
                        EXPECT_LE(q.y, box.h + slackY) << i;
                    }
                }
            }
        }
    }
}

// The rows' rules, by the adjust values a build stores.
struct Rule {
    const char* what;
    int16_t type;
    Box box;
    bool dml;
    std::vector<std::pair<int, int32_t>> given;
    std::vector<std::pair<int, int32_t>> stored;  // slot, value after the build
};

TEST_F(ShapeCatalogue, TheRowsRules)
{
    const Box square = kBoxes[0];
    const Box wide{6000, 3000};  // 2:1
    const Rule rules[] = {
        {"LeftBracket 20000 clamps", 85, square, false, {{0, 20000}}, {{0, 10800}}},
        {"LeftBracket default", 85, square, false, {}, {{0, 1800}}},
        {"LeftBracket DrawingML default", 85, square, true, {}, {{0, 1799}}},
        {"snip1Rect 50000 in 2:1 cuts half the height", 300, wide, true, {{0, 50000}}, {{0, 5400}}},
        {"snip1Rect pins past 50000", 300, wide, true, {{0, 90000}}, {{0, 5400}}},
        {"snip1Rect pins a negative value to 0", 300, wide, true, {{0, -7}}, {{0, 0}}},
        {"chord default 45 to 270", 317, square, true, {}, {{0, 45}, {1, 270}}},
        {"pie default 0 to 270", 316, square, true, {}, {{0, 0}, {1, 270}}},
        {"Seal4 DrawingML default", 187, square, true, {}, {{0, 8100}}},
        {"Seal4 binary default", 187, square, false, {}, {{0, 8100}}},
        {"wedge tip inside: no wedge", 61, square, false, {{0, 5000}, {1, 5000}}, {{0, 10800}, {1, 0}}},
        {"wedge default tip below", 61, square, false, {}, {{0, 1400 - 10800}, {1, 25920 - 10800}}},
        {"wedge DrawingML", 61, square, true, {}, {{0, -4499}, {1, 13500}}},
        {"Bevel 20000 clamps", 84, square, false, {{0, 20000}}, {{0, 10800}}},
        {"action button 20000 unchanged", 189, square, false, {{0, 20000}}, {{0, 20000}}},
        {"action button DrawingML not given", 189, square, true, {}, {{0, 0}}},
        {"DrawingML Arrow in 2:1", 13, wide, true, {{1, 50000}}, {{0, 16200}, {1, 5400}}},
        {"DrawingML Arrow pins a2 to 200000", 13, wide, true, {{1, 300000}}, {{0, 0}}},
        {"NoSmoking 9000 clamps", 57, square, false, {{0, 9000}}, {{0, 7200}}},
        {"NoSmoking DrawingML slot 0", 57, square, true, {}, {{0, 2700}}},
        {"NoSmoking DrawingML 18750", 57, square, true, {{0, 18750}}, {{0, 4050}}},
        {"NoSmoking DrawingML 50000 is a disc", 57, square, true, {{0, 50000}}, {{0, 10800}}},
        {"frame 49999", 319, square, true, {{0, 49999}}, {{0, 10799}}},
        {"nonIsoscelesTrapezoid doubles the half inset", 337, square, true, {{0, 25001}}, {{0, 2700}, {2, 5400}}},
        {"Hexagon DrawingML in 2:1", 9, wide, true, {{0, 50000}}, {{0, 5400}}},
        {"Octagon DrawingML default", 10, square, true, {}, {{0, 6326}}},
        {"mathMinus in 2:1", 308, wide, true, {}, {{0, 1270}}},
        {"diagStripe 50000 in all three", 322, square, true, {}, {{0, 10800}, {1, 10800}, {2, 10800}}},
        {"BentConnector3 DrawingML not given", 34, square, true, {}, {{0, 10800}}},
        {"UpArrowCallout binary 30000 clamps", 79, square, false, {{0, 30000}}, {{0, 21600}, {2, 3600}}},
        {"UpArrowCallout DrawingML default", 79, square, true, {}, {{0, 7565}, {1, 5400}, {2, 5400}, {3, 8100}}},
        {"arrow callout shaft pinned to the head", 79, square, true, {{0, 80000}, {1, 20000}}, {{1, 6480}, {3, 6480}}},
        {"arrow callout box pinned to the head", 79, square, true, {{2, 60000}, {3, 60000}}, {{0, 12960}, {2, 12960}}},
        {"DownArrowCallout DrawingML default", 80, square, true, {}, {{0, 14035}, {2, 16200}}},
        {"UpDownArrowCallout box between the heads", 82, square, true, {{2, 40000}}, {{0, 8640}, {2, 8640}}},
        {"LeftArrowCallout head along the long side in 2:1", 77, wide, true, {{2, 150000}}, {{0, 16200}, {2, 16200}}},
        {"QuadArrow DrawingML in 2:1", 76, wide, true, {}, {{0, 1215}, {1, 2430}, {2, 2430}}},
        {"QuadArrow shaft pinned to the head, heads to what it leaves",
         76,
         square,
         true,
         {{0, 90000}, {1, 30000}, {2, 40000}},
         {{0, 6480}, {1, 6480}, {2, 4320}}},
        {"FoldedCorner binary default", 65, square, false, {}, {{0, 2700}, {1, 18900}}},
        {"FoldedCorner binary start to size", 65, square, false, {{0, 16200}}, {{0, 5400}, {1, 16200}}},
        {"FoldedCorner DrawingML in 2:1", 65, wide, true, {}, {{0, 1800}}},
        {"FoldedCorner DrawingML pins to 50000", 65, wide, true, {{0, 90000}}, {{0, 5400}}},
        {"Moon binary 20000 clamps", 184, square, false, {{0, 20000}}, {{0, 18900}}},
        {"Moon DrawingML 10000", 184, square, true, {{0, 10000}}, {{0, 2160}}},
        {"Moon DrawingML past 87500", 184, square, true, {{0, 95000}}, {{0, 18900}}},
        {"Moon DrawingML negative", 184, square, true, {{0, -5}}, {{0, 0}}},
        {"SmileyFace binary 20000 clamps", 96, square, false, {{0, 20000}}, {{0, 17520}}},
        {"SmileyFace binary 0 clamps", 96, square, false, {{0, 0}}, {{0, 15510}}},
        {"SmileyFace DrawingML default", 96, square, true, {}, {{0, 17519}}},
        {"SmileyFace DrawingML past 4653", 96, square, true, {{0, 10000}}, {{0, 17519}}},
        {"SmileyFace DrawingML below -4653", 96, square, true, {{0, -10000}}, {{0, 15509}}},
        {"SmileyFace DrawingML -2000", 96, square, true, {{0, -2000}}, {{0, 16082}}},
        {"Callout DrawingML converts", 41, square, true, {}, {{0, 4050}, {1, -1799}, {2, 24300}, {3, -8279}}},
        {"Sun DrawingML 10000 takes the least inset", 183, square, true, {{0, 10000}}, {{0, 2700}}},
        {"Sun DrawingML 60000 is held at 46875", 183, square, true, {{0, 60000}}, {{0, 10125}}},
        {"Sun binary 1000 clamps", 183, square, false, {{0, 1000}}, {{0, 2700}}},
        {"CurvedRightArrow binary default re-expressed", 102, square, false, {}, {{0, 4200}, {1, 8600}, {2, 5142}}},
        {"CurvedUpArrow binary clamps, then lengths",
         104,
         square,
         false,
         {{0, 0}, {1, 0}, {2, 30000}},
         {{0, 448}, {1, 10800}, {2, 21600}}},
        {"CurvedDownArrow DrawingML in 2:1", 105, wide, true, {}, {{0, 2700}, {1, 5400}}},
        {"BentArrow binary default re-expressed", 91, square, false, {}, {{0, 6358}, {1, 6079}, {2, 6500}, {3, 12158}}},
        {"BentArrow binary shaft top past the head: no negative thickness", 91, square, false, {{1, 9000}}, {{0, 0}}},
        {"BentArrow DrawingML bend held to the box", 91, wide, true, {{3, 100000}}, {{3, 9450}}},
        {"LeftUpArrow DrawingML default", 89, square, true, {}, {{0, 2700}, {1, 10800}, {2, 5400}, {4, 5400}}},
        {"LeftUpArrow shaft pinned to the heads", 89, square, true, {{0, 90000}, {1, 10000}}, {{0, 2160}}},
        {"LeftRightUpArrow keeps a2 in slot 10", 182, square, true, {{1, 30000}}, {{9, 30000}, {3, 12960}}},
        {"NotchedRightArrow keeps a1 in slot 10", 94, wide, true, {{0, 40000}}, {{9, 40000}, {1, 6480}, {0, 16200}}},
        {"QuadArrowCallout box extents in 2:1", 83, wide, true, {}, {{3, 5197}, {4, 2598}}},
        {"QuadArrowCallout box pinned by the heads",
         83,
         square,
         true,
         {{2, 40000}, {3, 90000}},
         {{2, 6800}, {3, 3999}}},
        {"BracketPair binary rescaled to the shorter side", 185, wide, false, {}, {{0, 1800}}},
        {"BracePair DrawingML pinned to 25000", 186, square, true, {{0, 40000}}, {{0, 5400}}},
        {"LeftBrace DrawingML default", 87, square, true, {}, {{0, 1799}, {1, 10800}}},
        {"LeftBrace corner pinned by the tip", 87, square, true, {{0, 30000}, {1, 20000}}, {{0, 2160}, {1, 4320}}},
        {"mathNotEqual below 70 degrees takes 70", 312, square, true, {{1, 100000}}, {{1, 70}}},
        {"mathNotEqual past 110 degrees takes 110", 312, square, true, {{1, 9000000}}, {{1, 110}}},
        {"Wave DrawingML below its ends", 64, square, true, {{0, -5}, {1, -20000}}, {{0, 0}, {1, 8640}}},
        {"Wave binary clamps", 64, square, false, {{0, 9000}, {1, 0}}, {{0, 4460}, {1, 8640}}},
        {"DoubleWave binary shift about 10800, doubled", 188, square, false, {{1, 12000}}, {{1, 1200}, {2, 2400}}},
        {"DoubleWave DrawingML in 2:1", 188, wide, true, {{1, 10000}}, {{0, 675}, {1, 2160}, {2, 4320}}},
        {"WedgeEllipseCallout DrawingML tip from the centre", 63, square, true, {}, {{0, 6301}, {1, 24300}}},
        {"BlockArc DrawingML default", 95, square, true, {}, {{0, 180}, {1, 0}, {2, 5400}, {3, 5400}}},
        {"BlockArc binary inner radius given", 95, square, false, {{1, 3000}}, {{2, 3000}, {3, 3000}}},
        {"Arc binary slot 4 when not given", 19, square, false, {}, {{0, 270}, {1, 0}, {3, 21600}}},
        {"Can DrawingML lid in 1:3", 22, {1000, 3000}, true, {}, {{0, 1799}}},
        {"mathMultiply pinned to 51965", 309, square, true, {{0, 90000}}, {{0, 11224}}},
        {"HorizontalScroll binary 9000 clamps", 98, square, false, {{0, 9000}}, {{0, 5400}}},
        {"EllipseRibbon DrawingML default", 107, square, true, {}, {{0, 5400}, {1, 5400}, {2, 18900}}},
        {"EllipseRibbon bow pinned to the fold", 107, square, true, {{0, 20000}, {2, 90000}}, {{1, 4320}, {2, 17280}}},
        {"EllipseRibbon2 DrawingML mirrored slots", 108, square, true, {}, {{0, 5400}, {1, 16200}, {2, 2700}}},
        {"Ribbon DrawingML default", 53, square, true, {}, {{0, 5400}, {1, 3600}, {2, 3600}}},
        {"Ribbon DrawingML pins", 53, square, true, {{0, 90000}, {1, 10000}}, {{0, 8100}, {1, 7199}, {2, 7199}}},
        {"Ribbon2 binary clamps", 54, square, false, {{0, 0}, {1, 0}}, {{0, 2700}, {1, 14400}}},
        {"Ribbon2 DrawingML slots exchanged", 54, square, true, {}, {{0, 18000}, {1, 5400}}},
        {"Ribbon2 DrawingML below the ends", 54, square, true, {{0, -5}, {1, 100}}, {{0, 21600}, {1, 8100}}},
        {"VerticalScroll DrawingML past 25000", 97, square, true, {{0, 30000}}, {{0, 5400}}},
        {"VerticalScroll DrawingML negative", 97, square, true, {{0, -5}}, {{0, 0}}},
        {"CircularArrow binary s3 0 takes 5400", 99, square, false, {{2, 0}}, {{2, 5400}}},
        {"CircularArrow binary s3 tested for 0, not for given", 99, square, false, {}, {{2, 5400}}},
        {"CircularArrow binary angles from 1/65536 degree",
         99,
         square,
         false,
         {{0, -90 * 65536}, {1, 45 * 65536}},
         {{0, -90}, {1, 45}}},
        {"CircularArrow DrawingML default", 99, square, true, {}, {{0, 180}, {1, 340}, {2, 5400}, {3, 2700}}},
        {"swooshArrow 0 takes 1", 334, square, true, {{0, 0}}, {{0, 0}, {1, 3600}}},
        {"swooshArrow in 2:1", 334, wide, true, {{0, 50000}}, {{0, 5400}, {1, 1800}}},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        ShapePtr s = Built(r.type, r.box, r.dml, r.given);
        for (const auto& [slot, value] : r.stored) {
            EXPECT_EQ(s->adjust[slot], value) << "slot " << slot + 1;
        }
    }
}

TEST_F(ShapeCatalogue, OutlinesTheRowsChoose)
{
    struct Case {
        const char* what;
        int16_t type;
        bool dml;
        std::vector<std::pair<int, int32_t>> given;
        uint8_t bullet;
        const char* segments;
    };
    const Case cases[] = {
        {"frame 50000 has no outline", 319, true, {{0, 50000}}, 0, "19:0 4:1 1:3 16:0 19:0 4:1 1:3 16:0 17:0"},
        {"frame 49999 has one", 319, true, {{0, 49999}}, 0, "4:1 1:3 16:0 4:1 1:3 16:0 17:0"},
        {"NoSmoking 9000: the disc", 57, false, {{0, 9000}}, 0, "5:1 16:0 16:0 17:0 18:0 5:1 17:0"},
        {"NoSmoking 0: circle and diagonal", 57, false, {{0, 0}}, 0, "18:0 5:1 16:0 4:1 1:1 17:0"},
        {"NoSmoking DrawingML 50000: disc without line", 57, true, {{0, 50000}}, 0, "19:0 5:1 17:0"},
        {"bullet 3: diamond polygon", 210, false, {}, 3, ""},
        {"bullet 4: petals", 210, false, {}, 4, "4:1 1:3 16:0 4:1 1:3 16:0 4:1 1:3 16:0 4:1 1:3 16:0 17:0"},
        {"bullet 7: arrow head", 210, false, {}, 7, "4:1 1:3 16:0 4:1 1:2 16:0 17:0"},
        {"bullet 8: check mark", 210, false, {}, 8, "4:1 1:17 16:0 17:0"},
        {"bullet 12: square polygon", 210, false, {}, 12, ""},
        {"bullet 1: the ellipse", 210, false, {}, 1, "5:1 16:0 17:0"},
        {"DrawingML blockArc: box arcs as the binary one", 95, true, {}, 0, "9:1 11:1 16:0 17:0"},
        {"DrawingML blockArc, a given sweep", 95, true, {{0, 9000000}, {1, 1800000}}, 0, "9:1 11:1 16:0 17:0"},
        {"DrawingML swooshArrow: quadratics", 334, true, {}, 0, "4:1 3:1 1:4 3:1 16:0 17:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapePtr s = Make(c.type, 0, 0, 3000, 3000);
        s->fromDrawingML = c.dml ? 1 : 0;
        s->bulletKind = c.bullet;
        for (const auto& [slot, value] : c.given) {
            s->adjust[slot] = value;
            s->adjustGiven[slot] = 1;
        }
        s->makeUnitShape();
        EXPECT_EQ(SegmentList(*s), c.segments);
        EXPECT_EQ(PointsUsed(*s) == 0 ? s->points.count() != 0 : PointsUsed(*s) == s->points.count(), true);
    }
}

TEST_F(ShapeCatalogue, PointsTheRowsPlace)
{
    // The check mark reaches x 22960 of the grid: past the right edge.
    ShapePtr check = Make(210, 0, 0, 21600, 21600);
    check->bulletKind = 8;
    check->makeUnitShape();
    int32_t right = 0;
    for (uint32_t i = 0; i < check->points.count(); ++i) {
        right = std::max(right, check->points.point(i).x);
    }
    EXPECT_NEAR(right, 22960, 2);

    // A DrawingML AccentCallout3's bar starts at y 7 of the grid, the binary one at the top.
    for (bool dml : {false, true}) {
        ShapePtr accent = Built(46, {21600, 21600}, dml);
        const uint32_t n = accent->points.count();
        ASSERT_EQ(n, 10u);
        EXPECT_NEAR(accent->points.point(8).y, dml ? 7 : 0, 1);
        EXPECT_NEAR(accent->points.point(9).y, 21600, 1);
    }

    // The binary no-smoking sign at its largest thickness: the disc, and on it the unfilled rim
    // of the holes the bar covers, the inner circle of radius 10800 - 7200 (clamped from 9000).
    for (int32_t thickness : {7200, 9000}) {
        SCOPED_TRACE(thickness);
        ShapePtr sign = Built(57, {21600, 21600}, false, {{0, thickness}});
        ASSERT_EQ(sign->points.count(), 6u);
        EXPECT_NEAR(sign->points.point(1).x, 10800, 1);
        EXPECT_NEAR(sign->points.point(3).x, 10800, 1);
        EXPECT_NEAR(sign->points.point(3).y, 10800, 1);
        EXPECT_NEAR(sign->points.point(4).x, 3600, 1);
        EXPECT_NEAR(sign->points.point(4).y, 3600, 1);
    }

    // The curved connectors pass through their bends: the cubics' end points.
    struct Bend {
        int16_t type;
        std::vector<std::pair<int, int32_t>> given;
        std::vector<std::pair<uint32_t, BPoint>> through;  // vertex, point
    };
    const Bend bends[] = {
        {39, {{0, 5400}, {1, 16200}}, {{3, {5400, 8100}}, {6, {13500, 16200}}, {9, {21600, 21600}}}},
        {40,
         {{0, 5400}, {1, 10800}, {2, 16200}},
         {{3, {5400, 5400}}, {6, {10800, 10800}}, {9, {16200, 16200}}, {12, {21600, 21600}}}},
    };
    for (const Bend& bend : bends) {
        SCOPED_TRACE(bend.type);
        ShapePtr c = Built(bend.type, {21600, 21600}, false, bend.given);
        for (const auto& [vertex, at] : bend.through) {
            ASSERT_LT(vertex, c->points.count());
            EXPECT_NEAR(c->points.point(vertex).x, at.x, 1) << "vertex " << vertex;
            EXPECT_NEAR(c->points.point(vertex).y, at.y, 1) << "vertex " << vertex;
        }
    }

    // snip1Rect 50000 in a 2:1 box: the cut ends half the height down the right side.
    ShapePtr snip = Built(300, {6000, 3000}, true, {{0, 50000}});
    EXPECT_EQ(snip->geometry.width, 21600);
    EXPECT_EQ(snip->geometry.height, 10800);
    EXPECT_NEAR(snip->points.point(1).x, 4500, 2);
    EXPECT_NEAR(snip->points.point(2).y, 1500, 2);

    // The wedge's tip: below the box on the bottom side, on a side when inside.
    ShapePtr below = Built(61, {21600, 21600}, false);
    int32_t lowest = 0;
    for (uint32_t i = 0; i < below->points.count(); ++i) {
        lowest = std::max(lowest, below->points.point(i).y);
    }
    EXPECT_NEAR(lowest, 25920, 2);
    ShapePtr inside = Built(61, {21600, 21600}, false, {{0, 5000}, {1, 5000}});
    for (uint32_t i = 0; i < inside->points.count(); ++i) {
        const BPoint p = inside->points.point(i);
        EXPECT_TRUE(p.x >= 0 && p.x <= 21600 && p.y >= 0 && p.y <= 21600) << i;
    }
    // A tip on the diagonal (dy as far as dx scaled by H / W) faces no top or bottom: the
    // right side carries the wedge, the bottom's collapses onto its side.
    ShapePtr diagonal = Built(61, {21600, 21600}, false, {{0, 30000}, {1, 30000}});
    ASSERT_EQ(diagonal->points.count(), 16u);
    EXPECT_NEAR(diagonal->points.point(6).x, 30000, 2) << "the right side's wedge point";
    EXPECT_NEAR(diagonal->points.point(6).y, 30000, 2);
    EXPECT_NEAR(diagonal->points.point(10).y, 21600, 2) << "the bottom side's wedge point";

    // In a square box every proportional grid is 21600 by 21600.
    for (int16_t type : {300, 301, 302, 308, 319, 321, 336, 337}) {
        ShapePtr s = Built(type, {3000, 3000}, true);
        EXPECT_EQ(s->geometry.width, 21600) << type;
        EXPECT_EQ(s->geometry.height, 21600) << type;
    }

    // The binary heart is the binary format's, in its grid of 21615 by 21602: straight from the
    // tip up each side, its lobes through the heart's own points (thousandths of the box), each
    // an end of one of its pieces (the DrawingML heart's curves pass 20 to 50 twips off them in
    // this box); the DrawingML heart is another outline, in 21600.
    ShapePtr binaryHeart = Built(74, kBoxes[1], false);
    EXPECT_EQ(binaryHeart->geometry.width, 21615);
    EXPECT_EQ(binaryHeart->geometry.height, 21602);
    EXPECT_EQ(Built(74, kBoxes[1], true)->geometry.width, 21600);
    const double heart[][2] = {{495, 1000},        {10, 341.121495},   {0, 294.392523},   {0, 210.280374},
                               {25, 140.186916},   {75, 74.766355},    {95, 56.074766},   {165, 23.364486},
                               {210, 9.345794},    {320, 9.345794},    {395, 32.71028},   {435, 56.074766},
                               {460, 74.766355},   {490, 107.476636},  {510, 107.476636}, {540, 74.766355},
                               {565, 56.074766},   {605, 32.71028},    {680, 9.345794},   {790, 9.345794},
                               {835, 23.364486},   {905, 56.074766},   {925, 74.766355},  {975, 140.186916},
                               {1000, 210.280374}, {1000, 294.392523}, {990, 341.121495}};
    std::vector<BPoint> ends;  // the pieces' ends
    uint32_t at = 0;
    for (uint32_t g = 0; g < binaryHeart->geometry.segments.count(); ++g) {
        const _tagShapeSegment& seg = *binaryHeart->geometry.segments.at(g);
        const uint32_t step = seg.kind == 2 ? 3 : 1;
        for (uint32_t n = 0; n < (seg.kind == 1 || seg.kind == 2 || seg.kind == 4 ? seg.count : 0u); ++n) {
            at += step;
            ends.push_back(binaryHeart->points.point(at - 1));
        }
    }
    EXPECT_EQ(at, binaryHeart->points.count());
    for (const auto& k : heart) {
        const double x = k[0] * kBoxes[1].w / 1000, y = k[1] * kBoxes[1].h / 1000;
        double nearest = 1e9;
        for (const BPoint& e : ends) {
            nearest = std::min(nearest, std::hypot(e.x - x, e.y - y));
        }
        EXPECT_LE(nearest, 4) << k[0] << ", " << k[1];  // whole grid words, whole twips
    }
    ASSERT_GE(ends.size(), 3u);
    EXPECT_NEAR(ends[0].x, heart[0][0] * kBoxes[1].w / 1000, 4) << "from the tip";
    EXPECT_NEAR(ends[1].y, heart[1][1] * kBoxes[1].h / 1000, 4) << "straight up to the side";
    // The points are joined by straight chords: each cubic's control points lie on the chord
    // from its start to its end.
    uint32_t next = 0;
    BPoint from{};
    for (uint32_t g = 0; g < binaryHeart->geometry.segments.count(); ++g) {
        const _tagShapeSegment& seg = *binaryHeart->geometry.segments.at(g);
        const uint32_t step = seg.kind == 2 ? 3 : seg.kind == 1 || seg.kind == 4 ? 1 : 0;
        for (uint32_t n = 0; n < (step != 0 ? seg.count : 0u); ++n, next += step) {
            const BPoint to = binaryHeart->points.point(next + step - 1);
            for (uint32_t c = 0; c + 1 < step; ++c) {
                const BPoint k = binaryHeart->points.point(next + c);
                const double dx = to.x - from.x, dy = to.y - from.y;
                const double off = std::fabs(dx * (k.y - from.y) - dy * (k.x - from.x)) / std::hypot(dx, dy);
                EXPECT_LE(off, 4) << "cubic ending at " << to.x << ", " << to.y;
            }
            from = to;
        }
    }
}

// The second irregular seal against its published point list in a unit square of 1000 (x in
// steps of 5, y in 213ths), placed on the grid by its extremes: x 0 to 995 and y 9.39 to 1000
// span the grid. The list's steps leave up to 200 grid units; its fifth point repeats the
// seventh's x, 661 right of the notch the table holds, and is left out.
TEST_F(ShapeCatalogue, TheSecondIrregularSealFollowsItsPointList)
{
    const double list[][2] = {{530, 206.57277},  {690, 9.389671},   {670, 272.300469}, {830, 154.929577},
                              {785, 309.859155}, {995, 314.553991}, {785, 441.314554}, {850, 530.516432},
                              {755, 577.464789}, {870, 727.699531}, {680, 671.361502}, {690, 807.511737},
                              {560, 741.784038}, {535, 877.934272}, {455, 807.511737}, {400, 915.492958},
                              {350, 845.070423}, {230, 1000},       {220, 849.765258}, {60, 830.985915},
                              {155, 718.309859}, {0, 605.633803},   {185, 549.295775}, {55, 389.671362},
                              {250, 366.197183}, {210, 173.70892},  {395, 300.469484}, {450, 93.896714}};
    ShapePtr seal = Built(72, {21600, 21600}, false);
    ASSERT_EQ(seal->points.count(), std::size(list) + 1);
    for (size_t i = 0; i < std::size(list); ++i) {
        if (i == 4) {
            continue;
        }
        const double x = list[i][0] * 21600 / 995;
        const double y = (list[i][1] - 9.389671) * 21600 / (1000 - 9.389671);
        const BPoint p = seal->points.point(static_cast<uint32_t>(i));
        EXPECT_LE(std::hypot(p.x - x, p.y - y), 200) << "vertex " << i << " at " << p.x << ", " << p.y;
    }
}

// The binary folded corner's fold by its unit outline in a square of 1000, a1 the fold's start
// (the given value over 21.6, 875 by default): from the cut's lower end (a1, 1000) up to
// (250 + 0.75 a1, a1), then a curve by (500 + a1 / 2, 166.67 + 0.8333 a1) and
// (625 + 0.375 a1, the same) to the cut's upper end (1000, a1).
TEST_F(ShapeCatalogue, TheBinaryFoldRunsByItsUnitOutline)
{
    for (const int32_t start : {0, 10800, 18900, 5400}) {
        SCOPED_TRACE(start);
        ShapePtr fold = start == 0 ? Built(65, {21600, 21600}, false) : Built(65, {21600, 21600}, false, {{0, start}});
        const double a1 = (start == 0 ? 18900 : start) / 21.6;
        const double unit[][2] = {{a1, 1000},
                                  {250 + 0.75 * a1, a1},
                                  {500 + a1 / 2, 500.0 / 3 + a1 * 5 / 6},
                                  {625 + 0.375 * a1, 500.0 / 3 + a1 * 5 / 6},
                                  {1000, a1}};
        ASSERT_EQ(fold->points.count(), 10u);
        for (uint32_t i = 0; i < std::size(unit); ++i) {
            const BPoint p = fold->points.point(5 + i);
            EXPECT_NEAR(p.x, unit[i][0] * 21.6, 2) << "fold point " << i;
            EXPECT_NEAR(p.y, unit[i][1] * 21.6, 2) << "fold point " << i;
        }
    }
}

// The painter finds a box arc's sweep from its two ray points: a sweep too short to survive
// their rounding could come back as a whole turn, so the pen writes it as none.
TEST_F(ShapeCatalogue, ABoxArcTooShortForItsPointsIsWrittenAsNone)
{
    struct Case {
        double sweep;
        bool samePoints;
        int16_t kind;
    };
    const Case cases[] = {{0.1, true, 11}, {-0.1, true, 9}, {0, true, 9}, {0.6, false, 11}, {-30, false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        ShapePtr s = Make(1, 0, 0, 3000, 3000);
        kdw_preset::Build b{*s};
        kdw_preset::Pen p(b, true);
        p.move(10800, 5800);
        p.boxArcTo(5000, 5000, 270, c.sweep);
        p.finish();
        ASSERT_EQ(b.outline.vertexCount, 5);
        ASSERT_EQ(b.outline.segmentCount, 2);
        EXPECT_EQ(b.outline.segments[1].kind, c.kind);
        // The box about the centre (10800, 10800); the start on the ray at the top.
        EXPECT_EQ(b.words[2], 5800);
        EXPECT_EQ(b.words[5], 15800);
        EXPECT_EQ(b.words[6], 10800);
        EXPECT_EQ(b.words[7], 5800);
        EXPECT_EQ(b.words[8] == b.words[6] && b.words[9] == b.words[7], c.samePoints);
    }
}

TEST_F(ShapeCatalogue, RowsGivenInFullCarryTheirGuides)
{
    // The guide tables stated in full: the worked members, the callout and wedge equations,
    // the bevelled frame and the connectors (before the guides are consumed by the mapping).
    struct Guides {
        int16_t type;
        bool dml;
        uint32_t count;
    };
    const Guides rows[] = {{85, false, 5},
                           {86, false, 5},
                           {300, true, 2},
                           {41, false, 8},
                           {44, true, 8},
                           {52, false, 8},
                           {61, false, 37},
                           {62, true, 37},
                           {17, false, 37},
                           {84, false, 3},
                           {189, true, 3},
                           {34, false, 1},
                           {35, false, 5},
                           {38, false, 4},
                           {39, false, 15},
                           {40, true, 22},
                           {96, false, 3},
                           // Every line callout, and the rows whose counts the compact tables meet.
                           {42, false, 8},
                           {43, false, 8},
                           {45, false, 8},
                           {46, false, 8},
                           {47, false, 8},
                           {48, false, 8},
                           {49, false, 8},
                           {50, false, 8},
                           {51, false, 8},
                           {81, false, 8},
                           {82, false, 8},
                           {23, false, 2},
                           {55, false, 2},
                           {332, true, 0}};
    for (const Guides& g : rows) {
        SCOPED_TRACE(g.type);
        ShapePtr s = Make(g.type, 0, 0, kBoxes[1].w, kBoxes[1].h);
        s->fromDrawingML = g.dml ? 1 : 0;
        ASSERT_TRUE(kdw_preset::Dispatched(*s));
        EXPECT_EQ(s->geometry.guides.count(), g.count);
    }
}

TEST_F(ShapeCatalogue, GuideTablesKeepTheRowsCountsAndFeedTheirOutlines)
{
    struct Guides {
        int16_t type;
        bool dml;
        uint32_t count;
    };
    const Guides rows[] = {
        {53, true, 21},   {54, true, 28},   {58, false, 97},  {58, true, 97},   {18, false, 69},  {59, false, 69},
        {59, true, 69},   {92, false, 101}, {60, false, 133}, {60, true, 133},  {187, false, 5},  {187, true, 5},
        {15, false, 1},   {15, true, 1},    {308, true, 5},   {77, false, 6},   {78, true, 6},    {79, false, 6},
        {80, true, 6},    {81, false, 8},   {82, true, 8},    {183, false, 55}, {183, true, 55},  {313, true, 9},
        {19, false, 4},   {19, true, 4},    {22, false, 8},   {22, true, 8},    {324, true, 13},  {327, true, 27},
        {309, true, 26},  {334, true, 22},  {318, true, 7},   {337, true, 4},   {325, true, 20},  {326, true, 20},
        {93, false, 9},   {93, true, 9},    {94, false, 6},   {94, true, 6},    {184, false, 11}, {184, true, 11},
        {106, false, 21}, {95, false, 13},
    };
    for (const Guides& g : rows) {
        SCOPED_TRACE(std::to_string(g.type) + (g.dml ? " DrawingML" : " binary"));
        for (const Box& box : kBoxes) {
            ShapePtr s = Make(g.type, 0, 0, box.w, box.h);
            s->fromDrawingML = g.dml ? 1 : 0;
            ASSERT_TRUE(kdw_preset::Dispatched(*s));
            EXPECT_EQ(s->geometry.guides.count(), g.count);
            const std::vector<bool> read = GuidesTheOutlineReads(*s);
            for (size_t i = 0; i < read.size(); ++i) {
                EXPECT_TRUE(read[i]) << "guide " << i << " feeds no vertex";
            }
        }
    }
    // The binary no-smoking sign: one table of 17 for its three figures, which between them
    // read every guide.
    std::vector<bool> union17(17, false);
    for (int32_t t : {0, 2700, 7200}) {
        SCOPED_TRACE("NoSmoking " + std::to_string(t));
        ShapePtr s = Make(57, 0, 0, kBoxes[0].w, kBoxes[0].h);
        s->adjust[0] = t;
        s->adjustGiven[0] = 1;
        ASSERT_TRUE(kdw_preset::Dispatched(*s));
        ASSERT_EQ(s->geometry.guides.count(), 17u);
        const std::vector<bool> read = GuidesTheOutlineReads(*s);
        for (size_t i = 0; i < read.size(); ++i) {
            union17[i] = union17[i] || read[i];
        }
    }
    for (size_t i = 0; i < union17.size(); ++i) {
        EXPECT_TRUE(union17[i]) << "no-smoking guide " << i << " feeds no figure";
    }
}

// A table of our own carries no guide that nothing reads: where rows share a table, each
// takes only the guides its outline uses; the text rectangles' and connection sites' guides
// are read by their roles (shape_guide_roles_test.cpp). The tables given in full (line
// callouts, wedge equations, the four-segment connector) keep the guides they give; the
// binary no-smoking sign's three figures share one table (checked above).
TEST_F(ShapeCatalogue, EveryGuideOfOurOwnTablesFeedsTheOutline)
{
    const std::set<int> givenInFull = {17, 35, 41, 42, 43, 44, 45,  46,  47,  48, 49,
                                       50, 51, 52, 57, 61, 62, 178, 179, 180, 181};
    for (int t = 0; t <= 337; ++t) {
        if (givenInFull.count(t) != 0) {
            continue;
        }
        for (bool dml : {false, true}) {
            for (const Box& box : kBoxes) {
                ShapePtr s = Make(static_cast<int16_t>(t), 0, 0, box.w, box.h);
                s->fromDrawingML = dml ? 1 : 0;
                if (!kdw_preset::Dispatched(*s)) {
                    break;
                }
                SCOPED_TRACE(std::to_string(t) + (dml ? " DrawingML " : " binary ") + std::to_string(box.w) + "x" +
                             std::to_string(box.h));
                const std::vector<bool> read = GuidesTheOutlineReads(*s);
                for (size_t i = 0; i < read.size(); ++i) {
                    EXPECT_TRUE(read[i] || GuideBesidesTheOutline(static_cast<int16_t>(t), i))
                        << "guide " << i << " feeds no vertex";
                }
            }
        }
    }
}

TEST_F(ShapeCatalogue, ActionButtonsKeepTheirValueAndShadeEachSubPath)
{
    struct Button {
        int16_t type;
        std::vector<int32_t> shading;
    };
    const Button buttons[] = {
        {189, {2, 4, 3, 1}},          {190, {2, 4, 3, 1, 4, 3, 3}},    {191, {1, 4, 3, 2, 4, 4}},
        {192, {1, 4, 3, 2, 4, 1, 1}}, {193, {2, 4, 3, 1, 4}},          {194, {2, 4, 3, 1, 4}},
        {195, {2, 4, 3, 1, 4, 4}},    {196, {2, 4, 3, 1, 4, 4}},       {197, {2, 4, 3, 1, 4}},
        {198, {2, 4, 3, 1, 3, 4}},    {199, {2, 4, 3, 1, 4, 4, 4, 4}}, {200, {2, 4, 3, 1, 4}},
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.type);
        ShapePtr s = Built(button.type, kBoxes[1], false);
        ASSERT_EQ(s->geometry.shading.count(), button.shading.size());
        for (uint32_t i = 0; i < s->geometry.shading.count(); ++i) {
            EXPECT_EQ(s->geometry.shading[i], button.shading[i]) << i;
        }
        EXPECT_EQ(s->adjust[0], 1400) << "the binary default";
        EXPECT_EQ(s->xLock, 10800);
        EXPECT_EQ(s->yLock, 10800);
        EXPECT_EQ(Built(button.type, kBoxes[0], false, {{0, 20000}})->adjust[0], 20000) << "no clamp";
        EXPECT_EQ(Built(button.type, kBoxes[0], true)->adjust[0], 0) << "a DrawingML slot as given";
        EXPECT_EQ(Built(button.type, kBoxes[0], true, {{0, 3000}})->adjust[0], 3000);
    }
}

// The locks hold the grid to the box's shorter side from its top-left corner; an icon still
// sits about the box's centre, in wide, tall and square boxes, from either source. A
// DrawingML icon's side is 3/4 of the shorter side, a binary one's 3/4 of the face inside
// its bevels. In a box of 5:4 the forward icon's tip lands on the grid's right edge, which
// a lock would carry to the box's; in a box of 4:5 the return arrow's arcs end on the grid's
// bottom edge.
TEST_F(ShapeCatalogue, ActionButtonIconsSitAboutTheBoxCentre)
{
    constexpr uint32_t kFramePoints = 20;  // the bevelled frame's five sub-paths
    const Box boxes[] = {kBoxes[0], kBoxes[1], kBoxes[2], {3750, 3000}, {3000, 3750}};
    for (int16_t type : {190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200}) {
        for (const Box& box : boxes) {
            for (bool dml : {false, true}) {
                for (int32_t bevel : {0, 1400, 5000}) {
                    SCOPED_TRACE(std::to_string(type) + " box " + std::to_string(box.w) + "x" + std::to_string(box.h) +
                                 (dml ? " DrawingML" : " binary") + " bevel " + std::to_string(bevel));
                    ShapePtr s = Built(type, box, dml, {{0, bevel}});
                    ASSERT_GT(s->points.count(), kFramePoints);
                    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
                    for (uint32_t i = kFramePoints; i < s->points.count(); ++i) {
                        left = std::min(left, s->points.point(i).x);
                        right = std::max(right, s->points.point(i).x);
                        top = std::min(top, s->points.point(i).y);
                        bottom = std::max(bottom, s->points.point(i).y);
                    }
                    const double face = dml ? 1 : (21600 - 2 * bevel * 21599.0 / 21600) / 21600;
                    const int32_t side = static_cast<int32_t>(std::min(box.w, box.h) * 3 / 4 * face);
                    // Each icon stays in its square, and but the question mark, narrower than
                    // its square, reaches across it one way at least.
                    EXPECT_TRUE(type == 191 || std::abs(right - left - side) <= 3 || std::abs(bottom - top - side) <= 3)
                        << left << " " << right << " " << top << " " << bottom << " side " << side;
                    EXPECT_GE(left, box.w / 2 - side / 2 - 3);
                    EXPECT_LE(right, box.w / 2 + side / 2 + 3);
                    EXPECT_GE(top, box.h / 2 - side / 2 - 3);
                    EXPECT_LE(bottom, box.h / 2 + side / 2 + 3);
                }
            }
        }
    }
}

// The binary thought bubbles lie along the line from the tip to the cloud's edge, spaced
// by its length; a tip on the edge (no line) keeps all three at the tip.
TEST_F(ShapeCatalogue, CloudCalloutBubblesRunFromTheTipToTheEdge)
{
    struct Tip {
        int32_t x, y;
        double middleX, bigX;  // the bubbles' centres along y = 10800
    };
    // From (32400, 10800) the edge is 10800 away: a gap of 1400, the middle bubble 3200 and
    // the big one 7600 from the tip.
    for (const Tip& t : {Tip{32400, 10800, 29200, 24800}, Tip{21600, 10800, 21600, 21600}}) {
        SCOPED_TRACE(t.x);
        ShapePtr s = Make(106, 0, 0, kBoxes[0].w, kBoxes[0].h);
        s->adjust[0] = t.x;
        s->adjust[1] = t.y;
        s->adjustGiven[0] = s->adjustGiven[1] = 1;
        ASSERT_TRUE(kdw_preset::Dispatched(*s));
        ASSERT_EQ(s->geometry.guides.count(), 21u);
        EXPECT_NEAR(s->getEqutionValue(12), t.middleX, 0.5);
        EXPECT_NEAR(s->getEqutionValue(16), t.bigX, 0.5);
        for (int y : {14, 18}) {
            EXPECT_NEAR(s->getEqutionValue(y), 10800, 0.5);
        }
    }
}

// The binary ring's table: its ends on the circle at the start angle and its mirror across
// the vertical, the inner radius held within the ring; a whole ring (90 degrees) keeps the
// pen's two circles.
TEST_F(ShapeCatalogue, BinaryBlockArcEndsLieOnItsCircles)
{
    struct Ring {
        double degrees;
        int32_t inner;
        double radius;  // the inner radius drawn
    };
    for (const Ring& r : {Ring{180, 5400, 5400}, Ring{45, 5400, 5400}, Ring{30, 20000, 10800}, Ring{150, -5, 0}}) {
        SCOPED_TRACE(r.degrees);
        ShapePtr s = Make(95, 0, 0, kBoxes[1].w, kBoxes[1].h);
        s->adjust[0] = static_cast<int32_t>(r.degrees * 65536);
        s->adjust[1] = r.inner;
        s->adjustGiven[0] = s->adjustGiven[1] = 1;
        ASSERT_TRUE(kdw_preset::Dispatched(*s));
        ASSERT_EQ(s->geometry.vertices.count(), 8u);
        auto value = [&](int16_t kind, int32_t v) { return kind == 1 ? s->getEqutionValue(v) : double(v); };
        std::vector<std::pair<double, double>> at;
        for (uint32_t i = 0; i < 8; ++i) {
            const _tagShapeVertices& v = *s->geometry.vertices.at(i);
            at.emplace_back(value(v.xKind, v.x), value(v.yKind, v.y));
        }
        const double a = r.degrees * 3.141592653589793 / 180, c = std::cos(a), n = std::sin(a);
        const std::pair<double, double> expected[] = {
            {0, 0},
            {21600, 21600},
            {10800 - 10800 * c, 10800 + 10800 * n},
            {10800 + 10800 * c, 10800 + 10800 * n},
            {10800 - r.radius, 10800 - r.radius},
            {10800 + r.radius, 10800 + r.radius},
            {10800 + r.radius * c, 10800 + r.radius * n},
            {10800 - r.radius * c, 10800 + r.radius * n},
        };
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(at[i].first, expected[i].first, 0.5) << "vertex " << i;
            EXPECT_NEAR(at[i].second, expected[i].second, 0.5) << "vertex " << i;
        }
    }
    ShapePtr whole = Make(95, 0, 0, kBoxes[1].w, kBoxes[1].h);
    whole->adjust[0] = 90 * 65536;
    whole->adjustGiven[0] = 1;
    ASSERT_TRUE(kdw_preset::Dispatched(*whole));
    EXPECT_EQ(whole->geometry.guides.count(), 0u);
    EXPECT_GT(whole->geometry.vertices.count(), 8u);
}

// A binary arc's angles are the square grid's and stretch with it: in a box of another aspect
// they stay as given, where DrawingML angles, seen on the box, are corrected for its aspect.
TEST_F(ShapeCatalogue, ArcAnglesAreCorrectedForTheBoxOnlyFromDrawingML)
{
    struct Case {
        double start, end;
    };
    for (const Box& box : {kBoxes[1], kBoxes[2]}) {
        for (const Case& c : {Case{200, 45}, Case{30, 300}, Case{270, 0}}) {
            SCOPED_TRACE(std::to_string(box.w) + "x" + std::to_string(box.h) + " " + std::to_string(c.start));
            ShapePtr binary = Make(19, 0, 0, box.w, box.h);
            binary->adjust[0] = static_cast<int32_t>(c.start * 65536);
            binary->adjust[1] = static_cast<int32_t>(c.end * 65536);
            binary->adjustGiven[0] = binary->adjustGiven[1] = 1;
            ASSERT_TRUE(kdw_preset::Dispatched(*binary));
            EXPECT_EQ(binary->adjust[0], static_cast<int32_t>(c.start));
            EXPECT_EQ(binary->adjust[1], static_cast<int32_t>(c.end));
            ShapePtr drawingML = Make(19, 0, 0, box.w, box.h);
            drawingML->fromDrawingML = 1;
            drawingML->adjust[0] = static_cast<int32_t>(c.start * 60000);
            drawingML->adjust[1] = static_cast<int32_t>(c.end * 60000);
            drawingML->adjustGiven[0] = drawingML->adjustGiven[1] = 1;
            ASSERT_TRUE(kdw_preset::Dispatched(*drawingML));
            auto start = static_cast<float>(c.start);
            auto end = static_cast<float>(c.end);
            getAngleToArcAngle(0, 0, 21600, 21600, box.w, box.h, start, end);
            EXPECT_EQ(drawingML->adjust[0], kdw_preset::Trunc(start));
            EXPECT_EQ(drawingML->adjust[1], kdw_preset::Trunc(end));
        }
    }
}

TEST_F(ShapeCatalogue, BinaryScrollsLockTheirRollsDrawingMLOnesNot)
{
    struct Lock {
        int16_t type;
        int32_t x, y;
    };
    for (const Lock& l : {Lock{97, 11000, 10800}, Lock{98, 10800, 11000}}) {
        SCOPED_TRACE(l.type);
        ShapePtr binary = Built(l.type, kBoxes[1], false);
        EXPECT_EQ(binary->xLock, l.x);
        EXPECT_EQ(binary->yLock, l.y);
        ShapePtr drawingML = Built(l.type, kBoxes[1], true);
        EXPECT_EQ(drawingML->xLock, kShapeLockUnset);
        EXPECT_EQ(drawingML->yLock, kShapeLockUnset);
    }
}

TEST_F(ShapeCatalogue, WavesSectionsTakeTheirControlPointsAsTheirSourceDefinesThem)
{
    // Each edge one cubic per period (the wave one, the double wave two) at the amplitude y1 from
    // the box's edge: the binary control points a quarter of the period's run in from each end
    // and three amplitudes above and below that height, DrawingML's a third in and 10/3
    // amplitudes out. A shift past 10800 shortens the top at the right and moves the bottom's
    // start as far.
    struct Case {
        int type, periods;
        bool dml;
        std::vector<std::pair<int, int32_t>> given;
        double y1, shift, parts, amplitudes;
    };
    const Case cases[] = {{64, 1, false, {{0, 2000}}, 2000, 0, 4, 3},
                          {64, 1, false, {{0, 4000}, {1, 12000}}, 4000, 2400, 4, 3},
                          {64, 1, false, {{0, 1000}, {1, 9000}}, 1000, -3600, 4, 3},
                          {64, 1, true, {{0, 10000}, {1, 0}}, 2160, 0, 3, 10.0 / 3},
                          {188, 2, false, {{0, 1400}}, 1400, 0, 4, 3},
                          {188, 2, false, {{0, 2230}, {1, 12240}}, 2230, 2880, 4, 3},
                          {188, 2, false, {{0, 0}, {1, 9360}}, 0, -2880, 4, 3},
                          {188, 2, true, {{0, 10000}, {1, 0}}, 2160, 0, 3, 10.0 / 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.dml ? " DrawingML " : " binary ") + std::to_string(c.y1) + " shift " +
                     std::to_string(c.shift));
        ShapePtr s = Built(c.type, {21600, 21600}, c.dml, c.given);
        const uint32_t perEdge = 1 + 3 * c.periods;
        ASSERT_EQ(s->points.count(), 2 * perEdge);
        const auto at = [&](uint32_t i, double x, double y) {
            EXPECT_NEAR(s->points.point(i).x, x, 2) << "point " << i;
            EXPECT_NEAR(s->points.point(i).y, y, 2) << "point " << i;
        };
        const double left = std::max(0.0, -c.shift), right = 21600 - std::max(0.0, c.shift);
        const double run = (right - left) / c.periods, in = run / c.parts, out = c.amplitudes * c.y1;
        const double y4 = 21600 - c.y1;
        at(0, left, c.y1);
        at(perEdge, right + c.shift, y4);  // the bottom from its right end back, as far shifted
        for (int k = 0; k < c.periods; ++k) {
            const double from = left + k * run, to = from + run;
            const uint32_t top = 1 + 3 * k, bottom = perEdge + 1 + 3 * k;
            at(top, from + in, c.y1 - out);
            at(top + 1, to - in, c.y1 + out);
            at(top + 2, to, c.y1);
            const double back = right + c.shift - k * run, ahead = back - run;
            at(bottom, back - in, y4 + out);
            at(bottom + 1, ahead + in, y4 - out);
            at(bottom + 2, ahead, y4);
        }
    }
}

// A built outline's sub-paths: whether each is filled and stroked, and the points it uses.
struct SubPath {
    bool filled = true, stroked = true;
    std::vector<BPoint> points;
};
std::vector<SubPath> SubPaths(const KDWShape& s)
{
    std::vector<SubPath> out(1);
    uint32_t next = 0;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        const _tagShapeSegment& g = *s.geometry.segments.at(i);
        for (uint64_t k = 0; k < PointsUsed(g) && next < s.points.count(); ++k) {
            out.back().points.push_back(s.points.point(next++));
        }
        out.back().filled &= g.kind != 18;
        out.back().stroked &= g.kind != 19;
        if (g.kind == 17) {
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}

// The binary callout's body runs the eleven arcs of its unit square (boxes and angles
// counter-clockwise, y down), each led by a straight piece from the last one's end; the
// DrawingML callout keeps the cloud's own body.
TEST_F(ShapeCatalogue, BinaryCloudCalloutBodyRunsItsUnitArcsJoinedByLines)
{
    struct Arc {
        double x, y, w, h, s, e;
    };
    const Arc arcs[] = {{90, 90, 310, 420, 45, 205},    {0, 330, 200, 280, 95, 235},    {20, 540, 200, 280, 136, 295},
                        {110, 400, 370, 540, 213, 297}, {360, 520, 320, 480, 215, 350}, {610, 520, 260, 360, 236, 360},
                        {680, 260, 320, 440, 280, 398}, {740, 120, 240, 330, 334, 434}, {670, 0, 230, 320, 0, 155},
                        {500, 0, 220, 360, 40, 155},    {310, 30, 250, 338, 45, 153}};
    auto at = [](const Arc& a, double degrees) {
        const double t = degrees * 3.141592653589793 / 180;
        return std::array<double, 2>{a.x + a.w / 2 + a.w / 2 * std::cos(t), a.y + a.h / 2 - a.h / 2 * std::sin(t)};
    };
    const Box square{21600, 21600};
    for (const auto& given : std::vector<std::vector<std::pair<int, int32_t>>>{{}, {{0, -8000}, {1, 30000}}}) {
        ShapePtr s = Built(106, square, false, given);
        const std::vector<SubPath> paths = SubPaths(*s);
        ASSERT_EQ(paths.size(), 15u) << SegmentList(*s);
        const std::vector<BPoint>& body = paths[0].points;
        ASSERT_EQ(body.size(), 100u) << "a move and 33 cubics";
        EXPECT_TRUE(paths[0].filled && paths[0].stroked);
        // Within two twips: the frame's whole twips and its mapping of the square.
        auto unit = [&](size_t i) { return std::array<double, 2>{body[i].x / 21.6, body[i].y / 21.6}; };
        auto expectNear = [&](size_t i, std::array<double, 2> q, const char* what) {
            const std::array<double, 2> p = unit(i);
            EXPECT_NEAR(p[0], q[0], 0.1) << what << " at point " << i;
            EXPECT_NEAR(p[1], q[1], 0.1) << what << " at point " << i;
        };
        // A lead: a cubic from point i whose control points lie on the line to `to`.
        auto expectLead = [&](size_t i, std::array<double, 2> to) {
            const std::array<double, 2> from = unit(i);
            for (int c = 1; c <= 3; ++c) {
                expectNear(i + c, {from[0] + (to[0] - from[0]) * c / 3, from[1] + (to[1] - from[1]) * c / 3},
                           "a lead's point");
            }
        };
        size_t i = 0;
        for (size_t k = 0; k < std::size(arcs); ++k) {
            const Arc& a = arcs[k];
            if (k > 0) {
                expectLead(i, at(a, a.s));
                i += 3;
            }
            expectNear(i, at(a, a.s), "an arc's start");
            expectNear(i + 3, at(a, (a.s + a.e) / 2), "an arc's middle");
            expectNear(i + 6, at(a, a.e), "an arc's end");
            i += 6;
        }
        expectLead(i, at(arcs[0], arcs[0].s));  // the closing line, back to the first start
        // The longest lead runs from the first arc's end to the second's start, 59 units.
        const std::array<double, 2> from = unit(6), to = unit(9);
        EXPECT_GT(std::hypot(from[0] - to[0], from[1] - to[1]), 55);
        for (size_t k = 1; k <= 11; ++k) {
            EXPECT_TRUE(!paths[k].filled && paths[k].stroked) << "inner arc " << k;
        }
    }
    // The DrawingML callout and the cloud share their body and inner arcs.
    ShapePtr callout = Built(106, square, true, {}), cloud = Built(323, square, true, {});
    const std::vector<SubPath> a = SubPaths(*callout), b = SubPaths(*cloud);
    ASSERT_EQ(a.size(), b.size() + 3);
    for (size_t k = 0; k < b.size(); ++k) {
        ASSERT_EQ(a[k].points.size(), b[k].points.size()) << "sub-path " << k;
        for (size_t i = 0; i < b[k].points.size(); ++i) {
            EXPECT_EQ(a[k].points[i].x, b[k].points[i].x);
            EXPECT_EQ(a[k].points[i].y, b[k].points[i].y);
        }
    }
}

TEST_F(ShapeCatalogue, BinaryScrollsCurlAndLineAsTheirOwnOutline)
{
    // The body first; every other filled sub-path is a face without a line: the two curls'
    // dark faces (the first two, which the shading list takes) and the sheet behind the
    // lower curl. The vertical scroll curls at the top left and the bottom left, the
    // horizontal one at the left below the top and at the top right; no line runs along the
    // far roll.
    struct Box2 {
        double l, t, r, b;
    };
    struct Case {
        int16_t type;
        Box2 (*curls)(double ch);
        bool (*lineAllowed)(BPoint q, double ch);
    };
    constexpr double side = 21600;
    const Case cases[] = {
        {97,
         [](double ch) {
             return Box2{ch, 0, 2 * ch, ch};
         },
         [](BPoint q, double ch) { return q.y < side - ch - 2 || q.x <= ch + 2; }},
        {98,
         [](double ch) {
             return Box2{0, ch, ch, 2 * ch};
         },
         [](BPoint q, double ch) { return q.x < side - ch - 2 || q.y <= ch + 2; }},
    };
    const auto within = [](const SubPath& p, Box2 box) {
        for (const BPoint& q : p.points) {
            EXPECT_GE(q.x, box.l - 2);
            EXPECT_LE(q.x, box.r + 2);
            EXPECT_GE(q.y, box.t - 2);
            EXPECT_LE(q.y, box.b + 2);
        }
    };
    for (const Case& c : cases) {
        for (double ch : {2700.0, 5400.0}) {
            SCOPED_TRACE(std::to_string(c.type) + " thickness " + std::to_string(ch));
            ShapePtr s = Built(c.type, {21600, 21600}, false, {{0, static_cast<int32_t>(ch)}});
            const std::vector<SubPath> paths = SubPaths(*s);
            std::vector<const SubPath*> faces;
            for (const SubPath& p : paths) {
                if (p.filled) {
                    faces.push_back(&p);
                } else {
                    EXPECT_TRUE(p.stroked);
                    for (const BPoint& q : p.points) {
                        EXPECT_TRUE(c.lineAllowed(q, ch)) << q.x << ", " << q.y;
                    }
                }
            }
            ASSERT_EQ(faces.size(), 4u);
            EXPECT_TRUE(faces[0]->stroked);
            for (size_t i = 1; i < faces.size(); ++i) {
                EXPECT_FALSE(faces[i]->stroked) << "face " << i;
            }
            const Box2 first = c.curls(ch);
            within(*faces[1], first);
            // The other curl: the vertical one's at the bottom left, the horizontal one's at
            // the top right, each with the sheet's face behind it.
            const Box2 second = c.type == 97 ? Box2{0, side - ch, ch, side} : Box2{side - ch, 0, side, ch};
            within(*faces[2], second);
            within(*faces[3], second);
        }
        // No thickness: a plain box.
        ShapePtr box = Built(c.type, {21600, 21600}, false, {{0, 0}});
        EXPECT_EQ(SegmentList(*box), "4:1 1:3 16:0 17:0") << c.type;
    }
}

// A binary scroll in a box of another aspect is its square build with what lies past the
// lock moved on by the extra length: both rolls keep the thickness and roundness they have
// in the square, the far roll at the far edge, at any thickness.
// The binary circular arrow's band runs from the box's circle in to the circle of radius s3;
// the head at its end stands across it from 13500 out from the centre (past the box) to an
// eighth of the side inside the band, its tip from their middle along the way the band runs,
// 8100 - s3 / 2 on. Points in a 21600 box are grid units.
TEST_F(ShapeCatalogue, BinaryCircularArrowBandsTheBoxAndHeadsPastIt)
{
    // The given angles are negated into y-up degrees, so on the screen the band runs
    // clockwise from s1 to s2 (degrees clockwise from east).
    struct Case {
        std::vector<std::pair<int, int32_t>> given;
        double inner;  // s3 as stored
        double start;  // the band's ends on the screen
        double end;
    };
    const Case cases[] = {{{}, 5400, 180, 0},
                          {{{2, 3000}}, 3000, 180, 0},
                          {{{2, 9000}}, 9000, 180, 0},
                          {{{0, -180 * 65536}, {1, 90 * 65536}}, 5400, 180, 90},
                          {{{0, 45 * 65536}, {1, 200 * 65536}}, 5400, 45, 200},
                          {{{0, 300 * 65536}, {1, 30 * 65536}}, 5400, 300, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inner) + " from " + std::to_string(c.start) + " to " + std::to_string(c.end));
        ShapePtr s = Built(99, {21600, 21600}, false, c.given);
        ASSERT_EQ(s->points.count(), 11u);
        const auto at = [&](uint32_t i, double x, double y) {
            EXPECT_NEAR(s->points.point(i).x, x, 2) << "point " << i;
            EXPECT_NEAR(s->points.point(i).y, y, 2) << "point " << i;
        };
        const auto onCircle = [&](uint32_t i, double r, double degrees) {
            const double a = degrees * M_PI / 180;
            at(i, 10800 + r * std::cos(a), 10800 + r * std::sin(a));
        };
        at(0, 0, 0);  // the outer edge's box: the whole box
        at(1, 21600, 21600);
        onCircle(2, 10800, c.end);  // the outer edge from the head back to the start
        onCircle(3, 10800, c.start);
        at(4, 10800 - c.inner, 10800 - c.inner);
        at(5, 10800 + c.inner, 10800 + c.inner);
        onCircle(6, c.inner, c.start);  // the inner edge out again to the head
        onCircle(7, c.inner, c.end);
        const double cosE = std::cos(c.end * M_PI / 180), sinE = std::sin(c.end * M_PI / 180);
        const double mid = (13500 + c.inner - 2700) / 2, on = 8100 - c.inner / 2;
        at(8, 10800 + (c.inner - 2700) * cosE, 10800 + (c.inner - 2700) * sinE);
        at(9, 10800 + mid * cosE - on * sinE, 10800 + mid * sinE + on * cosE);
        at(10, 10800 + 13500 * cosE, 10800 + 13500 * sinE);
    }
}

// Where the curved arrows' two bands cross near the tail, the right and down arrows draw the
// front band over the back one and the left and up arrows the back band over the front, as
// their presets stroke them: the band on top runs whole to the tail and holds its line, the
// other stops at the crossing point, which lies on the edges of both, and the front band's
// last edge comes back to where it started. In every box and at adjust values towards both
// ends that keep the bands apart.
TEST_F(ShapeCatalogue, TheCurvedArrowsBandOnTopAtTheTailRunsWholeToIt)
{
    struct Case {
        int16_t type;
        bool backOnTop;
        bool tailAcross;  // the tail is an edge of constant x (else of constant y)
        bool tailFar;     // at the box's far side (else at 0)
    };
    const Case cases[] = {
        {102, false, true, false}, {103, true, true, true}, {104, true, false, true}, {105, false, false, false}};
    using Given = std::vector<std::pair<int, int32_t>>;
    const Given binaryGiven[] = {{}, {{0, 10800}, {1, 21600}, {2, 0}}, {{2, 21600}}};
    const Given drawingMLGiven[] = {{}, {{0, 50000}, {1, 50000}, {2, 0}}, {{2, 100000}}};
    // A box arc's points: its box's two corners, then its start and end.
    auto onEllipse = [](const std::vector<BPoint>& arc, size_t at, BPoint p) {
        const double cx = (arc[at].x + arc[at + 1].x) / 2.0, cy = (arc[at].y + arc[at + 1].y) / 2.0;
        const double rx = std::abs(arc[at + 1].x - arc[at].x) / 2.0, ry = std::abs(arc[at + 1].y - arc[at].y) / 2.0;
        return std::abs(std::hypot((p.x - cx) / rx, (p.y - cy) / ry) - 1) < 0.002;
    };
    auto check = [&](const Case& c, double tail, const KDWShape& s) {
        const std::vector<SubPath> paths = SubPaths(s);
        ASSERT_EQ(paths.size(), 2u) << SegmentList(s);
        const std::vector<BPoint>& front = paths[0].points;
        const std::vector<BPoint>& back = paths[1].points;
        ASSERT_GE(front.size(), 10u);
        ASSERT_GE(back.size(), 6u);
        auto onTail = [&](BPoint p) { return std::abs((c.tailAcross ? p.x : p.y) - tail) <= 1; };
        // The front band's start, and the end of the back band's first arc (its inner edge).
        const BPoint start = front[0], backTurn = back[4];
        const BPoint crossing = c.backOnTop ? start : backTurn;
        EXPECT_TRUE(onEllipse(front, 1, crossing) && onEllipse(back, 1, crossing))
            << "the crossing (" << crossing.x << ", " << crossing.y << ") off the bands' edges";
        EXPECT_FALSE(onTail(crossing));
        EXPECT_EQ(onTail(start), !c.backOnTop) << "the front band's start";
        EXPECT_EQ(onTail(backTurn), c.backOnTop) << "the back band's inner edge's end";
        EXPECT_LE(std::hypot(front.back().x - start.x, front.back().y - start.y), 1)
            << "the front band's last edge ends at (" << front.back().x << ", " << front.back().y << ")";
        if (c.backOnTop) {
            EXPECT_TRUE(onTail(back[5])) << "the back band's line along the tail";
        }
    };
    for (const Case& c : cases) {
        for (const bool dml : {false, true}) {
            for (const Box& box : kBoxes) {
                for (const Given& given : dml ? drawingMLGiven : binaryGiven) {
                    SCOPED_TRACE(std::to_string(c.type) + (dml ? " DrawingML " : " binary ") + std::to_string(box.w) +
                                 "x" + std::to_string(box.h) + " with " + std::to_string(given.size()) + " given");
                    check(c, c.tailFar ? (c.tailAcross ? box.w : box.h) : 0, *Built(c.type, box, dml, given));
                }
            }
        }
    }
}

// A binary curved arrow's head length is re-expressed in the DrawingML meaning and then pinned
// by the outline's guides to what the band leaves at the tip, as a DrawingML one is: asked for
// the longest head, it draws the DrawingML build asked for more than the maximum, point for
// point. The band (8640 thick, the head 10368 wide: binary 11232 and 20736, DrawingML 40000
// and 48000, both exact in the square grid) leaves a head of at most 15116 grid units; each
// arrow is asked for it at its own end of the binary slot (left and up measure the head
// forwards, right and down from the far side), and once within the pin, where it is kept.
// At the clamps' far ends the same holds: the thinnest band (A2 at 16424 leaves 448 under the
// widest head, DrawingML 2075 and 50000) and no band or head at all (A1 at 21600, where A2 at
// 16424 would ask for a band below nothing).
TEST_F(ShapeCatalogue, TheCurvedArrowsPinABinaryHeadToWhatTheBandLeaves)
{
    constexpr Box square = {3000, 3000};
    struct Band {
        int32_t binary[2];     // slots 1 and 2 as given
        int32_t drawingML[2];  // the same band and head width
    };
    constexpr Band kMiddle = {{11232, 20736}, {40000, 48000}};
    constexpr Band kThinnest = {{10800, 16424}, {2075, 50000}};
    constexpr Band kNone = {{21600, 16424}, {0, 0}};
    struct Case {
        int16_t type;
        Band band;
        int32_t binaryHead;  // slot 3 as given
        int32_t drawingMLHead;
    };
    const Case cases[] = {
        {102, kMiddle, 0, 100000},       {103, kMiddle, 21600, 100000},   {104, kMiddle, 21600, 100000},
        {105, kMiddle, 0, 100000},       {102, kMiddle, 16200, 25000},    {103, kMiddle, 5400, 25000},
        {104, kMiddle, 5400, 25000},     {105, kMiddle, 16200, 25000},    {102, kThinnest, 0, 100000},
        {103, kThinnest, 21600, 100000}, {104, kThinnest, 21600, 100000}, {105, kThinnest, 0, 100000},
        {102, kNone, 0, 100000},         {103, kNone, 21600, 100000},     {104, kNone, 21600, 100000},
        {105, kNone, 0, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " band " + std::to_string(c.band.binary[0]) + "/" +
                     std::to_string(c.band.binary[1]) + " with a binary head of " + std::to_string(c.binaryHead));
        ShapePtr binary =
            Built(c.type, square, false, {{0, c.band.binary[0]}, {1, c.band.binary[1]}, {2, c.binaryHead}});
        ShapePtr drawingML =
            Built(c.type, square, true, {{0, c.band.drawingML[0]}, {1, c.band.drawingML[1]}, {2, c.drawingMLHead}});
        EXPECT_EQ(binary->adjust[0], drawingML->adjust[0]);
        EXPECT_EQ(binary->adjust[1], drawingML->adjust[1]);
        ASSERT_EQ(SegmentList(*binary), SegmentList(*drawingML));
        ASSERT_EQ(binary->points.count(), drawingML->points.count());
        for (uint32_t i = 0; i < binary->points.count(); ++i) {
            const BPoint p = binary->points.point(i), q = drawingML->points.point(i);
            EXPECT_LE(std::abs(p.x - q.x), 1) << "point " << i << " x";
            EXPECT_LE(std::abs(p.y - q.y), 1) << "point " << i << " y";
        }
    }
}

TEST_F(ShapeCatalogue, EllipseRibbonsCloseThePanelsSidesWithUnfilledLines)
{
    // The last sub-path: unfilled, two upright lines at the panel's sides, each from a corner
    // of the panel's edge to where the ear's edge meets that side.
    struct Case {
        int16_t type;
        Box box;
        std::vector<std::pair<int, int32_t>> given;
    };
    const Case cases[] = {{107, {21600, 21600}, {}},
                          {108, {21600, 21600}, {}},
                          {107, {9000, 3000}, {{0, 3000}, {1, 8000}}},
                          {108, {3000, 9000}, {{0, 8000}, {2, 6000}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.box.w) + "x" + std::to_string(c.box.h));
        ShapePtr s = Built(c.type, c.box, false, c.given);
        const uint32_t n = s->points.count();
        ASSERT_GE(n, 8u);
        const uint32_t segs = s->geometry.segments.count();
        ASSERT_GE(segs, 6u);
        EXPECT_EQ(SegmentList(*s).substr(SegmentList(*s).size() - 25), "18:0 4:1 1:1 4:1 1:1 17:0");
        const std::vector<bool> corners = BoxArcCorners(*s);
        const auto onOutline = [&](BPoint q) {
            for (uint32_t i = 0; i + 4 < n; ++i) {
                const BPoint o = s->points.point(i);
                if (!corners[i] && std::abs(o.x - q.x) <= 2 && std::abs(o.y - q.y) <= 2) {
                    return true;
                }
            }
            return false;
        };
        const int32_t side = static_cast<int32_t>(int64_t{s->adjust[0]} * c.box.w / 21600);
        for (uint32_t k = 0; k < 2; ++k) {
            const BPoint a = s->points.point(n - 4 + 2 * k), b = s->points.point(n - 3 + 2 * k);
            SCOPED_TRACE("side " + std::to_string(k));
            EXPECT_NEAR(a.x, k == 0 ? side : c.box.w - side, 2);
            EXPECT_EQ(a.x, b.x);
            EXPECT_GT(std::abs(a.y - b.y), c.box.h / 20);
            EXPECT_TRUE(onOutline(a));
            EXPECT_TRUE(onOutline(b));
        }
    }
}

// A ribbon's unit outline in the square of 1000: its ellipses' boxes (left, top, right,
// bottom) in drawing order, its lines (x0, y0, x1, y1) and the front's straight corners (x, y)
// in drawing order (the notches, the ends' and the panel's corners), from the two values.
// Each arc and ellipse segment's box in the unit square (a square shape of 21600), in drawing
// order, against the outline's, to a tenth of a unit.
void ExpectArcBoxesNear(const KDWShape& s, const std::vector<std::array<double, 4>>& expected)
{
    std::vector<std::array<double, 4>> drawn;
    uint32_t next = 0;
    for (uint32_t i = 0; i < s.geometry.segments.count(); ++i) {
        const _tagShapeSegment& g = *s.geometry.segments.at(i);
        const uint64_t used = PointsUsed(g);
        for (uint64_t k = 0; g.kind >= 9 && g.kind <= 12 && k < used; k += 4) {
            const BPoint lt = s.points.point(next + k), rb = s.points.point(next + k + 1);
            drawn.push_back({lt.x / 21.6, lt.y / 21.6, rb.x / 21.6, rb.y / 21.6});
        }
        next += used;
    }
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(drawn[i][k], expected[i][k], 0.1) << "ellipse " << i << " side " << k;
        }
    }
}

struct RibbonOutline {
    std::vector<std::array<double, 4>> ellipses, lines;
    std::vector<std::array<double, 2>> corners;
};
std::vector<std::array<double, 2>> RibbonCorners(double a1, double a2)
{
    const double h = a2 / 2;
    return {{0, 0},         {120, 500 - h}, {0, 1000 - a2}, {a1, 1000 - a2}, {1000 - a1, 1000 - a2}, {1000, 1000 - a2},
            {880, 500 - h}, {1000, 0}};
}
std::vector<std::array<double, 2>> Ribbon2Corners(double a1, double a2)
{
    return {{0, 1000 - a2},    {120, 1000 - a2 / 2},   {0, 1000},      {1000, 1000}, {880, 1000 - a2 / 2},
            {1000, 1000 - a2}, {1000 - a1, 1000 - a2}, {a1, 1000 - a2}};
}
std::array<double, 4> UnitBox(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }

// The ribbon: its front's six ellipses (the panel's bottom corners, the right end's curl and
// the panel's, the panel's left curl and the left end's), the two folds between the curls,
// the ends' inner edges down from the curls and the panel's sides.
RibbonOutline RibbonUnitOutline(double a1, double a2)
{
    const double h = a2 / 2;
    if (a2 == 0) {
        return {{}, {{a1, 0, a1, 1000}, {1000 - a1, 0, 1000 - a1, 1000}}, RibbonCorners(a1, a2)};
    }
    return {{UnitBox(a1, 1000 - h, 80, h), UnitBox(920 - a1, 1000 - h, 80, h), UnitBox(880 - a1, 0, 80, h),
             UnitBox(920 - a1, h, 80, h), UnitBox(a1, h, 80, h), UnitBox(50 + a1, 0, 80, h), UnitBox(50 + a1, 0, 80, h),
             UnitBox(a1, h, 80, h), UnitBox(920 - a1, h, 80, h), UnitBox(880 - a1, 0, 80, h)},
            {{std::trunc(130 + a1), std::trunc(2 * h), std::trunc(130 + a1), std::trunc(h / 2)},
             {std::trunc(880 - a1), std::trunc(2 * h), std::trunc(880 - a1), std::trunc(h / 2)},
             {a1, 0.75 * a2, a1, 1000 - a2 / 4},
             {1000 - a1, 0.75 * a2, 1000 - a1, 1000 - a2 / 4}},
            RibbonCorners(a1, a2)};
}

// The second ribbon: the ends' feet curl up (a third of the free height less each) behind the
// raised panel, whose bottom curls at its corners; the panel's top corners are quarters.
RibbonOutline Ribbon2UnitOutline(double a1, double a2)
{
    const double q = (1000 - a2) * 2 / 3, y1 = 1000 - q, y2 = a2 - q / 2;
    RibbonOutline o{{UnitBox(50 + a1, y1, 80, q), UnitBox(a1, y2, 80, q), UnitBox(920 - a1, y2, 80, q),
                     UnitBox(880 - a1, y1, 80, q), UnitBox(920 - a1, 0, 80, q), UnitBox(a1, 0, 80, q)},
                    {},
                    Ribbon2Corners(a1, a2)};
    if (a2 == 1000) {
        o.ellipses.clear();  // no height: the curls are their chords
    } else {
        for (const auto& fold : {UnitBox(50 + a1, y1, 80, q), UnitBox(a1, y2, 80, q), UnitBox(880 - a1, y1, 80, q),
                                 UnitBox(920 - a1, y2, 80, q)}) {
            o.ellipses.push_back(fold);
        }
        o.lines = {{std::trunc(130 + a1), std::trunc(y1 + q / 2), std::trunc(130 + a1), std::trunc(y2)},
                   {std::trunc(880 - a1), std::trunc(y1 + q / 2), std::trunc(880 - a1), y2}};
    }
    o.lines.push_back({a1, (1000 - a2) / 3, a1, a2});
    o.lines.push_back({1000 - a1, (1000 - a2) / 3, 1000 - a1, a2});
    return o;
}

TEST_F(ShapeCatalogue, TheBinaryRibbonsCurlAsTheirUnitOutline)
{
    // Built in a square of 21600 twips: the front (filled and stroked), the folds (dark faces
    // without a line, none when the fold has no height) and the lines, unfilled.
    struct Case {
        int16_t type;
        std::vector<std::pair<int, int32_t>> given;
        RibbonOutline (*outline)(double a1, double a2);
        bool folded;
    };
    const Case cases[] = {{53, {}, RibbonUnitOutline, true},
                          {53, {{0, 2700}, {1, 7200}}, RibbonUnitOutline, true},
                          {53, {{0, 8100}, {1, 1000}}, RibbonUnitOutline, true},
                          {53, {{0, 5400}, {1, 0}}, RibbonUnitOutline, false},
                          {54, {}, Ribbon2UnitOutline, true},
                          {54, {{0, 2700}, {1, 14400}}, Ribbon2UnitOutline, true},
                          {54, {{0, 8100}, {1, 20000}}, Ribbon2UnitOutline, true},
                          {54, {{0, 5400}, {1, 21600}}, Ribbon2UnitOutline, false}};
    for (const Case& c : cases) {
        ShapePtr s = Built(c.type, {21600, 21600}, false, c.given);
        const double a1 = s->adjust[0] * 1000.0 / 21600, a2 = s->adjust[1] * 1000.0 / 21600;
        SCOPED_TRACE(std::to_string(c.type) + " a1 " + std::to_string(a1) + " a2 " + std::to_string(a2));
        const RibbonOutline expected = c.outline(a1, a2);
        ExpectArcBoxesNear(*s, expected.ellipses);
        const std::vector<SubPath> paths = SubPaths(*s);
        ASSERT_EQ(paths.size(), c.folded ? 3u : 2u) << SegmentList(*s);
        EXPECT_TRUE(paths[0].filled && paths[0].stroked);
        EXPECT_TRUE(!c.folded || (paths[1].filled && !paths[1].stroked));
        // The front's straight corners in their order, each a point of the front (a whole
        // twip each way, as the lines below).
        size_t at = 0;
        for (const auto& corner : expected.corners) {
            while (at < paths[0].points.size() && (std::abs(paths[0].points[at].x / 21.6 - corner[0]) > 1.05 ||
                                                   std::abs(paths[0].points[at].y / 21.6 - corner[1]) > 1.05)) {
                ++at;
            }
            EXPECT_LT(at, paths[0].points.size())
                << "the front misses its corner (" << corner[0] << ", " << corner[1] << ")";
        }
        const SubPath& lines = paths.back();
        EXPECT_FALSE(lines.filled);
        ASSERT_EQ(lines.points.size(), 2 * expected.lines.size());
        for (size_t i = 0; i < expected.lines.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                const BPoint q = lines.points[2 * i + k / 2];
                // A whole twip each way: the unit points rounded onto the grid.
                EXPECT_NEAR((k % 2 == 0 ? q.x : q.y) / 21.6, expected.lines[i][k], 1.05) << "line " << i << " " << k;
            }
        }
    }
}

// An elliptic ribbon's unit outline in the square of 1000: every edge is a run of one half of
// an ellipse 1500 wide from x = -250 (the boxes in drawing order: the front's six, the folds'
// two), its lines (the folds' edges, the panel's sides) and its notches' heights (left, right).
struct EllipseRibbonOutline {
    std::vector<std::array<double, 4>> ellipses, lines;
    double leftNotch, rightNotch;
};

EllipseRibbonOutline EllipseRibbonUnitOutline(int16_t type, double a1, double a2, double a3)
{
    const bool lowered = type == 107;
    const double c = lowered ? (1000 - a3) * 8 : a3 * 8, e = 1000 - a1, lx = a1 + 130, rx = e - 130;
    const auto box = [&](double top) { return std::array<double, 4>{-250, top, 1250, top + c}; };
    const auto at = [&](double top, double x) {
        const double u = (x - 500) / 750, dy = c / 2 * std::sqrt(1 - u * u);
        return top + c / 2 + (lowered ? dy : -dy);
    };
    if (lowered) {
        const double t1 = c / 8 - c, t2 = a2 - c, t3 = 1000 - a2 - 7 * c / 8, t4 = 1000 - c;
        const double notch = std::trunc(at(t3, 1000) / 2);
        return {{box(t1), box(t2), box(t1), box(t3), box(t4), box(t3), box(t2), box(t2)},
                {{lx, at(t1, lx), lx, at(t2, lx)},
                 {rx, at(t1, rx), rx, at(t2, rx)},
                 {a1, at(t2, a1), a1, at(t3, a1)},
                 {e, at(t2, e), e, at(t3, e)}},
                notch,
                notch};
    }
    const double t1 = 0, t2 = 1000 - c / 8 - a2, t3 = a2, t4 = 1000 - c / 8;
    const double notch = at(t2, 1000) + (1000 - at(t2, 1000)) / 2;
    return {{box(t2), box(t1), box(t2), box(t4), box(t3), box(t4), box(t3), box(t3)},
            {{rx, at(t4, rx), rx, at(t3, rx)},
             {lx, at(t4, lx), lx, at(t3, lx)},
             {a1, at(t2, a1), a1, at(t3, a1)},
             {e, at(t2, e), e, at(t3, e)}},
            notch,
            notch};
}

TEST_F(ShapeCatalogue, TheBinaryEllipticRibbonsFollowTheirUnitArcs)
{
    // Built in a square of 21600 twips: the front (filled and stroked), the fold faces without
    // a line, the folds' edges and the panel's sides, unfilled. Both notches stand halfway down
    // the ears' outer edges, the raised ribbon's too.
    struct Case {
        int16_t type;
        std::vector<std::pair<int, int32_t>> given;
    };
    const Case cases[] = {
        {107, {}}, {107, {{0, 3000}, {1, 8000}, {2, 19800}}}, {108, {}}, {108, {{0, 7000}, {1, 14000}, {2, 1800}}}};
    for (const Case& c : cases) {
        ShapePtr s = Built(c.type, {21600, 21600}, false, c.given);
        const double a1 = s->adjust[0] / 21.6, a2 = s->adjust[1] / 21.6, a3 = s->adjust[2] / 21.6;
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(a1) + " " + std::to_string(a2) + " " +
                     std::to_string(a3));
        const EllipseRibbonOutline expected = EllipseRibbonUnitOutline(c.type, a1, a2, a3);
        ExpectArcBoxesNear(*s, expected.ellipses);
        const std::vector<SubPath> paths = SubPaths(*s);
        ASSERT_EQ(paths.size(), 4u) << SegmentList(*s);
        EXPECT_TRUE(paths[0].filled && paths[0].stroked);
        EXPECT_TRUE(paths[1].filled && !paths[1].stroked);
        std::vector<double> notches;
        for (const BPoint q : paths[0].points) {
            // A twip each way: the unit points scaled onto the grid and rounded.
            if (std::abs(q.x - 2592) <= 1 || std::abs(q.x - 19008) <= 1) {
                notches.push_back(q.y / 21.6);
            }
        }
        ASSERT_EQ(notches.size(), 2u);
        EXPECT_NEAR(notches[0], expected.rightNotch, 0.1);
        EXPECT_NEAR(notches[1], expected.leftNotch, 0.1);
        std::vector<BPoint> lines = paths[2].points;
        lines.insert(lines.end(), paths[3].points.begin(), paths[3].points.end());
        ASSERT_EQ(lines.size(), 2 * expected.lines.size());
        for (size_t i = 0; i < expected.lines.size(); ++i) {
            EXPECT_FALSE(paths[2 + i / 2].filled);
            for (int k = 0; k < 4; ++k) {
                const BPoint q = lines[2 * i + k / 2];
                EXPECT_NEAR((k % 2 == 0 ? q.x : q.y) / 21.6, expected.lines[i][k], 0.1) << "line " << i << " " << k;
            }
        }
    }
}

TEST_F(ShapeCatalogue, BinaryScrollsKeepTheirFarRollAtTheFarEdge)
{
    struct Case {
        int16_t type;
        Box box;
        bool across;  // the box wider than high: x past the x lock moves
        int32_t lock;
    };
    const Case cases[] = {{97, {6000, 1500}, true, 11000},
                          {97, {1500, 4500}, false, 10800},
                          {98, {6000, 1500}, true, 10800},
                          {98, {1500, 4500}, false, 11000}};
    for (const Case& c : cases) {
        for (int32_t thickness : {2700, 5400, 600}) {
            SCOPED_TRACE(std::to_string(c.type) + (c.across ? " wide " : " tall ") + std::to_string(thickness));
            const int32_t side = std::min(c.box.w, c.box.h);
            ShapePtr square = Built(c.type, Box{side, side}, false, {{0, thickness}});
            ShapePtr stretched = Built(c.type, c.box, false, {{0, thickness}});
            ASSERT_EQ(stretched->points.count(), square->points.count());
            ASSERT_GT(square->points.count(), 0u);
            int32_t edge = 0;  // the square build's far edge, in the points' units
            for (uint32_t i = 0; i < square->points.count(); ++i) {
                const BPoint q = square->points.point(i);
                edge = std::max(edge, c.across ? q.x : q.y);
            }
            int32_t far = 0;
            for (uint32_t i = 0; i < square->points.count(); ++i) {
                const BPoint q = square->points.point(i);
                const int32_t along = c.across ? q.x : q.y;
                const int32_t moved = int64_t{along} * 21600 > int64_t{edge} * c.lock ? 1 : 0;
                far += moved;
                const int32_t shift = moved * (edge * std::max(c.box.w, c.box.h) / side - edge);
                const BPoint p = stretched->points.point(i);
                EXPECT_NEAR(p.x, q.x + (c.across ? shift : 0), 2) << "point " << i;
                EXPECT_NEAR(p.y, q.y + (c.across ? 0 : shift), 2) << "point " << i;
            }
            EXPECT_GE(far, 7);  // the far roll's end and the sheet's corner by it
        }
    }
}

TEST_F(ShapeCatalogue, BoxesOfZeroWidthOrHeightBuildInTheSquareGridWithDefaults)
{
    for (const Preset& p : kPresets) {
        for (Box box : {Box{0, 3000}, Box{3000, 0}, Box{0, 0}}) {
            SCOPED_TRACE(std::to_string(p.type) + " box " + std::to_string(box.w) + "x" + std::to_string(box.h));
            ShapePtr s = Built(p.type, box, true, {{0, 40000}, {1, 40000}});
            EXPECT_EQ(s->geometry.width, 21600);
            EXPECT_EQ(s->geometry.height, 21600);
            ShapePtr fresh = Built(p.type, {3000, 3000}, true);
            // Slots no rule names keep their value; NoSmoking's rule runs for a non-zero slot only.
            if (kdw_preset::RowFor(p.type)->drawingMLCount != 0) {
                EXPECT_EQ(s->adjust[0], fresh->adjust[0]) << "the default, not the given value";
            }
        }
    }
}

TEST_F(ShapeCatalogue, ConversionsOfValuesNearTheIntLimitsSaturate)
{
    for (const Preset& p : kPresets) {
        for (int32_t v : {INT32_MAX, INT32_MIN, INT32_MAX - 1}) {
            SCOPED_TRACE(std::to_string(p.type) + " value " + std::to_string(v));
            // Sanitizers report a truncation that leaves the int range.
            ShapePtr s = Built(p.type, {6000, 1500}, true, {{0, v}, {1, v}, {2, v}, {3, v}});
            ShapePtr b = Built(p.type, {6000, 1500}, false, {{0, v}, {1, v}, {2, v}, {3, v}});
            EXPECT_EQ(s->shapeType, p.type);
        }
    }
    // Unpinned values convert in double: a stripe's and a wedge tip's.
    ShapePtr stripe = Built(322, {3000, 3000}, true, {{0, INT32_MAX}});
    EXPECT_EQ(stripe->adjust[0], static_cast<int32_t>(static_cast<double>(INT32_MAX) * 21600 / 100000));
    ShapePtr tip = Built(61, {3000, 3000}, false, {{0, INT32_MIN}, {1, INT32_MIN}});
    EXPECT_EQ(tip->adjust[0], INT32_MIN);
    // The DrawingML star's ratio is not pinned: its inner points go far out, as plain
    // coordinates, never read back as guide references or lengths near the box.
    ShapePtr star = Built(12, {21600, 21600}, true, {{0, INT32_MAX}, {1, INT32_MAX}});
    ASSERT_EQ(star->points.count(), 10u);
    for (uint32_t i : {7u, 9u}) {  // the inner points left of the centre
        EXPECT_LT(star->points.point(i).x, -1000000) << i;
    }
}

TEST_F(ShapeCatalogue, BuildingAgainAfterABoxChangeGivesWhatAFreshShapeGets)
{
    for (const Preset& p : kPresets) {
        for (bool dml : {false, true}) {
            SCOPED_TRACE(std::to_string(p.type) + (dml ? " DrawingML" : " binary"));
            ShapePtr again = Built(p.type, {6000, 1500}, dml, {{0, 30000}, {1, 20000}});
            again->setBox(0, 0, 1500, 4500);
            again->makeUnitShape();
            ShapePtr fresh = Built(p.type, {1500, 4500}, dml, {{0, 30000}, {1, 20000}});
            EXPECT_EQ(SegmentList(*again), SegmentList(*fresh));
            ASSERT_EQ(again->points.count(), fresh->points.count());
            for (uint32_t i = 0; i < fresh->points.count(); ++i) {
                EXPECT_EQ(again->points.point(i).x, fresh->points.point(i).x) << i;
                EXPECT_EQ(again->points.point(i).y, fresh->points.point(i).y) << i;
            }
            for (int k = 0; k < 10; ++k) {
                EXPECT_EQ(again->adjust[k], fresh->adjust[k]) << k;
            }
        }
    }
}

TEST_F(ShapeCatalogue, EveryPresetDrawsAtEveryBox)
{
    // Fill, a line with arrows at both ends and the shadow pass; the sanitizers judge.
    Bind(420, 320);
    for (const Preset& p : kPresets) {
        for (const Box& box : kBoxes) {
            for (bool dml : {false, true}) {
                ShapePtr s = Make(p.type, 150, 150, box.w, box.h);
                s->fromDrawingML = dml ? 1 : 0;
                s->bulletKind = 8;
                s->fillType = 1;
                s->fillColour = 0x336699;
                s->penStyle = 1;
                s->lineStyle = 1;
                s->lineWidth = 30;
                s->lineColour = 0;
                s->headArrow[0] = 1;
                s->tailArrow[0] = 2;
                s->shadow.kind = 1;
                s->shadow.offsetX = 45;
                s->shadow.offsetY = 45;
                s->makeUnitShape();
                Draw(*s, 1);
                Draw(*s, 0);
            }
        }
    }
    EXPECT_GT(Count(), 0);
}

// Hostile values in every slot (the int limits, alternating, -1) at degenerate and huge
// boxes, built and drawn: the sanitizers judge the conversions, the guides and the painter.
TEST_F(ShapeCatalogue, EveryPresetDrawsWithHostileValuesAtDegenerateBoxes)
{
    using Given = std::vector<std::pair<int, int32_t>>;
    auto every = [](int32_t even, int32_t odd) {
        Given g;
        for (int k = 0; k < 10; ++k) {
            g.emplace_back(k, k % 2 == 0 ? even : odd);
        }
        return g;
    };
    const Given sets[] = {every(INT32_MAX, INT32_MAX), every(INT32_MIN, INT32_MIN), every(INT32_MAX, INT32_MIN),
                          every(-1, -1)};
    const Box boxes[] = {{0, 0}, {0, 3000}, {3000, 0}, {1, 1}, {1, 4500}, {INT32_MAX / 4, 15}};
    // CI draws each preset at one box and set, turning through them along the table;
    // VORN_PRESET_HOSTILE_FULL=1 draws every preset at all of them.
    const char* full = std::getenv("VORN_PRESET_HOSTILE_FULL");
    const bool every_case = full != nullptr && std::string(full) == "1";
    Bind(64, 64);
    size_t row = 0;
    for (const Preset& p : kPresets) {
        ++row;
        for (size_t bi = 0; bi < std::size(boxes); ++bi) {
            const Box& box = boxes[bi];
            for (bool dml : {false, true}) {
                for (size_t si = 0; si < std::size(sets); ++si) {
                    const Given& given = sets[si];
                    if (!every_case &&
                        (bi != row % std::size(boxes) || si != row / std::size(boxes) % std::size(sets))) {
                        continue;
                    }
                    SCOPED_TRACE(std::to_string(p.type) + " box " + std::to_string(box.w) + "x" +
                                 std::to_string(box.h) + (dml ? " DrawingML" : " binary"));
                    ShapePtr s = Built(p.type, box, dml, given);
                    s->bulletKind = 8;
                    s->fillType = 1;
                    s->penStyle = 1;
                    s->lineStyle = 1;
                    s->lineWidth = 15;
                    s->headArrow[0] = 1;
                    s->tailArrow[0] = 2;
                    Draw(*s);
                }
            }
        }
    }
}

// The rows drawn with box arcs, quadrants and cut curves, at their pins' ends too (zero
// thickness, zero roll, a head the band's whole length): the sanitizers judge, and each
// still leaves ink.
TEST_F(ShapeCatalogue, BoxArcAndQuadrantRowsDrawAtTheirPinsEnds)
{
    using Given = std::vector<std::pair<int, int32_t>>;
    const Given sets[] = {{},
                          {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
                          {{0, 99999}, {1, 99999}, {2, 99999}, {3, 99999}, {4, 99999}},
                          {{0, -5}, {1, -5}, {2, -5}}};
    for (int16_t type : {74, 91, 97, 98, 101, 102, 103, 104, 105, 106, 323, 335}) {
        for (bool dml : {false, true}) {
            for (const Given& given : sets) {
                SCOPED_TRACE(std::to_string(type) + (dml ? " DrawingML " : " binary ") + std::to_string(given.size()));
                ShapePtr s = Built(type, kBoxes[0], dml, given);
                s->fillType = 1;
                s->fillColour = 0;
                s->penStyle = 1;
                s->lineStyle = 1;
                s->lineWidth = 15;
                s->lineColour = 0;
                Bind(210, 210);
                Draw(*s);
                EXPECT_GT(Count(), 0);
            }
        }
    }
}

}  // namespace
