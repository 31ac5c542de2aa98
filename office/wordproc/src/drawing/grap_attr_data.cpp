// The object-format summary: read from a frame's object, written back only where it
// changed, and the picture frames it turns plain frames into and back.
#include "wordproc/drawing/grap_attr_data.h"

#include "wordproc/doc_images.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace {

constexpr int kPictureFill = 4;
constexpr int kRectanglePreset = 1;
constexpr int32_t kDefaultArrowSize = 9;

FennikDoc* DocumentOf(const CFrame* frame)
{
    FennikDoc* doc = frame->getDocument();
    return doc != nullptr ? doc : theDOvizDoc;
}

CImageObject* ImageFrameOf(CFrame* frame)
{
    return frame->isPictureFrame() ? dynamic_cast<CImageObject*>(frame) : nullptr;
}

// The object whose attributes the summary shows: the drawing object of the drawing kinds,
// the shape slot's object of every other kind.
CDrawObj* SummaryObjectOf(const CFrame* frame)
{
    if (CFrame::isDrawObjType(frame->m_nType)) {
        return frame->getDrawObj();
    }
    return frame->getTemplate();
}

// Line, arc and open polygon frames carry arrow heads on their pen.
bool PenCarriesArrows(const CFrame* frame, CDrawObj* object)
{
    if (frame->m_nType == CFrame::kLine || frame->m_nType == CFrame::kArc) {
        return true;
    }
    auto* poly = frame->m_nType == CFrame::kPoly ? dynamic_cast<CDrawPoly*>(object) : nullptr;
    return poly != nullptr && poly->m_bClosed == 0;
}

bool ShapeCarriesArrows(CDrawObj* object)
{
    auto* shape = dynamic_cast<CShape*>(object);
    return shape != nullptr && shape->hasArrow() != 0;
}

CShape* NewRectangleShape(CFrame* frame)
{
    CShape* shape = CShape::createShape(kRectanglePreset, frame->m_rcFrame, false, false);
    if (shape != nullptr) {
        frame->setShape(shape);
    }
    return shape;
}

// The object a new summary is written into, made where the frame kind asks for one; null
// when there is none to write (a group, a table left without fill) or, with `refused` set,
// when the one to make could not be made.
CDrawObj* TargetObjectOf(CFrame* frame, const CGrapAttrData& data, bool& refused)
{
    CDrawObj* target = nullptr;
    refused = false;
    switch (frame->m_nType) {
        case CFrame::kGroup: return nullptr;
        case CFrame::kTextBox:
            target = frame->getTemplate() != nullptr ? frame->getTemplate() : NewRectangleShape(frame);
            refused = target == nullptr;
            break;
        case CFrame::kRect:
            target = frame->getDrawObj();
            if (target == nullptr) {
                auto* box = new CDrawRoundRect();
                if (box == nullptr) {
                    refused = true;
                    return nullptr;
                }
                frame->setDrawObj(box);
                target = box;
            }
            break;
        case CFrame::kTable:
            target = frame->getTemplate();
            if (target == nullptr && data.m_nFillType != 0 && data.m_nFillType != kPictureFill) {
                target = NewRectangleShape(frame);
                refused = target == nullptr;
            }
            break;
        default: target = SummaryObjectOf(frame); break;
    }
    auto* shape = dynamic_cast<CShape*>(target);
    if (shape != nullptr && shape->shapeType == -1) {
        target = NewRectangleShape(frame);
        refused = target == nullptr;
    }
    return target;
}

// One end's size: the summary's when it changed it; a new head on a line's pen that has no
// size takes the default. A chosen size (the shape form asks for the medium head) is never
// overruled by the default, so what is drawn is what is saved.
int32_t ArrowSizeOf(bool lineLike, int32_t type, int32_t typeBefore, int32_t size, int32_t sizeBefore, int32_t held)
{
    if (size != sizeBefore) {
        return size;
    }
    return lineLike && type != typeBefore && type != 0 && held == 0 ? kDefaultArrowSize : held;
}

void SetArrows(CFrame* frame, CDrawObj* object, const CGrapAttrData& data, const CGrapAttrData& before)
{
    const bool lineLike = PenCarriesArrows(frame, object);
    if (!lineLike && !ShapeCarriesArrows(object)) {
        return;
    }
    CPenObj& pen = object->m_Pen;
    // Both types at once: a head moving from one end to the other never leaves a record
    // without heads, which the pen would drop with its sizes.
    const bool startChanged = data.m_nStartArrowType != before.m_nStartArrowType;
    const bool endChanged = data.m_nEndArrowType != before.m_nEndArrowType;
    if (startChanged || endChanged) {
        pen.setArrowType(startChanged ? data.m_nStartArrowType : pen.getStartArrowType(),
                         endChanged ? data.m_nEndArrowType : pen.getEndArrowType());
    }
    const int32_t start = ArrowSizeOf(lineLike, data.m_nStartArrowType, before.m_nStartArrowType,
                                      data.m_nStartArrowSize, before.m_nStartArrowSize, pen.getStartArrowSizeIndex());
    const int32_t end = ArrowSizeOf(lineLike, data.m_nEndArrowType, before.m_nEndArrowType, data.m_nEndArrowSize,
                                    before.m_nEndArrowSize, pen.getEndArrowSizeIndex());
    if (start != pen.getStartArrowSizeIndex()) {
        pen.setStartArrowSizeIndex(start);
    }
    if (end != pen.getEndArrowSizeIndex()) {
        pen.setEndArrowSizeIndex(end);
    }
}

void SetLineAndFill(CDrawObj* object, const CGrapAttrData& data, const CGrapAttrData& before)
{
    CPenObj& pen = object->m_Pen;
    if (data.m_nLineColor != before.m_nLineColor) {
        pen.m_nColor = data.m_nLineColor;
    }
    if (data.m_nLineWidth != before.m_nLineWidth) {
        pen.m_nWidth = data.m_nLineWidth;
    }
    if (data.m_nLineDash != before.m_nLineDash) {
        pen.m_nLineKind = static_cast<uint8_t>(data.dashKind());
        pen.m_nLineStyle = static_cast<uint8_t>(data.lineStyle());
    }
    CBrushObj& brush = object->m_Brush;
    brush.m_nForeColor = data.m_nFillForeColor;
    brush.m_nBackColor = data.m_nFillBackColor;
    brush.m_nPattern = data.m_nFillPattern;
    brush.m_nGradient = data.m_nGradientStyle;
    brush.m_nFillType = data.m_nFillType;
}

// False when a shadow was asked for and none could be made.
bool SetShadow(CDrawObj* object, const CGrapAttrData& data, const CGrapAttrData& before)
{
    CShadowObj* shadow = object->getShadow();
    if (shadow == nullptr) {
        return data.m_nShadowDirection == 0;
    }
    if (data.m_nShadowColor != before.m_nShadowColor) {
        shadow->m_nForeColor = data.m_nShadowColor;
    }
    if (CShadowObj::getDirection(&shadow->m_ptOffset) != data.m_nShadowDirection) {
        shadow->setGivenOffset(CShadowObj::getShadowDefaultOffset(data.m_nShadowDirection));
    }
    if (CShadowObj::getDirection(&shadow->m_ptOffset) == 0) {
        delete shadow;
        object->m_pShadow = nullptr;
    } else if (shadow->m_nShadowType == CShadowObj::kShadowNone) {
        // A shadow the dialog asked for is drawn: one made here starts as no shadow at all.
        shadow->m_nShadowType = CShadowObj::kShadowOffset;
    }
    return true;
}

// A text or table content moves to the other frame and points back to it.
void MoveContent(CFrame* from, CFrame* to)
{
    to->m_pContent = from->m_pContent;
    from->m_pContent = nullptr;
    if (CLineList* lines = to->getLineList()) {
        lines->m_pFrame = to;
    } else if (to->m_nType == CFrame::kTable && to->m_pContent != nullptr) {
        static_cast<CBTable*>(to->m_pContent)->m_pFrame = to;
    }
}

// The replacement takes the old frame's place in its list, its content, shape and id; the
// old frame (with its pictures' table uses) goes.
CFrame* PutInPlace(CFrame* old, CFrame* replacement)
{
    CFrameList* list = old->m_pFrameList;
    if (replacement->m_pContent == nullptr) {
        MoveContent(old, replacement);
    }
    if (replacement->getTemplate() == nullptr && old->getTemplate() != nullptr) {
        replacement->m_pShape = old->m_pShape;
        old->m_pShape = nullptr;
    }
    FennikDoc* doc = DocumentOf(old);
    if (replacement->m_bOwnsId && replacement->m_nID != old->m_nID && doc != nullptr) {
        doc->releaseFrameId(replacement->m_nID);
    }
    replacement->m_nID = old->m_nID;
    replacement->m_nOrgID = old->m_nOrgID;
    replacement->m_bOwnsId = old->m_bOwnsId;
    old->m_bOwnsId = false;
    list->insertBefore(old, replacement);
    list->unLink(old);
    if (CImageObject* image = ImageFrameOf(old); image != nullptr && doc != nullptr) {
        image->Remove(doc->imageArray);
    }
    delete old;
    return replacement;
}

}  // namespace

void CGrapAttrData::getDataFromFrame(CFrame* frame)
{
    if (frame == nullptr) {
        return;
    }
    CImageObject* image = ImageFrameOf(frame);
    if (image != nullptr) {
        m_bTiled = (image->m_nImageFlags & CImageObject::kTiled) != 0 ? 1 : 0;
        m_strImageName = image->m_strName;
        FennikDoc* doc = DocumentOf(frame);
        CImageAttr* entry = doc != nullptr ? doc->imageArray.Get(image->m_nDisplayID) : nullptr;
        m_pDispImage = entry != nullptr ? entry->m_pImage : nullptr;
        m_nFillType = kPictureFill;
    }
    if (frame->m_nType == CFrame::kGroup) {
        return;
    }
    CDrawObj* object = SummaryObjectOf(frame);
    if (object == nullptr) {
        return;
    }
    const CPenObj& pen = object->m_Pen;
    if (PenCarriesArrows(frame, object) || ShapeCarriesArrows(object)) {
        m_nStartArrowType = pen.getStartArrowType();
        m_nEndArrowType = pen.getEndArrowType();
        m_nStartArrowSize = pen.getStartArrowSizeIndex();
        m_nEndArrowSize = pen.getEndArrowSizeIndex();
        m_bNoArrow = 0;
    } else {
        m_bNoArrow = 1;
    }
    m_bStraightLine = frame->m_nType == CFrame::kLine ? 1 : 0;
    m_nLineColor = pen.m_nColor;
    m_nLineWidth = pen.m_nWidth;
    m_nLineDash = static_cast<uint32_t>(pen.m_nLineKind) | static_cast<uint32_t>(pen.m_nLineStyle) << 8;
    const CBrushObj& brush = object->m_Brush;
    m_nFillForeColor = brush.m_nForeColor;
    m_nFillBackColor = brush.m_nBackColor;
    m_nFillPattern = brush.m_nPattern;
    m_nGradientStyle = brush.m_nGradient;
    if (image == nullptr) {
        m_nFillType = brush.m_nFillType;
    }
    const CShadowObj* shadow = object->m_pShadow;
    if (shadow != nullptr && shadow->m_nShadowType != CShadowObj::kShadowNone) {
        m_nShadowColor = shadow->m_nForeColor;
        m_ptShadowOffset = shadow->m_ptOffset;
        m_nShadowDirection = CShadowObj::getDirection(&shadow->m_ptOffset);
    }
}

CFrame* CGrapAttrData::setDataToFrame(CFrame* frame, const CGrapAttrData* before)
{
    if (frame == nullptr) {
        return nullptr;
    }
    CGrapAttrData read;
    if (before == nullptr) {
        read.getDataFromFrame(frame);
        before = &read;
    }
    if (isEqual(before)) {
        return frame;
    }
    if (frame->m_nType == CFrame::kGroup) {
        return frame;
    }
    bool refused = false;
    if (CDrawObj* object = TargetObjectOf(frame, *this, refused)) {
        SetArrows(frame, object, *this, *before);
        SetLineAndFill(object, *this, *before);
        refused = !SetShadow(object, *this, *before);
    }
    if (refused) {
        return nullptr;
    }
    CImageObject* image = ImageFrameOf(frame);
    const bool toPicture = m_nFillType == kPictureFill;
    if (m_nFillType == before->m_nFillType) {
        if (image != nullptr) {
            image->m_nImageFlags = m_bTiled != 0 ? image->m_nImageFlags | CImageObject::kTiled
                                                 : image->m_nImageFlags & ~CImageObject::kTiled;
            FennikDoc* doc = DocumentOf(frame);
            if (m_strImageName != before->m_strImageName && doc != nullptr &&
                image->replaceImage(m_strImageName, doc->imageArray) == 0) {
                return nullptr;
            }
        }
        return frame;
    }
    const bool fromPicture = before->m_nFillType == kPictureFill;
    const bool becomesPicture = toPicture && image == nullptr;
    const bool becomesPlain = fromPicture && !toPicture && image != nullptr;
    if (!becomesPicture && !becomesPlain) {
        return frame;
    }
    if (frame->m_pFrameList == nullptr) {
        // Nothing would hold the other frame: the kind of frame stays.
        return nullptr;
    }
    CFrame* replacement = becomesPlain ? image->convertToBFrame() : frame->convertToImage(m_strImageName, m_bTiled);
    return replacement != nullptr ? PutInPlace(frame, replacement) : nullptr;
}

bool CGrapAttrData::isEqual(const CGrapAttrData* other) const
{
    return other != nullptr && m_nLineWidth == other->m_nLineWidth && m_nLineColor == other->m_nLineColor &&
           m_nLineDash == other->m_nLineDash && m_nFillType == other->m_nFillType &&
           m_nFillForeColor == other->m_nFillForeColor && m_nFillBackColor == other->m_nFillBackColor &&
           m_nFillPattern == other->m_nFillPattern && m_nGradientStyle == other->m_nGradientStyle &&
           m_strImageName == other->m_strImageName && m_bTiled == other->m_bTiled &&
           m_nShadowColor == other->m_nShadowColor && m_nShadowDirection == other->m_nShadowDirection &&
           m_ptShadowOffset.x == other->m_ptShadowOffset.x && m_ptShadowOffset.y == other->m_ptShadowOffset.y &&
           m_nStartArrowType == other->m_nStartArrowType && m_nEndArrowType == other->m_nEndArrowType &&
           m_nStartArrowSize == other->m_nStartArrowSize && m_nEndArrowSize == other->m_nEndArrowSize;
}

void CGrapAttrData::setData(const CGrapAttrData* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    CFennikImage* picture = m_pDispImage;
    const BString name = other->m_strImageName.isEmpty() ? m_strImageName : other->m_strImageName;
    *this = *other;
    m_pDispImage = picture;
    m_strImageName = name;
}

CGrapAttrData* CGrapAttrData::Clone() const
{
    auto* copy = new CGrapAttrData();
    if (copy != nullptr) {
        *copy = *this;
    }
    return copy;
}

CFrame* CFrame::convertToImage(const BString& path, int tiled)
{
    FennikDoc* doc = DocumentOf(this);
    if (doc == nullptr) {
        return nullptr;
    }
    tagImageOpenStruct record;
    record.path = path;
    CFennikImage* decoded = CImageReader::LoadFennikImage(record, 0, 0, 0);
    if (decoded == nullptr) {
        delete record.image;
        return nullptr;
    }
    CImageObject* image = doc->AddImageObject(decoded, &record);
    if (image == nullptr) {
        return nullptr;
    }
    const int32_t freshId = image->m_nID;
    static_cast<CFrame&>(*image) = *this;
    image->m_nID = freshId;
    image->m_bOwnsId = true;
    MoveContent(this, image);
    image->m_flags[1] |= CImageObject::kPictureFrameBit;
    if (tiled != 0) {
        image->m_nImageFlags |= CImageObject::kTiled;
    }
    image->SetPath(path);
    return image;
}
