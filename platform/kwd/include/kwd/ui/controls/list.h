#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/list_view.h"

namespace Kwd::Ui::Controls {

enum ListStyle { LIST_STYLE_NORMAL = 0, LIST_STYLE_NUMBER, LIST_STYLE_RADIO, LIST_STYLE_MARK };
enum ListItemFormat {
    LIST_ITEM_SINGLE_TEXT = 0,
    LIST_ITEM_SINGLE_IMAGE,
    LIST_ITEM_SINGLE_IMAGE_TEXT,
    LIST_ITEM_DOUBLE_TEXT,
    LIST_ITEM_DOUBLE_IMAGE_TEXT
};

// A list of rows of one or two texts and pictures that the application adds itself.
class List : public ListBase {
public:
    List();
    ~List() override;
    result Construct(const Graphics::Rectangle& rect, ListStyle style, ListItemFormat itemFormat, int row1Height,
                     int row2Height, int column1Width, int column2Width);
    result AddItem(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                   const Graphics::Bitmap* pBitmap2, int itemId = LIST_ITEM_UNSPECIFIED_ID);
    result SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                     const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2,
                     int itemId = LIST_ITEM_UNSPECIFIED_ID);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    int GetItemIdAt(int index) const;
    void AddItemEventListener(IItemEventListener& listener);
    void RemoveItemEventListener(IItemEventListener& listener);

protected:
    int CountRows() override { return GetItemCount(); }
    ListItemBase* MakeRow(int row, int width) override;
    void RowTapped(int row, int elementId) override;

private:
    class Row;
    std::unique_ptr<Row> MakeItem(const Base::String* pText1, const Base::String* pText2,
                                  const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId) const;
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<IItemEventListener*> listeners_;
    int rowHeights_[2] = {100, 0};
    int columnWidths_[2] = {480, 0};
};

}  // namespace Kwd::Ui::Controls
