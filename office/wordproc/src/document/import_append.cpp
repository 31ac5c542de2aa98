#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace {

constexpr uint16_t kAppendedParagraphMark = 10;

// A new paragraph after the line (null: into the first body frame), or null when memory
// fails or there is no frame to hold it.
CLine* NewParagraphAfter(FennikDoc& doc, CLine* previous)
{
    CLineList* list = previous != nullptr ? previous->m_pLineList : nullptr;
    if (list == nullptr) {
        CPage* page = doc.getEditingPage(1);
        CFrame* frame = page != nullptr ? page->getLastBasic() : nullptr;
        list = frame != nullptr ? frame->lineList() : nullptr;
    }
    if (list == nullptr) {
        return nullptr;
    }
    CLine* line = new CLine();  // the pool gives null when it is out of memory
    if (line == nullptr) {
        return nullptr;
    }
    line->m_nParaAttrID = previous != nullptr ? previous->m_nParaAttrID : 0;
    line->setStatus(CLine::kParaPosition, 1);
    line->setStatus(CLine::kDirty, 1);
    if (previous != nullptr && previous->m_pLineList == list) {
        list->insertAfter(previous, line);
    } else {
        list->insertAtTail(line);
    }
    return line;
}

}  // namespace

int CCmdEngine::appendImportedString(const uint16_t* text, int length)
{
    if (document == nullptr || text == nullptr || length < 0) {
        return 0;
    }
    FennikDoc& doc = *document;
    CTextAtt att = doc.textAttArray.defaultAttr;
    if (defaultFontSize > 0) {
        att.hanSize = att.engSize = static_cast<uint16_t>(defaultFontSize);
    }
    const uint16_t attId = doc.textAttArray.getAttrID(att);
    CLine* line = doc.getLastLine();
    for (int i = 0; i < length;) {
        if (line == nullptr || line->endsWithParagraphMark()) {
            line = NewParagraphAfter(doc, line);
            if (line == nullptr) {
                return 0;
            }
        }
        int end = i;
        while (end < length && text[end] != kAppendedParagraphMark) {
            ++end;
        }
        const bool endsParagraph = end < length;
        const int taken = end - i + (endsParagraph ? 1 : 0);
        CCharSetArray* chars = line->charSets();
        const uint32_t at = chars != nullptr ? static_cast<uint32_t>(chars->n()) : 0;
        if (chars == nullptr || chars->resize(at + static_cast<uint32_t>(taken)) == 0) {
            return 0;
        }
        for (int k = 0; k < taken; ++k) {
            (*chars)[at + static_cast<uint32_t>(k)] = CCharSet(text[i + k], attId, 0, 0);
        }
        // The line and the one before it in its paragraph (which may take text now) are laid
        // out again.
        line->setStatus(CLine::kDirty, 1);
        line->setStatus(CLine::kPositionsValid, 0);
        if (CLine* previous = line->getPrev(); previous != nullptr && !previous->isParaEnd()) {
            previous->setStatus(CLine::kDirty, 1);
        }
        if (endsParagraph) {
            line->setStatus(CLine::kParaPosition, line->getStatus(CLine::kParaPosition) | 2);
        }
        i += taken;
    }
    return 1;
}
