#include "shell/gostra_my_page_form.h"

#include "engine/gostra_util.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "login_exchange.h"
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

GostraMyPageListForm::~GostraMyPageListForm() = default;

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
    AddItem(L"IDS_VENDRA_SK3_DOWNLOADS_M_LIST", MY_PAGE_PURCHASES, 1017);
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
    if (listView_ != nullptr) {
        listView_->UpdateList();
    }
    return E_SUCCESS;
}

result GostraMyPageListForm::Create()
{
    result r = GostraListFormBase::Create();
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
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(toggle ? 320 : 460, 100),
                                 toggle ? LIST_ANNEX_STYLE_ONOFF_SLIDING : LIST_ANNEX_STYLE_NORMAL)) ||
        IsFailed(DrawItem(item.get(), index))) {
        return nullptr;
    }
    return item.release();
}

result GostraMyPageListForm::DrawItem(CustomItem* item, int index)
{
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

void GostraMyPageListForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (index < 0 || index >= itemCount_) {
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
        case MY_PAGE_SMART:
        case MY_PAGE_AD_PREFERENCES:
        case MY_PAGE_PUSH: return E_SUCCESS;  // the toggles are not built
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
        } else {
            rememberedAction_ = -1;
        }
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
        case 1017:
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
    // resetReraruzSetting has no request of the protocol here yet: nothing is sent.
    GostraLog("[GostraView] resetReraruzSetting is not built");
    return E_FAILURE;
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
    if (response->GetFunctionId() != EGOSTRA_FUNC_LOGIN) {
        return GostraListFormBase::FillFormError(response);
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
