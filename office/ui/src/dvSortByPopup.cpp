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
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvListView* list = GetList();
    dvFileNavigator* navigator = dvFileNavigator::instance();
    const int current = navigator != nullptr ? navigator->GetSortingMethod() : -1;
    for (unsigned long i = 0; i < list->GetItemNum(); ++i) {
        dvWidget* item = list->GetItem(i);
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
