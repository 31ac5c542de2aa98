// The formatter's set-up: taking the line, measuring its characters, finding its top.
#include "wordproc/app_config.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/line_measures.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

CTextEngine::CTextEngine() { init(); }

CTextEngine::~CTextEngine()
{
    if (widthToRestore) {
        frame->m_rcFrame.right = rightBeforeWidening;
    }
    DropEmptyPullSource();
    if (borrowed != nullptr) {
        borrowed->lent = false;
    }
}

void CTextEngine::init()
{
    doc = nullptr;
    page = nullptr;
    frame = nullptr;
    line = nullptr;
    nextLine = nullptr;
    lineList = nullptr;
    chars = nullptr;
    textAtts = nullptr;
    paraAtt = nullptr;
    lineStart = lineWidth = lineTop = maxTop = ascent = descent = 0;
    writesVertically = runAroundState = 0;
    minHeight = maxHeight = 0;
    bandCount = currentBand = 0;
    oldBaseline = oldExtent = 0;
    oldCharCount = nextOldCharCount = 0;
    hasInlineTable = 0;
    mayAdjustTable = 1;
    breakProcessed = 0;
    pulled = 0;
    autoWidthExpanded = 0;
}

int CTextEngine::n() const { return chars != nullptr ? chars->n() : 0; }

bool CTextEngine::isBodyFrame() const { return frame != nullptr && frame->m_nType == CFrame::kBasic; }

bool CTextEngine::continuesParagraph() const
{
    const CLine* prev = line->getPrev();
    if (prev == nullptr) {
        return false;
    }
    const CCharSet* last = prev->getLastLink();
    return !prev->isParaEnd() && (last == nullptr || !last->isCROrSoftEnterLink());
}

int CTextEngine::setData(FennikDoc* d, CPage* p, CFrame* f, CLine* l)
{
    if (d == nullptr || p == nullptr || f == nullptr || l == nullptr || f->getLineList() == nullptr ||
        l->getCharNum() == 0) {
        return 0;
    }
    const CLine* prev = l->getPrevInFrame();
    if (prev != nullptr && prev->isOverFrame()) {
        CTextProc::postProcOverFrame(d, f, l);
        return 0;
    }
    doc = d;
    page = p;
    frame = f;
    line = l;
    lineList = f->getLineList();
    chars = l->m_pCharSets;
    textAtts = &d->textAttArray;
    paraAtt = d->paraAttArray.getAttr(l->m_nParaAttrID);
    kept = borrowed == nullptr ? d->keptMeasures : kept;
    writesVertically = f->isVertical() ? 1 : 0;
    frameRect = f->m_rcFrame;
    return 1;
}

int CTextEngine::preprocForArrange()
{
    oldCharCount = n();
    oldBaseline = line->m_nBase;
    oldExtent = line->m_nAscent + line->m_nDescent;
    nextLine = line->getNext();
    nextOldCharCount = nextLine != nullptr ? nextLine->getCharNum() : 0;
    for (int s : {CLine::kBookmarks, CLine::kFootnotes, CLine::kEndnotes, CLine::kFields, CLine::kTableAnchor}) {
        line->setStatus(s, 0);
    }
    line->setStatus(CLine::kDirty, 1);
    line->setStatus(CLine::kPositionsValid, 1);
    return 1;
}

CKeptLineMeasures::CKeptLineMeasures(FennikDoc* doc) : doc_(doc)
{
    if (doc_ != nullptr && doc_->keptMeasures == nullptr) {
        doc_->keptMeasures = &measures_;
        owner_ = true;
    }
}

CKeptLineMeasures::~CKeptLineMeasures()
{
    if (owner_) {
        doc_->keptMeasures = nullptr;
    }
}

// Only a pass that ran before the formatter started, which outlasts it.
void CTextEngine::BorrowMeasures()
{
    if (borrowed != nullptr || kept == nullptr || kept->lent) {
        return;
    }
    charWidths.assign(kept->widths);
    charSpacings.assign(kept->spacings);
    charHeights.assign(kept->heights);
    charPositions.assign(kept->positions);
    displayCodes.assign(kept->displayCodes);
    kept->lent = true;
    borrowed = kept;
}

// Sized for the line, grown only when it needs more than a line before: a paragraph of a
// letter a line would make them for every line. A formatter's first sizing starts them at
// zero, as new arrays; its later ones keep what it measured.
int CTextEngine::SizeArrays()
{
    BorrowMeasures();
    uint32_t k = static_cast<uint32_t>(n()) + 1;
    for (BArray<int32_t>* a : {&charWidths, &charSpacings, &charHeights, &charPositions}) {
        if (a->resizeInOneBlock(k) == 0) {
            return 0;
        }
    }
    bandStarts.RemoveAll();
    if (displayCodes.resizeInOneBlock(k - 1) == 0 && k != 1) {
        return 0;
    }
    if (!measuresCleared) {
        for (BArray<int32_t>* a : {&charWidths, &charSpacings, &charHeights, &charPositions}) {
            std::memset(a->data(), 0, a->size());
        }
        if (displayCodes.size() != 0) {
            std::memset(displayCodes.data(), 0, displayCodes.size());
        }
        measuresCleared = true;
    }
    return 1;
}

int CTextEngine::CutPastTheEdge(int edge)
{
    // What lies past the edge goes on to the next line, which takes it and breaks it again:
    // held on this line, a paragraph that fits a few characters a line (a huge font, a
    // narrow frame) would cost its length for every line. Only such lines are cut: their
    // breaks stand far before the end of a piece, where a longer line's could meet it.
    if (edge >= kFewCharacters || n() <= 2 * kPieceAfterEdge) {
        return 1;
    }
    return CTextProc::cutLongLine(line, kPieceAfterEdge);
}

int CTextEngine::setArrangeValueOfLine(int from)
{
    const bool wraps = isBodyFrame() || !frame->noWrap();
    // Measured past the edge only as far as its piece, and handing on at a line end only
    // what its piece holds: a whole unbroken paragraph would cost its length for every line
    // broken off it. A line that does not wrap breaks at its line ends alone.
    if (from == 0 && CTextProc::cutLongLine(line, wraps ? CTextProc::kLongLinePiece : 0) == 0) {
        return 0;
    }
    if (SizeArrays() == 0) {
        return 0;
    }
    int32_t advance = 0;
    if (from > 0) {
        advance = at(charPositions, from) - lineStart;
    } else {
        hasInlineTable = 0;
        minHeight = maxHeight = 0;
        line->setDisplayCodes(false);
    }
    bool collapsing = from == 0 && continuesParagraph();
    int count = n();
    CTextProc::RunWalk walk;
    for (int i = from; i < count; ++i) {
        const CCharSet* c = chars->getCharSet(i);
        const CTextAtt* att = c->attr();
        int32_t wide = att->hanSize;
        int32_t width = 0;
        int32_t spacing = 0;
        int32_t height = 0;
        uint16_t code = c->code;
        bool lineEnd = c->isCROrSoftEnterLink();
        if (c->isTextLink()) {
            height = heightBesideOthers(c, minHeight);
            if (height < 0) {
                height = code < 256 ? att->engSize : wide;
            }
            width = c->isPageNumTimeDate() ? CTextProc::getTextLinkWidthOfPgNumTimeDate(doc, page, att, c)
                                           : CTextProc::getTextLinkWidth(doc, att, code, c, chars, i, line, &walk);
            if (code >= 0x202A && code <= 0x202E) {
                width = 0;
            } else if (code >= 0x200C && code <= 0x200F) {
                width = 0;
            }
            if (CCharSet::isRTLReading(code)) {
                line->setRtl(true);
            }
            if (collapsing && code == 32) {
                width = 0;
            } else {
                collapsing = false;
                if (code != 9 && !lineEnd) {
                    if ((att->scriptBits & CTextAtt::kScriptAbsoluteSpacing) != 0) {
                        spacing = att->letterSpacing;
                    } else if (att->letterSpacing != 0) {
                        spacing = static_cast<int32_t>(width * att->letterSpacing / 100.0 + 0.5);
                    } else if (code == 32 && paraAtt->paraExtra != 0) {
                        spacing = static_cast<int32_t>(width * paraAtt->paraExtra / 100.0 + 0.5);
                    }
                }
            }
        } else if (c->isAnchorLink()) {
            CFrame* anchored = c->getFrame(doc);
            if (anchored != nullptr) {
                line->setStatus(CLine::kAnchors, 1);
                if (anchored->isInline()) {
                    width = writesVertically != 0 ? anchored->height() : anchored->width();
                    height = writesVertically != 0 ? anchored->width() : anchored->height();
                    hasInlineTable = anchored->m_nType == CFrame::kTable ? 1 : hasInlineTable;
                }
            }
        } else if (c->isTypesetLink() != 0) {
            width = CTextProc::getCharSetWidth(doc, page, c, writesVertically, chars, i);
            height = att->engSize;
            if (c->isTypesetLink() == CTextProc::kFootnoteRef) {
                line->setStatus(CLine::kFootnotes, 1);
            } else if (c->isTypesetLink() == CTextProc::kEndnoteRef) {
                line->setStatus(CLine::kEndnotes, 1);
            }
        }
        if (height > 0 && (minHeight == 0 || height < minHeight)) {
            minHeight = height;
        }
        maxHeight = height > maxHeight ? height : maxHeight;
        set(charWidths, i, width);
        set(charSpacings, i, spacing);
        set(charHeights, i, height);
        set(charPositions, i, lineStart + advance);
        *displayCodes.at(static_cast<uint32_t>(i)) = code;
        advance += width + spacing;
        if (lineEnd && i + 1 < count) {
            if (CTextProc::moveToNextLine(line, i + 1, nullptr) == nullptr) {
                return 0;
            }
            chars = line->m_pCharSets;
            count = n();
            break;
        }
        if (advance > lineWidth && wraps) {
            if (from == 0 && CutPastTheEdge(i) == 0) {
                return 0;
            }
            count = n();
            for (int j = i + 1; j < count; ++j) {
                set(charWidths, j, 0);
                set(charSpacings, j, 0);
                set(charHeights, j, 0);
                set(charPositions, j, lineStart + advance);
            }
            break;
        }
    }
    set(charPositions, count, lineStart + advance);
    if (count == 1) {
        const CCharSet* only = chars->getCharSet(0);
        if (only->isCROrSoftEnterLink() && at(charWidths, 0) == 0) {
            set(charWidths, 0, 1);
        }
        if (at(charHeights, 0) == 0) {
            int32_t h = only->isCROrSoftEnterLink() ? (only->attr()->hanSize != 0 ? only->attr()->hanSize : 1) : 1;
            set(charHeights, 0, h);
            minHeight = maxHeight = h;
        }
    }
    minHeight = minHeight == 0 ? 1 : minHeight;
    maxHeight = maxHeight == 0 ? minHeight : maxHeight;
    ascent = maxHeight;
    descent = 0;
    return 1;
}

int32_t CTextEngine::heightBesideOthers(const CCharSet* c, int32_t least)
{
    if (!c->isTextLink()) {
        return -1;
    }
    if (c->code == 9 || c->code == 32) {
        return least >= 1 ? least : c->attr()->hanSize;
    }
    if (c->isCROrSoftEnterLink()) {
        return least >= 2 ? least : c->attr()->hanSize;
    }
    return -1;
}

void CTextEngine::takeHeightFromCharacters()
{
    const int held = line != nullptr ? line->getCharNum() : 0;
    const int count = std::min(held, static_cast<int>(charHeights.count()));
    minHeight = maxHeight = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t height = at(charHeights, i);
        if (height > 0 && (minHeight == 0 || height < minHeight)) {
            minHeight = height;
        }
        maxHeight = height > maxHeight ? height : maxHeight;
    }
    minHeight = minHeight == 0 ? 1 : minHeight;
    maxHeight = maxHeight == 0 ? minHeight : maxHeight;
    ascent = maxHeight;
    descent = 0;
}

int32_t CTextEngine::getTopPosOfLine() const
{
    const CLine* prev = line->getPrevInFrame();
    if (prev != nullptr) {
        int32_t top = prev->m_nBase + CTextProc::getLineSpace(doc, prev, false, false);
        if (!prev->isParaEnd()) {
            return top;
        }
        int32_t before = paraAtt->spaceBefore;
        const CParaAtt* above = doc->paraAttArray.getAttr(prev->m_nParaAttrID);
        if (doc->isWordLayout()) {
            int32_t after = above->spaceAfter;
            if (after > 0 && before > 0) {
                // The larger of the two applies: only the part of before beyond after.
                before = before > after ? before - after : 0;
            }
        }
        // Borders stand between the paragraphs' spacing and their text.
        return top + before + above->borderSpaceBelow(paraAtt) + paraAtt->borderSpaceAbove(above);
    }
    int32_t top = writesVertically != 0 ? frame->m_rcInner.right : frame->m_rcInner.top;
    bool continued = continuesParagraph();
    if (!doc->isSlideDoc() && !continued) {
        if (!doc->isWordLayout() || line->getPrev() == nullptr) {
            top += paraAtt->spaceBefore;
        }
    }
    // A paragraph going on in this frame opens its border again at the frame's top.
    if (!doc->isSlideDoc()) {
        top += paraAtt->borderSpaceAbove(nullptr);
    }
    return top;
}

namespace {

// How far down a body frame's text may reach above its footnotes and the separator's space,
// from the frame's top; INT32_MAX without placed footnotes.
int32_t NoteLimit(const CFrame* frame, int vertical)
{
    const CFrame* notes =
        frame->m_nType == CFrame::kBasic && vertical == 0 ? CTextProc::getFootnoteFrame(frame) : nullptr;
    if (notes == nullptr || notes->getFirstLine() == nullptr || notes->getFirstLine()->isOverFrame()) {
        return INT32_MAX;
    }
    return notes->m_rcFrame.top - notes->m_rcDist.top - frame->m_rcFrame.top;
}

// Whether the line's first table continues the table the line above it in its frame ends
// with: a piece cut off there, which the line above keeps what fits of.
bool ContinuesTableAbove(FennikDoc* doc, const CLine* line)
{
    const CLine* above = line->getPrevInFrame();
    const CCharSet* last = above != nullptr && above->getCharNum() > 0 ? above->getLastLink() : nullptr;
    const CFrame* upper = last != nullptr && last->isAnchorLink() ? last->getFrame(doc) : nullptr;
    if (upper == nullptr || upper->m_nType != CFrame::kTable) {
        return false;
    }
    // Sought only then: the search reads every character of the line.
    const CFrame* lower = line->getFirstTable();
    return lower != nullptr && CTextProc::isSameLogicalTable(upper, lower);
}

// Measuring a table lays its cells' lines out, each in bands of its own, and the bands are
// shared: the table's line is placed in the bands it was given, kept across the measuring.
bool TableHeightChanged(FennikDoc* doc, CLine* line)
{
    class KeptBands {
    public:
        KeptBands() { std::copy(std::begin(AppStatic().bands), std::end(AppStatic().bands), std::begin(kept)); }
        ~KeptBands() { std::copy(std::begin(kept), std::end(kept), std::begin(AppStatic().bands)); }
        KeptBands(const KeptBands&) = delete;
        KeptBands& operator=(const KeptBands&) = delete;

    private:
        CBand kept[CAppStatic::kMaxBands];
    };
    const KeptBands bands;
    return CTableProc::checkTableHeightOfLine(doc, line) != 0;
}

bool NeedsSpacingBelow(const CFrame* frame)
{
    return frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kNote || frame->m_nType == CFrame::kHeader ||
           frame->m_nType == CFrame::kFooter;
}

}  // namespace

int32_t CTextEngine::getMaxTopPosOfLine() const
{
    int32_t top =
        writesVertically != 0 ? frame->width() - frame->m_rcInner.left : frame->height() - frame->m_rcInner.bottom;
    top = std::min(top, NoteLimit(frame, writesVertically));
    return top < 0 ? 0 : top;
}

void CTextEngine::expandAutoWidth()
{
    if (frame->m_nType != CFrame::kTextBox || !frame->widthFollowsText() || frame->isVertical() ||
        line->getPrevInFrame() != nullptr || line->getNextInFrame() != nullptr) {
        return;
    }
    // As wide as the frame it stands in as a character, or the page.
    const CFrame* holder =
        frame->isInline() && frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getFrame() : nullptr;
    int32_t edge = holder != nullptr ? holder->m_rcFrame.right : page->m_paper.m_nWidth - 1;
    if (edge > frame->m_rcFrame.right) {
        widthToRestore = true;
        rightBeforeWidening = frame->m_rcFrame.right;
        frame->m_rcFrame.right = edge;
        frameRect = frame->m_rcFrame;
    }
    autoWidthExpanded = 1;
}

void CTextEngine::puckerAutoWidth()
{
    if (autoWidthExpanded == 0 || line->getPrevInFrame() != nullptr) {
        return;
    }
    widthToRestore = false;
    int32_t end = at(charPositions, n()) + frame->m_rcInner.right + paraAtt->rightIndent;
    if (n() == 1) {
        end += chars->getCharSet(0)->attr()->hanSize;
    }
    int32_t right = frame->m_rcFrame.left + end;
    if (right >= frame->m_rcFrame.right) {
        return;
    }
    frame->m_rcFrame.right = right;
    frameRect = frame->m_rcFrame;
    CTextProc::getLineStartAndWidth(doc, frame, line, lineStart, lineWidth);
    CTextProc::makeDefaultBand(lineStart, lineStart + lineWidth);
}

int CTextEngine::prepareArrangeOfOneLine()
{
    if (doc != nullptr) {
        ++doc->linesMeasured;
    }
    expandAutoWidth();
    if (CTextProc::getLineStartAndWidth(doc, frame, line, lineStart, lineWidth) == 0) {
        return 0;
    }
    lineTop = getTopPosOfLine();
    if (setArrangeValueOfLine(0) == 0) {
        return 0;
    }
    setBandTypeOfRunAround();
    maxTop = getMaxTopPosOfLine();
    return 1;
}

void CTextEngine::setLineRect(BRect& rect) const
{
    int32_t space = doc->isHwpLayout() ? 0 : CTextProc::getLineSpace(doc, line, true, false);
    rect.left = frameRect.left + lineStart;
    rect.right = rect.left + lineWidth;
    rect.top = frameRect.top + lineTop;
    rect.bottom = rect.top + ascent + descent + space;
}

int32_t CTextEngine::bottomBorderRoom() const
{
    if (paraAtt == nullptr || writesVertically != 0 || (paraAtt->border.sides() & tagPARABORDER::kBottom) == 0) {
        return 0;
    }
    // Whichever line ends up last in its frame closes its border there, below its spacing: a
    // line the paragraph goes on from, or one whose box goes on in the next paragraph, as
    // well as the paragraph's last. Any line that fits only without that room has none that
    // fits below it, so holding every line to it keeps the room under the one left last.
    return std::max(0, paraAtt->getLineSpace(line, true, false)) + paraAtt->borderSpaceBelow(nullptr);
}

bool CTextEngine::fitsInFrame() const
{
    if (frame->growsWithText() || (isBodyFrame() && line->getPrevInFrame() == nullptr)) {
        return true;
    }
    // Above footnotes the line's spacing below it counts as well: the notes start where the
    // line's room ends.
    const int32_t notes = NoteLimit(frame, writesVertically);
    // A line spaced as its font's whole line is held only whole.
    const bool wholeLines = isBodyFrame() && paraAtt != nullptr && paraAtt->wholeLines();
    const bool spaced = !doc->isHwpLayout() && (notes != INT32_MAX || NeedsSpacingBelow(frame) || wholeLines);
    const int32_t space = spaced ? CTextProc::getLineSpace(doc, line, false, false) : 0;
    // Cells and page furniture hold a line only with its spacing: a note's last line may not
    // hang its spacing out over the footer.
    const int32_t own = isBodyFrame() && paraAtt != nullptr ? paraAtt->ownLineRoom(line) : 0;
    const int32_t room = std::max(NeedsSpacingBelow(frame) || wholeLines ? space : own, bottomBorderRoom());
    return maxTop >= lineTop + ascent + descent + room &&
           (notes == INT32_MAX || notes >= lineTop + ascent + descent + space);
}

int CTextEngine::getTopPositionOfLine()
{
    lineTop = lineTop < 0 ? 0 : lineTop;
    if (ascent + descent < 1) {
        ascent = 1;
    }
    line->m_nTopWork = 0;
    bool firstInFrame = line->getPrevInFrame() == nullptr;
    if (lineTop >= maxTop && !frame->growsWithText()) {
        if (!isBodyFrame()) {
            CTextProc::postProcOverFrame(doc, frame, line);
            return CTextProc::kStop;
        }
        if (!firstInFrame) {
            return CTextProc::kNextFrame;
        }
        maxTop = lineTop;
    }
    // A table's continuation starts the next frame. Cut again in the room its piece left
    // here, its rows would part otherwise each time the text is laid out, and the pages
    // with them.
    if (isBodyFrame() && !firstInFrame && ContinuesTableAbove(doc, line)) {
        return CTextProc::kNextFrame;
    }
    const int32_t topBefore = lineTop;
    bool mayMerge = true;
    for (;;) {
        // The spacing below is the line's own: its heights go in before its rectangle.
        line->m_nAscent = ascent;
        line->m_nDescent = descent;
        BRect rect;
        setLineRect(rect);
        // A line no object reaches keeps its whole width.
        if (runAroundState == 0 || runAroundState == kRunAroundPageOwn || writesVertically != 0) {
            bandCount = CTextProc::makeDefaultBand(rect.left - frameRect.left, rect.right - frameRect.left);
        } else {
            bandCount = CTextProc::makeRearrangeBand(doc, page, frame, line, rect, 0);
        }
        if (bandCount == 0) {
            // Nothing beside the objects at this height: a step lower while the line's
            // bottom is still inside the frame, which bounds the search.
            if (lineTop + ascent + descent < maxTop) {
                lineTop += CTextProc::kBandSearchStep;
                continue;
            }
            // A table reaching past the frame's end over what it runs around (the notes at
            // the foot) finds no band: it is cut where the frame ends and placed again.
            if (hasInlineTable != 0 && isBodyFrame() && mayAdjustTable != 0) {
                mayAdjustTable = 0;
                mayMerge = false;
                if (splitTable(0, 1) != 0 || splitTable(0, 2) != 0) {
                    resetHeightOfTableLine();
                    continue;
                }
            }
            break;
        }
        currentBand = CTextProc::getAvailableBand(bandCount, 0, 0);
        currentBand = currentBand < 0 ? 0 : currentBand;
        const bool adjustsTable = hasInlineTable != 0 && isBodyFrame();
        if (adjustsTable && mayAdjustTable != 0 && TableHeightChanged(doc, line)) {
            resetHeightOfTableLine();
        }
        // A table heading its frame is placed even when it passes the end, but is cut first.
        const bool fits = fitsInFrame();
        const bool passesEnd = adjustsTable && lineTop + ascent + descent > maxTop;
        if (fits && !passesEnd) {
            // Room left under a table: the rows of its next piece come back, and the
            // placement starts over with the joined height.
            if (adjustsTable && mayMerge && mergeTable(0, 0) == 1) {
                mayMerge = false;
                resetHeightOfTableLine();
                continue;
            }
            return CTextProc::kDone;
        }
        // A table passing the frame's end is cut there, inside rows first, else by rows.
        if (adjustsTable && mayAdjustTable != 0) {
            mayAdjustTable = 0;
            mayMerge = false;
            if (splitTable(0, 1) != 0 || splitTable(0, 2) != 0) {
                resetHeightOfTableLine();
                continue;
            }
        }
        if (fits) {
            return CTextProc::kDone;
        }
        break;
    }
    if (isBodyFrame()) {
        if (!firstInFrame) {
            return CTextProc::kNextFrame;
        }
        // The first line of a body frame is always placed, where it first stood.
        lineTop = topBefore;
        BRect rect;
        setLineRect(rect);
        if (bandCount == 0) {
            bandCount = CTextProc::makeDefaultBand(rect.left - frameRect.left, rect.right - frameRect.left);
        }
        currentBand = CTextProc::getAvailableBand(bandCount, 0, 0);
        currentBand = currentBand < 0 ? 0 : currentBand;
        return CTextProc::kDone;
    }
    CTextProc::postProcOverFrame(doc, frame, line);
    return CTextProc::kStop;
}
