#include "shell/gostra_form_base.h"

#include <memory>

#include "engine/gostra_log.h"
#include "engine/gostra_sns_manager.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "kwd/security/identity_info.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "login_exchange.h"

using Kwd::Base::String;
using Kwd::Security::Identity::IdentityInfo;

namespace {

using GostraLoginExchange::Identity;
using GostraLoginExchange::kBirthDateProperty;
using GostraLoginExchange::kLoginIdProperty;
using GostraLoginExchange::kPasswordProperty;

result Logged(result r)
{
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

}  // namespace

bool GostraIsSpecialModel()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return false;
    }
    const String model = config->GetModel();
    return model.StartsWith(String(L"QR-M247"), 0) || model.StartsWith(String(L"ZRT-K520"), 0);
}

result GostraFormBase::Create()
{
    result r = Construct(formStyle_);
    if (!IsFailed(r)) {
        r = CreateRetrievingLabel();
    }
    if (!IsFailed(r) && (formStyle_ & Kwd::Ui::Controls::FORM_STYLE_HEADER) != 0) {
        r = CreateHeader();
    }
    if (!IsFailed(r) && (formStyle_ & Kwd::Ui::Controls::FORM_STYLE_FOOTER) != 0) {
        r = CreateFooter();
    }
    if (!IsFailed(r)) {
        r = CreateCustomBar();
    }
    return Logged(r);
}

result GostraFormBase::Load()
{
    SetShowRetrieving(true);
    result r = SendInitialRequest();
    if (IsFailed(r)) {
        SetShowRetrieving(false);
    }
    return r;
}

result GostraFormBase::CreateHeader()
{
    Kwd::Ui::Controls::Header* header = GetHeader();
    if (header == nullptr) {
        return E_FAILURE;
    }
    header->SetStyle(static_cast<Kwd::Ui::Controls::HeaderStyle>(headerStyle_));
    if (!title_.IsEmpty() && headerStyle_ == 0) {
        header->SetTitleText(title_);
    }
    result r = CreateHeaderItem();
    header->AddActionEventListener(*this);
    return r;
}

result GostraFormBase::CreateFooter()
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return E_FAILURE;
    }
    footer->SetStyle(static_cast<Kwd::Ui::Controls::FooterStyle>(footerStyle_));
    result r = CreateFooterItem();
    if (backButton_ && footerStyle_ == 0) {
        footer->SetBackButton();
        SetFormBackEventListener(this);
    }
    footer->AddActionEventListener(*this);
    return r;
}

result GostraFormBase::RefreshHeaderItem(bool removeAll)
{
    Kwd::Ui::Controls::Header* header = GetHeader();
    if (header == nullptr) {
        return E_FAILURE;
    }
    return removeAll ? header->RemoveAllItems() : E_SUCCESS;
}

result GostraFormBase::RefreshFooterItem(bool removeAll)
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return E_FAILURE;
    }
    return removeAll ? footer->RemoveAllItems() : E_SUCCESS;
}

Kwd::Graphics::Rectangle GostraFormBase::ClientRect() const
{
    Kwd::Graphics::Rectangle rect = GetClientAreaBounds();
    rect.y = 0;
    return rect;
}

result GostraFormBase::CreateRetrievingLabel()
{
    const Kwd::Graphics::Rectangle client = ClientRect();
    Kwd::Ui::Controls::Animation* animation = nullptr;
    result r = GostraViewUtil::GetWaitAnimationN(
        Kwd::Graphics::Rectangle((client.width - 52) / 2, (client.height - 52) / 2, 52, 52), &animation);
    if (IsFailed(r)) {
        return r;
    }
    r = AddControl(*animation);
    if (IsFailed(r)) {
        delete animation;
        return E_SUCCESS;
    }
    if (IsFailed(animation->SetShowState(false))) {
        RemoveControl(*animation);
        return E_SUCCESS;
    }
    waitAnimation_ = animation;
    return E_SUCCESS;
}

void GostraFormBase::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId >= GOSTRA_ACTION_TAB_FIRST && actionId <= GOSTRA_ACTION_TAB_LAST) {
        HandleTabAction(actionId);
    } else if (actionId >= GOSTRA_ACTION_SOFTKEY_FIRST && actionId <= GOSTRA_ACTION_SOFTKEY_LAST) {
        HandleSoftkeyAction(actionId);
    } else if (actionId >= GOSTRA_ACTION_BUTTON_FIRST && actionId <= GOSTRA_ACTION_BUTTON_LAST) {
        HandleButtonAction(actionId);
    }
}

void GostraFormBase::HandleTabAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    String text;
    GostraFormId target = -1;
    if (IsFailed(manager->GetTabItemAt(actionId - GOSTRA_ACTION_TAB_FIRST, text, target))) {
        return;
    }
    if (target != formId_ && target != -1 && target >= GOSTRA_FORM_FIRST && target <= GOSTRA_FORM_LAST) {
        manager->SwitchForm(target, nullptr);
    }
}

void GostraFormBase::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    switch (actionId) {
        case GOSTRA_ACTION_CLOSE_FORM:
            if (manager != nullptr) {
                manager->RemoveForm(false);
            }
            break;
        case GOSTRA_ACTION_LOGIN:
            if (IsFailed(Login())) {
                GostraLog("[Gostra] GostraFormBase::Login() return E_FAILURE");
            }
            break;
        case GOSTRA_ACTION_LOGOUT:
            if (IsFailed(Logout())) {
                GostraLog("[Gostra] GostraFormBase::Logout() return E_FAILURE");
            }
            break;
        case GOSTRA_ACTION_ABOUT:
        case GOSTRA_ACTION_SEARCH:
            if (manager == nullptr) {
                GostraLog("[Gostra] pViewManager is null");
                break;
            }
            manager->StackForm(actionId == GOSTRA_ACTION_ABOUT ? GOSTRA_FORM_ABOUT : GOSTRA_FORM_SEARCH_LIST, nullptr);
            break;
        default: break;
    }
}

result GostraFormBase::SetShowRetrieving(bool show)
{
    if (waitAnimation_ == nullptr) {
        return E_FAILURE;
    }
    if (show) {
        if (retrievingCount_ == 0) {
            result r = waitAnimation_->SetShowState(true);
            if (IsFailed(r)) {
                return r;
            }
            RequestRedraw(true);
            waitAnimation_->Play();
        }
        ++retrievingCount_;
        return E_SUCCESS;
    }
    if (--retrievingCount_ <= 0) {
        if (retrievingCount_ == 0) {
            waitAnimation_->Stop();
            waitAnimation_->SetShowState(false);
            RequestRedraw(true);
        }
        retrievingCount_ = 0;
    }
    return E_SUCCESS;
}

result GostraFormBase::SetShowProcessing(bool show)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (show) {
        if (processingCount_ == 0) {
            result r = manager->OpenPopup(GOSTRA_POPUP_WAIT, nullptr);
            if (IsFailed(r)) {
                return r;
            }
        }
        ++processingCount_;
        return E_SUCCESS;
    }
    if (--processingCount_ <= 0) {
        if (processingCount_ == 0) {
            manager->ClosePopup(GOSTRA_POPUP_WAIT);
        }
        processingCount_ = 0;
    }
    return E_SUCCESS;
}

void GostraFormBase::CleanControls()
{
    for (int i = GetControlCount() - 1; i >= 0; --i) {
        if (GetControl(i) != waitAnimation_) {
            RemoveControl(i);
        }
    }
}

result GostraFormBase::Clean()
{
    GostraViewBase::Clean();
    retrievingCount_ = 0;
    processingCount_ = 0;
    return E_SUCCESS;
}

void GostraFormBase::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (popupId == GOSTRA_POPUP_ERROR) {
        switch (returnValue) {
            case GOSTRA_RETURN_NONE:
                if (!manager->InitialRequestSucceeded()) {
                    manager->RemoveAllForms(0);
                }
                break;
            case GOSTRA_RETURN_RESTART_WITH_SERVER_SETTINGS: manager->SelfUpdate(true); break;
            case GOSTRA_RETURN_UPGRADE_NOW: manager->SelfUpdate(false); break;
            case GOSTRA_RETURN_LEAVE_TO_BOTTOM: manager->RemoveAllForms(1); break;
            case GOSTRA_RETURN_NEW_TERMS:
                GostraLog("[GOSTRA] Close Update Popup & Request Updated Disclaimer");
                manager->DisclaimerUpdate();
                break;
            default: break;
        }
    } else if (popupId == GOSTRA_POPUP_NOTIFICATION) {
        switch (returnValue) {
            case GOSTRA_RETURN_NOTI_LEAVE:
            case GOSTRA_RETURN_NOTI_SYSTEM_LEAVE: manager->RemoveAllForms(0); break;
            case GOSTRA_RETURN_NOTI_PROMOTION: manager->GoPromotionPage(); break;
            case GOSTRA_RETURN_NOTI_DISCLAIMER: manager->DisclaimerUpdate(); break;
            default: manager->CheckNextNotification(); break;
        }
    }
}

void GostraFormBase::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr) {
        return;
    }
    if (formId == GOSTRA_FORM_LOGIN_CONFIRM) {
        if (config != nullptr && config->loginConfirmed) {
            SendLoginRequest();
        }
    } else if (formId == GOSTRA_FORM_DISCLAIMER) {
        manager->CheckNextNotification();
    }
}

result GostraFormBase::Login()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (!GostraViewUtil::IsKwdLoggedIn()) {
        return KwdLogin();
    }
    return config->loggedIn ? E_SUCCESS : manager->StackForm(GOSTRA_FORM_LOGIN_CONFIRM, nullptr);
}

result GostraFormBase::Logout()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (config->loggedIn) {
        return SendLogoutRequest();
    }
    return GostraViewUtil::IsKwdLoggedIn() ? KwdLogout() : E_SUCCESS;
}

void GostraFormBase::OnKwdLoginSucceeded()
{
    SetShowProcessing(false);
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetLoginConfirmed(true);
    }
    SendLoginRequest();
}

result GostraFormBase::KwdLogin()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    SetShowProcessing(true);
    return manager->StartKwdLoginControl(String(L"kwd.appcontrol.operation.TWO_PHASE_SIGNIN_QDV"));
}

result GostraFormBase::KwdLogout()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    return manager->StartKwdLoginControl(String(L"kwd.appcontrol.operation.DELETE_ACCOUNT"));
}

result GostraFormBase::SendLoginRequest()
{
    CGostraReqSpecLogin login;
    if (!GostraLoginExchange::MakeLoginRequest(login)) {
        return E_FAILURE;
    }
    SetShowProcessing(true);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, login);
}

result GostraFormBase::SendLogoutRequest()
{
    CGostraReqSpecBase logout;
    logout.SetFunctionId(EGOSTRA_FUNC_LOG_OUT);
    SetShowProcessing(true);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, logout);
}

result GostraFormBase::SendSmartEnableReqeust(bool enable)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    CGostraReqSpecSmartEnable request;
    request.SetSmartEnable(enable);
    request.SetGender(config->gender != 0);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraFormBase::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return E_FAILURE;
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_LOG_OUT: return FillLogoutForm(response);
        case EGOSTRA_FUNC_JOIN_REGISTER: return FillPaymentSaveForm(response);
        case EGOSTRA_FUNC_LOGIN: return FillLoginForm(response);
        default: return GostraViewBase::FillForm(response);
    }
}

result GostraFormBase::FillLoginForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    return GostraLoginExchange::StoreLoginAnswer(*response, manager ? manager->EngInterface() : nullptr);
}

result GostraFormBase::FillLogoutForm(CGostraRespSpecBase*)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    config->SetLoggedIn(false);
    config->SetUserId(String());
    config->SetLoginConfirmed(false);
    // An auto sign-in left on in the file would sign the user in again at the next start: a
    // sign-out that cannot save it is reported, once its other steps are taken.
    const bool autoLoginSaved = config->SetAutoLogin(false, true);
    config->realAge = -1;
    config->nameAuth = false;
    config->SetIranDebitUrl(String());
    if (GostraViewUtil::IsKwdLoggedIn() && !GostraIsSpecialModel()) {
        result r = KwdLogout();
        if (IsFailed(r)) {
            return r;
        }
    }
    config->SetLastLoginId(String());
    config->smartEnable = false;
    config->gender = 2;
    GostraSnsManager sns;
    result r = sns.Construct();
    r = IsFailed(r) ? r : sns.RemoveAuthResult();
    if (!autoLoginSaved) {
        GostraLog("[GostraView] Auto login stays on: not saved");
        return IsFailed(r) ? r : E_FAILURE;
    }
    return r;
}

result GostraFormBase::FillPaymentSaveForm(CGostraRespSpecBase* response)
{
    if (!GostraIsSpecialModel()) {
        return E_SUCCESS;
    }
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    const auto* joined = dynamic_cast<const CGostraRespSpecJoinRegister*>(response);
    if (joined == nullptr || config == nullptr) {
        return E_FAILURE;
    }
    config->SetCreditCardInfoNeeded(true);
    config->loggedIn = true;
    config->SetUserId(joined->GetUserId());
    config->SetAutoLogin(true, true);
    return E_SUCCESS;
}

result GostraFormBase::FillFormError(CGostraRespSpecBase* response)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (response == nullptr || manager == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int code = response->GetResultCode();
    if (response->GetFunctionId() == EGOSTRA_FUNC_LOGIN) {
        switch (code) {
            case 3001: return AccountSequence(response);
            case 3002:
            case 3006: return manager->StackForm(GOSTRA_FORM_ACCOUNT_REGISTER, nullptr);
            case 3007: return KwdLogin();
            case 3010: config->SetCreditCardInfoNeeded(true); return FillLoginForm(response);
            default: return GostraViewBase::FillFormError(response);
        }
    }
    if (code == 5000) {
        return SignInTimedOut();
    }
    return GostraViewBase::FillFormError(response);
}

result GostraFormBase::AccountSequence(CGostraRespSpecBase* response)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    const String loginId = Identity(kLoginIdProperty);
    String password = Identity(kPasswordProperty);
    GostraViewUtil::EscapeForXmlNode(password);
    const String birth = Identity(kBirthDateProperty);
    String year, month, day;
    birth.SubString(0, 4, year);
    birth.SubString(4, 2, month);
    birth.SubString(6, 2, day);
    int y = 0, m = 0, d = 0;
    Kwd::Base::Integer::Parse(year, y);
    Kwd::Base::Integer::Parse(month, m);
    Kwd::Base::Integer::Parse(day, d);
    const String userId(response->Value("userID").c_str());
    GostraViewParam params;
    params.AddParam(VP_EMAIL_ID, loginId);
    params.AddParam(VP_PASSWORD, password);
    params.AddParam(VP_BIRTH_DAY, d);
    params.AddParam(VP_BIRTH_MONTH, m);
    params.AddParam(VP_BIRTH_YEAR, y);
    params.AddParam(VP_USER_ID, userId);
    if (GostraIsSpecialModel()) {
        if (GostraViewUtil::IsChineseStore() || GostraViewUtil::IsKoreanStore()) {
            CGostraReqSpecJoinRegister join;
            GostraLoginExchange::MakeJoinRegisterRequest(join, userId);
            SetShowProcessing(true);
            return SendRequest(EGOSTRA_INTERFACE_SPEC, join);
        }
        params.AddParam(VP_EMAIL_CHECK, true);
        if (IsFailed(manager->StackForm(GOSTRA_FORM_PAYMENT_REGISTER, &params))) {
            GostraLog("[GostraView] [%s] Failed to create form", __func__);
        }
    } else {
        result r = manager->StackForm(GOSTRA_FORM_TERMS, &params);
        if (IsFailed(r)) {
            return r;
        }
    }
    config->SetLastLoginId(loginId);
    return E_SUCCESS;
}

result GostraFormBase::SignInTimedOut()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    config->SetLoggedIn(false);
    config->SetUserId(String());
    config->SetLoginConfirmed(false);
    config->SetAutoLogin(false, true);
    GostraViewParam params;
    params.AddParam(VP_ERROR_CODE, 0);
    params.AddParam(VP_MESSAGE_TEXT, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_SIGN_IN_TIMED_OUT"));
    params.AddParam(VP_RETURN_VALUE_ID, static_cast<int>(GOSTRA_RETURN_LEAVE_TO_BOTTOM));
    return manager->OpenPopup(GOSTRA_POPUP_ERROR, &params);
}

result GostraFormBase::FillError(CGostraRespErrorBase* error)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || error == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (manager->CurrentForm() != this || errorShown_) {
        return E_SUCCESS;
    }
    const int code = static_cast<int>(error->GetLocalErrorCode());
    result r = E_SUCCESS;
    if (code == 65302 && !error->GetErrContent().IsEmpty()) {
        r = GostraViewUtil::OpenUrlInBrowser(error->GetErrContent());
    } else {
        r = manager->OpenErrorMessageBox(code, String());
    }
    if (IsFailed(r)) {
        return r;
    }
    errorShown_ = true;
    return E_SUCCESS;
}

void GostraFormBase::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}

result GostraFormBase::SetHeaderTitle(const String& title)
{
    if (title.IsEmpty()) {
        return E_SUCCESS;
    }
    Kwd::Ui::Controls::Header* header = GetHeader();
    return header == nullptr ? E_FAILURE : header->SetTitleText(title);
}
