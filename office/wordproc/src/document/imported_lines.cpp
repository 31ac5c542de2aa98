#include "wordproc/imported_lines.h"

#include <algorithm>
#include <cstdlib>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

CLineList* BodyLineList(FennikDoc& doc)
{
    if (CLine* last = doc.getLastLine(); last != nullptr && last->m_pLineList != nullptr) {
        return last->m_pLineList;
    }
    CPage* page = doc.bodyPages.getPage(1);
    CFrame* frame = page != nullptr ? page->getFirstBasic() : nullptr;
    return frame != nullptr ? frame->lineList() : nullptr;
}

CLine* AppendImportedLine(CLineList* list, CLine* after)
{
    CLine* line = list != nullptr ? new CLine() : nullptr;  // the pool gives null when out of memory
    if (line == nullptr) {
        return nullptr;
    }
    line->setStatus(CLine::kDirty, 1);
    if (after != nullptr && after->m_pLineList == list) {
        list->insertAfter(after, line);
    } else {
        list->insertAtTail(line);
    }
    return line;
}

bool InsertListNumber(CLine* line, const std::u16string& text, uint16_t attId)
{
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    if (chars == nullptr) {
        return false;
    }
    // The number and the text after it made first, so that a refusal leaves the line as it
    // was; one in the last copy fails the step.
    CCharSetArray numbered;
    bool made = true;
    for (char16_t c : text) {
        made = made && numbered.Add(CCharSet(c, attId, 0, kListNumberSubType)) != nullptr;
    }
    if (!made || (chars->n() > 0 && numbered.TqCopy(chars, 0, chars->n(), true) == 0)) {
        return false;
    }
    chars->removeCharSets(0, chars->n());
    return chars->TqCopy(&numbered, 0, numbered.n(), true) != 0;
}

bool SetUpFirstPage(FennikDoc& doc, const CSectionInfomation& info, int paperKind, bool landscape)
{
    for (CPage* page : {doc.bodyPages.getPage(1), doc.masterPages.getPage(1)}) {
        if (page == nullptr) {
            continue;
        }
        CLine::changePageSize(page, info);
        page->m_paper.m_nKind = static_cast<uint8_t>(paperKind);
        page->m_paper.m_nOrient = info.pageHeight < info.pageWidth || landscape ? 1 : 0;
        CLine::createColumn(page->m_column, info, nullptr);
        page->initHeaderFooter();
        if (page->getFirstBasic() == nullptr && page->makeBasicFrameWithCV(&doc) == nullptr) {
            return false;
        }
    }
    doc.cmdEngine.hasTextFrame = 1;
    doc.cmdEngine.setViewerSize(info.pageWidth + 240, info.pageHeight + 240);
    return true;
}

namespace {

constexpr int32_t kSmallestPage = 720, kLargestPage = 31680;

}  // namespace

void FitSectionToPage(CSectionInfomation& info, int32_t width, int32_t height, const int32_t (&margins)[4],
                      int32_t columns, int32_t gap)
{
    info.pageWidth = std::clamp(width, kSmallestPage, kLargestPage);
    info.pageHeight = std::clamp(height, kSmallestPage, kLargestPage);
    const auto margin = [](int32_t value, int32_t side) {
        return std::min(std::abs(std::clamp(value, -kLargestPage, kLargestPage)), side / 5 * 2);
    };
    info.left = margin(margins[0], info.pageWidth);
    info.top = margin(margins[1], info.pageHeight);
    info.right = margin(margins[2], info.pageWidth);
    info.bottom = margin(margins[3], info.pageHeight);
    const int32_t text = info.pageWidth - info.left - info.right;
    info.columnGap = std::clamp(gap, 0, text);
    const int32_t fits = static_cast<int32_t>((int64_t{text} + info.columnGap) / (info.columnGap + 1));
    info.columnCount = std::clamp(columns, 1, std::max(1, std::min<int32_t>(fits, CColumn::kMax)));
    info.equalWidth = 1;
}

CLine* AppendBodyLine(FennikDoc& doc, CSectionInfomation* section)
{
    CLine* line = AppendImportedLine(BodyLineList(doc), doc.getLastLine());
    if (line == nullptr) {
        delete section;
        return nullptr;
    }
    if (section != nullptr) {
        line->m_pSection = section;
        line->m_status[3] |= 0x80;
    }
    return line;
}

bool FirstPageReady(bool& ready, bool& sectionPending, const std::function<bool()>& setUp)
{
    if (ready) {
        return true;
    }
    ready = true;
    sectionPending = false;
    return setUp();
}

CLine* AppendSectionLine(FennikDoc& doc, bool& pending, const std::function<void(CSectionInfomation&)>& fill)
{
    CSectionInfomation* info = nullptr;
    if (pending) {
        pending = false;
        info = new CSectionInfomation();  // the pool gives null when out of memory
        if (info == nullptr) {
            return nullptr;
        }
        fill(*info);
    }
    return AppendBodyLine(doc, info);
}

CFrame* NewFurnitureFrame(FennikDoc& doc, bool header, const CSectionInfomation& info, int32_t distance)
{
    CPage* page = doc.bodyPages.getPage(1);
    const int kind = header ? CFrame::kHeader : CFrame::kFooter;
    auto* frame = page != nullptr ? new CFrame() : nullptr;  // the pool gives null when out of memory
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = static_cast<uint8_t>(kind);
    if ((frame->m_pContent = frame->newElementByType(kind)) == nullptr || frame->lineList() == nullptr) {
        delete frame;
        return nullptr;
    }
    frame->m_nID = static_cast<int32_t>(++doc.frameIdCounter);
    frame->m_nPageNum = 1;
    frame->setPage(page, 0);
    const int32_t from = std::clamp(distance, 0, info.pageHeight / 2);
    const int32_t at = header ? from : info.pageHeight - from;
    frame->m_rcFrame = BRect(info.left, at, std::max(info.left + 1, info.pageWidth - info.right),
                             header ? std::max(at, info.top) : at);
    return frame;
}

CFrame* FirstPageFootnoteFrame(FennikDoc& doc)
{
    CPage* page = doc.bodyPages.getPage(1);
    CFrame* body = page != nullptr ? page->getFirstBasic() : nullptr;
    CFrame* frame = body != nullptr ? CTextProc::getFootnoteFrame(body) : nullptr;
    if (body != nullptr && frame == nullptr) {
        BRect area;
        CTextProc::getFirstFootnoteArea(&doc, body, area);
        frame = CTextProc::makeFootnoteFrame(&doc, body, area);
    }
    return frame != nullptr && frame->lineList() != nullptr ? frame : nullptr;
}

bool MoveLinesToBodyEnd(FennikDoc& doc, CLineList& lines)
{
    constexpr uint16_t kParagraphEnd = 10;
    constexpr uint8_t kPageBreakMark = 2;
    if (lines.getFirst() == nullptr) {
        return true;
    }
    CLineList* body = BodyLineList(doc);
    if (body == nullptr) {
        return false;
    }
    CCharSet* bodyEnd = body->getLast() != nullptr ? body->getLast()->getLastLink() : nullptr;
    const bool pageBreak =
        bodyEnd != nullptr && bodyEnd->code == kParagraphEnd && bodyEnd->getSubType() == kPageBreakMark;
    if (pageBreak) {
        bodyEnd->setSubType(0);
    }
    while (CLine* line = lines.getFirst()) {
        lines.unLink(line);
        body->insertAtTail(line);
    }
    if (CCharSet* end = body->getLast()->getLastLink(); pageBreak && end != nullptr && end->code == kParagraphEnd) {
        end->setSubType(kPageBreakMark);
    }
    return true;
}

int32_t AddFurnitureFrame(FennikDoc& doc, CFrame* frame)
{
    CTextProc::arrangeOnlyOneFrame(&doc, frame);
    CTextProc::updateTypesetFrame(&doc, frame);
    frame->setPage(nullptr, 0);
    return doc.pageFurniture.addFrame(frame);
}
