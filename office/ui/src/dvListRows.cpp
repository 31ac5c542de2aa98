#include "ui/dvListRows.h"

#include "ui/dvLayout.h"
#include "ui/dvListView.h"
#include "ui/dvMenu.h"
#include "ui/dvWidget.h"

dvWidget* dvListRows::RowOf(const dvWidget& widget)
{
    const dvLayout* layout = widget.GetParentLayout();
    dvWidget* parent = layout != nullptr ? layout->GetParentWidget() : nullptr;
    return parent != nullptr ? parent : const_cast<dvWidget*>(&widget);
}

bool dvListRows::IndexOf(const dvWidget& widget, unsigned long& index)
{
    const auto* item = dynamic_cast<const dvListItem*>(RowOf(widget)->GetUserData());
    if (item == nullptr) {
        return false;
    }
    index = item->GetIndex();
    return true;
}

dvContextMenu* dvListRows::OpenContextMenu(dvViewGroup* owner, dvListView* list, unsigned long index,
                                           const char* layoutId, dvIMenuEventListener* listener)
{
    if (list == nullptr) {
        return nullptr;
    }
    dvRect box;
    if (dvWidget* row = list->GetItem(index)) {
        row->GetRect(box);
    }
    tq_tagRECT window{};
    list->GetWindowRect(&window, kMfRectWindow);
    int viewX = 0, viewY = 0;
    list->GetViewPort(&viewX, &viewY);
    const int top = box.top - viewY, bottom = box.bottom - viewY;
    const bool upper = (top + bottom) / 2 < (window.bottom - window.top) / 2;
    constexpr int kUnset = dvContextMenu::kUnset;
    return dvContextMenu::open(owner, layoutId, listener, kUnset, upper ? window.top + top : kUnset, kUnset,
                               upper ? kUnset : window.bottom - bottom - window.top, 1);
}
