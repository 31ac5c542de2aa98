// The arithmetic of the diagram layout algorithms: the linear algorithm's unit, the snake's
// grid, the cycle's circle and the composite root's aspect ratio. Every division here has a
// divisor a file can make 0 (factor sums of 0, no nodes, one node over part of a circle);
// such nodes are placed in the frame without dividing.
#pragma once

#include <cstdint>
#include <vector>

#include "ooxml/smartart_constraint.h"

// --- Linear ---

// The factor sum S of a row: negative factors (overlaps) are held back and taken from the
// next positive one rather than added.
class BCOfficeXLinearFactorSum {
public:
    void Add(double factor);
    double Sum() const { return sum_; }

private:
    double sum_ = 0;
    double pending_ = 0;
};

// The unit of a row of extent `extent` with `fixed` twips of absolute children and factor
// sum `sum`: int((extent - fixed) / sum), or the room itself when the sum is not positive or not finite.
int32_t LinearUnit(int32_t extent, int32_t fixed, double sum);

// The main length of a child whose value of the primary type is `value`: absolute values in
// points (x 24), factor-only values of its own type 0, infinite ones `unchanged`, the others
// factor x unit; held to the frame.
int32_t LinearChildMainLength(const _tagXCONST& value, bool refersToOwnType, int32_t unit, int32_t unchanged,
                              int32_t frameExtent);

// Boxes of a row laid edge to edge from `start` (or from `start` + extent backwards).
std::vector<int32_t> LinearMainPositions(const std::vector<int32_t>& lengths, int32_t start, int32_t extent,
                                         bool backwards);

// --- Snake ---

// Sizing input and result of a snake.
struct _tagCONSTCALC_INFO {
    int32_t count = 0;         // n: points of the repeating node
    double widthFactor = 1;    // node width factor
    double heightFactor = 1;   // f: the repeating node's relative h
    double spacingFactor = 0;  // o: the node's sp
    double nodeWidth = 0;      // D
    double nodeHeight = 0;     // E
    int16_t columns = 0;
    int16_t rows = 0;
    double spacing = 0;  // o x D
    int32_t transitionHeight = 1;
};

// Chooses the column count that makes the nodes largest in a W x H frame.
void FactToConstValue_SnakeAlg(_tagCONSTCALC_INFO& info, int32_t width, int32_t height);

// Snake parameters: the start corner, columns first, serpentine rows, centred last row.
enum BCOfficeXSnakeCorner : uint8_t { kXSnakeTopLeft = 0, kXSnakeTopRight, kXSnakeBottomLeft, kXSnakeBottomRight };
struct BCOfficeXSnakeParams {
    uint8_t corner = kXSnakeTopLeft;
    bool columnsFirst = false;
    bool reverseEveryOther = false;  // contDir revDir
    bool centreLastRow = false;
};

// The node cells of a snake grid, in the order the nodes fill them.
std::vector<BCOfficeXConstBox> SnakeCellBoxes(const _tagCONSTCALC_INFO& info, const BCOfficeXSnakeParams& params,
                                              const BCOfficeXConstBox& frame);

// A bent connector joining two rows spans the row it leaves: the spacings between its cells,
// and cells by where it starts (`bL`, `bR`, `bCtr` among `beginPoints`) and ends (`tL`, `tR`,
// `tCtr` among `endPoints`). `box` is the transition's box under the row's last cell.
BCOfficeXConstBox SnakeRowJoinBox(const _tagCONSTCALC_INFO& info, BCOfficeXConstBox box, uint32_t beginPoints,
                                  uint32_t endPoints);

// --- Cycle ---

struct BCOfficeXCyclePoint {
    int32_t x, y;
};

// Turns `point` about the origin by startAngle + span x index / count degrees (clockwise on
// screen, y growing downwards); a count of 0 turns it by the start angle alone.
BCOfficeXCyclePoint CalcRotatePoint(BCOfficeXCyclePoint point, int32_t index, int32_t count, int32_t startAngle,
                                    int32_t span);

// The angle divisor for k nodes: k over a whole turn, k - 1 over part of one (0 for one node
// over part of a turn, which then puts every node at the start angle).
int32_t CycleAngleDivisor(int32_t nodes, int32_t span);

// The nodes' centres on a circle of radius `radius` (abstract units) from the top.
std::vector<BCOfficeXCyclePoint> CycleNodePoints(int32_t nodes, int32_t radius, int32_t startAngle, int32_t span);

// Parameters of a cycle: `spanAng`, `stAng`, `ctrShpMap` fNode (the first node in the
// centre) and any `rotPath`.
struct BCOfficeXCycleParams {
    int32_t span = 360;
    int32_t startAngle = 0;
    bool centre = false;
    bool path = false;
};
// One node child's relative size; a height factor below 0 means none (the width serves).
struct BCOfficeXCycleItem {
    double widthFactor = 0;
    double heightFactor = -1;
};
// A cycle laid out in a frame.
struct BCOfficeXCycleFigure {
    std::vector<BCOfficeXConstBox> nodes;      // the node entries' boxes, in group order
    BCOfficeXConstBox fullCircle{0, 0, 0, 0};  // the square of a connector that runs all round
    BCOfficeXCyclePoint centre{0, 0};
    int32_t radius = 0;         // from the centre to the first node
    int32_t spacingHeight = 0;  // a connector's height
    double unitHeight = 0;      // the frame's length of one relative unit, vertically
    int32_t divisor = 0;
};
// The cycle's circle for `nodes` node entries of the group: `siblingSpacing` (sibSp) and
// `centreSpacing` (sp, with a centre node) as relative factors, `items` the node children's
// sizes (the centre one first), fitted to `frame`.
BCOfficeXCycleFigure MakeCycleFigure(const BCOfficeXCycleParams& params, int32_t nodes, double siblingSpacing,
                                     double centreSpacing, const std::vector<BCOfficeXCycleItem>& items,
                                     const BCOfficeXConstBox& frame);
// The two adjustment values of the arc between node X - 1 and node X.
struct BCOfficeXArcAngles {
    int32_t start, sweep;
};
BCOfficeXArcAngles CycleArcAngles(const BCOfficeXCycleParams& params, int32_t placed, int32_t divisor);

// What a cycle's connector box depends on in its connector's parameters.
struct BCOfficeXCycleConnectorKind {
    bool beginPoints = false;   // `begPts` given
    bool endPoints = false;     // `endPts` given
    bool around = false;        // runs all round the circle
    bool straightLine = false;  // a one-dimensional straight connector
};
// The length and height every connector of the figure takes, fixed by its first one: the
// circle's radius, less half the first ring node without end points and half the centre
// node without begin points; the spacing height, or without spacing the connector's own
// relative height `heightFactor` (0 or less: none) in the figure's units.
struct BCOfficeXCycleConnectorSize {
    int32_t length, height;
};
BCOfficeXCycleConnectorSize CycleConnectorSize(const BCOfficeXCycleFigure& figure, bool centreNode,
                                               const BCOfficeXCycleConnectorKind& kind, double heightFactor = 0);
// The box of the connector after `placed` nodes: the full-circle square when it runs all round;
// with a centre node, on the spoke to ring node `placed` (a straight line from halfway along it);
// otherwise halfway between the last node placed and the next.
BCOfficeXConstBox CycleConnectorBox(const BCOfficeXCycleFigure& figure, bool centreNode,
                                    const BCOfficeXCycleConnectorKind& kind, BCOfficeXCycleConnectorSize size,
                                    int32_t placed);

// --- Composite ---

// The root box after the `ar` parameter r: the box keeps ratio r inside itself, centred.
struct BCOfficeXAspectFit {
    BCOfficeXConstBox box;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};
BCOfficeXAspectFit CompositeAspectFit(const BCOfficeXConstBox& frame, double ratio);
