#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/list_view.h"

namespace Kwd::Ui::Controls {

enum CustomListStyle { CUSTOM_LIST_STYLE_NORMAL = 0, CUSTOM_LIST_STYLE_RADIO, CUSTOM_LIST_STYLE_MARK };
enum CustomListItemStatus {
    CUSTOM_LIST_ITEM_STATUS_NORMAL = 0,
    CUSTOM_LIST_ITEM_STATUS_SELECTED,
    CUSTOM_LIST_ITEM_STATUS_FOCUSED
};

// An element of a custom list item that the application draws itself.
class ICustomListElement {
public:
    virtual ~ICustomListElement() = default;
    virtual result DrawElement(const Graphics::Canvas& canvas, const Graphics::Rectangle& rect,
                               CustomListItemStatus itemStatus) = 0;
};

class ICustomItemEventListener {
public:
    virtual ~ICustomItemEventListener() = default;
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) = 0;
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, int elementId, ItemStatus status) = 0;
};

// Where the elements of custom list items lie and how their texts look, shared by items.
class CustomListItemFormat : public Base::Object {
public:
    CustomListItemFormat();
    ~CustomListItemFormat() override;
    result Construct();
    result AddElement(int elementId, const Graphics::Rectangle& rect);
    result AddElement(int elementId, const Graphics::Rectangle& rect, int textSize);
    result AddElement(int elementId, const Graphics::Rectangle& rect, int textSize,
                      const Graphics::Color& normalTextColor, const Graphics::Color& focusTextColor);
    struct Slot {
        int id;
        Graphics::Rectangle rect;
        int textSize;
        Graphics::Color colors[2];
    };
    const std::vector<Slot>& Slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
};

// A row of a custom list: its format's slots filled with texts, pictures or drawn elements.
class CustomListItem : public ListItemBase {
public:
    CustomListItem();
    ~CustomListItem() override;
    result Construct(int itemHeight);
    result SetItemFormat(const CustomListItemFormat& itemFormat);
    result SetElement(int elementId, const Base::String& text);
    result SetElement(int elementId, const Graphics::Bitmap& normalBitmap,
                      const Graphics::Bitmap* pFocusBitmap = nullptr);
    // The application keeps the element alive while the item lives.
    result SetElement(int elementId, const ICustomListElement& element);

    void PaintItem(Graphics::Canvas& canvas, const Graphics::Rectangle& rect, ListItemDrawingStatus status) override;
    int ElementAt(const Graphics::Point& pointInItem) const override;

private:
    struct Content;
    Content* Find(int elementId);
    std::unique_ptr<CustomListItemFormat> format_;
    std::vector<std::unique_ptr<Content>> contents_;
};

// A list whose rows the application adds itself (the list owns them).
class CustomList : public ListBase {
public:
    CustomList();
    ~CustomList() override;
    result Construct(const Graphics::Rectangle& rect, CustomListStyle style, bool itemDivider = true);
    result AddItem(const CustomListItem& item, int itemId = LIST_ITEM_UNSPECIFIED_ID);
    result InsertItemAt(int index, const CustomListItem& item, int itemId = LIST_ITEM_UNSPECIFIED_ID);
    result SetItemAt(int index, const CustomListItem& item, int itemId = LIST_ITEM_UNSPECIFIED_ID);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    const CustomListItem* GetItemAt(int index) const;
    int GetItemIdAt(int index) const;
    // A row's check mark: a tap turns it over in the mark style (and tells ITEM_CHECKED or
    // ITEM_UNCHECKED); an item set over a row keeps its mark.
    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    // A disabled row is drawn as its item says and reports no tap; it keeps its state when
    // an item is set over it.
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    void AddCustomItemEventListener(ICustomItemEventListener& listener);
    void RemoveCustomItemEventListener(ICustomItemEventListener& listener);

protected:
    int CountRows() override { return GetItemCount(); }
    ListItemBase* MakeRow(int row, int width) override;
    void RowTapped(int row, int elementId) override;

private:
    struct Row {
        std::unique_ptr<CustomListItem> item;
        int id;
        bool checked = false;
        bool enabled = true;
    };
    std::vector<Row> rows_;
    CustomListStyle style_ = CUSTOM_LIST_STYLE_NORMAL;
    std::vector<ICustomItemEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
