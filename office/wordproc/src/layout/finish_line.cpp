// Finishing a line: its status bits and height, alignment in its bands, positions written
// into the line, and whether arranging may stop after it.
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_engine.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

int CTextEngine::resetFlagsAndHeightOfLine()
{
    const CLine* prev = line->getPrev();
    int position = prev == nullptr || prev->isParaEnd() ? 1 : 0;
    anchorIndexes.RemoveAll();
    spaceIndexes.RemoveAll();
    for (int i = 0; i < n(); ++i) {
        const CCharSet* c = chars->getCharSet(i);
        if (c->isAnchorLink()) {
            if (anchorIndexes.Add(static_cast<uint32_t>(i)) == nullptr) {
                return 0;
            }
            line->setStatus(CLine::kAnchors, 1);
        } else if (c->isTextLink() && c->code == 32 && c->getSubType() == 0 && at(charWidths, i) > 0) {
            if (spaceIndexes.Add(static_cast<uint32_t>(i)) == nullptr) {
                return 0;
            }
        }
        if (c->isCRLink()) {
            position |= 2;
        }
        if (c->isFieldLink() != 0) {
            line->setStatus(CLine::kFields, 1);
        }
        if (c->isBookmarkLink() != 0) {
            line->setStatus(CLine::kBookmarks, 1);
        }
    }
    line->setStatus(CLine::kParaPosition, position);
    return 1;
}

void CTextEngine::arrangePositionOfChar(int from, int to, int32_t start, int32_t width)
{
    int align = paraAtt->alignment();
    if (align == 0 || to <= from) {
        return;
    }
    bool paraLast = line->isParaEnd() || line->haveSoftEnter() || line->endsWithParagraphMark();
    if (paraAtt->isRtl() && (align == 3 || align == 4 || align == 5 || align == 7) && paraLast) {
        align = 1;
    }
    // Trailing characters left out of the measure.
    int last = to - 1;
    if (align == 1 || align == 2) {
        if (last >= from && chars->getCharSet(last)->isCROrSoftEnterLink()) {
            --last;
        }
    }
    while (last >= from && chars->getCharSet(last)->isSpace()) {
        --last;
    }
    if (align != 1 && align != 2) {
        last = to - 1;
        while (last >= from && (chars->getCharSet(last)->isSpace() || chars->getCharSet(last)->isCROrSoftEnterLink())) {
            --last;
        }
    }
    if (last < from) {
        return;
    }
    int32_t used = at(charPositions, last) + at(charWidths, last) - at(charPositions, from);
    int32_t room = width - used;
    int32_t end = start + width;
    auto shiftFrom = [&](int i, int32_t by) {
        int32_t p = at(charPositions, i) + by;
        set(charPositions, i, p >= end && i > from ? end : p);
    };
    if (align == 1 || align == 2) {
        int32_t by = align == 1 ? room : (room >= 2 ? room / 2 : 0);
        if (by == 0) {
            return;
        }
        for (int i = from; i <= to; ++i) {
            shiftFrom(i, by);
        }
        return;
    }
    if (align == 3 && paraLast) {
        return;
    }
    if (align == 6) {
        int gaps = last - from;
        if (gaps < 1 || room < 1) {
            return;
        }
        int32_t moved = 0;
        for (int i = from + 1; i <= to; ++i) {
            if (i <= last) {
                int g = i - from - 1;
                moved += room / gaps + (g < room % gaps ? 1 : 0);
            }
            shiftFrom(i, moved);
        }
        return;
    }
    // Justified: the plain spaces inside the range share the free room.
    int spaces = 0;
    int others = 0;
    for (int i = from; i <= last; ++i) {
        const CCharSet* c = chars->getCharSet(i);
        bool plain = c->isTextLink() && c->code == 32 && c->getSubType() == 0 && at(charWidths, i) > 0;
        spaces += plain ? 1 : 0;
        others += plain ? 0 : 1;
    }
    if (last - from < 1 || spaces == 0 || others < 2 || room < 1) {
        return;
    }
    int32_t moved = 0;
    int seen = 0;
    for (int i = from; i <= to; ++i) {
        shiftFrom(i, moved);
        const CCharSet* c = i < n() ? chars->getCharSet(i) : nullptr;
        bool plain = c != nullptr && i <= last && c->isTextLink() && c->code == 32 && c->getSubType() == 0 &&
                     at(charWidths, i) > 0;
        if (plain) {
            moved += room / spaces + (seen < room % spaces ? 1 : 0);
            ++seen;
        }
    }
}

void CTextEngine::resetPositionOfCharSet()
{
    currentBand = CTextProc::getAvailableBand(bandCount, 0, 0);
    currentBand = currentBand < 0 ? 0 : currentBand;
    // Each band aligns the characters that stand in it.
    int from = 0;
    int band = currentBand;
    for (uint32_t k = 0; k <= bandStarts.count(); ++k) {
        const int to = k < bandStarts.count() ? static_cast<int>(bandStarts[k]) : n();
        int32_t start = 0;
        int32_t width = 0;
        CTextProc::getBandStartAndWidth(band, start, width);
        // The character at `to` opens the next band: it keeps its place for that band.
        const int32_t next = at(charPositions, to);
        arrangePositionOfChar(from, to, start, width);
        if (k < bandStarts.count()) {
            set(charPositions, to, next);
            from = to;
            band = static_cast<int>(bandNumbers[k]);
        }
    }
}

int CTextEngine::getBasePositionOfLine(int pull)
{
    // A line whose anchors went uncounted would place none of their frames: it stays marked.
    if (resetFlagsAndHeightOfLine() == 0) {
        line->setStatus(CLine::kDirty, 1);
        return CTextProc::kFailed;
    }
    line->setStatus(CLine::kDirty, 0);
    int32_t base = lineTop + ascent;
    if (base != line->m_nBase) {
        line->m_nBase = base;
        line->m_bMoved = 1;
    }
    line->m_nAscent = ascent;
    line->m_nDescent = descent;
    if (paraAtt->alignment() != 0) {
        resetPositionOfCharSet();
    }
    uint32_t k = static_cast<uint32_t>(n()) + 1;
    // Set whole at every layout of the line: in the line's own storage when it holds them
    // (room made there for an anchor to come stays), else in storage of their size, with
    // none to spare (see CopyOfTheirSize in line_moves.cpp).
    BArray<uint32_t> fresh;
    const bool inPlace = line->m_arPos.sharers() == 1 && line->m_arPos.capacity() >= k * sizeof(uint32_t);
    BArray<uint32_t>& positions = inPlace ? line->m_arPos : fresh;
    if (positions.resizeExactly(k) == 0) {
        line->setStatus(CLine::kDirty, 1);
        return CTextProc::kFailed;
    }
    for (uint32_t i = 0; i < k; ++i) {
        positions[i] = static_cast<uint32_t>(at(charPositions, static_cast<int>(i)));
    }
    if (!inPlace) {
        line->m_arPos.assign(fresh);
    }
    line->m_arBand.RemoveAll();
    for (uint32_t b = 0; b < bandStarts.count(); ++b) {
        if (line->m_arBand.Add(bandStarts[b]) == nullptr) {
            line->setStatus(CLine::kDirty, 1);
            return CTextProc::kFailed;
        }
    }
    line->setStatus(CLine::kPositionsValid, 1);
    line->m_arShaped.RemoveAll();
    if (anchorIndexes.count() > 0) {
        resetPositionOfAnchorObject();
    }
    if (frame->m_nType == CFrame::kCell) {
        return pull != 0 ? PullIntoCellPart() : CTextProc::kDone;
    }
    PullIntoRoomLeft();
    return CTextProc::kDone;
}

int CTextEngine::PullIntoCellPart()
{
    if (keepInFrame != 0 || line->getNextInFrame() != nullptr) {
        return CTextProc::kDone;
    }
    CBCell* part = CTableProc::getNextSplitCell(doc, static_cast<CBCell*>(frame->m_pCell));
    CFrame* next = part != nullptr ? part->m_pFrame : nullptr;
    CLine* head = next != nullptr && next->lineList() != nullptr ? next->getFirstLine() : nullptr;
    if (head == nullptr) {
        return CTextProc::kDone;
    }
    if (skipPullOnce != 0) {
        skipPullOnce = 0;
        return CTextProc::kDone;
    }
    // Only pieces of tables come up: a cell part keeps what it cannot hold over its end
    // instead of handing it back, so other lines stay in the part the cut gave them.
    if (line->getFirstTable() == nullptr || head->getFirstTable() == nullptr ||
        CTextProc::pullHeadLineOfNextFrame(frame, next) == 0) {
        return CTextProc::kDone;
    }
    // Pieces of one table meeting in the cell's part are one again: the line starts over.
    if (head->getFrame() == frame && CTableProc::mergeTableOfLines(doc, line, head) != 0) {
        return CTextProc::kRestart;
    }
    if (head->getFrame() == frame && next->lineList() != nullptr) {
        head->m_pLineList->unLink(head);  // no room to join: it stays where it was
        next->getLineList()->insertAtHead(head);
    }
    return CTextProc::kDone;
}

void CTextEngine::PullIntoRoomLeft()
{
    if (!isBodyFrame() || keepInFrame != 0 || line->getNextInFrame() != nullptr || line->havePageOrColBreakInFrame()) {
        return;
    }
    CLine* following = line->getNext();
    CFrame* next = following != nullptr ? following->getFrame() : nullptr;
    // Frames emptied between (the pages a removed table took) do not keep the text after
    // them away: it comes up as it would in a fresh layout.
    CFrame* after = CTextProc::getNextTextFrame(frame);
    while (after != nullptr && after != next && after->m_nType == CFrame::kBasic && after->getFirstLine() == nullptr) {
        after = CTextProc::getNextTextFrame(after);
    }
    if (next == nullptr || next == frame || next != after) {
        return;
    }
    if (line->isColBreak() && next->m_pPage == frame->m_pPage) {
        return;
    }
    // The continuation a split just made stays where the split put it, this once.
    if (skipPullOnce != 0) {
        skipPullOnce = 0;
        return;
    }
    CTextProc::pullHeadLineOfNextFrame(frame, next);
}

int CTextEngine::checkArrangeStop()
{
    CLine* next = line->getNext();
    if (next == nullptr) {
        if (isBodyFrame()) {
            doc->pageLimit = 0;
        }
        return CTextProc::kStop;
    }
    const bool restsAsBefore = line->m_nAscent + line->m_nDescent == oldExtent && line->m_nDescent == 0 &&
                               next == nextLine && !next->isDirty() && next->getStatus(CLine::kPositionsValid) != 0 &&
                               next->getCharNum() == nextOldCharCount;
    // A line inside a paragraph that kept its characters and its place leaves the lines
    // below as they were too: going on would lay out the rest of a long paragraph again for
    // every frame of it that is asked for.
    const bool unchangedInside = isBodyFrame() && line->m_nBase == oldBaseline && n() == oldCharCount;
    const bool same =
        restsAsBefore && (line->isParaEnd() ? line->m_nBase == oldBaseline || breakProcessed != 0 : unchangedInside);
    if (same) {
        // A pending pass goes on at least to the document's page limit, which a stable line
        // beyond it clears.
        if (isBodyFrame() && doc->pageLimit != 0) {
            if (doc->pageLimit >= page->m_nPageNum) {
                return CTextProc::kGoOn;
            }
            doc->pageLimit = 0;
        }
        return CTextProc::kStop;
    }
    if (runAroundState != 0) {
        return CTextProc::kGoOn;
    }
    if (n() == oldCharCount && next == nextLine && next->getStatus(CLine::kPositionsValid) != 0 &&
        next->getCharNum() == nextOldCharCount && !next->isDirty() && line->m_nBase == oldBaseline) {
        return CTextProc::kShifted;
    }
    return CTextProc::kGoOn;
}

int CTextEngine::postprocessForArrange()
{
    if (hasInlineTable != 0 || (frame->verticalAlign() != 0 && !isBodyFrame())) {
        return CTextProc::kGoOn;
    }
    return checkArrangeStop();
}
