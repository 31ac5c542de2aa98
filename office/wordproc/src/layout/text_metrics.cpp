// Character widths, line spacing, line start and width, and free bands.
#include <cmath>
#include <numeric>

#include "fonts/bfont.h"
#include "model/script_vietnamese.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

bool IsAsianCode(uint16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The one font the metrics measure with; set again only when the attribute changes.
class MeasuringFont {
public:
    int32_t Width(FennikDoc* doc, const CTextAtt* att, uint16_t code, int32_t size)
    {
        return Select(doc, att, IsAsianCode(code), size).getBCharWidth(BChar(code));
    }
    int64_t WidthFine(FennikDoc* doc, const CTextAtt* att, uint16_t code, int32_t size)
    {
        return Select(doc, att, IsAsianCode(code), size).getBCharWidthFine(BChar(code));
    }
    // The descent (or ascent) of the attribute's Asian or Latin face.
    int32_t Extent(FennikDoc* doc, const CTextAtt* att, bool asian, int32_t size, bool ascent)
    {
        BFont& f = Select(doc, att, asian, size);
        return ascent ? f.getCharAscent() : f.getCharDescent();
    }

private:
    // The face (Asian or Latin by the code), size, style and width ratio of the attribute.
    BFont& Select(FennikDoc* doc, const CTextAtt* att, bool asian, int32_t size)
    {
        uint16_t fontId = asian ? att->hanFontId : att->engFontId;
        uint16_t ratio = asian ? att->hanWidthRatio : att->engWidthRatio;
        uint8_t bold = (att->styleBits & CTextAtt::kBold) != 0 ? 1 : 0;
        uint8_t italic = (att->styleBits & CTextAtt::kItalic) != 0 ? 1 : 0;
        if (doc != lastDoc || fontId != lastFont || size != lastSize || bold != lastBold || italic != lastItalic ||
            ratio != lastRatio) {
            const uint16_t* face = doc->fontArray.getFaceName(fontId);
            font.setFontName(face, FaceNameLength(face));
            // One font unit is one twip: sizes and widths in twips.
            font.setFontCoordinateType(0, 100, 96, 96);
            font.setFontSize(size, 1000);
            font.setBold(bold);
            font.setItalic(italic);
            font.setFontWidthRatio(ratio == 0 ? 100 : ratio);
            lastDoc = doc;
            lastFont = fontId;
            lastSize = size;
            lastBold = bold;
            lastItalic = italic;
            lastRatio = ratio;
        }
        return font;
    }

    BFont font;
    FennikDoc* lastDoc = nullptr;
    int lastFont = -1;
    int32_t lastSize = -1;
    int lastBold = -1;
    int lastItalic = -1;
    int lastRatio = -1;
};

MeasuringFont& Measuring()
{
    static MeasuringFont font;
    return font;
}

int32_t MeasuredSize(const CTextAtt* att, uint16_t code)
{
    int32_t size = IsAsianCode(code) ? att->hanSize : att->engSize;
    size = size < 20 ? 20 : size;
    return (att->styleBits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0 ? size / 2 : size;
}

// Every glyph width asked of the faces, for CTextProc::getGlyphMeasureCount.
uint64_t glyphMeasures = 0;

int32_t GlyphWidth(FennikDoc* doc, const CTextAtt* att, uint16_t code)
{
    ++glyphMeasures;
    int32_t size = MeasuredSize(att, code);
    int32_t w = Measuring().Width(doc, att, code, size);
    // A glyph the font lacks counts half the size.
    return w == 0 ? size / 2 : w;
}

int64_t GlyphWidthFine(FennikDoc* doc, const CTextAtt* att, uint16_t code)
{
    ++glyphMeasures;
    int32_t size = MeasuredSize(att, code);
    int64_t w = Measuring().WidthFine(doc, att, code, size);
    return w == 0 ? static_cast<int64_t>(size / 2) * kFineWidthUnits : w;
}

// A Latin glyph measured by GlyphWidth alone, as the last step of getTextLinkWidth takes it.
bool IsPlainLatinGlyph(FennikDoc* doc, const CCharSet* c)
{
    return c != nullptr && c->code > 12 && c->code <= 255 && !(c->code == 32 && doc->docType == 5) && c->isTextLink() &&
           !c->isPageNumTimeDate();
}

// Whether the glyph at i goes on the run of the one before it: same attribute, both plain
// Latin glyphs.
bool ContinuesRun(FennikDoc* doc, const CCharSetArray* entries, int i)
{
    const CCharSet* before = entries->getCharSet(i - 1);
    const CCharSet* c = entries->getCharSet(i);
    // One id is one attribute; ids apart may still stand for one (ids past the table).
    return IsPlainLatinGlyph(doc, before) && (before->attrId == c->attrId || before->attr() == c->attr());
}

// The run's glyphs before the one at index, summed unrounded: carried by the walk when it
// stands at that glyph, else summed from the run's start.
int64_t RunBefore(FennikDoc* doc, const CTextAtt* att, const CCharSetArray* entries, int index,
                  const CTextProc::RunWalk* walk)
{
    if (index <= 0 || !ContinuesRun(doc, entries, index)) {
        return 0;
    }
    if (walk != nullptr && walk->entries == entries && walk->next == index) {
        return walk->before;
    }
    int start = index - 1;
    while (start > 0 && ContinuesRun(doc, entries, start)) {
        --start;
    }
    int64_t before = 0;
    for (int j = start; j < index; ++j) {
        before += GlyphWidthFine(doc, att, entries->getCharSet(j)->code);
    }
    return before;
}

// The glyph's share of its run's width on its line, the run's glyphs from the line's start
// (or the attribute's) summed unrounded and rounded once: round(before and it) less
// round(before), so a stretch of the line is within a twip of its glyphs' sum. Rounded
// glyph by glyph, a word of digits came out near two twips short in Liberation Sans at 11
// points and a line of eight words held a ninth that the face sets past the margin; rounded
// word by word, half a twip a word still went either way. A walk given stands after it.
int32_t RunShare(FennikDoc* doc, const CTextAtt* att, uint16_t code, const CCharSetArray* entries, int index,
                 CTextProc::RunWalk* walk)
{
    const int64_t before = RunBefore(doc, att, entries, index, walk);
    const int64_t through = before + GlyphWidthFine(doc, att, code);
    if (walk != nullptr) {
        *walk = {entries, index + 1, through};
    }
    return RoundedFineWidth(through) - RoundedFineWidth(before);
}

}  // namespace

bool CTextProc::isWhiteCharacter(uint16_t code, uint8_t)
{
    return code == 9 || code == 10 || code == 11 || code == 32 || code == 0x3000;
}

uint64_t CTextProc::getGlyphMeasureCount() { return glyphMeasures; }

int32_t CTextProc::getTextLinkWidth(FennikDoc* doc, const CTextAtt* att, uint16_t code, const CCharSet* entry,
                                    const CCharSetArray* entries, int index, const CLine*, RunWalk* walk)
{
    if (doc == nullptr || att == nullptr || code == 0) {
        return 0;
    }
    if (code > 255) {
        if (att->linkType == 0 && att->subType == 128) {
            return getExpComValue(getHWPSpecialCodeWidth(code, att->hanSize), att->hanWidthRatio);
        }
        if (code >= 0x300 && code <= 0x36F && entries == nullptr) {
            return MeasuredSize(att, code) / 4;
        }
        if (entries != nullptr) {
            const CCharSet* next = entries->getCharSet(index + 1);
            if (next != nullptr && next->code >= 0x300 && next->code <= 0x36F) {
                uint16_t composed = getCodeWithCombiningMark(code, entries->getPrevCode(index), next->code);
                code = composed != 0 ? composed : code;
            }
        }
        return GlyphWidth(doc, att, code);
    }
    if (code == 9 || code == 10 || code == 11) {
        return 0;
    }
    if (code == 12) {
        return kFormFeedWidth;
    }
    if (code == 32 && doc->docType == 5) {
        int32_t half = (att->styleBits & 0x10) != 0 ? att->hanSize / 4 : att->hanSize / 2;
        return (att->styleBits & 0x3) != 0 ? half / 2 : half;
    }
    if (code == 32 && !doc->isWordLayout() && !doc->isHwpLayout() && entries != nullptr &&
        entries->isBetweenHangul(index, nullptr)) {
        int32_t half = (att->styleBits & 0x3) != 0 ? att->hanSize / 4 : att->hanSize / 2;
        int ratio = att->hanWidthRatio == 0 || att->hanWidthRatio == 100 ? 100 : att->hanWidthRatio;
        return static_cast<int32_t>(half * ratio / 100.0 + 0.5);
    }
    // A glyph of a line measured in place shares its run's width; a glyph on its own (a tab
    // leader, a mark measured apart from its line) is its own width.
    if (entries != nullptr && entry != nullptr && entries->getCharSet(index) == entry && entry->code == code &&
        entry->attr() == att && IsPlainLatinGlyph(doc, entry)) {
        return RunShare(doc, att, code, entries, index, walk);
    }
    return GlyphWidth(doc, att, code);
}

int32_t CTextProc::getTextLinkWidthOfPgNumTimeDate(FennikDoc* doc, CPage* page, const CTextAtt* att,
                                                   const CCharSet* entry)
{
    if (doc == nullptr || att == nullptr || entry == nullptr) {
        return 0;
    }
    uint16_t units[kPgNumTimeDateUnits];
    const int n = getPgNumTimeDateText(doc, page != nullptr ? page->m_nPageNum : AppStatic().layoutPage, entry, units,
                                       kPgNumTimeDateUnits);
    char text[kPgNumTimeDateUnits] = {};
    for (int k = 0; k < n && units[k] < 256; ++k) {
        text[k] = static_cast<char>(units[k]);
    }
    return getStringWidth(doc, text, att->hanFontId, att->hanSize, getStringWidthStyle(att->styleBits),
                          att->hanWidthRatio, 0);
}

int32_t CTextProc::getCharSetWidth(FennikDoc* doc, CPage* page, const CCharSet* entry, int vertical,
                                   const CCharSetArray* entries, int index, RunWalk* walk)
{
    if (doc == nullptr || entry == nullptr) {
        return 0;
    }
    if (entry->isPageNumTimeDate()) {
        return getTextLinkWidthOfPgNumTimeDate(doc, page, entry->attr(), entry);
    }
    if (entry->isTextLink()) {
        return getTextLinkWidth(doc, entry->attr(), entry->code, entry, entries, index, nullptr, walk);
    }
    if (entry->isAnchorLink()) {
        CFrame* frame = entry->getFrame(doc);
        if (frame != nullptr && frame->isInline()) {
            return vertical != 0 ? frame->height() : frame->width();
        }
    }
    if (const int kind = entry->isTypesetLink();
        kind == kFootnoteRef || kind == kFootnoteNumber || kind == kEndnoteRef || kind == kEndnoteNumber) {
        uint16_t mark[kNoteStringUnits];
        int32_t widths[kNoteStringUnits];
        const int n = getNoteMarkWidths(doc, entry, mark, widths);
        return std::accumulate(widths, widths + n, int32_t{0});
    }
    return 0;
}

int32_t CTextProc::getCharWid(FennikDoc* doc, const CLine* line, int i, RunWalk* walk)
{
    if (line == nullptr) {
        return 0;
    }
    const CCharSet* c = line->getCharSet(i);
    const CFrame* frame = line->getFrame();
    return getCharSetWidth(doc, line->getPage(), c, frame != nullptr && frame->isVertical() ? 1 : 0, line->m_pCharSets,
                           i, walk);
}

int32_t CTextProc::getCharSize(FennikDoc* doc, const CLine* line, int i)
{
    const CCharSet* c = line != nullptr ? line->getCharSet(i) : nullptr;
    if (c == nullptr) {
        return 0;
    }
    if (c->isAnchorLink()) {
        CFrame* frame = c->getFrame(doc);
        return frame != nullptr && frame->isInline() ? frame->height() : 0;
    }
    return c->code > 254 ? c->attr()->hanSize : c->attr()->engSize;
}

int32_t CTextProc::getCharPos(FennikDoc* doc, CLine* line, int n)
{
    if (line == nullptr || doc == nullptr || line->isOverFrame()) {
        return 0;
    }
    if (line->isDirty() || line->getStatus(CLine::kPositionsValid) == 0) {
        if (line->getCharNum() == 0 || arrangeOneLine(doc, line, 1) == kFailed) {
            return 0;
        }
    }
    int k = n < line->getCharNum() ? n : line->getCharNum();
    return k >= 0 && static_cast<uint32_t>(k) < line->m_arPos.count() ? static_cast<int32_t>(line->m_arPos[k]) : 0;
}

int32_t CTextProc::getLineSpace(FennikDoc* doc, const CLine* line, bool withoutAfter, bool borderCheck)
{
    if (doc == nullptr || line == nullptr) {
        return 0;
    }
    const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    int32_t space = att->getLineSpace(line, true, borderCheck);
    if (!withoutAfter && line->isParaEnd()) {
        space += att->spaceAfter;
    }
    return space;
}

int32_t CTextProc::getLineSpaceAbove(FennikDoc* doc, const CLine* line, bool borderCheck)
{
    if (doc == nullptr || line == nullptr || doc->isHwpLayout() || (doc->isWordLayout() && line->isRaisedByAnchor())) {
        return 0;
    }
    return getLineSpace(doc, line, true, borderCheck) / 2;
}

namespace {

int32_t HalvedForScripts(const CTextAtt* att, int32_t size)
{
    return (att->styleBits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0 ? size / 2 : size;
}

}  // namespace

int32_t CTextProc::getMaxDescentOfCurLine(FennikDoc* doc, const CLine* line, bool wantAscent)
{
    // Sizes stay in twips: no view converts them to device units yet.
    int32_t deepest = 0;
    int32_t largest = 0;
    int lastId = -1;
    for (int i = 0; doc != nullptr && line != nullptr && i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (!c->isTextLink() || c->isCRLink() || c->attrId == lastId) {
            continue;
        }
        lastId = c->attrId;
        const CTextAtt* att = c->attr();
        if (att->hanSize <= largest) {
            continue;
        }
        largest = att->hanSize;
        int32_t size = HalvedForScripts(att, att->hanSize < 20 ? 20 : att->hanSize);
        int32_t extent = Measuring().Extent(doc, att, IsAsianCode(c->code), size, wantAscent);
        deepest = extent > deepest ? extent : deepest;
    }
    return deepest;
}

int32_t CTextProc::getCurCharDescent(FennikDoc* doc, const CLine*, const CTextAtt* att)
{
    if (doc == nullptr || att == nullptr) {
        return 0;
    }
    int32_t size = HalvedForScripts(att, att->hanSize < 20 ? 20 : att->hanSize);
    return Measuring().Extent(doc, att, true, size, false);
}

int CTextProc::getLineStartAndWidth(FennikDoc* doc, const CFrame* frame, const CLine* line, int32_t& start,
                                    int32_t& width)
{
    start = width = 0;
    if (doc == nullptr || frame == nullptr || line == nullptr) {
        return 0;
    }
    const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    bool vertical = frame->isVertical();
    start = (vertical ? frame->m_rcInner.top : frame->m_rcInner.left) + att->leftIndent;
    const CLine* prev = line->getPrev();
    bool firstOfPara = prev == nullptr || prev->isParaEnd() || prev->endsWithParagraphMark();
    if (!att->isRtl()) {
        if (firstOfPara && att->firstIndent > 0) {
            start += att->firstIndent;
        } else if (!firstOfPara && att->firstIndent < 0) {
            start -= att->firstIndent;
        }
    }
    int32_t extent = vertical ? frame->height() : frame->width();
    start = start < extent ? start : extent;
    width = extent - att->rightIndent - start - (vertical ? frame->m_rcInner.bottom : frame->m_rcInner.right);
    if (att->isRtl()) {
        if (firstOfPara && att->firstIndent > 0) {
            width -= att->firstIndent;
        } else if (!firstOfPara && att->firstIndent < 0) {
            width += att->firstIndent;
        }
    }
    width = width <= 0 ? 1 : width;
    return 1;
}

int CTextProc::getArrangeArea(FennikDoc* doc, const CFrame* frame, const CLine* line, BRect& rect)
{
    int32_t start = 0;
    int32_t width = 0;
    if (line == nullptr || line->isOverFrame() || getLineStartAndWidth(doc, frame, line, start, width) == 0) {
        return 0;
    }
    int32_t top = frame->m_rcFrame.top + line->m_nBase - line->m_nAscent;
    int32_t height = line->m_nAscent + line->m_nDescent + getLineSpace(doc, line, false, false);
    rect.init4(frame->m_rcFrame.left + start, top, frame->m_rcFrame.left + start + width - 1, top + height - 1);
    return 1;
}

int CTextProc::getAvailArea(int n, int32_t left, int32_t right)
{
    CAppStatic& s = AppStatic();
    for (CBand& b : s.bands) {
        b = {0, 0};
    }
    s.bands[0] = {left, right};
    int used = 1;
    n = n > CAppStatic::kMaxOverlaps ? CAppStatic::kMaxOverlaps : n;
    for (int r = 0; r < n; ++r) {
        int32_t rl = s.overlaps[r].left;
        int32_t rr = s.overlaps[r].right;
        for (int k = 0; k < used; ++k) {
            CBand& b = s.bands[k];
            if (b.start == 0 && b.end == 0) {
                continue;
            }
            if (b.start >= rl) {
                if (rr < b.end) {
                    b.start = rr > b.start ? rr : b.start;
                    break;
                }
                b = {0, 0};
            } else if (rl < b.end) {
                if (rr >= b.end) {
                    b.end = rl;
                } else if (used < CAppStatic::kMaxBands) {
                    for (int j = used; j > k + 1; --j) {
                        s.bands[j] = s.bands[j - 1];
                    }
                    s.bands[k + 1] = {rr, b.end};
                    b.end = rl;
                    ++used;
                    break;
                }
            }
        }
    }
    int kept = 0;
    for (int k = 0; k < used; ++k) {
        if (s.bands[k].end - s.bands[k].start > kNarrowestBand) {
            s.bands[kept++] = s.bands[k];
        }
    }
    for (int k = kept; k < CAppStatic::kMaxBands; ++k) {
        s.bands[k] = {0, 0};
    }
    return kept;
}

int CTextProc::makeDefaultBand(int32_t start, int32_t end)
{
    CAppStatic& s = AppStatic();
    for (CBand& b : s.bands) {
        b = {0, 0};
    }
    s.bands[0] = {start, end};
    return 1;
}

int CTextProc::getAvailableBand(int count, int from, int)
{
    if (from > 49) {
        return -1;
    }
    for (int k = from < 0 ? 0 : from; k < count && k < CAppStatic::kMaxBands; ++k) {
        if (AppStatic().bands[k].start != AppStatic().bands[k].end) {
            return k;
        }
    }
    return -1;
}

int CTextProc::getBandStartAndWidth(int k, int32_t& start, int32_t& width)
{
    if (k < 0 || k > 50) {
        return 0;
    }
    start = AppStatic().bands[k].start;
    width = AppStatic().bands[k].end - start;
    return 1;
}

int CTextProc::getArrangeSkipCount(const CCharSetArray* array, int i, bool bullets)
{
    if (array == nullptr) {
        return 0;
    }
    int count = 0;
    for (int j = i; j < array->n(); ++j) {
        const CCharSet* c = array->getCharSet(j);
        if (c->isSpace() || (bullets && c->isBulletLink())) {
            ++count;
        } else if (c->isCROrSoftEnterLink()) {
            return count + 1;
        } else if (c->isFieldEndLink() || c->isBookmarkEndLink()) {
            ++count;
        } else if (c->isBookmarkStartLink() && array->getCharSet(j + 1) != nullptr &&
                   array->getCharSet(j + 1)->isBookmarkLink() != 0) {
            ++count;
        } else {
            break;
        }
    }
    return count;
}
