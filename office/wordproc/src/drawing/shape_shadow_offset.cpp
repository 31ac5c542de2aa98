// Where a shape's shadow falls, for the areas that must be repainted with it.
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"

BPoint CShape::getShadowOffset() const
{
    constexpr uint8_t kShadowNone = 255;
    if (m_pShadow == nullptr || m_pShadow->m_nShadowType == kShadowNone) {
        return BPoint(0, 0);
    }
    return m_pShadow->m_ptOffset;
}
