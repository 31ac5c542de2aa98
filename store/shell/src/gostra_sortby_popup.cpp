#include "shell/gostra_sortby_popup.h"

#include <memory>

#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kSortListWidth = 440;
constexpr int kSortRowHeight = 100;

struct SortChoice {
    const wchar_t* label;
    short elementId;
    GostraReturnValueId value;
};

constexpr SortChoice kSortChoices[] = {
    {L"IDS_VENDRA_OPT2_BEST_SELLING", 6000, GOSTRA_RETURN_SORT_BEST_SELLING},
    {L"IDS_VENDRA_OPT2_PRICE_C_LOW_TO_HIGH", 6001, GOSTRA_RETURN_SORT_LOW_PRICE},
    {L"IDS_VENDRA_OPT2_MOST_RECENT", 6002, GOSTRA_RETURN_SORT_RECENT},
    {L"IDS_VENDRA_OPT2_RATING_C_HIGH_TO_LOW", 6003, GOSTRA_RETURN_SORT_HIGH_RATING},
};
constexpr int kPriceChoice = 1;

}  // namespace

void GostraSortbyPopup::SetTitle() { title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_OPT2_SORT_BY"); }

result GostraSortbyPopup::CreateDetail()
{
    size_.width = 0;
    size_.height = 10;
    SetTitle();
    result r = CreateSortbyListView();
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    size_.width += kSortListWidth;
    size_.height += itemCount_ == 4 ? 520 : 420;
    return E_SUCCESS;
}

result GostraSortbyPopup::CreateSortbyListView()
{
    const bool withoutPrice = param_.HasParam(VP_SORT_ALTERNATIVE);
    itemCount_ = 0;
    for (int choice = 0; choice < 4; ++choice) {
        if (withoutPrice && choice == kPriceChoice) {
            continue;
        }
        labels_[itemCount_] = GostraViewUtil::LocalizedString(kSortChoices[choice].label);
        elementIds_[itemCount_] = kSortChoices[choice].elementId;
        returnValues_[itemCount_] = kSortChoices[choice].value;
        ++itemCount_;
    }
    auto list = std::make_unique<ListView>();
    result r = list->Construct(Rectangle(0, 0, kSortListWidth, kSortRowHeight * itemCount_), true, false);
    if (!IsFailed(r)) {
        list->SetBackgroundColor(Color(255, 255, 255));
        r = list->SetItemProvider(*this);
    }
    if (!IsFailed(r)) {
        list->AddListViewItemEventListener(*this);
        r = body_->AddControl(*list);
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    list_ = list.release();
    return E_SUCCESS;
}

ListItemBase* GostraSortbyPopup::CreateItem(int index, int)
{
    if (index < 0 || index >= itemCount_) {
        return nullptr;
    }
    auto item = std::make_unique<CustomItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(kSortListWidth, kSortRowHeight), LIST_ANNEX_STYLE_RADIO))) {
        GostraLog("[GostraView] Failed to pItem->Construct()");
        return nullptr;
    }
    const Color black(0, 0, 0);
    if (IsFailed(item->AddElement(Rectangle(30, 20, 280, 60), elementIds_[index], labels_[index], 34, black, black,
                                  black, true))) {
        GostraLog("[GostraView] [%s] Failed to add element", __func__);
        return nullptr;
    }
    return item.release();
}

bool GostraSortbyPopup::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

result GostraSortbyPopup::CreateButton()
{
    const int y = itemCount_ == 4 ? 430 : 330;
    return AddButton(Rectangle(60, y, 320, 60), L"IDS_VENDRA_SK_CANCEL", GOSTRA_BUTTON_CANCEL);
}

result GostraSortbyPopup::Load()
{
    if (list_ == nullptr) {
        return GostraViewMissing();
    }
    list_->UpdateList();
    result r = param_.GetParam(VP_SORT_ORDER, current_);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    // The three-item list lacks the price: the orders after it move up by one, and the
    // price itself falls back on the first.
    int row = current_;
    if (itemCount_ == 3 && current_ > 0) {
        row = current_ == kPriceChoice ? 0 : current_ - 1;
    }
    if (row >= 0 && row < itemCount_) {
        list_->SetItemChecked(row, true);
    }
    return E_SUCCESS;
}

void GostraSortbyPopup::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (list_ == nullptr) {
        GostraLog("[GostraView] __pListView is null!!");
        return;
    }
    if (index < 0 || index >= itemCount_) {
        return;
    }
    for (int i = 0; i < itemCount_; ++i) {
        list_->SetItemChecked(i, false);
    }
    if (IsFailed(list_->SetItemChecked(index, true))) {
        GostraLog("[GostraView] [%s] Failed to __pListView->SetItemChecked", __func__);
        return;
    }
    SetReturnValue(returnValues_[index]);
    Finish();
}

void GostraSortbyPopup::Finish()
{
    // The list goes before the popup does: nothing of it may answer while it closes.
    list_ = nullptr;
    CleanControls();
    if (GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView] pViewManager is null!!");
        return;
    }
    Close();
}

void GostraSortbyPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_CANCEL) {
        SetReturnValue(GOSTRA_RETURN_NO_CHOICE);
        Finish();
    }
}
