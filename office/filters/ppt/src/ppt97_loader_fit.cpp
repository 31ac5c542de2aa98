// A read text fitted to its frame: spaces set closer, each line's height from its largest
// character, and percentage line spacing chosen so the lines fill the frame's height.
#include <algorithm>

#include "ppt/ppt97_loader.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace {

constexpr char16_t kSpaceCharacter = 32;
constexpr int16_t kSpaceLetterSpacing = -50;
// Characters from here on are drawn a full em wide; those below half an em.
constexpr char16_t kFirstWideCharacter = 0x1100;
constexpr double kLeastSpacing = 30;
constexpr double kMostSpacing = 150;
constexpr int32_t kWholeSize = 100;  // per cent of a character size

int32_t SizeOf(const FennikDoc& doc, const CCharSet& c)
{
    const CTextAtt* att = doc.textAttArray.getAttr(c.attrId);
    return att != nullptr ? std::max(att->hanSize, att->engSize) : 0;
}

int32_t LargestSize(const FennikDoc& doc, const CLine& line)
{
    int32_t largest = 0;
    for (int i = 0; i < line.getCharNum(); ++i) {
        largest = std::max(largest, SizeOf(doc, *line.getCharSet(i)));
    }
    return largest;
}

// The lines the layout will show for one: one, and one more each time the characters'
// estimated widths pass the frame's.
int64_t ShownLines(const FennikDoc& doc, const CLine& line, int32_t width)
{
    int64_t across = 0;
    for (int i = 0; i < line.getCharNum(); ++i) {
        const CCharSet& c = *line.getCharSet(i);
        if (!c.isCROrSoftEnterLink()) {
            across += c.code >= kFirstWideCharacter ? SizeOf(doc, c) : SizeOf(doc, c) / 2;
        }
    }
    return width > 0 && across > 0 ? (across + width - 1) / width : 1;
}

}  // namespace

void CPPLoader::reAttributeSpaceChar(CLineList* lines)
{
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNext(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            CCharSet* c = line->getCharSet(i);
            const CTextAtt* own = m_pDoc->textAttArray.getAttr(c->attrId);
            if (c->code != kSpaceCharacter || own == nullptr) {
                continue;
            }
            CTextAtt att = *own;
            att.letterSpacing = kSpaceLetterSpacing;
            c->attrId = m_pDoc->textAttArray.getAttrID(att);
        }
        line->m_nBase = line->m_nAscent = LargestSize(*m_pDoc, *line);
        line->m_nDescent = 0;
    }
}

void CPPLoader::reParaLineSpace(CFrame* frame, CLineList* lines)
{
    const BRect& box = frame->m_rcFrame;
    const int32_t width = box.right - box.left - frame->m_rcInner.left - frame->m_rcInner.right;
    const int64_t height = int64_t{box.bottom} - box.top - frame->textTopInset() - frame->textBottomInset();
    int64_t shown = 0;
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNext(line)) {
        shown += ShownLines(*m_pDoc, *line, width);
    }
    if (shown == 0 || height <= 0) {
        return;
    }
    const double each = static_cast<double>(height) / static_cast<double>(shown);
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNext(line)) {
        const CParaAtt* own = m_pDoc->paraAttArray.getAttr(line->m_nParaAttrID);
        const int32_t largest = LargestSize(*m_pDoc, *line);
        if (own == nullptr || own->lineSpaceKind != CParaAtt::kPercent || largest <= 0) {
            continue;
        }
        const double spacing = (each - own->spaceBefore - own->spaceAfter) * kWholeSize / largest;
        if (spacing <= kLeastSpacing || spacing > kMostSpacing) {
            continue;
        }
        CParaAtt att = *own;
        att.lineSpace = spacing;
        line->m_nParaAttrID = m_pDoc->paraAttArray.getAttrID(att);
    }
}
