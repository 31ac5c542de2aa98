#include "wordproc/app_config.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

void CTableProc::tableInitValueToBorderInfo(CTableBorderInfo& info, const tagTableInitSet& defaults)
{
    info.singleCell = 0;
    info.hasDiagonals = 0;
    info.innerVertical = 1;
    info.innerHorizontal = 1;
    info.margins = defaults.cellMargins;
    info.marginsFlag = 1;
    info.diagonalFlag = 1;
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        info.lines[i].setData(defaults.lines[i]);
    }
    info.lineMask = CTableBorderInfo::kAllLines;
    info.graphic = defaults.graphic;
    info.widthFlag = info.styleFlag = info.colourFlag = 1;
    info.fillFlag = 0;
}

namespace {

constexpr int32_t kPaintMargin = 240;

// The frame's rectangle with the margin, grown at the sides its fill shape's shadow falls
// on: kinds 3 and 5 reach right by the horizontal offset negated, 4 and 6 left by it, and
// all four down by the vertical offset.
BRect PaintedArea(const CFrame& frame)
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    if (const auto* shape = dynamic_cast<const CShape*>(frame.getTemplate()); shape != nullptr) {
        const BPoint offset = shape->getShadowOffset();
        const int kind = shape->m_pShadow != nullptr ? shape->m_pShadow->m_nShadowType : -1;
        if (kind == 3 || kind == 5) {
            right = -offset.x;
        } else if (kind == 4 || kind == 6) {
            left = offset.x;
        }
        if (kind >= 3 && kind <= 6) {
            bottom = offset.y;
        }
    }
    const BRect& r = frame.m_rcFrame;
    return BRect(r.left - left - kPaintMargin, r.top - kPaintMargin, r.right + right + kPaintMargin,
                 r.bottom + bottom + kPaintMargin);
}

}  // namespace

int CTableProc::setMaxTableRect(CBTable* table)
{
    if (table == nullptr || table->m_pFrame == nullptr) {
        return 0;
    }
    table->m_rcMax = PaintedArea(*table->m_pFrame);
    return 1;
}

int CTableProc::updateMaxTableRect(CBTable* table)
{
    if (table == nullptr || table->m_pFrame == nullptr) {
        return 0;
    }
    if (table->m_rcMax.IsEmpty()) {
        return setMaxTableRect(table);
    }
    const BRect& frame = table->m_pFrame->m_rcFrame;
    const BRect grown = PaintedArea(*table->m_pFrame);
    BRect& max = table->m_rcMax;
    if (frame.left < max.left) {
        max.left = grown.left;
    }
    if (frame.top < max.top) {
        max.top = grown.top;
    }
    if (frame.right > max.right) {
        max.right = grown.right;
    }
    if (frame.bottom > max.bottom) {
        max.bottom = grown.bottom;
    }
    return 1;
}
