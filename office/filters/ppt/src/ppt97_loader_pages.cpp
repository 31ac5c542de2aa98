// The reader's pages of the editable document: a master or slide page, a frame for each
// shape of its drawing, tables from the groups that carry one.
#include <memory>
#include <new>

#include "ole/ms_draw_records.h"
#include "ole/ms_shape_property.h"
#include "ppt/bwpconv.h"
#include "ppt/msatomdef.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_shape.h"
#include "ppt/ppt_progress.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/page.h"

namespace {

// Office shape types the frames' kinds come from.
constexpr int16_t kRectangleType = 1;
constexpr int16_t kStraightLineType = 20;
constexpr int16_t kLineType = 32;
constexpr int16_t kFirstConnectorType = 33;
constexpr int16_t kLastConnectorType = 40;
constexpr int16_t kPictureFrameType = 75;
constexpr int16_t kTextBoxType = 202;
// Frame kinds of the editable document that have no name there.
constexpr int kImageKind = 6;
constexpr int kPictureKind = 50;
constexpr int kConnectorKind = 8;
// Text types whose frames centre their text vertically.
constexpr int32_t kTitleTextType = 0;
constexpr int32_t kCentredTitleText = 6;
// The inner margins of a text box or a table's cell: 2.5 mm left and right, 1.3 mm top and
// bottom, in twips.
constexpr int32_t kSideMargin = 25 * 14400 / 2540;
constexpr int32_t kTopMargin = 13 * 14400 / 2540;
// The slide size types' paper codes.
constexpr uint8_t kPaperCodes[] = {4, 1, 4, 6, 4, 11};
constexpr uint8_t kOtherPaperCode = 4;
// The drawing flags of an FSP: a connector.
constexpr uint32_t kConnectorFlag = 0x100;

constexpr uint32_t kEditMarks = CFrame::kModifiedText | CFrame::kModifiedSize | CFrame::kModifiedAttribute |
                                CFrame::kModifiedTextAttribute | CFrame::kModifiedParaAttribute;

// A master's frames come unchanged from the file, whatever making them marked.
void ClearEditMarks(CFrame& frame) { frame.m_flags2 &= ~kEditMarks; }

// A group that carries a table: the converter's flag, or the table properties (927) of a
// tertiary property table as read from the file.
bool CarriesTable(const CPPShape& shape)
{
    if (shape.m_bTable != 0) {
        return true;
    }
    return shape.isGroup() && shape.m_pTertiaryOPT != nullptr &&
           shape.m_pTertiaryOPT->find(CPPTableShape::kTablePropertyId) != nullptr;
}

bool IsConnectorType(int16_t type) { return type >= kFirstConnectorType && type <= kLastConnectorType; }

bool IsImage(const CPPShape& shape) { return shape.m_nType == kPictureFrameType || shape.m_bHasPicture != 0; }

// The kind of a shape's drawing frame: a picture, a group (not the drawing's own), a line, a
// connector, or a drawing frame.
int DrawingKindOf(const CPPShape& shape)
{
    if (IsImage(shape)) {
        return shape.m_nType == kPictureFrameType ? kImageKind : kPictureKind;
    }
    if (shape.isGroup() && !shape.isPatriarch()) {
        return CFrame::kGroup;
    }
    if (shape.m_nType == kLineType || shape.m_nType == kStraightLineType) {
        return CFrame::kLine;
    }
    if (IsConnectorType(shape.m_nType) || (shape.m_nFlags & kConnectorFlag) != 0) {
        return kConnectorKind;
    }
    return CFrame::kTextBox;
}

}  // namespace

int CPPLoader::createSlideData()
{
    const bool master = m_nContainerType == PPT_PST_MainMaster;
    if (!master && m_nContainerType != PPT_PST_Slide) {
        return 0;
    }
    m_pCurPage = createPage();
    if (m_pCurPage == nullptr) {
        return 0;
    }
    if (master) {
        createBackGround();
    }
    CFrameList& list = master ? m_pDoc->masterFrameList : m_pDoc->frameList;
    const uint32_t count = m_pShapes != nullptr ? m_pShapes->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        ppt::CountOneStep();
        auto* shape = static_cast<CPPShape*>((*m_pShapes)[i]);
        // a198: the drawing's own group is no shape of the page; a frame of it comes back as
        // a new shape when the drawing is rewritten.
        if (shape->isPatriarch()) {
            continue;
        }
        CFrame* frame = nullptr;
        if (CarriesTable(*shape)) {
            m_bTable = 1;
            frame = createTable(shape);
            m_bTable = 0;
        } else {
            frame = createTextBoxFrame(shape);
        }
        if (frame == nullptr) {
            continue;
        }
        if (master) {
            ClearEditMarks(*frame);
        }
        // a198: the writers pick a page's frames by its number.
        frame->m_nPageNum = m_pCurPage->m_nPageNum;
        list.insertAtTail(frame, bwpconv::kAtTail);
    }
    m_pCurPage = nullptr;
    return 1;
}

CPage* CPPLoader::createPage()
{
    const bool master = m_nContainerType == PPT_PST_MainMaster;
    CPageArray& array = master ? m_pDoc->masterPages : m_pDoc->bodyPages;
    std::unique_ptr<CPage> page(new CPage(&array));
    if (page == nullptr || !page->complete()) {
        return nullptr;
    }
    page->m_nSlideId = m_pCurPersistAtom != nullptr ? m_pCurPersistAtom->m_nSlideId : 0;
    const uint8_t sizeType = m_pDocumentAtom != nullptr ? m_pDocumentAtom->m_nSlideSizeType : 0;
    page->m_paper.m_nKind = sizeType < sizeof(kPaperCodes) ? kPaperCodes[sizeType] : kOtherPaperCode;
    page->m_paper.m_nOrient = 1;
    if (m_pDocumentAtom != nullptr) {
        page->m_paper.m_nWidth = m_pDocumentAtom->m_nSlideWidth;
        page->m_paper.m_nHeight = m_pDocumentAtom->m_nSlideHeight;
    }
    CPage* made = page.get();
    if (master) {
        made->m_nMasterId = m_pCurPersistAtom != nullptr ? m_pCurPersistAtom->m_nSlideId : 0;
        made->m_nMasterIdx = 0;
    } else {
        const int32_t masterId = m_pCurSlideAtom != nullptr ? static_cast<int32_t>(m_pCurSlideAtom->m_nMasterId) : 0;
        made->m_nMasterIdx = 0;
        for (int n = 1; n <= static_cast<int>(m_pDoc->masterPages.count()); ++n) {
            if (const CPage* m = m_pDoc->masterPages.getPage(n); m != nullptr && m->m_nMasterId == masterId) {
                made->m_nMasterIdx = n;
                break;
            }
        }
        made->m_nMasterId = masterId;
    }
    if (array.Add(made) == 0) {
        return nullptr;
    }
    page.release();
    made->m_nPageNum = static_cast<int32_t>(array.count());
    if (!master && made->m_nMasterIdx == 0) {
        m_pCurPage = made;
        createBackGround();
    }
    return made;
}

void CPPLoader::createBackGround()
{
    if (m_pBackgroundShape == nullptr || m_pCurPage == nullptr) {
        return;
    }
    CFrame* frame = createTextBoxFrame(m_pBackgroundShape.get());
    if (frame == nullptr) {
        return;
    }
    if (m_nContainerType == PPT_PST_MainMaster) {
        ClearEditMarks(*frame);
        m_pDoc->masterFrameList.insertAtTail(frame, bwpconv::kAtTail);
    } else {
        m_pDoc->frameList.insertAtTail(frame, bwpconv::kAtTail);
    }
}

CFrame* CPPLoader::createFrame(int kind, CPPShape* shape)
{
    // A drawing frame takes its kind from its shape; a table or a cell keeps its own.
    const bool image = kind == CFrame::kTextBox && IsImage(*shape);
    if (kind == CFrame::kTextBox) {
        kind = DrawingKindOf(*shape);
    }
    std::unique_ptr<CFrame> frame(image ? new CImageObject() : new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = static_cast<uint8_t>(kind);
    if (m_pDoc->assignFrameId(frame.get()) == 0) {
        return nullptr;
    }
    frame->setPage(m_pCurPage, 7);
    frame->m_rcFrame = shape->m_rect;
    frame->m_nShapeId = static_cast<uint32_t>(shape->m_nID);
    if (kind == CFrame::kLine) {
        frame->setDrawObj(new CDrawLine());
    } else if (kind == kConnectorKind) {
        frame->setDrawObj(new CDrawPoly());
    } else if (kind != CFrame::kTextBox) {
        frame->m_pContent = frame->newElementByType(kind);
    }
    return frame.release();
}

CFrame* CPPLoader::createTextBoxFrame(CPPShape* shape)
{
    if (shape == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(createFrame(CFrame::kTextBox, shape));
    if (frame == nullptr) {
        return nullptr;
    }
    // A drawing frame holds text: its line list, empty until text comes.
    if (frame->m_nType == CFrame::kTextBox) {
        frame->m_pContent = frame->newElementByType(CFrame::kTextBox);
    }
    if (shape->m_nTextType == kTitleTextType || shape->m_nTextType == kCentredTitleText) {
        frame->setVerticalAlign(1);
    }
    int16_t type = shape->m_nType;
    if (type == kTextBoxType) {
        type = kRectangleType;
        m_bTextBox = 1;
    }
    if (type != kPictureFrameType && frame->m_nType == CFrame::kTextBox) {
        if (CShape* preset = CShape::createShape(type, frame->m_rcFrame, false, false); preset != nullptr) {
            frame->setShape(preset);
        }
    }
    if (shape->m_pOPT != nullptr) {
        setDrawingAttribute(frame.get(), shape);
        // A shape that neither fills nor strokes is its text alone.
        if (const CShape* preset = frame->getShape(); preset != nullptr && !preset->isFilled() && !preset->hasLine()) {
            frame->setShape(nullptr);
        }
    }
    m_bTextBox = 0;
    if (frame->m_nType == CFrame::kLine || frame->m_nType == kConnectorKind) {
        setLineGeometry(frame.get(), shape);
    }
    if (CShape* preset = frame->getShape(); preset != nullptr) {
        preset->flipVertical = (shape->m_nFlags & kShapeFlipV) != 0 ? 1 : 0;
        preset->flipHorizontal = (shape->m_nFlags & kShapeFlipH) != 0 ? 1 : 0;
    }
    if (shape->m_nTextLength > 0) {
        createShapeText(frame.get(), shape);
    }
    if (CFrameList* members = frame->getChildList(); members != nullptr) {
        BVector<CPPShape>* children = shape->children();
        for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
            if (CFrame* child = createTextBoxFrame(children->at(i)); child != nullptr) {
                members->insertAtTail(child, bwpconv::kAtTail);
            }
        }
    }
    return frame.release();
}

void CPPLoader::setDrawingAttribute(CFrame* frame, CPPShape* shape)
{
    if (m_bTextBox != 0 || m_bTable != 0) {
        frame->m_rcInner = BRect(kSideMargin, kTopMargin, kSideMargin, kTopMargin);
    }
    setDrawAttribute(frame, shape, getPicStream());
}

uint32_t CPPLoader::getMasterColor(uint32_t i) const
{
    i &= 0xF;
    if (i >= kSchemeColors) {
        return 0;
    }
    const bool slideScheme = m_pCurSlideAtom != nullptr && m_pCurSlideAtom->m_nLayout == 0;
    return slideScheme && m_pSlideColors != nullptr ? m_pSlideColors[i] : m_masterColors[i];
}
