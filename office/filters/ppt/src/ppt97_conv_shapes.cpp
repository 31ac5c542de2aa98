// Frames as shapes: plain frames, groups, tables with their cell borders and the page
// background, each with its shape id, flags, anchor in master units and property set.
#include <memory>
#include <new>

#include "ebase/tq_units.h"
#include "ole/ms_draw_mapping.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_shape.h"
#include "ppt/ppt97_units.h"
#include "ppt/qbshape.h"
#include "ppt97_conv_util.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/util.h"

namespace {

using ppt97conv::kBodyPlaceholder;
using ppt97conv::kNotesSlideImagePlaceholder;
using ppt97conv::kNotesTextPlaceholder;
using ppt97conv::kObjectPlaceholder;
using ppt97conv::kTableCellPlaceholder;
// Shape types.
constexpr int16_t kConvLineShape = 20;
// FSP flags beyond the record's own names: a master's placeholder follows its master.
constexpr uint32_t kConvShapeHasMaster = 0x0020;
// Property ids the conversion writes by number.
constexpr int kConvTextFlagsProperty = 0x007F;
constexpr int32_t kConvCellAndNotesTextFlags = 0x00040000;
constexpr int32_t kConvMasterTextFlags = 0x00050001;
constexpr int kConvLineColorProperty = 448;
constexpr int kConvLineWidthProperty = 459;
constexpr int kConvLineStyleProperty = 461;
constexpr int kConvLineDashingProperty = 462;
constexpr int kConvFillFlagsProperty = 0x01BF;
constexpr int kConvLineFlagsProperty = 0x01FF;
constexpr int32_t kConvCellLineFillFlags = 0x00100010;
constexpr int32_t kConvCellLineLineFlags = 0x00180018;
constexpr int32_t kConvEmuPerTwip = 635;
// The background shape's fixed properties: its size (EMU), its fill and line flags, its
// black-and-white mode and its shape flags.
constexpr int kConvFillRectRightProperty = 0x0193;
constexpr int kConvFillRectBottomProperty = 0x0194;
constexpr int kConvBlackWhiteModeProperty = 0x0304;
constexpr int kConvShapeFlagsProperty = 0x033F;
constexpr int32_t kConvBackgroundWidth = 9150350;
constexpr int32_t kConvBackgroundHeight = 6864350;
constexpr int32_t kConvBackgroundFillFlags = 0x001F001E;
constexpr int32_t kConvBackgroundLineFlags = 0x00080000;
constexpr int32_t kConvBackgroundBlackWhite = 9;
constexpr int32_t kConvBackgroundShapeFlags = 0x00010001;

// The placeholder type of a picture placeholder.
constexpr int kConvPicturePlaceholder = 25;

// An empty picture placeholder (a rectangle frame without its drawing) converted as a
// rectangle, and given back without one however the conversion leaves.
class ConvHolderDrawing {
public:
    explicit ConvHolderDrawing(CFrame* frame)
    {
        if (frame->m_nPlaceholder == kConvPicturePlaceholder && frame->m_nType == CFrame::kRect &&
            frame->getDrawObj() == nullptr) {
            auto* drawing = new CDrawRoundRect();
            failed_ = drawing == nullptr;
            if (drawing != nullptr) {
                frame->setDrawObj(drawing);
                frame_ = frame;
            }
        }
    }
    // Memory refused the temporary drawing.
    bool failed() const { return failed_; }
    ~ConvHolderDrawing()
    {
        if (frame_ != nullptr) {
            frame_->setDrawObj(nullptr);
        }
    }
    ConvHolderDrawing(const ConvHolderDrawing&) = delete;
    ConvHolderDrawing& operator=(const ConvHolderDrawing&) = delete;

private:
    CFrame* frame_ = nullptr;
    bool failed_ = false;
};

// The flag restored however the conversion of a group's members leaves.
class ConvInGroup {
public:
    explicit ConvInGroup(uint8_t& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
    ~ConvInGroup() { flag_ = saved_; }
    ConvInGroup(const ConvInGroup&) = delete;
    ConvInGroup& operator=(const ConvInGroup&) = delete;

private:
    uint8_t& flag_;
    uint8_t saved_;
};

}  // namespace

int32_t CPPTConv::TwipsToMaster(int32_t twips) { return PptTwipsToMaster(twips); }

void CPPTConv::convertFrameRect(const BRect& in, BRect* out)
{
    if (out == nullptr) {
        return;
    }
    out->left = TwipsToMaster(in.left);
    out->top = TwipsToMaster(in.top);
    out->right = TwipsToMaster(in.right);
    out->bottom = TwipsToMaster(in.bottom);
}

int CPPTConv::getPlaceHolderType(CFrame* frame) const
{
    if (frame->m_nType == CFrame::kSlideNotes) {
        return kNotesTextPlaceholder;
    }
    if (frame->m_nType == CFrame::kCell) {
        return kTableCellPlaceholder;
    }
    const int type = frame->m_nPlaceholder == -1 ? 0 : frame->m_nPlaceholder;
    // The full conversion writes an object placeholder as a body; an opened file's own
    // records keep it.
    return type == kObjectPlaceholder && m_bObjectPlaceholder != 0 ? kBodyPlaceholder : type;
}

void CPPTConv::convertFSPInfo(CPPShape* shape, CFrame* frame)
{
    shape->m_nID = nextShapeId();
    uint32_t flags = m_bMasterMode != 0 ? (kShapeHaveAnchor | kShapeHaveSpt) : kShapeHaveAnchor;
    if (shape->m_nPlaceholderType == kNotesSlideImagePlaceholder ||
        shape->m_nPlaceholderType == kNotesTextPlaceholder) {
        flags |= kConvShapeHasMaster;
    }
    if (m_bInGroup != 0 || (frame != nullptr && frame->m_nType == CFrame::kCell)) {
        flags |= kShapeChild;
    }
    if (frame != nullptr) {
        flags |= CMSShapeProperty::getShapeFlipFlags(frame);
    }
    shape->m_nFlags = flags;
}

void CPPTConv::placeShape(CPPShape& shape, CFrame* frame, uint32_t flags)
{
    ++m_nShapeCount;
    shape.m_nPlaceholderType = getPlaceHolderType(frame);
    convertFSPInfo(&shape, frame);
    shape.m_nFlags |= flags;
    convertFrameRect(frame->m_rcFrame, &shape.m_rect);
}

CPPShape* CPPTConv::convertDrawObject(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    if (frame->m_nType == CFrame::kTable) {
        return convertTable(frame);
    }
    if (frame->m_nType != CFrame::kGroup) {
        return convertNormalDrawObj(frame);
    }
    auto group = std::unique_ptr<CPPShape>(new (std::nothrow) CPPShape());
    if (group == nullptr) {
        fail();
        return nullptr;
    }
    placeShape(*group, frame, kShapeGroup);
    ConvInGroup inGroup(m_bInGroup);
    const CFrameList* members = frame->getChildList();
    for (CFrame* member = members != nullptr ? members->getFirst() : nullptr; member != nullptr;
         member = members->getNext(member)) {
        CPPShape* shape = convertDrawObject(member);
        if (shape != nullptr && !group->addChild(shape)) {
            fail();
        }
    }
    // A group none of whose members came through is dropped.
    if (group->children() == nullptr || group->children()->count() == 0) {
        return nullptr;
    }
    return group.release();
}

CPPShape* CPPTConv::convertNormalDrawObj(CFrame* frame)
{
    auto shape = std::unique_ptr<CPPShape>(new (std::nothrow) CPPShape());
    if (shape == nullptr) {
        fail();
        return nullptr;
    }
    placeShape(*shape, frame, 0);
    // An unchanged frame of the opened file keeps its own records: the shape takes only the
    // shape type the file gave it. A frame whose shape the file does not hold is converted
    // as any other.
    CMSShape* kept = m_pLoader != nullptr && !frame->isModifiedFrame() && frame->m_nShapeId != 0
                         ? m_pLoader->findShape(static_cast<int32_t>(frame->m_nShapeId))
                         : nullptr;
    if (kept != nullptr) {
        shape->m_nType = kept->m_nType;
        return shape.release();
    }
    const ConvHolderDrawing holder(frame);
    if (holder.failed() || convertDrawAttribute(frame, shape.get()) == 0) {
        fail();
        return nullptr;
    }
    return shape.release();
}

int CPPTConv::convertDrawAttribute(CFrame* frame, CPPShape* shape)
{
    auto properties = std::unique_ptr<CMSShapeProperty>(new (std::nothrow) CMSShapeProperty());
    if (properties == nullptr) {
        return 0;
    }
    properties->m_nDocKind = m_pDoc->docType;
    properties->m_nFillPictureId = patternPictureOf(frame);
    int ok = 1;
    if (frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kSlideNotes) {
        ok = properties->AddData(kConvTextFlagsProperty, 0, 0, kConvCellAndNotesTextFlags);
    } else if (m_bMasterMode != 0) {
        ok = properties->AddData(kConvTextFlagsProperty, 0, 0, kConvMasterTextFlags);
    }
    char hasText = 0;
    if (ok == 0 || properties->convertZadDrawToMsDraw(frame, hasText, 0) == 0) {
        return 0;
    }
    delete shape->m_pOPT;
    shape->m_pOPT = properties.release();
    if (hasText != 0 && convertLineList(frame, shape) != 0) {
        shape->m_bHasText = 1;
    }
    shape->m_nType = CMSShapeProperty::getShapeType(frame);
    return 1;
}

CPPShape* CPPTConv::convertTable(CFrame* frame)
{
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    auto shape = std::unique_ptr<CPPTableShape>(new (std::nothrow) CPPTableShape());
    if (shape == nullptr) {
        fail();
        return nullptr;
    }
    placeShape(*shape, frame, kShapeGroup);
    shape->m_nType = 0;
    shape->m_bTable = 1;
    convertFrameRect(frame->m_rcFrame, &shape->m_rect);
    if (table == nullptr || shape->createTableInfo(table) == 0) {
        fail();
        return nullptr;
    }
    ConvInGroup inGroup(m_bInGroup);
    int32_t cells = 0;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            FennikThreadYield(Tqcontext);
            CPPShape* member = cell->m_pFrame != nullptr ? convertNormalDrawObj(cell->m_pFrame) : nullptr;
            if (member == nullptr) {
                continue;
            }
            ++m_nShapeCount;  // a cell counts twice
            member->m_pRulerToWrite.reset(convertTextRulerInfo(nullptr));
            if (!shape->addChild(member)) {
                fail();
                return nullptr;
            }
            ++cells;
        }
    }
    // The line shapes' ids follow a gap as wide as the cells.
    m_nNextShapeOffset += cells;
    if (AddCellLine(table, shape->children()) == 0) {
        return nullptr;
    }
    return shape.release();
}

int CPPTConv::canSaveCellLine(const BRect* rect, BVector<CPPShape>* members) const
{
    for (uint32_t i = 0; members != nullptr && i < members->size(); ++i) {
        const CPPShape* member = members->at(i);
        if (member != nullptr && member->m_nType == kConvLineShape && member->m_rect.left == rect->left &&
            member->m_rect.top == rect->top && member->m_rect.right == rect->right &&
            member->m_rect.bottom == rect->bottom) {
            return 0;
        }
    }
    return 1;
}

int CPPTConv::AddCellLine(CBTable* table, BVector<CPPShape>* members)
{
    struct Edge {
        CCellPen::Side side;
        bool vertical;
    };
    // Top, bottom, left and right, in that order.
    constexpr Edge kEdges[] = {
        {CCellPen::kTop, false}, {CCellPen::kBottom, false}, {CCellPen::kLeft, true}, {CCellPen::kRight, true}};
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            FennikThreadYield(Tqcontext);
            for (const Edge& edge : kEdges) {
                const CCellLine& line = cell->m_pen.lines[edge.side];
                if (line.isNone()) {
                    continue;  // no border drawn there
                }
                const int32_t x0 = edge.side == CCellPen::kRight ? cell->right() : cell->left();
                const int32_t y0 = edge.side == CCellPen::kBottom ? cell->bottom() : cell->top();
                const int32_t x1 = edge.vertical ? x0 : cell->right();
                const int32_t y1 = edge.vertical ? cell->bottom() : y0;
                BRect rect;
                convertFrameRect(BRect(x0, y0, x1, y1), &rect);
                if (canSaveCellLine(&rect, members) == 0) {
                    continue;  // a shared edge is written once
                }
                CPPShape* shape = convertCellLineAttribute(&rect, &line, edge.vertical ? 1 : 0);
                if (shape == nullptr || members == nullptr || members->Add(shape) == 0) {
                    delete shape;
                    return fail();
                }
            }
        }
    }
    return 1;
}

CPPShape* CPPTConv::convertCellLineAttribute(const BRect* rect, const CCellLine* line, char /*vertical*/)
{
    auto shape = std::unique_ptr<CPPShape>(new (std::nothrow) CPPShape());
    auto properties = std::unique_ptr<CMSShapeProperty>(new (std::nothrow) CMSShapeProperty());
    if (shape == nullptr || properties == nullptr) {
        fail();
        return nullptr;
    }
    m_nShapeCount += 2;
    shape->m_nPlaceholderType = 0;
    convertFSPInfo(shape.get(), nullptr);
    shape->m_nFlags |= kShapeChild;
    shape->m_nType = kConvLineShape;
    shape->m_rect = *rect;
    const int ok =
        properties->AddData(kConvFillFlagsProperty, 0, 0, kConvCellLineFillFlags) &
        properties->AddData(kConvLineColorProperty, 0, 0, static_cast<int>(CUtil::getNewColor(line->color))) &
        properties->AddData(kConvLineWidthProperty, 0, 0, line->width * kConvEmuPerTwip) &
        properties->AddData(kConvLineStyleProperty, 0, 0, msdraw::ConvertLineStyle(line->lineStyle())) &
        properties->AddData(kConvLineDashingProperty, 0, 0, msdraw::ConvertLineDashStyle(line->lineKind())) &
        properties->AddData(kConvLineFlagsProperty, 0, 0, kConvCellLineLineFlags);
    if (ok == 0) {
        fail();
        return nullptr;
    }
    shape->m_pOPT = properties.release();
    return shape.release();
}

int CPPTConv::createBackgroundShape(CFrame* frame)
{
    delete m_pBackgroundShape;
    m_pBackgroundShape = nullptr;
    // The background takes base + 1; making it uses up the page's next id as well.
    nextShapeId();
    auto shape = std::unique_ptr<CPPShape>(new (std::nothrow) CPPShape());
    auto properties = std::unique_ptr<CMSShapeProperty>(new (std::nothrow) CMSShapeProperty());
    if (shape == nullptr || properties == nullptr) {
        return fail();
    }
    // A frame without a drawing gives no fill properties; a brush that cannot be written
    // leaves the page the drawing's default background.
    if (frame->getDrawObj() != nullptr && properties->saveShapeFillStyle(frame) == 0) {
        return 1;
    }
    const int ok = properties->AddData(kConvFillRectRightProperty, 0, 0, kConvBackgroundWidth) &
                   properties->AddData(kConvFillRectBottomProperty, 0, 0, kConvBackgroundHeight) &
                   properties->AddData(kConvFillFlagsProperty, 0, 0, kConvBackgroundFillFlags) &
                   properties->AddData(kConvLineFlagsProperty, 0, 0, kConvBackgroundLineFlags) &
                   properties->AddData(kConvBlackWhiteModeProperty, 0, 0, kConvBackgroundBlackWhite) &
                   properties->AddData(kConvShapeFlagsProperty, 0, 0, kConvBackgroundShapeFlags);
    if (ok == 0) {
        return fail();
    }
    shape->m_nID = m_nShapeIdBase + 1;
    shape->m_nFlags = kPPTBackgroundFlags;
    shape->m_pOPT = properties.release();
    m_pBackgroundShape = shape.release();
    return 1;
}
