// The list box (class id 4131): one-line items with single or multiple selection, a focus
// item moved by keys, touch and the wheel, and a vertical scroll bar it makes when the items
// pass its rows and drops when they fit again. Only the visible rows hold drawing slots.
#pragma once

#include <cstdint>

#include "common/tqGSArray.h"
#include "common/tqWString.h"
#include "controls/control_of.h"
#include "pal/palCSkinManager.h"

class palCCheckBox;
class palCListCtrl;
class palCScrollBar;
class palCTimer;

// An item's own colours: 2 text (the background when focused), 3 background (the text when
// focused), 4 and 5 disabled text and background; 0 and 1 are not read.
struct PAL_LISTITEM_SKIN {
    uint32_t colors[6];
};

// One item as the owner-draw handler sees it; the text lives until the handler returns.
struct PAL_LISTCTRL_OD_ITEM {
    const char* text;  // character set 70
    uint16_t index;
    uint16_t value;
    uint8_t enabled;
    uint8_t reserved[3];
    const PAL_LISTITEM_SKIN* skin;
};

// What the owner-draw handler is given. The item array holds the items of the rows, top
// down, from the first visible index: min(rows, count - first) of them.
struct PAL_LISTCTRL_OD_DATA {
    void* object;  // the list
    uint8_t activated;
    uint16_t first;
    uint16_t rows;
    uint16_t count;
    uint16_t* selected;
    uint16_t selectedCount;
    uint16_t focused;
    uint8_t checkBox;
    PAL_LISTCTRL_OD_ITEM* items;
    int32_t style;
};

enum EPAL_ControlStyle_List : int32_t {
    kListSelectable = 0x1,
    kListMultiple = 0x2,
    kListCheckBox = 0x20,
    kListPlainFocus = 0x40,
    kListWrap = 0x80,
    kListSlide = 0x200,
    kListSlideLong = 0x400,
    kListFocusToTop = 0x800,
};

class efIListCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult GetControlSize(int columns, int rows, int arrow, tq_tagSIZE* size) = 0;
    virtual tqResult SetSelectedItem(int index, uint8_t select) = 0;
    virtual tqResult EnableItem(int index, uint8_t enable) = 0;
    virtual tqResult AddItem(const char* text, int value, long userData) = 0;
    virtual tqResult AddUnicodeItem(const tqWString& text, int value, long userData) = 0;
    virtual tqResult RemoveItem() = 0;
    virtual tqResult GetItemCount(int* out) = 0;
    virtual tqResult GetSelectedItemList(int32_t** list, int* count) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult GetItemText(int index, char** text) = 0;
    virtual tqResult GetUnicodeItemText(int index, tqWString& text) = 0;
    virtual tqResult GetFocusedItemIndex(int* out) = 0;
    virtual tqResult GetControlSizeEx(const char* text, int rows, int arrow, tq_tagSIZE* size) = 0;
    virtual tqResult GetUnicodeControlSizeEx(const tqWString& text, int rows, int arrow, tq_tagSIZE* size) = 0;
    virtual tqResult RemoveItemAt(int index) = 0;
    virtual tqResult AddItemAt(const char* text, int value, int position) = 0;
    virtual tqResult AddUnicodeItemAt(const tqWString& text, int value, int position) = 0;
    virtual tqResult SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin) = 0;
    virtual tqResult SetSkin(const PAL_LISTCTRL_SKIN* skin) = 0;
    virtual tqResult GetItemHeight(int* out) = 0;
    virtual tqResult SetSlideTime(int32_t milliseconds) = 0;
    virtual tqResult IGetDrawItemListCount(int* out) = 0;
    virtual tqResult IGetViewFirstItemIndex(int* out) = 0;
    virtual tqResult IGetSkin(PAL_LISTCTRL_SKIN* out) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult SetItemUserData(int index, long data) = 0;
    virtual tqResult GetItemUserData(int index, long* out) = 0;
    virtual tqResult RemoveAll() = 0;
    virtual tqResult SetOptgroupItem(int index, uint8_t heading) = 0;
    virtual tqResult IGetItemRect(int index, tq_tagRECT* out) = 0;
    virtual tqResult IGetItemCheckBox(int index, palCCheckBox** out) = 0;
};

// One item of a list.
struct palCListItem : common_IHeapOpInline {
    static constexpr uint32_t kSelected = 0x1;
    static constexpr uint32_t kDisabled = 0x2;
    palCListItem() = default;
    palCListItem(const palCListItem&) = delete;
    palCListItem& operator=(const palCListItem&) = delete;
    virtual ~palCListItem() { SetSkin(nullptr); }
    // A copy of `colours`; null frees the copy. False when no copy could be had.
    bool SetSkin(const PAL_LISTITEM_SKIN* colours);
    void SetText(const tqWString& logical);
    // What a row draws: the visual text, or the logical one when that is empty.
    const tqWString& Shown() const { return visual.IsEmpty() ? text : visual; }
    bool GetEnable() const { return (state & kDisabled) == 0; }
    bool IsSelected() const { return (state & kSelected) != 0; }
    // Neither disabled nor a group heading: the focus may rest on it.
    bool Focusable() const { return GetEnable() && heading == 0; }

    int32_t index = 0;
    long userData = 0;
    uint32_t state = 0;
    int32_t value = 0;
    uint8_t heading = 0;
    tqWString text;
    tqWString visual;
    PAL_LISTITEM_SKIN* skin = nullptr;  // own copy, or null
};

// The drawing slot of one visible row.
struct palCListDrawItem : common_IHeapOpInline {
    palCListCtrl* list = nullptr;
    palCListItem* item = nullptr;
    palCCheckBox* box = nullptr;  // referenced
    tq_tagRECT rect{};
    uint8_t dirty = 0;
    uint8_t boxShown = 0;
    int32_t textOffset = 2;
};

class palCListCtrl final : public palControlOf<efIListCtrl, 4131> {
public:
    // What the list tells its owner.
    static constexpr uint32_t kSelectedCode = 0x4401;
    static constexpr uint32_t kDoneCode = 0x4403;
    static constexpr uint32_t kOkCode = 0x4404;
    static constexpr uint32_t kFocusCode = 0x4405;
    static constexpr uint32_t kDeselectedCode = 0x4406;
    static constexpr uint32_t kEndCode = 0x4407;

    palCListCtrl();
    ~palCListCtrl() override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    tqResult GetControlSize(int columns, int rows, int arrow, tq_tagSIZE* size) override;
    tqResult SetSelectedItem(int index, uint8_t select) override;
    tqResult EnableItem(int index, uint8_t enable) override;
    tqResult AddItem(const char* text, int value, long userData) override;
    tqResult AddUnicodeItem(const tqWString& text, int value, long userData) override;
    tqResult RemoveItem() override;
    tqResult GetItemCount(int* out) override;
    tqResult GetSelectedItemList(int32_t** list, int* count) override;
    tqResult Activate(uint8_t on) override;
    // A heap copy in character set 70 (common_IHeapInl_Free), the caller's.
    tqResult GetItemText(int index, char** text) override;
    tqResult GetUnicodeItemText(int index, tqWString& text) override;
    tqResult GetFocusedItemIndex(int* out) override { return palctl::Out(out, focused_); }
    tqResult GetControlSizeEx(const char* text, int rows, int arrow, tq_tagSIZE* size) override;
    tqResult GetUnicodeControlSizeEx(const tqWString& text, int rows, int arrow, tq_tagSIZE* size) override
    {
        return GetUnicodeControlSize(text, rows, arrow, size);
    }
    tqResult RemoveItemAt(int index) override;
    tqResult AddItemAt(const char* text, int value, int position) override;
    tqResult AddUnicodeItemAt(const tqWString& text, int value, int position) override;
    tqResult SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin) override;
    tqResult SetSkin(const PAL_LISTCTRL_SKIN* skin) override;
    tqResult GetItemHeight(int* out) override { return palctl::Out(out, RowHeight()); }
    // 0 or less stops the slide; else it restarts on the focused item.
    tqResult SetSlideTime(int32_t milliseconds) override;
    tqResult IGetDrawItemListCount(int* out) override { return palctl::Out(out, rows_.GetCount()); }
    tqResult IGetViewFirstItemIndex(int* out) override { return palctl::Out(out, first_); }
    tqResult IGetSkin(PAL_LISTCTRL_SKIN* out) override;
    tqResult SetItemUserData(int index, long data) override;
    tqResult GetItemUserData(int index, long* out) override;
    tqResult RemoveAll() override;
    tqResult SetOptgroupItem(int index, uint8_t heading) override;
    tqResult IGetItemRect(int index, tq_tagRECT* out) override;
    // The check box of the item's row, with a reference for the caller.
    tqResult IGetItemCheckBox(int index, palCCheckBox** out) override;

    // The font's size or style changed, and the rows measured and laid out again.
    tqResult SetFontInfo(EPAL_FontInfoType type, long value) override;
    // The font's style taken, and the rows measured again.
    int SetFont(palCFont* font);
    using palCControl::SetFont;

    // The size that shows `text` on `rows` rows, with room for a drop-down arrow when `arrow`.
    tqResult GetUnicodeControlSize(const tqWString& text, int rows, int arrow, tq_tagSIZE* size);
    // 0 <= index < count, else 0x80320101.
    tqResult SetFocusedItemIndex(int index);
    // The item at `index` becomes the focus and the owner hears 0x4405; no item: nothing.
    void SetCurItem(int index);
    void UpdateView(int first, bool force);

    tqResult OnCreate() override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnKeyUp(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnLButtonDown(int x, int y, unsigned long value) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult OnLButtonClick(int x, int y, unsigned long value) override;
    tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;
    // Takes the applet's owner-draw handler for lists of this style, if one is registered.
    void Check4OwnerDrawing();

    // 1 when the focus moved.
    int FocusItemDown();
    int FocusItemUp();
    // OK on the item at `index` (-1: the focused one).
    void FocusItemOK(bool ok, int index);
    const palCListItem* Item(int index) const { return ItemAt(index); }
    // The rows' items, top to bottom (null for an empty row).
    const palCListDrawItem* Row(int row) const { return static_cast<palCListDrawItem*>(rows_.GetAt(row)); }
    int RowCount() const { return rowCount_; }
    int32_t RowHeight() const { return fontHeight_ + 2; }
    palCScrollBar* Bar() const;
    bool IsSliding() const { return slideTimer_ != nullptr; }
    int32_t SlideOffset() const { return slideOffset_; }
    int32_t SlideTime() const { return slideTime_; }
    int32_t RowTextWidth() const { return rowTextWidth_; }

private:
    palCListItem* ItemAt(int index) const;
    int Count() const { return items_.GetCount(); }
    bool Visible(int index) const { return index >= first_ && index <= last_ && index < Count(); }
    void UpdateFontHeight();
    tq_tagSIZE SizeFor(int32_t textWidth, int rows, int arrow);
    void UpdateDrawItems(int32_t width, int32_t height);
    // The rows for the window's size, with the bar coming or going as the items ask.
    void LayOutRows();
    void UpdateItemAfter(int index);
    bool UpdateItem(int index);
    void FreeRows();
    bool LineDown(int index);
    bool LineUp(int index);
    void PageDown();
    void PageUp();
    void BringIntoView(int index);
    // 1 when the bar came or went and the rows were laid out again.
    int UpdateScrollBar();
    static uint32_t OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long);
    uint32_t OnScrollEvent(uint32_t type, uint32_t first, uint32_t second);
    uint32_t OnDrag(int32_t delta);
    void ChangeSelect(palCListItem* item, bool select);
    void Renumber(int from);
    void TakeOut(int index);
    // The next (or previous) item the focus may rest on from `from`, or -1.
    int NextFocusable(int from, int step) const;
    int FocusMove(int step);
    void FocusItem(int x, int y, bool ok);
    void Notify(uint32_t code, int index);
    const PAL_LISTCTRL_SKIN& Colours();
    // The item's own colours when they apply: selectable lists, profile service 7 off.
    const PAL_LISTITEM_SKIN* ItemSkinInUse(const palCListItem& item) const;
    void DrawRow(palCDC* dc, const palCListDrawItem& row);
    // The colours of a row: {background, text}.
    void RowColours(const palCListItem& item, uint32_t& back, uint32_t& fore);
    void DrawRowText(palCDC* dc, const palCListDrawItem& row, uint32_t colour, int32_t left);
    void DrawSlidingRow(palCDC* dc, const palCListDrawItem& row);
    void DrawFocusMark(palCDC* dc, const tq_tagRECT& r);
    palCListDrawItem* RowOf(int index) const;
    void SlideTimerStart(palCListItem* item);
    void SlideTimerEnd();
    static unsigned int SlideTimerProc(void* data);
    void CreateCheckBoxes();
    void ShowCheckBox(palCListDrawItem& row);
    static void DestroyCheckBox(palCListDrawItem& row);
    static unsigned int OnCheckBoxEventCB(PAL_WINDOW_EVENT* event, long row);
    unsigned int OnCheckBoxEvent(palCListDrawItem& row, uint32_t type);
    tqResult OwnerDraw();
    void DrawBorder(palCDC* dc, const tq_tagRECT& rect);

    PAL_LISTCTRL_OD_DATA* odRecord_ = nullptr;
    PAL_LISTCTRL_SKIN* skin_ = nullptr;
    tqGSArray items_;
    palCListItem* anchor_ = nullptr;
    tqGSArray rows_;
    int32_t listStyle_ = 0;
    uint8_t hasScrollBar_ = 0;
    int32_t disabled_ = 0;
    int32_t selected_ = 0;
    int32_t first_ = 0;
    int32_t last_ = -1;
    int32_t focused_ = -1;
    int32_t rowCount_ = 0;
    int32_t fontHeight_ = 0;
    int32_t rowTextWidth_ = 0;
    uint8_t wrappedTop_ = 0, wrappedBottom_ = 0;
    int32_t downRest_ = 0, upRest_ = 0;
    int32_t touch_ = -1;
    int32_t pressedOnFocus_ = 0;
    palCTimer* slideTimer_ = nullptr;  // referenced
    int32_t slideTextWidth_ = 0;
    int32_t slideOffset_ = 0;
    int32_t slideWidth_ = 0;
    int32_t slideStep_ = 0;
    int32_t slideTime_ = 0;
};
