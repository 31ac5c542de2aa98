// The layout engine's steps that call one another across the algorithms: a node's placement,
// each algorithm's entry, the connectors' binding and the views of a node's state they share.
#pragma once

#include <memory>
#include <vector>

#include "ooxml/smartart_layout.h"
#include "ooxml/smartart_params.h"

using BCOfficeXConnInfoList = std::vector<std::unique_ptr<_tagXCONNNODE_INFO>>;

// Places the node's next point at `box` and lays its children out.
void SetConstSet(BCOfficeXLayoutNode& node, BCOfficeXConstBox box, _tagCONST_STDFACT* primary,
                 _tagCONST_SECFACT* secondary, uint8_t direction, _tagXCONNNODE_INFO* connector);

int MakeLayoutUnit_LinearAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary, _tagCONST_SECFACT* secondary);
// The unit a perpendicular linear child with lines of its own gives (0 when it gives none):
// the cross extent shared among its lines; `sum` becomes its factor, recorded on its frame.
int32_t MakeLayoutUnit_LinearAlgbyChildNode(BCOfficeXLayoutNode& child, const _tagCONST_STDFACT& primary,
                                            int32_t crossExtent, double& sum, bool& ratioFlag);
// Places the current group in a content box of `height` x `width`.
int MakeConstSet_LinearAlg(BCOfficeXLayoutNode& node, int32_t height, int32_t width, _tagCONST_STDFACT* primary,
                           _tagCONST_SECFACT* secondary, const _tagCONST_STDFACT* reference = nullptr);
// Alignment helpers of the linear algorithm (alignments: 2 centre or near, 1 far or centre, 3
// near or far, by the helper): a child shrunk to its children's span, children to one edge.
void ChildNodeHorzAlign(BCOfficeXLayoutNode& node, uint8_t alignment);
void ChildNodeVertiAlign(BCOfficeXLayoutNode& node, uint8_t alignment);
void ChildNodeHorzNodeAlign(BCOfficeXLayoutNode& node, uint8_t alignment);
void ChildNodeVertNodeAlign(BCOfficeXLayoutNode& node, uint8_t alignment);
int MakeLayoutUnit_SnakeAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeConstSet_SnakeAlg(BCOfficeXLayoutNode& node, const _tagCONSTCALC_INFO& info, _tagCONST_STDFACT* primary);
int MakeLayoutUnit_CycleAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeLayoutUnit_ComptAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeConstSet_ComptAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary, _tagCONST_SECFACT* secondary);
// Moves the placed points of the children of group 0 (and theirs) by dx, dy.
void ChildNodeMoveOffset(BCOfficeXLayoutNode& node, int32_t dx, int32_t dy);
// Centres the root's children horizontally when together they are narrower than the root.
void ChildNodeHorzNodeCentetAlign(BCOfficeXLayoutNode& node);

// The connector occurrence of a `conn` node, appended to `list`; null without parameters.
_tagXCONNNODE_INFO* GetConnData(BCOfficeXLayoutNode& node, BCOfficeXConnInfoList& list, uint8_t direction);
void OfficeX_SetConnInfo(BCOfficeXLayoutNode& node, _tagXCONNNODE_INFO& info, uint8_t direction,
                         BCOfficeXDMPresFrame* previous, BCOfficeXDMPresFrame* next);
_tagXCONNALG_PARAM OfficeX_LoadConnData(const BCOfficeXLayoutNode& node);
// Gives a connector's shape node the shape chosen (0: none); a layout's `conn`, which leaves
// the shape to the connector, becomes an arrow to its end when the styles chose none.
void TakeConnShapeType(BCOfficeXShapeNode& shape, int16_t chosen);
// A circular arrow's centre and five adjustments from its ends (and the connector's `diam`
// value); true when the arrow runs the other way round (flipped).
bool AdjustCircularArrow(const BCOfficeXLayoutNode& node, BCOfficeXShapeNode& shape, BCOfficeXConnPoint p1,
                         BCOfficeXConnPoint p2, BCOfficeXConstBox& box, bool radial);
// A connector node's own children, in a row from its current point.
int MakeLayoutUnit_ConnAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeConstSet_ConnAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary, _tagCONST_SECFACT* secondary);

// A connector placed after the other children, once the boxes it joins are known.
struct BCOfficeXDeferredConnector {
    BCOfficeXLayoutNode* node;
    BCOfficeXConstBox box;
    _tagXCONNNODE_INFO* info;
    uint8_t direction;
};
void PlaceDeferredConnectors(const std::vector<BCOfficeXDeferredConnector>& deferred, _tagCONST_STDFACT* primary);

// Text fitting's measures: the widest line of the frame's text at `size` (twentieths), the
// base size a primFontSz value gives (twentieths; 20 without a value), and margins.
int32_t GetMaxAreaText(const BCOfficeXDMPresFrame& frame, int32_t size);
int32_t OfficeX_GetBaseFontSize(const BCOfficeXDMDataProperty& model, const _tagXCONST* value);
// The margin a value asks for: absolute (kind 5, `out` in twips) or a factor of the font size
// (kind 2, `out` the factor).
uint8_t OfficeX_GetMarginConstValue(const BCOfficeXLayoutNode& node, const _tagXCONST& value, double& out,
                                    bool horizontal);
double OfficeX_GetMarginSpecalConstValue(const BCOfficeXLayoutNode& node, const _tagXCONST& value, bool horizontal);

// The unit of a factor measured in font sizes: `PrimFontSzToConstUnit` of the factor's source
// frame for a factor sum of `sum`.
int32_t FontSizeUnit(const BCOfficeXDMDataProperty& model, const _tagCONST_STDFACT& factor, double sum);

// The node's algorithm parameters; none without an algorithm.
const BCOfficeXAlgPara& ParamsOf(const BCOfficeXLayoutNode& node);
// The box of the node's current point, or its frame's default box.
BCOfficeXConstBox CurrentBox(const BCOfficeXDMPresFrame& frame);
// The value of `type` for the point `point` of `node`'s frame; null without frame or value.
const _tagXCONST* ValueOf(const BCOfficeXLayoutNode& node, int point, uint8_t type);
// The child layout node an entry of a group names; null when out of range.
BCOfficeXLayoutNode* ChildAt(const BCOfficeXLayoutNode& node, int16_t index);
