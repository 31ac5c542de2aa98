// The VML path and formula language as the engine shape's custom geometry: vertices,
// segments, formula records and the view box (shape properties 3, 4, 2 and 1).
#pragma once

#include <cstdint>
#include <vector>

#include "model/kdw_template.h"
#include "wordproc/drawing/shape.h"

class CDocxShape;
struct CDocxDrawFormula;

namespace docx_vml {

// A path holds at most this many points (the rule of every shape path); the rest is dropped.
constexpr size_t kMaxPathPoints = kMaxShapePathPoints;
// Tokens of a path are cut back to their last comma past this length.
constexpr size_t kMaxPathToken = 1024;

// Segment types by VML path command.
enum SegmentType : uint16_t {
    kSegmentNone = 0,
    kSegmentLine = 1,
    kSegmentCurve = 2,
    kSegmentMove = 4,
    kSegmentAngleEllipse = 5,
    kSegmentAngleEllipseClosed = 6,
    kSegmentArc = 9,
    kSegmentArcTo = 10,
    kSegmentClockwiseArc = 11,
    kSegmentClockwiseArcTo = 12,
    kSegmentQuadrantX = 14,
    kSegmentQuadrantY = 15,
    kSegmentClose = 16,
    kSegmentEnd = 17,
    kSegmentNoFill = 18,
    kSegmentNoStroke = 19,
};

// Vertex coordinate kinds.
constexpr int16_t kVertexValue = 0;
constexpr int16_t kVertexFormula = 1;
constexpr int16_t kVertexAdjust = 327;

struct VmlPath {
    std::vector<shape_geometry::_tagShapeVertices> vertices;
    std::vector<shape_geometry::_tagShapeSegment> segments;
};

// The path string into vertices and segments.
void ShapePathAnalyze(const char* path, VmlPath& out);
// One command's segment type (a command of one or two letters).
uint16_t GetSegmentType(const char* command);
// The formula record of one v:f: the operation and its parameters with their reference bits.
shape_geometry::_tagCSCalculation FormulaRecord(const CDocxDrawFormula& formula);
// The operation code of a formula name ("sum" 0 ... "cos" 25; any other 0).
uint16_t GetEquationFlag(const char* name);
// A formula parameter into `value`; whether it is a reference.
bool GetEquationPara(int16_t& value, const char* text);

}  // namespace docx_vml
