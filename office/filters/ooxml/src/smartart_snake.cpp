// The snake algorithm's grid: the column count that makes the nodes largest, and the cells in
// the order the nodes fill them.
#include <algorithm>
#include <cmath>

#include "ooxml/smartart_algorithms.h"
#include "ooxml/smartart_connector.h"
#include "smartart_engine.h"

namespace {

// A factor a file wrote as 0, negative, NaN or past any page keeps the grid computable.
double UsableFactor(double factor, double fallback)
{
    return std::isfinite(factor) && factor > 0 && factor < 1e6 ? factor : fallback;
}

// The grid is measured in node widths: a factor of the same length the node's width is a
// factor of is taken as a share of the node's width.
double InNodeWidths(const _tagXCONST& value, const _tagXCONST* nodeWidth)
{
    const bool shared = nodeWidth != nullptr && nodeWidth->kind == kXConstRelative &&
                        nodeWidth->source == value.source && std::isfinite(nodeWidth->value) && nodeWidth->value > 0;
    return shared ? value.value / nodeWidth->value : value.value;
}

struct SnakeSize {
    double width, height;
};

SnakeSize SizeForColumns(int32_t columns, int32_t count, double f, double o, double W, double H)
{
    const int32_t rows = (count + columns - 1) / columns;
    const double rowSpacing = (columns - 1) * o;
    const double columnSpacing = (rows - 1) * o;
    const double aspect = 1 / f;
    if (W / H < (rowSpacing + columns) / (columnSpacing + rows * f)) {
        const double D = W / (columns + rowSpacing);
        return {D, D / aspect};
    }
    const double E = H / (rows + columnSpacing * aspect);
    return {E * aspect, E};
}

}  // namespace

void FactToConstValue_SnakeAlg(_tagCONSTCALC_INFO& info, int32_t width, int32_t height)
{
    info.nodeWidth = info.nodeHeight = info.spacing = 0;
    info.columns = info.rows = 0;
    if (info.count <= 0)
        return;
    // No room: the nodes are placed in the frame with no size rather than by dividing by 0.
    if (width <= 0 || height <= 0) {
        info.columns = static_cast<int16_t>(std::min<int32_t>(info.count, INT16_MAX));
        info.rows = static_cast<int16_t>(std::min<int32_t>((info.count + info.columns - 1) / info.columns, INT16_MAX));
        return;
    }
    const double f = UsableFactor(info.heightFactor, 1);
    const double o =
        std::isfinite(info.spacingFactor) && info.spacingFactor > 0 ? std::min(info.spacingFactor, 1e6) : 0;
    // Columns past 16 bits could not be counted; a wider grid has cells under a twip anyway.
    const int32_t most = std::min<int32_t>(info.count, INT16_MAX);
    SnakeSize best{-1, 0};
    int32_t bestColumns = 1;
    for (int32_t c = 1; c <= most; ++c) {
        const SnakeSize size = SizeForColumns(c, info.count, f, o, width, height);
        if (size.width < best.width)
            break;
        best = size;
        bestColumns = c;
    }
    info.nodeWidth = best.width;
    info.nodeHeight = best.height;
    info.columns = static_cast<int16_t>(bestColumns);
    info.rows = static_cast<int16_t>(std::min<int32_t>((info.count + bestColumns - 1) / bestColumns, INT16_MAX));
    info.spacing = o * best.width;
}

std::vector<BCOfficeXConstBox> SnakeCellBoxes(const _tagCONSTCALC_INFO& info, const BCOfficeXSnakeParams& params,
                                              const BCOfficeXConstBox& frame)
{
    std::vector<BCOfficeXConstBox> cells;
    if (info.count <= 0 || info.columns <= 0 || info.rows <= 0)
        return cells;
    const double D = info.nodeWidth, E = info.nodeHeight, s = info.spacing;
    // Along a line of the grid (a row, or a column when columns come first) and across it.
    const int32_t perLine = info.columns;
    const double cellAlong = params.columnsFirst ? E : D;
    const double cellAcross = params.columnsFirst ? D : E;
    const int32_t lines = info.rows;
    const double alongRoom = params.columnsFirst ? frame.h : frame.w;
    const double acrossRoom = params.columnsFirst ? frame.w : frame.h;
    const double alongMargin = (alongRoom - cellAlong * perLine - s * (perLine - 1)) / 2;
    const double acrossMargin = (acrossRoom - cellAcross * lines - s * (lines - 1)) / 2;
    const bool rightStart = params.corner == kXSnakeTopRight || params.corner == kXSnakeBottomRight;
    const bool bottomStart = params.corner == kXSnakeBottomLeft || params.corner == kXSnakeBottomRight;
    const bool alongBackwards = params.columnsFirst ? bottomStart : rightStart;
    const bool acrossBackwards = params.columnsFirst ? rightStart : bottomStart;
    const double alongOrigin = params.columnsFirst ? frame.y : frame.x;
    const double acrossOrigin = params.columnsFirst ? frame.x : frame.y;
    const int32_t lastCount = info.count % perLine;
    cells.reserve(static_cast<size_t>(info.count));
    for (int32_t line = 0, placed = 0; line < lines && placed < info.count; ++line) {
        const bool last = line == lines - 1;
        int32_t inLine = std::min(perLine, info.count - placed);
        double lead = 0;  // from the line's near edge in its step direction
        bool backwards = alongBackwards;
        if (params.centreLastRow && last && lastCount != 0)
            lead = (perLine - lastCount) * (cellAlong + s) / 2;
        else if (!params.centreLastRow && params.reverseEveryOther && line % 2 == 1)
            backwards = !backwards;
        const double across = acrossBackwards
                                  ? acrossOrigin + acrossRoom - acrossMargin - (line + 1) * cellAcross - line * s
                                  : acrossOrigin + acrossMargin + line * (cellAcross + s);
        for (int32_t k = 0; k < inLine; ++k, ++placed) {
            const double step = lead + k * (cellAlong + s);
            const double along =
                backwards ? alongOrigin + alongRoom - alongMargin - step - cellAlong : alongOrigin + alongMargin + step;
            const BCOfficeXConstBox along_across{
                ClampConstLength(along, kXConstLengthLimit), ClampConstLength(across, kXConstLengthLimit),
                ClampConstLength(cellAlong, kXConstLengthLimit), ClampConstLength(cellAcross, kXConstLengthLimit)};
            cells.push_back(params.columnsFirst
                                ? BCOfficeXConstBox{along_across.y, along_across.x, along_across.h, along_across.w}
                                : along_across);
        }
    }
    return cells;
}

// --- the snake over a node's model ---

int MakeLayoutUnit_SnakeAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary)
{
    if (node.frame == nullptr || node.children.empty())
        return 0;
    BCOfficeXLayoutNode& repeated = *node.children[0];
    BCOfficeXLayoutNode* transition = node.children.size() > 1 ? node.children[1].get() : nullptr;
    if (repeated.frame == nullptr)
        return 0;
    _tagCONSTCALC_INFO info;
    info.count = static_cast<int32_t>(repeated.frame->points.size());
    const _tagXCONST* width = ValueOf(repeated, 0, kXConstW);
    const _tagXCONST* height = ValueOf(repeated, 0, kXConstH);
    info.heightFactor = height != nullptr && height->kind == kXConstRelative ? InNodeWidths(*height, width) : 1;
    const _tagXCONST* spacing = node.frame->GetConst(0, kXConstSp, false);
    info.spacingFactor = spacing != nullptr ? InNodeWidths(*spacing, width) : 0;
    const BCOfficeXConstBox frame = CurrentBox(*node.frame);
    FactToConstValue_SnakeAlg(info, frame.w, frame.h);
    const _tagXCONST* transitionHeight = transition != nullptr ? ValueOf(*transition, 0, kXConstH) : nullptr;
    // Across the line the transitions join, held to the frame as a node is.
    const int32_t across = SnakeParamsFrom(ParamsOf(node)).columnsFirst ? frame.w : frame.h;
    info.transitionHeight = transitionHeight != nullptr && transitionHeight->kind == kXConstRelative
                                ? std::max(ClampConstLength(transitionHeight->value * info.nodeWidth, across), 0)
                                : 1;
    return MakeConstSet_SnakeAlg(node, info, primary);
}

BCOfficeXConstBox SnakeRowJoinBox(const _tagCONSTCALC_INFO& info, BCOfficeXConstBox box, uint32_t beginPoints,
                                  uint32_t endPoints)
{
    const double d = info.nodeWidth, columns = info.columns;
    double width = (columns - 1) * info.spacing, x = box.x;
    if ((beginPoints & kXConnPtBL) != 0)
        width += (columns - 2) * d;
    else if ((beginPoints & kXConnPtBR) != 0)
        width += (columns - 1) * d;
    else if ((beginPoints & kXConnPtBCtr) != 0)
        width += (columns - 2) * d + d / 2;
    if ((endPoints & kXConnPtTL) != 0) {
        width += d;
    } else if ((endPoints & kXConnPtTR) != 0) {
        x += d;
    } else if ((endPoints & kXConnPtTCtr) != 0) {
        x += d / 2;
        width += d / 2;
    }
    box.x = HeldConstLength(x);
    box.w = std::max(HeldConstLength(width), 0);
    return box;
}

int MakeConstSet_SnakeAlg(BCOfficeXLayoutNode& node, const _tagCONSTCALC_INFO& info, _tagCONST_STDFACT* primary)
{
    BCOfficeXLayoutNode& repeated = *node.children[0];
    BCOfficeXLayoutNode* transition = node.children.size() > 1 ? node.children[1].get() : nullptr;
    const BCOfficeXSnakeParams params = SnakeParamsFrom(ParamsOf(node));
    const std::vector<BCOfficeXConstBox> cells = SnakeCellBoxes(info, params, CurrentBox(*node.frame));
    const int32_t gap = HeldConstLength(info.spacing);
    BCOfficeXConnInfoList connectors;
    std::vector<BCOfficeXDeferredConnector> deferred;
    for (size_t k = 0; k < cells.size(); ++k) {
        SetConstSet(repeated, cells[k], primary, nullptr, kXLinFromL, nullptr);
        if (transition == nullptr || transition->frame == nullptr || k + 1 == cells.size())
            continue;
        const BCOfficeXConstBox& a = cells[k];
        const BCOfficeXConstBox& b = cells[k + 1];
        const bool sameRow = params.columnsFirst ? a.x == b.x : a.y == b.y;
        uint8_t direction = kXLinFromL;
        BCOfficeXConstBox box;
        if (sameRow && !params.columnsFirst) {
            direction = b.x < a.x ? kXLinFromR : kXLinFromL;
            const int32_t left = b.x < a.x ? b.x + b.w : a.x + a.w;
            box = {left, HeldConstLength(a.y + (a.h - info.transitionHeight) / 2.0), gap, info.transitionHeight};
        } else if (sameRow) {
            direction = b.y < a.y ? kXLinFromB : kXLinFromT;
            const int32_t top = b.y < a.y ? b.y + b.h : a.y + a.h;
            box = {HeldConstLength(a.x + (a.w - info.transitionHeight) / 2.0), top, info.transitionHeight, gap};
        } else {
            direction = params.columnsFirst ? kXLinFromL : kXLinFromT;
            box = params.columnsFirst ? BCOfficeXConstBox{a.x + a.w, a.y, gap, a.h}
                                      : BCOfficeXConstBox{a.x, a.y + a.h, a.w, gap};
        }
        if (transition->AlgorithmType() == smartart_algorithm::kConnector) {
            if (_tagXCONNNODE_INFO* conn = GetConnData(*transition, connectors, direction)) {
                OfficeX_SetConnInfo(*transition, *conn, direction, repeated.frame, repeated.frame);
                if (conn->params->routing == kXConnBend && sameRow) {
                    box.y = HeldConstLength(box.y + box.h / 2.0);
                    box.h = 1;
                } else if (conn->params->routing == kXConnBend) {
                    box = SnakeRowJoinBox(info, box, conn->params->beginPoints, conn->params->endPoints);
                }
                deferred.push_back({transition, box, conn, direction});
                continue;
            }
        }
        SetConstSet(*transition, box, primary, nullptr, direction, nullptr);
    }
    PlaceDeferredConnectors(deferred, primary);
    return 1;
}
