#include "frame_shape_values.h"

#include <algorithm>
#include <cstdint>

#include "wordproc/draw_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"

namespace {

CShape* ShapeOf(const CFrame& frame) { return dynamic_cast<CShape*>(frame.getTemplate()); }

}  // namespace

bool ReadFrameShapeValues(const CFrame& frame, FrameShapeValues& values)
{
    const CShape* shape = ShapeOf(frame);
    if (shape == nullptr) {
        return false;
    }
    values.rotation = shape->m_nRotation;
    values.textRotation = shape->textRotation;
    values.flipVerticalA = shape->m_bFlip1;
    values.flipHorizontalA = shape->m_bFlip2;
    values.flipVerticalB = shape->flipVertical;
    values.flipHorizontalB = shape->flipHorizontal;
    values.modeA = shape->groupMode1;
    values.modeB = shape->groupMode2;
    return true;
}

void WriteFrameShapeValues(CFrame& frame, const FrameShapeValues& values)
{
    CShape* shape = ShapeOf(frame);
    if (shape == nullptr) {
        return;
    }
    shape->m_nRotation = values.rotation;
    shape->textRotation = values.textRotation;
    shape->m_bFlip1 = values.flipVerticalA;
    shape->m_bFlip2 = values.flipHorizontalA;
    shape->flipVertical = values.flipVerticalB;
    shape->flipHorizontal = values.flipHorizontalB;
}

namespace {

// Drawing objects reflect about their extent rounded up to an odd number of twips; edges
// from a file may lie as far apart as 32 bits allow.
int OddExtent(int32_t low, int32_t high)
{
    const int64_t extent = std::clamp<int64_t>(int64_t{high} - low, INT32_MIN, INT32_MAX - 1);
    return static_cast<int>(extent % 2 == 0 ? extent + 1 : extent);
}

}  // namespace

int MirrorFrameObject(CFrame& frame)
{
    if (CFrame::isDrawObjType(frame.m_nType) && frame.getDrawObj() != nullptr) {
        frame.getDrawObj()->mirror(OddExtent(frame.m_rcFrame.left, frame.m_rcFrame.right));
        return 1;
    }
    if (frame.m_nType == CFrame::kTextBox && ShapeOf(frame) != nullptr) {
        ShapeOf(frame)->mirror();
        return 1;
    }
    return 0;
}

int FlipFrameObject(CFrame& frame)
{
    if (CFrame::isDrawObjType(frame.m_nType) && frame.getDrawObj() != nullptr) {
        frame.getDrawObj()->flip(OddExtent(frame.m_rcFrame.top, frame.m_rcFrame.bottom));
        return 1;
    }
    if (frame.m_nType == CFrame::kTextBox && ShapeOf(frame) != nullptr) {
        ShapeOf(frame)->flip();
        return 1;
    }
    return 0;
}
