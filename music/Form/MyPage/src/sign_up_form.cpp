#include "music/form/sign_up_form.h"

#include <algorithm>
#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/request/service_settings.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kSignUpTag = "SignUpForm";
constexpr RequestType kSignUpRequests[] = {REQUEST_IMAGE, REQUEST_USER_SIGN_UP, REQUEST_OAUTH_TOKEN,
                                           REQUEST_OAUTH_AUTHENTICATING, REQUEST_OAUTH_ACCESS_TOKEN};
constexpr int kSignUpFontSize = 38;
constexpr int kSignUpInputCategories = 13;

DataManager& SignUpData() { return *DataManager::ms_this; }

int SignUpLines(const wchar_t* textId, int width, Kwd::Graphics::TextWrapStyle wrap)
{
    return Util::GetTextLineCount(kSignUpFontSize, width, StringTable::Text(textId), wrap, 1, 10000);
}

void SignUpShowProgress(SignUpForm& form, const wchar_t* textId)
{
    SimplePopup::CreateAndShow(&form, &form, SignUpForm::POPUP_PROGRESS, String(), StringTable::Text(textId),
                               SimplePopup::kProcessingType);
}

}  // namespace

SignUpForm::~SignUpForm() = default;

bool SignUpForm::Construct() { return ConstructScreen(); }

Kwd::result SignUpForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kSignUpRequests);
    InitializeHeader();
    InitializeFooter();
    return CreateControls();
}

void SignUpForm::InitializeHeader()
{
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->RemoveAllButtons();
        header->RemoveAllItems();
        header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
        header->SetTitleText(StringTable::Text(L"STR_MY_PAGE_BTN_SIGNUP"));
        header->AddActionEventListener(*this);
    }
}

void SignUpForm::InitializeFooter()
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return;
    }
    footer->RemoveAllItems();
    footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
    Kwd::Ui::Controls::FooterItem submit;
    submit.Construct(kSubmitAction);
    submit.SetText(StringTable::Text(L"STR_MUSIC_CREATE_ALBUM"));
    footer->AddItem(submit);
    footer->AddActionEventListener(*this);
    footer->SetBackButton();
    SetFormBackEventListener(this);
}

Kwd::result SignUpForm::CreateControls()
{
    // A description longer than four lines moves everything below it down.
    const int descLines = SignUpLines(L"STR_SIGN_UP_DESC", 456, Kwd::Graphics::TEXT_WRAP_WORD_WRAP);
    const int descHeight = kSignUpFontSize * std::max(descLines, 4) + 8;
    const int d = descHeight - 160;
    const int agreeHeight =
        kSignUpFontSize * SignUpLines(L"STR_SIGN_UP_CHK_AGREE", 376, Kwd::Graphics::TEXT_WRAP_CHARACTER_WRAP);
    const int termsHeight =
        kSignUpFontSize * SignUpLines(L"STR_SIGN_UP_CHK_TERMS", 432, Kwd::Graphics::TEXT_WRAP_CHARACTER_WRAP);

    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 582)))) {
        return Kwd::E_FAILURE;
    }
    std::unique_ptr<Kwd::Ui::Controls::Label> desc(
        AccountFormParts::CreateText(Rectangle(0, 0, 480, descHeight), L"STR_SIGN_UP_DESC", kSignUpFontSize));
    std::unique_ptr<Kwd::Ui::Controls::EditField> email(AccountFormParts::CreateField(
        Rectangle(24, 172 + d, 432, 80), Kwd::Ui::Controls::EDIT_FIELD_STYLE_EMAIL, 100, L"STR_SIGN_IN_EDIT_EMAIL"));
    std::unique_ptr<Kwd::Ui::Controls::EditField> password(AccountFormParts::CreateField(
        Rectangle(24, 262 + d, 432, 80), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, 20, L"STR_SIGN_IN_EDIT_PASSWD"));
    std::unique_ptr<Kwd::Ui::Controls::EditField> confirm(
        AccountFormParts::CreateField(Rectangle(24, 356 + d, 432, 84), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, 20,
                                      L"STR_SIGN_UP_EDIT_CONFIRMPASSWD"));
    std::unique_ptr<Kwd::Ui::Controls::Label> agree(AccountFormParts::CreateText(
        Rectangle(75, 462 + d, 400, agreeHeight), L"STR_SIGN_UP_CHK_AGREE", kSignUpFontSize));
    std::unique_ptr<Kwd::Ui::Controls::Label> terms(AccountFormParts::CreateText(
        Rectangle(12, 528 + d + (agreeHeight - 52), 456, termsHeight), L"STR_SIGN_UP_CHK_TERMS", kSignUpFontSize));
    if (!desc || !email || !password || !confirm || !agree || !terms ||
        !m_check.Create(Rectangle(12, 455 + d, 52, 52))) {
        return Kwd::E_OUT_OF_MEMORY;
    }
    terms->SetTextColor(Kwd::Graphics::Color::COLOR_BLUE);
    terms->AddTouchEventListener(*this);
    m_check.box->AddTouchEventListener(*this);
    m_check.mark->AddTouchEventListener(*this);
    password->SetInputModeCategory(kSignUpInputCategories, true);
    confirm->SetInputModeCategory(kSignUpInputCategories, true);
    for (Kwd::Ui::Controls::EditField* field : {email.get(), password.get(), confirm.get()}) {
        field->SetOverlayKeypadCommandButtonVisible(false);
        field->AddTextEventListener(*this);
    }
    panel->AddScrollPanelEventListener(*this);
    m_pEmailField = email.release();
    m_pPasswordField = password.release();
    m_pConfirmField = confirm.release();
    m_pTermsLink = terms.release();
    panel->AddControl(*desc.release());
    panel->AddControl(*m_pTermsLink);
    panel->AddControl(*m_pEmailField);
    panel->AddControl(*m_pPasswordField);
    panel->AddControl(*m_pConfirmField);
    panel->AddControl(*m_check.box);
    panel->AddControl(*m_check.mark);
    panel->AddControl(*agree.release());
    m_pScrollPanel = panel.release();
    AddControl(*m_pScrollPanel);
    return Kwd::E_SUCCESS;
}

Kwd::result SignUpForm::OnDraw()
{
    const Kwd::Graphics::Bitmap* bar = ResManager::ms_this != nullptr
                                           ? ResManager::ms_this->GetBitmap(String(L"RES_COMMON_IMAGE_MELVORA_BAR_BG"))
                                           : nullptr;
    if (bar == nullptr) {
        return Kwd::E_SUCCESS;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

Kwd::result SignUpForm::OnTerminating()
{
    m_listening.Stop();
    return BaseForm::OnTerminating();
}

void SignUpForm::OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                                const Kwd::Ui::TouchEventInfo&)
{
    if (&source != m_pTermsLink) {
        return;
    }
    LaunchBrowserControl(ServiceSettings::Current().partnerSite + String(kTermsPath));
}

void SignUpForm::OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                                 const Kwd::Ui::TouchEventInfo&)
{
    if (!m_check.Holds(source)) {
        return;
    }
    m_agree = m_agree == 1 ? 0 : 1;
    m_check.Show(m_agree == 1);
}

void SignUpForm::LaunchBrowserControl(const String& url) { AccountFormParts::OpenInBrowser(url); }

bool SignUpForm::IsEmailAddressShaped(const String& address)
{
    int pieces = 0;
    int length = 0;
    for (int i = 0; i <= address.GetLength(); ++i) {
        wchar_t c = L'@';
        if (i < address.GetLength()) {
            address.GetCharAt(i, c);
        }
        if (c != L'@') {
            ++length;
            continue;
        }
        pieces += length > 0 ? 1 : 0;
        length = 0;
    }
    return pieces >= 2;
}

void SignUpForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kSubmitAction) {
        Submit();
    }
}

void SignUpForm::Submit()
{
    const String email = m_pEmailField->GetText();
    const String password = m_pPasswordField->GetText();
    const String confirm = m_pConfirmField->GetText();
    SignUpData().SetLoginId(email);
    SignUpData().SetLoginPassword(password);
    struct Check {
        bool failed;
        PopupId popup;
        const wchar_t* text;
    };
    const Check checks[] = {
        {email.IsEmpty(), POPUP_ENTER_EMAIL, L"STR_SIGN_UP_MSG_ENTER_EMAIL"},
        {!IsEmailAddressShaped(email), POPUP_EMAIL_NOT_VALID, L"STR_SIGN_UP_MSG_EMAIL_NOT_VALID"},
        {password.IsEmpty(), POPUP_ENTER_PASSWORD, L"STR_ENTER_PASSWD"},
        {confirm.IsEmpty(), POPUP_CONFIRM_PASSWORD, L"STR_ENTER_AND_CONFIRM_PASSWORD"},
        {password != confirm, POPUP_NOT_MATCH, L"STR_SIGN_UP_MSG_PASSWD_NOT_MATCH"},
        {m_agree == 0, POPUP_AGREE_TERMS, L"STR_SIGN_UP_MSG_AGREE_TERMS"},
    };
    for (const Check& check : checks) {
        if (check.failed) {
            SimplePopup::CreateAndShow(this, this, check.popup, String(), StringTable::Text(check.text), 0);
            return;
        }
    }
    m_pScrollPanel->CloseOverlayWindow();
    SignUpShowProgress(*this, L"STR_LOADING");
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestUserSignUp();
    }
}

void SignUpForm::OnRequestCompleted(RequestType type, RequestData*)
{
    switch (type) {
        case REQUEST_USER_SIGN_UP:
            SimplePopup::ClosePopup();
            AccountFormParts::ShowOkBox(StringTable::Text(L"STR_SIGN_UP_MSG_SUCCESS"));
            SignUpShowProgress(*this, L"STR_LOGIN");
            RequestManager::ms_this->RequestOauthToken();
            break;
        case REQUEST_OAUTH_TOKEN: RequestManager::ms_this->RequestOauthAuthenticating(); break;
        case REQUEST_OAUTH_AUTHENTICATING: RequestManager::ms_this->RequestOauthAccessToken(); break;
        case REQUEST_OAUTH_ACCESS_TOKEN:
            SimplePopup::ClosePopup();
            SignUpData().SetSignedIn(true);
            if (FormManager::ms_this != nullptr) {
                FormManager::ms_this->SetCurrentForm(FORM_TYPE_MY_PAGE, true, false);
            }
            break;
        default: break;
    }
}

void SignUpForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_ERROR, kSignUpTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    SimplePopup::ClosePopup();
    AccountFormParts::ShowOkBox(StringTable::Text(SignUpData().GetErrorCode() == String(L"2003")
                                                      ? L"STR_EMAIL_ADDRESS_ALREADY_REGISTERED"
                                                      : L"STR_NETWORK_CONNECTION_ERROR_MSG"));
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void SignUpForm::OnPopupActionOk(int popupId)
{
    switch (popupId) {
        case POPUP_ENTER_EMAIL:
        case POPUP_EMAIL_NOT_VALID: AccountFormParts::ReopenKeypad(*this, m_pEmailField); break;
        case POPUP_NOT_MATCH:
        case POPUP_CONFIRM_PASSWORD: AccountFormParts::ReopenKeypad(*this, m_pConfirmField); break;
        case POPUP_ENTER_PASSWORD: AccountFormParts::ReopenKeypad(*this, m_pPasswordField); break;
        default: break;
    }
}
