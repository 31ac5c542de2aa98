// The builder's pictures: inline pictures, Word's picture character (1) with its run's
// picture location, the picture's record in the "Data" stream read by the document's picture
// record reader into the document's picture table and a picture frame standing in the line
// as a character; a drawing's picture registered the same way; and frames anchored in lines.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cfb/ole_stream.h"
#include "ebase/tq_alloc.h"
#include "word97/bfennik_doc.h"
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
    if (image.getShape() == nullptr) {
        image.m_flags[1] |= CImageObject::kPictureFrameBit;  // a shape filled with it stays the shape
    }
    return true;
}
