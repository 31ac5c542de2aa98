// Which of a dialog attribute's values the selected text shares: the font dialog shows the
// rest as mixed.
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

int CTextProc::getTextApplyDataMarking(FennikDoc* doc, const CCaret& caret, CTextAtt& att, uint32_t& mask)
{
    if (doc == nullptr || caret.anchorLine == nullptr || caret.line == nullptr) {
        return (mask & 0x1FFFFFF) != 0 ? 1 : -1;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int start = 0;
    int end = 0;
    caret.orderedSelection(startLine, start, endLine, end);
    CTextAtt::m_sOldShade = 0;
    int lastId = -1;
    for (CLine* l = startLine; l != nullptr; l = l->getNext()) {
        const int to = l == endLine ? end : l->getCharNum();
        for (int i = l == startLine ? start : 0; i < to; ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (c == nullptr || c->attrId == lastId || !c->isReadable()) {
                continue;
            }
            lastId = c->attrId;
            if (CTextAtt::compareTextAttrMask(att, *doc->textAttArray.getAttr(c->attrId), mask) < 0) {
                return -1;
            }
        }
        if (l == endLine) {
            break;
        }
    }
    return (mask & 0x1FFFFFF) != 0 ? 1 : -1;
}
