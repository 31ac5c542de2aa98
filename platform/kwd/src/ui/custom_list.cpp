#include "kwd/ui/controls/custom_list.h"

#include <algorithm>

#include "listeners.h"
#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

// CustomListItemFormat

CustomListItemFormat::CustomListItemFormat() = default;
CustomListItemFormat::~CustomListItemFormat() = default;

result CustomListItemFormat::Construct() { return E_SUCCESS; }

result CustomListItemFormat::AddElement(int elementId, const Rectangle& rect)
{
    return AddElement(elementId, rect, 30, Metrics::kText, Metrics::kText);
}

result CustomListItemFormat::AddElement(int elementId, const Rectangle& rect, int textSize)
{
    return AddElement(elementId, rect, textSize, Metrics::kText, Metrics::kText);
}

result CustomListItemFormat::AddElement(int elementId, const Rectangle& rect, int textSize,
                                        const Graphics::Color& normalTextColor, const Graphics::Color& focusTextColor)
{
    if (textSize < 1 || rect.width < 0 || rect.height < 0) {
        return E_INVALID_ARG;
    }
    if (std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == elementId; })) {
        return E_OBJ_ALREADY_EXIST;
    }
    slots_.push_back({elementId, rect, textSize, {normalTextColor, focusTextColor}});
    return E_SUCCESS;
}

// CustomListItem

struct CustomListItem::Content {
    int id;
    Base::String text;
    std::unique_ptr<Graphics::Bitmap> bitmaps[2];
    const ICustomListElement* custom = nullptr;
};

CustomListItem::CustomListItem() = default;
CustomListItem::~CustomListItem() = default;

result CustomListItem::Construct(int itemHeight)
{
    // The width is the list's: the widest screen until the list lays it out.
    return ConstructItem(Graphics::Dimension(800, itemHeight));
}

result CustomListItem::SetItemFormat(const CustomListItemFormat& itemFormat)
{
    format_ = std::make_unique<CustomListItemFormat>(itemFormat);
    return E_SUCCESS;
}

CustomListItem::Content* CustomListItem::Find(int elementId)
{
    if (!format_) {
        return nullptr;
    }
    const auto& slots = format_->Slots();
    if (std::none_of(slots.begin(), slots.end(), [&](const auto& s) { return s.id == elementId; })) {
        return nullptr;
    }
    for (auto& content : contents_) {
        if (content->id == elementId) {
            *content = Content{elementId, {}, {}, nullptr};
            return content.get();
        }
    }
    contents_.push_back(std::make_unique<Content>(Content{elementId, {}, {}, nullptr}));
    return contents_.back().get();
}

result CustomListItem::SetElement(int elementId, const Base::String& text)
{
    Content* content = Find(elementId);
    if (!content) {
        return E_INVALID_ARG;
    }
    content->text = text;
    return E_SUCCESS;
}

result CustomListItem::SetElement(int elementId, const Graphics::Bitmap& normalBitmap,
                                  const Graphics::Bitmap* pFocusBitmap)
{
    Content* content = Find(elementId);
    if (!content) {
        return E_INVALID_ARG;
    }
    content->bitmaps[0] = Internal::CopyBitmap(&normalBitmap);
    content->bitmaps[1] = Internal::CopyBitmap(pFocusBitmap);
    return E_SUCCESS;
}

result CustomListItem::SetElement(int elementId, const ICustomListElement& element)
{
    Content* content = Find(elementId);
    if (!content) {
        return E_INVALID_ARG;
    }
    content->custom = &element;
    return E_SUCCESS;
}

int CustomListItem::ElementAt(const Graphics::Point& pointInItem) const
{
    if (!format_) {
        return -1;
    }
    for (const auto& slot : format_->Slots()) {
        if (slot.rect.Contains(pointInItem)) {
            return slot.id;
        }
    }
    return -1;
}

void CustomListItem::PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    ListItemBase::PaintItem(canvas, rect, status);
    if (!format_) {
        return;
    }
    int focused = status == LIST_ITEM_DRAWING_STATUS_NORMAL ? 0 : 1;
    for (const auto& content : contents_) {
        const auto& slots = format_->Slots();
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.id == content->id; });
        Rectangle at(rect.x + slot->rect.x, rect.y + slot->rect.y, slot->rect.width, slot->rect.height);
        if (content->custom) {
            Graphics::Canvas area;
            Internal::SubCanvas(canvas, at, area);
            const_cast<ICustomListElement*>(content->custom)
                ->DrawElement(area, Rectangle(0, 0, at.width, at.height),
                              focused ? CUSTOM_LIST_ITEM_STATUS_FOCUSED : CUSTOM_LIST_ITEM_STATUS_NORMAL);
        } else if (content->bitmaps[0]) {
            const Graphics::Bitmap& bitmap =
                focused && content->bitmaps[1] ? *content->bitmaps[1] : *content->bitmaps[0];
            Internal::DrawStretched(canvas, bitmap, at);
        } else {
            Internal::TextLook look;
            look.size = slot->textSize;
            look.color = slot->colors[focused];
            look.wrap = false;
            Internal::DrawTextBox(canvas, content->text, at, look);
        }
    }
}

// CustomList

CustomList::CustomList() { KeepRows(); }
CustomList::~CustomList() = default;

result CustomList::Construct(const Rectangle& rect, CustomListStyle style, bool itemDivider)
{
    style_ = style;
    return ConstructList(rect, itemDivider);
}

result CustomList::SetItemChecked(int index, bool check)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    rows_[static_cast<std::size_t>(index)].checked = check;
    return E_SUCCESS;
}

bool CustomList::IsItemChecked(int index) const
{
    return index >= 0 && index < GetItemCount() && rows_[static_cast<std::size_t>(index)].checked;
}

result CustomList::AddItem(const CustomListItem& item, int itemId)
{
    return InsertItemAt(GetItemCount(), item, itemId);
}

result CustomList::InsertItemAt(int index, const CustomListItem& item, int itemId)
{
    if (index < 0 || index > GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    // The list takes the item the application made.
    rows_.insert(rows_.begin() + index,
                 Row{std::unique_ptr<CustomListItem>(const_cast<CustomListItem*>(&item)), itemId});
    InsertRow(index);
    return E_SUCCESS;
}

result CustomList::SetItemAt(int index, const CustomListItem& item, int itemId)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    const bool checked = IsItemChecked(index);
    const bool enabled = IsItemEnabled(index);
    RemoveItemAt(index);
    const result r = InsertItemAt(index, item, itemId);
    SetItemChecked(index, checked);
    SetItemEnabled(index, enabled);
    return r;
}

result CustomList::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    // The row leaves the table before the list lays itself out again; its item goes last.
    std::unique_ptr<CustomListItem> gone = std::move(rows_[static_cast<std::size_t>(index)].item);
    rows_.erase(rows_.begin() + index);
    RemoveRow(index);
    return E_SUCCESS;
}

result CustomList::RemoveAllItems()
{
    rows_.clear();
    return UpdateList();
}

const CustomListItem* CustomList::GetItemAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? rows_[static_cast<std::size_t>(index)].item.get() : nullptr;
}

int CustomList::GetItemIdAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? rows_[static_cast<std::size_t>(index)].id : LIST_ITEM_UNSPECIFIED_ID;
}

void CustomList::AddCustomItemEventListener(ICustomItemEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void CustomList::RemoveCustomItemEventListener(ICustomItemEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

ListItemBase* CustomList::MakeRow(int row, int) { return rows_[static_cast<std::size_t>(row)].item.get(); }

result CustomList::SetItemEnabled(int index, bool enable)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    rows_[static_cast<std::size_t>(index)].enabled = enable;
    return E_SUCCESS;
}

bool CustomList::IsItemEnabled(int index) const
{
    return index >= 0 && index < GetItemCount() && rows_[static_cast<std::size_t>(index)].enabled;
}

void CustomList::RowTapped(int row, int elementId)
{
    if (row >= 0 && row < GetItemCount() && !IsItemEnabled(row)) {
        return;
    }
    int itemId = GetItemIdAt(row);
    ItemStatus status = ITEM_SELECTED;
    if (style_ == CUSTOM_LIST_STYLE_MARK && row >= 0 && row < GetItemCount()) {
        const bool check = !IsItemChecked(row);
        SetItemChecked(row, check);
        status = check ? ITEM_CHECKED : ITEM_UNCHECKED;
    } else if (style_ == CUSTOM_LIST_STYLE_RADIO && row >= 0 && row < GetItemCount()) {
        // One row of a radio list is checked: the one tapped last.
        for (int other = 0; other < GetItemCount(); ++other) {
            SetItemChecked(other, other == row);
        }
        status = ITEM_CHECKED;
    }
    Internal::Notify(*this, listeners_, [&](ICustomItemEventListener& listener) {
        if (elementId >= 0) {
            listener.OnItemStateChanged(*this, row, itemId, elementId, status);
        } else {
            listener.OnItemStateChanged(*this, row, itemId, status);
        }
    });
}

}  // namespace Kwd::Ui::Controls
