// What the diagram algorithms read from their parameters: the linear row's direction and
// alignments, the snake's corner and flow, the cycle's angles, the text node's defaults and
// the connector's ends, routing and styles. Parameters are read as the layout reader records
// them (an id and the value's code), in the order written; later ones override earlier ones.
#pragma once

#include <cstdint>
#include <vector>

#include "ooxml/smartart_algorithms.h"
#include "ooxml/smartart_connector.h"
#include "ooxml/smartart_layout.h"

enum BCOfficeXParamId : uint8_t {
    kXParamAr = 2,
    kXParamAutoTxRot = 3,
    kXParamBegPts = 4,
    kXParamBegSty = 5,
    kXParamEndPts = 6,
    kXParamEndSty = 7,
    kXParamConnRout = 10,
    kXParamContDir = 11,
    kXParamCtrShpMap = 12,
    kXParamDim = 13,
    kXParamDstNode = 14,
    kXParamFlowDir = 16,
    kXParamGrDir = 17,
    kXParamHorzAlign = 19,
    kXParamLinDir = 20,
    kXParamNodeHorzAlign = 25,
    kXParamNodeVertAlign = 26,
    kXParamOff = 27,
    kXParamParTxLTRAlign = 28,
    kXParamParTxRTLAlign = 29,
    kXParamRotPath = 35,
    kXParamSpanAng = 41,
    kXParamSrcNode = 42,
    kXParamStAng = 43,
    kXParamStBulletLvl = 44,
    kXParamTxAnchorHorz = 46,
    kXParamTxAnchorHorzCh = 47,
    kXParamTxAnchorVert = 48,
    kXParamTxAnchorVertCh = 49,
    kXParamVertAlign = 52,
};

// The standard factor type a linear node's direction gives: w without parameters, w for a
// row, h for a column, 0 without a direction.
uint8_t GetStdFactTypeByLinDir(const BCOfficeXAlgPara* params);

// A linear row's direction and alignments (vertical a: 1 bottom, 2 middle, 3 top;
// horizontal b: 1 centre, 2 left, 3 right); node alignments 0 when not set.
struct BCOfficeXLinearAlign {
    uint8_t direction = kXLinFromL;
    uint8_t vertical = 2;
    uint8_t horizontal = 1;
    bool backwards = false;
    uint8_t nodeVertical = 0;
    uint8_t nodeHorizontal = 0;
};
BCOfficeXLinearAlign LinearAlignFromParams(const BCOfficeXAlgPara& params);

// Where the content of a row (width d) or column (height c) starts in the W x H box at
// (x, y), and how each child is aligned across it: 0 near end, 1 centre, 2 far end.
struct BCOfficeXLinearOrigin {
    int32_t x, y;
    uint8_t crossAlign;
};
enum : uint8_t { kXCrossNear = 0, kXCrossCentre = 1, kXCrossFar = 2 };
BCOfficeXLinearOrigin LinearContentOrigin(const BCOfficeXLinearAlign& align, bool column, const BCOfficeXConstBox& box,
                                          int32_t contentHeight, int32_t contentWidth);
// A child's cross position in a line of `length` from `start`.
int32_t AlignAcross(uint8_t crossAlign, int32_t start, int32_t length, int32_t size);

BCOfficeXSnakeParams SnakeParamsFrom(const BCOfficeXAlgPara& params);
BCOfficeXCycleParams CycleParamsFrom(const BCOfficeXAlgPara& params);
// The last `ar`, 0 without one.
double CompositeAspectRatioFrom(const BCOfficeXAlgPara& params);

// A text node's defaults before fitting: paragraph alignment (1 centre, 5 left, 6 right, 0
// none), anchor (2 bottom, 3 centre, 6 top, 0 none), anchor-centre (1, or 255 unset), bullet
// and the automatic rotation mode (1 `grav`).
struct BCOfficeXTextDefaults {
    uint8_t alignment = 1;
    uint8_t anchor = 3;
    uint8_t anchorCentre = 255;
    int32_t bullet = 0;
    uint8_t rotationMode = 0;
};
// `bulletEnabled` is the node's variable, negative when it has none.
BCOfficeXTextDefaults DiagramTextDefaults(const BCOfficeXAlgPara& params, int32_t bulletEnabled);

// The connector parameters a node's algorithm gives (source and destination frames are the
// caller's to look up); with a routing other than bend the shape type too.
_tagXCONNALG_PARAM ConnParamsFrom(const BCOfficeXAlgPara& params);
