#include "html/html_picture_frame.h"

#include <algorithm>
#include <memory>

#include "ebase/bgarray.h"
#include "ebase/tq_file.h"
#include "ebase/tq_geometry.h"
#include "html/html_object.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace html_picture {

namespace {

// The frame's bits a float changes: how it is anchored, its side and how text wraps it.
constexpr uint8_t kAnchorBits = 0x03, kAlignBits = 0x0C, kWrapBits = 0x30, kWrapSideBits = 0xC0;
constexpr int kAlignShift = 2, kAlignedLeft = 1, kAlignedRight = 2;
constexpr uint8_t kSquareWrap = 1 << 4;
// Placed from its anchor line, not from the paragraph's first line.
constexpr uint8_t kLineReference = 3;

}  // namespace

CImageObject* NewPictureFrame(FennikDoc& doc, const uint8_t* data, int32_t length, const BString& name)
{
    std::unique_ptr<CImageObject> frame(new CImageObject);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kRect;
    frame->SetPath(name);
    if (data == nullptr || length <= 0) {
        return frame.release();
    }
    int type = 0;
    const int32_t id = doc.AddPictureBytes(data, static_cast<size_t>(length), nullptr, type);
    if (id <= 0) {
        return nullptr;
    }
    frame->m_nRawID = static_cast<uint16_t>(id);
    frame->m_nOpenType = type;
    return frame.release();
}

PendingPicture::~PendingPicture()
{
    // A placement unwound after the frame went into the document's list leaves it there:
    // the document's then.
    if (m_frame != nullptr && m_frame->m_pNext == m_frame) {
        m_frame->Remove(m_doc.imageArray);
        delete m_frame;
    }
}

CImageObject* PlaceInLine(FennikDoc& doc, CFrame* container, PendingPicture& frame, int32_t width, int32_t height)
{
    if (frame.get() == nullptr) {
        return nullptr;
    }
    CCmdEngine& engine = doc.cmdEngine;
    const BPoint size(std::max(width, 1), std::max(height, 1));
    const int placed = engine.placeImage(frame.get(), nullptr, nullptr, &size, 0, -99999, 0);
    CHtmlText::setCaretToFrame(&doc, container);
    return placed != 0 ? frame.release() : nullptr;
}

bool WriteWhole(const CHString& path, const uint8_t* data, uint32_t length)
{
    TqFILE* file = TqFileOpen(path, "wb", 0);
    if (file == nullptr) {
        return false;
    }
    const bool whole = TqFileWrite(file, data, static_cast<int>(length)) == static_cast<int>(length);
    return TqFileClose(file) == 0 && whole;
}

bool FloatsBesideText(const CFrame* container) { return container == nullptr || container->m_nType == CFrame::kBasic; }

void FloatBeside(FennikDoc& doc, CFrame& frame, bool right)
{
    CLine* line = frame.m_pAnchorLine;
    if (line == nullptr) {
        return;
    }
    frame.m_flags[1] = static_cast<uint8_t>((frame.m_flags[1] & ~(kAnchorBits | kAlignBits)) |
                                            ((right ? kAlignedRight : kAlignedLeft) << kAlignShift));
    frame.m_flags[0] = static_cast<uint8_t>((frame.m_flags[0] & ~(kWrapBits | kWrapSideBits)) | kSquareWrap);
    frame.m_nHorzRel = frame.m_nVertRel = kLineReference;
    frame.m_nOffsetX = frame.m_nOffsetY = 0;
    // The line was laid out round the picture as a character: again, round it as a float,
    // with the page's list of what text keeps clear of knowing it.
    CTextProc::setRunStatusOfPage(line->getPage());
    line->setStatus(CLine::kDirty, 1);
    CTextProc::arrangeAndExpandFrame(&doc, line, line, 0, 0);
}

}  // namespace html_picture
