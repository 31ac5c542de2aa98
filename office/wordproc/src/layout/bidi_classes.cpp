// Character classes of right-to-left text, mirrored brackets, Arabic contextual forms and
// the order of two text positions.
#include "model/script_arabic.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint16_t kHamza = 0x0621;

struct CodeRange {
    uint16_t first;
    uint16_t last;
};

constexpr CodeRange kBidiSpecial[] = {
    {0x20, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},     {0x7B, 0xBF},     {0x02C6, 0x02C9},
    {0x02D8, 0x0385}, {0x0387, 0x0387}, {0x2013, 0x207F}, {0x20A3, 0x215E}, {0x2190, 0x2482},
    {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFFE6},
};

bool In(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

bool IsRtlNeighbour(const CCharSet* entry)
{
    if (entry == nullptr) {
        return false;
    }
    if (In(entry->code, 0x0590, 0x06FF)) {
        return true;
    }
    const CTextAtt* att = entry->attr();
    return att != nullptr && (att->scriptBits & CTextAtt::kScriptRtl) != 0;
}

// A placed line lies above another; unplaced lines are ordered by the flow.
bool ComesAfterInFlow(const CLine* from, const CLine* target)
{
    for (const CLine* l = from != nullptr ? from->getNext() : nullptr; l != nullptr; l = l->getNext()) {
        if (l == target) {
            return true;
        }
    }
    return false;
}

// 1 when line a comes after line b (same frame), 0 when before, -1 when not ordered.
int LaterInFrame(const CLine* a, const CLine* b)
{
    const bool placedA = !a->isOverFrame();
    const bool placedB = !b->isOverFrame();
    if (placedA && placedB && a->m_nBase != b->m_nBase) {
        return a->m_nBase > b->m_nBase ? 1 : 0;
    }
    if (placedA != placedB) {
        return placedB ? (ComesAfterInFlow(b, a) ? 1 : -1) : 0;
    }
    return ComesAfterInFlow(b, a) ? 1 : 0;
}

int IndexInList(const CFrameList* list, const CFrame* frame)
{
    int i = 0;
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f), ++i) {
        if (f == frame) {
            return i;
        }
    }
    return -1;
}

// 1 when frame a comes after frame b, 0 when before, -1 when not ordered.
int LaterFrame(const CFrame* a, const CFrame* b)
{
    const int pageA = a->m_pPage != nullptr ? a->m_pPage->m_nPageNum : a->m_nPageNum;
    const int pageB = b->m_pPage != nullptr ? b->m_pPage->m_nPageNum : b->m_nPageNum;
    if (pageA != pageB) {
        return pageA > pageB ? 1 : 0;
    }
    const bool ordered = (a->m_nType == CFrame::kBasic || a->m_nType == CFrame::kNote) && a->m_nType == b->m_nType;
    if (!ordered || a->m_pFrameList == nullptr || a->m_pFrameList != b->m_pFrameList) {
        return -1;
    }
    return IndexInList(a->m_pFrameList, a) > IndexInList(a->m_pFrameList, b) ? 1 : 0;
}

// 1 when the first position comes after the second, 0 when not, -1 when not ordered.
int After(const CLine* line1, int index1, const CLine* line2, int index2)
{
    if (line1 == line2) {
        return index2 < index1 ? 1 : 0;
    }
    const CFrame* f1 = line1->getFrame();
    const CFrame* f2 = line2->getFrame();
    if (f1 == nullptr || f2 == nullptr) {
        return -1;
    }
    return f1 == f2 ? LaterInFrame(line1, line2) : LaterFrame(f1, f2);
}

}  // namespace

bool CTextProc::isBidiSpecialChar(uint16_t code)
{
    for (const CodeRange& r : kBidiSpecial) {
        if (In(code, r.first, r.last)) {
            return true;
        }
    }
    return false;
}

CODE_TYPE CTextProc::getCodeType(uint16_t code)
{
    if (In(code, '0', '9')) {
        return kCodeDigit;
    }
    if (In(code, 'a', 'z') || In(code, 'A', 'Z')) {
        return kCodeLatin;
    }
    if (In(code, 0xAC00, 0xD7A3) || In(code, 0x3130, 0x318F)) {
        return kCodeHangul;
    }
    if (In(code, 0x3400, 0x4DBF) || In(code, 0x4E00, 0x9FAF) || In(code, 0xF900, 0xFAFF) || In(code, 0x3100, 0x312F) ||
        In(code, 0x31A0, 0x31BF)) {
        return kCodeCjk;
    }
    if (In(code, 0x0600, 0x06FF)) {
        return kCodeArabic;
    }
    if (In(code, 0x0590, 0x05FF)) {
        return kCodeHebrew;
    }
    if (In(code, 0x0E01, 0x0E7E)) {
        return kCodeThai;
    }
    return isBidiSpecialChar(code) ? kCodeBidiSpecial : kCodeOther;
}

bool CTextProc::isDigitLinkSpecialChar(uint16_t code)
{
    switch (code) {
        case '%':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case '_': return true;
        default: return false;
    }
}

uint16_t CTextProc::getChangeCodeFromBidiAttr(uint16_t code, const CCharSet* previous, const CCharSet* next)
{
    const bool before = IsRtlNeighbour(previous);
    const bool after = IsRtlNeighbour(next);
    switch (code) {
        case '(': return before || after ? ')' : code;
        case ')': return before || after ? '(' : code;
        case '<': return after ? '>' : code;
        case '[': return after ? ']' : code;
        case '{': return after ? '}' : code;
        case '>': return before ? '<' : code;
        case ']': return before ? '[' : code;
        case '}': return before ? '{' : code;
        default: return code;
    }
}

int CTextProc::getLigature(uint16_t& out, uint16_t previous, uint16_t code, arabic_code_pos& form,
                           arabic_code_pos previousForm)
{
    if (previousForm == kPosNone || previous != kArabicLam ||
        (previousForm != kPosMedial && previousForm != kPosInitial)) {
        return 0;
    }
    const uint16_t ligature = GetLigature(code, previousForm == kPosMedial ? kFormMedial : kFormInitial);
    if (ligature == 0) {
        return 0;
    }
    out = ligature;
    form = previousForm == kPosMedial ? kPosFinal : kPosIsolated;
    return 1;
}

uint16_t CTextProc::getArabicCodeToDisplay(uint16_t code, uint16_t previous, uint16_t next, arabic_code_pos& form,
                                           arabic_code_pos previousForm, char& ligature)
{
    ligature = 0;
    form = kPosNone;
    const int row = GetCharIndex(code);
    if (row < 0) {
        return code;
    }
    uint16_t joined = 0;
    if (getLigature(joined, previous, code, form, previousForm) != 0) {
        ligature = 1;
        return joined;
    }
    const bool hasPrevious = GetCharIndex(previous) >= 0;
    const bool hasNext = GetCharIndex(next) >= 0;
    const bool dual = IsBindingLetter(code) != 0;
    const bool previousJoins = hasPrevious && IsBindingLetter(previous) != 0;
    if (hasPrevious && hasNext) {
        form = dual ? (previousJoins ? kPosMedial : kPosInitial) : (previousJoins ? kPosFinal : kPosIsolated);
    } else if (hasNext) {
        form = !dual || next == kHamza ? kPosIsolated : kPosInitial;
    } else if (hasPrevious) {
        form = previousJoins ? kPosFinal : kPosIsolated;
    } else {
        form = kPosIsolated;
    }
    uint16_t shaped = fennik_arabic_codes[row][form];
    if (shaped == 0) {
        form = kPosIsolated;
        shaped = fennik_arabic_codes[row][kArabicIsolated];
    }
    return shaped;
}

int CTextProc::minMaxLineChar(CLine*& line1, int& index1, int& over1, CLine*& line2, int& index2, int& over2)
{
    if (line1 == nullptr || line2 == nullptr || line1->getFrame() == nullptr || line2->getFrame() == nullptr) {
        return 0;
    }
    const int first = over1 >= 0 ? over1 : index1;
    const int second = over2 >= 0 ? over2 : index2;
    if (After(line1, first, line2, second) != 1) {
        return 0;
    }
    std::swap(index1, index2);
    std::swap(over1, over2);
    if (line1 != line2) {
        std::swap(line1, line2);
    }
    return 1;
}

int CTextProc::minMaxLine(CLine*& line1, CLine*& line2)
{
    int a = 0;
    int b = 0;
    int overA = -1;
    int overB = -1;
    return minMaxLineChar(line1, a, overA, line2, b, overB);
}

int CTextProc::chkNormalMarkingOrder(CLine* line1, int index1, CLine* line2, int index2)
{
    if (line1 == nullptr || line2 == nullptr || line1->getFrame() == nullptr || line2->getFrame() == nullptr) {
        return 1;
    }
    return After(line1, index1, line2, index2) == 1 ? 0 : 1;
}
