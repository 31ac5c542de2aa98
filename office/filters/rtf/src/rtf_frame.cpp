// The reader's positioned paragraphs: those of one frame collect in a text box standing
// where the frame's words place it, anchored in the body's next line as a floating frame
// the text flows around.
#include <algorithm>
#include <memory>

#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace rtf {

namespace {

constexpr uint8_t kHeightFollowsText = 0x10;
constexpr uint16_t kEndOfParagraph = 10;

}  // namespace

void CRtfFrame::GetFrameXY(int32_t leftMargin, int32_t topMargin, int32_t columnWidth, int32_t& outX, int32_t& outY,
                           int32_t& right, int32_t& bottom) const
{
    outX = horizontal == kPage ? x : leftMargin + x;
    outY = vertical == kPage ? y : topMargin + y;
    right = outX + (width > 0 ? width : columnWidth);
    bottom = outY + std::max(std::abs(height), 1);
}

bool CRtfFrame::PutFrameAtt(Word word, int32_t p)
{
    constexpr int32_t kLargestDistance = 31680;
    switch (word) {
        case Word::kPosx:
        case Word::kPosnegx: x = p; break;
        case Word::kPosy:
        case Word::kPosnegy: y = p; break;
        case Word::kPhmrg: horizontal = kMargin; break;
        case Word::kPhpg: horizontal = kPage; break;
        case Word::kPhcol: horizontal = kColumn; break;
        case Word::kPvmrg: vertical = kMargin; break;
        case Word::kPvpg: vertical = kPage; break;
        case Word::kPvpara: vertical = kParagraph; break;
        case Word::kAbsw: width = std::abs(p); break;
        case Word::kAbsh: height = p; break;
        case Word::kDfrmtxtx: distanceX = std::clamp(p, 0, kLargestDistance); return true;
        case Word::kDfrmtxty: distanceY = std::clamp(p, 0, kLargestDistance); return true;
        case Word::kNowrap: wrap = kTopAndBottom; return true;
        case Word::kOverlay: wrap = kNoWrap; return true;
        default: return false;
    }
    placed = true;  // a position, a reference or a size makes the paragraph a frame's
    return true;
}

CLine* CRtf::TextFrame()
{
    const CRtfFrame& record = top().para.frame;
    if (box != nullptr && !box->record.IsIdentify(record)) {
        endBox();
    }
    if (box == nullptr && !startBox()) {
        memoryShort = true;
        return nullptr;
    }
    return appendParagraphLine(box->frame->lineList());
}

bool CRtf::startBox()
{
    auto made = std::make_unique<Box>();
    if (made == nullptr) {
        return false;
    }
    made->frame.reset(new CFrame());
    if (made->frame == nullptr) {
        return false;
    }
    made->frame->m_nType = CFrame::kTextBox;
    if (made->frame->lineList() == nullptr) {
        return false;
    }
    made->record = top().para.frame;
    const CRtfFrame& r = made->record;
    CFrame& frame = *made->frame;
    frame.m_nHorzRel = r.horizontal;
    frame.m_nVertRel = r.vertical;
    frame.m_nOffsetX = r.x;
    frame.m_nOffsetY = r.y;
    frame.m_flags[0] = static_cast<uint8_t>((frame.m_flags[0] & ~0x30) | (r.wrap << 4));
    if (r.height >= 0) {
        frame.m_flags[1] |= kHeightFollowsText;  // at least its height, else the text's
    }
    frame.m_rcDist = BRect(r.distanceX, r.distanceY, r.distanceX, r.distanceY);
    int32_t left = 0, topEdge = 0, right = 0, bottom = 0;
    r.GetFrameXY(section.left, section.top, std::max(1, frameWidth), left, topEdge, right, bottom);
    frame.m_rcFrame = BRect(left, topEdge, right - 1, bottom - 1);  // the edges the box covers
    made->body = setParagraphAside();
    box = std::move(made);
    return true;
}

void CRtf::endBox()
{
    takeParagraphBack(box->body);
    waitingBoxes.push_back(std::move(box->frame));
    box.reset();
}

bool CRtf::anchorWaitingBoxes(CLine* line, uint16_t index)
{
    CPage* page = doc.bodyPages.getPage(1);
    if (waitingBoxes.empty() || line == nullptr || page == nullptr) {
        return true;
    }
    for (std::unique_ptr<CFrame>& waiting : waitingBoxes) {
        if (doc.assignFrameId(waiting.get()) == 0) {
            return false;
        }
        waiting->m_nOrgID = waiting->m_nID;
        waiting->m_nPageNum = page->m_nPageNum;
        waiting->m_pPage = page;
        CFrame* placed = waiting.release();
        doc.frameList.insertAtTail(placed);
        if (placed->moveAnchorNode(line, index) == 0) {
            return false;
        }
        ++index;
    }
    waitingBoxes.clear();
    return true;
}

bool CRtf::anchorBoxesAtTheEnd()
{
    if (box != nullptr) {
        endBox();
    }
    if (waitingBoxes.empty()) {
        return true;
    }
    // The body's last line, before its paragraph mark.
    CLine* line = doc.getLastLine();
    if (line == nullptr) {
        // Nothing but frames: a body paragraph holds their anchors.
        top().para.frame = CRtfFrame{};
        return par_Tag(0);
    }
    const int count = line->getCharNum();
    const CCharSet* end = count > 0 ? line->getCharSet(count - 1) : nullptr;
    return anchorWaitingBoxes(
        line, static_cast<uint16_t>(end != nullptr && end->code == kEndOfParagraph ? count - 1 : count));
}

}  // namespace rtf
