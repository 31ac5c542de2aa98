#include "account/gostra_payment_register_form.h"

#include <memory>

#include "account/account_controls.h"
#include "gostra_join_request.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/list_item.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr GostraFormId kCardTypeForm = 1050;
constexpr GostraFormId kCardNumberForm = 1051;
constexpr GostraFormId kCardSecurityCodeForm = 1052;
constexpr GostraFormId kExpiryForm = 1053;
constexpr GostraPopupId kSkipPopup = 2006;

String Masked(const String& code)
{
    String stars;
    for (int i = 0; i < code.GetLength(); ++i) {
        stars.Append(L'*');
    }
    return stars;
}

}  // namespace

GostraPaymentRegisterForm::GostraPaymentRegisterForm()
{
    formStyle_ = kDetailFormStyle;
    returnValue_ = -1;
    typeLabel_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CARD_TYPE");
    numberLabel_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CARD_NUMBER");
    codeLabel_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_SECURITY_CODE");
    expiryLabel_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_EXPIRY_DATE");
    lastRowText_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_OPT_SKIP_CREDIT_CARD_FOR_NOW");
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_JOIN_M_SIGN_IN");
    if (!GostraIsSpecialModel()) {
        title_.Append(L" 2/2");
    }
}

// Whatever way the form goes, the card and the password stay in no memory it frees.
GostraPaymentRegisterForm::~GostraPaymentRegisterForm()
{
    list_ = nullptr;  // going with the form: nothing to redraw
    ForgetCard();
    WipeCardSecrets(param_);
}

result GostraPaymentRegisterForm::CreateFooterItem()
{
    return AddFooterItem(*this, kSave, L"IDS_VENDRA_HEADER_JOIN_M_SIGN_IN");
}

result GostraPaymentRegisterForm::CreateDetail()
{
    if (CGostraUtil::ExistingConfig() == nullptr) {
        return E_FAILURE;
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    result r = list->Construct(ClientRect(), Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    if (!IsFailed(r)) {
        r = list->SetItemProvider(*this);
    }
    if (!IsFailed(r)) {
        list->AddGroupedListViewItemEventListener(*this);
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    list_ = list.release();
    return E_SUCCESS;
}

int GostraPaymentRegisterForm::GetGroupCount() { return CGostraUtil::ExistingConfig() != nullptr ? 3 : 0; }

int GostraPaymentRegisterForm::GetItemCount(int groupIndex)
{
    switch (groupIndex) {
        case 0: return 3;
        case 1:
        case 2: return 1;
        default: return 0;
    }
}

Kwd::Ui::Controls::GroupItem* GostraPaymentRegisterForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    result r = item->Construct(Dimension(itemWidth, 100));
    if (!IsFailed(r)) {
        item->SetTextSize(40);
        const wchar_t* id = groupIndex == 0   ? L"IDS_VENDRA_HEADER_PAYMENT_INFORMATION"
                            : groupIndex == 1 ? L"IDS_VENDRA_BODY_EXPIRY_DATE"
                                              : nullptr;
        r = item->SetElement(id != nullptr ? GostraViewUtil::LocalizedString(id) : String());
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return item.release();
}

bool GostraPaymentRegisterForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

String GostraPaymentRegisterForm::ShownValue(int groupIndex, int itemIndex) const
{
    if (groupIndex == 0) {
        switch (itemIndex) {
            case 0: return companyName_;
            case 1: return cardNumber_;
            case 2: return Masked(securityCode_);
            default: return String();
        }
    }
    if (groupIndex == 1 && !expiryMonth_.IsEmpty() && !expiryYear_.IsEmpty()) {
        String shown = expiryMonth_;
        shown.Append(L"/");
        shown.Append(expiryYear_);
        return shown;
    }
    return String();
}

Kwd::Ui::Controls::ListItemBase* GostraPaymentRegisterForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    result r = item->Construct(Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (!IsFailed(r) && groupIndex == 2) {
        r = item->AddElement(Rectangle(10, 20, itemWidth - 20, 60), lastRowId_, lastRowText_, true);
    } else if (!IsFailed(r)) {
        const String* labels[] = {&typeLabel_, &numberLabel_, &codeLabel_};
        const String& label = groupIndex == 0 ? *labels[itemIndex] : expiryLabel_;
        const int labelId = groupIndex == 0 ? kTypeRow + 2 * itemIndex : kExpiryRow;
        Dimension size;
        GostraViewUtil::GetStringSize(label, 38, size);
        const int labelWidth = std::min(size.width, itemWidth - 20);
        const Color white(255, 255, 255);
        r = item->AddElement(Rectangle(10, 20, labelWidth + 20, 60), labelId, label, 38, white, white, white, false);
        const String value = ShownValue(groupIndex, itemIndex);
        const int clientWidth = ClientRect().width;
        if (!IsFailed(r) && !value.IsEmpty() && labelWidth + 20 < clientWidth) {
            r = item->AddElement(Rectangle(labelWidth + 20, 14, clientWidth - labelWidth - 50, 72), labelId + 1, value,
                                 38, white, white, white, false);
        }
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return item.release();
}

bool GostraPaymentRegisterForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void GostraPaymentRegisterForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex,
                                                                  int itemIndex, int, Kwd::Ui::Controls::ListItemStatus)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (groupIndex == 0 && itemIndex >= 0 && itemIndex <= 2) {
        const GostraFormId forms[] = {kCardTypeForm, kCardNumberForm, kCardSecurityCodeForm};
        manager->StackForm(forms[itemIndex], nullptr);
    } else if (groupIndex == 1) {
        manager->StackForm(kExpiryForm, nullptr);
    } else if (groupIndex == 2) {
        GostraViewParam params;
        params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
        params.AddParam(VP_POPUP_MESSAGE,
                        GostraViewUtil::LocalizedString(
                            L"IDS_VENDRA_POP_TO_JOIN_TARVINE_APPS_NOW_AND_REGISTER_CREDIT_CARD_LATER_TAP_YES"));
        manager->OpenPopup(kSkipPopup, &params);
    }
}

result GostraPaymentRegisterForm::ReadText(GostraViewParamKey key, String& value) const
{
    return ViewParam().GetParam(key, value);
}

void GostraPaymentRegisterForm::RefreshRow(int groupIndex, int itemIndex)
{
    if (list_ != nullptr) {
        list_->RefreshList(groupIndex, itemIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void GostraPaymentRegisterForm::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue)
{
    // A present key that cannot be read leaves the shown value as it was.
    auto take = [this](GostraViewParamKey key, String& shown) {
        String value;
        if (!ViewParam().HasParam(key)) {
            GostraWipeText(shown);
            return true;
        }
        if (IsFailed(ReadText(key, value))) {
            GostraLog("[GostraView] Failed: unreadable card value");
            return false;
        }
        GostraWipeText(shown);
        shown = value;
        GostraWipeText(value);
        return true;
    };
    switch (formId) {
        case kCardTypeForm:
            if (returnValue == 7060 && ViewParam().HasParam(VP_CARD_TYPE) && take(VP_CARD_TYPE_NAME, companyName_)) {
                RefreshRow(0, 0);
            }
            return;
        case kCardNumberForm:
            if (returnValue == 7061 && take(VP_CARD_NUMBER, cardNumber_)) {
                RefreshRow(0, 1);
            }
            return;
        case kCardSecurityCodeForm:
            if (returnValue == 7062 && take(VP_CARD_SECURITY_CODE, securityCode_)) {
                RefreshRow(0, 2);
            }
            return;
        case kExpiryForm:
            if (returnValue == 7063 && take(VP_CARD_EXPIRY_MONTH, expiryMonth_) &&
                take(VP_CARD_EXPIRY_YEAR, expiryYear_)) {
                RefreshRow(1, 0);
            }
            return;
        default: GostraDetailFormBase::OnUpperFormClosed(formId, returnValue);
    }
}

bool GostraPaymentRegisterForm::CardComplete()
{
    String type, number, code;
    for (auto [key, value] : {std::pair{VP_CARD_TYPE, &type}, std::pair{VP_CARD_NUMBER, &number},
                              std::pair{VP_CARD_SECURITY_CODE, &code}}) {
        if (ViewParam().HasParam(key) && IsFailed(ReadText(key, *value))) {
            return false;
        }
    }
    const bool cardGiven = !type.IsEmpty() && !number.IsEmpty() && !code.IsEmpty();
    GostraWipeText(number);
    GostraWipeText(code);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (!cardGiven) {
        if (manager != nullptr) {
            manager->OpenErrorMessageBox(5004, String());
        }
        return false;
    }
    if (expiryMonth_.IsEmpty() || expiryYear_.IsEmpty()) {
        if (manager != nullptr) {
            manager->OpenErrorMessageBox(5003, String());
        }
        return false;
    }
    return true;
}

void GostraPaymentRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kSave:
            if (CardComplete()) {
                SendPaymentSaveRequest();
            }
            return;
        case GOSTRA_ACTION_CLOSE_FORM: ReturnToTerms(); return;
        case kKeypadConfirm:
        case kKeypadBack: return;
        default: GostraDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraPaymentRegisterForm::ReturnToTerms()
{
    ForgetCard();
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->SwitchForm(GOSTRA_FORM_TERMS, &ViewParam());
    }
}

result GostraPaymentRegisterForm::SendPaymentSaveRequest()
{
    CGostraReqSpecJoinRegister join;
    if (!GostraMakeJoinFromParams(ViewParam(), join)) {
        return E_FAILURE;
    }
    String type, number, code;
    int expiryYear = 0, expiryMonth = 0;
    const GostraViewParam& params = ViewParam();
    result r = params.GetParam(VP_CARD_TYPE, type);
    r = IsFailed(r) ? r : params.GetParam(VP_CARD_NUMBER, number);
    r = IsFailed(r) ? r : params.GetParam(VP_CARD_EXPIRY_YEAR, expiryYear);
    r = IsFailed(r) ? r : params.GetParam(VP_CARD_EXPIRY_MONTH, expiryMonth);
    r = IsFailed(r) ? r : params.GetParam(VP_CARD_SECURITY_CODE, code);
    if (!IsFailed(r)) {
        join.SetCardType(type);
        join.SetCardNum(number);
        join.SetExpirationYear(GostraFormatted(L"%d", expiryYear));
        join.SetExpirationMonth(GostraFormatted(L"%02d", expiryMonth));
        join.SetCvs(code);
    }
    GostraWipeText(number);
    GostraWipeText(code);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    return SendCardRequest(join, false);
}

result GostraPaymentRegisterForm::SendPaymentSkipRequest()
{
    CGostraReqSpecJoinRegister join;
    if (!GostraMakeJoinFromParams(ViewParam(), join)) {
        return E_FAILURE;
    }
    return SendCardRequest(join, true);
}

result GostraPaymentRegisterForm::SendCardRequest(CGostraReqSpecBase& request, bool cardStillNeeded)
{
    SetShowProcessing(true);
    cardStillNeeded_ = cardStillNeeded;
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        SetShowProcessing(false);
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    // Once encoded, the card lives in the request alone: a refused one is typed again.
    ForgetCard();
    return r;
}

void GostraPaymentRegisterForm::ForgetCard()
{
    WipeParams(param_, {VP_CARD_NUMBER, VP_CARD_SECURITY_CODE, VP_CARD_EXPIRY_MONTH, VP_CARD_EXPIRY_YEAR});
    const bool shown = !cardNumber_.IsEmpty() || !securityCode_.IsEmpty() || !expiryMonth_.IsEmpty();
    for (String* text : {&cardNumber_, &securityCode_, &expiryMonth_, &expiryYear_}) {
        GostraWipeText(*text);
    }
    if (shown && list_ != nullptr) {
        RefreshRow(0, 1);
        RefreshRow(0, 2);
        RefreshRow(1, 0);
    }
}

void GostraPaymentRegisterForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == kSkipPopup) {
        if (returnValue == 7025) {
            SendPaymentSkipRequest();
        }
        return;
    }
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == kJoinedMessageClosed) {
        SetReturnValue(kAccountReady);
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveForm(false);
        }
        return;
    }
    GostraDetailFormBase::OnPopupClosed(popupId, returnValue);
}

result GostraPaymentRegisterForm::FillForm(CGostraRespSpecBase* response)
{
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_JOIN_REGISTER) {
        return FillPaymentSaveForm(response);
    }
    return GostraDetailFormBase::FillForm(response);
}

result GostraPaymentRegisterForm::FillFormError(CGostraRespSpecBase* response)
{
    return GostraDetailFormBase::FillFormError(response);
}

result GostraPaymentRegisterForm::FillPaymentSaveForm(CGostraRespSpecBase* response)
{
    if (!ViewParam().HasParam(VP_EMAIL_ID) || !ViewParam().HasParam(VP_PASSWORD)) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = GostraStoreJoinAnswer(response, cardStillNeeded_);
    if (IsFailed(r)) {
        return r;
    }
    param_.WipeParam(VP_PASSWORD);
    if (GostraIsSpecialModel()) {
        SetReturnValue(kAccountReady);
        GostraViewManager* manager = GostraViewManager::Existing();
        return manager != nullptr ? manager->RemoveForm(false) : E_FAILURE;
    }
    return OpenMessage(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_MERVOL_APPS_SIGNED_IN_SUCESSFULLY_MSG"),
                       kJoinedMessageClosed);
}

void GostraPaymentRegisterForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    SetReturnValue(kLeftBack);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (!GostraIsSpecialModel() && ViewParam().HasParam(VP_EMAIL_CHECK)) {
        ReturnToTerms();
        return;
    }
    manager->RemoveForm(false);
}
