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

void IconListViewItem::PaintCell(Graphics::Canvas& canvas, const Rectangle& cell, bool pressed, int textSize) const
{
    if (pressed) {
        canvas.FillRoundRectangle(Metrics::kListPressed, cell, Graphics::Dimension(8, 8));
    }
    const Graphics::Bitmap& bitmap = pressed && bitmaps_[1] ? *bitmaps_[1] : *bitmaps_[0];
    const int captionHeight = std::max(kCaptionHeight, textSize + 8);
    int pictureHeight = cell.height - 2 * kCellMargin - (text_.IsEmpty() ? 0 : captionHeight);
    canvas.DrawBitmap(
        Rectangle(cell.x + kCellMargin, cell.y + kCellMargin, cell.width - 2 * kCellMargin, pictureHeight), bitmap);
    if (!text_.IsEmpty()) {
        Internal::TextLook look;
        look.size = textSize;
        look.horizontal = ALIGNMENT_CENTER;
        look.wrap = false;
        Internal::DrawTextBox(
            canvas, text_,
            Rectangle(cell.x, cell.y + cell.height - captionHeight - kCellMargin / 2, cell.width, captionHeight), look);
    }
}

namespace {

// One line of cells: the provider's items for the line, handed back when it goes.
class IconLine : public ListItemBase {
public:
    struct Layout {
        int left;
        int pitch;
        int cellWidth;
        int cellHeight;
        int textSize;
    };
    IconLine(int width, int lineHeight, const Layout& layout, int first) : layout_(layout), first_(first)
    {
        ConstructItem(Graphics::Dimension(width, lineHeight));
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
                cells[i]->PaintCell(canvas, CellRect(rect, static_cast<int>(i)),
                                    status == LIST_ITEM_DRAWING_STATUS_PRESSED, layout_.textSize);
            }
        }
    }
    int ElementAt(const Graphics::Point& point) const override
    {
        // Margins and the room between cells belong to no cell.
        const int from = point.x - layout_.left;
        if (from < 0 || point.y >= layout_.cellHeight) {
            return -1;
        }
        const int column = from / std::max(1, layout_.pitch);
        return column < static_cast<int>(cells.size()) && from - column * layout_.pitch < layout_.cellWidth ? column
                                                                                                            : -1;
    }

private:
    Rectangle CellRect(const Rectangle& line, int column) const
    {
        return Rectangle(line.x + layout_.left + column * layout_.pitch, line.y, layout_.cellWidth, layout_.cellHeight);
    }

    Layout layout_;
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

int IconListView::Columns() const
{
    return std::max(1, (GetWidth() - 2 * margin_ + spacing_.width) / (cell_.width + spacing_.width));
}

// The cells of a line spread over the width the margins leave, as far apart as fits.
int IconListView::Pitch() const { return (GetWidth() - 2 * margin_ + spacing_.width) / Columns(); }

result IconListView::SetMargin(IconListViewMarginType, int margin)
{
    if (margin < 0 || 2 * margin >= GetWidth()) {
        return E_INVALID_ARG;
    }
    margin_ = margin;
    return UpdateList();
}

result IconListView::SetItemSpacing(int horizontal, int vertical)
{
    if (horizontal < 0 || vertical < 0) {
        return E_INVALID_ARG;
    }
    spacing_ = Graphics::Dimension(horizontal, vertical);
    return UpdateList();
}

result IconListView::SetItemTextSize(int size)
{
    if (size <= 0) {
        return E_INVALID_ARG;
    }
    textSize_ = size;
    return UpdateList();
}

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
    const IconLine::Layout layout{margin_, Pitch(), std::max(1, Pitch() - spacing_.width), cell_.height, textSize_};
    auto* line = new IconLine(width, cell_.height + spacing_.height, layout, row * columns);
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
