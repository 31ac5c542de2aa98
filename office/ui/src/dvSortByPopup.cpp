#include "ui/dvSortByPopup.h"

#include <new>

#include "ui/dvFileNavigator.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

// The items by id, in the list's order, and their labels.
struct SortByItem {
    const char* id;
    const char* label;
};
constexpr SortByItem kSortItems[] = {
    {"sortby_filename", "FILE_NAME"},
    {"sortby_date", "FORMAT_DATE"},
    {"sortby_size", "SORT_BY_SIZE"},
    {"sortby_type", "CHART_TYPE"},
};
constexpr int kSortItemCount = static_cast<int>(sizeof(kSortItems) / sizeof(kSortItems[0]));

// The method an item of that id stands for, or -1.
int SortMethodOf(const dvWidget& item)
{
    for (int method = 0; method < kSortItemCount; ++method) {
        if (item.IsID(kSortItems[method].id)) {
            return method;
        }
    }
    return -1;
}

}  // namespace

dvSortByPopup* dvSortByPopup::open(dvViewGroup* parent)
{
    return dvOpenCreated(new (std::nothrow) dvSortByPopup, parent);
}

int dvSortByPopup::Create(dvViewGroup* parent)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    list_ = dynamic_cast<dvListView*>(GetView()->FindViewGroupById("popup_menu_list"));
    dvViewGroup* title = GetView()->FindViewGroupById("popup_title_layout");
    dvWidget* close = title != nullptr ? title->FindWidgetById("popup_close_button") : nullptr;
    if (list_ == nullptr || close == nullptr) {
        return 0;
    }
    close->SetOnClickListener(this);
    list_->SetListEventListener(this);
    dvFileNavigator* navigator = dvFileNavigator::instance();
    const int current = navigator != nullptr ? navigator->GetSortingMethod() : -1;
    for (unsigned long i = 0; i < list_->GetItemNum(); ++i) {
        dvWidget* item = list_->GetItem(i);
        const int method = item != nullptr ? SortMethodOf(*item) : -1;
        if (method < 0) {
            continue;
        }
        const uint16_t* label = ui_strings::Get(kSortItems[method].label);
        if (auto* text = dynamic_cast<dvTextWidget*>(item->FindWidgetById("item_text"));
            text != nullptr && label != nullptr) {
            text->SetText(label);
        }
        if (dvWidget* check = item->FindWidgetById("img_check")) {
            check->SetVisible(method == current ? 1 : 0);
        }
    }
    return 1;
}

void dvSortByPopup::Destroy()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
        list_ = nullptr;
    }
    dvPopupWindow::Destroy();
}

int dvSortByPopup::OnListItemSelected(const dvListItem& item)
{
    const auto method = static_cast<int>(item.GetIndex());
    if (method >= kSortItemCount) {
        return 0;
    }
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->ChangeSortingMethod(method);
    }
    Close();
    return 1;
}

int dvSortByPopup::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("popup_close_button")) {
        Close();
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
