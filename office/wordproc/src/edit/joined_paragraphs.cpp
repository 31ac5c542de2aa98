#include "joined_paragraphs.h"

#include <algorithm>

#include "wordproc/line.h"
#include "format_edits.h"

namespace joined_paragraphs {

int CollectJoinedParagraphs(CLine* line, int index, int count, BArray<CJoinedParagraph>& joined)
{
    for (CLine* l = line; l != nullptr && count > 0; l = l->getNext(), index = 0) {
        const int n = l->getCharNum();
        const int m = std::min(count, n - index);
        count -= m;
        CLine* next = l->getNext();
        if (m > 0 && index + m == n && l->endsWithParagraphMark() && next != nullptr &&
            joined.Add(CJoinedParagraph{next->m_nParaAttrID, next->m_nStyleID, next->m_nBulletID, next->bulletDepth(),
                                        next->m_nBulletNum, next->m_listStatus}) == nullptr) {
            return 0;
        }
    }
    return 1;
}

void GiveBackJoinedParagraphs(CLine* line, const BArray<CJoinedParagraph>& joined)
{
    uint32_t k = 0;
    const CJoinedParagraph* settings = nullptr;
    for (CLine* l = line->getNext(); l != nullptr; l = l->getNext()) {
        if (l->isParaStart()) {
            if (k == joined.count()) {
                break;
            }
            settings = joined.at(k++);
        }
        if (settings != nullptr) {
            l->m_nParaAttrID = settings->paraAttrId;
            l->m_nStyleID = settings->styleId;
            l->m_nBulletID = settings->bulletId;
            l->setBulletDepth(settings->bulletDepth);
            l->m_nBulletNum = settings->bulletNum;
            l->m_listStatus = settings->listStatus;
            format_edits::MarkForLayout(l, l);
        }
    }
}

}  // namespace joined_paragraphs
