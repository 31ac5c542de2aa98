#include "shell/gostra_product_list_form_base.h"

#include "kwd/graphics/canvas.h"
#include "shell/gostra_custom_list_item.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr GostraBitmapId kDefaultIcon = 13001;
constexpr GostraBitmapId kWidgetBadge = 13022;
constexpr GostraBitmapId kThemeBadge = 13024;
constexpr int kPriceFontSize = 30;
constexpr int kMoreRowWidth = 480;
const Color kWhite(255, 255, 255, 255);

bool IsProductListFunction(EGostraXmlFunctionId id)
{
    switch (id) {
        case EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST:
        case EGOSTRA_FUNC_NEW_PRODUCT_LIST:
        case EGOSTRA_FUNC_FREE_PRODUCT_LIST:
        case EGOSTRA_FUNC_PAID_PRODUCT_LIST:
        case EGOSTRA_FUNC_SEARCH_PRODUCT_LIST:
        case EGOSTRA_FUNC_RECOMMEND_PRODUCT_LIST:
        case EGOSTRA_FUNC_FLEXIBLE_CATEGORY_PRODUCT_LIST:
        case EGOSTRA_FUNC_PREPOST_PRODUCT_LIST:
        case EGOSTRA_FUNC_FEATURED_PRODUCT_LIST:
        case EGOSTRA_FUNC_CUSTOMER_BOUGHT_PRODUCT_LIST:
        case EGOSTRA_FUNC_UPGRADE_LIST_EX:
        case EGOSTRA_FUNC_PURCHASE_LIST_EX:
        case EGOSTRA_FUNC_SELLER_PRODUCT_LIST:
        case EGOSTRA_FUNC_GET_PRODUCT_SET_LIST: return true;
        default: return false;
    }
}

int TextWidth(const String& text)
{
    Dimension size;
    return IsFailed(GostraViewUtil::GetStringSize(text, kPriceFontSize, size)) ? 0 : size.width;
}

GostraBitmapId BadgeOf(EGostraXmlContentTypeAttr type)
{
    return type == EGOSTRA_CONTENT_WIDGET ? kWidgetBadge : type == EGOSTRA_CONTENT_THEME ? kThemeBadge : 0;
}

// A rich text of one white run in the plain font, laid out in `size`; the run stays the
// caller's (the rich text does not own it).
result OneRunText(Kwd::Graphics::EnrichedText& rich, Kwd::Graphics::TextElement& run, const Dimension& size,
                  const String& text, int fontSize, Kwd::Graphics::TextHorizontalAlignment horizontal,
                  Kwd::Graphics::TextVerticalAlignment vertical)
{
    Kwd::Graphics::Font font;
    result r = rich.Construct(size);
    if (!IsFailed(r)) {
        rich.SetHorizontalAlignment(horizontal);
        rich.SetVerticalAlignment(vertical);
        r = run.Construct(text.IsEmpty() ? String(L" ") : text);
    }
    if (!IsFailed(r)) {
        r = font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, fontSize);
    }
    if (!IsFailed(r)) {
        run.SetFont(font);
        run.SetTextColor(kWhite);
        r = rich.Add(run);
    }
    return r;
}

}  // namespace

GostraProductListFormBase::~GostraProductListFormBase() = default;

bool GostraProductListFormBase::InProgress(int status) { return status >= 0 && status < 10 && ((0x253 >> status) & 1); }

const wchar_t* GostraProductListFormBase::StatusTextId(int status, bool customRow)
{
    switch (status) {
        case 0: return L"IDS_VENDRA_BODY_WAITING_ING";
        case 1: return L"IDS_VENDRA_BODY_DOWNLOADING_ING";
        case 4:
        case 9: return L"IDS_VENDRA_BODY_PAUSED";
        case 11: return customRow ? L"IDS_VENDRA_BODY_PAUSED" : L"";
        case 6: return L"IDS_VENDRA_BODY_INSTALLING_ING";
        default: return L"";
    }
}

void GostraProductListFormBase::ChoosePrices(const CGostraRespSpecProductElementBase& element, int room,
                                             String& current, String& old)
{
    const auto* priced = dynamic_cast<const CGostraRespSpecProductElement*>(&element);
    const String price = priced != nullptr ? priced->GetPrice() : String();
    const String currency = element.GetCurrencyUnit();
    if (element.discountFlag && priced != nullptr) {
        old = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price);
        current = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, priced->GetDiscountPrice());
    } else {
        old = String(L" ");
        current = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price);
    }
    if (TextWidth(current) + TextWidth(old) >= room) {
        old = String(L" ");
    }
}

bool GostraProductListFormBase::ProductInProgress(const String& productId) const
{
    GostraViewManager* manager = GostraViewManager::Existing();
    return manager != nullptr && manager->ContainsProductIdByTransactionId(productId) &&
           InProgress(manager->RequestStatus(productId));
}

int GostraProductListFormBase::HeldProductCount() const
{
    const auto* list = keptResponse_ ? keptResponse_->GetList() : nullptr;
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

result GostraProductListFormBase::Create()
{
    result r = GostraListFormBase::Create();
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    customList_->SetShowState(false);
    RequestRedraw(true);
    listView_->SetShowState(true);
    RequestRedraw(true);
    return GostraViewFailed(CreateListButtons());
}

result GostraProductListFormBase::CreateListItemFormat(int)
{
    result r = GostraListFormBase::CreateListItemFormat(kRowHeight);
    if (!IsFailed(r)) {
        r = CreateProductListItemFormat();
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    const int width = ClientRect().width;
    auto format = std::make_unique<CustomListItemFormat>();
    r = format->Construct();
    const struct {
        int id;
        Rectangle rect;
    } slots[] = {{GOSTRA_CUSTOM_ROW_ICON, Rectangle(12, 10, 80, 80)},
                 {GOSTRA_CUSTOM_ROW_TITLE, Rectangle(104, 10, width - 116, 44)},
                 {GOSTRA_CUSTOM_ROW_STATUS, Rectangle(104, 54, width - 116, 36)},
                 {GOSTRA_CUSTOM_ROW_BADGE, Rectangle(36, 62, 56, 28)}};
    for (const auto& slot : slots) {
        if (!IsFailed(r)) {
            r = format->AddElement(slot.id, slot.rect);
        }
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    downloadingRowFormat_ = std::move(format);
    return E_SUCCESS;
}

result GostraProductListFormBase::CreateProductListItemFormat()
{
    const int width = ClientRect().width;
    auto format = std::make_unique<CustomListItemFormat>();
    result r = format->Construct();
    const struct {
        int id;
        Rectangle rect;
    } slots[] = {{GOSTRA_CUSTOM_ROW_ICON, Rectangle(12, 10, 80, 80)},
                 {GOSTRA_CUSTOM_ROW_TITLE, Rectangle(104, 10, width - 116, 44)},
                 {GOSTRA_CUSTOM_ROW_RATING, Rectangle(104, 60, 120, 24)},
                 {GOSTRA_CUSTOM_ROW_PRICE, Rectangle(236, 54, width - 248, 36)},
                 {GOSTRA_CUSTOM_ROW_BADGE, Rectangle(36, 62, 56, 28)}};
    for (const auto& slot : slots) {
        if (!IsFailed(r)) {
            r = format->AddElement(slot.id, slot.rect);
        }
    }
    if (IsFailed(r)) {
        productRowFormat_.reset();
        return GostraViewFailed(r);
    }
    productRowFormat_ = std::move(format);
    return E_SUCCESS;
}

result GostraProductListFormBase::Clean()
{
    result r = GostraListFormBase::Clean();
    SetShowNodata(false);
    firstProductRow_ = 0;
    itemCount_ = 0;
    contentTypeFilter_ = EGOSTRA_CONTENT_ALL;
    return r;
}

void GostraProductListFormBase::HoldElement(const CGostraRespSpecElementBase& element)
{
    auto kept = keptResponse_->NewElement();
    kept->Take(element.Values());
    const auto* product = dynamic_cast<const CGostraRespSpecProductElementBase*>(kept.get());
    ids_.Add(product != nullptr ? product->GetProductId() : String());
    AddImageRequest(product != nullptr ? product->GetProductImgUrl() : String());
    keptResponse_->AddElement(std::move(kept));
}

result GostraProductListFormBase::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr || listView_ == nullptr) {
        return GostraViewMissing();
    }
    result r = SetShowRetrieving(false);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    if (!IsProductListFunction(response->GetFunctionId())) {
        r = GostraFormBase::FillForm(response);
        if (IsFailed(r)) {
            return GostraViewFailed(r);
        }
        customList_->SetShowState(false);
        return E_SUCCESS;
    }
    hasMore_ = false;
    static const std::vector<std::unique_ptr<CGostraRespSpecElementBase>> none;
    const auto& page = response->GetList() != nullptr ? *response->GetList() : none;
    const int count = static_cast<int>(page.size());
    if (!keptResponse_) {
        // The first page: held without its elements, which join one by one.
        keptResponse_ = GostraNewResponseFor(response->GetFunctionId());
        keptResponse_->SetFunctionId(response->GetFunctionId());
        keptResponse_->SetTransactionId(response->GetTransactionId());
        keptResponse_->SetEndNum(response->GetEndNum());
        keptResponse_->StartList();
        if (count == 0) {
            if (listView_->GetItemCount() == 0) {
                SetShowNodata(true);
            } else {
                SetShowNodataPosition(response->GetFunctionId() == EGOSTRA_FUNC_FEATURED_PRODUCT_LIST);
                SetShowNodata(true);
            }
        }
        for (int i = 0; i < count; ++i) {
            HoldElement(*page[static_cast<std::size_t>(i)]);
            ++itemCount_;
            if (IsFailed(listView_->RefreshList(firstProductRow_ + i, LIST_REFRESH_TYPE_ITEM_ADD))) {
                GostraLog("[GostraView] Failed to [%s]", __func__);
            }
        }
    } else {
        moreRowIndex_ = HeldProductCount() + firstProductRow_;
        if (count == 0) {
            // The get-more row goes: the server holds no more.
            if (listView_->GetItemCount() > moreRowIndex_) {
                --itemCount_;
                listView_->RefreshList(listView_->GetItemCount() - 1, LIST_REFRESH_TYPE_ITEM_REMOVE);
            }
            return E_SUCCESS;
        }
        HoldElement(*page[0]);
        // The get-more row becomes the page's first product.
        if (listView_->GetItemCount() > moreRowIndex_) {
            listView_->RefreshList(moreRowIndex_, LIST_REFRESH_TYPE_ITEM_MODIFY);
        } else {
            ++itemCount_;
            listView_->RefreshList(moreRowIndex_, LIST_REFRESH_TYPE_ITEM_ADD);
        }
        for (int i = 1; i < count; ++i) {
            HoldElement(*page[static_cast<std::size_t>(i)]);
            ++itemCount_;
            if (IsFailed(listView_->RefreshList(moreRowIndex_ + i, LIST_REFRESH_TYPE_ITEM_ADD))) {
                GostraLog("[GostraView] [%s] RefreshList failed!!", __func__);
            }
        }
        keptResponse_->SetEndNum(keptResponse_->GetEndNum() + count);
    }
    hasMore_ = count == kPageSize;
    moreState_ = 1;
    r = SendImageRequest();
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    if (hasMore_) {
        r = RefreshProductListItemCount();
        if (IsFailed(r)) {
            return GostraViewFailed(r);
        }
    }
    listView_->SetShowState(true);
    customList_->SetShowState(false);
    return E_SUCCESS;
}

result GostraProductListFormBase::RefreshProductListItemCount()
{
    if (!keptResponse_ || listView_ == nullptr) {
        return GostraViewMissing();
    }
    moreRowIndex_ = listView_->GetItemCount();
    ++itemCount_;
    return GostraViewFailed(listView_->RefreshList(moreRowIndex_, LIST_REFRESH_TYPE_ITEM_ADD));
}

result GostraProductListFormBase::FillFormError(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    OfferMoreAgain();
    const EGostraXmlFunctionId id = response->GetFunctionId();
    if (IsProductListFunction(id) && id != EGOSTRA_FUNC_CUSTOMER_BOUGHT_PRODUCT_LIST &&
        id != EGOSTRA_FUNC_UPGRADE_LIST_EX && id != EGOSTRA_FUNC_PURCHASE_LIST_EX &&
        id != EGOSTRA_FUNC_SELLER_PRODUCT_LIST) {
        RemoveMoreRetrievingButton();
        AddMoreButton(100);
        SetShowNoData(customList_ != nullptr && customList_->GetItemCount() == 0);
    }
    return GostraViewFailed(GostraFormBase::FillFormError(response));
}

void GostraProductListFormBase::OfferMoreAgain()
{
    // A page that failed leaves the get-more row offering it again, not loading for ever.
    if (moreState_ != 2) {
        return;
    }
    moreState_ = 1;
    if (hasMore_ && listView_ != nullptr && moreRowIndex_ >= 0 && moreRowIndex_ < listView_->GetItemCount()) {
        listView_->RefreshList(moreRowIndex_, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

result GostraProductListFormBase::FillError(CGostraRespErrorBase* error)
{
    OfferMoreAgain();
    Refresh();
    return GostraViewFailed(GostraListFormBase::FillError(error));
}

result GostraProductListFormBase::FillDownload(CGostraRespAppBase* response)
{
    if (response == nullptr) {
        return E_FAILURE;
    }
    Refresh();
    return GostraFormBase::FillDownload(response);
}

CGostraRespSpecProductElementBase* GostraProductListFormBase::GetProductElement(int index)
{
    const auto* list = keptResponse_ ? keptResponse_->GetList() : nullptr;
    if (list == nullptr) {
        GostraLog("[Gostra] GostraProductListFormBase - pProductList is null");
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(list->size())) {
        GostraLog("[Gostra] GostraProductListFormBase - pElementBase is null!!");
        return nullptr;
    }
    return dynamic_cast<CGostraRespSpecProductElementBase*>((*list)[static_cast<std::size_t>(index)].get());
}

ListItemBase* GostraProductListFormBase::CreateItem(int index, int)
{
    auto item = std::make_unique<CustomItem>();
    if (IsFailed(item->Construct(Dimension(ClientRect().width, kRowHeight), listItemStyle_))) {
        GostraLog("[GostraView] __pListViewItem->Construct Fail");
        return nullptr;
    }
    if (hasMore_ && index == moreRowIndex_) {
        return IsFailed(DrawMoreButton(item.get())) ? nullptr : item.release();
    }
    CGostraRespSpecProductElementBase* element = GetProductElement(index - firstProductRow_);
    if (element == nullptr) {
        GostraLog("[Gostra] pElement is null!");
        return nullptr;
    }
    if (IsFailed(DrawDefaultItems(element, item.get(), index))) {
        return nullptr;
    }
    if (GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView] pViewManager is null");
        return nullptr;
    }
    const result r = ProductInProgress(element->GetProductId()) ? DrawItemStatus(element, item.get())
                                                                : DrawRating(element, item.get());
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed to [%s]", __func__);
        return nullptr;
    }
    return IsFailed(DrawPrice(element, item.get())) ? nullptr : item.release();
}

bool GostraProductListFormBase::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

result GostraProductListFormBase::DrawDefaultItems(CGostraRespSpecProductElementBase* element, CustomItem* item,
                                                   int index)
{
    result r = DrawIcon(element, item);
    if (!IsFailed(r)) {
        r = DrawTitle(element, item, index);
    }
    if (!IsFailed(r)) {
        r = DrawBadge(element, item);
    }
    return GostraViewFailed(r);
}

result GostraProductListFormBase::DrawIcon(CGostraRespSpecProductElementBase* element, CustomItem* item)
{
    bool fromFile = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetProductImgUrl(), kDefaultIcon, fromFile);
    if (icon == nullptr) {
        return GostraViewMissing();
    }
    result r = item->AddElement(Rectangle(12, 10, 80, 80), GOSTRA_PRODUCT_ROW_ICON, *icon);
    if (fromFile) {
        delete icon;
    }
    return GostraViewFailed(r);
}

result GostraProductListFormBase::DrawTitle(CGostraRespSpecProductElementBase* element, CustomItem* item, int)
{
    return GostraViewFailed(item->AddElement(Rectangle(102, 13, 326, 44), GOSTRA_PRODUCT_ROW_TITLE,
                                             element->GetProductName(), 38, kWhite, kWhite, kWhite, true));
}

result GostraProductListFormBase::DrawBadge(CGostraRespSpecProductElementBase* element, CustomItem* item)
{
    const GostraBitmapId badge = BadgeOf(element->contentType);
    if (badge == 0) {
        return E_SUCCESS;
    }
    Bitmap* bitmap = GostraResourceRepository::SharedBitmap(badge);
    if (bitmap == nullptr) {
        return GostraViewMissing();
    }
    return GostraViewFailed(item->AddElement(Rectangle(36, 62, 56, 28), GOSTRA_PRODUCT_ROW_BADGE, *bitmap));
}

result GostraProductListFormBase::DrawRating(CGostraRespSpecProductElementBase* element, CustomItem* item)
{
    std::unique_ptr<Bitmap> stars(GostraViewUtil::CreateRatingBitmapN(element->averageRating, false));
    if (!stars) {
        return GostraViewMissing();
    }
    return GostraViewFailed(item->AddElement(Rectangle(102, 61, 120, 24), GOSTRA_PRODUCT_ROW_RATING, *stars));
}

result GostraProductListFormBase::DrawItemStatus(CGostraRespSpecProductElementBase* element, CustomItem* item)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    const int status = manager != nullptr ? manager->RequestStatus(element->GetProductId()) : -1;
    const String text = GostraViewUtil::LocalizedString(StatusTextId(status, false));
    Kwd::Graphics::EnrichedText rich;
    Kwd::Graphics::TextElement run;
    result r = OneRunText(rich, run, Dimension(180, 34), text, kPriceFontSize, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                          Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) {
        r = item->AddElement(Rectangle(102, 61, 180, 34), GOSTRA_PRODUCT_ROW_STATUS, rich);
    }
    rich.RemoveAll(false);
    return GostraViewFailed(r);
}

result GostraProductListFormBase::DrawPrice(CGostraRespSpecProductElementBase* element, CustomItem* item)
{
    const int width = ClientRect().width;
    String current, old;
    ChoosePrices(*element, width - 47, current, old);
    old.Append(L" ");
    Kwd::Graphics::EnrichedText rich;
    Kwd::Graphics::TextElement run;
    result r = OneRunText(rich, run, Dimension(width - 228, 30), current, kPriceFontSize,
                          Kwd::Graphics::TEXT_ALIGNMENT_RIGHT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) {
        // The price ends where the struck old price is measured from, W - 30.
        r = item->AddElement(Rectangle(width - 30 - (width - 228), 57, width - 228, 30), GOSTRA_PRODUCT_ROW_PRICE,
                             rich);
    }
    rich.RemoveAll(false);
    if (IsFailed(r) || old.GetLength() <= 2) {
        return GostraViewFailed(r);
    }
    const int currentWidth = TextWidth(current);
    const int oldWidth = TextWidth(old);
    std::unique_ptr<Bitmap> struck(GostraViewUtil::GetStrikeFontBitmapN(old, kPriceFontSize, Color(128, 128, 128)));
    if (!struck) {
        return GostraViewMissing();
    }
    return GostraViewFailed(item->AddElement(Rectangle(width - 30 - currentWidth - oldWidth, 57, oldWidth, 30),
                                             GOSTRA_PRODUCT_ROW_OLD_PRICE, *struck));
}

result GostraProductListFormBase::DrawMoreButton(CustomItem* item)
{
    if (!keptResponse_) {
        return GostraViewMissing();
    }
    const String text =
        GostraViewUtil::LocalizedString(moreState_ == 2 ? L"IDS_VENDRA_BODY_LOADING_ING" : L"IDS_VENDRA_BODY_GET_MORE");
    Kwd::Graphics::EnrichedText rich;
    Kwd::Graphics::TextElement run;
    result r = OneRunText(rich, run, Dimension(kMoreRowWidth, kRowHeight), text, 38,
                          Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) {
        r = item->AddElement(Rectangle(0, 0, kMoreRowWidth, kRowHeight), GOSTRA_PRODUCT_ROW_MORE, rich);
    }
    rich.RemoveAll(false);
    return GostraViewFailed(r);
}

result GostraProductListFormBase::SetProductListItemBaseElements(CGostraRespSpecProductElementBase* element,
                                                                 GostraCustomListItem* item)
{
    if (element == nullptr || item == nullptr) {
        return GostraViewMissing();
    }
    bool fromFile = false;
    Bitmap* icon = LoadBitmapByUrl(element->GetProductImgUrl(), kDefaultIcon, fromFile);
    result r = icon != nullptr ? item->SetElement(GOSTRA_CUSTOM_ROW_ICON, *icon) : GostraViewMissing();
    if (fromFile) {
        delete icon;
    }
    const GostraBitmapId badge = BadgeOf(element->contentType);
    if (!IsFailed(r) && badge != 0) {
        Bitmap* bitmap = GostraResourceRepository::SharedBitmap(badge);
        r = bitmap != nullptr ? item->SetElement(GOSTRA_CUSTOM_ROW_BADGE, *bitmap) : GostraViewMissing();
    }
    if (!IsFailed(r)) {
        r = item->SetGostraEnrichedTextListElement(GOSTRA_CUSTOM_ROW_TITLE, element->GetProductName(), 38, kWhite,
                                                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    }
    return GostraViewFailed(r);
}

result GostraProductListFormBase::SetProductListItemExtendedElements(CGostraRespSpecProductElementBase* element,
                                                                     GostraCustomListItem* item)
{
    if (element == nullptr || item == nullptr || !productRowFormat_) {
        return GostraViewMissing();
    }
    int room = 0;
    for (const auto& slot : productRowFormat_->Slots()) {
        if (slot.id == GOSTRA_CUSTOM_ROW_PRICE) {
            room = slot.rect.width;
        }
    }
    String current, old;
    ChoosePrices(*element, room, current, old);
    std::unique_ptr<Bitmap> stars(GostraViewUtil::CreateRatingBitmapN(element->averageRating, false));
    result r = stars ? item->SetElement(GOSTRA_CUSTOM_ROW_RATING, *stars) : GostraViewMissing();
    if (!IsFailed(r)) {
        r = item->SetGostraEnrichedTextListElement(GOSTRA_CUSTOM_ROW_PRICE, old, 30, Color(72, 72, 72), current, 30,
                                                   Color(255, 245, 104), Kwd::Graphics::TEXT_ALIGNMENT_RIGHT,
                                                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
    }
    return GostraViewFailed(r);
}

result GostraProductListFormBase::SetProductListItemDownloadingElements(CGostraRespSpecProductElementBase* element,
                                                                        GostraCustomListItem* item)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (element == nullptr || item == nullptr || manager == nullptr) {
        return GostraViewMissing();
    }
    const String id = element->GetProductId();
    item->SetProgressValue(manager->ScaledProgress(id));
    return GostraViewFailed(item->SetGostraEnrichedTextListElement(
        GOSTRA_CUSTOM_ROW_STATUS, GostraViewUtil::LocalizedString(StatusTextId(manager->RequestStatus(id), true)), 30,
        Color(192, 192, 192), Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE));
}

CustomListItemFormat* GostraProductListFormBase::FindCustomListItemFormat(CGostraRespSpecProductElementBase* element)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (element == nullptr || manager == nullptr) {
        return nullptr;
    }
    return manager->ContainsProductIdByTransactionId(element->GetProductId()) ? downloadingRowFormat_.get()
                                                                              : productRowFormat_.get();
}

void GostraProductListFormBase::OpenProductDetail(int index)
{
    const String id = IdAt(index);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (id.IsEmpty() || manager == nullptr) {
        return;
    }
    GostraViewParam param;
    param.AddParam(VP_PRODUCT_ID, id);
    manager->StackForm(GOSTRA_FORM_PRODUCT_DETAIL, &param);
}

void GostraProductListFormBase::OnListViewItemStateChanged(ListView& listView, int index, int, ListItemStatus)
{
    if (index == moreRowIndex_ && hasMore_) {
        if (moreState_ != 1) {
            return;
        }
        moreState_ = 2;
        if (IsFailed(listView.RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
            GostraLog("[GostraView] ListView refresh failed!!");
            return;
        }
        SendInitialRequest();
        return;
    }
    OpenProductDetail(index - firstProductRow_);
}

void GostraProductListFormBase::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    if (index >= IdCount()) {
        SendMoreRequest();
        return;
    }
    OpenProductDetail(index);
}

void GostraProductListFormBase::ReportAppDownloadProgress(EGostraProgressType type, String& productId, int percent)
{
    if (type == lastProgressType_ && percent != 100) {
        return;
    }
    lastProgressType_ = type;
    int index = -1;
    if (IsFailed(ids_.IndexOf(productId, index))) {
        return;
    }
    progressRow_ = index;
    if (listView_ != nullptr) {
        listView_->RefreshList(firstProductRow_ + progressRow_, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void GostraProductListFormBase::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    GostraListFormBase::RequestComplete(type, response);
    if (listView_ != nullptr &&
        IsFailed(listView_->RefreshList(firstProductRow_ + progressRow_, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
        GostraLog("[GostraView] Failed to [%s]", __func__);
    }
}

void GostraProductListFormBase::Refresh()
{
    GostraListFormBase::Refresh();
    MakeListItems(-1);
    Redraw();
    if (GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView] pViewManager is null!!");
        return;
    }
    for (int i = 0; i < IdCount(); ++i) {
        if (ProductInProgress(IdAt(i)) && listView_ != nullptr &&
            IsFailed(listView_->RefreshList(firstProductRow_ + i, LIST_REFRESH_TYPE_ITEM_MODIFY))) {
            GostraLog("[GostraView] Failed to [%s]", __func__);
            break;
        }
    }
}

result GostraProductListFormBase::BuildListButtonBitmap(const String& text, int width, GostraBitmapId normal,
                                                        GostraBitmapId pressed, Bitmap*& normalOut, Bitmap*& pressedOut)
{
    normalOut = pressedOut = nullptr;
    Bitmap* templates[] = {GostraResourceRepository::SharedBitmap(normal),
                           GostraResourceRepository::SharedBitmap(pressed)};
    if (templates[0] == nullptr || templates[1] == nullptr) {
        return GostraViewMissing();
    }
    Bitmap** outs[] = {&normalOut, &pressedOut};
    for (int i = 0; i < 2; ++i) {
        Kwd::Graphics::Canvas canvas;
        result r = canvas.Construct(Rectangle(0, 0, width, 60));
        Bitmap* stretched = nullptr;
        if (!IsFailed(r)) {
            r = GostraViewUtil::GetButtonBitmapFromTemplateN(width, 60, *templates[i], &stretched);
        }
        std::unique_ptr<Bitmap> owned(stretched);
        Kwd::Graphics::EnrichedText rich;
        Kwd::Graphics::TextElement run;
        if (!IsFailed(r)) {
            r = canvas.DrawBitmap(Kwd::Graphics::Point(0, 0), *owned);
        }
        if (!IsFailed(r)) {
            r = OneRunText(rich, run, Dimension(width, 30), text, 30, Kwd::Graphics::TEXT_ALIGNMENT_CENTER,
                           Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE);
        }
        if (!IsFailed(r)) {
            rich.SetTextWrapStyle(Kwd::Graphics::TEXT_WRAP_WORD_WRAP);
            rich.SetTextAbbreviationEnabled(true);
        }
        if (!IsFailed(r)) {
            r = canvas.DrawText(Kwd::Graphics::Point(0, 15), rich);
        }
        rich.RemoveAll(false);
        if (!IsFailed(r)) {
            auto* shot = new Bitmap();
            r = shot->Construct(canvas, Rectangle(0, 0, width, 60));
            if (IsFailed(r)) {
                delete shot;
            } else {
                *outs[i] = shot;
            }
        }
        if (IsFailed(r)) {
            delete normalOut;
            normalOut = pressedOut = nullptr;
            return GostraViewFailed(r);
        }
    }
    return E_SUCCESS;
}
