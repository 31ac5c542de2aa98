#include "shell/gostra_gender_select_popup.h"

#include <memory>

#include "engine/gostra_log.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kMaleElement = 7000;
constexpr int kFemaleElement = 7001;

}  // namespace

void GostraGenderSelectPopup::SetTitle()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_SELECT_GENDER");
}

result GostraGenderSelectPopup::CreateDetail()
{
    size_.height = 10;
    SetTitle();
    CreateInformationLabel();
    result r = CreateSortbyListView();
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraGenderSelectPopup::CreateInformationLabel()
{
    const String text =
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_GENDER_INFORMATION_REQUIRED_FOR_RELEVANT_RECOMMENDATIONS");
    int measured = 0;
    GostraViewUtil::GetTextHeight(size_.width - 20, 34, text, measured);
    auto label = std::make_unique<Label>();
    result r = label->Construct(Rectangle(10, size_.height, 368, measured + 34), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
        r = body_->AddControl(*label);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    label.release();
    size_.height += measured + 34;
    return E_SUCCESS;
}

result GostraGenderSelectPopup::CreateSortbyListView()
{
    auto list = std::make_unique<ListView>();
    result r = list->Construct(Rectangle(0, size_.height, 388, 200), true, false);
    if (!IsFailed(r)) {
        list->SetBackgroundColor(Color(255, 255, 255));
        r = list->SetItemProvider(*this);
    }
    if (!IsFailed(r)) {
        list->AddListViewItemEventListener(*this);
        r = body_->AddControl(*list);
    }
    if (IsFailed(r)) {
        return r;
    }
    list_ = list.release();
    size_.height += 210;
    return E_SUCCESS;
}

ListItemBase* GostraGenderSelectPopup::CreateItem(int index, int)
{
    if (index != 0 && index != 1) {
        return nullptr;
    }
    auto item = std::make_unique<CustomItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(440, 100), LIST_ANNEX_STYLE_RADIO))) {
        GostraLog("[GostraView] Failed to pItem->Construct()");
        return nullptr;
    }
    const Color black(0, 0, 0);
    const String text =
        GostraViewUtil::LocalizedString(index == 0 ? L"IDS_VENDRA_BODY_MALE" : L"IDS_VENDRA_BODY_FEMALE");
    if (IsFailed(item->AddElement(Rectangle(30, 20, 380, 60), index == 0 ? kMaleElement : kFemaleElement, text, 34,
                                  black, black, black, true))) {
        GostraLog("[GostraView] Failed to AddElement!!");
        return nullptr;
    }
    return item.release();
}

bool GostraGenderSelectPopup::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

result GostraGenderSelectPopup::CreateButton()
{
    result r = AddButton(Rectangle(10, size_.height, 174, 60), GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_OK"),
                         GOSTRA_BUTTON_OK, &ok_);
    if (!IsFailed(r)) {
        ok_->SetEnabled(false);
        r = AddButton(Rectangle(204, size_.height, 174, 60), GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_CANCEL"),
                      GOSTRA_BUTTON_CANCEL, &cancel_);
    }
    if (IsFailed(r)) {
        return r;
    }
    size_.height += 70;
    return E_SUCCESS;
}

result GostraGenderSelectPopup::Load()
{
    if (list_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    list_->UpdateList();
    if (param_.HasParam(VP_GENDER) && !IsFailed(param_.GetParam(VP_GENDER, preselected_)) &&
        (preselected_ == 0 || preselected_ == 1)) {
        list_->SetItemChecked(preselected_, true);
    }
    return E_SUCCESS;
}

void GostraGenderSelectPopup::OnListViewItemStateChanged(ListView& listView, int index, int, ListItemStatus)
{
    if (index != 0 && index != 1) {
        return;
    }
    listView.SetItemChecked(0, false);
    listView.SetItemChecked(1, false);
    result r = listView.SetItemChecked(index, true);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed to __pListView->SetItemChecked");
        return;
    }
    SetReturnValue(index == 0 ? GOSTRA_RETURN_MALE : GOSTRA_RETURN_FEMALE);
    chosen_ = true;
    if (ok_ != nullptr) {
        ok_->SetEnabled(true);
        ok_->RequestRedraw(true);
    }
}

void GostraGenderSelectPopup::Finish(GostraReturnValueId value)
{
    SetReturnValue(value);
    // The list and the buttons go before the popup does: nothing of them may answer while it
    // closes.
    ok_ = cancel_ = nullptr;
    list_ = nullptr;
    CleanControls();
    Close();
}

void GostraGenderSelectPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_OK) {
        Finish(chosen_ ? ReturnValue() : GOSTRA_RETURN_NO_CHOICE);
    } else if (actionId == GOSTRA_BUTTON_CANCEL) {
        Finish(GOSTRA_RETURN_NO_CHOICE);
    }
}
