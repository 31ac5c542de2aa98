// The builder's drawings: anchored shapes found by their anchors (the frames of their
// shapes come with the Office drawing records' reader), and inline pictures: Word's picture character (1) with its
// run's picture location, the picture's record in the "Data" stream read by the document's picture record reader into
// the document's picture table, and a picture frame standing in the line as a character.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cfb/ole_stream.h"
#include "ebase/tq_alloc.h"
#include "ole/ms_draw_manager.h"
#include "word97/bfennik_doc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace {

constexpr int kRectangle = 1;
// A frame standing in its line as a character.
constexpr uint8_t kAnchorBits = 0x03;
constexpr uint8_t kInline = 1;
// Shape types of the drawing records.
constexpr int16_t kShapeEllipse = 3;
constexpr int16_t kShapeLine = 20;
constexpr int16_t kShapeConnector = 32;
constexpr int16_t kShapePicture = 75;
constexpr int16_t kLastShapeType = 203;
// FSPA placement: relative to the page (bx, by); wrapping (wr) none, in front of the text.
constexpr uint8_t kRelativeToPage = 1;
// The layout's references (page, margin, paragraph, line, column) of bx's margin, page and
// column, and of by's margin, page and paragraph.
constexpr uint8_t kHorizontalReference[] = {1, 0, 4, 4};
constexpr uint8_t kVerticalReference[] = {1, 0, 2, 2};
constexpr uint8_t kWrapNone = 3;
constexpr uint8_t kBehindTextBit = 0x02;  // m_flags[0]
constexpr uint8_t kWrapBits = 0x30;       // m_flags[0]: 0 none, 1 around, 2 above and below

// The frame's wrap of an anchor's wr: above and below (1), none (3), around (2, 4, 5); -1
// for a wrap the frame keeps.
int FrameWrapOf(uint8_t wr)
{
    switch (wr) {
        case 1: return 2;
        case kWrapNone: return 0;
        case 2:
        case 4:
        case 5: return 1;
        default: return -1;
    }
}

// An empty frame of the kind the shape draws as: a line, an ellipse, a rectangle, a picture
// frame, or any other geometry as the engine's shape of that type. Null for a type past the
// drawing records' own or when memory is short.
std::unique_ptr<CFrame> NewShapeFrame(int16_t type, const BRect& rect, bool& memoryShort)
{
    if (type <= 0 || type > kLastShapeType) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(type == kShapePicture ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    frame->m_rcFrame = rect;
    bool made = true;
    if (type == kShapeLine || type == kShapeConnector) {
        frame->m_nType = CFrame::kLine;
        frame->setDrawObj(new CDrawLine());
        made = frame->getDrawObj() != nullptr;
    } else if (type == kShapeEllipse) {
        frame->m_nType = CFrame::kEllipse;
        frame->setDrawObj(new CDrawEllipse());
        made = frame->getDrawObj() != nullptr;
    } else if (type == kRectangle || type == kShapePicture) {
        // A picture frame is a rectangle around its picture.
        frame->m_nType = CFrame::kRect;
        frame->setDrawObj(new CDrawRoundRect());
        made = frame->getDrawObj() != nullptr;
    } else {
        frame->m_nType = CFrame::kTextBox;
        CShape* shape = CShape::createShape(type, rect, false, false);
        made = shape != nullptr;
        frame->setShape(shape);
    }
    if (!made) {
        memoryShort = true;
        return nullptr;
    }
    return frame;
}

}  // namespace

bool BFennikDoc::createAnchorDrawing(const CHP& chp)
{
    PIC pic;
    uint32_t record = 0;
    if (!reader.readPicture(chp.fcPic, pic, record)) {
        return false;  // no picture there: nothing shows, nothing fails
    }
    int type = 0;
    const int32_t id = storePicture(context.dataStream, static_cast<int32_t>(record), type);
    if (id == 0) {
        return false;
    }
    const BRect rect(0, 0, pic.width(), pic.height());
    std::unique_ptr<CImageObject> frame(new CImageObject());
    CShape* shape = frame != nullptr ? CShape::createShape(kRectangle, rect, false, false) : nullptr;
    if (shape == nullptr) {
        memoryShort = true;
        return false;
    }
    frame->m_nType = CFrame::kRect;
    frame->m_rcFrame = rect;
    frame->m_flags[1] =
        static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorBits) | kInline | CImageObject::kPictureFrameBit);
    frame->setShape(shape);
    shape->m_Brush.m_nFillType = CBrushObj::kFillByContext;
    shape->m_Pen.m_nLineStyle = 0;
    shape->m_Pen.m_nColor = 0xFFFFFFFF;
    frame->m_nRawID = static_cast<uint16_t>(id);
    frame->m_nOpenType = type;
    if (!anchorFrame(std::move(frame))) {
        return false;
    }
    paraLargest = std::max<int32_t>(paraLargest, pic.height() / 10);
    return true;
}

bool BFennikDoc::createDrawing(uint32_t at)
{
    CFSPA anchor;
    CMSShape* shape = nullptr;
    if (!reader.drawingAt(inHeader ? at - std::min(at, reader.headerBase()) : at, inHeader, anchor, shape)) {
        return false;
    }
    if (shape->isGroup()) {
        return false;  // groups' members are not placed yet
    }
    return placeDrawing(anchor, *shape);
}

bool BFennikDoc::placeDrawing(const CFSPA& anchor, CMSShape& shape)
{
    const SEP& sep = context.currentSep;
    // The anchor's rectangle on the page, from the margins unless it is the page's; the
    // layout moves a paragraph's to its paragraph by the offsets.
    const int32_t left = anchor.xaLeft + (anchor.bx == kRelativeToPage ? 0 : sep.dxaLeft + sep.dzaGutter);
    const int32_t top = anchor.yaTop + (anchor.by == kRelativeToPage ? 0 : sep.dyaTop);
    const BRect rect(left, top, left + std::max(anchor.xaRight - anchor.xaLeft, 1),
                     top + std::max(anchor.yaBottom - anchor.yaTop, 1));
    std::unique_ptr<CFrame> frame = NewShapeFrame(shape.m_nType, rect, memoryShort);
    if (frame == nullptr) {
        return false;
    }
    CMSDrawManager& drawings = *reader.drawingManager();
    const uint32_t picturesBefore = drawings.m_pictures.count();
    if (drawings.setDrawAttribute(frame.get(), &shape, context.wordDocumentStream) == 0) {
        return false;
    }
    frame->m_rcFrame = rect;
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] & ~kAnchorBits);
    frame->m_nHorzRel = kHorizontalReference[anchor.bx & 3];
    frame->m_nVertRel = kVerticalReference[anchor.by & 3];
    frame->m_nOffsetX = anchor.xaLeft;
    frame->m_nOffsetY = anchor.yaTop;
    if (const int wrap = FrameWrapOf(anchor.wr); wrap >= 0) {
        frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~kWrapBits) | (wrap << 4));
    }
    if (anchor.fBelowText != 0 || (anchor.wr == kWrapNone && (inHeader || anchor.fHdr != 0))) {
        frame->m_flags[0] |= kBehindTextBit;
    }
    if (drawings.m_pictures.count() > picturesBefore && !registerPicture(*drawings.m_pictures[picturesBefore])) {
        return false;
    }
    if (!anchorFrame(std::move(frame))) {
        return false;
    }
    return true;
}

bool BFennikDoc::anchorFrame(std::unique_ptr<CFrame> frame)
{
    CLine* line = last;
    if (line == nullptr || line->getCharNum() >= kLineCharacters) {
        line = createLine();
    }
    if (line == nullptr ||
        !doc.AnchorImportedFrame(std::move(frame), line, static_cast<uint16_t>(line->getCharNum()))) {
        memoryShort = true;
        return false;
    }
    return true;
}

int32_t BFennikDoc::storePicture(SvStream* stream, int32_t record, int& type)
{
    int32_t length = 0;
    const TqPoolBlock bytes(ReadPictureRecordRaw(stream, record, &length));
    if (bytes.get() == nullptr) {
        return 0;
    }
    const int32_t id =
        doc.AddPictureBytes(bytes.get<uint8_t>(), static_cast<size_t>(std::max(length, 0)), nullptr, type);
    memoryShort = memoryShort || id < 0;
    return std::max(id, 0);
}

bool BFennikDoc::registerPicture(CImageObject& image)
{
    // The shape's picture record lies where its store entry says in "WordDocument".
    int type = 0;
    const int32_t id = storePicture(context.wordDocumentStream, image.m_nLoaderParam, type);
    if (id == 0) {
        return false;
    }
    image.m_nRawID = static_cast<uint16_t>(id);
    image.m_nOpenType = type;
    image.m_flags[1] |= CImageObject::kPictureFrameBit;
    return true;
}
