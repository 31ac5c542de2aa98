#include "kwd/ui/controls/icon_list_view.h"

#include <algorithm>

#include "listeners.h"
#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

namespace {

constexpr int kCellMargin = 8;
constexpr int kCaptionHeight = 30;

}  // namespace

IconListViewItem::IconListViewItem() = default;
IconListViewItem::~IconListViewItem() = default;

result IconListViewItem::Construct(const Graphics::Bitmap& bitmap, const Base::String* pText,
                                   const Graphics::Bitmap* pSelectedBitmap, const Graphics::Bitmap* pHighlightedBitmap)
{
    if (bitmap.GetWidth() == 0) {
        return E_INVALID_ARG;
    }
    bitmaps_[0] = Internal::CopyBitmap(&bitmap);
    bitmaps_[1] = Internal::CopyBitmap(pSelectedBitmap);
    bitmaps_[2] = Internal::CopyBitmap(pHighlightedBitmap);
    text_ = pText ? *pText : Base::String();
    return E_SUCCESS;
}

IconListViewItem* IconListViewItem::CreateIconListItemN(const Graphics::Bitmap& bitmap, const Base::String* pText,
                                                        const Graphics::Bitmap* pSelectedBitmap,
                                                        const Graphics::Bitmap* pHighlightedBitmap)
{
    auto item = std::make_unique<IconListViewItem>();
    result r = item->Construct(bitmap, pText, pSelectedBitmap, pHighlightedBitmap);
    SetLastResult(r);
    return IsFailed(r) ? nullptr : item.release();
}

void IconListViewItem::PaintCell(Graphics::Canvas& canvas, const Rectangle& cell, bool pressed) const
{
    if (pressed) {
        canvas.FillRoundRectangle(Metrics::kListPressed, cell, Graphics::Dimension(8, 8));
    }
    const Graphics::Bitmap& bitmap = pressed && bitmaps_[1] ? *bitmaps_[1] : *bitmaps_[0];
    int pictureHeight = cell.height - 2 * kCellMargin - (text_.IsEmpty() ? 0 : kCaptionHeight);
    canvas.DrawBitmap(
        Rectangle(cell.x + kCellMargin, cell.y + kCellMargin, cell.width - 2 * kCellMargin, pictureHeight), bitmap);
    if (!text_.IsEmpty()) {
        Internal::TextLook look;
        look.size = 22;
        look.horizontal = ALIGNMENT_CENTER;
        look.wrap = false;
        Internal::DrawTextBox(
            canvas, text_,
            Rectangle(cell.x, cell.y + cell.height - kCaptionHeight - kCellMargin / 2, cell.width, kCaptionHeight),
            look);
    }
}

namespace {

// One line of cells: the provider's items for the line, handed back when it goes.
class IconLine : public ListItemBase {
public:
    IconLine(int width, int cellWidth, int cellHeight, int first) : cellWidth_(cellWidth), first_(first)
    {
        ConstructItem(Graphics::Dimension(width, cellHeight));
    }
    // A line the list deletes itself (with the list) takes its cells along.
    ~IconLine() override
    {
        for (IconListViewItem* cell : cells) {
            delete cell;
        }
    }
    std::vector<IconListViewItem*> cells;
    int first() const { return first_; }
    int pressed = -1;

    void PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status) override
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i]) {
                Rectangle cell(rect.x + static_cast<int>(i) * cellWidth_, rect.y, cellWidth_, rect.height);
                cells[i]->PaintCell(canvas, cell, status == LIST_ITEM_DRAWING_STATUS_PRESSED);
            }
        }
    }
    int ElementAt(const Graphics::Point& point) const override
    {
        int column = point.x / std::max(1, cellWidth_);
        return column >= 0 && column < static_cast<int>(cells.size()) ? column : -1;
    }

private:
    int cellWidth_;
    int first_;
};

}  // namespace

IconListView::IconListView() = default;
IconListView::~IconListView() = default;

result IconListView::Construct(const Rectangle& rect, const Graphics::Dimension& itemBitmapSize, IconListViewStyle)
{
    if (itemBitmapSize.width <= 0 || itemBitmapSize.height <= 0) {
        return E_INVALID_ARG;
    }
    cell_ = Graphics::Dimension(itemBitmapSize.width + 2 * kCellMargin, itemBitmapSize.height + 2 * kCellMargin);
    return ConstructList(rect, false);
}

int IconListView::Columns() const { return std::max(1, GetWidth() / cell_.width); }

result IconListView::SetItemProvider(IIconListViewItemProvider& provider)
{
    provider_ = &provider;
    return UpdateList();
}

void IconListView::AddIconListViewItemEventListener(IIconListViewItemEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void IconListView::RemoveIconListViewItemEventListener(IIconListViewItemEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

int IconListView::CountRows()
{
    items_ = provider_ ? std::max(0, provider_->GetItemCount()) : 0;
    return (items_ + Columns() - 1) / Columns();
}

ListItemBase* IconListView::MakeRow(int row, int width)
{
    int columns = Columns();
    auto* line = new IconLine(width, GetWidth() / columns, cell_.height, row * columns);
    for (int i = row * columns; i < std::min(items_, (row + 1) * columns); ++i) {
        line->cells.push_back(provider_ ? provider_->CreateItem(i) : nullptr);
    }
    return line;
}

void IconListView::DropRow(int, ListItemBase* item, int)
{
    auto* line = static_cast<IconLine*>(item);
    for (std::size_t i = 0; i < line->cells.size(); ++i) {
        IconListViewItem* cell = line->cells[i];
        if (cell && !(provider_ && provider_->DeleteItem(line->first() + static_cast<int>(i), cell))) {
            delete cell;
        }
    }
    line->cells.clear();
    delete line;
}

void IconListView::RowTapped(int row, int elementId)
{
    if (elementId < 0) {
        return;
    }
    int index = row * Columns() + elementId;
    if (index >= items_) {
        return;
    }
    Internal::Notify(*this, listeners_, [&](IIconListViewItemEventListener& listener) {
        listener.OnIconListViewItemStateChanged(*this, index, ICON_LIST_VIEW_ITEM_SELECTED);
    });
}

result IconListView::RefreshList(int index, ListRefreshType)
{
    if (index < 0 || index > items_) {
        return E_OUT_OF_RANGE;
    }
    // Cells move between lines as items come and go: the grid is remade.
    return UpdateList();
}

}  // namespace Kwd::Ui::Controls
