#include "hwp_frames.h"

#include <algorithm>
#include <new>

#include "cfb/ole_stream.h"
#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace hwp {

namespace {

constexpr size_t kPresentationHeader = 40;
// The brush that fills a shape with its frame's picture.
constexpr int32_t kPictureFill = 4;

// The drawing a frame of a drawing kind holds.
CDrawObj* MakeDrawElement(uint8_t kind)
{
    switch (kind) {
        case CFrame::kLine: return new CDrawLine();
        case CFrame::kRect: return new CDrawRoundRect();
        case CFrame::kEllipse: return new CDrawEllipse();
        case CFrame::kPoly: return new CDrawPoly();
        case CFrame::kArc: return new CDrawArc();
        default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<CFrame> NewObjectFrame(FennikDoc& doc, uint8_t kind, const BRect& rect, bool anchored, bool withElement,
                                       bool image)
{
    std::unique_ptr<CFrame> frame(image ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = kind;
    const CPage* firstPage = doc.bodyPages.getPage(1);
    frame->m_nPageNum = firstPage != nullptr ? firstPage->m_nPageNum : 1;
    frame->m_rcFrame = rect;
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorMask) | (anchored ? kInLine : 0));
    if (image) {
        frame->m_flags[1] |= CImageObject::kPictureFrameBit;
    }
    if (withElement) {
        void* element =
            CFrame::isDrawObjType(kind) ? static_cast<void*>(MakeDrawElement(kind)) : frame->newElementByType(kind);
        if (element == nullptr) {
            return nullptr;
        }
        frame->m_pContent = element;
    }
    return frame;
}

std::unique_ptr<CFrame> NewPictureFrame(FennikDoc& doc, const BRect& rect, bool anchored)
{
    std::unique_ptr<CFrame> frame = NewObjectFrame(doc, CFrame::kRect, rect, anchored, false, true);
    CShape* shape = frame != nullptr ? CShape::createShape(1, rect, false, false) : nullptr;
    if (shape == nullptr) {
        return nullptr;
    }
    frame->setShape(shape);
    shape->m_Brush.m_nFillType = kPictureFill;  // the shape is filled with the frame's picture
    shape->m_Pen.m_nLineStyle = 0;
    shape->m_Pen.m_nColor = CDrawObj::kNoColour;  // no border until the record gives one
    return frame;
}

bool AnchorObjectFrame(FennikDoc& doc, std::unique_ptr<CFrame> frame, CLine* line)
{
    const uint16_t end = line != nullptr ? static_cast<uint16_t>(line->getCharNum()) : 0;
    return doc.AnchorImportedFrame(std::move(frame), line, end);
}

std::string Narrow(const std::u16string& name)
{
    std::string out;
    for (const char16_t c : name) {
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

std::vector<uint8_t> StreamBytes(SvOleStream& stream)
{
    std::vector<uint8_t> out(stream.Size());
    stream.Seek(0);
    if (stream.Read(out.data(), static_cast<uint32_t>(out.size())) != out.size()) {
        out.clear();
    }
    return out;
}

int AttachPicture(FennikDoc& doc, CImageObject& frame, const std::vector<uint8_t>& data, const BString& path)
{
    int type = 0;
    const int32_t id = AddPicture(doc, data, path, type);
    if (id <= 0) {
        return id;
    }
    frame.m_nRawID = static_cast<uint16_t>(id);
    frame.m_nOpenType = type;
    return 1;
}

int32_t AddPicture(FennikDoc& doc, const std::vector<uint8_t>& data, const BString& path, int& type)
{
    return doc.AddPictureBytes(data.data(), data.size(), &path, type);
}

std::vector<uint8_t> OlePresentation(const std::function<SvOleStream*(const char*)>& open)
{
    std::vector<uint8_t> out;
    size_t header = 0;
    if (SvOleStream* presentation = open("\x02OlePres000"); presentation != nullptr) {
        out = StreamBytes(*presentation);
        header = kPresentationHeader;
    } else if (SvOleStream* native = open("\x01Ole10Native"); native != nullptr) {
        out = StreamBytes(*native);
        header = 4;
    } else if (SvOleStream* contents = open("CONTENTS"); contents != nullptr) {
        out = StreamBytes(*contents);
    } else if (SvOleStream* lower = open("Contents"); lower != nullptr) {
        out = StreamBytes(*lower);
    }
    out.erase(out.begin(), out.begin() + static_cast<ptrdiff_t>(std::min(out.size(), header)));
    return out;
}

}  // namespace hwp
