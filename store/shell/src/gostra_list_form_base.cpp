#include "shell/gostra_list_form_base.h"

#include "shell/gostra_custom_list_item.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr GostraBitmapId kSearchBarBitmap = 13050;
constexpr GostraBitmapId kNoDataPicture = 13074;
const wchar_t* const kSearchLabelName = L"SEARCH_LABEL_NAME";
constexpr int kNoDataPanelX = 80;
constexpr int kNoDataPanelY = 162;
constexpr int kNoDataPanelLowerY = 262;

// Adds `control` to `parent`, or deletes it; the result says which.
result AddOrDelete(Kwd::Ui::Container& parent, Kwd::Ui::Control* control)
{
    result r = parent.AddControl(*control);
    if (IsFailed(r)) {
        delete control;
    }
    return GostraViewFailed(r);
}

}  // namespace

GostraListFormBase::GostraListFormBase() { ids_.Construct(10); }

GostraListFormBase::~GostraListFormBase() { ids_.RemoveAll(); }

Rectangle GostraListFormBase::ListRect() const
{
    const Rectangle client = ClientRect();
    return Rectangle(client.x, listTop_, client.width, client.height - listTop_);
}

String GostraListFormBase::IdAt(int index) const
{
    String id;
    ids_.GetAt(index, id);
    return id;
}

result GostraListFormBase::Create()
{
    result r = GostraFormBase::Create();
    if (IsFailed(r)) {
        return r;
    }
    const Rectangle client = ClientRect();
    auto* label = new Label();
    r = label->Construct(Rectangle(client.x, client.height / 2 - 20, client.width, 40),
                         GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NO_DATA"));
    if (IsFailed(r)) {
        delete label;
        return GostraViewFailed(r);
    }
    label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    label->SetShowState(false);
    r = AddOrDelete(*this, label);
    if (IsFailed(r)) {
        return r;
    }
    noDataLabel_ = label;
    for (auto step : {&GostraListFormBase::CreateNoDataPanel, &GostraListFormBase::CreateSearchItem,
                      &GostraListFormBase::CreateListView, &GostraListFormBase::CreateList}) {
        if (step == &GostraListFormBase::CreateSearchItem) {
            SetBackgroundColor(Color(0, 0, 0, 255));
        }
        r = (this->*step)();
        if (IsFailed(r)) {
            return r;
        }
    }
    return CreateListItemFormat(100);
}

result GostraListFormBase::CreateSearchItem()
{
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    Kwd::Graphics::Bitmap* background = repository != nullptr ? repository->BitmapById(kSearchBarBitmap) : nullptr;
    if (background == nullptr) {
        return GostraViewMissing();
    }
    const int width = ClientRect().width;
    auto* bar = new Label();
    result r = bar->Construct(Rectangle(0, listTop_, width, kSearchBarHeight), String());
    if (IsFailed(r)) {
        delete bar;
        return GostraViewFailed(r);
    }
    bar->SetBackgroundBitmap(*background);
    bar->SetName(kSearchLabelName);
    bar->AddTouchEventListener(*this);
    r = AddOrDelete(*this, bar);
    if (IsFailed(r)) {
        return r;
    }
    auto* text = new Label();
    r = text->Construct(Rectangle(45, listTop_, width - 45, kSearchBarHeight),
                        GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_SEARCH"));
    if (IsFailed(r)) {
        delete text;
        return GostraViewFailed(r);
    }
    text->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    text->SetTextColor(Color(144, 148, 159, 255));
    text->SetName(kSearchLabelName);
    text->AddTouchEventListener(*this);
    r = AddOrDelete(*this, text);
    if (IsFailed(r)) {
        return r;
    }
    listTop_ += kSearchBarHeight;
    return E_SUCCESS;
}

result GostraListFormBase::CreateListView()
{
    auto* list = new ListView();
    result r = list->Construct(ListRect(), true, false);
    if (!IsFailed(r)) {
        r = list->SetItemProvider(*this);
    }
    if (IsFailed(r)) {
        delete list;
        return GostraViewFailed(r);
    }
    list->AddListViewItemEventListener(*this);
    r = AddOrDelete(*this, list);
    if (IsFailed(r)) {
        return r;
    }
    list->SetTextOfEmptyList(String());
    list->SetShowState(false);
    listView_ = list;
    return E_SUCCESS;
}

result GostraListFormBase::CreateList()
{
    auto* list = new CustomList();
    result r = list->Construct(ListRect(), CUSTOM_LIST_STYLE_NORMAL, true);
    if (IsFailed(r)) {
        delete list;
        return GostraViewFailed(r);
    }
    list->AddCustomItemEventListener(*this);
    list->SetTextOfEmptyList(String());
    r = AddOrDelete(*this, list);
    if (IsFailed(r)) {
        return r;
    }
    customList_ = list;
    return E_SUCCESS;
}

result GostraListFormBase::CreateNoDataPanel()
{
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    Kwd::Graphics::Bitmap* picture = repository != nullptr ? repository->BitmapById(kNoDataPicture) : nullptr;
    if (picture == nullptr) {
        return GostraViewMissing();
    }
    auto* panel = new Panel();
    result r = panel->Construct(Rectangle(kNoDataPanelX, kNoDataPanelY, 320, 280));
    if (IsFailed(r)) {
        delete panel;
        return GostraViewFailed(r);
    }
    auto* image = new Label();
    r = image->Construct(Rectangle(40, 0, 240, 240), String());
    if (!IsFailed(r)) {
        image->SetBackgroundBitmap(*picture);
        r = AddOrDelete(*panel, image);
    } else {
        delete image;
    }
    if (!IsFailed(r)) {
        auto* text = new Label();
        r = text->Construct(Rectangle(0, 240, 320, 40), GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NO_DATA"));
        if (!IsFailed(r)) {
            text->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
            r = AddOrDelete(*panel, text);
        } else {
            delete text;
        }
    }
    if (IsFailed(r)) {
        delete panel;
        return GostraViewFailed(r);
    }
    panel->SetShowState(false);
    r = AddOrDelete(*this, panel);
    if (IsFailed(r)) {
        return r;
    }
    noDataPanel_ = panel;
    return E_SUCCESS;
}

result GostraListFormBase::CreateListItemFormat(int height)
{
    auto format = std::make_unique<CustomListItemFormat>();
    result r = format->Construct();
    if (!IsFailed(r)) {
        r = format->AddElement(GOSTRA_LIST_TEXT_ELEMENT, Rectangle(12, 10, ClientRect().width - 24, height - 20));
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    itemFormat_ = std::move(format);
    return E_SUCCESS;
}

result GostraListFormBase::Load()
{
    SetShowNoData(false);
    return GostraFormBase::Load();
}

result GostraListFormBase::Clean()
{
    result r = GostraFormBase::Clean();
    hasMore_ = false;
    ids_.RemoveAll();
    SetShowNoData(false);
    SetShowNodata(false);
    SetShowNodataPosition(false);
    return r;
}

void GostraListFormBase::CleanControls()
{
    if (customList_ != nullptr) {
        customList_->RemoveAllItems();
    }
    if (listView_ != nullptr) {
        itemCount_ = 0;
        listView_->UpdateList();
    }
}

void GostraListFormBase::Redraw()
{
    if (customList_ != nullptr) {
        customList_->RequestRedraw(true);
    }
}

void GostraListFormBase::HandleButtonAction(int actionId)
{
    struct Sort {
        int action;
        result (GostraListFormBase::*send)();
        const char* failure;
    };
    static const Sort sorts[] = {
        {GOSTRA_BUTTON_SORT_BEST_SELLING, &GostraListFormBase::SendBestSellingRequest,
         "[GostraView] SendBestSellingRequest fail!!"},
        {GOSTRA_BUTTON_SORT_LOW_PRICE, &GostraListFormBase::SendLowPriceRequest,
         "[GostraView] SendLowPriceRequest fail!!"},
        {GOSTRA_BUTTON_SORT_RECENT, &GostraListFormBase::SendRecentRequest, "[GostraView] SendRecentRequest fail!!"},
        {GOSTRA_BUTTON_SORT_HIGH_RATING, &GostraListFormBase::SendHighratingRequest,
         "[GostraView] SendHighratingRequest fail!!"},
    };
    if (actionId == GOSTRA_BUTTON_SORT_NOTHING) {
        return;
    }
    for (const Sort& sort : sorts) {
        if (sort.action == actionId) {
            if (IsFailed((this->*sort.send)())) {
                GostraLog("%s", sort.failure);
            }
            return;
        }
    }
    GostraFormBase::HandleButtonAction(actionId);
}

result GostraListFormBase::AddTrailingRow(int height, const wchar_t* textId, bool enabled)
{
    if (customList_ == nullptr || !itemFormat_) {
        return GostraViewMissing();
    }
    auto* item = new GostraCustomListItem();
    result r = item->Construct(height);
    if (!IsFailed(r)) {
        r = item->SetItemFormat(*itemFormat_);
    }
    if (!IsFailed(r)) {
        r = item->SetGostraEnrichedTextListElement(GOSTRA_LIST_TEXT_ELEMENT, GostraViewUtil::LocalizedString(textId),
                                                   38, Color(255, 255, 255, 255), Kwd::Graphics::TEXT_ALIGNMENT_CENTER,
                                                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    }
    if (!IsFailed(r)) {
        r = customList_->AddItem(*item);
    }
    if (IsFailed(r)) {
        delete item;
        return GostraViewFailed(r);
    }
    // The loading row is drawn as it is and takes no tap.
    customList_->SetItemEnabled(customList_->GetItemCount() - 1, enabled);
    hasMore_ = true;
    Redraw();
    return E_SUCCESS;
}

result GostraListFormBase::AddMoreButton(int height)
{
    if (hasMore_ || !keptResponse_) {
        return E_SUCCESS;
    }
    return AddTrailingRow(height, L"IDS_VENDRA_BODY_GET_MORE", true);
}

result GostraListFormBase::AddRetrievingButton() { return AddTrailingRow(100, L"IDS_VENDRA_BODY_LOADING_ING", false); }

result GostraListFormBase::RemoveMoreRetrievingButton()
{
    if (!hasMore_) {
        return E_SUCCESS;
    }
    if (customList_ == nullptr) {
        return GostraViewMissing();
    }
    result r = customList_->RemoveItemAt(customList_->GetItemCount() - 1);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    hasMore_ = false;
    Redraw();
    return E_SUCCESS;
}

int GostraListFormBase::StartNum()
{
    if (customList_ == nullptr) {
        GostraViewMissing();
        return static_cast<int>(E_FAILURE);
    }
    return customList_->GetItemCount() - (hasMore_ ? 1 : 0) + 1;
}

int GostraListFormBase::EndNum() { return StartNum() + kPageSize - 1; }

int GostraListFormBase::ProductListRequestStartNum()
{
    if (listView_ == nullptr) {
        return 1;
    }
    return listView_->GetItemCount() - (hasMore_ ? 1 : 0) + 1;
}

int GostraListFormBase::ProductListRequestEndNum() { return ProductListRequestStartNum() + kPageSize - 1; }

result GostraListFormBase::SetShowNoData(bool show)
{
    if (customList_ == nullptr || noDataLabel_ == nullptr) {
        return GostraViewMissing();
    }
    if (noDataLabel_->GetShowState() == show) {
        return E_SUCCESS;
    }
    customList_->SetShowState(!show);
    noDataLabel_->SetShowState(show);
    RequestRedraw(true);
    return E_SUCCESS;
}

result GostraListFormBase::SetShowNodata(bool show)
{
    if (listView_ == nullptr) {
        return GostraViewMissing();
    }
    listView_->SetShowState(!show);
    if (noDataPanel_ == nullptr) {
        return GostraViewMissing();
    }
    noDataPanel_->SetShowState(show);
    RequestRedraw(true);
    return E_SUCCESS;
}

result GostraListFormBase::SetShowNodataPosition(bool lower)
{
    if (noDataPanel_ == nullptr) {
        return GostraViewMissing();
    }
    noDataPanel_->SetPosition(kNoDataPanelX, lower ? kNoDataPanelLowerY : kNoDataPanelY);
    RequestRedraw(true);
    return E_SUCCESS;
}

result GostraListFormBase::SendMoreRequest()
{
    if (customList_ == nullptr) {
        return GostraViewMissing();
    }
    RemoveMoreRetrievingButton();
    AddRetrievingButton();
    Redraw();
    return SendInitialRequest();
}

result GostraListFormBase::FillError(CGostraRespErrorBase* error)
{
    RemoveMoreRetrievingButton();
    AddMoreButton(100);
    if (listView_ != nullptr) {
        SetShowNodata(listView_->GetItemCount() == 0);
    }
    return GostraFormBase::FillError(error);
}

result GostraListFormBase::FillImage(CGostraRespImgBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    const int index = FindImageUrlIndex(response->GetImgPath());
    if (index < 0) {
        return E_SUCCESS;
    }
    result r = GostraFormBase::FillImage(response);
    if (IsFailed(r)) {
        return r;
    }
    if (listView_ != nullptr && IsFailed(listView_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
        GostraLog("[GostraView] [%s] Failed to draw image", __func__);
    }
    return E_SUCCESS;
}

bool GostraListFormBase::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void GostraListFormBase::OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                                        const Kwd::Ui::TouchEventInfo&)
{
    if (source.GetName() != String(kSearchLabelName)) {
        return;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] pViewManager is null!!");
        return;
    }
    manager->StackForm(GOSTRA_FORM_SEARCH_LIST, nullptr);
}
