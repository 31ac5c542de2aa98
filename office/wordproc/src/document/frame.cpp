#include "wordproc/frame.h"

#include "kdw_template_records.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/template.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"

CFrame::CFrame() { init(); }

CFrame::~CFrame()
{
    kdw_records::DropFrameTemplate(this);
    DeleteContent();
    setShape(nullptr);
    if (m_bOwnsId && theDOvizDoc != nullptr) {
        theDOvizDoc->releaseFrameId(m_nID);
    }
}

void CFrame::DeleteContent()
{
    if (m_pContent == nullptr) {
        return;
    }
    if (isTextType(m_nType) || m_nType == kSlideNotes) {
        delete static_cast<CLineList*>(m_pContent);
    } else if (m_nType == kGroup) {
        delete static_cast<CFrameList*>(m_pContent);
    } else if (m_nType == kTable) {
        delete static_cast<CBTable*>(m_pContent);
    } else if (isDrawObjType(m_nType)) {
        delete static_cast<CDrawObj*>(m_pContent);
    } else if (m_nType == kHtml) {
        delete static_cast<CExtHTMLObj*>(m_pContent);
    }
    m_pContent = nullptr;
}

void CFrame::init()
{
    m_nType = m_nTextDir = m_nCharOrient = m_nHorzRel = m_nVertRel = 0;
    m_flags[0] = m_flags[1] = m_flags[2] = m_flags[3] = 0;
    m_flags2 = 0x10;
    m_pNext = m_pPrev = this;
    m_pFrameList = nullptr;
    m_pPage = nullptr;
    m_pShape = nullptr;
    m_pContent = nullptr;
    m_pCell = nullptr;
    m_pAnchorLine = nullptr;
    m_nAnchorPos = 0;
    m_nPageNum = m_nID = m_nSplitFromID = 0;
    m_nOffsetX = m_nOffsetY = 0;
    m_rcFrame = m_rcDist = m_rcInner = BRect(0, 0, 0, 0);
    m_nZOrder = -99999;
    m_nSpecWidth = m_nSpecHeight = 0;
    m_nPlaceholder = m_nPresA = m_nPresB = -1;
    m_bOwnsId = false;
}

CFrame& CFrame::operator=(const CFrame& other)
{
    if (this == &other) {
        return *this;
    }
    m_flags2 = other.m_flags2;
    m_nPageNum = other.m_nPageNum;
    m_nID = other.m_nID;
    m_nSplitFromID = other.m_nSplitFromID;
    m_nType = other.m_nType;
    m_nTextDir = other.m_nTextDir;
    m_nCharOrient = other.m_nCharOrient;
    m_nHorzRel = other.m_nHorzRel;
    m_nVertRel = other.m_nVertRel;
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = other.m_flags[i];
    }
    m_flags[1] &= static_cast<uint8_t>(~0x40);
    m_flags[3] &= static_cast<uint8_t>(~0x80);
    m_pPage = other.m_pPage;
    m_nOffsetX = other.m_nOffsetX;
    m_nOffsetY = other.m_nOffsetY;
    m_rcFrame = other.m_rcFrame;
    m_rcDist = other.m_rcDist;
    m_rcInner = other.m_rcInner;
    m_pCell = other.m_pCell;
    m_pAnchorLine = other.m_pAnchorLine;
    m_nAnchorPos = other.m_nAnchorPos;
    m_nZOrder = other.m_nZOrder;
    m_nSpecWidth = other.m_nSpecWidth;
    m_nSpecHeight = other.m_nSpecHeight;
    m_nPlaceholder = other.m_nPlaceholder;
    m_nShapeId = other.m_nShapeId;
    m_strText = other.m_strText;
    m_nOrgID = other.m_nOrgID;
    m_nFormKind = other.m_nFormKind;
    m_nFormTextColor = other.m_nFormTextColor;
    m_nFormTextAlign = other.m_nFormTextAlign;
    m_drawingMarks = other.m_drawingMarks;
    // The copy stays out of the source's list and ring, owns no content of the source's
    // and does not give the source's id back.
    return *this;
}

CFrame* CFrame::TqCopy(CFrame* target)
{
    CFrame* copy = target != nullptr ? target : new CFrame();
    if (copy != nullptr) {
        *copy = *this;
    }
    return copy;
}

CFrame* CFrame::Clone()
{
    CFrame* copy = TqCopy(nullptr);
    if (copy == nullptr) {
        return nullptr;
    }
    if (isTextType(m_nType) || m_nType == kSlideNotes || m_nType == kGroup) {
        copy->m_pContent = copy->newElementByType(m_nType);
        if (copy->m_pContent == nullptr) {
            delete copy;
            return nullptr;
        }
    }
    if (copy->copyObjectsFrom(this) == 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool CFrame::isTextType(int type)
{
    return type == kBasic || type == kTextBox || type == kCell || type == kNote || type == kHeader || type == kFooter;
}

void* CFrame::newElementByType(int type)
{
    if (type == kGroup) {
        return new CFrameList();
    }
    if (isTextType(type) || type == kSlideNotes) {
        CLineList* list = new CLineList();
        if (list != nullptr) {
            list->m_pFrame = this;
        }
        return list;
    }
    return nullptr;
}

void CFrame::merge(CFrame* other)
{
    if (other == nullptr || other == this || other->getLineList() == nullptr) {
        return;
    }
    if (getLineList() == nullptr) {
        m_pContent = other->m_pContent;
        other->m_pContent = nullptr;
        getLineList()->m_pFrame = this;
        return;
    }
    getLineList()->insertAtTail(other->getLineList());
}

void CFrame::setPage(CPage* page, int) { m_pPage = page; }

void CFrame::setModificationMark(uint32_t bit, int flag)
{
    const FennikDoc* doc = getDocument();
    if (doc == nullptr || (doc->editMode != 1 && doc->editMode != 3)) {
        return;
    }
    m_flags2 = flag != 0 ? m_flags2 | bit : m_flags2 & ~bit;
    if (m_nType == kCell && m_pCell != nullptr) {
        if (CFrame* table = static_cast<const CBCell*>(m_pCell)->getTableFrame(); table != nullptr && table != this) {
            table->setModificationMark(bit, flag);
        }
    }
    m_pPage->setModifiedFlag(1);
    m_pPage->setFrameModified();
}

void CFrame::setModifiedAttribute(int flag) { setModificationMark(kModifiedAttribute, flag); }

int32_t CFrame::pageNumber() const { return m_pPage != nullptr ? m_pPage->m_nPageNum : m_nPageNum; }

void CFrame::setModifiedText(int flag) { setModificationMark(kModifiedText, flag); }

FennikDoc* CFrame::getDocument() const
{
    return m_pPage != nullptr && m_pPage->m_pPageArray != nullptr ? m_pPage->m_pPageArray->m_pDoc : nullptr;
}

int CFrame::getPageTypeOfFrame() const
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr) {
        return -1;
    }
    if (m_pPage->m_pPageArray == &doc->bodyPages) {
        return 0;
    }
    if (m_pPage->m_pPageArray == &doc->masterPages) {
        return 1;
    }
    return m_pPage->m_pPageArray == &doc->webPages ? 2 : -1;
}

void CFrame::setFrameRect(const BRect& rect, bool) { m_rcFrame = rect; }

CLineList* CFrame::getLineList() const
{
    return isTextType(m_nType) || m_nType == kSlideNotes ? static_cast<CLineList*>(m_pContent) : nullptr;
}

CLineList* CFrame::lineList()
{
    if (m_pContent == nullptr && (isTextType(m_nType) || m_nType == kSlideNotes)) {
        m_pContent = newElementByType(m_nType);
    }
    return getLineList();
}

CLine* CFrame::getFirstLine() const
{
    CLineList* list = getLineList();
    return list != nullptr ? list->getFirst() : nullptr;
}

CLine* CFrame::getLastLine() const
{
    CLineList* list = getLineList();
    return list != nullptr ? list->getLast() : nullptr;
}

int CFrame::extractText(BString& text) const
{
    if (!isTextFrame() && m_nType != kSlideNotes) {
        return static_cast<int>(text.length());
    }
    constexpr uint16_t kParagraphMark = 10;
    for (CLine* line = getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (entry->getLinkType() != CCharSet::kText) {
                text += BChar(u' ');
            } else if (entry->code == kParagraphMark) {
                text += BChar(u'\r');
                text += BChar(u'\n');
            } else {
                text += BChar(entry->code);
            }
        }
    }
    return static_cast<int>(text.length());
}
