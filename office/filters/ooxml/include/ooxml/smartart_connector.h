// Diagram connectors: the parameters of a connector node, the shape chosen from its routing
// and arrow styles, the binding to the frames it joins, and the geometry its ends and arcs
// are computed with.
#pragma once

#include <cstdint>

#include "ooxml/smartart_constraint.h"

class BCOfficeXDMPresFrame;

// Linear directions as the layout reader codes them.
enum BCOfficeXLinDir : uint8_t {
    kXLinFromB = 1,  // fromB
    kXLinFromL = 2,  // fromL
    kXLinFromR = 3,  // fromR
    kXLinFromT = 4,  // fromT
};
// Connector routings and dimensions.
enum BCOfficeXConnRouting : uint8_t {
    kXConnBend = 0,       // bend
    kXConnCurve = 1,      // curve
    kXConnLongCurve = 2,  // longCurve
    kXConnStraight = 3,   // stra
};
enum : uint8_t { kXConnOneDimension = 1, kXConnTwoDimensions = 2 };
// Arrow styles: 0 an arrow, 2 none.
enum : uint8_t { kXConnArrow = 0 /* arr */, kXConnNoArrow = 2 /* noArr */ };
// Connection point bits.
enum : uint32_t {
    kXConnPtAuto = 0,     // auto
    kXConnPtBCtr = 1,     // bCtr
    kXConnPtBL = 2,       // bL
    kXConnPtBR = 4,       // bR
    kXConnPtCtr = 8,      // ctr
    kXConnPtMidL = 16,    // midL
    kXConnPtMidR = 32,    // midR
    kXConnPtRadial = 64,  // radial
    kXConnPtTCtr = 128,   // tCtr
    kXConnPtTL = 256,     // tL
    kXConnPtTR = 512,     // tR
};
// Preset shapes a connector can become.
enum : int16_t {
    kXShapeRect = 1,
    kXShapeRightArrow = 13,
    kXShapeArc = 19,
    kXShapeLine = 20,
    kXShapeStraightConnector1 = 32,
    kXShapeBentConnector3 = 34,
    kXShapeLeftArrow = 66,
    kXShapeDownArrow = 67,
    kXShapeLeftRightArrow = 69,
    kXShapeUpDownArrow = 70,
    kXShapeBlockArc = 95,
    kXShapeCircularArrow = 99,
    kXShapeConn = 212,  // the layout's `conn`: the connector's own shape
};

// The connector parameters of one presentation frame.
struct _tagXCONNALG_PARAM {
    uint32_t beginPoints = 0;
    uint32_t endPoints = 0;
    int16_t shapeType = 0;  // 0: the layout's own shape
    uint8_t beginStyle = kXConnNoArrow;
    uint8_t endStyle = kXConnArrow;
    uint8_t routing = kXConnStraight;
    uint8_t dimension = kXConnTwoDimensions;
    uint8_t flags = 0;  // bit 0: bound
    uint16_t startOffset = 0;
    uint16_t endOffset = 0;
    BCOfficeXDMPresFrame* source = nullptr;
    BCOfficeXDMPresFrame* destination = nullptr;

    uint16_t StyleWord() const { return static_cast<uint16_t>(beginStyle + 256 * endStyle); }
    bool Bound() const { return (flags & 1) != 0; }
};

// One connector occurrence.
struct _tagXCONNNODE_INFO {
    _tagXCONNALG_PARAM* params = nullptr;
    int32_t startPoint = -1;
    int32_t endPoint = -1;
    int16_t shapeType = 0;
};

// The connector shape for the parameters' routing and styles; leaves `out` alone where the
// layout's own shape stays.
void OffceX_SetConnShapeType(const _tagXCONNALG_PARAM& params, uint8_t direction, int16_t& out);

// The offsets of a first binding, from the frame indices of the connector, its source and
// its destination; marks the parameters bound.
void BindConnOffsets(_tagXCONNALG_PARAM& params, int32_t connector, int32_t source, int32_t destination);

struct BCOfficeXConnPoint {
    int32_t x = 0, y = 0;
};

// The point of `bit` on a box; false for a mask of several bits.
bool GetConnectorPoint(BCOfficeXConnPoint& point, const BCOfficeXConstBox& box, uint32_t bit);
// Both ends, automatic ends refined towards each other.
void GetConnectorPoints(BCOfficeXConnPoint& p1, BCOfficeXConnPoint& p2, const BCOfficeXConstBox& box1,
                        const BCOfficeXConstBox& box2, uint32_t bits1, uint32_t bits2);

// Degrees from p1 to p2 with y turned upwards (both points' y are negated in place).
int32_t calcAngleBetweenTwoPoints(BCOfficeXConnPoint& p1, BCOfficeXConnPoint& p2);
int32_t GetDistanceBetweenTwoPoints(const BCOfficeXConnPoint& p1, const BCOfficeXConnPoint& p2);
// The centre of the circle of diameter d through p1 and p2 (c apart), and its square box.
BCOfficeXConnPoint GetPosWithIdenticalDistanceFromTwoPoints(BCOfficeXConstBox& box, const BCOfficeXConnPoint& p1,
                                                            const BCOfficeXConnPoint& p2, int32_t c, int32_t d,
                                                            bool flip);

// The five adjustment values of a circular arrow from `centre` to its ends.
struct BCOfficeXCircularArrowAdjust {
    int32_t values[5];
};
BCOfficeXCircularArrowAdjust CircularArrowAdjustments(BCOfficeXConnPoint centre, BCOfficeXConnPoint p1,
                                                      BCOfficeXConnPoint p2, bool flip);

// The rotation of a direction; whether it is not 0.
bool OfficeX_GetAngleByLinDir(uint8_t direction, int32_t& angle);
