// Note marks: the settings of each kind, the mark's text (the text before, the number in
// its format, the text after) and whether it is drawn raised.
#include <algorithm>
#include <cstring>

#include "wordproc/bullet.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

bool IsFootnoteKind(int kind) { return kind == CTextProc::kFootnoteRef || kind == CTextProc::kFootnoteNumber; }
bool IsEndnoteKind(int kind) { return kind == CTextProc::kEndnoteRef || kind == CTextProc::kEndnoteNumber; }

// Units of `text` appended at `at` while room is left before the buffer's last unit.
int Append(uint16_t* out, int at, const uint16_t* text, int length)
{
    const int room = CTextProc::kNoteStringUnits - 1 - at;
    const int n = std::max(0, std::min(length, room));
    std::copy(text, text + n, out + at);
    return at + n;
}

int Append(uint16_t* out, int at, const BString& text)
{
    for (uint32_t i = 0; i < text.length() && at < CTextProc::kNoteStringUnits - 1; ++i) {
        out[at++] = text.at(i).unicode;
    }
    return at;
}

// The string measure's style of a mark in the attribute, half size when the mark is raised.
uint16_t NoteMarkStyle(const CTextAtt* att, bool raised)
{
    return CTextProc::getStringWidthStyle(att->styleBits) | (raised ? CTextAtt::kSuperscript : 0);
}

}  // namespace

CNote* CTextProc::getFootnoteOption(FennikDoc* doc) { return doc != nullptr ? &doc->typesetInfo.m_footnote : nullptr; }
CNote* CTextProc::getEndnoteOption(FennikDoc* doc) { return doc != nullptr ? &doc->typesetInfo.m_endnote : nullptr; }

int CTextProc::isSuperScriptTypesetLink(FennikDoc* doc, const CCharSet* entry)
{
    const int kind = entry != nullptr ? entry->isTypesetLink() : 0;
    if (kind == kFootnoteRef || kind == kEndnoteRef) {
        return 1;
    }
    if (kind == kFootnoteNumber || kind == kEndnoteNumber) {
        const CNote* option = kind == kFootnoteNumber ? getFootnoteOption(doc) : getEndnoteOption(doc);
        return option != nullptr && option->m_bNote12 != 0 ? 1 : 0;
    }
    return 0;
}

int CTextProc::getNoteString(FennikDoc* doc, int n, uint16_t* out, int kind)
{
    if (out == nullptr) {
        return 0;
    }
    std::fill(out, out + kNoteStringUnits, 0);
    const CNote* option = IsFootnoteKind(kind)  ? getFootnoteOption(doc)
                          : IsEndnoteKind(kind) ? getEndnoteOption(doc)
                                                : nullptr;
    if (option == nullptr) {
        return 0;
    }
    int number = option->m_nStartNum + n - 1;
    if (IsFootnoteKind(kind) && option->m_bNote1 != 0) {
        number = option->m_nStartNum + doc->cmdEngine.getFootnoteNumOfPage(n) - 1;
    }
    // The formatter writes 16-bit units; each is one unit of the mark.
    uint16_t digits[CNumType::kMaxUnits + 1];
    const int length = CNumType::getSpecialNumString(number, digits, option->m_bNote0);
    int at = Append(out, 0, option->m_strBefore);
    at = Append(out, at, digits, length);
    return Append(out, at, option->m_strAfter);
}

int CTextProc::getNoteMarkWidths(FennikDoc* doc, const CCharSet* entry, uint16_t* mark, int32_t* widths)
{
    const CTextAtt* att = entry != nullptr ? entry->attr() : nullptr;
    if (att == nullptr || mark == nullptr || widths == nullptr) {
        return 0;
    }
    const int n = getNoteString(doc, entry->code, mark, entry->isTypesetLink());
    const uint16_t style = NoteMarkStyle(att, isSuperScriptTypesetLink(doc, entry) != 0);
    // Unit by unit: a string's width is the sum of its units', so the glyphs placed one at a
    // time end where the whole mark measured ends.
    for (int k = 0; k < n; ++k) {
        const uint16_t unit[] = {mark[k], 0};
        widths[k] = getStringWidthW(doc, unit, att->engFontId, att->engSize, style, att->engWidthRatio);
    }
    return n;
}

int CCmdEngine::getFootnoteNumOfPage(int n)
{
    // Counted by place, not by number: a restarted or custom-marked note keeps its place.
    CLine* own = nullptr;
    int index = 0;
    if (findNotesWithNum(CTextProc::kFootnoteRef, n, own, index) == 0 || own->getPage() == nullptr) {
        return 1;
    }
    const CPage* page = own->getPage();
    int before = 0;
    for (CLine* l = page->getFirstLine(); l != nullptr && l->getPage() == page; l = l->getNext()) {
        const int end = l == own ? index : l->getCharNum();
        for (int i = 0; i < end; ++i) {
            if (l->getCharSet(i)->isTypesetLink() == CTextProc::kFootnoteRef) {
                ++before;
            }
        }
        if (l == own) {
            break;
        }
    }
    return before + 1;
}

void CCmdEngine::callRearrangeFnote(CPage* page, int)
{
    CLine* first = page != nullptr ? CTextProc::getFirstBasicLineOfPage(page) : nullptr;
    if (document == nullptr || first == nullptr) {
        return;
    }
    // The next page's first line too: room the notes gave back takes it up.
    CLine* l = first;
    for (; l != nullptr && l->getPage() == page; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    if (l != nullptr) {
        l->setStatus(CLine::kDirty, 1);
    }
    CTextProc::arrangeMarkingLines(document, first, nullptr, 0, page->m_nPageNum + 1);
}
