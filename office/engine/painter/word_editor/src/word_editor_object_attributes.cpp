#include "painter/word_editor_object_attributes.h"

#include <cstring>

#include "painter/edit_object_points.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/pen_obj.h"

namespace {

constexpr int32_t kHeavyLine = 100;

// The interface's dash code of a pen's stroke (0 for no line).
int32_t DashCode(const CPenObj& pen)
{
    if (pen.m_nLineStyle == 0) {
        return 0;
    }
    switch (pen.m_nLineKind) {
        case 0: return 0;
        case 2:
        case 3: return 4;
        case 4:
        case 6: return 3;
        case 5:
        case 7: return 9;
        case 8:
        case 9: return 11;
        default: return 15;
    }
}

int32_t ArrowBit(int32_t type, int32_t shift)
{
    switch (type) {
        case 1: return 1 << shift;
        case 2:
        case 3: return 2 << shift;
        case 4: return 4 << shift;
        case 5: return 8 << shift;
        default: return 0;
    }
}

void TakeAttributes(const CGrapAtt& att, _tagTqBWPGRAPATTRINFO& info)
{
    const CPenObj& pen = att.m_Pen;
    info.fillColour = att.m_Brush.m_nFillType == 0 ? -1 : static_cast<int32_t>(att.m_Brush.m_nForeColor);
    info.gradientStyle = att.m_Brush.m_nGradient;
    info.lineColour = static_cast<int32_t>(pen.m_nColor);
    info.weightClass = pen.m_nWidth <= 0 ? 0 : pen.m_nWidth >= kHeavyLine ? 2 : 1;
    info.dashCode = DashCode(pen);
    info.arrowBits = ArrowBit(pen.getStartArrowType(), 0) | ArrowBit(pen.getEndArrowType(), 4);
}

bool ConnectorLike(const CFrame& frame)
{
    const CShape* shape = frame.getShape();
    if (shape == nullptr) {
        return false;
    }
    const int16_t type = shape->shapeType;
    return type == 20 || type == 32 || type == 34 || type == 38;
}

WordObjectKind KindOf(const CFrame& frame)
{
    if (frame.m_nType == CFrame::kTable) {
        return kObjectTable;
    }
    if (frame.m_nType == CFrame::kLine || ConnectorLike(frame)) {
        return kObjectLine;
    }
    if (frame.isPictureFrame()) {
        return kObjectPicture;
    }
    return frame.isTextFrame() ? kObjectTextFrame : kObjectShape;
}

}  // namespace

void _tagTqBWPGRAPATTRINFO::encode(uint8_t* bytes) const
{
    std::memset(bytes, 0, kBytes);
    const int32_t words[] = {fillColour, gradientStyle, lineColour, weightClass, dashCode, arrowBits};
    for (size_t k = 0; k < sizeof words / sizeof words[0]; ++k) {
        PutRecordWord(bytes, k, words[k]);
    }
    const auto bits = static_cast<uint16_t>(kind);
    bytes[36] = static_cast<uint8_t>(bits);
    bytes[37] = static_cast<uint8_t>(bits >> 8);
}

int GetZADGrapAttrInfo_ZAD(_tagTqBWPGRAPATTRINFO* info)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || info == nullptr) {
        return 0;
    }
    *info = _tagTqBWPGRAPATTRINFO();
    const CCmdEngine& engine = doc->cmdEngine;
    const CFrame* frame = engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
    if (frame == nullptr) {
        TakeAttributes(doc->grapAttDefault, *info);
        if (doc->tableEngine.hasCellMarking()) {
            info->kind = kObjectCells;
            return 1;
        }
        return 0;
    }
    if (const CDrawObj* drawing = frame->getDrawObj(); drawing != nullptr) {
        TakeAttributes(*drawing, *info);
    } else {
        TakeAttributes(doc->grapAttDefault, *info);
    }
    info->kind = KindOf(*frame);
    return info->kind == kObjectShape ? 0 : 1;
}
