#include "music/form/sign_in_form.h"

#include <memory>

#include "kwd/app/application.h"
#include "kwd/base/date_time.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/registry_util.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kSignInTag = "SignInForm";
constexpr RequestType kSignInRequests[] = {REQUEST_OAUTH_TOKEN,        REQUEST_OAUTH_AUTHENTICATING,
                                           REQUEST_OAUTH_ACCESS_TOKEN, REQUEST_ACTIVE_PAYMENT_CARD_LIST,
                                           REQUEST_CREATE_BASKET,      REQUEST_BASKET_INFO};
constexpr int kSignInRememberFontSize = 35;
constexpr int kSignInInputCategories = 13;

DataManager& SignInData() { return *DataManager::ms_this; }

bool SignInHasPicture(const wchar_t* id)
{
    return ResManager::ms_this != nullptr && ResManager::ms_this->GetBitmap(String(id)) != nullptr;
}

// Whether the phone's clock is a whole day or more away from the service's.
bool SignInClockIsOff()
{
    const Kwd::Base::DateTime& server = SignInData().GetSigninServerTime();
    if (!(Kwd::Base::DateTime::GetMinValue() < server)) {
        return false;
    }
    Kwd::Base::DateTime now;
    if (IsFailed(Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, now))) {
        return false;
    }
    const long long apart = now.GetTime().GetTicks() - server.GetTime().GetTicks();
    return Kwd::Base::TimeSpan(apart).GetDays() != 0;
}

}  // namespace

// The frame deletes its forms at the end without terminating them.
SignInForm::~SignInForm() = default;

bool SignInForm::Construct()
{
    return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_HEADER));
}

Kwd::result SignInForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kSignInRequests);
    InitializeHeader();
    const Kwd::result made = CreateControls();
    if (IsFailed(made)) {
        return made;
    }
    m_bRemember = Util::GetRegValue(String(kRememberKey), 0) == 1;
    m_pEmailField->SetFocus();
    m_pEmailField->ShowKeypad();
    String remembered = Util::GetRegValue(String(kLoginIdKey), String());
    remembered.Replace(String(kBlankMarker), String());
    m_pEmailField->SetText(remembered);
    PrepareBasket();
    m_check.Show(m_bRemember);
    return Kwd::E_SUCCESS;
}

void SignInForm::InitializeHeader()
{
    Kwd::Ui::Controls::Header* header = GetHeader();
    if (header == nullptr || !SignInHasPicture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") ||
        !SignInHasPicture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL")) {
        return;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(String(L"Melvora ") + StringTable::Text(L"STR_MY_PAGE_BTN_SIGNIN"));
    header->AddActionEventListener(*this);
}

Kwd::result SignInForm::CreateControls()
{
    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 690)))) {
        return Kwd::E_FAILURE;
    }
    std::unique_ptr<Kwd::Ui::Controls::EditField> email(AccountFormParts::CreateField(
        Rectangle(24, 12, 432, 80), Kwd::Ui::Controls::EDIT_FIELD_STYLE_EMAIL, 100, L"STR_SIGN_IN_EDIT_EMAIL"));
    std::unique_ptr<Kwd::Ui::Controls::EditField> password(AccountFormParts::CreateField(
        Rectangle(24, 104, 432, 80), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, 30, L"STR_SIGN_IN_EDIT_PASSWD"));
    const int lines =
        Util::GetTextLineCount(kSignInRememberFontSize, 376, StringTable::Text(L"STR_REMEMBER_EMAIl_ADDRESS"),
                               Kwd::Graphics::TEXT_WRAP_WORD_WRAP, 1, 10000);
    std::unique_ptr<Kwd::Ui::Controls::Label> remember(
        AccountFormParts::CreateText(Rectangle(74, 196, 400, kSignInRememberFontSize * lines),
                                     L"STR_REMEMBER_EMAIl_ADDRESS", kSignInRememberFontSize));
    if (!email || !password || !remember || !m_check.Create(Rectangle(24, 188, 52, 52))) {
        return Kwd::E_OUT_OF_MEMORY;
    }
    password->SetInputModeCategory(kSignInInputCategories, true);
    for (Kwd::Ui::Controls::EditField* field : {email.get(), password.get()}) {
        field->SetKeypadEnabled(true);
        field->SetOverlayKeypadCommandButton(Kwd::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT,
                                             StringTable::Text(L"STR_MY_PAGE_BTN_SIGNIN"), ACTION_SIGN_IN);
        field->SetOverlayKeypadCommandButton(Kwd::Ui::Controls::COMMAND_BUTTON_POSITION_RIGHT,
                                             StringTable::Text(L"STR_CANCEL"), ACTION_CANCEL);
        field->AddTextEventListener(*this);
        field->AddActionEventListener(*this);
    }
    panel->AddScrollPanelEventListener(*this);
    m_check.box->AddTouchEventListener(*this);
    m_check.mark->AddTouchEventListener(*this);
    m_pEmailField = email.release();
    m_pPasswordField = password.release();
    m_pRememberText = remember.release();
    panel->AddControl(*m_pEmailField);
    panel->AddControl(*m_pPasswordField);
    panel->AddControl(*m_check.box);
    panel->AddControl(*m_check.mark);
    panel->AddControl(*m_pRememberText);
    m_pScrollPanel = panel.release();
    AddControl(*m_pScrollPanel);
    return Kwd::E_SUCCESS;
}

void SignInForm::PrepareBasket()
{
    if (RequestManager::ms_this == nullptr) {
        return;
    }
    if (SignInData().GetBasketID().IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, POPUP_BASKET, String(), StringTable::Text(L"STR_LOADING"),
                                   SimplePopup::kProcessingType);
        RequestManager::ms_this->RequestCreateBasket();
    } else if (!SignInData().IsBasketLoaded()) {
        SimplePopup::CreateAndShow(this, this, POPUP_BASKET, String(), StringTable::Text(L"STR_LOADING"),
                                   SimplePopup::kProcessingType);
        RequestManager::ms_this->RequestBasketInfo(SignInData().GetBasketID());
    }
}

Kwd::result SignInForm::OnTerminating()
{
    m_listening.Stop();
    return BaseForm::OnTerminating();
}

void SignInForm::OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                                 const Kwd::Ui::TouchEventInfo&)
{
    if (!m_check.Holds(source)) {
        return;
    }
    m_bRemember = !m_bRemember;
    Util::SetRegValue(String(kRememberKey), m_bRemember ? 1 : 0);
    m_check.Show(m_bRemember);
}

void SignInForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_SIGN_IN) {
        SignIn();
    } else if (actionId == ACTION_CANCEL) {
        SetFocus();
        m_pScrollPanel->CloseOverlayWindow();
        SignInData().SetSignedIn(false);
        if (FormManager::ms_this != nullptr) {
            FormManager::ms_this->HistoryBack();
        }
    }
}

void SignInForm::SignIn()
{
    SetFocus();
    m_loginId = m_pEmailField->GetText();
    m_password = m_pPasswordField->GetText();
    if (m_loginId.IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, POPUP_EMAIL, String(), StringTable::Text(L"STR_SIGN_IN_MSG_ENTER_EMAIL"),
                                   0);
        return;
    }
    if (m_password.IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, POPUP_PASSWORD, String(), StringTable::Text(L"STR_ENTER_PASSWD"), 0);
        return;
    }
    m_pScrollPanel->CloseOverlayWindow();
    SignInData().SetLoginId(m_loginId);
    SignInData().SetLoginPassword(m_password);
    SimplePopup::CreateAndShow(this, this, POPUP_SIGNING_IN, String(), StringTable::Text(L"STR_LOGIN"),
                               SimplePopup::kProcessingType);
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestOauthToken();
    }
}

void SignInForm::OnRequestCompleted(RequestType type, RequestData*)
{
    switch (type) {
        case REQUEST_OAUTH_TOKEN: RequestManager::ms_this->RequestOauthAuthenticating(); break;
        case REQUEST_OAUTH_AUTHENTICATING: RequestManager::ms_this->RequestOauthAccessToken(); break;
        case REQUEST_OAUTH_ACCESS_TOKEN: OnSignedIn(); break;
        case REQUEST_CREATE_BASKET:
        case REQUEST_BASKET_INFO: SimplePopup::ClosePopup(); break;
        default: break;
    }
}

void SignInForm::OnSignedIn()
{
    SignInData().SetSignedIn(true);
    if (m_bRemember) {
        Util::SetRegValue(String(kLoginIdKey), m_loginId);
    } else {
        Util::SetRegValue(String(kLoginIdKey), String(kBlankMarker));
        Util::SetRegValue(String(kLoginPassKey), String(kBlankMarker));
    }
    SimplePopup::ClosePopup();
    FormManager* forms = FormManager::ms_this;
    if (forms == nullptr) {
        return;
    }
    if (forms->m_bPurchasedListAfterSignIn) {
        forms->m_bPurchasedListAfterSignIn = false;
        forms->SetCurrentForm(FORM_TYPE_PURCHASED_LIST, false, false);
    } else {
        forms->HistoryBack();
    }
}

void SignInForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData*)
{
    MUSIC_LOG(LOGTYPE_ERROR, kSignInTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_CREATE_BASKET || type == REQUEST_BASKET_INFO) {
        OnBasketError(type, error);
        return;
    }
    const wchar_t* message = L"STR_SIGN_IN_MSG_ERROR";
    if (type == REQUEST_OAUTH_AUTHENTICATING && SignInData().GetErrorCode() == String(L"1002")) {
        message = L"STR_INCORRECT_EMAIL_PASSWD";
    } else if (error == REQUEST_ERROR_UNAUTHORIZED && SignInClockIsOff()) {
        message = L"STR_TIME_SET_MSG";
    } else if (error == REQUEST_ERROR_ABORTED) {
        message = L"STR_NETWORK_CONNECTION_ERROR_MSG";
    }
    m_pScrollPanel->CloseOverlayWindow();
    SimplePopup::ClosePopup();
    SignInData().SetSignedIn(false);
    // The code read, it is forgotten: a later failure of another kind must not show it.
    BaseForm::OnRequestErrorOccurred(type, error, nullptr);
    SimplePopup::CreateAndShow(this, this, POPUP_EMAIL, String(), StringTable::Text(message), 0);
}

void SignInForm::OnBasketError(RequestType type, RequestError error)
{
    SimplePopup::ClosePopup();
    AccountFormParts::EndAfterBasketFailure(type, error);
}

void SignInForm::OnPopupActionOk(int popupId)
{
    if (popupId == POPUP_EMAIL) {
        AccountFormParts::ReopenKeypad(*this, m_pEmailField);
    } else if (popupId == POPUP_PASSWORD) {
        AccountFormParts::ReopenKeypad(*this, m_pPasswordField);
    }
}
