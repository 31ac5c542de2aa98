#include "kwd/ui/controls/list.h"

#include "listeners.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

// A row of a List: its texts on one or two lines, its pictures at the start of each.
class List::Row : public ListItemBase {
public:
    Row(int width, const int heights[2], const int widths[2]) : widths_{widths[0], widths[1]}
    {
        heights_[0] = heights[0];
        heights_[1] = heights[1];
        ConstructItem(Graphics::Dimension(width, heights[0] + heights[1]));
    }
    Base::String texts[2];
    std::unique_ptr<Graphics::Bitmap> bitmaps[2];
    int id = LIST_ITEM_UNSPECIFIED_ID;

    void PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status) override
    {
        ListItemBase::PaintItem(canvas, rect, status);
        int y = rect.y;
        for (int line = 0; line < 2; ++line) {
            if (heights_[line] <= 0) {
                continue;
            }
            int x = rect.x + 16;
            if (bitmaps[line]) {
                canvas.DrawBitmap(Graphics::Point(x, y + (heights_[line] - bitmaps[line]->GetHeight()) / 2),
                                  *bitmaps[line]);
                x += bitmaps[line]->GetWidth() + 12;
            }
            Internal::TextLook look;
            look.size = line == 0 ? 36 : 26;
            look.wrap = false;
            int width = widths_[0] > 0 ? std::min(widths_[0], rect.width) : rect.width;
            Internal::DrawTextBox(canvas, texts[line], Rectangle(x, y, rect.x + width - x - 16, heights_[line]), look);
            y += heights_[line];
        }
    }

private:
    int heights_[2];
    int widths_[2];
};

List::List() { KeepRows(); }
List::~List() = default;

result List::Construct(const Rectangle& rect, ListStyle, ListItemFormat, int row1Height, int row2Height,
                       int column1Width, int column2Width)
{
    if (row1Height <= 0 || row2Height < 0) {
        return E_INVALID_ARG;
    }
    rowHeights_[0] = row1Height;
    rowHeights_[1] = row2Height;
    columnWidths_[0] = column1Width;
    columnWidths_[1] = column2Width;
    return ConstructList(rect, true);
}

std::unique_ptr<List::Row> List::MakeItem(const Base::String* pText1, const Base::String* pText2,
                                          const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2,
                                          int itemId) const
{
    auto row = std::make_unique<Row>(GetWidth(), rowHeights_, columnWidths_);
    row->texts[0] = pText1 ? *pText1 : Base::String();
    row->texts[1] = pText2 ? *pText2 : Base::String();
    row->bitmaps[0] = Internal::CopyBitmap(pBitmap1);
    row->bitmaps[1] = Internal::CopyBitmap(pBitmap2);
    row->id = itemId;
    return row;
}

result List::AddItem(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                     const Graphics::Bitmap* pBitmap2, int itemId)
{
    rows_.push_back(MakeItem(pText1, pText2, pBitmap1, pBitmap2, itemId));
    InsertRow(GetItemCount() - 1);
    return E_SUCCESS;
}

result List::SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                       const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    std::unique_ptr<Row> old = std::move(rows_[static_cast<std::size_t>(index)]);
    rows_[static_cast<std::size_t>(index)] = MakeItem(pText1, pText2, pBitmap1, pBitmap2, itemId);
    RemakeRow(index);
    return E_SUCCESS;
}

result List::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    std::unique_ptr<Row> gone = std::move(rows_[static_cast<std::size_t>(index)]);
    rows_.erase(rows_.begin() + index);
    RemoveRow(index);
    return E_SUCCESS;
}

result List::RemoveAllItems()
{
    std::vector<std::unique_ptr<Row>> gone;
    gone.swap(rows_);
    return UpdateList();
}

int List::GetItemIdAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? rows_[static_cast<std::size_t>(index)]->id : LIST_ITEM_UNSPECIFIED_ID;
}

void List::AddItemEventListener(IItemEventListener& listener) { Internal::AddOnce(listeners_, listener); }

void List::RemoveItemEventListener(IItemEventListener& listener) { Internal::RemoveFrom(listeners_, listener); }

ListItemBase* List::MakeRow(int row, int) { return rows_[static_cast<std::size_t>(row)].get(); }

void List::RowTapped(int row, int)
{
    int itemId = GetItemIdAt(row);
    Internal::Notify(*this, listeners_, [&](IItemEventListener& listener) {
        listener.OnItemStateChanged(*this, row, itemId, ITEM_SELECTED);
    });
}

}  // namespace Kwd::Ui::Controls
