#include "controls/palCListCtrl.h"

#include <algorithm>
#include <new>

#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCCheckBox.h"
#include "framework/palCClassFactory.h"
#include "framework/palCTimer.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/window_results.h"

namespace {

constexpr tqResult kNotHandled = 0x80360100u;
constexpr tqResult kStepped = 0x80360100u;
constexpr tqResult kNoKeyFocus = 0x80000000u;
constexpr uint32_t kDoneIndex = 0xFFFFFFFFu;  // -1: the list is done without an item
constexpr unsigned long kWheelAway = 4;
constexpr int32_t kArrowRoom = 18;
constexpr long kTopmost = 0x7fffffff;
// The shell's profile service that turns items' own colours off.
constexpr int kProfileNoItemSkins = 7;
constexpr int32_t kDefaultSlideTime = 500;
constexpr tqResult kBoxEventTaken = 0x80360101u;
constexpr uint32_t kBoxEventIgnored = 28951;
constexpr int32_t kRightToLeftBarStyle = 0x200;

// The skin's words the list paints with.
enum ListWord {
    kText = 0,
    kBackground = 1,
    kSelectedText = 2,
    kSelectedBackground = 3,
    kFocusedText = 6,
    kFocusedBackground = 7,
    kDisabledText = 8,
    kDisabledBackground = 9,
    kBorderLight = 10,
    kBorderInner = 11,
    kBorderOuter = 12,
    kActivatedBackground = 13,
    kFocusFrame = 15,
    kActivatedOverlay = 16,
    kFocusMark = 17,
};

// An item's own words.
enum ItemWord {
    kItemText = 2,
    kItemBackground = 3,
    kItemDisabledText = 4,
    kItemDisabledBackground = 5,
};

}  // namespace

bool palCListItem::SetSkin(const PAL_LISTITEM_SKIN* colours)
{
    if (colours == nullptr) {
        common_IHeapInl_Free(skin);
        skin = nullptr;
        return true;
    }
    if (skin == nullptr) {
        skin = static_cast<PAL_LISTITEM_SKIN*>(common_IHeapInl_Alloc(sizeof *skin));
        if (skin == nullptr) {
            return false;
        }
    }
    *skin = *colours;
    return true;
}

void palCListItem::SetText(const tqWString& logical)
{
    text = logical;
    visual = palctl::LogicalToVisual(logical);
}

palCListCtrl::palCListCtrl() : palControlOf(kSkinListCtrl) { type_ = kWindowList; }

palCListCtrl::~palCListCtrl()
{
    SlideTimerEnd();
    DeleteVScrollBar();
    // The rows' boxes go first: taking a box away may repaint the rows it sat on.
    FreeRows();
    while (Count() > 0) {
        delete static_cast<palCListItem*>(items_.RemoveAt(Count() - 1));
    }
    common_IHeapInl_Free(skin_);
    common_IHeapInl_Free(odRecord_);
}

palCListItem* palCListCtrl::ItemAt(int index) const { return static_cast<palCListItem*>(items_.GetAt(index)); }

palCScrollBar* palCListCtrl::Bar() const { return VScrollBar(); }

tqResult palCListCtrl::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    // The list keeps its bar itself: the window's own bar of style 0x10 is never made.
    hasScrollBar_ = 1;
    const tqResult created = CreateWindow(0, &at, parent, data);
    if (AlternateWindow() != nullptr) {
        SetWindowLong(kAttributeZOrder, kTopmost);
    }
    ResetFontSize();
    return created;
}

tqResult palCListCtrl::OnCreate()
{
    UpdateFontHeight();
    UpdateDrawItems(Width(), Height());
    Check4OwnerDrawing();
    return palCControl::OnCreate();
}

void palCListCtrl::Check4OwnerDrawing() { TakeOwnerDrawing(kClassId, listStyle_, Own(), nullptr, odRecord_); }

tqResult palCListCtrl::OnSize(tq_tagSIZE* size)
{
    LayOutRows();
    return palCControl::OnSize(size);
}

void palCListCtrl::LayOutRows()
{
    if (UpdateScrollBar() == 0) {
        UpdateDrawItems(Width(), Height());
        UpdateScrollBar();
    }
}

// A list already measured measures its rows again in the new font.
tqResult palCListCtrl::SetFontInfo(EPAL_FontInfoType type, long value)
{
    long before = 0;
    GetFontInfo(type, &before);
    const tqResult answer = palCControl::SetFontInfo(type, value);
    if (fontHeight_ > 0 && before != value) {
        UpdateFontHeight();
        LayOutRows();
    }
    return answer;
}

void palCListCtrl::UpdateFontHeight()
{
    const tq_tagSIZE one = GetTextSize(1);
    fontHeight_ = one.cy > 0 ? one.cy : fontHeight_;
}

tq_tagSIZE palCListCtrl::SizeFor(int32_t textWidth, int rows, int arrow)
{
    UpdateFontHeight();
    tq_tagSIZE size{textWidth + 6, rows * RowHeight() + 6};
    size.cx += arrow != 0 ? kArrowRoom : 0;
    const uint32_t mark = Colours().colors[kFocusMark];
    size.cx += mark == 1 ? 2 : 0;
    size.cy += mark == 2 ? 9 : 0;
    return size;
}

tqResult palCListCtrl::GetControlSize(int columns, int rows, int arrow, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, columns, nullptr, rows, 'A', 0) == 1) {
        return palctl::kOk;
    }
    UpdateFontHeight();
    *size = SizeFor(columns * GetTextSize(1).cx, rows, arrow);
    return palctl::kOk;
}

tqResult palCListCtrl::GetUnicodeControlSize(const tqWString& text, int rows, int arrow, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, static_cast<int>(text.SizeOf()), text.GetWStr(), rows, 'A', 0) == 1) {
        return palctl::kOk;
    }
    *size = SizeFor(GetUnicodeTextSize(text).cx, rows, arrow);
    return palctl::kOk;
}

tqResult palCListCtrl::SetStyle(int32_t style)
{
    int32_t widened = style;
    if ((widened & kListMultiple) != 0) {
        widened |= kListSelectable;
    }
    if ((widened & kListCheckBox) != 0) {
        widened |= kListSelectable | kListMultiple;
    }
    if ((widened & kListSlideLong) != 0) {
        widened |= kListSlide;
    }
    listStyle_ = widened;
    if ((widened & kListSlide) != 0 && slideTime_ == 0) {
        slideTime_ = kDefaultSlideTime;
    }
    if ((widened & kListCheckBox) != 0) {
        CreateCheckBoxes();
    } else {
        for (int row = 0; row < rows_.GetCount(); ++row) {
            DestroyCheckBox(*static_cast<palCListDrawItem*>(rows_.GetAt(row)));
        }
    }
    return palctl::kOk;
}

tqResult palCListCtrl::GetStyle(int32_t* out)
{
    if (out == nullptr) {
        return palctl::kNothingToDo;
    }
    *out = listStyle_;
    return palctl::kOk;
}

void palCListCtrl::FreeRows()
{
    while (rows_.GetCount() > 0) {
        auto* row = static_cast<palCListDrawItem*>(rows_.RemoveAt(rows_.GetCount() - 1));
        DestroyCheckBox(*row);
        delete row;
    }
}

void palCListCtrl::UpdateDrawItems(int32_t width, int32_t height)
{
    FreeRows();
    const int32_t rowHeight = RowHeight();
    rowCount_ = rowHeight > 0 ? std::max(height / rowHeight, 0) : 0;
    rowTextWidth_ = width - 6;
    if (palCScrollBar* bar = Bar()) {
        rowTextWidth_ -= static_cast<int32_t>(bar->GetWidth());
    }
    for (int i = 0; i < rowCount_; ++i) {
        auto* row = new (std::nothrow) palCListDrawItem;
        if (row == nullptr || rows_.Add(row) == 0) {
            delete row;
            rowCount_ = i;
            break;
        }
        const int32_t top = 3 + i * rowHeight;
        row->list = this;
        row->rect = {3, top, rowTextWidth_ + 2, top + fontHeight_ + 1};
    }
    if ((listStyle_ & kListCheckBox) != 0) {
        CreateCheckBoxes();
    }
    UpdateView(first_, true);
    if ((listStyle_ & kListMultiple) == 0 && anchor_ != nullptr) {
        BringIntoView(anchor_->index);
    }
}

void palCListCtrl::UpdateView(int first, bool force)
{
    if (first < 0 || (!force && first == first_)) {
        return;
    }
    first_ = first;
    last_ = first + rowCount_ - 1;
    if (palCScrollBar* bar = Bar()) {
        bar->SetHandlePosition(static_cast<uint32_t>(first_ * RowHeight()));
    }
    UpdateItemAfter(first_);
}

void palCListCtrl::UpdateItemAfter(int index)
{
    tq_tagRECT dirty{0, 0, -1, -1};
    for (int row = std::max(index - first_, 0); row < rows_.GetCount(); ++row) {
        auto* slot = static_cast<palCListDrawItem*>(rows_.GetAt(row));
        slot->item = ItemAt(first_ + row);
        slot->dirty = slot->item != nullptr ? 1 : 0;
        ShowCheckBox(*slot);
        if (dirty.right < dirty.left) {
            dirty = slot->rect;
        } else {
            dirty.bottom = slot->rect.bottom;
        }
    }
    if (dirty.right >= dirty.left && IsShown()) {
        InvalidateRect(&dirty, 0);
    }
}

bool palCListCtrl::UpdateItem(int index)
{
    if (!Visible(index)) {
        return false;
    }
    auto* slot = static_cast<palCListDrawItem*>(rows_.GetAt(index - first_));
    if (slot == nullptr) {
        return false;
    }
    slot->item = ItemAt(index);
    slot->dirty = 1;
    ShowCheckBox(*slot);
    if (IsShown()) {
        InvalidateRect(&slot->rect, 0);
    }
    return true;
}

bool palCListCtrl::LineDown(int index)
{
    if ((index < 0 || index > last_) && last_ + 1 < Count()) {
        UpdateView(first_ + 1, false);
        return true;
    }
    return false;
}

bool palCListCtrl::LineUp(int index)
{
    if ((index < 0 || index < first_) && first_ > 0) {
        UpdateView(first_ - 1, false);
        return true;
    }
    return false;
}

void palCListCtrl::PageDown()
{
    if (Count() > rowCount_) {
        UpdateView(std::min(first_ + rowCount_, Count() - rowCount_), false);
    }
}

void palCListCtrl::PageUp()
{
    if (Count() > rowCount_ && first_ > 0) {
        UpdateView(std::max(first_ - rowCount_, 0), false);
    }
}

void palCListCtrl::BringIntoView(int index)
{
    UpdateView(index + rowCount_ <= Count() ? index : std::max(Count() - rowCount_, 0), false);
}

int palCListCtrl::UpdateScrollBar()
{
    if (hasScrollBar_ == 0) {
        return 0;
    }
    if (rowCount_ == 0 && Bar() == nullptr && RowHeight() > 0) {
        rowCount_ = Height() / RowHeight();
    }
    const bool had = Bar() != nullptr;
    if (Count() > rowCount_ && rowCount_ > 0 && !had) {
        int32_t width = 8;
        if (palCApplet* applet = GetTheApplet()) {
            applet->IGetScrollBarWidth(&width);
        }
        CreateVScrollBar(static_cast<unsigned int>(width));
    } else if (Count() < rowCount_ && had) {
        DeleteVScrollBar();
    }
    if (palCScrollBar* bar = Bar()) {
        bar->RegisterNotify(&OnScrollEventCB);
        bar->SetScrollRange(static_cast<uint32_t>(Count() * RowHeight()));
        bar->SetHandlePosition(static_cast<uint32_t>(first_ * RowHeight()));
        bar->PaintImmediately();
    }
    if (had == (Bar() != nullptr)) {
        return 0;
    }
    UpdateDrawItems(Width(), Height());
    return 1;
}

uint32_t palCListCtrl::OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long)
{
    palCWindow* owner = bar != nullptr ? bar->Parent() : nullptr;
    if (owner == nullptr || owner->WindowType() != kWindowList) {
        return kNotHandled;
    }
    return static_cast<palCListCtrl*>(owner)->OnScrollEvent(type, first, second);
}

uint32_t palCListCtrl::OnScrollEvent(uint32_t type, uint32_t first, uint32_t second)
{
    if (type == palbar::kVerticalDrag) {
        return OnDrag(static_cast<int32_t>(second));
    }
    if (type != palbar::kVerticalPress) {
        return palctl::kOk;
    }
    // A drop-down's bar pressed brings the focus into the list, away from its combo box.
    if (AlternateWindow() != nullptr && AlternateWindow()->WindowType() != kWindowEdit) {
        SetFocus();
    }
    switch (first) {
        case palbar::kLineUp: LineUp(-1); return palctl::kOk;
        case palbar::kLineDown: LineDown(-1); return palctl::kOk;
        case palbar::kPageUp: PageUp(); return palctl::kOk;
        case palbar::kPageDown: PageDown(); return palctl::kOk;
        default: return kNotHandled;
    }
}

// Drags shorter than a row are gathered until they make one.
uint32_t palCListCtrl::OnDrag(int32_t delta)
{
    const int32_t rowHeight = RowHeight();
    bool stepped = false;
    if (delta > 0) {
        if (delta > rowHeight) {
            stepped = LineDown(-1);
            downRest_ += delta - (fontHeight_ + 1);
        } else {
            downRest_ += delta;
        }
        if (downRest_ >= rowHeight) {
            stepped = LineDown(-1) || stepped;
            downRest_ -= rowHeight;
        }
    } else if (delta < 0 && -delta > rowHeight) {
        stepped = LineUp(-1);
        upRest_ += -delta - (fontHeight_ + 1);
        if (upRest_ >= rowHeight) {
            stepped = LineUp(-1) || stepped;
            upRest_ -= rowHeight;
        }
    }
    return stepped ? kStepped : palctl::kNotSupported;
}

tqResult palCListCtrl::AddItem(const char* text, int value, long userData)
{
    return AddUnicodeItem(palctl::FromDefaultCharset(text), value, userData);
}

tqResult palCListCtrl::AddUnicodeItem(const tqWString& text, int value, long userData)
{
    auto* item = new (std::nothrow) palCListItem;
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    item->index = Count();
    item->userData = userData;
    item->value = value;
    item->SetText(text);
    if (items_.Add(item) == 0) {
        delete item;
        return palctl::kNotSupported;
    }
    UpdateItem(item->index);
    if (item->index == focused_) {
        SlideTimerStart(item);
    }
    UpdateScrollBar();
    return palctl::kOk;
}

tqResult palCListCtrl::AddUnicodeItemAt(const tqWString& text, int value, int position)
{
    if (Count() == 0 || position < 0 || position >= Count()) {
        return AddUnicodeItem(text, value, 0);
    }
    auto* item = new (std::nothrow) palCListItem;
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    item->value = value;
    item->SetText(text);
    if (items_.InsertAt(position, item) == 0) {
        delete item;
        return palctl::kNotSupported;
    }
    Renumber(position);
    UpdateItemAfter(position);
    if (focused_ > position) {
        ++focused_;
    }
    UpdateScrollBar();
    return palctl::kOk;
}

tqResult palCListCtrl::AddItemAt(const char* text, int value, int position)
{
    return AddUnicodeItemAt(palctl::FromDefaultCharset(text), value, position);
}

void palCListCtrl::Renumber(int from)
{
    for (int i = std::max(from, 0); i < Count(); ++i) {
        ItemAt(i)->index = i;
    }
}

void palCListCtrl::TakeOut(int index)
{
    auto* item = static_cast<palCListItem*>(items_.RemoveAt(index));
    if (item == nullptr) {
        return;
    }
    if (item == anchor_) {
        anchor_ = nullptr;
        selected_ = std::max(selected_ - 1, 0);
        if (first_ > 0) {
            --first_;
        }
    }
    if (!item->GetEnable()) {
        disabled_ = std::max(disabled_ - 1, 0);
    }
    for (int row = 0; row < rows_.GetCount(); ++row) {
        auto* slot = static_cast<palCListDrawItem*>(rows_.GetAt(row));
        if (slot->item == item) {
            slot->item = nullptr;
        }
    }
    delete item;
}

tqResult palCListCtrl::RemoveItemAt(int index)
{
    if (ItemAt(index) == nullptr) {
        return palctl::kNotSupported;
    }
    TakeOut(index);
    Renumber(index);
    UpdateItemAfter(index);
    if (index == focused_ && ItemAt(index) == nullptr) {
        focused_ = -1;
    } else if (index < focused_) {
        --focused_;
    }
    UpdateScrollBar();
    return palctl::kOk;
}

tqResult palCListCtrl::RemoveItem()
{
    if (Count() == 0) {
        return palctl::kNotSupported;
    }
    const int last = Count() - 1;
    TakeOut(last);
    UpdateItemAfter(last);
    if (focused_ == last) {
        focused_ = -1;
        if (Count() > 0 && UpdateItem(last - 1)) {
            SetCurItem(last - 1);
        }
    }
    UpdateScrollBar();
    return palctl::kOk;
}

tqResult palCListCtrl::RemoveAll()
{
    if (Count() == 0 && rows_.GetCount() == 0) {
        return palctl::kNotSupported;
    }
    // No row may show an item once it is gone: taking the bar away repaints at once.
    for (int row = 0; row < rows_.GetCount(); ++row) {
        static_cast<palCListDrawItem*>(rows_.GetAt(row))->item = nullptr;
    }
    while (Count() > 0) {
        delete static_cast<palCListItem*>(items_.RemoveAt(Count() - 1));
    }
    disabled_ = selected_ = 0;
    anchor_ = nullptr;
    focused_ = -1;
    first_ = 0;
    if (UpdateScrollBar() == 0) {
        UpdateView(0, true);
    }
    return palctl::kOk;
}

tqResult palCListCtrl::GetItemCount(int* out) { return palctl::Out(out, Count()); }

tqResult palCListCtrl::GetSelectedItemList(int32_t** list, int* count)
{
    if (list == nullptr || count == nullptr) {
        return palctl::kBadArgument;
    }
    *list = nullptr;
    *count = 0;
    for (int i = 0; i < Count(); ++i) {
        *count += ItemAt(i)->IsSelected() ? 1 : 0;
    }
    if (*count == 0) {
        return palctl::kNotSupported;
    }
    *list = static_cast<int32_t*>(common_IHeapInl_Alloc(sizeof(int32_t) * static_cast<size_t>(*count)));
    if (*list == nullptr) {
        return palctl::kNotSupported;
    }
    for (int i = 0, k = 0; i < Count(); ++i) {
        if (ItemAt(i)->IsSelected()) {
            (*list)[k++] = i;
        }
    }
    return palctl::kOk;
}

void palCListCtrl::Notify(uint32_t code, int index)
{
    const palCListItem* item = ItemAt(index);
    SendNotify(code, static_cast<uint32_t>(index), item != nullptr ? static_cast<uint32_t>(item->userData) : 0, 0);
}

void palCListCtrl::ChangeSelect(palCListItem* item, bool select)
{
    if ((listStyle_ & kListSelectable) == 0 || item == nullptr || item->IsSelected() == select) {
        return;
    }
    const bool multiple = (listStyle_ & kListMultiple) != 0;
    if (multiple || !select) {
        if (select) {
            anchor_ = item;
            ++selected_;
        } else {
            selected_ = std::max(selected_ - 1, 0);
            anchor_ = selected_ > 0 ? anchor_ : nullptr;
        }
    } else if (item != anchor_) {
        if (anchor_ != nullptr) {
            anchor_->state &= ~palCListItem::kSelected;
            UpdateItem(anchor_->index);
            selected_ = std::max(selected_ - 1, 0);
        }
        anchor_ = item;
        ++selected_;
    }
    item->state = select ? item->state | palCListItem::kSelected : item->state & ~palCListItem::kSelected;
    if (multiple) {
        Notify(select ? kSelectedCode : kDeselectedCode, item->index);
    }
    UpdateItem(item->index);
}

tqResult palCListCtrl::SetSelectedItem(int index, uint8_t select)
{
    palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    ChangeSelect(item, select != 0);
    if (select != 0 && (listStyle_ & kListMultiple) == 0) {
        UpdateView(std::min(index, std::max(Count() - rowCount_, 0)), false);
    }
    return palctl::kOk;
}

tqResult palCListCtrl::EnableItem(int index, uint8_t enable)
{
    palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    if (item->GetEnable() != (enable != 0)) {
        disabled_ += enable != 0 ? -1 : 1;
        item->state ^= palCListItem::kDisabled;
    }
    UpdateItem(index);
    return palctl::kOk;
}

tqResult palCListCtrl::SetOptgroupItem(int index, uint8_t heading)
{
    palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    item->heading = heading;
    UpdateItem(index);
    return palctl::kOk;
}

tqResult palCListCtrl::SetItemUserData(int index, long data)
{
    palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    item->userData = data;
    return palctl::kOk;
}

tqResult palCListCtrl::GetItemUserData(int index, long* out)
{
    const palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    return palctl::Out(out, item->userData);
}

tqResult palCListCtrl::GetUnicodeItemText(int index, tqWString& text)
{
    const palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    text = item->text;
    return palctl::kOk;
}

tqResult palCListCtrl::GetItemText(int index, char** text)
{
    const palCListItem* item = ItemAt(index);
    if (text == nullptr) {
        return palctl::kBadArgument;
    }
    *text = nullptr;
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    *text = palctl::ToDefaultCharset(item->text);
    return *text != nullptr ? palctl::kOk : palctl::kNotSupported;
}

tqResult palCListCtrl::GetControlSizeEx(const char* text, int rows, int arrow, tq_tagSIZE* size)
{
    return GetUnicodeControlSize(palctl::FromDefaultCharset(text), rows, arrow, size);
}

tqResult palCListCtrl::SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin)
{
    palCListItem* item = ItemAt(index);
    if (item == nullptr) {
        return palctl::kNotSupported;
    }
    if (!item->SetSkin(skin)) {
        return palctl::kNotSupported;
    }
    UpdateItem(index);
    return palctl::kOk;
}

// The font itself becomes the list's, so that its rows are drawn and measured in it.
int palCListCtrl::SetFont(palCFont* font)
{
    if (font == nullptr ||
        palCControl::SetFont(static_cast<void*>(static_cast<common_IUnknown*>(font))) != palctl::kOk) {
        return 0;
    }
    UpdateFontHeight();
    return 1;
}

palCListDrawItem* palCListCtrl::RowOf(int index) const
{
    return Visible(index) ? static_cast<palCListDrawItem*>(rows_.GetAt(index - first_)) : nullptr;
}

tqResult palCListCtrl::IGetItemCheckBox(int index, palCCheckBox** out)
{
    if (index < 0 || index > Count() || out == nullptr) {
        return palctl::kBadArgument;
    }
    *out = nullptr;
    const palCListDrawItem* row = RowOf(index);
    if (row == nullptr || row->box == nullptr) {
        return palctl::kNothingToDo;
    }
    row->box->AddRef();
    *out = row->box;
    return palctl::kOk;
}

tqResult palCListCtrl::IGetItemRect(int index, tq_tagRECT* out)
{
    if (index < 0 || index > Count() || out == nullptr) {
        return palctl::kBadArgument;
    }
    if (!Visible(index)) {
        return palctl::kNothingToDo;
    }
    *out = static_cast<palCListDrawItem*>(rows_.GetAt(index - first_))->rect;
    return palctl::kOk;
}

tqResult palCListCtrl::Activate(uint8_t on)
{
    if (IsActivateState() != (on != 0)) {
        SetActivateViewState(on != 0);
        UpdateControl(true);
    }
    return palctl::kOk;
}

tqResult palCListCtrl::SetSkin(const PAL_LISTCTRL_SKIN* skin)
{
    if (skin_ == nullptr) {
        skin_ = static_cast<PAL_LISTCTRL_SKIN*>(common_IHeapInl_Alloc(sizeof *skin_));
        if (skin_ == nullptr) {
            return palctl::kNotSupported;
        }
    }
    if (skin != nullptr) {
        *skin_ = *skin;
    } else if (palCSkinManager* skins = palCSkinManager::Instance()) {
        skins->GetSkin(kSkinListCtrl, skin_);
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCListCtrl::IGetSkin(PAL_LISTCTRL_SKIN* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    *out = Colours();
    return palctl::kOk;
}

const PAL_LISTCTRL_SKIN& palCListCtrl::Colours()
{
    if (skin_ == nullptr) {
        SetSkin(nullptr);
    }
    static const PAL_LISTCTRL_SKIN kNone{};
    return skin_ != nullptr ? *skin_ : kNone;
}

tqResult palCListCtrl::SetFocusedItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        return palctl::kBadArgument;
    }
    SetCurItem(index);
    BringIntoView(index);
    UpdateScrollBar();
    return palctl::kOk;
}

void palCListCtrl::SetCurItem(int index)
{
    if (ItemAt(index) == nullptr) {
        return;
    }
    focused_ = index;
    Notify(kFocusCode, index);
    if (Visible(index)) {
        SlideTimerStart(ItemAt(index));
    }
}

int palCListCtrl::NextFocusable(int from, int step) const
{
    for (int i = from; i >= 0 && i < Count(); i += step) {
        if (ItemAt(i)->Focusable()) {
            return i;
        }
    }
    return -1;
}

int palCListCtrl::FocusItemDown() { return FocusMove(1); }

int palCListCtrl::FocusItemUp() { return FocusMove(-1); }

// Down (step 1) and up (step -1) are mirror images.
int palCListCtrl::FocusMove(int step)
{
    const bool down = step > 0;
    wrappedTop_ = wrappedBottom_ = 0;
    if (Count() == 0) {
        Notify(kEndCode, down ? 1 : 0);
        SendNotify(kDoneCode, kDoneIndex, 0, 0);
        return 0;
    }
    if (!down && focused_ < 0) {
        return 0;
    }
    int candidate = focused_ < 0 ? NextFocusable(0, 1) : NextFocusable(focused_ + step, step);
    if (candidate < 0) {
        const bool more = down ? last_ + 1 < Count() : first_ > 0;
        if (more) {
            down ? LineDown(-1) : LineUp(-1);
            return 0;
        }
        if ((listStyle_ & kListWrap) == 0) {
            SendNotify(kEndCode, down ? 1 : 0, 0, 0);
            SendNotify(kDoneCode, kDoneIndex, 0, 0);
            return 0;
        }
        candidate = down ? NextFocusable(0, 1) : NextFocusable(Count() - 1, -1);
        (down ? wrappedTop_ : wrappedBottom_) = 1;
        if (candidate < 0) {
            return 0;
        }
    }
    if (candidate == focused_) {
        return 0;
    }
    const bool oldVisible = focused_ >= 0 && Visible(focused_);
    UpdateItem(focused_);
    if (!Visible(candidate)) {
        int first = 0;
        if (down && oldVisible && wrappedTop_ == 0) {
            first = candidate - rowCount_ + 1;
        } else if (!down && oldVisible && wrappedBottom_ == 0) {
            first = candidate;
        } else {
            first = candidate + rowCount_ < Count() ? candidate : Count() - rowCount_;
        }
        UpdateView(first < 0 ? (candidate >= rowCount_ ? candidate : 0) : first, false);
    }
    UpdateItem(candidate);
    SetCurItem(candidate);
    return 1;
}

void palCListCtrl::FocusItemOK(bool ok, int index)
{
    const int at = index < 0 ? focused_ : index;
    palCListItem* item = ItemAt(at);
    if (item == nullptr) {
        return;
    }
    if (!Visible(at)) {
        BringIntoView(at);
    }
    if (item->Focusable() && ok) {
        const bool toggles = (listStyle_ & kListCheckBox) != 0 && (listStyle_ & kListPlainFocus) == 0;
        ChangeSelect(item, toggles ? !item->IsSelected() : true);
        UpdateItem(at);
        focused_ = at;
        Notify(kOkCode, at);
        if ((listStyle_ & kListSelectable) == 0) {
            Notify(kDoneCode, at);
        }
        return;
    }
    Notify(kOkCode, at);
}

tqResult palCListCtrl::OnKeyDown(unsigned long key, unsigned long)
{
    touch_ = -1;
    if (!IsFocusState()) {
        return kNoKeyFocus;
    }
    switch (key) {
        case kVKeyDown:
        case 31: FocusItemDown(); break;
        case kVKeyUp:
        case 30: FocusItemUp(); break;
        case kVKeyLeft:
        case kVKeyRight: SendNotify(kDoneCode, kDoneIndex, 0, 0); break;
        default: break;
    }
    return palctl::kKeyUsed;
}

tqResult palCListCtrl::OnKeyUp(unsigned long key, unsigned long)
{
    touch_ = -1;
    if (!IsFocusState()) {
        return kNoKeyFocus;
    }
    if (key == kVKeyOk) {
        FocusItemOK(true, -1);
    }
    return palctl::kOk;
}

tqResult palCListCtrl::OnFocus()
{
    if (focused_ < 0 && Count() > 0) {
        const int first = NextFocusable(0, 1);
        if (first >= 0) {
            focused_ = first;
        }
    }
    if ((listStyle_ & kListMultiple) == 0 && anchor_ != nullptr) {
        focused_ = anchor_->index;
    }
    if (focused_ >= 0 && !Visible(focused_)) {
        const int first = focused_ - rowCount_ + 1;
        UpdateView(first < 0 ? focused_ : first, false);
    }
    SetFocusViewState(true);
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCListCtrl::OnDefocus()
{
    SendNotify(kDoneCode, kDoneIndex, 0, 0);
    SetFocusViewState(false);
    if ((listStyle_ & kListMultiple) == 0) {
        focused_ = -1;
    }
    UpdateControl(true);
    return palctl::kOk;
}

void palCListCtrl::FocusItem(int x, int y, bool ok)
{
    pressedOnFocus_ = 0;
    for (int row = 0; row < rows_.GetCount(); ++row) {
        const auto* slot = static_cast<palCListDrawItem*>(rows_.GetAt(row));
        const tq_tagRECT& r = slot->rect;
        if (slot->item == nullptr || x < r.left || x > r.right || y < r.top || y > r.bottom) {
            continue;
        }
        palCListItem* item = slot->item;
        if (!item->Focusable()) {
            if (anchor_ == nullptr) {
                anchor_ = ItemAt(focused_);
            }
            return;
        }
        if (item->index == focused_) {
            pressedOnFocus_ = 1;
            return;
        }
        if (focused_ >= 0 && (listStyle_ & kListPlainFocus) != 0) {
            if (palCListItem* old = ItemAt(focused_)) {
                old->state &= ~palCListItem::kSelected;
            }
        }
        UpdateItem(focused_);
        if (UpdateItem(item->index)) {
            SetCurItem(item->index);
            if (ok) {
                FocusItemOK(true, focused_);
            }
        }
        return;
    }
}

tqResult palCListCtrl::OnLButtonDown(int x, int y, unsigned long value)
{
    touch_ = static_cast<int32_t>(value);
    SetFocus();
    FocusItem(x, y, false);
    return palctl::kPointerNotUsed;
}

tqResult palCListCtrl::OnLButtonUp(int x, int y, unsigned long)
{
    FocusItem(x, y, true);
    return palctl::kPointerNotUsed;
}

tqResult palCListCtrl::OnLButtonClick(int, int, unsigned long value)
{
    touch_ = static_cast<int32_t>(value);
    SetFocus();
    if (pressedOnFocus_ != 0) {
        FocusItemOK(true, focused_);
    }
    return palctl::kPointerNotUsed;
}

tqResult palCListCtrl::OnMouseWheel(unsigned long first, unsigned long second)
{
    if ((first & 0xFFFFu) != kWheelAway) {
        const int moved = (first >> 16) != 0 ? FocusItemUp() : FocusItemDown();
        if (moved != 0) {
            return palctl::kOk;
        }
    }
    return ForwardWheel(first, second);
}

const PAL_LISTITEM_SKIN* palCListCtrl::ItemSkinInUse(const palCListItem& item) const
{
    if (item.skin == nullptr || (listStyle_ & kListSelectable) == 0) {
        return nullptr;
    }
    return ProfileOn(kProfileNoItemSkins) ? nullptr : item.skin;
}

void palCListCtrl::RowColours(const palCListItem& item, uint32_t& back, uint32_t& fore)
{
    const uint32_t* c = Colours().colors;
    const PAL_LISTITEM_SKIN* ownSkin = ItemSkinInUse(item);
    const uint32_t* own = ownSkin != nullptr ? ownSkin->colors : nullptr;
    auto take = [&](uint32_t b, uint32_t f) {
        back = b;
        fore = f;
    };
    if (IsFocusState() && item.index == focused_) {
        if ((listStyle_ & kListSelectable) == 0) {
            take(c[kFocusedBackground], c[kFocusedText]);
        } else if (touch_ < 0 || (listStyle_ & kListPlainFocus) != 0) {
            // The item's own colours swap places on the focused row.
            own != nullptr ? take(own[kItemText], own[kItemBackground]) : take(c[kFocusedBackground], c[kFocusedText]);
        } else if (item.IsSelected()) {
            take(c[kSelectedBackground], c[kSelectedText]);
        } else {
            own != nullptr ? take(own[kItemBackground], own[kItemText]) : take(c[kBackground], c[kText]);
        }
    } else if (!item.GetEnable()) {
        own != nullptr ? take(own[kItemDisabledBackground], own[kItemDisabledText])
                       : take(c[kDisabledBackground], c[kDisabledText]);
    } else if (item.IsSelected()) {
        take(c[kSelectedBackground], c[kSelectedText]);
    } else if (own != nullptr) {
        take(own[kItemBackground], own[kItemText]);
    } else {
        take(c[kBackground], c[kText]);
    }
    if (IsActivateState() && !item.IsSelected()) {
        back = c[kActivatedBackground];
    }
}

void palCListCtrl::DrawRowText(palCDC* dc, const palCListDrawItem& row, uint32_t colour, int32_t left)
{
    const tqWString& text = row.item->Shown();
    palCFont* font = GetFont();
    if (font != nullptr && !text.IsEmpty()) {
        const PAL_DC_PEN pen{colour, 1};
        dc->SetPen(&pen, nullptr);
        const PAL_DC_BRUSH none{palCDC::kNoBrush};
        dc->SetBrush(&none, nullptr);
        // The paint's own context measures: taking the cached one would hand it back mid-paint.
        const int32_t width = GetUnicodeTextSize(text, dc, font).cx;
        tq_tagRECT at{left, row.rect.top, std::max(row.rect.right, left + width), row.rect.bottom};
        dc->DrawUnicodeText(font, text.GetWStr(), 0, static_cast<int>(text.SizeOf()), &at, kPreserve,
                            palctl::HasRTLChar(row.item->text) ? 1 : 0);
    }
    ReleaseFont(font);
}

void palCListCtrl::DrawRow(palCDC* dc, const palCListDrawItem& row)
{
    const tq_tagRECT& r = row.rect;
    if (row.item == nullptr) {
        palctl::Fill(dc, Colours().colors[kBackground], r.left, r.top, r.right, r.bottom);
        return;
    }
    uint32_t back = 0, fore = 0;
    RowColours(*row.item, back, fore);
    palctl::Fill(dc, back, r.left, r.top, r.right, r.bottom);
    int32_t left = r.left + row.textOffset;
    int style = 0;
    GetWindowStyle(&style);
    if (UserData() != 0 && (style & kRightToLeftBarStyle) != 0) {
        palCFont* font = GetFont();
        left = r.right - GetUnicodeTextSize(row.item->Shown(), dc, font).cx;
        ReleaseFont(font);
    }
    DrawRowText(dc, row, fore, left);
    if (IsFocusState() && row.item->index == focused_) {
        DrawFocusMark(dc, r);
    }
}

void palCListCtrl::DrawFocusMark(palCDC* dc, const tq_tagRECT& r)
{
    const PAL_LISTCTRL_SKIN& skin = Colours();
    const uint32_t colour = skin.colors[kFocusFrame];
    if (skin.colors[kFocusMark] == 1) {
        palctl::Line(dc, colour, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
        palctl::Line(dc, colour, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
        palctl::Line(dc, colour, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
        palctl::Line(dc, colour, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
    } else if (skin.colors[kFocusMark] == 2) {
        // Two small triangles, one pointing up over one pointing down.
        const int x = r.right - 7;
        for (int k = 0; k < 3; ++k) {
            palctl::Line(dc, colour, x - k, r.top + 3 + k, x + k, r.top + 3 + k);
            palctl::Line(dc, colour, x - k, r.top + 11 - k, x + k, r.top + 11 - k);
        }
    }
}

void palCListCtrl::DrawSlidingRow(palCDC* dc, const palCListDrawItem& row)
{
    const tq_tagRECT& r = row.rect;
    uint32_t back = 0, fore = 0;
    RowColours(*row.item, back, fore);
    palctl::Fill(dc, back, r.left, r.top, r.right, r.bottom);
    const int32_t clipLeft = (listStyle_ & kListCheckBox) != 0 ? r.left + row.textOffset - 1 : r.left;
    tq_tagRECT clip{clipLeft, r.top, r.right, r.bottom};
    dc->SetClipRect(&clip);
    DrawRowText(dc, row, fore, r.left + slideOffset_);
    dc->SetClipRect(nullptr);
}

void palCListCtrl::DrawBorder(palCDC* dc, const tq_tagRECT& c)
{
    const PAL_LISTCTRL_SKIN& skin = Colours();
    palctl::Line(dc, skin.colors[kBorderLight], c.left, c.top, c.right, c.top);
    palctl::Line(dc, skin.colors[kBorderLight], c.left, c.top + 1, c.right, c.top + 1);
    palctl::Line(dc, skin.colors[kBorderLight], c.left, c.top + 1, c.left, c.bottom - 1);
    palctl::Line(dc, skin.colors[kBorderLight], c.left + 1, c.top + 1, c.left + 1, c.bottom - 2);
    palctl::Line(dc, skin.colors[kBorderInner], c.left + 1, c.bottom - 1, c.right - 1, c.bottom - 1);
    palctl::Line(dc, skin.colors[kBorderOuter], c.left, c.bottom, c.right, c.bottom);
    if (Bar() == nullptr) {
        palctl::Line(dc, skin.colors[kBorderInner], c.right - 1, c.top + 1, c.right - 1, c.bottom - 1);
        palctl::Line(dc, skin.colors[kBorderOuter], c.right, c.top, c.right, c.bottom);
    }
}

tqResult palCListCtrl::OnBeforeDraw(palCDC* dc, tq_tagRECT* rect)
{
    if (OwnerDrawingOn() && HasODCallback() && odRecord_ != nullptr) {
        return OwnerDraw();
    }
    return OwnerPaint(Own(), dc, rect);
}

tqResult palCListCtrl::OwnerDraw()
{
    const int shown = std::max(std::min(rowCount_, Count() - first_), 0);
    auto* items = static_cast<PAL_LISTCTRL_OD_ITEM*>(common_IHeapInl_Alloc(
        static_cast<int>(sizeof(PAL_LISTCTRL_OD_ITEM) * static_cast<size_t>(std::max(shown, 1)))));
    auto* selected = static_cast<uint16_t*>(
        common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t) * static_cast<size_t>(std::max(selected_, 1)))));
    tqResult answer = palctl::kNotSupported;
    if (items != nullptr && selected != nullptr) {
        int k = 0;
        for (; k < shown; ++k) {
            const palCListItem* item = ItemAt(first_ + k);
            items[k] = PAL_LISTCTRL_OD_ITEM{palctl::ToDefaultCharset(item->text),
                                            static_cast<uint16_t>(item->index),
                                            static_cast<uint16_t>(item->value),
                                            static_cast<uint8_t>(item->GetEnable()),
                                            {0, 0, 0},
                                            item->skin};
        }
        int picked = 0;
        for (int i = 0; i < Count() && picked < selected_; ++i) {
            if (ItemAt(i)->IsSelected()) {
                selected[picked++] = static_cast<uint16_t>(i);
            }
        }
        PAL_LISTCTRL_OD_DATA& record = *odRecord_;
        record.activated = IsActivateState() ? 1 : 0;
        record.first = static_cast<uint16_t>(first_);
        record.rows = static_cast<uint16_t>(rowCount_);
        record.count = static_cast<uint16_t>(Count());
        record.selected = selected;
        record.selectedCount = static_cast<uint16_t>(picked);
        record.focused = static_cast<uint16_t>(focused_);
        record.checkBox = (listStyle_ & kListCheckBox) != 0 ? 1 : 0;
        record.items = items;
        record.style = listStyle_;
        answer = CallODCallback(&record);
        for (int j = 0; j < k; ++j) {
            common_IHeapInl_Free(const_cast<char*>(items[j].text));
        }
        record.items = nullptr;
        record.selected = nullptr;
    }
    common_IHeapInl_Free(items);
    common_IHeapInl_Free(selected);
    return answer;
}

tqResult palCListCtrl::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNotSupported;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    const PAL_LISTCTRL_SKIN& skin = Colours();
    palctl::Fill(dc, skin.colors[IsActivateState() ? kActivatedBackground : kBackground], client.left, client.top,
                 client.right, client.bottom);
    palCListDrawItem* focusedRow = nullptr;
    for (int row = 0; row < rows_.GetCount(); ++row) {
        auto* slot = static_cast<palCListDrawItem*>(rows_.GetAt(row));
        slot->dirty = 0;
        if (IsFocusState() && slot->item != nullptr && slot->item->index == focused_) {
            focusedRow = slot;
            continue;
        }
        DrawRow(dc, *slot);
    }
    if (focusedRow != nullptr) {
        IsSliding() ? DrawSlidingRow(dc, *focusedRow) : DrawRow(dc, *focusedRow);
    }
    DrawBorder(dc, client);
    if (IsFocusState() && (listStyle_ & kListPlainFocus) == 0) {
        // The focus frame: 5 pixels at the top, left and bottom, 2 at the right.
        const uint32_t frame = skin.colors[kFocusFrame];
        palctl::Fill(dc, frame, client.left, client.top, client.right, client.top + 4);
        palctl::Fill(dc, frame, client.left, client.bottom - 4, client.right, client.bottom);
        palctl::Fill(dc, frame, client.left, client.top, client.left + 4, client.bottom);
        palctl::Fill(dc, frame, client.right - 1, client.top, client.right, client.bottom);
    }
    if (IsActivateState()) {
        palctl::Fill(dc, skin.colors[kActivatedOverlay], client.left, client.top, client.right, client.bottom);
    }
    return palctl::kOk;
}

// The slide: the focused item's text moves left by a step each tick and comes back in from
// the right edge once it has gone.
tqResult palCListCtrl::SetSlideTime(int32_t milliseconds)
{
    slideTime_ = std::max(milliseconds, 0);
    if (slideTime_ == 0) {
        SlideTimerEnd();
    } else {
        SlideTimerStart(ItemAt(focused_));
    }
    return palctl::kOk;
}

void palCListCtrl::SlideTimerStart(palCListItem* item)
{
    if (slideTime_ <= 0 || item == nullptr) {
        return;
    }
    slideTextWidth_ = GetUnicodeTextSize(item->Shown()).cx;
    SlideTimerEnd();
    const palCListDrawItem* firstRow = static_cast<palCListDrawItem*>(rows_.GetAt(0));
    const int32_t offset = firstRow != nullptr ? firstRow->textOffset : 2;
    if ((listStyle_ & kListSlide) == 0 ||
        ((listStyle_ & kListSlideLong) != 0 && slideTextWidth_ < rowTextWidth_ - offset)) {
        return;
    }
    auto* timer =
        static_cast<palCTimer*>(static_cast<efITimer*>(palCClassFactory::CreateInstance(palCTimer::kClassId)));
    if (timer == nullptr) {
        return;
    }
    timer->AddRef();
    slideTimer_ = timer;
    slideWidth_ = slideTextWidth_;
    slideOffset_ = offset;
    slideStep_ = std::max(GetTextSize(4).cx / 4, 1);
    slideTimer_->SetTimer(static_cast<unsigned>(slideTime_), &SlideTimerProc, this, 0, 0);
}

void palCListCtrl::SlideTimerEnd()
{
    if (slideTimer_ != nullptr) {
        slideTimer_->KillTimer();
        palref::ReleaseInto(slideTimer_);
    }
}

unsigned int palCListCtrl::SlideTimerProc(void* data)
{
    auto* list = static_cast<palCListCtrl*>(data);
    if (list->slideTime_ == 0) {
        list->SlideTimerEnd();
        return palctl::kOk;
    }
    palCListDrawItem* row = list->RowOf(list->focused_);
    if (row == nullptr) {
        list->slideOffset_ = 0;
        return palctl::kOk;
    }
    list->slideOffset_ -= list->slideStep_;
    if (list->slideOffset_ + list->slideWidth_ < 0) {
        list->slideOffset_ = static_cast<palCListDrawItem*>(list->rows_.GetAt(0))->rect.right;
    }
    list->UpdateItem(list->focused_);
    list->UpdateWindow();
    return palctl::kOk;
}

// Check boxes: every row of a non-heading item holds one, ticked for a selected item; the
// box hands its pointer events to the list, which decides.
void palCListCtrl::CreateCheckBoxes()
{
    palCFont* font = GetFont();
    for (int k = 0; k < rows_.GetCount(); ++k) {
        auto* row = static_cast<palCListDrawItem*>(rows_.GetAt(k));
        if (row->box != nullptr) {
            continue;
        }
        auto* box = new palCCheckBox;
        if (box == nullptr) {
            break;
        }
        box->AddRef();
        box->SetFont(font);
        tq_tagSIZE size{0, 0};
        box->GetControlSize(&size);
        const int32_t top = row->rect.top + (RowHeight() - size.cy) / 2;
        tq_tagRECT at{row->rect.left + 2, top, row->rect.left + 2 + size.cx - 1, top + size.cy - 1};
        if (!common::Succeeded(box->CreateControl(&at, this, reinterpret_cast<long>(row)))) {
            box->Release();
            continue;
        }
        box->RegisterHandler(&OnCheckBoxEventCB);
        row->box = box;
        row->textOffset = 2 + at.right - row->rect.left + 1;
        ShowCheckBox(*row);
    }
    ReleaseFont(font);
}

void palCListCtrl::ShowCheckBox(palCListDrawItem& row)
{
    if (row.box == nullptr) {
        return;
    }
    if (row.item != nullptr && row.item->heading != 0) {
        DestroyCheckBox(row);
        return;
    }
    const bool shown = row.item != nullptr;
    row.box->SetCheckState(shown && row.item->IsSelected() ? palctl::kChecked : palctl::kUnchecked);
    if (shown != (row.boxShown != 0)) {
        row.box->ShowWindow(shown ? 1 : 0, 0);
        row.boxShown = shown ? 1 : 0;
    }
}

void palCListCtrl::DestroyCheckBox(palCListDrawItem& row)
{
    if (row.box == nullptr) {
        return;
    }
    row.box->DestroyWindow();
    palref::ReleaseInto(row.box);
    row.boxShown = 0;
    row.textOffset = 2;
}

unsigned int palCListCtrl::OnCheckBoxEventCB(PAL_WINDOW_EVENT* event, long row)
{
    auto* slot = reinterpret_cast<palCListDrawItem*>(row);
    if (slot == nullptr || slot->list == nullptr || event == nullptr) {
        return kNotHandled;
    }
    return slot->list->OnCheckBoxEvent(*slot, event->type);
}

unsigned int palCListCtrl::OnCheckBoxEvent(palCListDrawItem& row, uint32_t type)
{
    switch (type) {
        case palwin::kPenDown:
            if (row.item != nullptr && row.item->GetEnable()) {
                if (row.item->index != focused_) {
                    const int old = focused_;
                    SetCurItem(row.item->index);
                    UpdateItem(old);
                    UpdateItem(focused_);
                }
                FocusItem(row.rect.left + row.textOffset, row.rect.top, true);
                SetFocus();
            }
            return kBoxEventTaken;
        case palwin::kClick: FocusItemOK(true, focused_); return kBoxEventTaken;
        case palwin::kPenUp:
        case kBoxEventIgnored: return kBoxEventTaken;
        default: return palctl::kOk;
    }
}
