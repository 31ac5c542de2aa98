// The builder's headers and footers: each section's six stories of the header story (even,
// odd and first page's headers and footers) converted once each into frames of the
// document's page furniture, which the layout copies onto each page a section makes.
#include <algorithm>
#include <cstdint>

#include "word97/bfennik_doc.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

int32_t BFennikDoc::createHeaderFooterFrame(uint32_t start, uint32_t end, bool header, const SEP& sep)
{
    CSectionInfomation info;
    fillSection(info, sep);
    CFrame* frame = NewFurnitureFrame(doc, header, info, header ? sep.dyaHdrTop : sep.dyaHdrBottom);
    if (frame == nullptr) {
        memoryShort = true;
        return CPageFurniture::kNone;
    }
    StoryState body = leaveStory();
    inHeader = true;
    const bool ok = convertStory(start, end, frame->lineList());
    returnToStory(body);
    if (!ok || frame->getFirstLine() == nullptr) {
        delete frame;
        return CPageFurniture::kNone;
    }
    return AddFurnitureFrame(doc, frame);
}

bool BFennikDoc::createPageFurniture()
{
    sectionFurniture.assign(reader.sectionCount(), CPageFurniture::kNone);
    if (reader.fib.ccpHdd == 0) {
        return true;
    }
    // Each story's frame by section; an empty one takes the previous section's.
    int32_t frames[DOvizDoc::kStories];
    std::fill(std::begin(frames), std::end(frames), CPageFurniture::kNone);
    const bool facing = reader.dop.fFacingPages();
    for (size_t s = 0; s < reader.sectionCount() && !memoryShort; ++s) {
        const SEP sep = reader.section(s);
        for (int story = 0; story < DOvizDoc::kStories; ++story) {
            uint32_t start = 0, end = 0;
            const auto which = static_cast<DOvizDoc::HeaderStory>(story);
            if (reader.headerStory(s, which, start, end)) {
                const bool header =
                    which == DOvizDoc::kEvenHeader || which == DOvizDoc::kOddHeader || which == DOvizDoc::kFirstHeader;
                frames[story] = createHeaderFooterFrame(start, end, header, sep);
            }
        }
        CPageFurniture::Set set;
        set.titlePage = sep.fTitlePage != 0;
        CSectionInfomation page;
        fillSection(page, sep);
        set.header[CPageFurniture::kFirstPage] = set.titlePage ? frames[DOvizDoc::kFirstHeader] : CPageFurniture::kNone;
        set.footer[CPageFurniture::kFirstPage] = set.titlePage ? frames[DOvizDoc::kFirstFooter] : CPageFurniture::kNone;
        set.header[CPageFurniture::kOddPage] = frames[DOvizDoc::kOddHeader];
        set.footer[CPageFurniture::kOddPage] = frames[DOvizDoc::kOddFooter];
        set.header[CPageFurniture::kEvenPage] = frames[facing ? DOvizDoc::kEvenHeader : DOvizDoc::kOddHeader];
        set.footer[CPageFurniture::kEvenPage] = frames[facing ? DOvizDoc::kEvenFooter : DOvizDoc::kOddFooter];
        set.headerDistance = std::clamp(sep.dyaHdrTop, 0, page.pageHeight / 2);
        set.footerDistance = std::clamp(sep.dyaHdrBottom, 0, page.pageHeight / 2);
        sectionFurniture[s] = doc.pageFurniture.addSet(set);
    }
    CPage* first = doc.bodyPages.getPage(1);
    if (first != nullptr && !sectionFurniture.empty() && sectionFurniture.front() >= 0) {
        first->m_nFurniture = sectionFurniture.front();
        if (CTextProc::furnishPage(&doc, first, true) == 0) {
            memoryShort = true;
        }
    }
    return !memoryShort;
}
