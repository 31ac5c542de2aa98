// Where a selection on one line is drawn: across the line's height (with the spacing its
// paragraph keeps above and below it), between the positions of its first and last character.
#include <algorithm>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

// The mark a selection to a paragraph's end shows, at a zoom where it can be seen.
constexpr int32_t kMarkWidth = 180;
constexpr int32_t kMarkZoom = 70;

struct Band {
    int32_t top;  // from the frame's top
    int32_t height;
};

// The selection's vertical extent on the line; false when it has none.
bool MarkingBand(FennikDoc* doc, CFrame* frame, CLine* line, Band& band)
{
    if (doc == nullptr || frame == nullptr || line == nullptr || line->isOverFrame()) {
        return false;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr) {
        return false;
    }
    band.top = line->m_nBase - line->m_nAscent;
    band.height = line->m_nAscent + para->getLineSpace(line, true, true);
    CLine* previous = line->getPrevInFrame();
    if (line->isParaStart() && (frame->verticalAlign() == 0 || previous != nullptr)) {
        int32_t added = para->spaceBefore;
        // Between paragraphs the larger spacing applies, not both.
        const CParaAtt* above = previous != nullptr ? doc->paraAttArray.getAttr(previous->m_nParaAttrID) : nullptr;
        if (doc->isWordLayout() && para->spaceBefore > 0 && above != nullptr && above->spaceAfter > 0) {
            added = std::max(0, para->spaceBefore - above->spaceAfter);
        }
        band.top -= added;
        band.height += added;
    }
    if (line->isParaEnd() && line->getNextInFrame() != nullptr) {
        band.height += para->spaceAfter;
    }
    return true;
}

// The rectangle from position `from` to `to` along the line, across the band.
BRect Across(const CFrame* frame, const CLine* line, const Band& band, int32_t from, int32_t to)
{
    BRect r;
    if (frame->isVertical()) {
        r.right = frame->m_rcFrame.right - band.top;
        r.left = r.right - band.height;
        r.top = frame->m_rcFrame.top + from;
        r.bottom = frame->m_rcFrame.top + to;
    } else {
        r.left = frame->m_rcFrame.left + from;
        r.right = frame->m_rcFrame.left + to;
        r.top = frame->m_rcFrame.top + band.top;
        r.bottom = r.top + band.height;
    }
    r.NormalizeRect();
    return r;
}

bool ShowsMark(FennikDoc* doc, const CLine* line, int end)
{
    return end >= line->getCharNum() && (line->isParaEnd() || line->haveSoftEnter()) && doc->drawUnit.zoom >= kMarkZoom;
}

}  // namespace

int CTextProc::getMarkingArea(FennikDoc* doc, CFrame* frame, CLine* line, int first, int end, BRect& rect)
{
    Band band{};
    if (!MarkingBand(doc, frame, line, band)) {
        return 0;
    }
    const int count = line->getCharNum();
    if (first >= count) {
        return 0;
    }
    first = first == -1 ? 0 : first;
    end = end == -1 ? count : end;
    int32_t to = getCharPos(doc, line, end);
    if (ShowsMark(doc, line, end)) {
        to += kMarkWidth;
    }
    rect = Across(frame, line, band, getCharPos(doc, line, first), to);
    return 1;
}

int CTextProc::getBidiMarkingArea(FennikDoc* doc, CFrame* frame, CLine* line, int first, int end, int anchorFirst,
                                  int anchorEnd, BArray<BRect>& rects)
{
    Band band{};
    if (!MarkingBand(doc, frame, line, band)) {
        return 0;
    }
    const int count = line->getCharNum();
    std::vector<int32_t> pos(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        pos[static_cast<size_t>(i)] = getCharPos(doc, line, i);
    }
    const int32_t lineEnd = *std::max_element(pos.begin(), pos.end());
    if (first == -1 && end == -1) {
        const int32_t lineStart = *std::min_element(pos.begin(), pos.end());
        return rects.Add(Across(frame, line, band, lineStart, lineEnd)) != nullptr ? 1 : 0;
    }
    auto valid = [count](int i) { return i >= 0 && i <= count; };
    const bool endGiven = end != -1;
    end = endGiven ? end : count;
    const int from = first != -1 && valid(anchorFirst) ? anchorFirst : (first == -1 ? 0 : first);
    const int to = endGiven && valid(anchorEnd) ? anchorEnd : end;
    if (from >= count || from == to) {
        return 0;
    }
    if (frame->isVertical()) {
        BRect r;
        return getMarkingArea(doc, frame, line, from, to, r) != 0 && rects.Add(r) != nullptr ? 1 : 0;
    }
    // Each character's visual extent, joined where they touch.
    bool running = false;
    int32_t a = 0;
    int32_t b = 0;
    for (int k = std::min(from, to); k < std::max(from, to); ++k) {
        const int32_t p = pos[static_cast<size_t>(k)];
        if (k > 0 && p == pos[static_cast<size_t>(k - 1)]) {
            continue;
        }
        int32_t q = lineEnd;
        for (int32_t other : pos) {
            if (other > p && other < q) {
                q = other;
            }
        }
        if (running && q == a) {
            a = p;
        } else if (running && p == b) {
            b = q;
        } else {
            if (running && rects.Add(Across(frame, line, band, a, b)) == nullptr) {
                return 0;
            }
            running = true;
            a = p;
            b = q;
        }
    }
    if (running && rects.Add(Across(frame, line, band, a, b)) == nullptr) {
        return 0;
    }
    return 1;
}
