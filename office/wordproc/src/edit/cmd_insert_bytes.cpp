// Byte text put in at the caret by a reader that builds the document at its end: double-
// byte codes decoded, a lone line feed appending a paragraph line, Enter inside a block.
#include <algorithm>
#include <memory>
#include <vector>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

namespace {

constexpr int kSimpleLineLimit = 500;
constexpr int kSimpleTextLimit = 1000;
// Paragraph position bits of a line (status 6).
constexpr int kParaStart = 1;
constexpr int kParaEnd = 2;

std::vector<uint16_t> DecodeBytes(const char* text, int length)
{
    std::vector<uint16_t> units;
    for (int i = 0; i < length; ++i) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const auto trail = i + 1 < length ? static_cast<uint8_t>(text[i + 1]) : uint8_t{0};
        if (CUtil::IsDBCSLeadByte(lead, trail)) {
            units.push_back(CUtil::AcharToUchar(static_cast<uint16_t>(lead << 8 | trail)));
            ++i;
        } else {
            units.push_back(lead);
        }
    }
    return units;
}

// Whether the line holds text, a shown field part or an object anchored in it (its final
// entry aside).
bool HasContent(FennikDoc* doc, const CLine* line)
{
    for (int i = line->getCharNum() - 2; i >= 0; --i) {
        const CCharSet* c = line->getCharSet(i);
        if (c->getLinkType() == CCharSet::kText || (c->isFieldLink() & 0x4) != 0) {
            return true;
        }
        // An object floating at a side takes no room in the line: the block after it starts
        // in this line, beside the object's top.
        const CFrame* frame = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
        if (frame != nullptr && frame->m_pAnchorLine != nullptr && frame->isInline()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CCmdEngine::doInsertCSTR(const char* text, int length, int recordUndo, int arrange, int)
{
    if (text == nullptr || length <= 0 || text[0] == 0 || document == nullptr) {
        return;
    }
    if (caret.status == CCaret::kCaret && caret.line != nullptr && caret.line->getCharNum() < kSimpleLineLimit &&
        length < kSimpleTextLimit && doSimpleInsertCSTR(text, length) != 0) {
        return;
    }
    const std::vector<uint16_t> units = DecodeBytes(text, length);
    insertWideText(units.data(), static_cast<int>(units.size()), recordUndo, arrange);
}

int CCmdEngine::doSimpleInsertCSTR(const char* text, int length)
{
    if (caret.status != CCaret::kCaret || caret.line == nullptr || document == nullptr || text == nullptr ||
        length <= 0) {
        return 0;
    }
    const auto id = static_cast<uint16_t>(caret.getTextAttID());
    if (length == 1 && text[0] == '\n') {
        CLineList* list = caret.line->m_pLineList;
        // Held here until the list takes it: a refused request may unwind from the mark's add.
        std::unique_ptr<CLine> owned(new CLine());
        if (list == nullptr || owned == nullptr || owned->charSets() == nullptr ||
            owned->charSets()->Add(CCharSet(10, id, 0, 0)) == nullptr) {
            return 0;
        }
        CLine* line = owned.release();
        CLine* last = list->getLast();
        last->setStatus(CLine::kParaPosition, last->getStatus(CLine::kParaPosition) | kParaEnd);
        line->setStatus(CLine::kParaPosition, kParaStart | kParaEnd);
        line->setStatus(CLine::kDirty, 1);
        list->insertAtTail(line);
        caret.line = line;
        caret.column = 0;
        return 1;
    }
    std::vector<uint16_t> units(static_cast<size_t>(length) + 1);
    const int count = length == 1 ? 1 : CUtil::BYTEtoWORD(units.data(), text);
    if (length == 1) {
        units[0] = static_cast<uint8_t>(text[0]);
    }
    CCharSetArray entries;
    if (count <= 0 || entries.resize(static_cast<uint32_t>(count)) == 0) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        entries[static_cast<uint32_t>(i)] = CCharSet(CUtil::AcharToUchar(units[static_cast<size_t>(i)]), id, 0, 0);
    }
    if (CTextProc::insertCharSetArray(document, caret.line, caret.column, &entries[0], count, nullptr) == 0) {
        return 0;
    }
    caret.line->setStatus(CLine::kDirty, 1);
    caret.column += count;
    return 1;
}

namespace {

// Where a paragraph stands for a pass that may free its lines: the line before the pass's
// first (which the pass leaves as it is; null at its frame's start) and the paragraph ends
// between them.
struct ParagraphPlace {
    CLine* before;
    CFrame* frame;
    int paragraphs;
    bool untouched;  // the pass starts after the paragraph's first line
};

ParagraphPlace PlaceOfParagraph(CLine* first, CLine* caretLine, CLine* from)
{
    ParagraphPlace place{first->getPrev(), first->getFrame(), 0, false};
    if (from == nullptr || from == first) {
        return place;
    }
    for (CLine* l = first; l != nullptr && l != caretLine->getNext(); l = l->getNext()) {
        if (l == from) {
            place.untouched = true;
            return place;
        }
    }
    // The pass starts before the paragraph: as far back as it reaches, so walked back once.
    for (CLine* l = first->getPrev(); l != nullptr; l = l->getPrev()) {
        place.paragraphs += l->isParaEnd() ? 1 : 0;
        if (l == from) {
            place.before = from->getPrev();
            return place;
        }
    }
    place.untouched = true;
    place.paragraphs = 0;
    return place;
}

CLine* FindParagraph(const ParagraphPlace& place, CLine* first)
{
    if (place.untouched) {
        return first;
    }
    CLine* l = place.before != nullptr  ? place.before->getNext()
               : place.frame != nullptr ? place.frame->getFirstLine()
                                        : nullptr;
    for (int left = place.paragraphs; l != nullptr && left > 0; l = l->getNext()) {
        left -= l->isParaEnd() ? 1 : 0;
    }
    return l;
}

}  // namespace

int CCmdEngine::doInsertEnter_for_HtmlBlock()
{
    CLine* line = caret.line;
    if (line == nullptr || document == nullptr) {
        return 0;
    }
    // The pass may join the caret's line, or even its paragraph's first line, into the one
    // before it (lines last laid out at another width): the caret is held as its place in its
    // paragraph, and the paragraph as how many paragraphs follow the pass's first line.
    CLine* first = line->getStartLineOfPara() != nullptr ? line->getStartLineOfPara() : line;
    int offset = caret.column;
    for (CLine* l = first; l != nullptr && l != line; l = l->getNext()) {
        offset += l->getCharNum();
    }
    CLine* from = line->getStartDirtyLine();
    const ParagraphPlace place = PlaceOfParagraph(first, line, from);
    CTextProc::arrangeMarkingLines(document, from, line);
    line = FindParagraph(place, first);
    if (line == nullptr && place.frame != nullptr) {
        // The pass joined paragraphs: the block goes on at the end of its frame's text.
        line = place.frame->getLastLine();
        offset = line != nullptr ? std::max(0, line->getCharNum() - (line->endsWithParagraphMark() ? 1 : 0)) : 0;
    }
    if (line == nullptr) {
        caret.init();
        return 0;
    }
    while (offset > line->getCharNum() && !line->isParaEnd() && line->getNext() != nullptr) {
        offset -= line->getCharNum();
        line = line->getNext();
    }
    caret.update(line, std::min(offset, line->getCharNum()), CCaret::kCaret, 0, 0);
    if (HasContent(document, line)) {
        doInsertCSTR("\n", 1, 0, 0, 0);
        caret.line->setStatus(CLine::kParaPosition, kParaStart | kParaEnd);
        CTextProc::arrangeOneLine(document, caret.line, 0);
        return 1;
    }
    CLine* previous = line->getPrevInFrame();
    if (previous == nullptr) {
        line->setStatus(CLine::kParaPosition, kParaStart | kParaEnd);
        return 0;
    }
    if (CCharSet* soft = previous->getLastLink(); soft != nullptr && soft->isSoftEnterLink()) {
        soft->code = 10;
        previous->setStatus(CLine::kParaPosition, previous->getStatus(CLine::kParaPosition) | kParaEnd);
        line->setStatus(CLine::kParaPosition, line->getStatus(CLine::kParaPosition) | kParaStart);
    }
    const CLine* before = previous->getPrevInFrame();
    const bool beforeOpen = before != nullptr && (before->getStatus(CLine::kParaPosition) & kParaEnd) == 0;
    previous->setStatus(CLine::kParaPosition, beforeOpen ? kParaEnd : kParaStart | kParaEnd);
    line->setStatus(CLine::kParaPosition, kParaStart | kParaEnd);
    return 0;
}
