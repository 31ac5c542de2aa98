// The add-buddy and add-block-buddy screens: one typed id, checked against the account's
// buddies, handed to the controller.
#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/buddy_edit_forms.h"
#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

// The networks' mail domains the checks know; neutral stand-ins on this build.
const wchar_t* const kYahooMailDomain = L"y.example";
const wchar_t* const kGoogleAlternativeDomain = L"gm.example";
constexpr int kUserIdLimit = 40;

Entry_Account* CurrentAccountOf(IMUI_FormManager* manager)
{
    ICL_Manager* icl = manager != nullptr ? manager->GetICL() : nullptr;
    return icl != nullptr && icl->account_Manager ? icl->account_Manager->current_account : nullptr;
}

void ShowOk(UIBaseForm& form, const char* id) { form.CreateMsgPopup(String(), form_parts::Text(id), MSGBOX_STYLE_OK); }

}  // namespace

TypedUserId TypedUserId::Of(const String& typed)
{
    TypedUserId id;
    typed.ToLower(id.whole);
    int at = -1;
    if (!IsFailed(id.whole.IndexOf(L'@', 0, at)) && at >= 0) {
        id.hasAt = true;
        id.whole.SubString(0, at, id.user);
        id.whole.SubString(at + 1, id.server);
    }
    return id;
}

String LookupIdOf(const Entry_Buddy& eb)
{
    return eb.GetServerNickName().Equals(String(kYahooMailDomain), true) ? eb.GetUserNickName() : eb.GetBuddyID();
}

IMUI_AddBuddy::~IMUI_AddBuddy()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete eb;
}

result IMUI_AddBuddy::CreateForm(void* manager, int wParam, void*)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    isp = wParam;
    delete eb;
    eb = new Entry_Buddy();
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

void IMUI_AddBuddy::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_OPT_ADD_BUDDY"), 0);
}

int IMUI_AddBuddy::SaveActionId() const { return EVENT_ADDBUDDY_DONE; }

result IMUI_AddBuddy::CreateAddBuddyControl()
{
    ICL_Manager* icl = pUIManager != nullptr ? pUIManager->GetICL() : nullptr;
    const bool googleMail = icl != nullptr && icl->googleMailUsed;
    const char* caption = nullptr;
    switch (isp) {
        case MSGTYPE_MSN: caption = "IDS_IM_BODY_ENTER_EMAIL_ADDRESS"; break;
        case MSGTYPE_YAHOO: caption = "IDS_IM_BODY_YAHOO_E_ID_OR_EMAIL_ADDRESS"; break;
        case MSGTYPE_GTALK:
            caption = googleMail ? "IDS_IM_BODY_ENTER_EMAIL_ADDRESS" : "IDS_IM_BODY_ENTER_GMAIL_USER_NAME";
            break;
        default: break;
    }
    const result built =
        BuildFieldPanel(caption != nullptr ? form_parts::Text(caption) : String(), kUserIdLimit, false);
    if (IsFailed(built)) {
        return built;
    }
    if (isp == MSGTYPE_MSN) {
        pEditName->SetGuideText(String(L"name@example.com"));
    }
    if (isp == MSGTYPE_GTALK) {
        const bool wide = Wide();
        pEditAddress = new EditField();
        pEditAddress->Construct(Rectangle(12, 157, wide ? 776 : 456, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY,
                                false, kUserIdLimit);
        pEditAddress->SetText(googleMail ? String(L"@") + String(kGoogleAlternativeDomain)
                                         : form_parts::Text("IDS_IM_BODY_GMAIL_COM"));
        pEditAddress->AddActionEventListener(*this);
        pEditAddress->AddTextEventListener(*this);
        pEditAddress->AddKeypadEventListener(*this);
        sp->AddControl(*pEditAddress);
    }
    return AddControl(*sp);
}

void IMUI_AddBuddy::PlaceControls(bool wide)
{
    UIInputForm::PlaceControls(wide);
    if (pEditAddress != nullptr) {
        pEditAddress->SetBounds(Rectangle(12, 157, wide ? 776 : 456, 100));
    }
}

bool IMUI_AddBuddy::CheckAddBuddyData()
{
    if (pEditName == nullptr || pEditName->GetTextLength() == 0) {
        ShowOk(*this, "IDS_IM_POP_NO_TEXTS");
        return false;
    }
    return true;
}

void IMUI_AddBuddy::SetAddBuddyData()
{
    const TypedUserId id = TypedUserId::Of(pEditName->GetText());
    if (isp == MSGTYPE_AIM || isp == MSGTYPE_ICQ) {
        const String& sent = id.hasAt ? id.user : id.whole;
        eb->SetBuddyID(sent);
        eb->SetUserNickName(sent);
        eb->SetServerNickName(String());
        return;
    }
    eb->SetUserNickName(id.user);
    eb->SetServerNickName(id.server);
    eb->SetBuddyID(id.whole);
}

void IMUI_AddBuddy::Save()
{
    if (!CheckAddBuddyData()) {
        return;
    }
    SetAddBuddyData();
    Entry_Account* account = CurrentAccountOf(pUIManager);
    bool registered = false;
    bool blocked = false;
    if (account != nullptr) {
        GlobalLock lock;  // the receive thread changes the roster under it
        if (const Entry_Buddy* found = account->GetBuddy(LookupIdOf(*eb))) {
            registered = found->GetRegister();
            blocked = found->GetBlock();
        }
    }
    if (registered) {
        ShowOk(*this, blocked ? "IDS_IM_POP_ALREADY_BLOCKED" : "IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES");
        return;
    }
    if (account != nullptr && account->GetISP() == MSGTYPE_GTALK && pEditAddress != nullptr) {
        String id = eb->GetBuddyID();
        id.Trim();
        id.Append(pEditAddress->GetText());
        id.Trim();
        eb->SetBuddyID(id);
    }
    pUIManager->im_event_process(EVENT_ADDBUDDY_DONE, 1, eb);
}

IMUI_AddBlockBuddy::~IMUI_AddBlockBuddy()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete eb;
}

result IMUI_AddBlockBuddy::CreateForm(void* manager, int wParam, void*)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    isp = wParam;
    delete eb;
    eb = new Entry_Buddy();
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

void IMUI_AddBlockBuddy::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_ADD_BLOCKCONTACT"), 0);
}

int IMUI_AddBlockBuddy::SaveActionId() const { return EVENT_ADDBLOCKBUDDY_DONE; }

String IMUI_AddBlockBuddy::SaveText() const { return form_parts::Text("IDS_IM_OPT_BLOCK"); }

result IMUI_AddBlockBuddy::CreateAddBlockBuddyControl()
{
    return BuildFieldPanel(form_parts::Text("IDS_IM_BODY_YAHOO_E_ID_OR_EMAIL_ADDRESS"), kUserIdLimit);
}

bool IMUI_AddBlockBuddy::CheckAddBlockBuddyData()
{
    if (isp == MSGTYPE_YAHOO && (pEditName == nullptr || pEditName->GetTextLength() == 0)) {
        ShowOk(*this, "IDS_IM_POP_NO_TEXTS");
        return false;
    }
    return true;
}

void IMUI_AddBlockBuddy::SetAddBlockBuddyData()
{
    if (isp != MSGTYPE_YAHOO || pEditName == nullptr) {
        return;
    }
    const TypedUserId id = TypedUserId::Of(pEditName->GetText());
    eb->SetUserNickName(id.user);
    eb->SetServerNickName(id.server);
    eb->SetBuddyID(id.whole);
}

void IMUI_AddBlockBuddy::Save()
{
    if (!CheckAddBlockBuddyData()) {
        return;
    }
    SetAddBlockBuddyData();
    Entry_Account* account = CurrentAccountOf(pUIManager);
    bool found = false;
    bool blocked = false;
    if (account != nullptr) {
        GlobalLock lock;
        if (const Entry_Buddy* buddy = account->GetBuddy(LookupIdOf(*eb))) {
            found = true;
            blocked = buddy->GetBlock();
        }
    }
    if (!found) {
        pUIManager->im_event_process(EVENT_ADDBLOCKBUDDY_DONE, 1, eb);
        return;
    }
    if (blocked) {
        ShowOk(*this, "IDS_IM_POP_ALREADY_BLOCKED");
        return;
    }
    IMUI_FormManager* manager = pUIManager;  // the back below replaces this form
    manager->im_event_process(EVENT_BLOCK, 0, eb);
    manager->im_event_process(EVENT_BACK, 0, nullptr);
}
