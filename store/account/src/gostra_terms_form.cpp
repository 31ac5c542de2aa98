#include "account/gostra_terms_form.h"

#include <memory>

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "gostra_join_request.h"
#include "kwd/ui/controls/button.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr GostraFormId kPaymentRegisterForm = 1025;
constexpr GostraFormId kShetabRegisterForm = 1059;
constexpr GostraReturnValueId kJoinedMessageClosed = 7014;
constexpr GostraReturnValueId kAccountReady = 7015;
// The part of a terms row that opens its document.
constexpr int kDocumentButtonWidth = 100;

bool JoinsHere()
{
    return GostraViewUtil::IsChineseStore() || GostraViewUtil::IsKoreanStore() || GostraViewUtil::IsIranStore();
}

}  // namespace

GostraTermsForm::GostraTermsForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_JOIN_M_SIGN_IN");
    if (!JoinsHere()) {
        title_.Append(L" 1/2");
    }
}

result GostraTermsForm::CreateFooterItem()
{
    return AddFooterItem(*this, kNext, JoinsHere() ? L"IDS_VENDRA_HEADER_JOIN_M_SIGN_IN" : L"IDS_VENDRA_SK_NEXT_ABB");
}

Kwd::Ui::Controls::CheckButton* GostraTermsForm::AddCheck(const wchar_t* textId, int documentAction)
{
    const int width = ClientRect().width - 24 - (documentAction != 0 ? kDocumentButtonWidth : 0);
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    result r =
        check->Construct(Rectangle(12, layoutY_, width, 106), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
                         Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false, GostraViewUtil::LocalizedString(textId));
    if (!IsFailed(r)) {
        r = scrollPanel_->AddControl(*check);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    Kwd::Ui::Controls::CheckButton* added = check.release();
    if (documentAction != 0) {
        auto open = std::make_unique<Kwd::Ui::Controls::Button>();
        if (!IsFailed(open->Construct(Rectangle(12 + width, layoutY_, kDocumentButtonWidth, 106), String(L">")))) {
            open->SetActionId(documentAction);
            open->AddActionEventListener(*this);
            if (!IsFailed(scrollPanel_->AddControl(*open))) {
                open.release();
            }
        }
    }
    layoutY_ += 106 + 12;
    return added;
}

result GostraTermsForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ = 12;
    newsletter_ = AddCheck(L"IDS_VENDRA_BODY_RECEIVE_NEWSLETTER", 0);
    if (newsletter_ == nullptr) {
        return E_FAILURE;
    }
    const String help = GostraViewUtil::LocalizedString(JoinsHere() ? L"IDS_VENDRA_BODY_SIGNUP_JOIN_HELP_MSG"
                                                                    : L"IDS_VENDRA_BODY_SIGNUP_NEXT_HELP_MSG");
    const int w = ClientRect().width - 24;
    int height = 34;
    GostraViewUtil::GetTextHeight(w, 34, help, height);
    Kwd::Ui::Controls::Label* label = AddLabel(*scrollPanel_, Rectangle(12, layoutY_, w, height), help, 34);
    if (label == nullptr) {
        return E_FAILURE;
    }
    label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_BOTTOM);
    layoutY_ += height + 12;
    accountTerms_ = AddCheck(L"IDS_VENDRA_BODY_TARVINE_ACCOUNT", kAccountTerms);
    storeTerms_ = AddCheck(L"IDS_VENDRA_HEADER_TARVINE_APPS", kStoreTerms);
    privacy_ = AddCheck(GostraViewUtil::IsKoreanStore() ? L"IDS_VENDRA_BUTTON_CONSENT_FOR_PRIVACY"
                                                        : L"IDS_VENDRA_BUTTON_PRIVACY_POLICY",
                        kPrivacy);
    return accountTerms_ != nullptr && storeTerms_ != nullptr && privacy_ != nullptr ? E_SUCCESS : E_FAILURE;
}

void GostraTermsForm::OpenDocument(int actionId)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return;
    }
    String url;
    if (actionId == kAccountTerms) {
        url = config->GetStaticContentServer();
        url.Append(L"/contents/deviceterms/");
        url.Append(config->GetMcc());
        url.Append(L".txt");
    } else {
        url = config->GetTermsServer();
        url.Append(actionId == kStoreTerms           ? L"/common/term.as?mcc="
                   : GostraViewUtil::IsKoreanStore() ? L"/common/privacy_kr.as?mcc="
                                                     : L"/common/privacy.as?mcc=");
        url.Append(config->GetMcc());
    }
    GostraViewUtil::OpenUrlInBrowser(url);
}

void GostraTermsForm::HandleButtonAction(int actionId)
{
    if (CGostraUtil::ExistingConfig() == nullptr || GostraViewManager::Existing() == nullptr) {
        return;
    }
    switch (actionId) {
        case kStoreTerms:
        case kPrivacy:
        case kAccountTerms: OpenDocument(actionId); return;
        case kNext: Next(JoinsHere()); return;
        case GOSTRA_ACTION_CLOSE_FORM: CloseWith(kLeft); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraTermsForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        Next(GostraViewUtil::IsChineseStore() || GostraViewUtil::IsKoreanStore());
    } else if (actionId == GOSTRA_ACTION_SOFTKEY_LAST) {
        CloseWith(kLeft);
    }
}

void GostraTermsForm::Next(bool joinHere)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (newsletter_ == nullptr || accountTerms_ == nullptr || storeTerms_ == nullptr || privacy_ == nullptr ||
        manager == nullptr) {
        return;
    }
    if (!accountTerms_->IsSelected() || !storeTerms_->IsSelected() || !privacy_->IsSelected()) {
        manager->OpenErrorMessageBox(65298, String());
        return;
    }
    param_.AddParam(VP_EMAIL_CHECK, newsletter_->IsSelected());
    if (joinHere) {
        SendJoinRegisterRequest();
    } else {
        manager->SwitchForm(kPaymentRegisterForm, &ViewParam());
    }
}

result GostraTermsForm::SendJoinRegisterRequest()
{
    CGostraReqSpecJoinRegister join;
    if (!GostraMakeJoinFromParams(ViewParam(), join)) {
        return E_FAILURE;
    }
    SetShowProcessing(true);
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, join);
    if (IsFailed(r)) {
        SetShowProcessing(false);
    }
    return r;
}

result GostraTermsForm::FillForm(CGostraRespSpecBase* response)
{
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_JOIN_REGISTER) {
        return FillPaymentSaveForm(response);
    }
    return GostraScrollableDetailFormBase::FillForm(response);
}

result GostraTermsForm::FillPaymentSaveForm(CGostraRespSpecBase* response)
{
    if (!ViewParam().HasParam(VP_EMAIL_ID) || !ViewParam().HasParam(VP_PASSWORD)) {
        return E_FAILURE;
    }
    result r = GostraStoreJoinAnswer(response, true);
    if (IsFailed(r) || GostraIsSpecialModel()) {
        return r;
    }
    param_.WipeParam(VP_PASSWORD);
    return OpenMessage(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_MERVOL_APPS_SIGNED_IN_SUCESSFULLY_MSG"),
                       kJoinedMessageClosed);
}

void GostraTermsForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    const bool iran = GostraViewUtil::IsIranStore();
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == kJoinedMessageClosed) {
        if (!iran) {
            CloseWith(kAccountReady);
            return;
        }
        GostraViewParam params;
        params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
        params.AddParam(VP_POPUP_MESSAGE, GostraViewUtil::LocalizedString(
                                              L"IDS_VENDRA_POP_WOULD_YOU_LIKE_TO_REGISTER_SHETAB_CARD_Q_MEA"));
        if (manager != nullptr) {
            manager->OpenPopup(kShetabQuestion, &params);
        }
        return;
    }
    if (popupId == kShetabQuestion) {
        if (iran && returnValue == GOSTRA_RETURN_YES && manager != nullptr) {
            manager->SwitchForm(kShetabRegisterForm, nullptr);
        } else if (iran && returnValue == GOSTRA_RETURN_NO) {
            CloseWith(kAccountReady);
        }
        return;
    }
    GostraScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

void GostraTermsForm::OnFormBackRequested(Kwd::Ui::Controls::Form&) { CloseWith(kLeft); }

void GostraTermsForm::CloseWith(GostraReturnValueId value)
{
    SetReturnValue(value);
    param_.WipeParam(VP_PASSWORD);
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}
