// The graphic attributes' operations: resetting, copying and the lazily made shadow.
#include "wordproc/drawing/grap_att.h"

CGrapAtt::~CGrapAtt() { delete m_pShadow; }

void CGrapAtt::init()
{
    m_Brush.init();
    m_Pen.init();
    delete m_pShadow;
    m_pShadow = nullptr;
}

void CGrapAtt::copyBrush(CBrushObj* brush)
{
    if (brush != nullptr) {
        m_Brush.setData(*brush);
    }
}

void CGrapAtt::copyPen(CPenObj* pen)
{
    if (pen != nullptr) {
        m_Pen.setData(pen);
    }
}

CShadowObj* CGrapAtt::getShadow()
{
    if (m_pShadow == nullptr) {
        m_pShadow = new CShadowObj();
    }
    return m_pShadow;
}

bool CGrapAtt::hasShadow() const { return m_pShadow != nullptr && m_pShadow->isShadow(); }

int CGrapAtt::setData(CGrapAtt& source)
{
    if (&source == this) {
        return 1;
    }
    m_Brush.setData(source.m_Brush);
    const int penCopied = m_Pen.setData(&source.m_Pen);
    m_bFlip1 = source.m_bFlip1;
    m_bFlip2 = source.m_bFlip2;
    m_nRotation = source.m_nRotation;
    m_nFillMarker = source.m_nFillMarker;
    m_nLineMarker = source.m_nLineMarker;
    m_nFurther = source.m_nFurther;
    delete m_pShadow;
    m_pShadow = nullptr;
    if (source.m_pShadow != nullptr) {
        m_pShadow = source.m_pShadow->Clone();
        if (m_pShadow == nullptr) {
            return 0;
        }
    }
    return penCopied;
}

void CGrapAtt::setArrowStyle(int type) { m_Pen.setArrowType(type, type); }

void CGrapAtt::getShadowWidth(int* width, int* height)
{
    *width = 0;
    *height = 0;
}
