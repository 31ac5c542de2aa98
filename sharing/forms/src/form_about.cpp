#include "forms/form_about.h"

#include <algorithm>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;
using Marlo::Util::GetStringRes;

namespace {

constexpr const wchar_t* kVexelTitle = L"IDS_VEXL_OPT1_VEXEL";

void ShowBox(const wchar_t* textId, MessageBoxStyle style, unsigned long timeout)
{
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->MsgBox(kVexelTitle, textId, style, timeout);
    }
}

}  // namespace

FormAboutVexel::FormAboutVexel(bool firstLaunch) : firstLaunch_(firstLaunch)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result FormAboutVexel::OnInitializing()
{
    mail_ = std::make_unique<Kwd::Messaging::EmailManager>();
    if (IsFailed(mail_->Construct(*this))) {
        mail_.reset();
        return E_SUCCESS;
    }
    return InitializeLayout();
}

result FormAboutVexel::_Set_LinkedControls()
{
    int y = 12;
    const std::pair<const wchar_t*, int> texts[] = {{L"IDS_MSG_WHATIS_VEXEL", 32},
                                                    {L"IDS_MSG_ABOUT_VEXEL_DESC", 28},
                                                    {L"IDS_MSG_HOWTO_USE_IT", 32},
                                                    {L"IDS_MSG_HOWTO_USE_IT_DESC", 28},
                                                    {L"IDS_MSG_SEND_EXTENSION_BY_EMAIL", 22}};
    for (const auto& [id, size] : texts) {
        const String text = GetStringRes(id);
        const int lines = std::max(1, Web2Mobile::GetLines(L"WORD", text, size, 446, Kwd::Graphics::FONT_STYLE_PLAIN));
        auto* label = new Label();
        label->Construct(Rectangle(12, y, 456, lines * (size + 4)), text);
        label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        AddControl(*label);
        y += lines * (size + 4) + 12;
    }
    email_ = new EditField();
    email_->Construct(Rectangle(12, y, 456, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 100);
    email_->SetGuideText(GetStringRes(L"IDS_VEXL_POP_ENTER_EMAIL"));
    email_->SetTextSize(38);
    email_->SetKeypadAction(Kwd::Ui::KEYPAD_ACTION_SEND);
    email_->AddKeypadEventListener(*this);
    email_->AddActionEventListener(*this);
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (app && app->GetProfileManager()) {
        String mine = app->GetProfileManager()->GetMyEmail();
        mine.Trim();
        email_->SetText(mine);
    }
    return AddControl(*email_);
}

result FormAboutVexel::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, GetStringRes(L"IDS_MSG_ABOUT_VEXEL"));
}

result FormAboutVexel::_InitalizeFooter()
{
    if (!firstLaunch_) {
        return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK, FormHelper::FOOTER_TAB_NONE);
    }
    Footer* footer = GetFooter();
    if (!footer) {
        return Kwd::E_FAILURE;
    }
    footer->RemoveAllItems();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    FooterItem skip;
    skip.Construct(kActionSkip);
    skip.SetText(GetStringRes(L"IDS_COM_SK_SKIP"));
    return footer->AddItem(skip);
}

void FormAboutVexel::OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction action)
{
    if (&source == email_ && action == Kwd::Ui::KEYPAD_ACTION_SEND) {
        String text = email_->GetText();
        text.Trim();
        email_->SetText(text);
        OnActionPerformed(*email_, kActionSend);
    }
}

void FormAboutVexel::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (actionId == kActionSend) {
        Send();
    } else if (actionId == kActionCancel && email_) {
        email_->HideKeypad();
    } else if (actionId == kActionSkip && main) {
        main->MsgBox(L"", L"IDS_MSG_SEND_EXTENSION_LATER", MSGBOX_STYLE_NONE, 5000);
        main->SwitchForm(FORM_TYPE_CONTENT_BOX);
    }
}

Kwd::Messaging::EmailMessage FormAboutVexel::MakeExtensionEmail(const String& pageUrl)
{
    Kwd::Messaging::EmailMessage message;
    message.SetSubject(GetStringRes(L"IDS_VEXEL_BODY_WELCOME_TO_VEXEL"));
    String welcome = GetStringRes(L"IDS_VEXEL_BODY_WELCOME_TO_VEXEL");
    welcome.Trim();
    String body = welcome + String(L"\n\n");
    for (const wchar_t* id :
         {L"IDS_VEXEL_BODY_DOWNLOAD_BROWSER_PLUG_IN_AT_C_PS",
          L"IDS_VEXEL_BODY_VEXEL_IS_A_SERVICE_WHICH_ALLOWS_YOU_TO_COLLECT_CONTENT_FROM_A_PC_BROWSER_"
          L"AND_SAVE_ON_YOUR_DEVICE_MSG",
          L"IDS_VEXEL_BODY_ALL_INTERESTING_WEB_CONTENT_IS_NOW_AT_YOUR_FINGERTIPS", L"IDS_VEXEL_BODY_ENJOY_VEXEL_E"}) {
        body += GetStringRes(id) + String(L"\n\n");
    }
    // A resource text is never a format: its "%s" is replaced as text.
    body.Replace(L"%s", pageUrl);
    message.SetText(body);
    return message;
}

void FormAboutVexel::Send()
{
    if (!email_) {
        return;
    }
    String address = email_->GetText();
    address.Trim();
    if (address.IsEmpty()) {
        ShowBox(L"IDS_VEXL_POP_ENTER_EMAIL", MSGBOX_STYLE_OK, 0);
        return;
    }
    if (!Web2Mobile::ValidateEmailAddress(address)) {
        ShowBox(L"IDS_COM_POP_INVALID_EMAIL_ADDRESS", MSGBOX_STYLE_OK, 0);
        return;
    }
    email_->HideKeypad();
    Kwd::Messaging::RecipientList recipients;
    recipients.Add(Kwd::Messaging::RECIPIENT_TYPE_TO, address);
    const String page(Web2Mobile::Links().downloadPageUrl.c_str());
    const result r = mail_ ? mail_->Send(MakeExtensionEmail(page), recipients, true) : Kwd::E_INVALID_STATE;
    if (!IsFailed(r)) {
        SetSending(true);
    } else if (r == Kwd::E_ACCOUNT_NOT_SET) {
        ShowBox(L"IDS_MSG_SET_EMAIL_ACCOUNT", MSGBOX_STYLE_NONE, 5000);
    } else if (r == Kwd::E_INVALID_EMAIL_ADDRESS) {
        ShowBox(L"IDS_COM_POP_INVALID_EMAIL_ADDRESS", MSGBOX_STYLE_OK, 0);
    } else {
        ShowBox(L"IDS_MSGC_HEADER_FAILED_TO_SEND_EMAIL", MSGBOX_STYLE_NONE, 4000);
    }
}

void FormAboutVexel::SetSending(bool sending)
{
    email_->SetEnabled(!sending);
    if (Footer* footer = GetFooter()) {
        if (firstLaunch_) {
            footer->SetItemEnabled(0, !sending);
        } else {
            footer->SetBackButtonEnabled(!sending);
        }
        footer->RequestRedraw();
    }
}

void FormAboutVexel::OnEmailMessageSent(result r)
{
    SetSending(false);
    if (IsFailed(r)) {
        ShowBox(L"IDS_MSGC_HEADER_FAILED_TO_SEND_EMAIL", MSGBOX_STYLE_NONE, 4000);
        return;
    }
    ShowBox(L"IDS_VENDRA_POP_SENT_SUCCESSFULLY", MSGBOX_STYLE_NONE, 4000);
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SwitchForm(firstLaunch_ ? FORM_TYPE_CONTENT_BOX : main->GetPreviousFormType());
    }
}

}  // namespace Vexel
