// The handles of the object the engine reports selected: what the engine says of it (its
// points and size), the handle pictures of its kind, where each handle lies and which one a
// finger presses. Each kind draws its own handles over the page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component_heap.h"
#include "ui/dvDrawable.h"
#include "ui/dvUnit.h"

class dvTouchEventInfo;
class mfDC;

// One point of an object as the engine gives it: where, and what it marks.
struct _tagEV_EDIT_OBJECT_POINT {
    int32_t x = 0;
    int32_t y = 0;
    int32_t type = 0;
};

// The engine's description of the selected object: 21 little-endian 32-bit words, read field
// by field (start, end, 7 words unused, size, type, 1 unused, point 0, point 1).
struct _tagEV_EDITOR_OBJECT_POINTARRAY {
    static constexpr size_t kBytes = 84;
    int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    int32_t width = 0, height = 0;
    int32_t type = 0;
    _tagEV_EDIT_OBJECT_POINT points[2];

    static _tagEV_EDITOR_OBJECT_POINTARRAY FromBytes(const uint8_t* bytes);
};

// The object types the engine names.
enum EEV_EDIT_OBJECT_TYPE : int {
    kEditObjectNone = 0,
    kEditObjectCells = 1,
    kEditObjectTableCells = 2,
    kEditObjectText = 3,
    kEditObjectTable = 4,
    kEditObjectPicture = 5,
    kEditObjectShape = 6,
    kEditObjectTextBox = 7,
    kEditObjectChart = 8,
    kEditObjectLine = 9,
    kEditObjectShape2 = 10,
    kEditObjectRowHeader = 11,
    kEditObjectColumnHeader = 12,
    kEditObjectPicture2 = 13,
};

class dvObjectInfo : public common_IHeapOpInline {
public:
    // The handle kinds.
    enum : int { kKindCell = 1, kKindTextMarking = 3, kKindRectangle = 6, kKindLine = 9 };
    // The flag bits the engine sets on a type.
    static constexpr int kTypeMask = 0x6FFF;
    static constexpr int kNoHandle = -1;

    dvObjectInfo() = default;
    virtual ~dvObjectInfo() = default;
    dvObjectInfo(const dvObjectInfo&) = delete;
    dvObjectInfo& operator=(const dvObjectInfo&) = delete;

    // The handle kind that shows objects of `type`.
    static int GetCtrlType(int type);
    // The kind's handle for `type`, null when the heap refuses it.
    static dvObjectInfo* Make(int kind);

    // The handle pictures (which set the handle size).
    virtual void PrepareRes() {}
    virtual void OnPaint(mfDC*) {}
    virtual void OnTouchDown(const dvTouchEventInfo&) {}
    virtual void OnTouchUp(const dvTouchEventInfo&) { pressed_ = kNoHandle; }
    virtual void UpdateClipRect(dvRect&) {}

    void SetType(int type) { type_ = type; }
    int GetType() const { return type_; }
    void SetStartPos(int x, int y) { start_ = {x, y}; }
    void SetEndPos(int x, int y) { end_ = {x, y}; }
    void SetSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    void GetSize(int& width, int& height) const
    {
        width = width_;
        height = height_;
    }
    void SetObjectPtInfo(int index, const _tagEV_EDIT_OBJECT_POINT& point);
    int GetObjectPtType(int index) const;
    // The handle-sized rectangles centred on the start point, the end point and point `index`.
    dvRect GetStartRect() const { return HandleAt(start_); }
    dvRect GetEndRect() const { return HandleAt(end_); }
    dvRect GetObjectPtRect(int index) const;
    int GetPressed() const { return pressed_; }
    int GetHandleWidth() const { return handleWidth_; }
    int GetHandleHeight() const { return handleHeight_; }
    const dvRect& GetClipRect() const { return clip_; }

protected:
    // The normal and pressed pictures of the drawables `normal` and `pressed`; the handle takes
    // the normal picture's size.
    void LoadHandles(const char* normal, const char* pressed);
    // `id`'s pictures (shared by the image manager) into `drawable`, drawn stretched; its first
    // picture's size into `size` (0 by 0 without one).
    static void Load(const char* id, dvDrawable& drawable, tq_tagSIZE& size);
    // The handle at `rect`, the pressed picture when `pressed`.
    void PaintHandle(mfDC* dc, const dvRect& rect, bool pressed) const;
    // The start handle (0) then the end handle (1): the last one holding the point wins.
    void PressStartOrEnd(const dvTouchEventInfo& touch);
    dvRect HandleAt(const tq_tagPOINT& centre) const;

    int type_ = 0;
    tq_tagPOINT start_{0, 0};
    tq_tagPOINT end_{0, 0};
    int width_ = 0;
    int height_ = 0;
    dvRect clip_;
    _tagEV_EDIT_OBJECT_POINT points_[2];
    dvDrawable normal_;
    dvDrawable pressedDrawable_;
    int handleWidth_ = 0;
    int handleHeight_ = 0;
    int pressed_ = kNoHandle;
};

// A block of cells, a table's cells, a row or a column header: one handle placed by point 0.
class dvCellInfo final : public dvObjectInfo {
public:
    void PrepareRes() override;
    void OnPaint(mfDC* dc) override;
    void OnTouchDown(const dvTouchEventInfo& touch) override;
    // The one handle's rectangle; false when point 0's type shows none.
    bool HandleRect(dvRect& rect) const;
};

// A text selection: a stem and a handle at each end.
class dvLineMarkingInfo final : public dvObjectInfo {
public:
    void PrepareRes() override;
    void OnPaint(mfDC* dc) override;
    void OnTouchDown(const dvTouchEventInfo& touch) override { PressStartOrEnd(touch); }
    // Where the stems are drawn.
    dvRect GetStartStemRect() const;
    dvRect GetEndStemRect() const;

private:
    dvDrawable stem_;
    int stemWidth_ = 0;
    int stemHeight_ = 0;
};

// A table, picture, shape, text box or chart: its frame and the end handle that resizes it.
class dvRectangleInfo final : public dvObjectInfo {
public:
    static constexpr uint32_t kFrameColour = 0xDB9142;
    static constexpr uint16_t kFramePen = 3;
    void PrepareRes() override;
    void OnPaint(mfDC* dc) override;
    void OnTouchDown(const dvTouchEventInfo& touch) override;
    void UpdateClipRect(dvRect& client) override;
};

// A line: a handle at each end.
class dvLineInfo final : public dvObjectInfo {
public:
    void PrepareRes() override;
    void OnPaint(mfDC* dc) override;
    void OnTouchDown(const dvTouchEventInfo& touch) override { PressStartOrEnd(touch); }
};
