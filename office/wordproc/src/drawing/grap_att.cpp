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

void CGrapAtt::copyBrush(CBrushObj*) {}

void CGrapAtt::copyPen(CPenObj*) {}

CShadowObj* CGrapAtt::getShadow()
{
    if (m_pShadow == nullptr) {
        m_pShadow = new CShadowObj();
    }
    return m_pShadow;
}

bool CGrapAtt::hasShadow() const { return m_pShadow != nullptr && m_pShadow->m_nShadowType != 255; }

int CGrapAtt::setData(CGrapAtt&) { return 0; }

void CGrapAtt::setArrowStyle(int) {}

void CGrapAtt::getShadowWidth(int* width, int* height)
{
    *width = 0;
    *height = 0;
}
