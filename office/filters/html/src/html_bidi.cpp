// Right-to-left runs of converted text: a run starts at a Hebrew or Arabic letter, goes on
// over blanks, punctuation and the digits of an Arabic context, and ends at a Latin letter
// or another script; its characters get the right-to-left flag of their attributes.
#include "html/html_page.h"
#include "html_chars.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"

namespace {

bool StartsRun(uint16_t c) { return c >= 0x0590 && c <= 0x06FF && c != 0x066A && c != 0x06E9; }

bool IsNeutral(uint16_t c)
{
    return c == ' ' || c == '\t' || c == 10 || c == 11 || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x060C;
}

bool IsArabicDigit(uint16_t c) { return c >= 0x0660 && c <= 0x066D; }

void MarkRtl(FennikDoc& doc, CLine& line, int from, int to)
{
    for (int i = from; i < to; ++i) {
        CCharSet* c = line.getCharSet(i);
        if (c == nullptr || !c->isTextLink()) {
            continue;
        }
        CTextAtt att = *c->attr();
        if ((att.scriptBits & CTextAtt::kScriptRtl) != 0) {
            continue;
        }
        att.scriptBits = static_cast<uint16_t>(att.scriptBits | CTextAtt::kScriptRtl);
        c->attrId = doc.textAttArray.getAttrID(att);
        line.setStatus(CLine::kDirty, 1);
    }
}

void MarkLine(FennikDoc& doc, CLine& line)
{
    const int n = line.getCharNum();
    int runStart = -1;
    int runEnd = -1;  // past the last character marked so far
    bool arabicDigits = false;
    for (int i = 0; i < n; ++i) {
        const CCharSet* c = line.getCharSet(i);
        const uint16_t code = c != nullptr && c->isTextLink() ? c->code : 0;
        if (runStart < 0) {
            if (StartsRun(code)) {
                runStart = i;
                runEnd = i + 1;
                arabicDigits = IsArabicDigit(code);
            }
            continue;
        }
        if (StartsRun(code)) {
            runEnd = i + 1;
            arabicDigits = IsArabicDigit(code) || (arabicDigits && !IsNeutral(code));
        } else if (IsNeutral(code) || (arabicDigits && html_chars::IsDigit(code))) {
            runEnd = i + 1;
        } else if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code > 0xFF ||
                   html_chars::IsDigit(code)) {
            MarkRtl(doc, line, runStart, runEnd);
            runStart = -1;
        }
    }
    if (runStart >= 0) {
        MarkRtl(doc, line, runStart, n);
    }
}

int64_t g_linesWalked = 0;

// A line's marks depend on its characters alone, and marking again adds nothing: lines left
// as they were need no second walk.
void MarkLines(FennikDoc& doc, CLine* first, const CLine* last)
{
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        ++g_linesWalked;
        MarkLine(doc, *line);
        if (line == last) {
            break;
        }
    }
}

}  // namespace

void CHtmlPage::setArabicCharacter(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr) {
        return;
    }
    MarkLines(*doc, frame != nullptr ? frame->getFirstLine() : doc->getFirstLine(),
              frame != nullptr ? frame->getLastLine() : nullptr);
}

void CHtmlPage::setArabicCharacterFrom(FennikDoc* doc, CLine* first)
{
    if (doc != nullptr) {
        MarkLines(*doc, first != nullptr ? first : doc->getFirstLine(), nullptr);
    }
}

int64_t CHtmlPage::arabicLinesWalkedForTests() { return g_linesWalked; }
