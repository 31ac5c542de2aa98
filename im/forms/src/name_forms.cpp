// The own display name and personal message: one field over the form's copy of the account.
#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/profile_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kDisplayNameLimit = 130;
constexpr int kPersonalMessageLimit = 250;

// The copy of the account a name form edits; null without an account.
Entry_Account* CopyFrom(void* lParam)
{
    const auto* account = static_cast<const Entry_Account*>(lParam);
    return account != nullptr ? CopyOfAccount(*account).release() : nullptr;
}

}  // namespace

IMUI_ChangeDisplayName::~IMUI_ChangeDisplayName()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete ea;
}

result IMUI_ChangeDisplayName::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    delete ea;
    ea = CopyFrom(lParam);
    if (IsFailed(made)) {
        return made;
    }
    SetBackgroundColor(Color(41, 51, 60));
    return ea != nullptr ? E_SUCCESS : Kwd::E_INVALID_ARG;
}

void IMUI_ChangeDisplayName::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_SETTINGS"), 0);
}

int IMUI_ChangeDisplayName::SaveActionId() const { return EVENT_SETOWNERROSTER; }

result IMUI_ChangeDisplayName::CreateChangeDisplayNameControl()
{
    const result built = BuildFieldPanel(form_parts::Text("IDS_IM_BODY_MY_DISPLAY_NAME"), kDisplayNameLimit);
    pEditName->SetText(ea->GetDisplayName());
    sp->SetBackgroundColor(Color(0, 0, 0));
    return built;
}

void IMUI_ChangeDisplayName::Save()
{
    const String typed = pEditName->GetText();
    if (typed.Equals(ea->GetDisplayName(), true)) {
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
        return;
    }
    ea->SetDisplayName(typed);
    pUIManager->im_event_process(EVENT_SETOWNERROSTER, 0, ea);
}

IMUI_ChangePersonalMessage::~IMUI_ChangePersonalMessage()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete ea;
}

result IMUI_ChangePersonalMessage::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (ea == nullptr) {
        ea = CopyFrom(lParam);
    }
    if (IsFailed(made)) {
        return made;
    }
    SetBackgroundColor(Color(41, 51, 60));
    return ea != nullptr ? E_SUCCESS : Kwd::E_INVALID_ARG;
}

void IMUI_ChangePersonalMessage::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_SETTINGS"), 0);
}

int IMUI_ChangePersonalMessage::SaveActionId() const { return EVENT_PROCESS_CHANGEPERSONALMESSAGE; }

result IMUI_ChangePersonalMessage::CreateChangePersonalMessageControl()
{
    const result built =
        BuildFieldPanel(form_parts::Text(ea->GetISP() == MSGTYPE_YAHOO ? "IDS_IM_BODY_MY_STATUS_MESSAGE"
                                                                       : "IDS_IM_BODY_PERSONAL_MESSAGE"),
                        kPersonalMessageLimit);
    pEditName->SetText(ea->GetStatusText());
    sp->SetBackgroundColor(Color(0, 0, 0));
    return built;
}

void IMUI_ChangePersonalMessage::Save()
{
    ea->SetStatusText(pEditName->GetText());
    pUIManager->im_event_process(EVENT_PROCESS_CHANGEPERSONALMESSAGE, 0, ea);
}
