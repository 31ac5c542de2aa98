// A DrawingML custom geometry (`custGeom`) read into the shape engine's own records: guide
// formulas as operations of three parameters, points whose coordinates are literals or
// references, path segments (command and count) and a text rectangle, which the engine's
// evaluators draw as they draw a template's geometry.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/kdw_template.h"
#include "opc/xml_glue.h"

class BCOfficeXShapeProperty;
class BCCustomGeometry;

// The children of a `path`: its drawing commands and their points.
class BCOfficeXPath : public TqCallbackBase {
public:
    explicit BCOfficeXPath(BCCustomGeometry* owner) : geometry(owner) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessPathChildElement(TQ_XML_Parser_Callback_Info* info);

    BCCustomGeometry* geometry;
};

// Guide operation codes and parameter references of the engine's guide records.
namespace custom_geometry {
constexpr uint16_t kOperationMask = 0x1FFF;
constexpr uint16_t kRef1 = 1 << 13;
constexpr int16_t kShapeWidth = 11;
constexpr int16_t kShapeHeight = 12;
constexpr int16_t kFirstAdjust = 327;
constexpr int16_t kFirstGuide = 1024;
// The operation that makes a 32-bit constant from two 16-bit halves: a + b * 65536 - c * 65536.
constexpr uint16_t kWideConstant = 23;
// The longest formula token kept: a longer one is cut.
constexpr int kTokenCapacity = 31;
}  // namespace custom_geometry

enum FennikOfficeXSegment : int16_t {
    kSegmentLine = 1,
    kSegmentCubic = 2,
    kSegmentQuadratic = 3,
    kSegmentMove = 4,
    kSegmentArc = 13,
    kSegmentClose = 16,
    kSegmentEnd = 17,
    kSegmentNoFill = 18,
    kSegmentNoStroke = 19,
};

class BCCustomGeometry : public TqCallbackBase {
public:
    explicit BCCustomGeometry(BCOfficeXShapeProperty* owner);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessCustomGeometryChildElement(TQ_XML_Parser_Callback_Info* info);

    void AddSegment(int16_t command, uint16_t count, bool onlyIfAny = false);
    void AddVertices(const char* x, const char* y);
    void SetVertex(int16_t& kind, int32_t& value, const char* text);
    void GetEquation(_tagCSCalculation& calculation, const char* formula);
    // 1 when parameter `slot` (0 to 2) of the last guide is a reference, 0 for a literal. A
    // literal past 16 bits becomes a reference to a constant guide added after the
    // document's guides, so that it keeps its value.
    int GetEquationPara(int16_t& parameter, const char* token, int length, int slot);
    int IsRegEquation(const char* name, int length) const;
    static int IsSimpleTypeCoord(int32_t& value, const char* text, int length);
    static uint16_t GetEquationFlag(const char* token);
    // The constant guides of wide literals appended and their references filled in: once,
    // when the geometry's element ends.
    void Finish();
    // The records as the engine's geometry property (the arrays its own), for a template;
    // null when the heap refuses any part of it.
    std::unique_ptr<KDWGeometryAtts> MakeGeometryAtts() const;

    BCOfficeXShapeProperty* owner;
    int32_t textLeft = 0;
    int32_t textTop = 0;
    int32_t textRight = 0;
    int32_t textBottom = 0;
    std::vector<_tagCSCalculation> calculations;
    std::vector<int32_t> guideNameCodes;
    std::vector<_tagShapeVertices> points;
    std::vector<_tagShapeSegment> segments;
    std::vector<int32_t> pathFillModes;
    std::unique_ptr<_TqRect> pathSize;
    uint8_t hasReference = 0;
    BCOfficeXPath path;

private:
    struct WideLiteral {
        uint32_t calculation;
        int slot;
        int32_t value;
    };
    void ReadTextRect(TQ_XML_Parser_Callback_Info* info);
    void ReadPathAttributes(TQ_XML_Parser_Callback_Info* info);
    std::vector<WideLiteral> wideLiterals;
    std::unordered_map<int32_t, int> firstGuideOfCode;  // the first guide of each name code
    bool finished = false;
};
