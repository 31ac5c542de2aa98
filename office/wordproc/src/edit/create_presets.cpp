// Preset shapes made as text boxes: the frame carries the shape in its shape slot and
// centred text inside the shape's text rectangle. A shape the factory cannot make, or a
// request the heap refuses (answered or unwound), leaves no frame behind.
#include <memory>

#include "ebase/bpointarray.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kStraightConnector = 32;
constexpr uint8_t kCentred = 2;
constexpr uint8_t kVerticalAlignBits = 0x0C;
constexpr uint8_t kVerticalCentre = 0x04;
constexpr uint8_t kWrapBits = 0x30;
constexpr uint8_t kAutoSizeBits = 0x30;
constexpr uint8_t kSlideShapeBit = 0x10;

struct FrameDeleter {
    void operator()(CFrame* frame) const { delete frame; }
};
using HeldFrame = std::unique_ptr<CFrame, FrameDeleter>;

// The first paragraph of a shape's text is centred.
int CentreFirstParagraph(FennikDoc* doc, CFrame* frame)
{
    CLine* first = frame->getFirstLine();
    if (first == nullptr) {
        return 0;
    }
    CParaAtt para(*doc->paraAttArray.getAttr(first->m_nParaAttrID));
    para.paraFlags = static_cast<uint8_t>((para.paraFlags & 0xF0) | kCentred);
    first->m_nParaAttrID = doc->paraAttArray.getAttrID(para);
    return 1;
}

}  // namespace

CFrame* CCmdEngine::makeTemplateItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults, int presetType)
{
    if (page == nullptr || document == nullptr || points.count() < 2) {
        return nullptr;
    }
    BRect rect = creationRect(points, 0);
    CDrawUnit::pageCoordOf(page, rect);
    HeldFrame frame(new CFrame());
    if (frame == nullptr || document->assignFrameId(frame.get()) == 0) {
        return nullptr;
    }
    CFrame* made = frame.get();
    made->m_nType = CFrame::kTextBox;
    made->m_nOrgID = made->m_nID;
    made->m_nPageNum = page->m_nPageNum;
    made->setPage(page, 0);
    made->m_nTextDir = document->frameTextDir;
    made->m_rcFrame = rect;
    if (CTextProc::setDefaultTextFrame(document, made, 0, document->docType) == 0 ||
        CentreFirstParagraph(document, made) == 0) {
        return nullptr;
    }
    made->m_flags[0] = static_cast<uint8_t>((made->m_flags[0] & ~(kVerticalAlignBits | kWrapBits)) | kVerticalCentre |
                                            ((document->frameWrapType & 0x3) << 4));
    made->m_rcInner = BRect(kTextBoxSideInset, kTextBoxEndInset, kTextBoxSideInset, kTextBoxEndInset);
    CShape* shape = CShape::createShape(presetType, rect, false, false);
    if (shape == nullptr) {
        return nullptr;
    }
    made->setShape(shape);
    if (shape->CGrapAtt::setData(defaults) == 0) {
        return nullptr;
    }
    shape->setAttr();
    shape->m_nFillMarker = defaults.m_nFillMarker;
    shape->m_nLineMarker = defaults.m_nLineMarker;
    if (presetType == kStraightConnector) {
        shape->setArrowStyle(0);
    }
    made->m_flags[1] = static_cast<uint8_t>(made->m_flags[1] & ~kAutoSizeBits);
    if (document->isSlideDoc()) {
        made->m_flags[3] = static_cast<uint8_t>(made->m_flags[3] | kSlideShapeBit);
    }
    made->setShapeMargin(0, 1);
    return frame.release();
}
