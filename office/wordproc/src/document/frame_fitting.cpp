// A frame fitted to what it holds or stands on: a text box's insets from its preset shape,
// a picture shrunk into the web page, a slide text box's automatic fit.
#include <algorithm>

#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kFitPlainRectangle = 1;
constexpr int kFitSlideEditing = 3;
constexpr int kFitByShape = 2;
constexpr uint8_t kFitShapeGrowsBit = 0x10;
constexpr uint8_t kFitHeightFollowsBit = 0x10;

}  // namespace

void CFrame::setShapeMargin(int force, int rearrange)
{
    CShape* shape = getShape();
    if (shape == nullptr || (force == 0 && shape->shapeType == kFitPlainRectangle)) {
        return;
    }
    const BRect& r = m_rcFrame;
    const BRect text = shape->getTextRect(r);
    m_rcInner = BRect(text.left - r.left, text.top - r.top, r.right - text.right, r.bottom - text.bottom);
    CLine* first = rearrange != 0 ? getFirstLine() : nullptr;
    FennikDoc* doc = getDocument();
    if (first == nullptr || doc == nullptr) {
        return;
    }
    for (CLine* l = first; l != nullptr && l->getFrame() == this; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    CTextProc::arrangeDirtyLine(doc, first);
}

int CFrame::adjustFrameSize(FennikDoc* doc)
{
    CPage* first = doc != nullptr && doc->isWebLayout() ? doc->getEditingPage(1) : nullptr;
    const int32_t width = m_rcFrame.right - m_rcFrame.left;
    const int32_t height = m_rcFrame.bottom - m_rcFrame.top;
    if (first == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    const int32_t roomX = first->m_paper.m_nWidth - first->m_column.m_nLeft - first->m_column.m_nRight;
    const int32_t roomY = first->m_paper.m_nHeight - first->m_column.m_nTop - first->m_column.m_nBottom;
    if (roomX <= 0 || roomY <= 0 || (width <= roomX && height <= roomY)) {
        return 0;
    }
    // Shrunk by the tighter of the two sides, the proportions kept.
    const double scale = std::min(static_cast<double>(roomX) / width, static_cast<double>(roomY) / height);
    m_rcFrame.right = m_rcFrame.left + std::max<int32_t>(1, static_cast<int32_t>(width * scale));
    m_rcFrame.bottom = m_rcFrame.top + std::max<int32_t>(1, static_cast<int32_t>(height * scale));
    return 1;
}

int CFrame::updatePPTTextFrameResizeOption(FennikDoc* doc)
{
    if (doc == nullptr || doc->editMode != kFitSlideEditing || m_nType != kTextBox ||
        ((m_flags[3] >> 1) & 0x3) != kFitByShape) {
        return 0;
    }
    const uint8_t before1 = m_flags[1];
    const uint8_t before3 = m_flags[3];
    m_flags[3] = static_cast<uint8_t>(m_flags[3] & ~kFitShapeGrowsBit);
    m_flags[1] = static_cast<uint8_t>(m_flags[1] | kFitHeightFollowsBit);
    return m_flags[1] != before1 || m_flags[3] != before3 ? 1 : 0;
}
