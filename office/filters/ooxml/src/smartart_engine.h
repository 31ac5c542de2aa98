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
int MakeLayoutUnit_SnakeAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeLayoutUnit_CycleAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);
int MakeLayoutUnit_ComptAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary);

// The connector occurrence of a `conn` node, appended to `list`; null without parameters.
_tagXCONNNODE_INFO* GetConnData(BCOfficeXLayoutNode& node, BCOfficeXConnInfoList& list, uint8_t direction);
void OfficeX_SetConnInfo(BCOfficeXLayoutNode& node, _tagXCONNNODE_INFO& info, uint8_t direction,
                         BCOfficeXDMPresFrame* previous, BCOfficeXDMPresFrame* next);
_tagXCONNALG_PARAM OfficeX_LoadConnData(const BCOfficeXLayoutNode& node);

// A connector placed after the other children, once the boxes it joins are known.
struct BCOfficeXDeferredConnector {
    BCOfficeXLayoutNode* node;
    BCOfficeXConstBox box;
    _tagXCONNNODE_INFO* info;
    uint8_t direction;
};
void PlaceDeferredConnectors(const std::vector<BCOfficeXDeferredConnector>& deferred, _tagCONST_STDFACT* primary);

// The node's algorithm parameters in the algorithms' form.
BCOfficeXLayoutParams ParamsOf(const BCOfficeXLayoutNode& node);
// The box of the node's current point, or its frame's default box.
BCOfficeXConstBox CurrentBox(const BCOfficeXDMPresFrame& frame);
// The value of `type` for the point `point` of `node`'s frame; null without frame or value.
const _tagXCONST* ValueOf(const BCOfficeXLayoutNode& node, int point, uint8_t type);
// The child layout node an entry of a group names; null when out of range.
BCOfficeXLayoutNode* ChildAt(const BCOfficeXLayoutNode& node, int16_t index);
