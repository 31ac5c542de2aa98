// One laid-out line's characters onto the drawing context: each entry turned into a drawing
// record, the shared font set only when the record changes it, ASCII words drawn as runs at
// drift-free pixel positions, tab leaders, page numbers and inline objects.
#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "wordproc/draw_char_info.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

#include "text_draw_common.h"

DRAWCHARINFO g_BwpnewDrawCharInfo;
DRAWCHARINFO g_BwpoldDrawCharInfo;
BFont g_newBFont;

using namespace text_draw;

namespace {

constexpr uint16_t kTab = 9;
constexpr uint16_t kParagraphMark = 10;
constexpr uint16_t kLineBreak = 11;
constexpr uint16_t kSpace = 32;
constexpr uint32_t kBreakBlue = 0xFF0000;
constexpr uint32_t kRecordRed = 0x0000FF;
constexpr uint32_t kMarkGrey = 0x808080;
constexpr uint32_t kAutomaticColour = 0xFF000000;
constexpr uint16_t kDrawnStyleMask = static_cast<uint16_t>(~(CTextAtt::kStrikeout | CTextAtt::kUnderline));
constexpr int32_t kSmallestMark = 8;
constexpr int32_t kLargestMark = 12;
constexpr uint8_t kRecordFieldHighlight = 0x08;
constexpr uint8_t kVerticalRotate = 0x80;
constexpr uint8_t kGatherAscii = 0x40;
constexpr int kGatherFirst = 256;
constexpr int kGatherSecond = 512;

void SetOneCode(DRAWCHARINFO& record, uint16_t code)
{
    record.text[0] = code;
    record.text[1] = 0;
    record.length = 1;
}

// The font and colour of the new record put on the context when they differ from what it
// holds; `shadow` off for word runs, whose shadow the run does not draw.
void ApplyFont(TqDC* dc, bool shadow)
{
    DRAWCHARINFO& next = g_BwpnewDrawCharInfo;
    DRAWCHARINFO& held = g_BwpoldDrawCharInfo;
    const bool fontChanged = CTextProc::drawCharChangedFont(next, held) != 0;
    if (fontChanged) {
        const uint16_t style = next.style;
        const int32_t s = (style & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0 ? next.size / 2 : next.size;
        g_newBFont.setFontAttribute(s, (style & CTextAtt::kBold) != 0, (style & CTextAtt::kItalic) != 0, 0, 0, 0, 1000);
        g_newBFont.setFontSize(s, 1000);
        const FennikDoc* doc = theDOvizDoc;
        const uint16_t* face = doc != nullptr ? doc->fontArray.getFaceName(next.fontId) : nullptr;
        if (face != nullptr) {
            g_newBFont.setFontName(face, FaceLength(face));
        }
        g_newBFont.setFontWidthRatio(next.widthRatio == 0 ? 100 : next.widthRatio);
        g_newBFont.setFontEmboss((style & CTextAtt::kEmbossed) != 0);
        g_newBFont.setFontEngrave((style & CTextAtt::kEngraved) != 0);
        g_newBFont.setFontOutline((style & CTextAtt::kOutline) != 0);
        int32_t shadowColour = -1;
        if (shadow && (style & CTextAtt::kShadow) != 0) {
            shadowColour = (style & 0x0400) != 0 ? 0x808080 : 0xC0C0C0;
        }
        g_newBFont.setFontShadow(shadowColour);
        g_newBFont.setFontRotate(next.rotation);
    }
    const bool colourChanged =
        CTextProc::drawCharChangedColor(next, held) != 0 || g_newBFont.getTextColor() != (next.textColor & 0xFFFFFF);
    if (fontChanged || colourChanged) {
        g_newBFont.setFontColor(next.textColor & 0xFF, (next.textColor >> 8) & 0xFF, (next.textColor >> 16) & 0xFF);
        dc->setFont(&g_newBFont);
        held = next;
    }
}

// The top of the text drawn for a baseline y.
int32_t TextTop(CDrawUnit& unit, const CTextAtt* att, int32_t y, int32_t maxDescent)
{
    const int32_t descent = g_newBFont.getCharDescent();
    const int32_t height = g_newBFont.getCharHeight();
    int32_t top =
        (g_BwpnewDrawCharInfo.style & CTextAtt::kSuperscript) != 0 ? y + 2 * (descent - height) : y + descent - height;
    top -= maxDescent;
    if (att->baselineOffset != 0) {
        top -= unit.doc2LogicalDY(att->baselineOffset, 0);
    }
    return top;
}

struct GlyphRows {
    int32_t top;
    int32_t height;
};

// The rows a mark drawn on base y may ink, for the clip test: its size above the base, and
// above that the line's largest descent (the mark is lifted by it) and a raising baseline
// offset.
GlyphRows RowsOf(CDrawUnit& unit, const CTextAtt* att, int32_t y, int32_t size, int32_t maxDescent)
{
    const int32_t raise = att->baselineOffset > 0 ? unit.doc2LogicalDY(att->baselineOffset, 0) : 0;
    const int32_t lower = att->baselineOffset < 0 ? -unit.doc2LogicalDY(att->baselineOffset, 0) : 0;
    const int32_t above = size + std::max(maxDescent, 0) + raise;
    return {y - above, above + lower};
}

// The rows text drawn from top in the current font may ink: its cell of size rows, whose
// last row is the base, the font's ascent above the base and its descent below. The
// descent is the font's, not the line's largest: a box ending at the base dropped glyphs
// whose descenders alone reached the drawn area, and a scroll then moved the gap into view.
GlyphRows InkRows(int32_t top, int32_t size)
{
    const int32_t base = top + size;
    const int32_t inkTop = std::min(top, base - g_newBFont.getCharAscent());
    return {inkTop, base + std::max(g_newBFont.getCharDescent(), 0) - inkTop};
}

void DrawRecordText(TqDC* dc, int32_t x, int32_t top)
{
    const DRAWCHARINFO& r = g_BwpnewDrawCharInfo;
    dc->drawChars(BString(reinterpret_cast<const BChar*>(r.text), static_cast<uint32_t>(r.length)), x, top, nullptr);
}

bool Decorated(const CTextAtt* att) { return (att->styleBits & (CTextAtt::kUnderline | CTextAtt::kStrikeout)) != 0; }

}  // namespace

bool CTextProc::isHanFaceCode(uint16_t code)
{
    return (code >= 0x1100 && code <= 0x11FF) || (code >= 0x2E80 && code <= 0x2FDF) ||
           (code >= 0x3040 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F);
}

void CTextProc::resetDrawCharInfo()
{
    g_BwpoldDrawCharInfo = DRAWCHARINFO{};
    g_BwpoldDrawCharInfo.fontId = -1;
    g_BwpoldDrawCharInfo.size = -1;
    g_BwpoldDrawCharInfo.textColor = 0xFFFFFFFF;
    g_BwpoldDrawCharInfo.backColor = 0xFFFFFFFF;
}

int CTextProc::drawCharChangedFont(DRAWCHARINFO& a, DRAWCHARINFO& b)
{
    return a.fontId != b.fontId || a.size != b.size || a.widthRatio != b.widthRatio || a.rotation != b.rotation ||
                   a.style != b.style
               ? 1
               : 0;
}

int CTextProc::drawCharChangedColor(DRAWCHARINFO& a, DRAWCHARINFO& b)
{
    return a.textColor != b.textColor || a.backColor != b.backColor ? 1 : 0;
}

int CTextProc::drawCharMakeParam(CDrawUnit& unit, CCharSet* entry, CTextAtt* att, DRAWCHARINFO& record, CLine*, int)
{
    record = DRAWCHARINFO{};
    if (entry == nullptr || att == nullptr) {
        return 0;
    }
    FennikDoc* doc = theDOvizDoc;
    record.fontId = att->engFontId;
    record.size = att->engSize;
    record.style = static_cast<uint16_t>(att->styleBits & kDrawnStyleMask);
    record.widthRatio = att->engWidthRatio;
    record.textColor = att->textColor;
    record.backColor = att->backColor;
    if ((att->styleBits & CTextAtt::kDecorationBack) != 0) {
        std::swap(record.textColor, record.backColor);
    }
    const uint16_t code = entry->code;
    bool mark = false;
    if (entry->isPageNumTimeDate()) {
        record.length =
            getPgNumTimeDateText(doc, AppStatic().layoutPage, entry, record.text, DRAWCHARINFO::kMaxText + 1);
        record.fontId = att->hanFontId;
        record.size = att->hanSize;
        record.widthRatio = att->hanWidthRatio;
    } else if (entry->getLinkType() == CCharSet::kTypeset) {
        // A note's mark in the Latin font; a raised one at half size, lifted as superscript.
        if (isSuperScriptTypesetLink(doc, entry) != 0) {
            record.style = static_cast<uint16_t>(record.style | CTextAtt::kSuperscript);
        }
        uint16_t note[kNoteStringUnits];
        record.length = getNoteString(doc, entry->code, note, entry->isTypesetLink());
        std::copy(note, note + record.length, record.text);
        record.text[record.length] = 0;
    } else if (entry->getLinkType() == CCharSet::kBookmark || entry->getLinkType() == CCharSet::kAnchor) {
        // Bookmarks show nothing; anchored objects draw themselves.
        return 0;
    } else {
        if (entry->getLinkType() == CCharSet::kField) {
            if (entry->isFieldStartLink() || entry->isFieldEndLink()) {
                return 0;
            }
            if (entry->isRecordFieldLink() && (entry->getSubType() & kRecordFieldHighlight) != 0) {
                record.textColor = kRecordRed;
                record.style = static_cast<uint16_t>(record.style | CTextAtt::kItalic);
            }
            if (record.textColor == 0 || record.textColor == kAutomaticColour) {
                record.textColor = kBreakBlue;
            }
        }
        if (code == kSpace || code == kTab) {
            return 0;
        }
        if (IsMark(code)) {
            if (doc == nullptr || doc->showMarks[0] == 0) {
                return 0;
            }
            mark = true;
            record.fontId = 0;
            record.style = 0;
            record.textColor = entry->isBreakLink() ? kBreakBlue : kMarkGrey;
        } else if (isHanFaceCode(code)) {
            record.fontId = att->hanFontId;
            record.size = att->hanSize;
            record.widthRatio = att->hanWidthRatio;
        }
        SetOneCode(record, code);
    }
    record.size = unit.doc2LogicalDY(record.size, 0);
    if (record.size <= 1) {
        record.size = 2;
    }
    if (mark) {
        if (record.size < kSmallestMark) {
            return 0;
        }
        record.size = std::min(record.size, kLargestMark);
    }
    return 1;
}

void CTextProc::drawGaroCharSet(TqDC* dc, CDrawUnit& unit, int x, int y, int, int maxDescent, CCharSet* entry,
                                CTextAtt* att, int, char rtl, CLine* line, int index)
{
    if (drawCharMakeParam(unit, entry, att, g_BwpnewDrawCharInfo, line, index) == 0) {
        return;
    }
    const int32_t size = g_BwpnewDrawCharInfo.size;
    if (IsMark(g_BwpnewDrawCharInfo.text[0])) {
        const GlyphRows rows = RowsOf(unit, att, y, size, maxDescent);
        const FennikDoc* doc = theDOvizDoc;
        if (isClipRegion(x, rows.top, rows.height, size) != 0 && doc != nullptr && !doc->isSlideDoc()) {
            drawCRCode(dc, g_BwpnewDrawCharInfo.text[0], x, y, 0, g_BwpnewDrawCharInfo.textColor, rtl, maxDescent);
        }
        return;
    }
    ApplyFont(dc, true);
    const int32_t top = TextTop(unit, att, y, maxDescent);
    const GlyphRows ink = InkRows(top, size);
    if (isClipRegion(x, ink.top, ink.height, size) != 0) {
        DrawRecordText(dc, x, top);
    }
}

int CTextProc::drawGaroCharSetPgNumTimeDate(TqDC* dc, CDrawUnit& unit, int x, int y, int lineHeight, int maxDescent,
                                            CCharSet* entry, CTextAtt* att, int align, char rtl, CLine* line, int index)
{
    drawGaroCharSet(dc, unit, x, y, lineHeight, maxDescent, entry, att, align, rtl, line, index);
    if (drawCharMakeParam(unit, entry, att, g_BwpnewDrawCharInfo, line, index) == 0) {
        return 0;
    }
    const DRAWCHARINFO& r = g_BwpnewDrawCharInfo;
    char bytes[DRAWCHARINFO::kMaxText + 1] = {};
    for (int i = 0; i < r.length && r.text[i] < 256; ++i) {
        bytes[i] = static_cast<char>(r.text[i]);
    }
    return getStringWidth(theDOvizDoc, bytes, r.fontId, r.size, getStringWidthStyle(r.style), r.widthRatio, 1);
}

int CTextProc::getCharCountOfEngWord(CCharSetArray* entries, int first, int end, BArray<uint16_t>* display)
{
    const FennikDoc* doc = theDOvizDoc;
    const CCharSet* head = entries != nullptr ? entries->getCharSet(first) : nullptr;
    const CTextAtt* att = AttOf(doc, head);
    if (att == nullptr || (att->scriptBits & CTextAtt::kScriptRtl) != 0) {
        return 0;
    }
    int n = 0;
    for (int i = first; i < end && n < 254; ++i, ++n) {
        const CCharSet* entry = entries->getCharSet(i);
        if (entry == nullptr || !entry->isReadable() || entry->attrId != head->attrId) {
            break;
        }
        const uint16_t code = display != nullptr ? (*display)[static_cast<uint32_t>(i)] : entry->code;
        if (code < 33 || code > 127) {
            break;
        }
    }
    return n;
}

int CTextProc::getTextWidthOfCharWord(CDrawUnit& unit, int first, int count, BArray<uint32_t>& positions, int* widths)
{
    const float scale = static_cast<float>(unit.xResolution) * static_cast<float>(unit.zoom) / 144000.0f;
    const auto at = [&](int k) {
        return scale * static_cast<float>(static_cast<int32_t>(positions[static_cast<uint32_t>(first + k)]) -
                                          static_cast<int32_t>(positions[static_cast<uint32_t>(first)]));
    };
    int32_t sum = 0;
    for (int k = 0; k < count; ++k) {
        int32_t w = static_cast<int32_t>(at(k + 1) - at(k) + 0.5f);
        sum += w;
        const int32_t drift = static_cast<int32_t>(at(k + 1) - static_cast<float>(sum));
        if (drift != 0) {
            w += drift;
            sum += drift;
        }
        widths[k] = w;
    }
    return count;
}

void CTextProc::drawStringOfCharWord(TqDC* dc, CDrawUnit& unit, int x, int y, int, int maxDescent, CTextAtt* att, int,
                                     CCharSetArray* entries, int first, int count, BArray<uint32_t>& positions)
{
    if (count <= 0 || count > 254) {
        return;
    }
    CCharSet* head = entries->getCharSet(first);
    if (drawCharMakeParam(unit, head, att, g_BwpnewDrawCharInfo, nullptr, first) == 0) {
        return;
    }
    DRAWCHARINFO& r = g_BwpnewDrawCharInfo;
    for (int k = 0; k < count; ++k) {
        r.text[k] = entries->getCharSet(first + k)->code;
    }
    r.text[count] = 0;
    r.length = count;
    const int32_t size = r.size;
    ApplyFont(dc, false);
    const int32_t top = TextTop(unit, att, y, maxDescent);
    const GlyphRows ink = InkRows(top, size);
    if (isClipRegion(x, ink.top, ink.height, count * size) == 0) {
        return;
    }
    int widths[256] = {};
    getTextWidthOfCharWord(unit, first, count, positions, widths);
    for (int k = 0; k < count; ++k) {
        if (isClipRegion(x, ink.top, ink.height, size) != 0) {
            dc->drawChars(BString(BChar(r.text[k])), x, top, nullptr);
        }
        x += widths[k];
    }
}

void CTextProc::drawGaroOneLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                int, int)
{
    FennikDoc* doc = theDOvizDoc;
    if (frame == nullptr || doc == nullptr || line == nullptr || dc == nullptr) {
        return;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr || (unit.doc2LogicalDY(line->m_nAscent, 0) <= 0 && !line->isAnchorSearch()) ||
        line->getCharNum() == 0 || !HasPositions(line)) {
        return;
    }
    if (line->getStatus(CLine::kFields) != 0) {
        doc->foregroundFlag |= 1;
    }
    const int n = line->getCharNum();
    const bool shaped = line->hasDisplayCodes() && line->m_arShaped.count() == static_cast<uint32_t>(n);
    resetDrawCharInfo();
    const int32_t maxDescent = unit.doc2LogicalDY(getMaxDescentOfCurLine(doc, line, false), 0);
    const int32_t lineHeight = unit.doc2LogicalDY(line->m_nAscent, 0);
    const char rtl = para->isRtl() ? 1 : 0;
    const auto dev = [&](int32_t twips) { return unit.doc2LogicalDX(twips, 0); };
    int32_t smallest = static_cast<int32_t>(Pos(line, 0));
    int32_t largest = smallest;
    for (int i = 1; i < n; ++i) {
        smallest = std::min(smallest, static_cast<int32_t>(Pos(line, i)));
        largest = std::max(largest, static_cast<int32_t>(Pos(line, i)));
    }
    for (int i = 0; i < n; ++i) {
        CCharSet* entry = line->getCharSet(i);
        CTextAtt* att = const_cast<CTextAtt*>(AttOf(doc, entry));
        if (att == nullptr) {
            continue;
        }
        const auto p = static_cast<int32_t>(Pos(line, i));
        const auto q = static_cast<int32_t>(Pos(line, i + 1));
        int32_t x = x0 + dev(p);
        const uint16_t code = entry->code;
        if (entry->isAnchorLink()) {
            CFrame* object = entry->getFrame(doc);
            if (object != nullptr && object->isInline()) {
                object->draw(painter, dc, unit);
                resetDrawCharInfo();
            }
            continue;
        }
        if (entry->getLinkType() == CCharSet::kTypeset) {
            if (Decorated(att)) {
                doc->foregroundFlag |= 1;
            }
            drawGaroCharSet(dc, unit, x, y0, lineHeight, maxDescent, entry, att, para->alignment(), rtl, line, i);
            continue;
        }
        if (entry->getLinkType() != CCharSet::kText && entry->getLinkType() != CCharSet::kField) {
            continue;
        }
        if (entry->isHLineLink()) {
            drawHLineCode(dc, x, y0, dev(q) - dev(p), lineHeight, 0);
            continue;
        }
        if (code == 0) {
            continue;
        }
        if (!IsMark(code) && Decorated(att)) {
            doc->foregroundFlag |= 1;
        }
        if (code == kTab && !entry->isBulletLink()) {
            const int32_t fill = para->getTabFillCode(p);
            if (fill != 0) {
                CCharSet leader(static_cast<uint16_t>(fill), entry->attrId, CCharSet::kText, 0);
                const int32_t step = getTextLinkWidth(doc, att, leader.code, &leader, line->m_pCharSets, i, line);
                for (int32_t at = p; step > 0 && at + step <= q; at += step) {
                    drawGaroCharSet(dc, unit, x0 + dev(at), y0, lineHeight, maxDescent, &leader, att, para->alignment(),
                                    rtl, nullptr, 0);
                }
            }
            continue;
        }
        if (entry->isPageNumTimeDate()) {
            const int32_t drawn = drawGaroCharSetPgNumTimeDate(dc, unit, x, y0, lineHeight, maxDescent, entry, att,
                                                               para->alignment(), rtl, line, i);
            if (AppStatic().drawingMaster != 0 && entry->isPageNumLink() && i + 1 < n && drawn > dev(q - p)) {
                x0 += drawn - dev(q - p);
            }
            continue;
        }
        const bool asciiLetter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        if (!shaped && asciiLetter && att->letterSpacing == 0 &&
            (att->styleBits & (CTextAtt::kEngraved | CTextAtt::kEmbossed | CTextAtt::kOutline | CTextAtt::kShadow)) ==
                0) {
            const int run = getCharCountOfEngWord(line->m_pCharSets, i, n, nullptr);
            if (run > 1) {
                drawStringOfCharWord(dc, unit, x, y0, lineHeight, maxDescent, att, para->alignment(), line->m_pCharSets,
                                     i, run, line->m_arPos);
                i += run - 1;
                continue;
            }
        }
        if (entry->isBulletLink() && code != kTab && code != kSpace) {
            drawGaroCharSet(dc, unit, x, y0, lineHeight, maxDescent, entry, att, para->alignment(), rtl, nullptr, 0);
            continue;
        }
        CCharSet drawn = *entry;
        if (shaped) {
            const uint16_t display = line->m_arShaped[static_cast<uint32_t>(i)];
            if (display == 0) {
                continue;
            }
            drawn.code = display;
        }
        if (IsMark(code)) {
            if (rtl != 0) {
                x = x0 + dev(smallest);
            } else if (line->isRtl()) {
                x = x0 + dev(largest);
            }
        }
        drawGaroCharSet(dc, unit, x, y0, lineHeight, maxDescent, &drawn, att, para->alignment(), rtl, line, i);
    }
}

// ---- vertical text ----

int CTextProc::isGatheringChar(uint16_t code, uint8_t flags)
{
    if ((flags & kVerticalRotate) != 0 || (flags & kGatherAscii) == 0) {
        return 0;
    }
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ? 1 : 0;
}

uint16_t CTextProc::isConvertingChar(uint16_t code, uint16_t previous, uint16_t)
{
    if (code == ',') {
        return 0x3001;
    }
    if (code == '.') {
        return previous >= '0' && previous <= '9' ? 0x00B7 : 0x3002;
    }
    return code;
}

int CTextProc::isRotatingChar(uint16_t code, uint8_t flags, uint8_t mode)
{
    static constexpr uint16_t kRotated[] = {0x00A8, 0x00B0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2025, 0x2026,
                                            0x2032, 0x2033, 0x2103, 0x212B, 0x223C, 0x3014, 0x3015, 0x30FC,
                                            0xA2D0, 0xA2D1, 0xFF08, 0xFF09, 0xFFE0, 0xFFE1, 0xFFE5};
    for (uint16_t c : kRotated) {
        if (code == c) {
            return 1;
        }
    }
    if (code >= 0x3008 && code <= 0x3011) {
        return 1;
    }
    if (code == 0x00B7 || code == 0x3001 || code == 0x3002) {
        return 0;
    }
    if (code < 128 && std::strchr("\"'()-<=>[]_`{}~", static_cast<char>(code)) != nullptr && code != 0) {
        return mode == 0 ? 1 : 0;
    }
    return (flags & kVerticalRotate) != 0 ? 1 : 0;
}

void CTextProc::drawSeroCharSet(TqDC* dc, CDrawUnit& unit, int x, int y, int lineWidth, int, CFrame* frame,
                                CCharSet* entry, CTextAtt* att, int alignAndGather, char rtl)
{
    if (drawCharMakeParam(unit, entry, att, g_BwpnewDrawCharInfo, nullptr, 0) == 0) {
        return;
    }
    DRAWCHARINFO& r = g_BwpnewDrawCharInfo;
    FennikDoc* doc = theDOvizDoc;
    const uint16_t code = r.text[0];
    if (IsMark(code) && doc != nullptr && !doc->isSlideDoc()) {
        drawCRCode(dc, code, x, y, 1, r.textColor, rtl, 0);
        return;
    }
    const uint8_t orient = frame != nullptr ? frame->m_nCharOrient : 0;
    if ((att->drawOptions & kVerticalRotate) != 0 || orient == 1) {
        r.rotation = 90;
    } else if (doc != nullptr && doc->isWordLayout() && code <= 254) {
        r.rotation = 90;
    } else if (orient == 3) {
        r.rotation = 270;
    } else if (orient == 2) {
        r.rotation = code > 255 ? 270 : 0;
    } else {
        r.rotation = 0;
    }
    ApplyFont(dc, true);
    const int32_t size = r.size;
    if (r.rotation == 90) {
        y -= size;
    }
    const bool typeset = entry->getLinkType() == CCharSet::kTypeset;
    const int32_t wd = unit.doc2LogicalDX(typeset ? getCharSetWidth(doc, nullptr, entry, 1, nullptr, 0)
                                                  : getTextLinkWidth(doc, att, code, entry, nullptr, 0, nullptr),
                                          0);
    const bool super = (r.style & CTextAtt::kSuperscript) != 0;
    const bool sub = (r.style & CTextAtt::kSubscript) != 0;
    if (typeset && super) {
        x += (lineWidth - size) >> 1;
        x = wd > size ? x - ((wd - size) >> 1) : x + size - wd;
    } else if (code > 127) {
        x += (lineWidth - wd) >> 1;
        x += sub ? -(wd >> 1) : super ? (wd >> 1) : 0;
    } else {
        x += lineWidth >> 1;
        if (!super) {
            x -= size >> 1;
        }
        if ((alignAndGather & kGatherFirst) != 0) {
            x -= (wd >> 1) + 1;
        } else if ((alignAndGather & kGatherSecond) != 0) {
            x += (wd >> 1) + 1;
        }
    }
    if (att->baselineOffset != 0) {
        x += unit.doc2LogicalDX(att->baselineOffset, 0);
    }
    if (isClipRegion(x, y, size, 0) != 0) {
        DrawRecordText(dc, x, y);
    }
}

void CTextProc::drawSeroOneLine(Painter*, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0, int,
                                int)
{
    FennikDoc* doc = theDOvizDoc;
    if (frame == nullptr || doc == nullptr || line == nullptr || dc == nullptr) {
        return;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr || line->getCharNum() == 0 || !HasPositions(line)) {
        return;
    }
    if (line->getStatus(CLine::kFields) != 0) {
        doc->foregroundFlag |= 1;
    }
    resetDrawCharInfo();
    const int n = line->getCharNum();
    const int32_t lineWidth = unit.doc2LogicalDX(line->m_nAscent, 0);
    const char rtl = para->isRtl() ? 1 : 0;
    const auto dev = [&](int32_t twips) { return unit.doc2LogicalDY(twips, 0); };
    for (int i = 0; i < n; ++i) {
        CCharSet* entry = line->getCharSet(i);
        CTextAtt* att = const_cast<CTextAtt*>(AttOf(doc, entry));
        if (att == nullptr || entry->isPageNumTimeDate()) {
            continue;
        }
        const auto p = static_cast<int32_t>(Pos(line, i));
        const auto q = static_cast<int32_t>(Pos(line, i + 1));
        const int32_t y = y0 + dev(p);
        if (entry->getLinkType() == CCharSet::kText || entry->getLinkType() == CCharSet::kField) {
            if (entry->isHLineLink()) {
                drawHLineCode(dc, x0, y, dev(q) - dev(p), lineWidth, 1);
                continue;
            }
            if (!IsMark(entry->code) && Decorated(att)) {
                doc->foregroundFlag |= 1;
            }
            if (entry->code == kTab) {
                const int32_t fill = para->getTabFillCode(p);
                if (fill != 0) {
                    CCharSet leader(static_cast<uint16_t>(fill), entry->attrId, CCharSet::kText, 0);
                    const int32_t step = getTextLinkWidth(doc, att, leader.code, &leader, line->m_pCharSets, i, line);
                    for (int32_t at = p; step > 0 && at + step <= q; at += step) {
                        drawSeroCharSet(dc, unit, x0, y0 + dev(at), lineWidth, 0, frame, &leader, att, 0, rtl);
                    }
                }
                continue;
            }
            if ((att->drawOptions & kVerticalRotate) != 0) {
                drawSeroCharSet(dc, unit, x0, y, lineWidth, 0, frame, entry, att, para->alignment(), rtl);
                continue;
            }
            CCharSet copy = *entry;
            int gather = 0;
            if (isGatheringChar(entry->code, att->drawOptions) != 0) {
                if (i + 1 < n && Pos(line, i + 1) == Pos(line, i)) {
                    gather = kGatherFirst;
                } else if (i > 0 && Pos(line, i - 1) == Pos(line, i)) {
                    gather = kGatherSecond;
                }
            }
            copy.code =
                isConvertingChar(entry->code, line->m_pCharSets->getPrevCode(i), line->m_pCharSets->getNextCode(i));
            drawSeroCharSet(dc, unit, x0, y, lineWidth, 0, frame, &copy, att, para->alignment() | gather, rtl);
        } else if (entry->getLinkType() == CCharSet::kTypeset) {
            if (Decorated(att)) {
                doc->foregroundFlag |= 1;
            }
            drawSeroCharSet(dc, unit, x0, y, lineWidth, 0, frame, entry, att, para->alignment(), rtl);
        }
    }
}
