// The pen's record keeping: defaults, copies, comparison, widths on screen and the arrow
// record it owns.
#include "wordproc/pen_obj.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "wordproc/app_static.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;

const CCmdEngine* ViewEngine() { return theDOvizDoc != nullptr ? &theDOvizDoc->cmdEngine : nullptr; }

}  // namespace

CPenObj::~CPenObj() { delete m_pArrow; }

void CPenObj::init()
{
    m_nWidth = CAppStatic::m_LineWidthTable[1];
    m_nLineKind = 1;
    m_nLineStyle = 1;
    m_nColor = 0;
    clearLineAdjust();
    delete m_pArrow;
    m_pArrow = nullptr;
    m_bUnzoomed = 0;
}

CPenObj* CPenObj::Clone() const
{
    auto* copy = new CPenObj;
    if (copy == nullptr) {
        return nullptr;
    }
    copy->m_nWidth = m_nWidth;
    copy->m_nLineKind = m_nLineKind;
    copy->m_nLineStyle = m_nLineStyle;
    copy->m_nColor = m_nColor;
    if (m_pArrow != nullptr) {
        copy->m_pArrow = m_pArrow->Clone();
        if (copy->m_pArrow == nullptr) {
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

int CPenObj::setData(CPenObj* other)
{
    if (other == nullptr || other == this) {
        return other != nullptr;
    }
    m_nWidth = other->m_nWidth;
    m_nLineKind = other->m_nLineKind;
    m_nLineStyle = other->m_nLineStyle;
    m_nColor = other->m_nColor;
    other->checkArrowIsValid();
    delete m_pArrow;
    m_pArrow = nullptr;
    if (other->m_pArrow != nullptr) {
        m_pArrow = other->m_pArrow->Clone();
        return m_pArrow != nullptr;
    }
    return 1;
}

int CPenObj::isEqual(const CPenObj* other) const
{
    if (other == nullptr) {
        return 0;
    }
    const bool arrowsEqual = (m_pArrow == nullptr && other->m_pArrow == nullptr) ||
                             (m_pArrow != nullptr && other->m_pArrow != nullptr && m_pArrow->isEqual(other->m_pArrow));
    return arrowsEqual && m_nColor == other->m_nColor && m_nLineKind == other->m_nLineKind &&
           m_nLineStyle == other->m_nLineStyle && m_nWidth == other->m_nWidth;
}

int32_t CPenObj::getRealPenWidth() const
{
    const CCmdEngine* engine = ViewEngine();
    return std::max(1, engine != nullptr ? engine->distanceDoc2LogicalX(m_nWidth) : 0);
}

int32_t CPenObj::getRealPenWidthNoZoom() const
{
    const CCmdEngine* engine = ViewEngine();
    return std::max(1, engine != nullptr ? TqMulDiv(m_nWidth, engine->dpiY, kTwipsPerInch) : 0);
}

int CPenObj::getPenWidthIndex(int32_t width)
{
    if (width == 0) {
        return 0;
    }
    const int32_t* table = CAppStatic::m_LineWidthTable;
    for (int i = 0; i + 1 < CAppStatic::kLineWidthCount; ++i) {
        if (table[i] < width && width <= table[i + 1]) {
            return width == table[i + 1] ? i + 1 : i;
        }
    }
    return -1;
}

// ---- arrows ----

CDrawArrow* CPenObj::createArrow()
{
    delete m_pArrow;
    m_pArrow = new CDrawArrow;
    return m_pArrow;
}

int CPenObj::setStartArrowType(int32_t type) { return setArrowType(type, getEndArrowType()); }

int CPenObj::setEndArrowType(int32_t type) { return setArrowType(getStartArrowType(), type); }

int CPenObj::setArrowType(int32_t start, int32_t end)
{
    if (m_pArrow == nullptr && createArrow() == nullptr) {
        return 0;
    }
    m_pArrow->m_nStartArrowType = start;
    m_pArrow->m_nEndArrowType = end;
    checkArrowIsValid();
    return 1;
}

int CPenObj::setStartArrowSizeIndex(int32_t index)
{
    if (m_pArrow == nullptr && createArrow() == nullptr) {
        return 0;
    }
    m_pArrow->m_nStartArrowSize = index;
    return 1;
}

int CPenObj::setEndArrowSizeIndex(int32_t index)
{
    if (m_pArrow == nullptr && createArrow() == nullptr) {
        return 0;
    }
    m_pArrow->m_nEndArrowSize = index;
    return 1;
}

int32_t CPenObj::getStartArrowType() const { return m_pArrow != nullptr ? m_pArrow->m_nStartArrowType : 0; }
int32_t CPenObj::getEndArrowType() const { return m_pArrow != nullptr ? m_pArrow->m_nEndArrowType : 0; }

bool CPenObj::hasArrowHead() const { return getStartArrowType() != 0 || getEndArrowType() != 0; }
int32_t CPenObj::getStartArrowSizeIndex() const { return m_pArrow != nullptr ? m_pArrow->m_nStartArrowSize : 0; }
int32_t CPenObj::getEndArrowSizeIndex() const { return m_pArrow != nullptr ? m_pArrow->m_nEndArrowSize : 0; }

int CPenObj::checkArrowIsValid()
{
    if (m_pArrow != nullptr && m_pArrow->isDefault()) {
        delete m_pArrow;
        m_pArrow = nullptr;
    }
    return m_pArrow != nullptr;
}

int32_t CPenObj::strokeWidth() const { return m_bUnzoomed != 0 ? m_nWidth : getRealPenWidth(); }

namespace {

// An unzoomed pen draws its heads unzoomed too, whatever the record itself says.
class UnzoomedArrow {
public:
    UnzoomedArrow(CDrawArrow* arrow, uint8_t unzoomed) : record(arrow), own(arrow->m_bUnzoomed)
    {
        if (unzoomed != 0) {
            record->m_bUnzoomed = 1;
        }
    }
    ~UnzoomedArrow() { record->m_bUnzoomed = own; }
    UnzoomedArrow(const UnzoomedArrow&) = delete;
    UnzoomedArrow& operator=(const UnzoomedArrow&) = delete;

private:
    CDrawArrow* record;
    uint8_t own;
};

}  // namespace

int CPenObj::drawArrows(TqDC* dc, int kind, const BRect& rect, BVector<void>* arguments)
{
    if (m_pArrow == nullptr) {
        return 0;
    }
    UnzoomedArrow scope(m_pArrow, m_bUnzoomed);
    return m_pArrow->draw(dc, strokeWidth(), kind, rect, arguments, m_nColor);
}

int CPenObj::adjustTeminatePoint(int kind, BRect& rect, BVector<void>* arguments)
{
    if (m_pArrow == nullptr) {
        return 0;
    }
    UnzoomedArrow scope(m_pArrow, m_bUnzoomed);
    return m_pArrow->adjustTeminatePoint(kind, strokeWidth(), rect, arguments);
}
