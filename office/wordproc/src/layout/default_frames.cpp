// New text boxes and picture frames, and the placeholder frames a new slide gets for its
// layout, on a slide of 14400 x 10800 twips.
#include <algorithm>
#include <memory>

#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kSlideEditing = 3;
constexpr uint32_t kPlaceholderFrameBit = 1u << 11;
constexpr uint32_t kPicturePlaceholderBit = 1u << 20;
constexpr int32_t kNoOrder = -99999;
constexpr uint16_t kSlideMarkSize = 360;
constexpr uint8_t kCentred = 1;
constexpr uint8_t kAlignCentre = 2;
constexpr uint8_t kAlignLeft = 0;

// One placeholder of a layout: rectangle, text size (0 for a picture), placeholder number
// and presentation words.
struct Placeholder {
    BRect rect;
    uint16_t textSize;
    int32_t number;
    int32_t presA;
    int32_t presB;
};

const Placeholder kTitle{BRect(721, 433, 13704, 2236), 880, 13, 16, -1};
const Placeholder kBody{BRect(721, 2524, 13704, 9664), 640, 14, 1, -1};
const Placeholder kLeftBody{BRect(721, 2524, 7092, 9664), 560, 14, 1, -1};
const Placeholder kRightBody{BRect(7333, 2524, 13704, 9664), 560, 14, 1, -1};
const Placeholder kTextOnly{BRect(721, 433, 13704, 9664), 640, 14, 1, -1};
const Placeholder kRightPicture{BRect(7333, 2524, 13704, 9664), 0, 25, 11, 2};
const Placeholder kWidePicture{BRect(721, 2524, 13704, 9664), 0, 25, 11, 1};

// The first line's paragraph takes the alignment with 120 % spacing, its mark the size.
void StyleFirstLine(FennikDoc* doc, CFrame* frame, uint8_t align, uint16_t size)
{
    CLine* line = frame->getFirstLine();
    CCharSet* mark = line != nullptr ? line->getFirstLink() : nullptr;
    if (mark == nullptr) {
        return;
    }
    CParaAtt para(*doc->paraAttArray.getAttr(line->m_nParaAttrID));
    para.paraFlags = static_cast<uint8_t>((para.paraFlags & 0xF0) | align);
    para.lineSpaceKind = CParaAtt::kPercent;
    para.lineSpace = 120.0;
    line->m_nParaAttrID = doc->paraAttArray.getAttrID(para);
    CTextAtt text;
    doc->textAttArray.getAttr(text, mark->attrId);
    text.hanSize = text.engSize = size;
    mark->attrId = doc->textAttArray.getAttrID(text);
    line->m_nAscent = size;
}

// A placeholder text frame of the layout: placeholder bit, grows with its text, the
// title's inner margins.
CFrame* PlaceholderText(FennikDoc* doc, CPage* page, const Placeholder& p, uint8_t vertical, uint8_t align)
{
    CFrame* frame = CTextProc::createTextFrame(doc, page, p.rect, 0);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_flags2 |= kPlaceholderFrameBit;
    frame->m_flags[3] = static_cast<uint8_t>(frame->m_flags[3] | 0x10);
    frame->setVerticalAlign(vertical);
    frame->m_rcInner = BRect(144, 72, 144, 72);
    StyleFirstLine(doc, frame, align, p.textSize);
    frame->m_nPlaceholder = p.number;
    frame->m_nPresA = p.presA;
    frame->m_nPresB = p.presB;
    return frame;
}

CFrame* PlaceholderPicture(FennikDoc* doc, CPage* page, const Placeholder& p)
{
    CFrame* frame = CTextProc::createImageFrame(doc, page, p.rect);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_flags2 |= kPlaceholderFrameBit | kPicturePlaceholderBit;
    frame->m_flags[1] = static_cast<uint8_t>(frame->m_flags[1] | 0x80);
    frame->m_nPlaceholder = p.number;
    frame->m_nPresA = p.presA;
    frame->m_nPresB = p.presB;
    return frame;
}

// A layout's frames go into the list together or not at all, so that a refused request
// never leaves a slide with part of its placeholders; the first frame, or null.
template <size_t N>
CFrame* AppendAll(CFrameList& list, CFrame* const (&frames)[N], size_t count)
{
    const bool whole = std::all_of(frames, frames + count, [](const CFrame* f) { return f != nullptr; });
    for (size_t i = 0; i < count; ++i) {
        if (whole) {
            list.insertAtTail(frames[i], kNoOrder);
        } else {
            delete frames[i];
        }
    }
    return whole ? frames[0] : nullptr;
}

}  // namespace

CFrame* CTextProc::createTextFrame(FennikDoc* doc, CPage* page, BRect rect, char)
{
    if (doc == nullptr || page == nullptr) {
        return nullptr;
    }
    // Held until it is whole: a refusal unwinding out of its first line frees it.
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kTextBox;
    if (doc->assignFrameId(frame.get()) == 0) {
        return nullptr;
    }
    frame->m_nOrgID = frame->m_nID;
    frame->m_nPageNum = page->m_nPageNum;
    frame->setPage(page, 0);
    frame->m_nTextDir = doc->frameTextDir;
    frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | ((doc->frameWrapType & 0x3) << 4));
    frame->m_rcDist = doc->frameWrapDist;
    rect.NormalizeRect();
    const int32_t least =
        doc->editMode == kSlideEditing ? kSlideTextBoxMinimum : doc->textAttArray.getAttr(0)->hanSize + 1;
    // A smaller box is widened from its left and top edges.
    if (rect.GetWidth() < least) {
        rect.right = rect.left + least - 1;
    }
    if (rect.GetHeight() < least) {
        rect.bottom = rect.top + least - 1;
    }
    frame->m_rcFrame = rect;
    // Shapes are not built here, so the box carries no outline shape either way.
    if (setDefaultTextFrame(doc, frame.get(), 0, doc->docType) == 0) {
        return nullptr;
    }
    return frame.release();
}

int CTextProc::setDefaultTextFrame(FennikDoc* doc, CFrame* frame, char breakMark, int docType)
{
    if (doc == nullptr || frame == nullptr || !frame->isTextFrame()) {
        return 0;
    }
    CLineList* lines = frame->lineList();
    if (lines == nullptr) {
        return 0;
    }
    CLine* line = lines->getFirst();
    if (line == nullptr) {
        line = new CLine();
        if (line == nullptr) {
            return 0;
        }
        lines->insertAtTail(line);
    }
    if (line->m_pCharSets != nullptr && line->getCharNum() > 0) {
        return 1;
    }
    CTextAtt text;
    doc->textAttArray.getAttr(text, 0);
    if (docType == 11 || docType == 20) {
        text.hanSize = text.engSize = kSlideMarkSize;
    }
    const uint16_t textId = doc->textAttArray.getAttrID(text);
    const uint8_t subType = breakMark != 0 && frame->m_nType == CFrame::kBasic ? 2 : 0;
    CCharSetArray* chars = line->charSets();
    if (chars == nullptr || chars->Add(CCharSet(10, textId, CCharSet::kText, subType)) == nullptr) {
        return 0;
    }
    int paraId = 0;
    if (frame->m_nType == CFrame::kCell && g_pAppConfig != nullptr) {
        CParaAtt para(*doc->paraAttArray.getAttr(0));
        para.paraFlags = static_cast<uint8_t>((para.paraFlags & 0xF0) | g_pAppConfig->tableSetting.paragraphAlign);
        paraId = doc->paraAttArray.getAttrID(para);
    }
    line->m_nParaAttrID = paraId;
    line->m_nAscent = doc->textAttArray.getAttr(textId)->hanSize;
    line->m_nDescent = 0;
    line->setStatus(CLine::kParaPosition, 3);
    line->setStatus(CLine::kDirty, 1);
    return 1;
}

CFrame* CTextProc::createImageFrame(FennikDoc* doc, CPage* page, BRect rect)
{
    if (doc == nullptr || page == nullptr) {
        return nullptr;
    }
    // Picture objects are not built here: a picture frame stands in for one.
    auto* frame = new CFrame();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kRect;
    if (doc->assignFrameId(frame) == 0) {
        delete frame;
        return nullptr;
    }
    frame->m_nPageNum = page->m_nPageNum;
    frame->m_nHorzRel = frame->m_nVertRel = 0;
    frame->m_nOffsetX = frame->m_nOffsetY = 0;
    frame->m_rcFrame = rect;
    frame->setPage(page, 7);
    return frame;
}

CFrame* CTextProc::createDefaultPPTLayoutFrames1(FennikDoc* doc, CPage* page, TqSlideTemplateType type)
{
    if (doc == nullptr || page == nullptr) {
        return nullptr;
    }
    const int32_t t = type == kSlideTitle ? 3361 : 1000;
    const Placeholder title{BRect(1082, t, 13343, t + 2319), 880, 15, 4, -1};
    CFrame* made[3] = {PlaceholderText(doc, page, title, kCentred, kAlignCentre)};
    size_t count = 1;
    int32_t s = 6131;
    if (type == kSlideTitleOnly) {
        const Placeholder middle{BRect(2664, 4500, 11761, 5500), 640, 14, 1, -1};
        made[count++] = PlaceholderText(doc, page, middle, 0, kAlignCentre);
        s = 6531;
    }
    const Placeholder subtitle{BRect(2164, s, 12261, s + 2764), 640, 16, 14, -1};
    made[count++] = PlaceholderText(doc, page, subtitle, 0, kAlignCentre);
    return AppendAll(doc->frameList, made, count);
}

CFrame* CTextProc::createDefaultPPTLayoutFrames2(FennikDoc* doc, CPage* page, TqSlideTemplateType type, char toMaster)
{
    if (doc == nullptr || page == nullptr) {
        return nullptr;
    }
    CFrameList& list = toMaster != 0 ? doc->masterFrameList : doc->frameList;
    const bool textOnly = type == kSlideTextOnly;
    CFrame* made[3] = {textOnly ? PlaceholderText(doc, page, kTextOnly, 0, kAlignLeft)
                                : PlaceholderText(doc, page, kTitle, kCentred, kAlignCentre)};
    size_t count = 1;
    switch (type) {
        case kSlideTitleAndText: made[count++] = PlaceholderText(doc, page, kBody, 0, kAlignLeft); break;
        case kSlideTitleAndTwoTexts:
            made[count++] = PlaceholderText(doc, page, kLeftBody, 0, kAlignLeft);
            made[count++] = PlaceholderText(doc, page, kRightBody, 0, kAlignLeft);
            break;
        case kSlideTitleTextAndPicture:
            made[count++] = PlaceholderText(doc, page, kLeftBody, 0, kAlignLeft);
            made[count++] = PlaceholderPicture(doc, page, kRightPicture);
            break;
        case kSlideTitleAndPicture: made[count++] = PlaceholderPicture(doc, page, kWidePicture); break;
        default: break;
    }
    return AppendAll(list, made, count);
}

int CTextProc::addDefaultImage4Placeholder(CFrame*, TqSlideTemplateType) { return 1; }

void CTextProc::changeDefaultMstPage(FennikDoc* doc, int columns)
{
    for (uint32_t n = 1; doc != nullptr && n <= doc->masterPages.count(); ++n) {
        CPage* page = doc->masterPages.getPage(static_cast<int>(n));
        if (page == nullptr || page->m_column.m_cols[0] == columns || page->m_pBasicList == nullptr) {
            continue;
        }
        if (page->m_column.resizeColumnByColNum(page->m_paper, columns) == 0) {
            continue;
        }
        page->m_pBasicList->removeAll();
        page->makeBasicFrameWithCV(doc);
    }
}
