#include "shell/gostra_purchased_list_form.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "protocol/gostra_sizes.h"
#include "kwd/ui/controls/popup.h"
#include "shell/gostra_custom_list_item.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "store_update_badge.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr GostraBitmapId kUpdateBadge = 13025;
constexpr GostraBitmapId kUpdateButton = 13026;
constexpr GostraBitmapId kUpdateButtonPressed = 13027;
constexpr int kFirstPageImageSize = 128;
const Color kTitleColour(255, 255, 255, 255);

long long SizeOf(double bytes) { return GostraSizeToInt64(bytes); }

}  // namespace

GostraPurchasedListForm::GostraPurchasedListForm()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_DOWNLOADS_M_LIST");
    formStyle_ = Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_HEADER |
                 Kwd::Ui::Controls::FORM_STYLE_FOOTER;
}

GostraPurchasedListForm::~GostraPurchasedListForm()
{
    orderIds_.RemoveAll();
    delete updateButton_;
    delete updateButtonPressed_;
}

result GostraPurchasedListForm::Load()
{
    result r = GostraViewUtil::GetPackageStringsAndCounts(preloadApps_, preloadCount_, postloadApps_, postloadCount_);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    return GostraProductListFormBase::Load();
}

result GostraPurchasedListForm::SendInitialRequest() { return SendPurchaseListExRequest(); }

result GostraPurchasedListForm::SendPurchaseListExRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return GostraViewMissing();
    }
    CGostraReqSpecUpgradeListEx request;
    const int start = ProductListRequestStartNum();
    request.SetStartNum(start);
    request.SetEndNum(start + kPageSize - 1);
    request.SetImgSize(kFirstPageImageSize, kFirstPageImageSize);
    request.SetContentType(contentTypeFilter_);
    request.SetPredeployed(config->preDeployment);
    request.SetImei(config->GetImei());
    request.SetAlignOrder(EGOSTRA_ALIGN_UPDATED);
    request.SetPreloadApp(preloadApps_, preloadCount_);
    request.SetPostloadApp(postloadApps_, postloadCount_);
    return GostraViewFailed(SendRequest(EGOSTRA_INTERFACE_SPEC, request));
}

result GostraPurchasedListForm::Clean()
{
    result r = GostraProductListFormBase::Clean();
    orderIds_.RemoveAll();
    updateAllShown_ = false;
    return r;
}

result GostraPurchasedListForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_PURCHASE_LIST_EX: return FillPurchaseList(response);
        case EGOSTRA_FUNC_DOWNLOAD:
        case EGOSTRA_FUNC_DOWNLOAD_EX: return FillPurchasedDownload(response);
        default: return GostraProductListFormBase::FillForm(response);
    }
}

result GostraPurchasedListForm::FillPurchaseList(CGostraRespSpecBase* response)
{
    result r = GostraProductListFormBase::FillForm(response);
    // The order ids follow the held elements one for one, whatever the rows did.
    for (int i = orderIds_.GetCount(); i < HeldProductCount(); ++i) {
        CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(i);
        orderIds_.Add(element != nullptr ? element->GetOrderId() : String());
    }
    return r;
}

result GostraPurchasedListForm::FillPurchasedDownload(CGostraRespSpecBase* response)
{
    const auto* address = dynamic_cast<const CGostraRespSpecDownloadUri*>(response);
    int index = -1;
    if (address == nullptr || IsFailed(ids_.IndexOf(address->GetProductId(), index))) {
        GostraLog("[GostraView] download answer for a product not listed");
        return E_FAILURE;
    }
    CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(index);
    if (element == nullptr) {
        return GostraViewMissing();
    }
    if (element->GetUpdateFlag()) {
        if (element->GetLoadType() == 2) {
            result r = GostraLowerStoreUpdateBadge();
            if (IsFailed(r)) {
                return r;
            }
        }
        element->SetUpdateFlag(false);
    }
    const double contentSize = address->GetContentsSize() > 0 ? address->GetContentsSize() : element->GetContentsSize();
    const double installSize = address->GetInstallSize() > 0 ? address->GetInstallSize() : element->GetInstallSize();
    const String name = address->GetProductName().IsEmpty() ? element->GetProductName() : address->GetProductName();
    result r =
        SendDownloadRequest(address->GetDownloadUri(), contentSize, installSize, element->GetProductId(), name,
                            element->GetGuid(), element->GetOrderId(), element->GetProductImgUrl(), ImagePathAt(index),
                            element->GetLoadType(), element->contentType, element->GetVersion());
    if (listView_ != nullptr) {
        listView_->RefreshList(firstProductRow_ + index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    return GostraViewFailed(r);
}

CGostraRespSpecPurchaseProductElement* GostraPurchasedListForm::GetPurchasedProductElement(int index)
{
    auto* element = dynamic_cast<CGostraRespSpecPurchaseProductElement*>(GetProductElement(index));
    if (element == nullptr) {
        GostraLog("[GostraView] no purchased product at %d", index);
    }
    return element;
}

result GostraPurchasedListForm::GetInstalledUpdatedFlagOf(const CGostraRespSpecPurchaseProductElement* element,
                                                          bool& installed, bool& updatable)
{
    installed = updatable = false;
    if (element == nullptr) {
        return GostraViewMissing();
    }
    String version;
    result r = GostraViewUtil::CheckAppInstalled(element->contentType, element->GetGuid(), installed, version);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    if (installed) {
        int order = 0;
        updatable = element->GetUpdateFlag() &&
                    !IsFailed(GostraViewUtil::CompareVersionString(version, element->GetVersion(), order)) && order < 0;
        return E_SUCCESS;
    }
    const int loadType = element->GetLoadType();
    updatable = element->GetUpdateFlag() && loadType != 0 && loadType != 2 && loadType != 3;
    return E_SUCCESS;
}

ListItemBase* GostraPurchasedListForm::CreateItem(int index, int itemWidth)
{
    if (hasMore_ && index == moreRowIndex_) {
        return GostraProductListFormBase::CreateItem(index, itemWidth);
    }
    ListItemBase* row = CreatePurchasedRow(index - firstProductRow_);
    if (row == nullptr) {
        GostraLog("[GostraView] Failed to [%s]", __func__);
    }
    return row;
}

ListItemBase* GostraPurchasedListForm::CreatePurchasedRow(int index)
{
    CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(index);
    if (element == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<CustomItem>();
    result r = item->Construct(Dimension(ClientRect().width, kRowHeight), listItemStyle_);
    if (!IsFailed(r)) {
        r = DrawPurchasedProductIcon(element, item.get());
    }
    if (!IsFailed(r)) {
        r = DrawPurchasedProductTitle(element, item.get());
    }
    if (!IsFailed(r)) {
        r = ProductInProgress(element->GetProductId()) ? DrawPurchasedItemStatus(element, item.get())
                                                       : DrawPurchasedProductRating(element, item.get());
    }
    if (!IsFailed(r)) {
        r = DrawPurchasedProductBadge(element, item.get());
    }
    bool installed = false, updatable = false;
    if (!IsFailed(r)) {
        r = GetInstalledUpdatedFlagOf(element, installed, updatable);
    }
    if (!IsFailed(r) && updatable) {
        r = DrawUpdateMarks(item.get());
    }
    return IsFailed(r) ? nullptr : item.release();
}

result GostraPurchasedListForm::DrawUpdateMarks(CustomItem* item)
{
    Bitmap* badge = GostraResourceRepository::SharedBitmap(kUpdateBadge);
    if (updateButton_ == nullptr || badge == nullptr) {
        return GostraViewMissing();
    }
    result r = item->AddElement(Rectangle(345, 20, 122, 60), GOSTRA_PURCHASED_ROW_UPDATE_BUTTON, *updateButton_,
                                updateButtonPressed_);
    if (!IsFailed(r)) {
        r = item->AddElement(Rectangle(62, 0, 40, 40), GOSTRA_PURCHASED_ROW_UPDATE_BADGE, *badge);
    }
    if (!IsFailed(r) && !updateAllShown_) {
        updateAllShown_ = true;
        r = MakeUpdateAllButton();
    }
    return GostraViewFailed(r);
}

result GostraPurchasedListForm::DrawPurchasedProductIcon(CGostraRespSpecPurchaseProductElement* element,
                                                         CustomItem* item)
{
    return DrawIcon(element, item);
}

result GostraPurchasedListForm::DrawPurchasedProductTitle(CGostraRespSpecPurchaseProductElement* element,
                                                          CustomItem* item)
{
    return GostraViewFailed(item->AddElement(Rectangle(102, 12, 224, 46), GOSTRA_PRODUCT_ROW_TITLE,
                                             element->GetProductName(), 38, kTitleColour, kTitleColour, kTitleColour,
                                             true));
}

result GostraPurchasedListForm::DrawPurchasedProductRating(CGostraRespSpecPurchaseProductElement* element,
                                                           CustomItem* item)
{
    std::unique_ptr<Bitmap> stars(GostraViewUtil::CreateRatingBitmapN(element->averageRating, false));
    if (!stars) {
        return GostraViewMissing();
    }
    return GostraViewFailed(item->AddElement(Rectangle(104, 60, 120, 24), GOSTRA_PRODUCT_ROW_RATING, *stars));
}

result GostraPurchasedListForm::DrawPurchasedItemStatus(CGostraRespSpecPurchaseProductElement* element,
                                                        CustomItem* item)
{
    return DrawItemStatus(element, item);
}

result GostraPurchasedListForm::DrawPurchasedProductBadge(CGostraRespSpecPurchaseProductElement* element,
                                                          CustomItem* item)
{
    return DrawBadge(element, item);
}

result GostraPurchasedListForm::MakeUpdateAllButton()
{
    Footer* footer = GetFooter();
    if (footer == nullptr) {
        return GostraViewMissing();
    }
    result r = footer->RemoveAllItems();
    FooterItem updateAll;
    if (!IsFailed(r)) {
        r = updateAll.Construct(GOSTRA_BUTTON_UPDATE_ALL);
    }
    if (!IsFailed(r)) {
        updateAll.SetText(GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_UPDATE_ALL"));
        r = footer->AddItem(updateAll);
    }
    return GostraViewFailed(r);
}

result GostraPurchasedListForm::CreateListButtons()
{
    result r = GostraProductListFormBase::CreateListButtons();
    if (IsFailed(r)) {
        return r;
    }
    delete updateButton_;
    delete updateButtonPressed_;
    return BuildListButtonBitmap(GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_UPDATE"), 120, kUpdateButton,
                                 kUpdateButtonPressed, updateButton_, updateButtonPressed_);
}

result GostraPurchasedListForm::CreateProductListItemFormat()
{
    const int width = ClientRect().width;
    struct Slot {
        int id;
        Rectangle rect;
    };
    const Slot plain[] = {{GOSTRA_CUSTOM_ROW_ICON, Rectangle(12, 10, 80, 80)},
                          {GOSTRA_CUSTOM_ROW_TITLE, Rectangle(104, 10, width - 116, 44)},
                          {GOSTRA_CUSTOM_ROW_RATING, Rectangle(104, 60, 120, 24)},
                          {GOSTRA_CUSTOM_ROW_BADGE, Rectangle(36, 62, 56, 28)}};
    const Slot update[] = {{GOSTRA_CUSTOM_ROW_ICON, Rectangle(12, 10, 80, 80)},
                           {GOSTRA_CUSTOM_ROW_UPDATE_BUTTON, Rectangle(width - 130, 20, 120, 60)},
                           {GOSTRA_CUSTOM_ROW_TITLE, Rectangle(104, 10, width - 248, 44)},
                           {GOSTRA_CUSTOM_ROW_RATING, Rectangle(104, 60, 120, 24)},
                           {GOSTRA_CUSTOM_ROW_BADGE, Rectangle(36, 62, 56, 28)},
                           {GOSTRA_CUSTOM_ROW_UPDATE_BADGE, Rectangle(92, 62, 23, 23)}};
    auto build = [](const Slot* slots, std::size_t count, std::unique_ptr<CustomListItemFormat>& out) {
        auto format = std::make_unique<CustomListItemFormat>();
        result r = format->Construct();
        for (std::size_t i = 0; i < count && !IsFailed(r); ++i) {
            r = format->AddElement(slots[i].id, slots[i].rect);
        }
        if (!IsFailed(r)) {
            out = std::move(format);
        }
        return r;
    };
    result r = build(plain, sizeof plain / sizeof plain[0], productRowFormat_);
    if (!IsFailed(r)) {
        r = build(update, sizeof update / sizeof update[0], updateRowFormat_);
    }
    return GostraViewFailed(r);
}

CustomListItemFormat* GostraPurchasedListForm::FindCustomListItemFormat(CGostraRespSpecProductElementBase* element)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    auto* bought = dynamic_cast<CGostraRespSpecPurchaseProductElement*>(element);
    if (bought == nullptr || manager == nullptr) {
        return nullptr;
    }
    if (manager->ContainsProductIdByTransactionId(bought->GetProductId())) {
        return downloadingRowFormat_.get();
    }
    bool installed = false, updatable = false;
    GetInstalledUpdatedFlagOf(bought, installed, updatable);
    return updatable ? updateRowFormat_.get() : productRowFormat_.get();
}

result GostraPurchasedListForm::SetProductListItemExtendedElements(CGostraRespSpecProductElementBase* element,
                                                                   GostraCustomListItem* item)
{
    auto* bought = dynamic_cast<CGostraRespSpecPurchaseProductElement*>(element);
    if (bought == nullptr || item == nullptr) {
        return GostraViewMissing();
    }
    result r = E_SUCCESS;
    if (bought->GetLoadType() == 2) {
        std::unique_ptr<Bitmap> stars(GostraViewUtil::CreateRatingBitmapN(bought->averageRating, false));
        r = stars ? item->SetElement(GOSTRA_CUSTOM_ROW_RATING, *stars) : GostraViewMissing();
    }
    if (IsFailed(r) || FindCustomListItemFormat(bought) != updateRowFormat_.get()) {
        return GostraViewFailed(r);
    }
    Bitmap* badge = GostraResourceRepository::SharedBitmap(kUpdateBadge);
    if (badge == nullptr || updateButton_ == nullptr) {
        return GostraViewMissing();
    }
    r = item->SetElement(GOSTRA_CUSTOM_ROW_UPDATE_BADGE, *badge);
    if (!IsFailed(r)) {
        r = item->SetElement(GOSTRA_CUSTOM_ROW_UPDATE_BUTTON, *updateButton_, updateButtonPressed_);
    }
    return GostraViewFailed(r);
}

void GostraPurchasedListForm::OpenRow(int index)
{
    CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(index);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (element == nullptr || manager == nullptr) {
        return;
    }
    String orderId;
    orderIds_.GetAt(index, orderId);
    GostraViewParam param;
    param.AddParam(VP_PRODUCT_ID, element->GetProductId());
    GostraFormId form = GOSTRA_FORM_PURCHASED_DETAIL;
    if (element->GetLoadType() != 2 || orderId.IsEmpty()) {
        form = GOSTRA_FORM_MINI_PRODUCT_DETAIL;
    } else if (element->GetTnbFlag() || element->GetRentalFlag()) {
        form = GOSTRA_FORM_PRODUCT_DETAIL;
    } else {
        param.AddParam(VP_ORDER_ID, orderId);
    }
    if (IsFailed(manager->StackForm(form, &param))) {
        GostraLog("[GostraView] Failed to stack %d", form);
    }
}

void GostraPurchasedListForm::OnListViewItemStateChanged(ListView& listView, int index, int elementId,
                                                         ListItemStatus status)
{
    if (hasMore_ && index == moreRowIndex_) {
        GostraProductListFormBase::OnListViewItemStateChanged(listView, index, elementId, status);
        return;
    }
    OpenRow(index - firstProductRow_);
}

void GostraPurchasedListForm::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, int elementId,
                                                 Kwd::Ui::ItemStatus)
{
    if (elementId != GOSTRA_CUSTOM_ROW_UPDATE_BUTTON) {
        return;
    }
    bool checkFailed = false;
    if (IsFailed(RequestUpdateOf(index, checkFailed)) && checkFailed) {
        waitingUpdateIndex_ = index;
    }
}

void GostraPurchasedListForm::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    if (index >= IdCount()) {
        SendMoreRequest();
        return;
    }
    OpenRow(index);
}

result GostraPurchasedListForm::SendDownloadAddressRequest(CGostraRespSpecPurchaseProductElement* element)
{
    if (element->GetLoadType() == 2) {
        return SendDownloadUriRequest(element->GetProductId(), element->GetOrderId(), true);
    }
    bool installed = false, updatable = false;
    result r = GetInstalledUpdatedFlagOf(element, installed, updatable);
    return IsFailed(r) ? r : SendDownloadUriExRequest(element->GetProductId(), updatable, true);
}

result GostraPurchasedListForm::RequestUpdateOf(int index, bool& checkFailed)
{
    checkFailed = false;
    CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(index);
    if (element == nullptr) {
        return GostraViewMissing();
    }
    bool installed = false, updatable = false;
    result r = GetInstalledUpdatedFlagOf(element, installed, updatable);
    if (IsFailed(r)) {
        return r;
    }
    r = CheckSizeAndSpace(SizeOf(element->GetContentsSize()), SizeOf(element->GetInstallSize()), element->contentType,
                          installed);
    if (IsFailed(r)) {
        checkFailed = true;
        return r;
    }
    return SendDownloadAddressRequest(element);
}

result GostraPurchasedListForm::PostProcessCheckSizeAvailable()
{
    CGostraRespSpecPurchaseProductElement* element =
        waitingUpdateIndex_ >= 0 ? GetPurchasedProductElement(waitingUpdateIndex_) : nullptr;
    waitingUpdateIndex_ = -1;
    if (element == nullptr) {
        return GostraViewMissing();
    }
    return GostraViewFailed(SendDownloadAddressRequest(element));
}

result GostraPurchasedListForm::SendUpdateAllRequest()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return GostraViewMissing();
    }
    // The install-location question this may raise is update all's, not an earlier tap's.
    waitingUpdateIndex_ = -1;
    int requested = 0;
    bool failed = false;
    for (int i = 0; i < HeldProductCount(); ++i) {
        CGostraRespSpecPurchaseProductElement* element = GetPurchasedProductElement(i);
        bool installed = false, updatable = false;
        if (element == nullptr || IsFailed(GetInstalledUpdatedFlagOf(element, installed, updatable))) {
            failed = true;
            continue;
        }
        if (!updatable) {
            continue;
        }
        bool checkFailed = false;
        result r = RequestUpdateOf(i, checkFailed);
        if (checkFailed) {
            // The check showed its message or question; those before it are on their way.
            return r;
        }
        if (IsFailed(r)) {
            GostraLog("[GostraView] update of %d not asked: %s", i, Kwd::GetErrorMessage(r));
            failed = true;
            continue;
        }
        ++requested;
    }
    if (failed) {
        return E_FAILURE;
    }
    if (requested == 0) {
        return manager->OpenErrorMessageBox(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_NO_UPDATES"));
    }
    return E_SUCCESS;
}

bool GostraPurchasedListForm::ConfirmUpdateAll()
{
    MessageBox box;
    result r = box.Construct(
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"),
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_NEW_PRODUCTS_MAY_BE_IN_UPDATE_LIST_AND_DOWNLOADED_USING_"
                                        L"OPERATORS_NETWORK_WILL_INCUR_EXTRA_CHARGES_TAP_YES_TO_CONTINUE"),
        MSGBOX_STYLE_YESNO, 0);
    if (IsFailed(r)) {
        GostraViewFailed(r);
        return false;
    }
    GostraLog("[GostraView] update all: asking");
    int answer = 0;
    return !IsFailed(box.ShowAndWait(answer)) && answer == MSGBOX_RESULT_YES;
}

void GostraPurchasedListForm::HandleButtonAction(int actionId)
{
    if (actionId != GOSTRA_BUTTON_UPDATE_ALL) {
        GostraProductListFormBase::HandleButtonAction(actionId);
        return;
    }
    if (ConfirmUpdateAll()) {
        SendUpdateAllRequest();
    }
}

void GostraPurchasedListForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId != GOSTRA_POPUP_CHANGE_INSTALL_LOCATION) {
        GostraProductListFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    if (AnswerInstallLocation(returnValue)) {
        PostProcessCheckSizeAvailable();
        return;
    }
    // Declined: the waiting update is given up, so no later question can start it.
    waitingUpdateIndex_ = -1;
}
