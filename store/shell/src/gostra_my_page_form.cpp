#include "shell/gostra_my_page_form.h"

#include "engine/gostra_util.h"
#include "kwd/ui/controls/button.h"
#include "kwd/social/lifelogger.h"
#include "kwd/ui/controls/label.h"
#include "login_exchange.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kSignedInPanelHeight = 150;
constexpr int kSignedOutPanelHeight = 100;
constexpr GostraPopupId kShetabDeregisterPopup = 2021;
constexpr GostraFormId kCardRegisterAtSignInForm = 1026;
constexpr int kMyPageOptOutItem = 6001;
constexpr int kAdLinkElement = 2037;
constexpr int kRecommendLinkElement = 2041;
constexpr GostraBitmapId kMyPageCollapseIcon = 13100;
constexpr GostraBitmapId kMyPageExpandIcon = 13101;

// A switch's elements: title, description, link (0: none) and expansion icon.
struct MyPageToggleElements {
    MyPageItemActionId action;
    int title, description, link, icon;
};
constexpr MyPageToggleElements kMyPageToggles[] = {
    {MY_PAGE_AD_PREFERENCES, 2035, 2036, kAdLinkElement, 2038},
    {MY_PAGE_SMART, 2039, 2040, kRecommendLinkElement, 2042},
    {MY_PAGE_PUSH, 2043, 2044, 0, 2045},
};

const MyPageToggleElements* MyPageToggleOf(MyPageItemActionId action)
{
    for (const MyPageToggleElements& toggle : kMyPageToggles) {
        if (toggle.action == action) {
            return &toggle;
        }
    }
    return nullptr;
}

bool SignedIn()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    return config != nullptr && config->loggedIn;
}

// Actions that need a store account first.
bool NeedsSignIn(MyPageItemActionId action)
{
    return (action >= MY_PAGE_PURCHASES && action <= MY_PAGE_SMART) || action == MY_PAGE_PUSH;
}

}  // namespace

GostraMyPageListForm::GostraMyPageListForm()
{
    formStyle_ = 0x3002;
    footerStyle_ = 4;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_MY_PAGE");
}

GostraMyPageListForm::~GostraMyPageListForm() { StopObservingPush(); }

MyPageItemActionId GostraMyPageListForm::ActionAt(int index) const { return items_[index].action; }
GostraFormId GostraMyPageListForm::FormAt(int index) const { return items_[index].form; }
String GostraMyPageListForm::TitleAt(int index) const { return items_[index].title; }

int GostraMyPageListForm::GetSpecificItemIndex(MyPageItemActionId id) const
{
    for (int i = 0; i < itemCount_; ++i) {
        if (items_[i].action == id) {
            return i;
        }
    }
    return -1;
}

void GostraMyPageListForm::AddItem(const wchar_t* textId, MyPageItemActionId action, GostraFormId form)
{
    if (itemCount_ >= kMostItems) {
        return;
    }
    items_[itemCount_] = Item{GostraViewUtil::LocalizedString(textId), action, form};
    ++itemCount_;
}

result GostraMyPageListForm::RefreshList()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return GostraViewMissing();
    }
    itemCount_ = 0;
    AddItem(L"IDS_VENDRA_SK3_DOWNLOADS_M_LIST", MY_PAGE_PURCHASES, GOSTRA_FORM_PURCHASED_LIST);
    AddItem(L"IDS_VENDRA_TAB_WISH_LIST", MY_PAGE_WISH_LIST, 1044);
    AddItem(L"IDS_VENDRA_HEADER_MY_VOUCHERS", MY_PAGE_VOUCHERS, 1021);
    if (config->loggedIn && !GostraViewUtil::IsKoreanStore() && !GostraViewUtil::IsChineseStore()) {
        cardItemIndex_ = itemCount_;
        const bool iran = GostraViewUtil::IsIranStore();
        if (config->creditCardInfoNeeded) {
            iran ? AddItem(L"IDS_VENDRA_BODY_REGISTER_SHETAB_CARD_MEA", MY_PAGE_REGISTER_SHETAB, 1059)
                 : AddItem(L"IDS_VENDRA_HEADER_REGISTER_CREDIT_CARD", MY_PAGE_REGISTER_CARD, kCardRegisterAtSignInForm);
        } else if (iran) {
            AddItem(L"IDS_VENDRA_BODY_CHANGE_SHETAB_CARD_MEA", MY_PAGE_CHANGE_SHETAB, 1059);
            AddItem(L"IDS_VENDRA_BODY_DEREGISTER_SHETAB_CARD_MEA", MY_PAGE_DEREGISTER_SHETAB, -1);
        } else {
            AddItem(L"IDS_VENDRA_BODY_CHANGE_CREDIT_CARD", MY_PAGE_CHANGE_CARD, 1028);
        }
    }
    if (config->snsServiceCapability & 0x1) {
        AddItem(L"IDS_VENDRA_BODY_CHANGE_FACEBOOK_ACCOUNT", MY_PAGE_FACEBOOK, -1);
    }
    if (config->snsServiceCapability & 0x2) {
        AddItem(L"IDS_VENDRA_BODY_CHANGE_TWITTER_ACCOUNT", MY_PAGE_TWITTER, -1);
    }
    if (config->loggedIn) {
        AddItem(L"IDS_VENDRA_BODY_PUSH_NOTIFICATION", MY_PAGE_PUSH, -1);
    }
    AddItem(L"IDS_VENDRA_BODY_SMART_RECOMMENDATIONS_ABB", MY_PAGE_SMART, -1);
    if (config->addMobEnable) {
        AddItem(L"IDS_VENDRA_BODY_AD_PREFERENCES_ABB", MY_PAGE_AD_PREFERENCES, -1);
    }
    AddItem(L"IDS_VENDRA_OPT2_ABOUT", MY_PAGE_ABOUT, 1034);
    if (listView_ == nullptr) {
        return E_SUCCESS;
    }
    listView_->UpdateList();
    // The list forgets its checks when it is rebuilt: the switches show the settings again.
    smartSelected_ = config->smartEnable;
    for (int i = 0; i < itemCount_; ++i) {
        if (items_[i].action == MY_PAGE_SMART) {
            listView_->SetItemChecked(i, config->smartEnable);
        } else if (items_[i].action == MY_PAGE_PUSH) {
            listView_->SetItemChecked(i, config->webOtaDownloadEnabled);
        } else if (items_[i].action == MY_PAGE_AD_PREFERENCES) {
            listView_->SetItemChecked(i, adPrefSelected_);
        }
    }
    return E_SUCCESS;
}

result GostraMyPageListForm::Create()
{
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        adPrefSelected_ = config->adPrefEnableSelected;
    }
    result r = CreateAdPrefManager();
    for (result (GostraMyPageListForm::*create)() :
         {&GostraMyPageListForm::CreateAdStringEnrichedText, &GostraMyPageListForm::CreateAdUrlEnrichedText,
          &GostraMyPageListForm::CreateRecommendStringEnrichedText,
          &GostraMyPageListForm::CreateRecommendUrlEnrichedText,
          &GostraMyPageListForm::CreatePushNotificationStringEnrichedText}) {
        if (!IsFailed(r)) {
            r = (this->*create)();
        }
    }
    if (!IsFailed(r)) {
        r = GostraListFormBase::Create();
    }
    if (!IsFailed(r)) {
        r = DrawDisplayPanel(false);
    }
    if (!IsFailed(r)) {
        customList_->SetShowState(false);
        listView_->SetShowState(true);
        r = RefreshList();
    }
    return GostraViewFailed(r);
}

result GostraMyPageListForm::DrawDisplayPanel(bool redraw)
{
    const bool signedIn = SignedIn();
    const int height = signedIn ? kSignedInPanelHeight : kSignedOutPanelHeight;
    const int width = ClientRect().width;
    if (redraw && panel_ != nullptr) {
        panel_->RemoveAllControls();
        panel_->SetSize(width, height);
    } else {
        auto* panel = new Panel();
        result r = panel->Construct(Rectangle(0, 0, width, height));
        if (!IsFailed(r)) {
            r = AddControl(*panel);
        }
        if (IsFailed(r)) {
            delete panel;
            return GostraViewFailed(r);
        }
        panel_ = panel;
    }
    auto* button = new Button();
    result r = E_SUCCESS;
    if (signedIn) {
        String account = GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty);
        if (account.IsEmpty()) {
            account = CGostraUtil::ExistingConfig()->GetLastLoginId();
        }
        auto* label = new Label();
        r = label->Construct(Rectangle(20, 20, 440, 40), account);
        if (!IsFailed(r)) {
            label->SetTextConfig(38, LABEL_TEXT_STYLE_NORMAL);
            label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
            label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
            r = panel_->AddControl(*label);
        }
        if (IsFailed(r)) {
            delete label;
        }
        if (!IsFailed(r)) {
            r = button->Construct(Rectangle(20, 70, 440, 60),
                                  GostraViewUtil::LocalizedString(L"IDS_VENDRA_OPT2_SIGN_OUT"));
            button->SetActionId(GOSTRA_BUTTON_MY_PAGE_SIGN_OUT);
        }
    } else {
        r = button->Construct(Rectangle(20, 20, 440, 60), GostraViewUtil::LocalizedString(L"IDS_VENDRA_OPT2_SIGN_IN"));
        button->SetActionId(GOSTRA_BUTTON_MY_PAGE_SIGN_IN);
    }
    if (!IsFailed(r)) {
        button->AddActionEventListener(*this);
        r = panel_->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        return GostraViewFailed(r);
    }
    if (listView_ != nullptr) {
        listView_->SetBounds(0, height, width, ClientRect().height - height);
    }
    RequestRedraw(true);
    return E_SUCCESS;
}

ListItemBase* GostraMyPageListForm::CreateItem(int index, int)
{
    if (index < 0 || index >= itemCount_) {
        return nullptr;
    }
    auto item = std::make_unique<CustomItem>();
    const MyPageItemActionId action = items_[index].action;
    const bool toggle = action == MY_PAGE_SMART || action == MY_PAGE_AD_PREFERENCES || action == MY_PAGE_PUSH;
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(toggle ? 320 : 460, toggle ? ToggleItemHeight(action) : 100),
                                 toggle ? LIST_ANNEX_STYLE_ONOFF_SLIDING : LIST_ANNEX_STYLE_NORMAL)) ||
        IsFailed(DrawItem(item.get(), index))) {
        return nullptr;
    }
    return item.release();
}

result GostraMyPageListForm::DrawItem(CustomItem* item, int index)
{
    const MyPageItemActionId action = items_[index].action;
    if (action == MY_PAGE_SMART || action == MY_PAGE_AD_PREFERENCES || action == MY_PAGE_PUSH) {
        return DrawToggle(item, action);
    }
    String text(L" ");
    text.Append(items_[index].title);
    const Color white(255, 255, 255);
    return GostraViewFailed(
        item->AddElement(Rectangle(0, 0, 460, 100), items_[index].action, text, 34, white, white, white, true));
}

void GostraMyPageListForm::HandleTabAction(int actionId)
{
    static const GostraFormId tabs[] = {GOSTRA_FORM_FEATURED_LIST, GOSTRA_FORM_TOP_LIST, GOSTRA_FORM_CATEGORY_LIST,
                                        GOSTRA_FORM_MY_PAGE};
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager != nullptr && actionId >= 101 && actionId <= 104) {
        manager->SwitchForm(tabs[actionId - 101], nullptr);
    }
}

void GostraMyPageListForm::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_MY_PAGE_SIGN_IN) {
        Login();
    } else if (actionId == GOSTRA_BUTTON_MY_PAGE_SIGN_OUT) {
        if (!GostraIsSpecialModel()) {
            Logout();
        } else if (GostraViewUtil::IsKwdLoggedIn()) {
            KwdLogout();
        }
    } else {
        GostraListFormBase::HandleButtonAction(actionId);
    }
}

void GostraMyPageListForm::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus)
{
    if (index < 0 || index >= itemCount_) {
        return;
    }
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config != nullptr && (elementId == kAdLinkElement || elementId == kRecommendLinkElement)) {
        const String mcc = config->GetMcc();
        String url;
        if (elementId == kAdLinkElement) {
            url = String(L"https://") + config->GetAdPrefHost() + String(L"/privacy?did=") +
                  CGostraUtil::GetDeviceId() + String(L"&mcc=") + mcc;
        } else {
            url = String(L"http://") + config->GetStoreWebHost() + String(L"/common/privacy.as?mcc=") + mcc;
        }
        const result r = GostraViewUtil::OpenUrlInBrowser(url);
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        }
        return;
    }
    if (ExpandByElement(elementId)) {
        if (listView_ != nullptr) {
            listView_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
        return;
    }
    const MyPageItemActionId action = items_[index].action;
    rememberedAction_ = action;
    GostraViewManager* manager = GostraViewManager::Existing();
    if (NeedsSignIn(action) && !SignedIn() && manager != nullptr) {
        GostraViewParam params;
        params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
        params.AddParam(VP_POPUP_MESSAGE,
                        GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_SIGN_IN_TO_YOUR_TARVINE_ACCOUNT"));
        params.AddParam(VP_POPUP_FIRST_BUTTON, GostraViewUtil::LocalizedString(L"IDS_VENDRA_OPT2_SIGN_IN"));
        params.AddParam(VP_POPUP_SECOND_BUTTON, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_CANCEL"));
        manager->OpenPopup(GOSTRA_POPUP_SIGN_IN, &params);
        return;
    }
    if (action == MY_PAGE_REGISTER_CARD || action == MY_PAGE_CHANGE_CARD) {
        rememberedAction_ = -1;
    }
    ProceedByItemId(index);
}

result GostraMyPageListForm::ProceedByItemId(int index)
{
    if (index < 0 || index >= itemCount_) {
        return E_SUCCESS;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return GostraViewMissing();
    }
    const Item& item = items_[index];
    switch (item.action) {
        case MY_PAGE_FACEBOOK:
        case MY_PAGE_TWITTER: {
            sns_ = std::make_unique<GostraSnsManager>(this);
            result r = sns_->Construct();
            if (!IsFailed(r)) {
                r = sns_->Authenticate(item.action == MY_PAGE_FACEBOOK ? SNS_PROVIDER_FACEBOOK : SNS_PROVIDER_TWITTER);
            }
            return GostraViewFailed(r);
        }
        case MY_PAGE_REGISTER_CARD: {
            String password = GostraLoginExchange::Identity(GostraLoginExchange::kPasswordProperty);
            GostraViewUtil::EscapeForXmlNode(password);
            GostraViewParam params;
            params.AddParam(VP_EMAIL_ID, GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty));
            params.AddParam(VP_PASSWORD, password);
            return manager->StackForm(item.form, &params);
        }
        case MY_PAGE_SMART: return ToggleSmart(index);
        case MY_PAGE_AD_PREFERENCES: return ToggleAdPref(index);
        case MY_PAGE_PUSH: return TogglePush(index);
        case MY_PAGE_DEREGISTER_SHETAB: {
            GostraViewParam params;
            params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
            params.AddParam(VP_POPUP_MESSAGE,
                            GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_DEREGISTER_SHETAB_CARD_Q_MEA"));
            return manager->OpenPopup(kShetabDeregisterPopup, &params);
        }
        default: return manager->StackForm(item.form, nullptr);
    }
}

void GostraMyPageListForm::ResumeRemembered()
{
    const int action = rememberedAction_;
    rememberedAction_ = -1;
    if (action < 0) {
        return;
    }
    // The sign-in may have added card items above it, or none: found by its action.
    const int index = GetSpecificItemIndex(static_cast<MyPageItemActionId>(action));
    if (index >= 0) {
        ProceedByItemId(index);
    }
}

void GostraMyPageListForm::RefreshPanelAndList()
{
    DrawDisplayPanel(true);
    RefreshList();
}

void GostraMyPageListForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_SIGN_IN) {
        if (returnValue == GOSTRA_RETURN_SIGN_IN) {
            Login();
            return;
        }
        if (rememberedAction_ == MY_PAGE_SMART) {
            // The tap flipped the switch the sign-in would have sent: back as it was.
            CheckItem(MY_PAGE_SMART, smartSelected_);
            SetLifeLoggerForRecommend(smartSelected_);
        }
        rememberedAction_ = -1;
    } else if (popupId == kShetabDeregisterPopup) {
        if (returnValue == GOSTRA_RETURN_YES) {
            SendDeleteCreditcardRequest();
        }
    } else {
        GostraLog("[GostraView] unexpected popup %d closed", popupId);
    }
}

void GostraMyPageListForm::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue)
{
    switch (formId) {
        case GOSTRA_FORM_PURCHASED_LIST:
        case 1021:
        case 1044:
        case 1028: RefreshPanelAndList(); break;
        case 1025:
            RefreshPanelAndList();
            if (returnValue == 7015) {
                ResumeRemembered();
            }
            rememberedAction_ = -1;
            break;
        case kCardRegisterAtSignInForm:
            RefreshPanelAndList();
            ResumeRemembered();
            break;
        case GOSTRA_FORM_LOGIN_CONFIRM:
            if (returnValue == 7037) {
                rememberedAction_ = -1;
                RefreshPanelAndList();
            } else if (CGostraUtil::ExistingConfig() != nullptr && CGostraUtil::ExistingConfig()->loginConfirmed) {
                SendLoginRequest();
            }
            break;
        case GOSTRA_FORM_TERMS:
            RefreshPanelAndList();
            if (returnValue == 7036) {
                rememberedAction_ = -1;
            } else {
                ResumeRemembered();
            }
            break;
        case 1059:
            if (returnValue == 7077 && cardItemIndex_ >= 0 && cardItemIndex_ < itemCount_ &&
                items_[cardItemIndex_].action == MY_PAGE_REGISTER_SHETAB) {
                RefreshList();
            }
            break;
        default: GostraListFormBase::OnUpperFormClosed(formId, returnValue); break;
    }
}

result GostraMyPageListForm::SendDeleteCreditcardRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return GostraViewMissing();
    }
    CGostraReqSpecResetReraruzSetting request;
    request.SetUserId(config->GetUserId());
    SetShowProcessing(true);
    const result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        // Nothing went out, so no answer will come to take the indicator down.
        SetShowProcessing(false);
    }
    return GostraViewFailed(r);
}

result GostraMyPageListForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_LOGIN: {
            result r = FillLoginForm(response);
            RefreshPanelAndList();
            ResumeRemembered();
            return r;
        }
        case EGOSTRA_FUNC_RESET_RERARUZ_SETTING:
            SetShowProcessing(false);
            if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
                config->SetCreditCardInfoNeeded(true);
            }
            RefreshPanelAndList();
            return E_SUCCESS;
        case EGOSTRA_FUNC_ENABLE_SMART: SetShowProcessing(false); return SettleSmart(true);
        case EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE:
        case EGOSTRA_FUNC_DEREGISTER_WEB_OTA_SERVICE: {
            const bool registered = response->GetFunctionId() == EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE;
            SetShowProcessing(false);
            if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
                config->SetWebOTADownloadEnabled(registered);
            }
            CheckItem(MY_PAGE_PUSH, registered);
            return E_SUCCESS;
        }
        case EGOSTRA_FUNC_LOG_OUT: {
            result r = FillLogoutForm(response);
            RefreshPanelAndList();
            rememberedAction_ = -1;
            return r;
        }
        case EGOSTRA_FUNC_JOIN_REGISTER: {
            result r = FillPaymentSaveForm(response);
            RefreshPanelAndList();
            ResumeRemembered();
            return r;
        }
        default: return GostraListFormBase::FillForm(response);
    }
}

result GostraMyPageListForm::FillFormError(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_LOGIN: break;
        case EGOSTRA_FUNC_ENABLE_SMART: SettleSmart(false); return GostraListFormBase::FillFormError(response);
        case EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE: CheckItem(MY_PAGE_PUSH, false); [[fallthrough]];
        default: return GostraListFormBase::FillFormError(response);
    }
    result r = GostraListFormBase::FillFormError(response);
    if (IsFailed(r)) {
        return r;
    }
    RefreshPanelAndList();
    const int code =
        response->GetErrorCode() != 0 ? response->GetErrorCode() : static_cast<int>(response->GetResultCode());
    if (code == 0 || code == 3010) {
        ResumeRemembered();
    }
    return E_SUCCESS;
}

void GostraMyPageListForm::RefreshSignInOutState()
{
    RefreshPanelAndList();
    RequestRedraw(true);
}

void GostraMyPageListForm::OnKwdLoginFailed()
{
    GostraListFormBase::OnKwdLoginFailed();
    rememberedAction_ = -1;
}

void GostraMyPageListForm::NotifySnsManagerAuthenticated(result r, bool, SnsProviderID)
{
    sns_.reset();
    if (r != E_SUCCESS) {
        OpenSNSErrorPopup(r);
    }
}

void GostraMyPageListForm::OpenSNSErrorPopup(result r)
{
    int code = 0;
    if (r == 0xA0000516) {
        code = 65310;
    } else if (r == 0xA0000B56 || r == 0xA0000A29) {
        code = 65311;
    } else {
        return;
    }
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->OpenErrorMessageBox(code, String());
    }
}

bool GostraMyPageListForm::CheckItem(MyPageItemActionId action, bool check)
{
    const int index = GetSpecificItemIndex(action);
    if (index < 0 || listView_ == nullptr) {
        GostraLog("[GostraView] no item %d to check", static_cast<int>(action));
        return false;
    }
    listView_->SetItemChecked(index, check);
    return true;
}

bool GostraMyPageListForm::ShownChecked(int index) const
{
    return listView_ != nullptr && listView_->IsItemChecked(index);
}

result GostraMyPageListForm::ToggleSmart(int index)
{
    if (smartTransaction_ != 0) {
        // One value at a time: the tap's flip goes back until the asked one is answered.
        CheckItem(MY_PAGE_SMART, smartSelected_);
        return E_SUCCESS;
    }
    const bool enable = ShownChecked(index);
    const result r = SendSmartEnableReqeust(enable);
    if (IsFailed(r)) {
        CheckItem(MY_PAGE_SMART, smartSelected_);
        return r;
    }
    smartAsked_ = enable;
    smartSelected_ = enable;
    CheckItem(MY_PAGE_SMART, enable);
    SetShowProcessing(true);
    return E_SUCCESS;
}

result GostraMyPageListForm::SettleSmart(bool accepted)
{
    smartTransaction_ = 0;
    smartSelected_ = accepted ? smartAsked_ : !smartAsked_;
    CheckItem(MY_PAGE_SMART, smartSelected_);
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig(); config != nullptr && accepted) {
        config->SetSmartEnable(smartSelected_);
    }
    // Refused, the configuration keeps its value: only the switch and the logging go back.
    return SetLifeLoggerForRecommend(smartSelected_);
}

result GostraMyPageListForm::SendRequest(EGostraInterfaceType type, CGostraReqBase& request)
{
    const result r = GostraListFormBase::SendRequest(type, request);
    if (!IsFailed(r) && dynamic_cast<const CGostraReqSpecSmartEnable*>(&request) != nullptr) {
        smartTransaction_ = request.GetTransactionId();
    }
    return r;
}

result GostraMyPageListForm::FillError(CGostraRespErrorBase* error)
{
    if (error != nullptr && smartTransaction_ != 0 && error->GetTransactionId() == smartTransaction_) {
        SettleSmart(false);
    }
    return GostraListFormBase::FillError(error);
}

result GostraMyPageListForm::ToggleAdPref(int index)
{
    if (adPref_ == nullptr) {
        return GostraViewMissing();
    }
    if (adOptPending_) {
        // One choice at a time: a second one would race the first, whose refusal then
        // inverts the wrong value.
        CheckItem(MY_PAGE_AD_PREFERENCES, adPrefSelected_);
        return E_SUCCESS;
    }
    const bool enable = ShownChecked(index);
    const result r = adPref_->MakeSendReqeustForOPT(enable ? GostraAdPrefManager::kOptInItemId : kMyPageOptOutItem);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    adOptPending_ = true;
    adOptShowsProcessing_ = !IsFailed(SetShowProcessing(true));
    adPrefSelected_ = enable;
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetAdPrefEnableSelected(enable);
    }
    return E_SUCCESS;
}

result GostraMyPageListForm::TogglePush(int index)
{
    if (ShownChecked(index)) {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        if (push == nullptr) {
            CheckItem(MY_PAGE_PUSH, false);
            return GostraViewMissing();
        }
        pushShowsProcessing_ = !IsFailed(SetShowProcessing(true));
        push->AddPushManagerObserver(*this);
        push->EnablePush();
        return E_SUCCESS;
    }
    if (IsFailed(SendDeregisterWebOTAServiceRequest())) {
        // Still registered at the store: the switch and the setting stay on.
        if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
            config->SetWebOTADownloadEnabled(true);
        }
        CheckItem(MY_PAGE_PUSH, true);
        return E_FAILURE;
    }
    if (CGostraPushManager* push = CGostraPushManager::Existing()) {
        push->DisablePush();
    }
    SetShowProcessing(true);
    return E_SUCCESS;
}

void GostraMyPageListForm::StopObservingPush()
{
    if (CGostraPushManager* push = CGostraPushManager::Existing()) {
        push->RemovePushManagerObserver(*this);
    }
}

void GostraMyPageListForm::OnPushServiceRegistered(RequestId, const String&, result r, const String&, const String&)
{
    if (r == E_SUCCESS) {
        SendRegisterWebOTAServiceRequest();
    } else {
        // No answer of the store will come to close it.
        if (pushShowsProcessing_) {
            SetShowProcessing(false);
        }
        if (GetSpecificItemIndex(MY_PAGE_PUSH) > 0) {
            CheckItem(MY_PAGE_PUSH, false);
        }
    }
    pushShowsProcessing_ = false;
    StopObservingPush();
}

void GostraMyPageListForm::OnPushServiceUnregistered(RequestId, result, const String&, const String&)
{
    StopObservingPush();
}

result GostraMyPageListForm::CreateAdPrefManager()
{
    auto manager = std::make_unique<GostraAdPrefManager>();
    result r = manager->Construct(this);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    adPref_ = std::move(manager);
    r = adPref_->MakeSendReqeustForCheckAdPref();
    if (IsFailed(r)) {
        // The form stands without the answer: the switch keeps the configuration's value.
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return E_SUCCESS;
}

void GostraMyPageListForm::NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool success)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    // Only the indicator an opt showed is closed: a late check must not close another's.
    if ((step == ADPREF_STEP_CHECK || step == ADPREF_STEP_OPT) && adOptShowsProcessing_) {
        adOptShowsProcessing_ = false;
        SetShowProcessing(false);
    }
    if (step == ADPREF_STEP_CHECK) {
        CheckItem(MY_PAGE_AD_PREFERENCES, success);
        adPrefSelected_ = success;
        if (config != nullptr) {
            config->SetAdPrefEnableSelected(success);
        }
        SetLifeLoggerForAdPref(success);
    } else if (step == ADPREF_STEP_OPT) {
        adOptPending_ = false;
        if (!success) {
            adPrefSelected_ = !adPrefSelected_;
            if (config != nullptr) {
                config->SetAdPrefEnableSelected(adPrefSelected_);
            }
        }
        CheckItem(MY_PAGE_AD_PREFERENCES, adPrefSelected_);
        SetLifeLoggerForAdPref(adPrefSelected_);
    }
    RequestRedraw(true);
}

namespace {

result SetMyPageLifeLogging(std::initializer_list<Kwd::Social::LifeLogType> types, bool enabled)
{
    Kwd::Social::Lifelogger logger;
    logger.Construct();
    for (Kwd::Social::LifeLogType type : types) {
        if (logger.IsLoggingEnabled(type) != enabled) {
            const result r = logger.SetLoggingEnabled(type, enabled);
            if (IsFailed(r)) {
                GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            }
        }
    }
    return E_SUCCESS;
}

}  // namespace

result GostraMyPageListForm::SetLifeLoggerForRecommend(bool enabled)
{
    return SetMyPageLifeLogging({Kwd::Social::LIFELOG_TYPE_APP_INSTALLATION, Kwd::Social::LIFELOG_TYPE_APP_USAGE},
                                enabled);
}

result GostraMyPageListForm::SetLifeLoggerForAdPref(bool enabled)
{
    return SetMyPageLifeLogging({Kwd::Social::LIFELOG_TYPE_WEB_BROWSING, Kwd::Social::LIFELOG_TYPE_WEB_SEARCH,
                                 Kwd::Social::LIFELOG_TYPE_APP_USAGE},
                                enabled);
}

result GostraMyPageListForm::CreateText(std::unique_ptr<RichText>& slot, const wchar_t* textId, bool link,
                                        int extraHeight, int* height)
{
    auto text = std::make_unique<RichText>();
    Kwd::Graphics::Font font;
    result r = text->rich.Construct(link ? Kwd::Graphics::Dimension(374, 60) : Kwd::Graphics::Dimension(310, 500));
    if (!IsFailed(r)) {
        r = text->run.Construct(GostraViewUtil::LocalizedString(textId));
    }
    if (!IsFailed(r)) {
        r = font.Construct(link ? Kwd::Graphics::FONT_STYLE_BOLD : Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    }
    if (!IsFailed(r)) {
        text->run.SetFont(font);
        text->run.SetTextColor(link ? Color(0, 96, 241, 255) : Color(255, 255, 255, 255));
        if (!link) {
            text->rich.SetTextWrapStyle(Kwd::Graphics::TEXT_WRAP_WORD_WRAP);
        }
        r = text->rich.Add(text->run);
    }
    if (!IsFailed(r) && height != nullptr) {
        *height = text->rich.GetTotalLineHeight() + extraHeight;
        r = text->rich.SetSize(310, *height);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    slot = std::move(text);
    return E_SUCCESS;
}

result GostraMyPageListForm::CreateAdStringEnrichedText()
{
    return CreateText(adText_, L"IDS_VENDRA_BODY_ENABLE_TARVINE_ADS_PREFERENCE_IF_YOU_WANT_TO_RECEIVE_TARGETED_ADS_MSG",
                      false, 0, &adTextHeight_);
}

result GostraMyPageListForm::CreateAdUrlEnrichedText()
{
    return CreateText(adLink_, L"IDS_VENDRA_BODY_LEARN_MORE", true, 0, nullptr);
}

result GostraMyPageListForm::CreateRecommendStringEnrichedText()
{
    return CreateText(recommendText_, L"IDS_VENDRA_BODY_SMART_RECOMMENDS_APPLICATIONS_BASED_ON_YOUR_USAGE_PATTERN_MSG",
                      false, 0, &recommendTextHeight_);
}

result GostraMyPageListForm::CreateRecommendUrlEnrichedText()
{
    return CreateText(recommendLink_, L"IDS_VENDRA_BUTTON_PRIVACY_POLICY", true, 0, nullptr);
}

result GostraMyPageListForm::CreatePushNotificationStringEnrichedText()
{
    return CreateText(pushText_, L"IDS_VENDRA_BODY_ENABLE_PUSH_NOTIFICATIONS_IF_YOU_HAVE_BOUGHT_APPLICATIONS_NOTI_MSG",
                      false, 20, &pushTextHeight_);
}

int GostraMyPageListForm::ToggleItemHeight(MyPageItemActionId action) const
{
    switch (action) {
        case MY_PAGE_AD_PREFERENCES: return adExpanded_ ? 100 + adTextHeight_ + 60 : 100;
        case MY_PAGE_SMART: return smartExpanded_ ? 100 + recommendTextHeight_ + 60 : 100;
        case MY_PAGE_PUSH: return pushExpanded_ ? 100 + pushTextHeight_ : 100;
        default: return 100;
    }
}

bool GostraMyPageListForm::ExpandByElement(int elementId)
{
    for (const MyPageToggleElements& toggle : kMyPageToggles) {
        if (elementId != toggle.title && elementId != toggle.description && elementId != toggle.icon) {
            continue;
        }
        bool& expanded = toggle.action == MY_PAGE_AD_PREFERENCES ? adExpanded_
                         : toggle.action == MY_PAGE_SMART        ? smartExpanded_
                                                                 : pushExpanded_;
        expanded = !expanded;
        return true;
    }
    return false;
}

result GostraMyPageListForm::DrawToggle(CustomItem* item, MyPageItemActionId action)
{
    const MyPageToggleElements* toggle = MyPageToggleOf(action);
    const int index = GetSpecificItemIndex(action);
    if (toggle == nullptr || index < 0) {
        return GostraViewMissing();
    }
    const bool ad = action == MY_PAGE_AD_PREFERENCES, smart = action == MY_PAGE_SMART;
    const bool expanded = ad ? adExpanded_ : smart ? smartExpanded_ : pushExpanded_;
    std::unique_ptr<RichText>& description = ad ? adText_ : smart ? recommendText_ : pushText_;
    std::unique_ptr<RichText>* link = ad ? &adLink_ : smart ? &recommendLink_ : nullptr;
    String title(L" ");
    title.Append(items_[index].title);
    const Color white(255, 255, 255);
    result r = item->AddElement(Rectangle(0, 0, 320, 100), toggle->title, title, 34, white, white, white, true);
    if (!IsFailed(r) && expanded) {
        // A text not built yet (its creation failed once) is tried again here.
        if (description == nullptr) {
            r = ad      ? CreateAdStringEnrichedText()
                : smart ? CreateRecommendStringEnrichedText()
                        : CreatePushNotificationStringEnrichedText();
        }
        if (!IsFailed(r) && link != nullptr && *link == nullptr) {
            r = ad ? CreateAdUrlEnrichedText() : CreateRecommendUrlEnrichedText();
        }
        const int height = ad ? adTextHeight_ : smart ? recommendTextHeight_ : pushTextHeight_;
        if (!IsFailed(r)) {
            r = item->AddElement(Rectangle(10, 110, 310, 500), toggle->description, description->rich);
        }
        if (!IsFailed(r) && link != nullptr) {
            r = item->AddElement(Rectangle(10, height + 120, 374, 60), toggle->link, (*link)->rich);
        }
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    const Kwd::Graphics::Bitmap* icon =
        repository != nullptr ? repository->BitmapById(expanded ? kMyPageCollapseIcon : kMyPageExpandIcon) : nullptr;
    if (icon == nullptr) {
        GostraLog("[GostraView] pExpandIcon is null!!");
        return E_SUCCESS;
    }
    const int height = ad ? adTextHeight_ : smart ? recommendTextHeight_ : pushTextHeight_;
    const Rectangle where = expanded ? Rectangle(327, (height + 60) / 2 + 20, 52, 52) : Rectangle(327, 24, 52, 52);
    return GostraViewFailed(item->AddElement(where, toggle->icon, *icon, nullptr));
}
