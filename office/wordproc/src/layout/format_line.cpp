// Breaking one line: characters placed band by band, tabs, pulling up the next line's
// text when room is left, and the break where the band overflows.
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

// A text box keeps an overflow of at most this much in its last three characters.
constexpr int32_t kTextBoxOverhang = 25;

}  // namespace

bool CTextEngine::wordWrapApplies() const
{
    return (paraAtt->paraFlags & (CParaAtt::kLatinWordWrap | CParaAtt::kWordUnitWrap)) != 0;
}

int32_t CTextEngine::getBandWidthOfRemainArea(int32_t w) const
{
    for (int k = currentBand + 1; k < bandCount; ++k) {
        int32_t start = 0;
        int32_t width = 0;
        CTextProc::getBandStartAndWidth(k, start, width);
        w += width;
    }
    return w;
}

int32_t CTextEngine::PlaceTab(int m, int32_t bandStart, int32_t bandWidth)
{
    int32_t base = writesVertically != 0 ? frame->m_rcInner.top : frame->m_rcInner.left;
    int32_t x = at(charPositions, m) - base;
    int32_t right = bandStart + bandWidth - base;
    int align = 0;
    if (paraAtt->isRtl()) {
        int32_t step = paraAtt->defaultTab / 3;
        return step == 0 ? 240 : step;
    }
    int32_t stop = paraAtt->getTabPosition(x, right, align, 0, doc->isHwpLayout());
    int32_t advance = stop - x;
    advance = advance < 0 ? 0 : advance;
    if (align == 0) {
        return advance;
    }
    int32_t held = align == 2 ? (right - x < advance ? right - x + advance : 2 * advance) : 0;
    int32_t following = held;
    getSkipCountOfTabArrange(m, align, advance, following);
    int32_t tabWidth = advance - following;
    if (align == 2) {
        tabWidth = advance - following / 2;
        int32_t end = x + tabWidth + following;
        if (end > right - 1) {
            tabWidth -= end - (right - 1);
        }
    }
    return tabWidth < 0 ? 0 : tabWidth;
}

int CTextEngine::PullFromNextLine(int32_t room)
{
    // A line emptied by an earlier pull goes before the next one is taken from.
    DropEmptyPullSource();
    CLine* next = keepInFrame != 0 ? line->getNextInFrame() : line->getNext();
    if (next == nullptr || next->getCharNum() == 0 || line->isParaEnd()) {
        return 0;
    }
    const CCharSet* first = next->getFirstLink();
    if (first->isAnchorLink()) {
        return 0;
    }
    int32_t w = CTextProc::getCharWid(doc, next, 0);
    bool rules = doc->prohibitOn() || wordWrapApplies();
    int mode = 0;
    if (w > room) {
        const CCharSet* last = chars->getCharSet(n() - 1);
        if (!rules || CTextProc::isWhiteCharacter(last->code, last->getSubType()) ||
            CTextProc::isWhiteCharacter(first->code, first->getSubType())) {
            return 0;
        }
        mode = 1;
    } else {
        mode = rules ? 4 : 0;
    }
    int count = getCharNumber(next, 0, room > 0 ? room : 1, 0, mode);
    if (count <= 0) {
        return 0;
    }
    int from = n();
    if (CTextProc::moveToPrevLine(next, count, line) == nullptr) {
        return -1;  // its room refused: the line is not done, the pass stops
    }
    chars = line->m_pCharSets;
    pulled = 1;
    pullSource = next;
    int32_t heightBefore = maxHeight;
    int32_t endBefore = at(charPositions, from);
    if (SizeArrays() == 0) {
        return -1;
    }
    set(charPositions, from, endBefore);
    if (setArrangeValueOfLine(from) == 0) {
        return -1;
    }
    return maxHeight > heightBefore ? 2 : 1;
}

int CTextEngine::BreakAt(int m, int bandFirst)
{
    int count = n();
    int b = m;
    if (m > bandFirst) {
        bool hanging = doc->linePullOn() && !doc->isHwpLayout() && isBodyFrame();
        if (hanging && checkPullSymbolChar(m) != 0) {
            ++m;
        }
        int skip = CTextProc::getArrangeSkipCount(chars, m, true);
        if (skip > 0) {
            for (int j = m; j < m + skip && j < count; ++j) {
                set(charWidths, j, 0);
                set(charSpacings, j, 0);
                set(charPositions, j + 1, at(charPositions, j));
            }
            b = m + skip;
        } else {
            b = m;
            if (doc->prohibitOn() && 1 < m && m < count) {
                b = checkProhibition(b);
            }
            const CCharSet* over = chars->getCharSet(m < count ? m : count - 1);
            if (1 < b && b < count && (wordWrapApplies() || CCharSet::isRTLReading(over->code))) {
                b = checkWordBreak(b);
            }
            if (b == m) {
                b = checkAnchorNode(b);
            }
        }
    } else {
        b = m + 1 + CTextProc::getArrangeSkipCount(chars, m + 1, true);
        for (int j = m + 1; j < b && j < count; ++j) {
            set(charWidths, j, 0);
            set(charSpacings, j, 0);
            set(charPositions, j + 1, at(charPositions, j));
        }
    }
    return b > count ? count : b;
}

int CTextEngine::PlaceFrom(int from, int32_t bandStart, int32_t bandWidth, int& endsLine)
{
    endsLine = 0;
    int count = n();
    set(charPositions, from, bandStart);
    for (int m = from; m < count; ++m) {
        const CCharSet* c = chars->getCharSet(m);
        int32_t pos = at(charPositions, m);
        if (c->isTextLink() && c->code == 9) {
            set(charWidths, m, PlaceTab(m, bandStart, bandWidth));
        }
        int32_t o = pos - bandStart + at(charWidths, m) + at(charSpacings, m);
        if (c->isCROrSoftEnterLink()) {
            set(charWidths, m, 0);
            set(charPositions, m + 1, pos);
            endsLine = 1;
            return count;
        }
        if (o <= bandWidth) {
            set(charPositions, m + 1, bandStart + o);
            continue;
        }
        bool keepsGoing = !isBodyFrame() && frame->noWrap();
        if (!keepsGoing && frame->m_nType == CFrame::kTextBox && m >= count - 3 && o - bandWidth <= kTextBoxOverhang) {
            keepsGoing = true;
        }
        if (keepsGoing) {
            set(charPositions, m + 1, bandStart + o);
            continue;
        }
        return m;
    }
    return count;
}

void CTextEngine::DropEmptyPullSource()
{
    if (pullSource != nullptr && pullSource->getCharNum() == 0) {
        CTextProc::deleteOneLine(pullSource);
    }
    pullSource = nullptr;
}

int CTextEngine::formatOneLine(int pull)
{
    int r = FormatInBands(pull);
    if (r == CTextProc::kDone) {
        puckerAutoWidth();
        processNextLineAfterCR();
    }
    return r;
}

void CTextEngine::processNextLineAfterCR()
{
    CLine* next = line->getNext();
    if (!isBodyFrame() || keepInFrame != 0 || doc->isHwpLayout() || next == nullptr || !line->endsWithParagraphMark()) {
        return;
    }
    // The text after a page break starts the next page, after a column break the next frame;
    // the web layout's one endless page has no next page, its text runs on.
    if (line->isPageBreak() && doc->isWebLayout()) {
        return;
    }
    if (line->isPageBreak()) {
        breakProcessed = 1;
        if (next->getPage() == page) {
            CTextProc::moveToNextPage(doc, page, next->getFrame(), next);
        }
    } else if (line->isColBreak()) {
        breakProcessed = 1;
        if (next->getFrame() == frame) {
            CTextProc::moveToNextFrame(doc, page, frame, next);
        }
    }
}

int CTextEngine::FormatInBands(int pull)
{
    if (bandCount < 1 || currentBand >= bandCount || n() == 0) {
        return CTextProc::kFailed;
    }
    bandStarts.RemoveAll();
    bandNumbers.RemoveAll();
    int from = 0;
    for (;;) {
        int32_t bandStart = 0;
        int32_t bandWidth = 0;
        CTextProc::getBandStartAndWidth(currentBand, bandStart, bandWidth);
        int endsLine = 0;
        int m = PlaceFrom(from, bandStart, bandWidth, endsLine);
        int count = n();
        if (m >= count) {
            // Everything fits: the line may take the next line's text when it does not end here;
            // each pull takes at least one character, so the paragraph's end bounds the loop.
            bool mayPull = pull != 0 && endsLine == 0 && !line->isParaEnd();
            if (!mayPull) {
                // A line the pulls emptied goes now: left until the engine ends, it stood as
                // the next line when the line's end took up the next frame's head, and the
                // text after it stayed on the next page.
                DropEmptyPullSource();
                return CTextProc::kDone;
            }
            int32_t room = getBandWidthOfRemainArea(bandStart + bandWidth - at(charPositions, count));
            int r = PullFromNextLine(room);
            if (r < 0) {
                return CTextProc::kFailed;
            }
            if (r == 0) {
                DropEmptyPullSource();
                return CTextProc::kDone;
            }
            if (r == 2 && forcePlace == 0) {
                return CTextProc::kRestart;  // taller now: its top is found again
            }
            if (r == 2 && !fitsInFrame()) {
                // Out of restarts: the line goes where a new top would send it. Heading the
                // next body frame it always fits, so this happens once.
                if (isBodyFrame()) {
                    return CTextProc::kNextFrame;
                }
                CTextProc::postProcOverFrame(doc, frame, line);
                return CTextProc::kStop;
            }
            // The longer line is placed again from its first band.
            from = 0;
            currentBand = CTextProc::getAvailableBand(bandCount, 0, 0);
            currentBand = currentBand < 0 ? 0 : currentBand;
            bandStarts.RemoveAll();
            bandNumbers.RemoveAll();
            continue;
        }
        if (MoveToNextBand(m, from, pull != 0 && endsLine == 0) != 0) {
            continue;
        }
        int b = BreakAt(m, from);
        if (b < n()) {
            // The line the text was pulled from takes the overflow back.
            if (CTextProc::moveToNextLine(line, b, pullSource) == nullptr) {
                return CTextProc::kFailed;
            }
            chars = line->m_pCharSets;
            // Measuring went as far as the first character past the edge, and a pull as far
            // as it took: what went on to the next line no longer makes this one taller.
            takeHeightFromCharacters();
        }
        DropEmptyPullSource();
        return CTextProc::kDone;
    }
}

int CTextEngine::MoveToNextBand(int m, int& from, bool mayPull)
{
    int next = CTextProc::getAvailableBand(bandCount, currentBand + 1, 0);
    if (next < 0 || next >= bandCount) {
        return 0;
    }
    // What does not fit goes on in the next band, from the break; a band too narrow for
    // the first word is passed over.
    int b = m > from ? BreakAt(m, from) : from;
    // A line whose own text ends at this band's edge (its last space hanging over it) goes
    // on in the next band with the paragraph's next words, as it would had it held them.
    const bool pullsOn =
        b == n() && mayPull && !line->isParaEnd() && line->getNext() != nullptr && line->getNext()->getCharNum() > 0;
    if (b > n() || (b == n() && !pullsOn)) {
        return 0;
    }
    currentBand = next;
    from = b;
    if (bandStarts.Add(static_cast<uint32_t>(b)) == nullptr ||
        bandNumbers.Add(static_cast<uint32_t>(next)) == nullptr) {
        return 0;
    }
    return 1;
}
