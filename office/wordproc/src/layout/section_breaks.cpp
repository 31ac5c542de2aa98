// Section records applied as the layout reaches them: the previous paragraph mark becomes a
// page or column break, the page takes the section's paper and columns, or a continuous
// section opens a new column region below the text before it, which is balanced first.
#include <algorithm>
#include <cstdlib>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

namespace {

// A section's column count as the layout can hold it: at least one, at most a row's places.
int SectionColumns(const CSectionInfomation& s) { return std::clamp<int32_t>(s.columnCount, 1, CColumn::kMax); }

bool Unequal(const CSectionInfomation& s, int n)
{
    return s.equalWidth == 0 && n > 1 && s.columnWidths.count() >= static_cast<uint32_t>(n);
}

int32_t UnequalGap(const CSectionInfomation& s, int j)
{
    return static_cast<uint32_t>(j) < s.columnGaps.count() ? s.columnGaps[j] : s.columnGap;
}

// The height a line takes from its frame's top: its base and its line spacing.
int32_t UsedHeight(FennikDoc* doc, const CLine* line)
{
    return line->m_nBase + CTextProc::getLineSpace(doc, line, false, false);
}

bool SamePlace(const CLine* a, const CLine* b)
{
    return a->getPage() == b->getPage() || a->getFrame() == b->getFrame();
}

// The paragraph mark that ends `prev`, when it is one.
CCharSet* EndingMark(const CLine* prev)
{
    CCharSet* mark = prev != nullptr ? prev->getLastLink() : nullptr;
    return mark != nullptr && mark->isCRLink() ? mark : nullptr;
}

void MarkBreak(CLine* prev, uint8_t subType)
{
    CCharSet* mark = EndingMark(prev);
    if (mark == nullptr || prev->isPageBreak()) {
        return;
    }
    mark->setSubType(subType);
    prev->setStatus(CLine::kDirty, 1);
}

// Whether another section's numbering starts again on page `n` now: one that an edit moved
// onto it took the item over, so it is no longer `section`'s to take off.
bool TakenOver(CPageArray* pages, int32_t n, const CSectionInfomation& section)
{
    CPage* page = pages != nullptr ? pages->getPage(n) : nullptr;
    CLine* first = page != nullptr ? page->getFirstLine() : nullptr;
    const CSectionInfomation* other = first != nullptr ? first->m_pSection : nullptr;
    return other != nullptr && other != &section && other->numberedPage == n;
}

// The section's numbers start again on the page, no longer where an edit moved it from.
void RestartNumbers(FennikDoc* doc, const CPage* page, CSectionInfomation& section)
{
    if (section.numberedPage == page->m_nPageNum) {
        return;
    }
    const int32_t was = section.numberedPage;
    if (was != 0) {
        if (!TakenOver(page->m_pPageArray, was, section)) {
            doc->pagination.dropRestart(was);
        }
        section.numberedPage = 0;
    }
    if (doc->pagination.restartAt(page->m_nPageNum, section.pageNumberStart, section.pageNumberFormat) != 0) {
        section.numberedPage = page->m_nPageNum;
    }
    // The pages between the old start and the new one show other numbers now, and their
    // even and odd headers follow.
    CPageArray* pages = page->m_pPageArray;
    if (was == 0 || pages == nullptr) {
        return;
    }
    for (int32_t n = std::min(was, page->m_nPageNum); n <= std::max(was, page->m_nPageNum); ++n) {
        CPage* other = pages->getPage(n);
        CLine* line = other != nullptr && other != page && n >= 2 ? other->getFirstLine() : nullptr;
        if (line != nullptr && line->m_pSection == nullptr) {
            line->followSection(doc, other);
        }
    }
}

// The page takes the section's paper and, when they differ, its columns; its frames are
// made again and a later page's column check leaves them.
void ApplyToPage(FennikDoc* doc, CPage* page, CSectionInfomation& section, bool always)
{
    CLine::changePageSize(page, section);
    if (always || !CLine::isSameColumnInfo(page->m_column, section)) {
        CLine::createColumn(page->m_column, section, nullptr);
    }
    doc->cmdEngine.updateBasicFrameWithCV(page);
    page->m_bColumnsChanged = 1;
    // Its numbering starts again here (a refused item keeps the running numbers), before
    // the furniture, whose even and odd pages go by the number shown.
    if (section.pageNumberStart >= 0) {
        RestartNumbers(doc, page, section);
    }
    // The section's first page shows its first page's header and footer.
    if (section.furniture >= 0) {
        page->m_nFurniture = section.furniture;
        CTextProc::furnishPage(doc, page, true);
    }
}

}  // namespace

bool CLine::isSameColumnInfo(const CColumn& column, const CSectionInfomation& s)
{
    return column.m_nLeft == std::abs(s.left) && column.m_nTop == std::abs(s.top) &&
           column.m_nRight == std::abs(s.right) && column.m_nBottom == std::abs(s.bottom) &&
           column.columnCount(0) == SectionColumns(s);
}

void CLine::changePageSize(CPage* page, const CSectionInfomation& s)
{
    if (page == nullptr) {
        return;
    }
    page->m_nMasterIdx = s.masterIndex;
    if (page->m_paper.m_nWidth != s.pageWidth || page->m_paper.m_nHeight != s.pageHeight) {
        page->m_paper.m_nWidth = s.pageWidth;
        page->m_paper.m_nHeight = s.pageHeight;
    }
}

void CLine::createColumn(CColumn& c, const CSectionInfomation& s, int32_t* width)
{
    c.m_nLeft = std::abs(s.left);
    c.m_nTop = std::abs(s.top);
    c.m_nRight = std::abs(s.right);
    c.m_nBottom = std::abs(s.bottom);
    c.m_nTextDir = 0;
    const int n = SectionColumns(s);
    c.m_cols[0] = static_cast<uint8_t>(n);
    c.m_rgnGap[0] = 0;
    c.m_height[0] = s.pageHeight - c.m_nBottom - c.m_nTop;
    const int32_t text = s.pageWidth - c.m_nRight - c.m_nLeft;
    const int32_t equal = n > 1 ? (text - s.columnGap * (n - 1)) / n : text;
    const bool unequal = Unequal(s, n);
    for (int j = 0; j < CColumn::kMax; ++j) {
        const bool used = j < n;
        c.m_width[0][j] = !used ? 0 : unequal ? s.columnWidths[j] : equal;
        c.m_gap[0][j] = !used ? 0 : unequal ? UnequalGap(s, j) : s.columnGap;
        c.m_order[0][j] = static_cast<uint8_t>(used ? j + 1 : 0);
    }
    if (width != nullptr) {
        *width = n > 1 && !unequal ? equal : 0;
    }
}

int CLine::updateSection(FennikDoc* doc, CSectionInfomation* section)
{
    if (section == nullptr) {
        return 0;
    }
    m_flags2 |= kSectionApplied;
    switch (section->startKind) {
        case CSectionInfomation::kNewColumn: return insertColumnBreak();
        case CSectionInfomation::kContinuous: return insertContinuousSectionBreak(doc, section);
        case CSectionInfomation::kNewPage:
        case CSectionInfomation::kEvenPage:
        case CSectionInfomation::kOddPage: return insertPageBreak(doc, section);
        default: return 0;
    }
}

namespace {

// The line opens its frame's text: the page's columns are made from the section, and the
// frame's text moves into the first new frame, which takes the old frame's place.
int RebuildAroundFirstLine(FennikDoc* doc, CLine* line, const CSectionInfomation& section)
{
    CPage* page = line->getPage();
    CFrame* old = line->getFrame();
    if (page == nullptr || old == nullptr || page->m_pBasicList == nullptr) {
        return 0;
    }
    CLine::changePageSize(page, section);
    if (CLine::isSameColumnInfo(page->m_column, section)) {
        return 1;
    }
    const CColumn kept = page->m_column;
    CLine::createColumn(page->m_column, section, nullptr);
    CFrame* after = page->m_pBasicList->getPrev(old);
    page->m_pBasicList->unLink(old);
    CFrame* first = page->makeBasicFrameWithCV(doc);
    if (first == nullptr || first->lineList() == nullptr) {
        // The page stays as it was: its columns and its frame.
        for (CFrame* f = first; f != nullptr;) {
            CFrame* next = page->m_pBasicList->getNext(f);
            page->m_pBasicList->remove(f);
            f = next;
        }
        page->m_column = kept;
        if (after != nullptr) {
            page->m_pBasicList->insertAfter(after, old);
        } else {
            page->m_pBasicList->insertAtHead(old);
        }
        return 0;
    }
    CTextProc::moveTailLinesToNextFrame(line, first);
    doc->cmdEngine.forgetFrame(old, first);
    delete old;
    page->m_bColumnsChanged = 1;
    return 1;
}

// What every section start shares: at the first line of its frame the page is made anew
// around the line; on another page than the line before, that page takes the section and
// the mark before breaks as `breakType` says. -1: the line stands on the page of the line
// before, which the caller goes on with.
int StartSection(FennikDoc* doc, CLine* line, CSectionInfomation* section, uint8_t breakType)
{
    if (doc == nullptr || section == nullptr) {
        return 0;
    }
    CLine* prev = line->getPrev();
    if (prev == nullptr) {
        return RebuildAroundFirstLine(doc, line, *section);
    }
    if (prev->getPage() == nullptr) {
        return 0;
    }
    if (!SamePlace(prev, line)) {
        MarkBreak(prev, breakType);
        ApplyToPage(doc, line->getPage(), *section, false);
        return 1;
    }
    return -1;
}

constexpr uint8_t kColumnBreak = 1;
constexpr uint8_t kPageBreak = 2;

int32_t KeptHeight(FennikDoc* doc, CLine* prev, const CColumn& column);

}  // namespace

int CLine::insertPageBreak(FennikDoc* doc, CSectionInfomation* section)
{
    const int started = StartSection(doc, this, section, kPageBreak);
    if (started >= 0) {
        return started;
    }
    CLine* prev = getPrev();
    MarkBreak(prev, kPageBreak);
    CPage* prevPage = prev->getPage();
    CPageArray* pages = prevPage->m_pPageArray;
    CPage* next = pages != nullptr ? pages->getPage(prevPage->m_nPageNum + 1) : nullptr;
    if (next == nullptr || next->getFirstBasic() == nullptr) {
        next = CTextProc::insertPage(doc, prevPage);
        if (next == nullptr) {
            return 0;
        }
    }
    ApplyToPage(doc, next, *section, true);
    // The break is carried out as the line before is laid out: the text from this line on
    // moves to the page made ready for it.
    CTextProc::arrangeOneLine(doc, prev, 1);
    return 1;
}

int CLine::insertContinuousSectionBreak(FennikDoc* doc, CSectionInfomation* section)
{
    const int started = StartSection(doc, this, section, kColumnBreak);
    if (started >= 0) {
        return started;
    }
    CLine* prev = getPrev();
    CFrame* above = prev->getFrame();
    // The text before it reaching the page's foot leaves the section no room there: it starts
    // the next page, as it does where it stands on a page of its own already.
    if (above != nullptr &&
        KeptHeight(doc, prev, prev->getPage()->m_column) >= above->m_rcFrame.bottom - above->m_rcFrame.top) {
        if (CTextProc::moveToNextPage(doc, prev->getPage(), getFrame(), this) == 0) {
            return 0;
        }
        return StartSection(doc, this, section, kColumnBreak) > 0 ? 1 : 0;
    }
    CFrame* first = createNewColumn(prev->getPage()->m_column, section);
    if (first == nullptr) {
        return 0;
    }
    MarkBreak(prev, kColumnBreak);
    CTextProc::moveTailLinesToNextFrame(this, first);
    return 1;
}

namespace {

// The first of F's region: the other columns stand before it with its top and bottom.
CFrame* FirstOfRegion(CFrameList* basics, CFrame* f)
{
    CFrame* f0 = f;
    for (CFrame* g = basics->getPrev(f);
         g != nullptr && g->m_rcFrame.top == f->m_rcFrame.top && g->m_rcFrame.bottom == f->m_rcFrame.bottom;
         g = basics->getPrev(g)) {
        f0 = g;
    }
    return f0;
}

// The height the region before a continuous section keeps: its tallest column, or, over n
// columns, ceil(S / n) raised to the first line from F0 on whose foot reaches it.
int32_t RegionHeight(FennikDoc* doc, CFrameList* basics, CFrame* f0, CFrame* f, CLine* prev, bool balance, int n)
{
    int32_t tallest = UsedHeight(doc, prev);
    int32_t sum = tallest;
    for (CFrame* g = f0; g != f; g = basics->getNext(g)) {
        if (const CLine* last = g->getLastLine()) {
            tallest = std::max(tallest, UsedHeight(doc, last));
            sum += UsedHeight(doc, last);
        }
    }
    if (!balance) {
        return tallest;
    }
    const int32_t target = (sum + n - 1) / n;
    for (CLine* l = f0->getFirstLine(); l != nullptr; l = l->getNext()) {
        if (UsedHeight(doc, l) >= target) {
            return UsedHeight(doc, l);
        }
        if (l == prev) {
            break;
        }
    }
    return target;
}

// The height the region holding `prev`, the last line before a continuous section, keeps
// above the section's region.
int32_t KeptHeight(FennikDoc* doc, CLine* prev, const CColumn& column)
{
    CFrame* f = prev->getFrame();
    CFrameList* basics = f != nullptr && f->m_pPage != nullptr ? f->m_pPage->m_pBasicList : nullptr;
    const int region = column.getRegionCount();
    if (basics == nullptr || region == 0) {
        return 0;
    }
    const int n = column.columnCount(region - 1);
    return RegionHeight(doc, basics, FirstOfRegion(basics, f), f, prev, n > 1 && doc->docType != 15, n);
}

// The new region's frames on the page, from `top` to `end`, with the layout's text direction;
// their widths and gaps are written out. Made before anything changes, so that a short heap
// leaves the page as it was; null (and `made` holding what was made) on a refusal.
CFrame* MakeSectionFrames(FennikDoc* doc, CFrameList& made, CPage* page, const CSectionInfomation& section,
                          uint8_t textDir, int32_t top, int32_t end, int32_t* widths, int32_t* gaps)
{
    const int cols = SectionColumns(section);
    const bool unequal = Unequal(section, cols);
    const int32_t lm = std::abs(section.left);
    const int32_t rm = std::abs(section.right);
    const int32_t equal = (page->m_paper.m_nWidth + section.columnGap * (1 - cols) - rm - lm) / cols;
    int32_t x = lm;
    for (int j = 0; j < cols; ++j) {
        widths[j] = unequal ? section.columnWidths[j] : equal;
        gaps[j] = j < cols - 1 ? (unequal ? UnequalGap(section, j) : section.columnGap) : 0;
        CFrame* frame = new CFrame();
        if (frame == nullptr) {
            return nullptr;
        }
        made.insertAtTail(frame);
        frame->m_nType = CFrame::kBasic;
        if (doc->assignFrameId(frame) == 0 || (j == 0 && frame->lineList() == nullptr)) {
            return nullptr;
        }
        frame->m_nTextDir = textDir;
        frame->m_nPageNum = page->m_nPageNum;
        frame->m_rcFrame = BRect(x, top, x + widths[j] - 1, end);
        frame->m_pPage = page;
        x += widths[j] + gaps[j];
    }
    return made.getFirst();
}

}  // namespace

CFrame* CLine::createNewColumn(CColumn& column, CSectionInfomation* section)
{
    CLine* prev = getPrev();
    CFrame* f = prev != nullptr ? prev->getFrame() : nullptr;
    CPage* page = f != nullptr ? f->m_pPage : nullptr;
    FennikDoc* doc = getDocument();
    const int region = column.getRegionCount();
    if (section == nullptr || page == nullptr || page->m_pBasicList == nullptr || doc == nullptr || region == 0 ||
        region >= CColumn::kMax) {
        return nullptr;  // no previous region, or no room for another in the table
    }
    CFrameList* basics = page->m_pBasicList;
    const int32_t end = f->m_rcFrame.bottom;
    CFrame* f0 = FirstOfRegion(basics, f);
    const int last = region - 1;
    const bool balance = column.columnCount(last) > 1 && doc->docType != 15;
    const int32_t height = KeptHeight(doc, prev, column);
    const int32_t top = f->m_rcFrame.top + height;
    CFrameList made;  // deletes the frames if the page does not get them
    int32_t widths[CColumn::kMax] = {};
    int32_t gaps[CColumn::kMax] = {};
    if (MakeSectionFrames(doc, made, page, *section, column.m_nTextDir, top, end, widths, gaps) == nullptr) {
        return nullptr;
    }
    column.m_height[last] = height;
    for (CFrame* g = f0; g != nullptr && g->m_rcFrame.top == f0->m_rcFrame.top; g = basics->getNext(g)) {
        g->m_rcFrame.bottom = top;
    }
    if (balance) {
        for (CLine* l = f0->getFirstLine(); l != nullptr && l != this; l = l->getNext()) {
            l->setStatus(kDirty, 1);
            CTextProc::arrangeOneLine(doc, l, 1, 1, 1);
            if (l == prev) {
                break;
            }
        }
    }
    for (int j = 0; j < CColumn::kMax; ++j) {
        column.m_width[region][j] = widths[j];
        column.m_gap[region][j] = gaps[j];
    }
    column.m_cols[region] = static_cast<uint8_t>(SectionColumns(*section));
    column.m_height[region] = end - top;
    column.m_rgnGap[region] = 0;
    column.reSetColumnOrder();
    CFrame* first = made.getFirst();
    basics->insertAtTail(&made);
    return first;
}

void CLine::followSection(FennikDoc* doc, CPage* page)
{
    const CPage* prev = page->m_pPageArray != nullptr ? page->m_pPageArray->getPage(page->m_nPageNum - 1) : nullptr;
    if (doc == nullptr || prev == nullptr) {
        return;
    }
    CSectionInfomation* s = m_pSection;
    const bool opens = s != nullptr && (m_flags2 & kSectionApplied) != 0 &&
                       s->startKind != CSectionInfomation::kContinuous &&
                       s->startKind != CSectionInfomation::kNewColumn;
    if (opens) {
        // The section starts here now: the page takes it; one that has its paper and columns
        // keeps its frames and takes its numbering and headers.
        const bool has = page->m_paper.m_nWidth == s->pageWidth && page->m_paper.m_nHeight == s->pageHeight &&
                         isSameColumnInfo(page->m_column, *s);
        if (!has) {
            ApplyToPage(doc, page, *s, false);
            return;
        }
        if (s->pageNumberStart >= 0) {
            RestartNumbers(doc, page, *s);
        }
        if (s->furniture >= 0) {
            page->m_nFurniture = s->furniture;
            CTextProc::furnishPage(doc, page, true);
        }
        return;
    }
    // A page that opens no section goes on as the page before: one a section was applied to
    // but whose opener has left it, one made before a section reached the page before it.
    const bool samePaper =
        page->m_paper.m_nWidth == prev->m_paper.m_nWidth && page->m_paper.m_nHeight == prev->m_paper.m_nHeight;
    if (!samePaper) {
        page->m_paper = prev->m_paper;
        page->m_nMasterIdx = prev->m_nMasterIdx;
        page->m_column = prev->m_column;
        page->m_column.keepLastRegionOnly();
        page->m_bColumnsChanged = 0;
        doc->cmdEngine.updateBasicFrameWithCV(page);
    }
    // Its even or odd header goes by its number, which a section moved before it changes.
    const int32_t set = CTextProc::furnitureAfter(prev);
    if (set >= 0) {
        page->m_nFurniture = set;
        CTextProc::furnishPage(doc, page, false);
    }
}

void CLine::checkColumnInfo(FennikDoc* doc, CPage* page)
{
    if (doc == nullptr || page == nullptr || page->m_bColumnsChanged != 0 || page->m_pPageArray == nullptr) {
        return;
    }
    const CPage* prev = page->m_pPageArray->getPage(page->m_nPageNum - 1);
    if (prev == nullptr) {
        return;
    }
    const CColumn& before = prev->m_column;
    const int last = before.getRegionCount() - 1;
    if (last < 0 || page->m_column.columnCount(0) == before.columnCount(last)) {
        return;
    }
    page->m_column = before;
    page->m_column.keepLastRegionOnly();
    doc->cmdEngine.updateBasicFrameWithCV(page);
}
