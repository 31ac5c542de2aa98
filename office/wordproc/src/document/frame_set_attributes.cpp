// A selection's frames given one attribute at a time: flipped or mirrored, or a new fill
// colour, line colour or line width, on a drawing object's own pen and brush or, for a text
// frame, on the shape that draws its outline (a plain rectangle made when it has none).
#include <memory>

#include "wordproc/draw_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

constexpr int kPlainRectangleShape = 1;
constexpr uint8_t kSolidLine = 1;
constexpr int32_t kNoFill = 0;
constexpr int32_t kSolidFill = 1;
constexpr int32_t kThinnestLine = 5;  // twips

bool IsDrawingType(int type) { return type == CFrame::kLine || (type >= CFrame::kRect && type <= CFrame::kPie); }

// The shape that draws a text frame's outline, made as a plain rectangle of the frame's when
// it has none (`made` then set); null when memory is short.
CShape* OutlineShape(CFrame& frame, bool& made)
{
    made = false;
    if (CShape* shape = frame.getShape()) {
        return shape;
    }
    std::unique_ptr<CShape> shape(CShape::createShape(kPlainRectangleShape, frame.m_rcFrame, false, false));
    if (shape == nullptr) {
        return nullptr;
    }
    frame.setShape(shape.release());
    frame.setShapeMargin(1, 0);
    made = true;
    return frame.getShape();
}

// The drawing whose pen and brush the change goes to: a drawing object's own, a text frame's
// outline shape; null for other frames.
CDrawObj* AttributeTarget(CFrame& frame, bool& made)
{
    made = false;
    if (frame.isTextFrame()) {
        return OutlineShape(frame, made);
    }
    return IsDrawingType(frame.m_nType) ? frame.getDrawObj() : nullptr;
}

// The change made on the frame's target drawing (told whether its outline shape was just
// made): 1, or 0 for a frame without one.
template <class Change>
int ChangeTarget(CFrame* frame, Change change)
{
    bool made = false;
    CDrawObj* target = frame != nullptr ? AttributeTarget(*frame, made) : nullptr;
    if (target == nullptr) {
        return 0;
    }
    change(*target, made);
    return 1;
}

}  // namespace

int CFrameSet::fillColorChange(CFrame* frame, uint32_t colour)
{
    return ChangeTarget(frame, [colour](CDrawObj& target, bool) {
        target.m_Brush.m_nForeColor = colour;
        // A colour asked for is seen: a drawing without a fill gets a solid one.
        if (target.m_Brush.m_nFillType == kNoFill) {
            target.m_Brush.m_nFillType = kSolidFill;
        }
    });
}

int CFrameSet::lineColorChange(CFrame* frame, uint32_t colour)
{
    return ChangeTarget(frame, [colour](CDrawObj& target, bool made) {
        CPenObj& pen = target.m_Pen;
        if (!made) {
            if (pen.m_nLineStyle == 0) {
                pen.m_nLineStyle = kSolidLine;
            }
            if (pen.m_nWidth == 0) {
                pen.m_nWidth = kThinnestLine;
            }
        }
        // No colour takes the line away.
        if (colour == CDrawObj::kNoColour && !made) {
            pen.m_nLineStyle = 0;
        } else {
            pen.m_nColor = colour;
        }
    });
}

int CFrameSet::lineWidthChange(CFrame* frame, int32_t width)
{
    return ChangeTarget(frame, [width](CDrawObj& target, bool made) {
        CPenObj& pen = target.m_Pen;
        if (made) {
            pen.m_nColor = CDrawObj::kNoColour;
        }
        if (pen.m_nLineStyle == 0) {
            pen.m_nLineStyle = kSolidLine;
        }
        pen.m_nWidth = width;
    });
}

int CFrameSet::changeFrameAttr(CFrame* frame, int kind, int32_t value)
{
    if (frame == nullptr) {
        return 0;
    }
    switch (kind) {
        case kFlip: return frame->isLocked() ? 0 : frame->flip();
        case kMirror: return frame->isLocked() ? 0 : frame->mirror();
        case kLineWidth: return lineWidthChange(frame, value);
        case kFillColour: return fillColorChange(frame, static_cast<uint32_t>(value));
        case kLineColour: return lineColorChange(frame, static_cast<uint32_t>(value));
        default: return 0;
    }
}
