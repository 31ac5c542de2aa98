// Where a shape's shadow falls, for the areas that must be repainted with it.
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"

namespace {

constexpr uint8_t kNoShadow = 255;

}  // namespace

BPoint CShape::getShadowOffset() const
{
    if (m_pShadow == nullptr || m_pShadow->m_nShadowType == kNoShadow) {
        return BPoint(0, 0);
    }
    return m_pShadow->m_ptOffset;
}
