// The text of one frame as viewer text lines: a text line per stretch of a laid-out line
// that tabs, band ends and single characters leave whole, a run per attribute and script.
#include <algorithm>
#include <cstring>

#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

#include "text_codes.h"

namespace {

using text_codes::kTab;
constexpr uint16_t kParagraphMark = 10;
constexpr uint16_t kLineBreak = 11;
constexpr uint16_t kHorizontalLine = 12;
constexpr uint16_t kSpace = 32;
using text_codes::kLineEndMark;
constexpr uint8_t kHiddenLine = 0x40;
constexpr uint8_t kHasBorders = 0x10;  // frame flag byte 2: the frame has bordered paragraphs
constexpr int8_t kHeaderFooterMark = 5;

// 1 Latin face, 0 Hangul face.
int ScriptClassOf(uint16_t code)
{
    const bool hangulFace = (code >= 0x1100 && code <= 0x11FF) || (code >= 0x2E80 && code <= 0x2FDF) ||
                            (code >= 0x3040 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                            (code >= 0xFE30 && code <= 0xFE4F);
    return hangulFace ? 0 : 1;
}

bool SameFace(const uint16_t* face, const char16_t* name)
{
    if (face == nullptr) {
        return false;
    }
    int i = 0;
    for (; i < kViewerFaceUnits && name[i] != 0; ++i) {
        if (face[i] != name[i]) {
            return false;
        }
    }
    return i == kViewerFaceUnits || face[i] == 0;
}

// Faces whose glyphs are narrower than their ratio says.
uint16_t NarrowFaceRatio(const uint16_t* face, uint16_t ratio)
{
    struct Narrow {
        const char16_t* name;
        int fixed;
        double factor;
    };
    static const Narrow kNarrow[] = {{u"서울도시", 81, 0.81}, {u"-윤명조130", 77, 0.77}};
    for (const Narrow& n : kNarrow) {
        if (SameFace(face, n.name)) {
            return static_cast<uint16_t>(ratio == 0 || ratio == 100 ? n.fixed
                                                                    : static_cast<int>(0.5 + ratio * n.factor));
        }
    }
    return ratio;
}

bool IsRtl(const CTextAtt* att) { return (att->scriptBits & CTextAtt::kScriptRtl) != 0; }

bool HasPositions(const CLine* line)
{
    return line->getStatus(CLine::kPositionsValid) != 0 &&
           line->m_arPos.count() > static_cast<uint32_t>(line->getCharNum());
}

// One frame's export under way.
struct FrameText {
    CKDWExport& out;
    KDWPage* page;
    FennikDoc* doc;
    CFrame* frame;
    CLine* line = nullptr;
    const CParaAtt* para = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t lineSpace = 0;
    int32_t descent = 0;
    int32_t descent2 = 0;
    bool positions = false;
    KDWTextLine* open = nullptr;
    KDWText* run = nullptr;
    int runAtt = -1;
    int runClass = -1;
    int lastClass = 1;
    BIDIInfo* bidi = nullptr;
    int written = 0;
    int startChar = 0;
    uint32_t nextBand = 0;
    KDWTextLine* lastWritten = nullptr;
    int16_t hyperlink = -1;
    // A link's end closed the text line: a line end after it still has to be written.
    bool closedAtLinkEnd = false;
    // The line's glyphs measured in order, renewed for each line.
    CTextProc::RunWalk walk;

    int32_t Pos(int i) const { return positions ? static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]) : 0; }

    int Alignment() const { return line->isParaEnd() || para == nullptr ? 0 : para->alignment(); }

    KDWTextLine* NewTextLine(int32_t x, int32_t y)
    {
        auto* textLine = static_cast<KDWTextLine*>(out.AddRecord(page, kKDWTextLine));
        if (textLine == nullptr) {
            return nullptr;
        }
        textLine->lineGap = static_cast<uint16_t>(lineSpace);
        textLine->descent = static_cast<uint16_t>(descent);
        textLine->descent2 = static_cast<uint16_t>(descent2);
        textLine->height = line->m_nAscent + line->m_nDescent;
        textLine->SetCenterPoint(frame->m_rcFrame.left + frame->width() / 2,
                                 frame->m_rcFrame.top + frame->height() / 2);
        textLine->x = x;
        textLine->y = y;
        lastWritten = textLine;
        return textLine;
    }

    int32_t BaseY() const
    {
        int32_t y = top + line->m_nBase;
        if (out.docType != 2 && out.docType != 5) {
            y += CTextProc::getLineSpace(doc, line, true, false) / 2;
        }
        return y;
    }

    // A bullet character counts as the line's bullet only when the line has a bullet (not a
    // number, which reads as text); a space never does. Readers pass a bullet's text line
    // over, so it holds the mark alone (`EndBulletMark`).
    bool OpensWithBullet(int i) const
    {
        const CCharSet* entry = line->getCharSet(i);
        if (!entry->isBulletLink() || entry->code == kSpace) {
            return false;
        }
        const CBullet* bullet = CTextProc::getCurrentBulletOfCurLine(doc, line);
        return bullet != nullptr && bullet->isBulletType();
    }

    // The paragraph's text after a bullet's mark goes into a text line of its own; without
    // positions to split at, the line is no bullet's, so that its text is still read.
    void EndBulletMark(int i, const CCharSet* entry)
    {
        if (open == nullptr || open->IsBulletChar() == 0 || entry->isBulletLink()) {
            return;
        }
        if (positions) {
            CloseAt(Pos(i));
        } else {
            open->SetBulletChar(0);
        }
    }

    bool Open(int i)
    {
        open = NewTextLine(left + Pos(i), BaseY());
        run = nullptr;
        runAtt = -1;
        written = 0;
        startChar = i;
        if (open != nullptr && OpensWithBullet(i)) {
            open->SetBulletChar(1);
        }
        return open != nullptr;
    }

    void CloseBidi()
    {
        if (bidi != nullptr && open != nullptr) {
            if (open->AddOneBidiInfo(bidi) == 0) {
                out.RecordLost();
            }
        } else {
            KDWDelete(bidi);
        }
        bidi = nullptr;
    }

    // Ends the open text line with its right edge at `end` (frame-relative).
    void CloseAt(int32_t end)
    {
        if (open == nullptr) {
            return;
        }
        CloseBidi();
        if (positions) {
            open->width = left + end - open->x;
        }
        open->align = static_cast<int8_t>(Alignment());
        FitInOneBlock(*open);
        open = nullptr;
        run = nullptr;
    }

    // A closed text line grows no more: its arrays give back their headroom, which a web
    // page, holding every line of its text, would otherwise keep for each.
    static void FitInOneBlock(KDWTextLine& textLine)
    {
        for (uint32_t r = 0; r < textLine.runs.count(); ++r) {
            textLine.runs[r]->chars.fitInOneBlock();
        }
        textLine.runs.fitInOneBlock();
    }

    void CloseAtLineEnd()
    {
        if (open == nullptr) {
            return;
        }
        if (!positions) {
            CloseAt(0);
            return;
        }
        const int n = line->getCharNum();
        const bool rtl = open->bidiRuns.count() > 0 || bidi != nullptr || (para != nullptr && para->isRtl());
        if (rtl) {
            int32_t lowest = INT32_MAX;
            int32_t highest = INT32_MIN;
            int32_t advance = 0;
            for (int i = startChar; i < n && !line->getCharSet(i)->isCROrSoftEnterLink(); ++i) {
                if (Pos(i) < lowest) {
                    lowest = Pos(i);
                }
                if (Pos(i) >= highest) {
                    highest = Pos(i);
                    advance = Pos(i + 1) - Pos(i);
                }
            }
            if (lowest != INT32_MAX) {
                open->x = left + lowest;
                CloseAt(highest + std::max(advance, 0));
                return;
            }
        }
        int endIndex = n;
        const CCharSet* last = line->getLastLink();
        if (last != nullptr && last->isSpace() && Pos(n) > frame->width()) {
            endIndex = n - 1;
        }
        CloseAt(Pos(endIndex));
    }

    bool Append(uint16_t code)
    {
        if (run == nullptr || !out.AddChar(run, code)) {
            return false;
        }
        ++written;
        return true;
    }

    bool NewRun(const CCharSet* entry, int scriptClass)
    {
        const int16_t font = out.GetFontIndex(entry->attr(), scriptClass);
        run = out.AddRun(open);
        if (run == nullptr) {
            return false;
        }
        run->fontId = font;
        run->linkId = hyperlink;
        runAtt = entry->attrId;
        runClass = scriptClass;
        return true;
    }

    // The open text line (a new one when none is open) with a run for the character.
    bool Into(int i, const CCharSet* entry, int scriptClass)
    {
        if (open == nullptr && !Open(i)) {
            return false;
        }
        if (run == nullptr || runAtt != entry->attrId || run->linkId != hyperlink ||
            (runClass != scriptClass &&
             out.GetFontIndex(entry->attr(), scriptClass) != out.GetFontIndex(entry->attr(), runClass))) {
            if (!NewRun(entry, scriptClass)) {
                return false;
            }
        }
        const CTextAtt* att = entry->attr();
        if (bidi == nullptr && IsRtl(att)) {
            bidi = KDWNew<BIDIInfo>();
            if (bidi == nullptr) {
                out.RecordLost();
                return false;
            }
            bidi->level = 1;
            bidi->start = static_cast<int16_t>(written);
            bidi->end = static_cast<int16_t>(written - 1);
        }
        if (bidi != nullptr && !IsRtl(att) &&
            !(entry->code == kSpace && (att->scriptBits & CTextAtt::kScriptComplex) == 0)) {
            CloseBidi();
        }
        if (IsRtl(att) && para != nullptr) {
            open->rightToLeft = static_cast<int8_t>(para->isRtl() ? 1 : 0);
        }
        return true;
    }

    // A note's mark, one placed character a unit across the width the layout measured it; a
    // raised mark at half the size it is measured at, raised by a third of the line's ascent.
    void NoteMark(int i, const CCharSet* entry)
    {
        uint16_t mark[CTextProc::kNoteStringUnits];
        int32_t widths[CTextProc::kNoteStringUnits];
        const int n = CTextProc::getNoteMarkWidths(doc, entry, mark, widths);
        if (n == 0) {
            return;
        }
        CloseAt(Pos(i));
        const bool raised = CTextProc::isSuperScriptTypesetLink(doc, entry) != 0;
        const CTextAtt drawn = MarkAttribute(*entry->attr(), raised);
        int32_t x = left + Pos(i);
        for (int k = 0; k < n; ++k) {
            out.SetOneChar(page, mark[k], &drawn, x, raised ? BaseY() - line->m_nAscent / 3 : BaseY(), widths[k],
                           line->m_nAscent + line->m_nDescent, widths[k], 0, lineSpace, descent, descent2, 1);
            x += widths[k];
        }
    }

    // A raised mark's glyphs in the half size it is measured at (once: a scripted attribute's
    // font is halved already).
    static CTextAtt MarkAttribute(const CTextAtt& att, bool raised)
    {
        CTextAtt drawn = att;
        if (raised && (att.styleBits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) == 0) {
            drawn.engSize = static_cast<uint16_t>(att.engSize / 2);
            drawn.hanSize = static_cast<uint16_t>(att.hanSize / 2);
        }
        return drawn;
    }

    // An object anchored inline stands between paragraphs of its own: the text line and the
    // paragraph close before it and the paragraph opens again after it.
    void InlineObject(int i, const CCharSet* entry)
    {
        CFrame* object = entry->getFrame(doc);
        if (object == nullptr || !object->isInline()) {
            return;
        }
        CloseAt(Pos(i));
        if (out.paragraphOpen != 0) {
            out.AddKDWTag(page, nullptr, 0, 0, 0, 0, CKDWExport::kParagraphEnd, 0);
            out.paragraphOpen = 0;
        }
        out.SetAFrame(page, frame->m_pPage, object);
        out.AddKDWTag(page, para, 0, 0, 0, 0, CKDWExport::kParagraphBegin, 0);
        out.paragraphOpen = 1;
    }

    void Character(int i, int32_t& extend)
    {
        const CCharSet* entry = line->getCharSet(i);
        const CTextAtt* att = entry->attr();
        const uint16_t code = entry->code;
        if (entry->isFieldStartLink() || entry->isFieldEndLink()) {
            FieldMark(i, entry);
            return;
        }
        if (entry->isBookmarkStartLink()) {
            Bookmark(i, entry);
            return;
        }
        if (entry->isTypesetLink() != 0) {
            NoteMark(i, entry);
            return;
        }
        if (entry->isAnchorLink()) {
            InlineObject(i, entry);
            return;
        }
        // Text characters and the data characters of fields are written.
        if ((entry->getLinkType() != CCharSet::kText && entry->getLinkType() != CCharSet::kField) || code == 0) {
            return;
        }
        if (code == kTab) {
            Tab(i, entry);
            return;
        }
        if (code == kParagraphMark || code == kLineBreak) {
            const bool endsLines = out.docType != 11 && out.docType != 20;
            if (endsLines && open == nullptr && closedAtLinkEnd) {
                Into(i, entry, lastClass);
            }
            closedAtLinkEnd = false;
            if (endsLines && open != nullptr && run != nullptr) {
                Append(kLineEndMark);
                if (bidi != nullptr) {
                    ++bidi->end;
                }
                if (IsRtl(att)) {
                    CloseBidi();
                }
            }
            return;
        }
        if (code == kHorizontalLine) {
            const int32_t y = top + line->m_nBase - line->m_nAscent / 2;
            out.SetDrawLine(page, frame->m_rcFrame.left, y - 15, frame->m_rcFrame.right, y - 15, 0, 20, 1, 1);
            out.SetDrawLine(page, frame->m_rcFrame.left, y + 15, frame->m_rcFrame.right, y + 15, 0xC0C0C0, 20, 1, 1);
            return;
        }
        if (open == nullptr && code == kSpace && att->styleBits == 0 && att->backColorSet == 0) {
            return;
        }
        const int scriptClass = code == kSpace ? lastClass : ScriptClassOf(code);
        lastClass = scriptClass;
        if ((att->styleBits & CTextAtt::kSuperscript) != 0) {
            CloseAt(Pos(i));
            out.SetOneChar(page, code, att, left + Pos(i), BaseY(), att->hanSize / 2,
                           line->m_nAscent + line->m_nDescent,
                           CTextProc::getTextLinkWidth(doc, att, code, entry, line->m_pCharSets, i, line, &walk), 0,
                           lineSpace, descent, descent2, 1);
            return;
        }
        EndBulletMark(i, entry);
        if (!Into(i, entry, scriptClass)) {
            return;
        }
        if (entry->isPageNumTimeDate()) {
            // The text the screen draws and the line was measured as, not the entry's code.
            uint16_t shown[CTextProc::kPgNumTimeDateUnits];
            const int n =
                CTextProc::getPgNumTimeDateText(doc, out.currentPage, entry, shown, CTextProc::kPgNumTimeDateUnits);
            for (int k = 0; k < n; ++k) {
                Append(shown[k]);
            }
        } else {
            Append(code);
        }
        if (bidi != nullptr && IsRtl(att)) {
            ++bidi->end;
        }
        extend = i;
    }

    void Bookmark(int i, const CCharSet* entry)
    {
        const CBookMark* mark = doc->bookmarkArray.getItem(entry->code);
        if (mark == nullptr) {
            return;
        }
        auto* record = static_cast<KDWBookMark*>(out.AddRecord(page, kKDWBookMark));
        if (record == nullptr) {
            return;
        }
        record->y = top + line->m_nBase;
        if (positions) {
            record->x = left + Pos(i);
        }
        record->name = mark->name;
        record->nameLength = static_cast<int16_t>(mark->name.length());
    }

    // A hyperlink's text goes into text lines of its own, its runs carrying the link.
    void FieldMark(int i, const CCharSet* entry)
    {
        const bool splits = open != nullptr && bidi == nullptr && !IsRtl(entry->attr()) && positions;
        if (entry->isFieldStartLink()) {
            const CField* field = doc->fieldArray.getField(entry->code);
            out.currentField = field != nullptr && field->kind == CField::kHyperlink
                                   ? static_cast<const CFieldHyper*>(field)
                                   : nullptr;
            hyperlink = static_cast<int16_t>(out.GetHyperLinkIndex(out.currentField));
            if (hyperlink != -1 && splits) {
                CloseAt(Pos(i));
            }
            return;
        }
        if (hyperlink != -1) {
            hyperlink = -1;
            out.currentField = nullptr;
            if (splits && i + 1 < line->getCharNum()) {
                CloseAt(Pos(i));
                closedAtLinkEnd = true;
            }
        }
    }

    void Tab(int i, const CCharSet* entry)
    {
        const CTextAtt* att = entry->attr();
        if (open != nullptr && (bidi != nullptr || IsRtl(att))) {
            const int32_t gap = Pos(i + 1) - Pos(i);
            const int n = std::max(1, att->hanSize > 0 ? gap * 2 / att->hanSize : 1);
            for (int k = 0; k < n; ++k) {
                Append(kSpace);
                if (bidi != nullptr && IsRtl(att)) {
                    ++bidi->end;
                }
            }
            return;
        }
        if (!positions) {
            CloseAt(0);
            return;
        }
        CloseAt(Pos(i));
        const int32_t fill = para != nullptr ? para->getTabFillCode(Pos(i + 1) - 1) : 0;
        const uint16_t underlined = att->styleBits & (CTextAtt::kUnderline | CTextAtt::kStrikeout);
        if (fill == 0 && underlined == 0) {
            return;
        }
        open = NewTextLine(left + Pos(i), BaseY());
        if (open == nullptr || !NewRun(entry, 1)) {
            open = nullptr;
            return;
        }
        const int32_t gap = Pos(i + 1) - Pos(i);
        if (fill != 0) {
            const auto leader = static_cast<uint16_t>(fill);
            const int32_t advance = CTextProc::getTextLinkWidth(doc, att, leader, entry, line->m_pCharSets, i, line);
            const int32_t count = advance > 0 ? gap / advance + 1 : 0;
            for (int32_t k = 0; k < count; ++k) {
                Append(leader);
            }
        } else {
            Append(kTab);
        }
        open->align = 2;
        open->width = gap;
        open = nullptr;
        run = nullptr;
    }

    void BandEnd(int i)
    {
        if (open == nullptr || nextBand >= line->m_arBand.count() || !positions) {
            return;
        }
        if (static_cast<uint32_t>(i + 1) == line->m_arBand[nextBand]) {
            // After this character: the next one stands in the next band, past the gap.
            CloseAt(Pos(i) + CTextProc::getCharWid(doc, line, i, &walk));
            ++nextBand;
        }
    }

    void Line(CLine* l)
    {
        line = l;
        closedAtLinkEnd = false;
        walk = {};
        para = doc->paraAttArray.getAttr(l->m_nParaAttrID);
        positions = HasPositions(l);
        lineSpace = CTextProc::getLineSpace(doc, l, true, true);
        descent = CTextProc::getMaxDescentOfCurLine(doc, l, false);
        descent2 = CTextProc::getMaxDescentOfCurLine(doc, l, true);
        nextBand = 0;
        lastClass = 1;
        const int n = l->getCharNum();
        for (int i = 0; i < n; ++i) {
            int32_t extended = -1;
            Character(i, extended);
            if (bidi == nullptr) {
                BandEnd(i);
            }
        }
        CloseAtLineEnd();
    }
};

// The runs of equally bordered lines of a frame, one after the other; the frame's has-borders
// mark is cleared once no run is left.
struct BorderRuns {
    CFrame* frame;
    CParaAttArray* atts;
    CLine* first = nullptr;
    CLine* last = nullptr;

    bool Any() const { return (frame->m_flags[2] & kHasBorders) != 0; }

    void From(CLine* line)
    {
        first = CTextProc::getParaDecoLineStart(atts, frame->getLineList(), line);
        last = CTextProc::getParaDecoLineEnd(atts, frame->getLineList(), first);
        if (first == nullptr) {
            frame->m_flags[2] &= static_cast<uint8_t>(~kHasBorders);
        }
    }
};

bool IsLoneBreak(const CLine* line)
{
    if (line->getCharNum() != 1) {
        return false;
    }
    const CCharSet* c = line->getCharSet(0);
    return c->getLinkType() == CCharSet::kText &&
           (c->code == kTab || c->code == kParagraphMark || c->code == kLineBreak);
}

}  // namespace

int16_t CKDWExport::GetFontIndex(const CTextAtt* att, int latin)
{
    KDWDoc* doc = TargetDoc();
    FennikDoc* wordDoc = theDOvizDoc;
    if (doc == nullptr || wordDoc == nullptr || att == nullptr) {
        return 0;
    }
    const bool latinFace = latin != 0 || (att->linkType == 0 && (att->subType & 0x8) != 0);
    const uint16_t* face = wordDoc->fontArray.getFaceName(latinFace ? att->engFontId : att->hanFontId);
    const uint16_t chosen = latinFace ? att->engSize : att->hanSize;
    ViewerFontValues v;
    v.faceName = face;
    v.widthRatio = latinFace ? att->hanWidthRatio : NarrowFaceRatio(face, att->hanWidthRatio);
    const uint16_t style = att->styleBits;
    if ((style & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0) {
        v.size = static_cast<int16_t>(chosen == 0 ? 100 : chosen / 2);
        v.position = static_cast<int8_t>((style & CTextAtt::kSuperscript) != 0 ? 1 : 2);
    } else {
        v.size = static_cast<int16_t>(chosen == 0 ? 200 : chosen);
        v.position = 0;
    }
    v.bold = static_cast<int8_t>((style & CTextAtt::kBold) != 0);
    v.italic = static_cast<int8_t>((style & CTextAtt::kItalic) != 0);
    v.underline = static_cast<int8_t>((style & CTextAtt::kUnderline) != 0);
    v.strikeOut = static_cast<int8_t>((style & CTextAtt::kStrikeout) != 0);
    if ((style & CTextAtt::kShadow) != 0) {
        v.shadowColor = (style & 0x0400) != 0 ? 0x808080 : 0xC0C0C0;
    }
    v.outline = static_cast<int8_t>((style & CTextAtt::kOutline) != 0);
    v.emboss = static_cast<int8_t>((style & CTextAtt::kEmbossed) != 0);
    v.engrave = static_cast<int8_t>((style & CTextAtt::kEngraved) != 0);
    v.color = GetQColor(static_cast<int32_t>(att->textColor));
    // The automatic colour of a link's text: underlined in blue.
    constexpr uint32_t kAutomatic = 0xFF000000;
    const CFieldHyper* link = currentField;
    if (att->linkType == CCharSet::kField && (att->textColor == kAutomatic || att->textColor == 0) &&
        v.underline == 0 && link != nullptr &&
        (link->linkType == CFieldHyper::kAddress || link->linkType == CFieldHyper::kEmail)) {
        v.underline = 1;
        v.color = 0xFF0000;
    }
    v.backColor = att->backColorSet != 0 ? GetQColor(static_cast<int32_t>(att->backColor)) : -1;
    int16_t index = 0;
    if (AddSharedFont(*doc, index, v) == nullptr) {
        RecordLost();
        return 0;
    }
    return index;
}

void CKDWExport::SetSEROFrame(KDWPage* viewerPage, CPage*, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || viewerPage == nullptr || frame == nullptr) {
        return;
    }
    const int32_t top = frame->m_rcFrame.top;
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        if (IsLoneBreak(line) || line->m_nBase <= 0) {
            continue;
        }
        const int32_t lineSpace = CTextProc::getLineSpace(doc, line, true, true);
        const int32_t descent = CTextProc::getMaxDescentOfCurLine(doc, line, false);
        const int32_t descent2 = CTextProc::getMaxDescentOfCurLine(doc, line, true);
        const int32_t columnX = frame->m_rcFrame.right - line->m_nBase;
        const bool positions = HasPositions(line);
        CTextProc::RunWalk walk;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            const CTextAtt* att = entry->attr();
            const uint16_t code = entry->code;
            if (entry->getLinkType() != CCharSet::kText || code == kTab || code == kParagraphMark ||
                code == kLineBreak || code == kSpace) {
                continue;
            }
            const int32_t at =
                positions ? top + static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]) : top + att->hanSize;
            const int32_t end =
                positions ? top + static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i + 1)]) : at;
            if (code == kHorizontalLine) {
                const int32_t x = columnX - line->m_nAscent / 2;
                SetDrawLine(viewerPage, x + 15, frame->m_rcFrame.top, x + 15, frame->m_rcFrame.bottom, 0, 20, 1, 1);
                SetDrawLine(viewerPage, x - 15, frame->m_rcFrame.top, x - 15, frame->m_rcFrame.bottom, 0xC0C0C0, 20, 1,
                            1);
                continue;
            }
            const CBullet* bullet = CTextProc::getCurrentBulletOfCurLine(doc, line);
            if (entry->isBulletLink() && bullet != nullptr && bullet->isBulletType()) {
                continue;
            }
            const int32_t advance =
                CTextProc::getTextLinkWidth(doc, att, code, entry, line->m_pCharSets, i, line, &walk);
            if (entry->isPageNumTimeDate()) {
                uint16_t shown[CTextProc::kPgNumTimeDateUnits];
                const int n =
                    CTextProc::getPgNumTimeDateText(doc, currentPage, entry, shown, CTextProc::kPgNumTimeDateUnits);
                for (int k = 0; k < n; ++k) {
                    SetOneChar(viewerPage, shown[k], att, columnX, at + (k + 1) * att->hanSize, line->m_nAscent,
                               att->hanSize, advance, frame->m_nCharOrient, lineSpace, descent, descent2, 0);
                }
                continue;
            }
            SetOneChar(viewerPage, code, att, columnX, end, line->m_nAscent, att->hanSize, advance,
                       frame->m_nCharOrient, lineSpace, descent, descent2, 0);
        }
    }
}

void CKDWExport::SetBasicFrame(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || viewerPage == nullptr || frame == nullptr) {
        return;
    }
    if (frame->isVertical()) {
        SetSEROFrame(viewerPage, page, frame);
        return;
    }
    CLine* first = frame->getFirstLine();
    CParaAttArray* atts = &doc->paraAttArray;
    frame->m_flags[2] &= static_cast<uint8_t>(~kHasBorders);
    SetParaDecoBackground(viewerPage, frame);
    BorderRuns borders{frame, atts};
    if (borders.Any()) {
        borders.From(first);
    }
    currentField = nullptr;
    FrameText text{*this, viewerPage, doc, frame};
    text.left = frame->m_rcFrame.left;
    text.top = frame->m_rcFrame.top;
    const bool slides = docType == 11 || docType == 20;
    for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
        if (line->m_nBase == CLine::kOverFrame || (!slides && line->m_nBase <= 0)) {
            continue;
        }
        // A bordered run can end in a line that writes no text: its border is drawn all the
        // same, and the runs after it too.
        const bool writesText = !IsLoneBreak(line) && (line->m_status[3] & kHiddenLine) == 0;
        if (writesText) {
            if (paragraphOpen == 0 && (line->isParaStart() || line == first)) {
                AddKDWTag(viewerPage, atts->getAttr(line->m_nParaAttrID), 0, 0, 0, 0, kParagraphBegin, 0);
                paragraphOpen = 1;
            }
            text.Line(line);
        }
        if (borders.Any() && line == borders.last) {
            SetParaDecoBorder(viewerPage, frame, borders.first, borders.last);
            borders.From(line->getNextInFrame());
        }
        if (writesText && paragraphOpen != 0 && (line->isParaEnd() || line->getNextInFrame() == nullptr)) {
            AddKDWTag(viewerPage, nullptr, 0, 0, 0, 0, kParagraphEnd, 0);
            paragraphOpen = 0;
        }
    }
    if ((frame->m_nType == CFrame::kHeader || frame->m_nType == CFrame::kFooter) && text.lastWritten != nullptr) {
        text.lastWritten->decoration = kHeaderFooterMark;
    }
    if (paragraphOpen != 0) {
        AddKDWTag(viewerPage, nullptr, 0, 0, 0, 0, kParagraphEnd, 0);
        paragraphOpen = 0;
    }
}

void CKDWExport::SetOneChar(KDWPage* viewerPage, uint16_t code, const CTextAtt* att, int32_t x, int32_t y,
                            int32_t third, int32_t fourth, int32_t advance, int rotationMode, int32_t lineSpace,
                            int32_t descent, int32_t descent2, int placed)
{
    auto* line = static_cast<KDWTextLine*>(AddRecord(viewerPage, kKDWTextLine));
    if (line == nullptr) {
        return;
    }
    line->lineGap = static_cast<uint16_t>(lineSpace);
    line->descent = static_cast<uint16_t>(descent);
    line->descent2 = static_cast<uint16_t>(descent2);
    line->x = x + (third - advance) / 2;
    line->width = advance;
    line->height = fourth;
    if (placed != 0) {
        line->y = y;
    } else {
        line->y = y + (fourth - advance) / 2;
        const bool wordFamily = docType == 3 || docType == 15;
        if ((att->drawOptions & 0x80) != 0 || rotationMode == 1 || (wordFamily && code <= 254)) {
            line->rotation = 90;
        } else if (rotationMode == 3 || (rotationMode == 2 && code > 255)) {
            line->rotation = 270;
        } else {
            line->y = y;
        }
    }
    KDWText* run = AddRun(line);
    if (run == nullptr) {
        return;
    }
    run->fontId = GetFontIndex(att, ScriptClassOf(code));
    run->linkId = -1;
    AddChar(run, code);
}
