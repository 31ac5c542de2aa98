#include "ui/dvObjectInfo.h"

#include <new>

#include "engine_words.h"

#include "ui/dvImgManager.h"
#include "ui/dvPaintUtil.h"
#include "ui/dvResManager.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/mfDC.h"
#include "pal/efIImage.h"

namespace {

int32_t WordAt(const uint8_t* bytes, size_t word) { return ui_engine_words::SignedWordAt(bytes + 4 * word); }

// A rectangle of `width` by `height` centred on `centre`, its right and bottom edges inside.
// The engine's points may lie anywhere: sums wrap as the phone's do, never overflow.
dvRect Sized(int left, int top, int width, int height)
{
    using tqgeometry::Add;
    using tqgeometry::Sub;
    return dvRect(left, top, Sub(Add(left, width), 1), Sub(Add(top, height), 1));
}

dvRect Centred(const tq_tagPOINT& centre, int width, int height)
{
    return Sized(tqgeometry::Sub(centre.x, width / 2), tqgeometry::Sub(centre.y, height / 2), width, height);
}

bool Holds(const dvRect& rect, const dvTouchEventInfo& touch)
{
    return rect.PtInRect(tq_tagPOINT{touch.GetX(0), touch.GetY(0)});
}

}  // namespace

_tagEV_EDITOR_OBJECT_POINTARRAY _tagEV_EDITOR_OBJECT_POINTARRAY::FromBytes(const uint8_t* bytes)
{
    _tagEV_EDITOR_OBJECT_POINTARRAY array;
    array.startX = WordAt(bytes, 0);
    array.startY = WordAt(bytes, 1);
    array.endX = WordAt(bytes, 2);
    array.endY = WordAt(bytes, 3);
    array.width = WordAt(bytes, 11);
    array.height = WordAt(bytes, 12);
    array.type = WordAt(bytes, 13);
    for (size_t k = 0; k < 2; ++k) {
        array.points[k].x = WordAt(bytes, 15 + 3 * k);
        array.points[k].y = WordAt(bytes, 16 + 3 * k);
        array.points[k].type = WordAt(bytes, 17 + 3 * k);
    }
    return array;
}

int dvObjectInfo::GetCtrlType(int type)
{
    switch (type) {
        case kEditObjectCells:
        case kEditObjectTableCells:
        case kEditObjectRowHeader:
        case kEditObjectColumnHeader: return kKindCell;
        case kEditObjectText: return kKindTextMarking;
        case kEditObjectTable:
        case kEditObjectPicture:
        case kEditObjectPicture2:
        case kEditObjectShape:
        case kEditObjectShape2:
        case kEditObjectTextBox:
        case kEditObjectChart: return kKindRectangle;
        case kEditObjectLine: return kKindLine;
        default: return type;
    }
}

dvObjectInfo* dvObjectInfo::Make(int kind)
{
    switch (kind) {
        case kKindCell: return new (std::nothrow) dvCellInfo;
        case kKindTextMarking: return new (std::nothrow) dvLineMarkingInfo;
        case kKindRectangle: return new (std::nothrow) dvRectangleInfo;
        case kKindLine: return new (std::nothrow) dvLineInfo;
        default: return new (std::nothrow) dvObjectInfo;
    }
}

void dvObjectInfo::SetObjectPtInfo(int index, const _tagEV_EDIT_OBJECT_POINT& point)
{
    if (index == 0 || index == 1) {
        points_[index] = point;
    }
}

int dvObjectInfo::GetObjectPtType(int index) const { return index == 0 || index == 1 ? points_[index].type : 0; }

dvRect dvObjectInfo::GetObjectPtRect(int index) const
{
    const _tagEV_EDIT_OBJECT_POINT& point = points_[index == 1 ? 1 : 0];
    return HandleAt(tq_tagPOINT{point.x, point.y});
}

dvRect dvObjectInfo::HandleAt(const tq_tagPOINT& centre) const { return Centred(centre, handleWidth_, handleHeight_); }

void dvObjectInfo::Load(const char* id, dvDrawable& drawable, tq_tagSIZE& size)
{
    size = tq_tagSIZE{0, 0};
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    if (resources == nullptr || images == nullptr) {
        drawable = dvDrawable{};
        return;
    }
    images->LoadDrawable(resources->GetDrawableDataByID(id), &drawable);
    drawable.renderType = kDvRenderStretch;
    if (drawable.kind != kDvDrawableNone && drawable.images[0] != nullptr) {
        drawable.images[0]->GetSize(&size);
    }
}

void dvObjectInfo::LoadHandles(const char* normal, const char* pressed)
{
    tq_tagSIZE size{0, 0}, ignored{0, 0};
    Load(normal, normal_, size);
    Load(pressed, pressedDrawable_, ignored);
    handleWidth_ = size.cx;
    handleHeight_ = size.cy;
}

void dvObjectInfo::PaintHandle(mfDC* dc, const dvRect& rect, bool pressed) const
{
    dvPaintUtil::PaintDrawable(dc, rect, pressed ? pressedDrawable_ : normal_);
}

void dvObjectInfo::PressStartOrEnd(const dvTouchEventInfo& touch)
{
    if (Holds(GetStartRect(), touch)) {
        pressed_ = 0;
    }
    if (Holds(GetEndRect(), touch)) {
        pressed_ = 1;
    }
}

// Cells: the handle's pictures and place follow point 0's type.

namespace {

constexpr int kShowHiddenPoint = 7;
constexpr int kCornerPoint = 4;
constexpr int kNoHandlePoint = 5;

}  // namespace

void dvCellInfo::PrepareRes()
{
    const int point = GetObjectPtType(0);
    switch (type_) {
        case kEditObjectTableCells:
        case kEditObjectColumnHeader:
            point == kShowHiddenPoint ? LoadHandles("touch_button_showcol_n", "touch_button_showcol_s")
                                      : LoadHandles("touch_button_05_n", "touch_button_05_s");
            break;
        case kEditObjectRowHeader:
            point == kShowHiddenPoint ? LoadHandles("touch_button_showrow_n", "touch_button_showrow_s")
                                      : LoadHandles("touch_button_02_n", "touch_button_02_s");
            break;
        default:
            point == kCornerPoint ? LoadHandles("touch_button_04_n", "touch_button_04_s")
                                  : LoadHandles("touch_button_01_n", "touch_button_01_s");
            break;
    }
}

bool dvCellInfo::HandleRect(dvRect& rect) const
{
    switch (GetObjectPtType(0)) {
        case kNoHandlePoint: return false;
        case 1:
        case 2:
        case 4:
        case 6:
        case 7: rect = GetObjectPtRect(0); return true;
        default: rect = GetStartRect(); return true;
    }
}

void dvCellInfo::OnPaint(mfDC* dc)
{
    dvRect rect;
    if (HandleRect(rect)) {
        PaintHandle(dc, rect, pressed_ == 0);
    }
}

void dvCellInfo::OnTouchDown(const dvTouchEventInfo& touch)
{
    dvRect rect;
    if (HandleRect(rect) && Holds(rect, touch)) {
        pressed_ = 0;
    }
}

// A text selection: the start stem hangs below the start handle, the end stem stands above
// the end handle.

void dvLineMarkingInfo::PrepareRes()
{
    tq_tagSIZE size{0, 0};
    Load("touch_button_row", stem_, size);
    stemWidth_ = size.cx;
    stemHeight_ = size.cy;
    LoadHandles("touch_button_01_n", "touch_button_01_s");
}

dvRect dvLineMarkingInfo::GetStartStemRect() const
{
    using tqgeometry::Add;
    using tqgeometry::Sub;
    return Sized(Sub(start_.x, stemWidth_ / 2), Add(start_.y, handleHeight_ / 2), stemWidth_, stemHeight_);
}

dvRect dvLineMarkingInfo::GetEndStemRect() const
{
    using tqgeometry::Sub;
    return Sized(Sub(end_.x, stemWidth_ / 2), Sub(Sub(end_.y, handleHeight_ / 2), stemHeight_), stemWidth_,
                 stemHeight_);
}

void dvLineMarkingInfo::OnPaint(mfDC* dc)
{
    dvPaintUtil::PaintDrawable(dc, GetStartStemRect(), stem_);
    PaintHandle(dc, GetStartRect(), pressed_ == 0);
    dvPaintUtil::PaintDrawable(dc, GetEndStemRect(), stem_);
    PaintHandle(dc, GetEndRect(), pressed_ == 1);
}

// A framed object: only its end handle exists.

void dvRectangleInfo::PrepareRes() { LoadHandles("touch_button_03_n", "touch_button_03_s"); }

void dvRectangleInfo::UpdateClipRect(dvRect& client)
{
    clip_ = client;
    if (GetObjectPtType(0) == kNoHandlePoint) {
        clip_.left = points_[0].x;
        clip_.top = points_[0].y;
    }
}

void dvRectangleInfo::OnPaint(mfDC* dc)
{
    const bool clipped = !clip_.IsRectEmpty();
    if (clipped) {
        dc->SetClipRect(&clip_);
    }
    // In 64 bits: the engine's points may lie anywhere.
    const int64_t width = static_cast<int64_t>(end_.x) - start_.x;
    if (width > 2) {
        dc->DrawRect(dvRect(start_.x, start_.y, end_.x, end_.y), kFrameColour, kFramePen);
    }
    PaintHandle(dc, GetEndRect(), pressed_ == 1);
    if (clipped) {
        dc->ClearClipRect();
    }
}

void dvRectangleInfo::OnTouchDown(const dvTouchEventInfo& touch)
{
    if (Holds(GetEndRect(), touch)) {
        pressed_ = 1;
    }
}

void dvLineInfo::PrepareRes() { LoadHandles("touch_button_01_n", "touch_button_01_s"); }

void dvLineInfo::OnPaint(mfDC* dc)
{
    PaintHandle(dc, GetStartRect(), pressed_ == 0);
    PaintHandle(dc, GetEndRect(), pressed_ == 1);
}
