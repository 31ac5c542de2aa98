#include "kwd/ui/controls/list_view.h"

#include <algorithm>
#include <tuple>

#include "listeners.h"
#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Point;
using Graphics::Rectangle;

// ListBase

ListBase::ListBase() : dividerColor_(Metrics::kListDivider), background_(Metrics::kListFace) {}

ListBase::~ListBase()
{
    // The provider may be partly destroyed by now (a form is often the provider of the list
    // it holds): the rows still made are the list's, and it deletes them itself.
    for (auto& [row, item] : made_) {
        if (ownsRows_) {
            delete item;
        }
    }
}

result ListBase::ConstructList(const Rectangle& rect, bool itemDivider)
{
    divider_ = itemDivider;
    return ConstructControl(rect);
}

int ListBase::RowHeight(int row) const
{
    int h = heights_[static_cast<std::size_t>(row)];
    return h >= 0 ? h : estimate_;
}

int ListBase::ContentHeight() const
{
    int total = 0;
    for (int row = 0; row < count_; ++row) {
        total += RowHeight(row);
    }
    return total;
}

Rectangle ListBase::RowRect(int row) const
{
    int y = -scroll_;
    for (int r = 0; r < row; ++r) {
        y += RowHeight(r);
    }
    return Rectangle(0, y, GetWidth(), RowHeight(row));
}

int ListBase::GetTopDrawnItemIndex() const
{
    int y = -scroll_;
    for (int row = 0; row < count_; ++row) {
        y += RowHeight(row);
        if (y > 0) {
            return row;
        }
    }
    return -1;
}

int ListBase::RowAt(const Point& position)
{
    if (!Rectangle(0, 0, GetWidth(), GetHeight()).Contains(position)) {
        return -1;
    }
    int y = -scroll_;
    for (int row = 0; row < count_; ++row) {
        int h = RowHeight(row);
        if (position.y >= y && position.y < y + h) {
            return row;
        }
        y += h;
    }
    return -1;
}

void ListBase::Settle()
{
    // Making rows teaches their heights, which may move others in or out: a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        int y = -scroll_;
        std::vector<int> visible;
        for (int row = 0; row < count_ && y < GetHeight(); ++row) {
            int h = RowHeight(row);
            if (y + h > 0) {
                visible.push_back(row);
            }
            y += h;
        }
        for (auto it = made_.begin(); it != made_.end();) {
            if (!std::binary_search(visible.begin(), visible.end(), it->first)) {
                int row = it->first;
                ListItemBase* item = it->second;
                it = made_.erase(it);
                if (row == contextRow_) {
                    contextRow_ = -1;
                }
                Retire(row, item);
            } else {
                ++it;
            }
        }
        for (int row : visible) {
            if (made_.count(row)) {
                continue;
            }
            unsigned generation = generation_;
            ListItemBase* item = MakeRow(row, GetWidth());
            if (generation != generation_) {
                // The provider changed the list while asked for the row: the item is of the
                // old list, and the rows to make are counted again.
                Retire(row, item);
                changed = true;
                break;
            }
            made_[row] = item;
            int h = item ? item->GetSize().height : estimate_;
            // A row of no height (a group header left empty) says nothing of the others.
            if (item && h > 0) {
                estimate_ = h;
            }
            if (heights_[static_cast<std::size_t>(row)] != h) {
                heights_[static_cast<std::size_t>(row)] = h;
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }
}

void ListBase::DropRow(int, ListItemBase* item, int)
{
    if (ownsRows_) {
        delete item;
    }
}

void ListBase::Retire(int row, ListItemBase* item)
{
    if (painting_) {
        retired_.push_back({row, item});
    } else {
        DropRow(row, item, GetWidth());
    }
}

void ListBase::DropAll()
{
    ++generation_;
    std::map<int, ListItemBase*> made;
    made.swap(made_);
    for (auto& [row, item] : made) {
        Retire(row, item);
    }
    contextRow_ = pressedRow_ = -1;
}

result ListBase::UpdateList()
{
    DropAll();
    count_ = std::max(0, CountRows());
    heights_.assign(static_cast<std::size_t>(count_), kUnknownHeight);
    SetScroll(scroll_);
    Invalidate(false);
    return E_SUCCESS;
}

ListItemBase* ListBase::MadeRow(int row) const
{
    auto it = made_.find(row);
    return it == made_.end() ? nullptr : it->second;
}

const ListContextItem* ListBase::ContextItemOf(int row) const
{
    ListItemBase* item = MadeRow(row);
    return item ? item->GetContextItem() : nullptr;
}

void ListBase::InsertRow(int row)
{
    ShiftRows(row, 1);
    heights_.insert(heights_.begin() + row, kUnknownHeight);
    ++count_;
    SetScroll(scroll_);
}

void ListBase::RemoveRow(int row)
{
    if (contextRow_ == row) {
        contextRow_ = -1;
    }
    auto it = made_.find(row);
    if (it != made_.end()) {
        ListItemBase* item = it->second;
        made_.erase(it);
        Retire(row, item);
    }
    ShiftRows(row + 1, -1);
    heights_.erase(heights_.begin() + row);
    --count_;
    SetScroll(scroll_);
}

void ListBase::ShiftRows(int row, int delta)
{
    ++generation_;
    std::map<int, ListItemBase*> moved;
    for (auto& [r, item] : made_) {
        moved[r >= row ? r + delta : r] = item;
    }
    made_.swap(moved);
    if (contextRow_ >= row) {
        contextRow_ = -1;
    }
    pressedRow_ = -1;
}

void ListBase::RemakeRow(int row)
{
    ++generation_;
    if (contextRow_ == row) {
        contextRow_ = -1;
    }
    auto it = made_.find(row);
    if (it != made_.end()) {
        ListItemBase* item = it->second;
        made_.erase(it);
        Retire(row, item);
    }
    Settle();
    Invalidate(false);
}

void ListBase::SetScroll(int scroll, ScrollCause cause)
{
    int max = std::max(0, ContentHeight() - GetHeight());
    int previous = scroll_;
    scroll_ = std::clamp(scroll, 0, max);
    Settle();
    // Heights learnt while settling may move the end: clamp once more.
    scroll_ = std::clamp(scroll_, 0, std::max(0, ContentHeight() - GetHeight()));
    Invalidate(false);
    // Only a scroll asked for reaches an end: rows added or taken away move no finger. A drag
    // tells each end once, also when the list already stood there (a list paged at its end
    // is pulled again for the next page).
    bool atEnd = scroll_ == 0 || scroll_ == max;
    bool tell = false;
    if (cause == ScrollCause::Drag) {
        tell = atEnd && scroll != scroll_ && !dragEndTold_;
        dragEndTold_ = dragEndTold_ || tell;
    } else if (cause == ScrollCause::Asked) {
        tell = atEnd && scroll != scroll_ && previous != scroll_;
    }
    if (tell) {
        ScrollEndEvent end = scroll_ == 0 ? SCROLL_END_EVENT_END_TOP : SCROLL_END_EVENT_END_BOTTOM;
        Internal::Notify(*this, scrollListeners_, [&](IScrollEventListener& l) { l.OnScrollEndReached(*this, end); });
    }
}

result ListBase::ScrollToItem(int row)
{
    if (row < 0 || row >= count_) {
        return E_OUT_OF_RANGE;
    }
    SetScroll(RowRect(row).y + scroll_, ScrollCause::Asked);
    return E_SUCCESS;
}

result ListBase::SetTextOfEmptyList(const Base::String& text)
{
    emptyText_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result ListBase::SetTextColorOfEmptyList(const Graphics::Color& color)
{
    emptyTextColor_ = color;
    emptyTextColorSet_ = true;
    Invalidate(false);
    return E_SUCCESS;
}

result ListBase::SetBitmapOfEmptyList(const Graphics::Bitmap* bitmap)
{
    emptyBitmap_ = Internal::CopyBitmap(bitmap);
    Invalidate(false);
    return E_SUCCESS;
}

result ListBase::SetItemDividerColor(const Graphics::Color& color)
{
    dividerColor_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result ListBase::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

void ListBase::AddScrollEventListener(IScrollEventListener& listener) { Internal::AddOnce(scrollListeners_, listener); }

void ListBase::RemoveScrollEventListener(IScrollEventListener& listener)
{
    Internal::RemoveFrom(scrollListeners_, listener);
}

bool ListBase::HandleTouch(TouchStatus status, const Point& position, const Point& start)
{
    auto alive = AliveToken();
    switch (status) {
        case TOUCH_PRESSED:
            dragBase_ = scroll_;
            dragEndTold_ = false;
            pressedRow_ = RowAt(position);
            if (pressedRow_ != contextRow_) {
                contextRow_ = -1;
            }
            if (pressedRow_ >= 0 && IsGroupRow(pressedRow_)) {
                pressedRow_ = -1;
            }
            break;
        case TOUCH_MOVED:
            pressedRow_ = -1;
            SetScroll(dragBase_ - (position.y - start.y), ScrollCause::Drag);
            break;
        case TOUCH_CANCELED: pressedRow_ = -1; break;
        case TOUCH_LONG_PRESSED: {
            int row = RowAt(start);
            if (row >= 0 && ContextItemOf(row)) {
                contextRow_ = row;
                pressedRow_ = -1;
            }
            break;
        }
        case TOUCH_RELEASED: {
            int row = pressedRow_;
            pressedRow_ = -1;
            Invalidate(false);
            if (row < 0 || row != RowAt(position)) {
                return true;
            }
            Rectangle rect = RowRect(row);
            Point inRow(position.x - rect.x, position.y - rect.y);
            // The row may have been remade since its context item showed: the new one may
            // have none, or be no item at all, and then the tap is a row's.
            const ListContextItem* context = row == contextRow_ ? ContextItemOf(row) : nullptr;
            contextRow_ = row == contextRow_ ? -1 : contextRow_;
            if (context) {
                const auto& elements = context->Elements();
                auto count = static_cast<int>(elements.size());
                int at = count ? std::clamp(inRow.x * count / std::max(1, rect.width), 0, count - 1) : -1;
                if (at >= 0 && elements[static_cast<std::size_t>(at)].enabled) {
                    ContextTapped(row, elements[static_cast<std::size_t>(at)].id);
                }
                return true;
            }
            auto it = made_.find(row);
            int element = it != made_.end() && it->second ? it->second->ElementAt(inRow) : -1;
            RowTapped(row, element);
            return true;
        }
        default: return false;
    }
    if (!alive.expired()) {
        Invalidate(false);
    }
    return true;
}

void ListBase::Paint(Graphics::Canvas& canvas)
{
    // A row's own drawing may change the list (a custom element asking for an update): rows
    // dropped meanwhile go back once nothing draws them any more.
    painting_ = true;
    PaintRows(canvas);
    painting_ = false;
    std::vector<std::pair<int, ListItemBase*>> retired;
    retired.swap(retired_);
    for (auto& [row, item] : retired) {
        DropRow(row, item, GetWidth());
    }
}

void ListBase::PaintRows(Graphics::Canvas& canvas)
{
    Settle();
    canvas.FillRectangle(background_, canvas.GetBounds());
    if (count_ == 0) {
        Internal::TextLook look;
        look.horizontal = ALIGNMENT_CENTER;
        look.color = emptyTextColorSet_ ? emptyTextColor_ : Metrics::kGuideText;
        Rectangle box = canvas.GetBounds();
        if (emptyBitmap_) {
            // The picture ends at the middle; the text takes the half below it.
            const int middle = box.height / 2;
            canvas.DrawBitmap(Graphics::Point((box.width - emptyBitmap_->GetWidth()) / 2,
                                              std::max(0, middle - emptyBitmap_->GetHeight())),
                              *emptyBitmap_);
            box = Rectangle(box.x, box.y + middle, box.width, box.height - middle);
        }
        Internal::DrawTextBox(canvas, emptyText_, box, look);
        return;
    }
    std::map<int, ListItemBase*> made = made_;
    for (auto& [row, item] : made) {
        Rectangle rect = RowRect(row);
        if (row == contextRow_ && item && item->GetContextItem()) {
            const auto& elements = item->GetContextItem()->Elements();
            canvas.FillRectangle(Metrics::kGroupFace, rect);
            Internal::TextLook look;
            look.horizontal = ALIGNMENT_CENTER;
            look.wrap = false;
            look.size = Metrics::kBarFontSize;
            auto count = static_cast<int>(elements.size());
            for (int i = 0; i < count; ++i) {
                Rectangle cell(rect.x + rect.width * i / count, rect.y, rect.width / count, rect.height);
                Rectangle face(cell.x + 6, cell.y + 12, cell.width - 12, cell.height - 24);
                canvas.FillRoundRectangle(Metrics::kButtonFace, face, Graphics::Dimension(10, 10));
                look.color =
                    elements[static_cast<std::size_t>(i)].enabled ? Metrics::kBarText : Metrics::kBarDisabledText;
                Internal::DrawTextBox(canvas, elements[static_cast<std::size_t>(i)].text, face, look);
            }
        } else if (item) {
            item->PaintItem(canvas, rect,
                            row == pressedRow_ ? LIST_ITEM_DRAWING_STATUS_PRESSED : LIST_ITEM_DRAWING_STATUS_NORMAL);
        }
        if (divider_) {
            canvas.FillRectangle(dividerColor_, Rectangle(rect.x, rect.y + rect.height - 1, rect.width, 1));
        }
    }
}

// ListView

ListView::ListView() = default;

ListView::~ListView() = default;

result ListView::Construct(const Rectangle& rect, bool itemDivider, bool) { return ConstructList(rect, itemDivider); }

result ListView::SetItemProvider(IListViewItemProvider& provider)
{
    provider_ = &provider;
    return UpdateList();
}

void ListView::AddListViewItemEventListener(IListViewItemEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void ListView::RemoveListViewItemEventListener(IListViewItemEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

int ListView::CountRows()
{
    int count = provider_ ? provider_->GetItemCount() : 0;
    checked_.assign(static_cast<std::size_t>(std::max(0, count)), false);
    disabled_.assign(checked_.size(), false);
    return count;
}

ListItemBase* ListView::MakeRow(int row, int width) { return provider_ ? provider_->CreateItem(row, width) : nullptr; }

void ListView::DropRow(int row, ListItemBase* item, int width)
{
    if (item && !(provider_ && provider_->DeleteItem(row, item, width))) {
        delete item;
    }
}

result ListView::RefreshList(int index, ListRefreshType type)
{
    switch (type) {
        case LIST_REFRESH_TYPE_ITEM_ADD:
            if (index < 0 || index > RowCount()) {
                return E_OUT_OF_RANGE;
            }
            break;
        case LIST_REFRESH_TYPE_ITEM_REMOVE:
        case LIST_REFRESH_TYPE_ITEM_MODIFY:
            if (index < 0 || index >= RowCount()) {
                return E_OUT_OF_RANGE;
            }
            break;
        default: return E_INVALID_ARG;
    }
    switch (type) {
        case LIST_REFRESH_TYPE_ITEM_ADD:
            checked_.insert(checked_.begin() + index, false);
            disabled_.insert(disabled_.begin() + index, false);
            InsertRow(index);
            break;
        case LIST_REFRESH_TYPE_ITEM_REMOVE:
            checked_.erase(checked_.begin() + index);
            disabled_.erase(disabled_.begin() + index);
            RemoveRow(index);
            break;
        default: RemakeRow(index); break;
    }
    return E_SUCCESS;
}

int ListView::GetItemIndexFromPosition(const Point& position) { return RowAt(position); }

result ListView::SetItemChecked(int index, bool check)
{
    if (index < 0 || index >= RowCount()) {
        return E_OUT_OF_RANGE;
    }
    checked_[static_cast<std::size_t>(index)] = check;
    Invalidate(false);
    return E_SUCCESS;
}

bool ListView::IsItemChecked(int index) const
{
    return index >= 0 && index < RowCount() && checked_[static_cast<std::size_t>(index)];
}

result ListView::SetItemEnabled(int index, bool enable)
{
    if (index < 0 || index >= static_cast<int>(disabled_.size())) {
        return E_OUT_OF_RANGE;
    }
    disabled_[static_cast<std::size_t>(index)] = !enable;
    return E_SUCCESS;
}

bool ListView::IsItemEnabled(int index) const
{
    return index >= 0 && index < static_cast<int>(disabled_.size()) && !disabled_[static_cast<std::size_t>(index)];
}

void ListView::RowTapped(int row, int elementId)
{
    if (!IsItemEnabled(row)) {
        return;
    }
    ListItemStatus status = LIST_ITEM_STATUS_SELECTED;
    ListItemBase* item = MadeRow(row);
    if (item && item->IsCheckable()) {
        bool check = !IsItemChecked(row);
        checked_[static_cast<std::size_t>(row)] = check;
        status = check ? LIST_ITEM_STATUS_CHECKED : LIST_ITEM_STATUS_UNCHECKED;
    }
    Internal::Notify(*this, listeners_, [&](IListViewItemEventListener& listener) {
        listener.OnListViewItemStateChanged(*this, row, elementId, status);
    });
}

void ListView::ContextTapped(int row, int elementId)
{
    Internal::Notify(*this, listeners_, [&](IListViewItemEventListener& listener) {
        listener.OnListViewContextItemStateChanged(*this, row, elementId, LIST_CONTEXT_ITEM_STATUS_SELECTED);
    });
}

void ListView::RowSwept(int row, SweepDirection direction)
{
    Internal::Notify(*this, listeners_, [&](IListViewItemEventListener& listener) {
        listener.OnListViewItemSwept(*this, row, direction);
    });
}

// GroupedListView

GroupedListView::GroupedListView() = default;

GroupedListView::~GroupedListView() = default;

result GroupedListView::Construct(const Rectangle& rect, GroupedListViewStyle, bool itemDivider, bool fastScroll)
{
    fastScroll_ = fastScroll;
    return ConstructList(rect, itemDivider);
}

result GroupedListView::SetFastScrollIndex(const Base::String& index, bool)
{
    if (!fastScroll_) {
        return E_INVALID_STATE;
    }
    fastIndex_ = index;
    Invalidate(false);
    return E_SUCCESS;
}

void GroupedListView::AddFastScrollListener(IFastScrollListener& listener)
{
    Internal::AddOnce(fastListeners_, listener);
}

void GroupedListView::RemoveFastScrollListener(IFastScrollListener& listener)
{
    Internal::RemoveFrom(fastListeners_, listener);
}

bool GroupedListView::HandleTouch(TouchStatus status, const Point& position, const Point& start)
{
    const int letters = fastIndex_.GetLength();
    const bool onStrip = fastScroll_ && letters > 0 && start.x >= GetWidth() - kFastScrollWidth;
    if (!onStrip) {
        return ListBase::HandleTouch(status, position, start);
    }
    // The strip takes its own presses: the rows under it see none.
    if (status == TOUCH_RELEASED && position.y >= 0 && position.y < GetHeight()) {
        const int at = std::clamp(position.y * letters / std::max(1, GetHeight()), 0, letters - 1);
        Base::String letter;
        fastIndex_.SubString(at, 1, letter);
        Internal::Notify(*this, fastListeners_,
                         [&](IFastScrollListener& listener) { listener.OnFastScrollIndexSelected(*this, letter); });
    }
    return true;
}

result GroupedListView::SetItemProvider(IGroupedListViewItemProvider& provider)
{
    provider_ = &provider;
    return UpdateList();
}

void GroupedListView::AddGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void GroupedListView::RemoveGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

int GroupedListView::CountRows()
{
    groups_.clear();
    int rows = 0;
    int groups = provider_ ? std::max(0, provider_->GetGroupCount()) : 0;
    for (int g = 0; g < groups; ++g) {
        groups_.push_back(std::max(0, provider_->GetItemCount(g)));
        rows += 1 + groups_.back();
    }
    checked_.assign(static_cast<std::size_t>(rows), false);
    return rows;
}

std::pair<int, int> GroupedListView::Locate(int row) const
{
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (row <= groups_[g]) {
            return {static_cast<int>(g), row - 1};
        }
        row -= 1 + groups_[g];
    }
    return {-1, -1};
}

int GroupedListView::FlatRow(int groupIndex, int itemIndex) const
{
    int row = 0;
    for (int g = 0; g < groupIndex; ++g) {
        row += 1 + groups_[static_cast<std::size_t>(g)];
    }
    return row + 1 + itemIndex;
}

bool GroupedListView::IsGroupRow(int row) const { return Locate(row).second < 0; }

ListItemBase* GroupedListView::MakeRow(int row, int width)
{
    auto [group, item] = Locate(row);
    if (!provider_ || group < 0) {
        return nullptr;
    }
    return item < 0 ? provider_->CreateGroupItem(group, width) : provider_->CreateItem(group, item, width);
}

void GroupedListView::DropRow(int row, ListItemBase* item, int width)
{
    auto [group, index] = Locate(row);
    if (!item) {
        return;
    }
    bool taken = false;
    if (provider_ && group >= 0) {
        taken = index < 0 ? provider_->DeleteGroupItem(group, static_cast<GroupItem*>(item), width)
                          : provider_->DeleteItem(group, index, item, width);
    }
    if (!taken) {
        delete item;
    }
}

result GroupedListView::RefreshList(int groupIndex, int itemIndex, ListRefreshType type)
{
    if (groupIndex < 0 || groupIndex >= GetGroupCount()) {
        return E_OUT_OF_RANGE;
    }
    int items = groups_[static_cast<std::size_t>(groupIndex)];
    if (itemIndex < 0 || itemIndex > items || (type != LIST_REFRESH_TYPE_ITEM_ADD && itemIndex == items)) {
        return E_OUT_OF_RANGE;
    }
    int row = FlatRow(groupIndex, itemIndex);
    switch (type) {
        case LIST_REFRESH_TYPE_ITEM_ADD:
            ++groups_[static_cast<std::size_t>(groupIndex)];
            checked_.insert(checked_.begin() + row, false);
            InsertRow(row);
            break;
        case LIST_REFRESH_TYPE_ITEM_REMOVE:
            RemoveRow(row);
            checked_.erase(checked_.begin() + row);
            --groups_[static_cast<std::size_t>(groupIndex)];
            break;
        case LIST_REFRESH_TYPE_ITEM_MODIFY: RemakeRow(row); break;
        default: return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

result GroupedListView::ScrollToItem(int groupIndex, int itemIndex)
{
    if (groupIndex < 0 || groupIndex >= GetGroupCount()) {
        return E_OUT_OF_RANGE;
    }
    return ListBase::ScrollToItem(FlatRow(groupIndex, itemIndex));
}

result GroupedListView::SetItemChecked(int groupIndex, int itemIndex, bool check)
{
    if (groupIndex < 0 || groupIndex >= GetGroupCount() || itemIndex < 0 ||
        itemIndex >= groups_[static_cast<std::size_t>(groupIndex)]) {
        return E_OUT_OF_RANGE;
    }
    checked_[static_cast<std::size_t>(FlatRow(groupIndex, itemIndex))] = check;
    Invalidate(false);
    return E_SUCCESS;
}

bool GroupedListView::IsItemChecked(int groupIndex, int itemIndex) const
{
    return groupIndex >= 0 && groupIndex < GetGroupCount() && itemIndex >= 0 &&
           itemIndex < groups_[static_cast<std::size_t>(groupIndex)] &&
           checked_[static_cast<std::size_t>(FlatRow(groupIndex, itemIndex))];
}

void GroupedListView::RowTapped(int row, int elementId)
{
    int group = 0, item = 0;  // tied, not bound: clang 14 (the fuzz tree) cannot capture a binding
    std::tie(group, item) = Locate(row);
    ListItemStatus status = LIST_ITEM_STATUS_SELECTED;
    ListItemBase* made = MadeRow(row);
    if (item >= 0 && made && made->IsCheckable()) {
        const bool check = !checked_[static_cast<std::size_t>(row)];
        checked_[static_cast<std::size_t>(row)] = check;
        status = check ? LIST_ITEM_STATUS_CHECKED : LIST_ITEM_STATUS_UNCHECKED;
    }
    Internal::Notify(*this, listeners_, [&](IGroupedListViewItemEventListener& listener) {
        listener.OnGroupedListViewItemStateChanged(*this, group, item, elementId, status);
    });
}

void GroupedListView::ContextTapped(int row, int elementId)
{
    int group = 0, item = 0;  // tied, not bound: clang 14 (the fuzz tree) cannot capture a binding
    std::tie(group, item) = Locate(row);
    Internal::Notify(*this, listeners_, [&](IGroupedListViewItemEventListener& listener) {
        listener.OnGroupedListViewContextItemStateChanged(*this, group, item, elementId,
                                                          LIST_CONTEXT_ITEM_STATUS_SELECTED);
    });
}

void GroupedListView::RowSwept(int row, SweepDirection direction)
{
    int group = 0, item = 0;  // tied, not bound: clang 14 (the fuzz tree) cannot capture a binding
    std::tie(group, item) = Locate(row);
    Internal::Notify(*this, listeners_, [&](IGroupedListViewItemEventListener& listener) {
        listener.OnGroupedListViewItemSwept(*this, group, item, direction);
    });
}

}  // namespace Kwd::Ui::Controls
