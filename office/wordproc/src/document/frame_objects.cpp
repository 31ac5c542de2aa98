// The drawing objects a frame owns: the content of the drawing kinds and of an HTML frame,
// and the preset shape of the shape slot.
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"

bool CFrame::isDrawObjType(int type) { return type == kLine || (type >= kRect && type <= kPie); }

CDrawObj* CFrame::getDrawObj() const { return isDrawObjType(m_nType) ? static_cast<CDrawObj*>(m_pContent) : nullptr; }

void CFrame::setDrawObj(CDrawObj* object)
{
    if (!isDrawObjType(m_nType)) {
        delete object;
        return;
    }
    if (object != m_pContent) {
        delete getDrawObj();
        m_pContent = object;
    }
}

CExtHTMLObj* CFrame::getHtmlObj() const { return m_nType == kHtml ? static_cast<CExtHTMLObj*>(m_pContent) : nullptr; }

void CFrame::setHtmlObj(CExtHTMLObj* object)
{
    if (m_nType != kHtml) {
        delete object;
        return;
    }
    if (object != m_pContent) {
        delete getHtmlObj();
        m_pContent = object;
    }
}

void CFrame::setShape(CTemplate* shape)
{
    if (shape != m_pShape) {
        delete m_pShape;
        m_pShape = shape;
    }
}

CShape* CFrame::getShape() const { return m_pShape != nullptr ? static_cast<CShape*>(m_pShape) : nullptr; }

int CFrame::copyObjectsFrom(const CFrame* source)
{
    if (source == nullptr || source->m_nType != m_nType) {
        return 0;
    }
    if (source->getDrawObj() != nullptr) {
        CDrawObj* copy = source->getDrawObj()->Clone();
        if (copy == nullptr) {
            return 0;
        }
        setDrawObj(copy);
    } else if (source->getHtmlObj() != nullptr) {
        CExtHTMLObj* copy = source->getHtmlObj()->Clone();
        if (copy == nullptr) {
            return 0;
        }
        setHtmlObj(copy);
    }
    if (source->m_pShape != nullptr) {
        CShape* copy = source->getShape()->Clone(source->m_rcFrame);
        if (copy == nullptr) {
            return 0;
        }
        setShape(copy);
    }
    return 1;
}
