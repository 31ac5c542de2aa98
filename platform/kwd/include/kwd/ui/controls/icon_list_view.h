#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/list_view.h"

namespace Kwd::Ui::Controls {

class IconListView;

enum IconListViewStyle { ICON_LIST_VIEW_STYLE_NORMAL = 0, ICON_LIST_VIEW_STYLE_RADIO, ICON_LIST_VIEW_STYLE_MARK };
// The sides of the list a margin keeps free: left and right alike.
enum IconListViewMarginType { ICON_LIST_VIEW_MARGIN_SIDES = 0 };
enum IconListViewItemStatus {
    ICON_LIST_VIEW_ITEM_CHECKED = 0,
    ICON_LIST_VIEW_ITEM_UNCHECKED,
    ICON_LIST_VIEW_ITEM_SELECTED,
    ICON_LIST_VIEW_ITEM_HIGHLIGHTED
};

// A picture with an optional caption, one cell of an icon list.
class IconListViewItem : public Base::Object {
public:
    IconListViewItem();
    ~IconListViewItem() override;
    result Construct(const Graphics::Bitmap& bitmap, const Base::String* pText = nullptr,
                     const Graphics::Bitmap* pSelectedBitmap = nullptr,
                     const Graphics::Bitmap* pHighlightedBitmap = nullptr);
    // A new item, or null with the last result set.
    static IconListViewItem* CreateIconListItemN(const Graphics::Bitmap& bitmap, const Base::String* pText = nullptr,
                                                 const Graphics::Bitmap* pSelectedBitmap = nullptr,
                                                 const Graphics::Bitmap* pHighlightedBitmap = nullptr);

    // Platform internal.
    void PaintCell(Graphics::Canvas& canvas, const Graphics::Rectangle& cell, bool pressed, int textSize) const;

private:
    std::unique_ptr<Graphics::Bitmap> bitmaps_[3];
    Base::String text_;
};

class IIconListViewItemProvider {
public:
    virtual ~IIconListViewItemProvider() = default;
    virtual int GetItemCount() = 0;
    virtual IconListViewItem* CreateItem(int index) = 0;
    virtual bool DeleteItem(int index, IconListViewItem* pItem) = 0;
};

class IIconListViewItemEventListener {
public:
    virtual ~IIconListViewItemEventListener() = default;
    virtual void OnIconListViewItemStateChanged(IconListView& view, int index, IconListViewItemStatus status) = 0;
};

// Pictures in a grid of cells of one size, as many a line as fit, made on demand a line at a
// time like the rows of a list.
class IconListView : public ListBase {
public:
    IconListView();
    ~IconListView() override;
    result Construct(const Graphics::Rectangle& rect, const Graphics::Dimension& itemBitmapSize,
                     IconListViewStyle style = ICON_LIST_VIEW_STYLE_NORMAL);
    result SetItemProvider(IIconListViewItemProvider& provider);
    void AddIconListViewItemEventListener(IIconListViewItemEventListener& listener);
    void RemoveIconListViewItemEventListener(IIconListViewItemEventListener& listener);
    result RefreshList(int index, ListRefreshType type);
    int GetItemCount() const { return items_; }
    // Room kept free at the list's sides; the cells of a line share what is left.
    result SetMargin(IconListViewMarginType type, int margin);
    int GetMargin(IconListViewMarginType) const { return margin_; }
    // Room between the cells of a line and between lines.
    result SetItemSpacing(int horizontal, int vertical);
    Graphics::Dimension GetItemSpacing() const { return spacing_; }
    // The captions' text size.
    result SetItemTextSize(int size);
    int GetItemTextSize() const { return textSize_; }

protected:
    int CountRows() override;
    ListItemBase* MakeRow(int row, int width) override;
    void DropRow(int row, ListItemBase* item, int width) override;
    void RowTapped(int row, int elementId) override;

private:
    int Columns() const;
    // From one cell's left edge to the next's.
    int Pitch() const;

    Graphics::Dimension cell_;
    int margin_ = 0;
    Graphics::Dimension spacing_{0, 0};
    int textSize_ = 22;
    int items_ = 0;
    IIconListViewItemProvider* provider_ = nullptr;
    std::vector<IIconListViewItemEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
