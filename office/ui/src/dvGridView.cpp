#include "ui/dvGridView.h"

#include <algorithm>

#include "ui/dvButtonWidget.h"
#include "ui/dvLayout.h"

void dvGridView::SetGridInfo(uint32_t rows, uint32_t columns)
{
    rows_ = rows != 0 ? rows : 1;
    columns_ = columns != 0 ? columns : 1;
}

void dvGridView::GetItemLayoutInfo(uint32_t position, uint16_t* x, uint16_t* y, uint16_t* width, uint16_t* height)
{
    tq_tagRECT client{};
    GetClientRect(&client);
    const auto span = [](int32_t from, int32_t to) { return static_cast<uint32_t>(std::max(0, to - from + 1)); };
    const auto cellWidth = static_cast<uint16_t>(span(client.left, client.right) / columns_);
    const auto cellHeight = static_cast<uint16_t>(span(client.top, client.bottom) / rows_);
    if (x != nullptr) {
        *x = static_cast<uint16_t>(position % columns_ * cellWidth);
    }
    if (y != nullptr) {
        *y = static_cast<uint16_t>(position / columns_ * cellHeight);
    }
    if (width != nullptr) {
        *width = cellWidth;
    }
    if (height != nullptr) {
        *height = cellHeight;
    }
}

dvGridItemWidget* dvGridView::FindWidgetByItemPosition(uint32_t position) const
{
    for (dvWidget* w = GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->GetType() == kDvGridItemWidget) {
            auto* item = static_cast<dvGridItemWidget*>(w);
            if (item->GetItemPosition() == position) {
                return item;
            }
        }
    }
    return nullptr;
}

void dvGridView::OnLayoutChanged(const dvLayout& layout)
{
    dvViewGroup::OnLayoutChanged(layout);
    for (dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->GetType() != kDvGridItemWidget) {
            continue;
        }
        uint16_t x = 0, y = 0, width = 0, height = 0;
        GetItemLayoutInfo(static_cast<dvGridItemWidget*>(w)->GetItemPosition(), &x, &y, &width, &height);
        w->SetMargin(0, 0, dvUnit::kUnset, dvUnit::kUnset);
        w->SetWidth(dvUnit::kUnset);
        w->SetHeight(dvUnit::kUnset);
        w->UpdateSize(dvRect(0, 0, width - 1, height - 1));
        // The cell's size less the item's paddings is kept: filling would take the layout's
        // whole width and height again in the re-layout below.
        w->SetWidth(w->GetWidth());
        w->SetHeight(w->GetHeight());
        w->SetMargin(x, y, dvUnit::kUnset, dvUnit::kUnset);
        w->RequestLayout();
    }
}
