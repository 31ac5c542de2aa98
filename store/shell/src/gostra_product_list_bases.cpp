#include "shell/gostra_product_list_bases.h"

#include <memory>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"
#include "protocol/gostra_req.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr GostraBitmapId kPagePanelPicture = 13035;
constexpr int kPagePanelHeight = 80;
constexpr int kPageButtonHeight = 64;
constexpr GostraBitmapId kSortByIcon = 13054;

}  // namespace

// ---- Pageable ----

void GostraPageableProductListFormBase::Redraw()
{
    if (pageButtonPanel_ != nullptr) {
        pageButtonPanel_->RequestRedraw(true);
    }
    GostraProductListFormBase::Redraw();
}

result GostraPageableProductListFormBase::CreateHeaderItem()
{
    if (GetHeader() == nullptr) {
        return GostraViewMissing();
    }
    result r = E_SUCCESS;
    if (headerFlags_[HEADER_RIGHT_BUTTON]) {
        r = MakeHeaderRightButton();
    }
    if (!IsFailed(r) && headerFlags_[HEADER_LEFT_BUTTON]) {
        r = MakeHeaderLeftButton();
    }
    // Centre items only in the header style that has room for them.
    if (!IsFailed(r) && headerFlags_[HEADER_CENTER_ITEM_1] && headerStyle_ == 2) {
        r = MakeHeaderCenterButton_1();
    }
    if (!IsFailed(r) && headerFlags_[HEADER_CENTER_ITEM_2] && headerStyle_ == 2) {
        r = MakeHeaderCenterButton_2();
    }
    return r;
}

result GostraPageableProductListFormBase::AddHeaderButton(ButtonPosition position, const String& text, int actionId)
{
    Header* header = GetHeader();
    if (header == nullptr) {
        return GostraViewMissing();
    }
    ButtonItem item;
    result r = item.Construct(BUTTON_ITEM_STYLE_TEXT, actionId);
    if (!IsFailed(r)) {
        r = item.SetText(text);
    }
    if (!IsFailed(r)) {
        r = header->SetButton(position, item);
    }
    return GostraViewFailed(r);
}

result GostraPageableProductListFormBase::AddHeaderItem(const String& text, int actionId)
{
    Header* header = GetHeader();
    if (header == nullptr) {
        return GostraViewMissing();
    }
    HeaderItem item;
    result r = item.Construct(actionId);
    if (!IsFailed(r)) {
        r = item.SetText(text);
    }
    if (!IsFailed(r)) {
        r = header->AddItem(item);
    }
    return GostraViewFailed(r);
}

result GostraPageableProductListFormBase::MakeHeaderLeftButton()
{
    return AddHeaderButton(BUTTON_POSITION_LEFT, leftButtonText_, GOSTRA_BUTTON_PAGE_FIRST);
}

result GostraPageableProductListFormBase::MakeHeaderRightButton()
{
    return AddHeaderButton(BUTTON_POSITION_RIGHT, rightButtonText_, GOSTRA_BUTTON_PAGE_FIRST + 1);
}

result GostraPageableProductListFormBase::MakeHeaderCenterButton_1()
{
    return AddHeaderItem(centerItem1Text_, GOSTRA_BUTTON_PAGE_FIRST);
}

result GostraPageableProductListFormBase::MakeHeaderCenterButton_2()
{
    return AddHeaderItem(centerItem2Text_, GOSTRA_BUTTON_PAGE_FIRST + 1);
}

void GostraPageableProductListFormBase::HandleButtonAction(int actionId)
{
    if (actionId < GOSTRA_BUTTON_PAGE_FIRST || actionId > GOSTRA_BUTTON_PAGE_LAST) {
        GostraListFormBase::HandleButtonAction(actionId);
        return;
    }
    selectedPage_ = actionId - GOSTRA_BUTTON_PAGE_FIRST;
    const signed char function = pageFunctionIds_[selectedPage_];
    if (function < 0 || function == currentFunctionId_) {
        return;
    }
    CancelAllExpectedTransactions();
    currentFunctionId_ = function;
    Clean();
    SetShowRetrieving(true);
    SendInitialRequest();
}

result GostraPageableProductListFormBase::SendProductListRequest()
{
    if (currentFunctionId_ < 0) {
        return GostraViewMissing();
    }
    CGostraReqSpecProductList request;
    request.SetFunctionId(static_cast<EGostraXmlFunctionId>(currentFunctionId_));
    request.SetContentType(contentTypeFilter_);
    request.SetImgSize(128, 128);
    request.SetStartNum(ProductListRequestStartNum() - firstProductRow_);
    request.SetEndNum(ProductListRequestEndNum() - firstProductRow_);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraPageableProductListFormBase::CreatePageButtonPanel()
{
    Bitmap* picture = GostraResourceRepository::SharedBitmap(kPagePanelPicture);
    if (picture == nullptr) {
        return GostraViewMissing();
    }
    Rectangle rect = ClientRect();
    rect.height = kPagePanelHeight;
    auto* panel = new Panel();
    result r = panel->Construct(rect);
    if (!IsFailed(r)) {
        panel->SetBackgroundColor(Color(0, 0, 0, 0));
        r = AddControl(*panel);
    }
    if (IsFailed(r)) {
        delete panel;
        return GostraViewFailed(r);
    }
    auto* label = new Label();
    r = label->Construct(Rectangle(0, 0, rect.width, rect.height), String());
    if (!IsFailed(r)) {
        label->SetBackgroundBitmap(*picture);
        r = panel->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        RemoveControl(*panel);
        return GostraViewFailed(r);
    }
    pageButtonPanel_ = panel;
    return E_SUCCESS;
}

result GostraPageableProductListFormBase::CreatePageButtons()
{
    if (pageButtonPanel_ == nullptr || pageCount_ <= 0 || pageCount_ > kMaxPages) {
        return GostraViewMissing();
    }
    const int width = (ClientRect().width - 20) / pageCount_;
    for (int i = 0; i < pageCount_; ++i) {
        auto* button = new Button();
        result r = button->Construct(Rectangle(i * width + 10, 10, width, kPageButtonHeight), pageTitles_[i]);
        if (!IsFailed(r)) {
            r = BuildPageButton(button, GOSTRA_BUTTON_PAGE_FIRST + i);
        }
        if (!IsFailed(r)) {
            button->SetEnabled(i != selectedPage_);
            r = pageButtonPanel_->AddControl(*button);
        }
        if (IsFailed(r)) {
            delete button;
            return GostraViewFailed(r);
        }
        pageButtons_[i] = button;
    }
    return E_SUCCESS;
}

result GostraPageableProductListFormBase::BuildPageButton(Button* button, int id)
{
    if (button == nullptr) {
        return GostraViewMissing();
    }
    GostraBitmapId normal = 13033;
    if (id == GOSTRA_BUTTON_PAGE_FIRST) {
        normal = 13029;
    } else if (id == GOSTRA_BUTTON_PAGE_FIRST - 1 + pageCount_) {
        normal = 13031;
    }
    // The selected look (normal + 1) is the host button's disabled state: it has no
    // picture of its own for it.
    Bitmap* pattern = GostraResourceRepository::SharedBitmap(normal);
    if (pattern == nullptr) {
        return GostraViewMissing();
    }
    Bitmap* picture = nullptr;
    result r =
        GostraViewUtil::GetButtonBitmapFromTemplateN(button->GetWidth(), button->GetHeight(), *pattern, &picture);
    std::unique_ptr<Bitmap> owned(picture);
    if (!IsFailed(r)) {
        button->SetNormalBackgroundBitmap(*owned);
        button->SetPressedBackgroundBitmap(*owned);
        button->SetColor(BUTTON_STATUS_DISABLED, Color(255, 255, 255, 255));
        button->AddActionEventListener(*this);
        button->SetActionId(id);
    }
    return GostraViewFailed(r);
}

// ---- Sortable ----

result GostraSortableProductListFormBase::Clean()
{
    result r = GostraProductListFormBase::Clean();
    sortOrder_ = EGOSTRA_ALIGN_RECENT;
    return r;
}

result GostraSortableProductListFormBase::MakeHeaderLeftButton()
{
    Header* header = GetHeader();
    Bitmap* icon = GostraResourceRepository::SharedBitmap(kSortByIcon);
    if (header == nullptr || icon == nullptr) {
        return GostraViewMissing();
    }
    ButtonItem item;
    result r = item.Construct(BUTTON_ITEM_STYLE_ICON, GOSTRA_BUTTON_SORT_BY);
    if (!IsFailed(r)) {
        r = item.SetIcon(0, icon);
    }
    if (!IsFailed(r)) {
        r = header->SetButton(BUTTON_POSITION_LEFT, item);
    }
    return GostraViewFailed(r);
}
