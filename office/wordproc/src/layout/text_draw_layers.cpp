// The layers drawn around a line's characters: highlight and reverse-video backgrounds and
// the input-method composition before them, underlines and strike-outs after them, and the
// small line glyphs that stand for paragraph marks, line breaks, rules and bullet dots.
#include <algorithm>

#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

#include "text_draw_common.h"

using namespace text_draw;

namespace {

constexpr int64_t kNoColour = -1;
constexpr uint32_t kFieldBlue = 0xFF0000;

bool Drawable(const FennikDoc* doc, const CFrame* frame, const CLine* line)
{
    if (doc == nullptr || frame == nullptr || line == nullptr || line->getCharNum() == 0 ||
        line->m_arPos.count() <= static_cast<uint32_t>(line->getCharNum())) {
        return false;
    }
    // A line of its paragraph mark alone shows no background.
    return !(line->getCharNum() == 1 && line->getCharSet(0)->isCRLink());
}

// The background a character shows: the text colour in reverse video, the highlight
// colour when one is on; none for anchors and plain characters.
int64_t BackgroundOf(const FennikDoc* doc, const CCharSet* entry)
{
    const CTextAtt* att = AttOf(doc, entry);
    if (att == nullptr || entry->isAnchorLink()) {
        return kNoColour;
    }
    if ((att->styleBits & CTextAtt::kDecorationBack) != 0) {
        return att->textColor;
    }
    return att->backColorSet != 0 ? static_cast<int64_t>(att->backColor) : kNoColour;
}

// The fill band of a horizontal line: the ascent above its base y and half the line
// spacing above and below.
struct FillRow {
    int32_t top;
    int32_t bottom;
};

FillRow FillBand(FennikDoc* doc, CDrawUnit& unit, const CLine* line, int32_t y0)
{
    const int32_t s = unit.doc2LogicalDY(CTextProc::getLineSpace(doc, line, true, true), 0);
    const int32_t a = unit.doc2LogicalDY(line->m_nAscent, 0);
    return {y0 - a - s / 2, y0 + s / 2};
}

// FillRow k's end in the line's own measure (twips from the frame's edge); a line without
// run-around bands runs to its last position.
int32_t BandEnd(const CFrame* frame, const CLine* line, int k, int bands, bool vertical)
{
    if (bands <= 0) {
        return Pos(line, line->getCharNum());
    }
    const int32_t edge = vertical ? frame->m_rcFrame.top : frame->m_rcFrame.left;
    return AppStatic().bands[k].end - edge;
}

int32_t BandStart(const CFrame* frame, int k, int bands, bool vertical)
{
    if (bands <= 0) {
        return 0;
    }
    const int32_t edge = vertical ? frame->m_rcFrame.top : frame->m_rcFrame.left;
    return AppStatic().bands[k].start - edge;
}

// Fills along the line: from..to (device) across the band; a vertical line swaps the axes.
struct Filler {
    TqDC* dc;
    FillRow band;
    bool vertical;
    void operator()(int32_t from, int32_t to, int64_t colour) const
    {
        if (colour == kNoColour || from == to) {
            return;
        }
        const auto c = static_cast<uint32_t>(colour);
        if (vertical) {
            CDrawObj::fillRect(dc, band.top, from, band.bottom, to, -1, c);
        } else {
            CDrawObj::fillRect(dc, from, band.top, to, band.bottom, -1, c);
        }
    }
};

// Left-to-right runs of equal background over the bands; a run crossing a band's end is
// cut there and goes on in the next band.
void FillOrderedRuns(FennikDoc* doc, CDrawUnit& unit, const CFrame* frame, const CLine* line, int32_t origin, int bands,
                     const Filler& fill, bool vertical)
{
    const auto dev = [&](int32_t twips) {
        return origin + (vertical ? unit.doc2LogicalDY(twips, 0) : unit.doc2LogicalDX(twips, 0));
    };
    const int n = line->getCharNum();
    int i = 0;
    const int count = std::max(bands, 1);
    for (int k = 0; k < count && i < n; ++k) {
        const int32_t end = BandEnd(frame, line, k, bands, vertical);
        if (end < Pos(line, i)) {
            continue;
        }
        int32_t runStart = dev(std::max(Pos(line, i), BandStart(frame, k, bands, vertical)));
        int64_t m = kNoColour;
        for (; i < n; ++i) {
            const int64_t w = BackgroundOf(doc, line->getCharSet(i));
            const int32_t e = dev(Pos(line, i));
            if (w != m) {
                fill(runStart, e, m);
                runStart = e;
            }
            if (Pos(line, i + 1) > end) {
                fill(runStart, dev(end), w);
                break;
            }
            if (i == n - 1) {
                fill(runStart, dev(Pos(line, n)), w);
            }
            m = w;
        }
    }
}

// In a line of mixed directions positions are not ordered: each character spans from its
// position to the next larger one, and touching spans of one colour are joined.
void FillUnorderedRuns(FennikDoc* doc, CDrawUnit& unit, const CLine* line, int32_t x0, const Filler& fill)
{
    const int n = line->getCharNum();
    const auto dev = [&](int32_t twips) { return x0 + unit.doc2LogicalDX(twips, 0); };
    const auto nextLarger = [&](int32_t p) {
        int32_t q = p;
        for (int j = 0; j <= n; ++j) {
            const int32_t v = Pos(line, j);
            if (v > p && (q == p || v < q)) {
                q = v;
            }
        }
        return q;
    };
    bool pending = false;
    int32_t from = 0;
    int32_t to = 0;
    int64_t colour = kNoColour;
    const auto flush = [&] {
        if (pending) {
            fill(dev(from), dev(to), colour);
        }
        pending = false;
    };
    for (int i = 0; i < n; ++i) {
        const int64_t w = BackgroundOf(doc, line->getCharSet(i));
        const int32_t p = Pos(line, i);
        const int32_t q = nextLarger(p);
        if (w == kNoColour) {
            flush();
            continue;
        }
        if (pending && w == colour && p == to) {
            to = q;
        } else if (pending && w == colour && q == from) {
            from = p;
        } else {
            flush();
            pending = true;
            from = p;
            to = q;
            colour = w;
        }
    }
    flush();
}

bool LineDecoration(const CCharSet* entry)
{
    return (entry->getLinkType() == CCharSet::kText && !IsMark(entry->code)) ||
           entry->getLinkType() == CCharSet::kTypeset || entry->getLinkType() == CCharSet::kField;
}

uint32_t ForegroundOf(const CTextAtt* att)
{
    return (att->styleBits & CTextAtt::kDecorationBack) != 0 ? att->backColor : att->textColor;
}

// Underlines and strike-outs of one line, along x (horizontal) or y (vertical).
void DrawDecorations(TqDC* dc, CDrawUnit& unit, const CFrame* frame, const CLine* line, int32_t x0, int32_t y0,
                     int bands, bool vertical)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || (doc->foregroundFlag & 1) == 0 || !Drawable(doc, frame, line) || dc == nullptr) {
        return;
    }
    const int n = line->getCharNum();
    const int32_t a = vertical ? unit.doc2LogicalDX(line->m_nAscent, 0) : unit.doc2LogicalDY(line->m_nAscent, 0);
    const auto dev = [&](int32_t twips) {
        return vertical ? unit.doc2LogicalDY(twips, 0) : unit.doc2LogicalDX(twips, 0);
    };
    const bool rtl = !vertical && line->isRtl();
    int i = 0;
    const int count = std::max(bands, 1);
    for (int k = 0; k < count; ++k) {
        const int32_t end = BandEnd(frame, line, k, bands, vertical);
        for (; i < n && Pos(line, i) < end; ++i) {
            const CCharSet* entry = line->getCharSet(i);
            const CTextAtt* att = AttOf(doc, entry);
            if (att == nullptr || !LineDecoration(entry)) {
                continue;
            }
            const bool underline = (att->styleBits & CTextAtt::kUnderline) != 0;
            const bool strike = (att->styleBits & CTextAtt::kStrikeout) != 0;
            const bool field = entry->getLinkType() == CCharSet::kField && !entry->isRecordFieldLink();
            if (!underline && !strike && !field) {
                continue;
            }
            const int32_t p = Pos(line, i);
            int32_t q = Pos(line, i + 1);
            if (rtl) {
                q = p;
                for (int j = 0; j <= n; ++j) {
                    const int32_t v = Pos(line, j);
                    if (v > p && (q == p || v < q)) {
                        q = v;
                    }
                }
            }
            q = std::min(q, end);
            if (p >= q) {
                continue;
            }
            const uint32_t colour = ForegroundOf(att);
            const uint32_t fieldColour = colour == 0 ? kFieldBlue : colour;
            const int32_t s1 = (vertical ? y0 : x0) + dev(p);
            const int32_t s2 = s1 + dev(q - p) + 1;
            if (vertical) {
                const int32_t xu = x0 + a - 2;
                if (underline) {
                    CUtil::drawLine(dc, xu, s1, xu, s2, 1, colour);
                }
                if (field) {
                    CUtil::drawLine(dc, xu, s1, xu, s2, 1, fieldColour);
                }
                if (strike) {
                    CUtil::drawLine(dc, x0 + a / 2, s1, x0 + a / 2, s2, 1, colour);
                }
            } else {
                if (underline) {
                    CUtil::drawLine(dc, s1, y0, s2, y0, 1, colour);
                } else if (field) {
                    CUtil::drawLine(dc, s1, y0, s2, y0, 1, fieldColour);
                }
                if (strike) {
                    CUtil::drawLine(dc, s1, y0 - a / 2, s2, y0 - a / 2, 1, colour);
                }
            }
        }
    }
}

}  // namespace

void CTextProc::drawBackgroundOfGaroOneLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0,
                                            int y0, int bands)
{
    FennikDoc* doc = theDOvizDoc;
    if (dc == nullptr || !Drawable(doc, frame, line) || doc->paraAttArray.getAttr(line->m_nParaAttrID) == nullptr) {
        return;
    }
    const Filler fill{dc, FillBand(doc, unit, line, y0), false};
    if (line->isRtl() || doc->paraAttArray.getAttr(line->m_nParaAttrID)->isRtl()) {
        FillUnorderedRuns(doc, unit, line, x0, fill);
    } else {
        FillOrderedRuns(doc, unit, frame, line, x0, bands, fill, false);
    }
}

void CTextProc::drawBackgroundOfSeroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands)
{
    FennikDoc* doc = theDOvizDoc;
    if (dc == nullptr || !Drawable(doc, frame, line) || (doc->foregroundFlag & 1) == 0) {
        return;
    }
    const Filler fill{dc, {x0, x0 + unit.doc2LogicalDX(line->m_nAscent, 0)}, true};
    FillOrderedRuns(doc, unit, frame, line, y0, bands, fill, true);
}

int CTextProc::getCompBackIndex(CLine* caretLine, int caretIndex, int length, int start, int end, CLine* target,
                                int& first, int& last)
{
    // A character at distance D before the caret stands at index h - D of a line, h being
    // the line's limit plus the composition characters in the lines after it.
    int after = 0;
    for (CLine* line = caretLine; line != nullptr;) {
        const int limit = line == caretLine ? caretIndex : line->getCharNum();
        const int h = limit + after;
        const int endAt = h - (length - end);
        const int startAt = h - (length - start);
        if (line == target) {
            if (endAt < 0) {
                return 0;
            }
            if (startAt > limit) {
                return 0;
            }
            last = std::min(endAt, limit);
            first = std::max(startAt, 0);
            return 1;
        }
        if (startAt >= 0) {
            return 0;
        }
        after = h;
        line = line->getPrev();
    }
    return 0;
}

void CTextProc::drawCompBackgroundOfGaroOneLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0,
                                                int y0, int)
{
    FennikDoc* doc = theDOvizDoc;
    if (dc == nullptr || !Drawable(doc, frame, line)) {
        return;
    }
    const CCaret& caret = doc->cmdEngine.caret;
    const int L = caret.compositionLength;
    if (caret.status != CCaret::kCaret || L <= 0 || caret.line == nullptr) {
        return;
    }
    const CFrame* caretFrame = caret.line->getFrame();
    const bool sameFlow =
        caretFrame == frame || (caretFrame != nullptr && caretFrame->m_nType == frame->m_nType &&
                                (frame->m_nType == CFrame::kBasic || frame->m_nType == CFrame::kCell));
    if (!sameFlow) {
        return;
    }
    const FillRow band = FillBand(doc, unit, line, y0);
    for (const CCaret::CompositionRange& range : caret.compositionRanges) {
        if (!(range.start >= 0 && range.start < range.end && range.start < L && range.end > 0 && L >= range.end)) {
            continue;
        }
        int first = 0;
        int last = 0;
        if (getCompBackIndex(caret.line, caret.column, L, range.start, range.end, line, first, last) == 0 ||
            first < 0 || first >= last || last > line->getCharNum()) {
            continue;
        }
        CDrawObj::fillRect(dc, x0 + unit.doc2LogicalDX(Pos(line, first), 0), band.top,
                           x0 + unit.doc2LogicalDX(Pos(line, last), 0), band.bottom, -1, range.colour);
    }
}

void CTextProc::drawForegroundOfGaroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands)
{
    DrawDecorations(dc, unit, frame, line, x0, y0, bands, false);
}

void CTextProc::drawForegroundOfSeroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands)
{
    DrawDecorations(dc, unit, frame, line, x0, y0, bands, true);
}

void CTextProc::drawCRCode(TqDC* dc, uint16_t code, int x, int y, uint8_t vertical, uint32_t colour, char rtl,
                           int descent)
{
    // The test covers the rows the glyph is drawn on: above the base less the descent, or
    // below it in vertical text, and left of x for right-to-left marks. (Testing the ten rows
    // above y missed glyphs lifted by a descent of more than 3 pixels.)
    const int b0 = y - descent;
    const int clipTop = vertical != 0 ? b0 + 1 : b0 - 8;
    if (dc == nullptr || isClipRegion(x - 9, clipTop, 10, 18) == 0) {
        return;
    }
    struct Segment {
        int x1, y1, x2, y2;
    };
    static constexpr Segment kBreak[] = {{6, -1, 6, -7}, {4, -2, 7, -2}, {3, -3, 8, -3}};
    static constexpr Segment kBreakRtl[] = {{-5, -1, -5, -7}, {-4, -2, -7, -2}, {-3, -3, -8, -3}};
    static constexpr Segment kBreakVertical[] = {{2, 6, 8, 6}, {4, 4, 4, 7}, {5, 3, 5, 8}};
    static constexpr Segment kMark[] = {{2, -3, 7, -3}, {4, -5, 3, -2}, {5, -6, 4, -1}, {8, -7, 8, -4}};
    static constexpr Segment kMarkRtl[] = {{-2, -3, -7, -3}, {-4, -5, -3, -2}, {-5, -6, -4, -1}, {-7, -7, -7, -4}};
    static constexpr Segment kMarkVertical[] = {{5, 2, 5, 7}, {3, 4, 6, 4}, {2, 5, 7, 5}, {5, 8, 8, 8}};
    const Segment* glyph = nullptr;
    int count = 0;
    const auto pick = [&](const Segment* g, int n) {
        glyph = g;
        count = n;
    };
    if (code == 11) {
        vertical != 0 ? pick(kBreakVertical, 3) : rtl != 0 ? pick(kBreakRtl, 3) : pick(kBreak, 3);
    } else {
        vertical != 0 ? pick(kMarkVertical, 4) : rtl != 0 ? pick(kMarkRtl, 4) : pick(kMark, 4);
    }
    const int b = y - descent;
    TqKdwPen pen(1, 1, colour);
    TqPen* previous = dc->setPen(&pen);
    for (int i = 0; i < count; ++i) {
        dc->drawLine(x + glyph[i].x1, b + glyph[i].y1, x + glyph[i].x2, b + glyph[i].y2);
    }
    dc->setPen(previous);
}

void CTextProc::drawHLineCode(TqDC* dc, int x, int y, int length, int thickness, uint8_t vertical)
{
    if (dc == nullptr) {
        return;
    }
    constexpr uint32_t kLightGrey = 0xC0C0C0;
    if (vertical == 0) {
        const int yy = y - thickness / 2;
        dc->drawLine(x, yy, x, yy - 1);
        dc->drawLine(x, yy - 1, x + length, yy - 1);
        TqKdwPen grey(1, 1, kLightGrey);
        TqPen* previous = dc->setPen(&grey);
        dc->drawLine(x, yy + 1, x + length, yy + 1);
        dc->drawLine(x + length, yy + 1, x + length, yy - 2);
        dc->setPen(previous);
        return;
    }
    const int xx = x + thickness / 2;
    dc->drawLine(xx, y, xx + 1, y);
    dc->drawLine(xx + 1, y, xx + 1, y + length);
    const int32_t before = dc->setPenColor(kLightGrey);
    dc->drawLine(xx - 1, y, xx - 1, y + length);
    dc->drawLine(xx - 1, y + length, xx + 2, y + length);
    if (before != -1) {
        dc->setPenColor(static_cast<uint32_t>(before));
    }
}

void CTextProc::drawBulletCode(TqDC* dc, int size, int x, int y, uint32_t colour)
{
    if (dc == nullptr) {
        return;
    }
    const int d = size / 3;
    const int top = y - d - (size - d) / 2;
    TqKdwBrush brush(colour);
    TqKdwPen pen(255, 1, 0u);
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    TqPen* previousPen = dc->setPen(&pen);
    dc->fillEllipse(x, top, x + d, top + d);
    dc->setPen(previousPen);
    dc->setBrush(previousBrush);
}
