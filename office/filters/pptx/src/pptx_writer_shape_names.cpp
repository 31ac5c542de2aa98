// The names DrawingML gives the editor's shape types, patterns, line styles, dashes, arrows
// and placeholders, and the tests that sort frames before they are written.
#include <array>
#include <cstddef>

#include "ooxml/drawingml_shape.h"
#include "pptx_shape_codes.h"
#include "pptx/pptx_writer.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"

namespace {

// A name for each small code, null where the code has none.
template <std::size_t N>
const char* NameAt(const std::array<const char*, N>& names, int code)
{
    return code >= 0 && static_cast<std::size_t>(code) < N ? names[static_cast<std::size_t>(code)] : nullptr;
}

constexpr std::array<const char*, 55> kPatternNames = {
    nullptr,    "pct5",       "pct10",      "pct20",     "pct25",    "pct30",    "pct40",      "pct50",
    "pct70",    nullptr,      "dkHorz",     "dkVert",    "wdDnDiag", "wdUpDiag", "smCheck",    "trellis",
    "ltHorz",   "ltVert",     "ltDnDiag",   "ltUpDiag",  "smGrid",   nullptr,    nullptr,      nullptr,
    nullptr,    nullptr,      "pct60",      "pct75",     "pct80",    "pct90",    "lgCheck",    "lgGrid",
    "dotGrid",  "horzBrick",  "diagBrick",  "narVert",   "narHorz",  "dashVert", "dashHorz",   "dkDnDiag",
    "dkUpDiag", "dashDnDiag", "dashUpDiag", "solidDmnd", "openDmnd", "dotDmnd",  "lgConfetti", "smConfetti",
    "zigZag",   "divot",      "wave",       "shingle",   "weave",    "plaid",    "sphere",
};

constexpr std::array<const char*, 6> kCompoundNames = {nullptr, nullptr, "dbl", "thickThin", "thinThick", "tri"};

constexpr std::array<const char*, 10> kDashNames = {
    nullptr, "solid", "dot", "dot", "dash", "dashDot", "lgDash", "lgDashDot", "lgDashDotDot", "sysDashDotDot",
};

constexpr std::array<const char*, 6> kArrowTypeNames = {"none", "triangle", "arrow", "stealth", "diamond", "oval"};

// Arrow size indexes 1 to 9 are three widths of three lengths each.
constexpr std::array<const char*, 3> kArrowExtentNames = {"sm", "med", "lg"};
constexpr int kArrowSizeIndexes = 9;

constexpr std::array<const char*, 4> kPlaceholderSizeNames = {nullptr, "full", "half", "quarter"};

// The picture type the open record of a chart's picture carries.
constexpr int32_t kChartPictureType = 50;

// The editor's document types of presentations.
constexpr int32_t kPowerPoint97Document = 11;
constexpr int32_t kPptxDocument = 20;

bool CarriesObjectFlag(const CFrame& frame)
{
    const CShape* shape = frame.getShape();
    return shape != nullptr && (shape->presentationFlags & pptx_shape::kObjectFlag) != 0;
}

// The placeholder numbering of both presentation formats; `subtype` decides where the
// formats part.
const char* PlaceholderTypeName(const CFrame& frame, int32_t type, int32_t subtype, int32_t documentType)
{
    const bool pictureSubtype = documentType == kPptxDocument && subtype == pptx_shape::kPictureSubtype;
    switch (type) {
        case 1:
        case 13: return "title";
        case 2:
        case 14: return pictureSubtype ? "pic" : "body";
        case 3:
        case 15: return "ctrTitle";
        case 4:
        case 16: return "subTitle";
        case 5: return "sldImg";
        case 7: return "dt";
        case 8: return "sldNum";
        case 9: return "ftr";
        case 10: return "hdr";
        case 11:
        case 25: return "pic";
        case 18: return CarriesObjectFlag(frame) ? nullptr : "body";
        case 19: return CarriesObjectFlag(frame) ? "obj" : "body";
        case 20: return subtype == pptx_shape::kPictureSubtype ? "pic" : "dgm";
        case 21: return "tbl";
        case 22: return "clipArt";
        case 24: return "media";
        default: return nullptr;
    }
}

}  // namespace

const char* CPptxWriter::convertShapeType(int16_t shapeType) { return FennikOfficeXPresetShapeName(shapeType); }

const char* CPptxWriter::convertPatternIdx(const CBrushObj* brush)
{
    return brush != nullptr ? NameAt(kPatternNames, brush->m_nPattern) : nullptr;
}

const char* CPptxWriter::convertLineStyle(int lineStyle) { return NameAt(kCompoundNames, lineStyle); }

const char* CPptxWriter::convertDashStyle(int dashStyle) { return NameAt(kDashNames, dashStyle); }

const char* CPptxWriter::convertArrowType(int arrowType)
{
    const char* name = NameAt(kArrowTypeNames, arrowType);
    return name != nullptr ? name : "none";
}

const char* CPptxWriter::convertArrowSize(int sizeIndex)
{
    if (sizeIndex < 1 || sizeIndex > kArrowSizeIndexes) {
        return nullptr;
    }
    return kArrowExtentNames[static_cast<std::size_t>((sizeIndex - 1) / 3)];
}

const char* CPptxWriter::convertArrowLen(int sizeIndex)
{
    if (sizeIndex < 1 || sizeIndex > kArrowSizeIndexes) {
        return nullptr;
    }
    return kArrowExtentNames[static_cast<std::size_t>((sizeIndex - 1) % 3)];
}

const char* CPptxWriter::convertPhType(const CFrame* frame) const
{
    if (frame == nullptr) {
        return nullptr;
    }
    const int32_t documentType = doc.docType;
    const int32_t subtype = frame->m_nPresA;
    // A PowerPoint 97 object placeholder says what it holds in its subtype.
    if (documentType == kPowerPoint97Document && frame->m_nPlaceholder == 19) {
        if (subtype == 10) {
            return "body";
        }
        return PlaceholderTypeName(*frame, subtype, subtype, documentType);
    }
    return PlaceholderTypeName(*frame, frame->m_nPlaceholder, subtype, documentType);
}

const char* CPptxWriter::convertPhSz(int sizeCode) { return NameAt(kPlaceholderSizeNames, sizeCode); }

bool CPptxWriter::isLineType(int32_t shapeType)
{
    return shapeType == pptx_shape::kLineType || shapeType == pptx_shape::kArrowLineType ||
           shapeType == pptx_shape::kBentConnectorType || shapeType == pptx_shape::kCurvedConnectorType;
}

bool CPptxWriter::isLine(const CFrame* frame)
{
    const CShape* shape = frame != nullptr ? frame->getShape() : nullptr;
    return shape != nullptr && isLineType(shape->shapeType);
}

bool CPptxWriter::isChart(const CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kRect || !frame->isPictureFrame()) {
        return false;
    }
    return static_cast<const CImageObject*>(frame)->m_nOpenType == kChartPictureType;
}
