#include "forms/form_myaccount.h"

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "buddies/profile_manager.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_item.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;
using Marlo::Util::GetStringRes;

namespace {

constexpr const wchar_t* kAccountBoxTitle = L"IDS_VEXL_OPT1_VEXEL";
constexpr int kSearchableRow = 0;

VexelProfileManager* Profile()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    return app ? app->GetProfileManager() : nullptr;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

// `number` in its cleaned form when the cleaning changed it.
String CleanedPhoneNumber(const String& number)
{
    String cleaned;
    return Web2Mobile::ValidatePhoneNumber(number, cleaned) ? cleaned : number;
}

bool FirstLaunch()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    bool first = false;
    return app && !IsFailed(app->IsFirstLaunching(first)) && first;
}

}  // namespace

FormMyaccount::FormMyaccount() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

bool FormMyaccount::IsProfileOperationRunning()
{
    const VexelProfileManager* profile = Profile();
    return profile && profile->IsProgressingLoadOrUpdateMyProfileRelated();
}

result FormMyaccount::OnInitializing()
{
    SetBackgroundColor(Color(255, 255, 255));
    if (!IsFailed(motion_.Construct(*this))) {
        motion_.SetEnabled(Kwd::Uix::MOTION_TYPE_SHAKE);
    }
    LoadMyProfileAndPrivacyUIData();
    const result r = InitializeLayout();
    if (IsFailed(r)) {
        return r;
    }
    const VexelProfileManager* profile = Profile();
    RequestId first = USER_EVENT_REFRESH_SCREEN;
    if (profile) {
        const std::pair<bool, RequestId> order[] = {
            {profile->IsMyProfileLoadNeeded(), USER_EVENT_LOAD_PROFILE},
            {profile->IsSearchableLoadNeeded(), USER_EVENT_LOAD_SEARCHABLE},
            {profile->IsProgressingLoadMyProfile(), USER_EVENT_LOAD_PROFILE_PROGRESSING},
            {profile->IsProgressingLoadSearchable(), USER_EVENT_LOAD_SEARCHABLE_PROGRESSING},
            {profile->IsProgressingUpdateMyProfile(), USER_EVENT_UPDATE_PROFILE_PROGRESSING},
            {profile->IsProgressingUpdateSearchable(), USER_EVENT_UPDATE_SEARCHABLE_PROGRESSING},
        };
        for (const auto& [applies, id] : order) {
            if (applies) {
                first = id;
                break;
            }
        }
    }
    if (first == USER_EVENT_REFRESH_SCREEN) {
        OnHandleRefreshScreen();
    } else {
        Web2Mobile::PostToFormOnScreen(first);
    }
    return E_SUCCESS;
}

void FormMyaccount::LoadMyProfileAndPrivacyUIData()
{
    const VexelProfileManager* profile = Profile();
    if (!profile) {
        return;
    }
    profile->GetMyUserName(nameText_);
    nameText_.Trim();
    emailText_ = Trimmed(profile->GetMyEmail());
    if (emailText_.IsEmpty()) {
        Web2Mobile::GetTarvineAccountLoginId(emailText_);
    }
    phoneText_ = Trimmed(profile->GetMyPhoneNumber());
    if (phoneText_.IsEmpty()) {
        Web2Mobile::GetDevicePhoneNumber(phoneText_);
    }
    phoneText_ = CleanedPhoneNumber(phoneText_);
    searchable_ = profile->GetSearchable() || FirstLaunch();
}

result FormMyaccount::_Set_LinkedControls()
{
    const std::pair<EditField**, const wchar_t*> fields[] = {
        {&name_, L"IDC_USERNAME"}, {&email_, L"IDC_EMAIL"}, {&phone_, L"IDC_PHONENUMBER"}};
    int y = 12;
    for (const auto& [field, name] : fields) {
        auto* edit = new EditField();
        const bool isEmail = field == &email_;
        edit->Construct(Rectangle(12, y, 456, 100), isEmail ? EDIT_FIELD_STYLE_EMAIL : EDIT_FIELD_STYLE_NORMAL,
                        INPUT_STYLE_OVERLAY, true, 100);
        edit->SetName(name);
        edit->SetTextColor(Color(20, 19, 119, 255));
        edit->AddActionEventListener(*this);
        edit->AddTextEventListener(*this);
        edit->AddKeypadEventListener(*this);
        AddControl(*edit);
        *field = edit;
        y += 112;
    }
    const Rectangle area = GetClientAreaBounds();
    privacy_ = new ListView();
    privacy_->Construct(Rectangle(12, y, 456, std::max(200, area.height - y)), false, false);
    privacy_->SetName(L"IDC_LIST_PRIVACY");
    privacy_->SetItemProvider(*this);
    privacy_->AddListViewItemEventListener(*this);
    return AddControl(*privacy_);
}

result FormMyaccount::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, GetStringRes(L"IDS_VEXL_HEADER_PROFILE_AND_PRIVACY"));
}

result FormMyaccount::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_OK_CANCEL, FormHelper::FOOTER_TAB_NONE);
}

ListItemBase* FormMyaccount::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index > 1) {
        return nullptr;
    }
    const bool busy = IsProfileOperationRunning();
    const bool searchableRow = index == kSearchableRow;
    const String text =
        GetStringRes(searchableRow ? L"IDS_VEXL_BODY_LET_OTHERS_FIND_ME_USING_MY_EMAIL_ADDRESS_OR_PHONE_NUMBER"
                                   : L"IDS_VEXL_BODY_YOUR_EMAIL_AND_PHONE_NUMBER_WILL_NEVER_BE_PUBLICLY_DISPLAYED");
    const int width = searchableRow ? 370 : 432;
    const int lines = std::max(1, Web2Mobile::GetLines(L"CHARACTER", text, 24, width, Kwd::Graphics::FONT_STYLE_PLAIN));
    const int textHeight = lines > 2 ? (searchableRow ? 90 : 78) : (searchableRow ? 60 : 52);
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, textHeight + (searchableRow ? 24 : 24)),
                    searchableRow ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    const int alpha = searchableRow ? 255 : 60;
    const Color colour = busy ? Color(153, 153, 153, alpha) : Color(17, 17, 17, alpha);
    item->AddElement(Rectangle(12, searchableRow ? 20 : 14, width, textHeight), 501, text, 24, colour, colour, colour);
    return item;
}

void FormMyaccount::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus)
{
    if (index == kSearchableRow && !IsProfileOperationRunning()) {
        searchable_ = list.IsItemChecked(kSearchableRow);
    } else if (index == kSearchableRow) {
        list.SetItemChecked(kSearchableRow, searchable_);  // no change while the profile is busy
    }
}

void FormMyaccount::OnShakeDetected(Kwd::Uix::MotionState state)
{
    if (state != Kwd::Uix::MOTION_ENDED) {
        return;
    }
    VexelProfileManager* profile = Profile();
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!profile || !app || IsProfileOperationRunning()) {
        return;
    }
    profile->SetMyProfileLoadNeeded(true);
    profile->SetSearchableLoadNeeded(true);
    app->SendUserEvent(USER_EVENT_LOAD_PROFILE, nullptr);
}

void FormMyaccount::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    if (!Web2Mobile::GetRunning()) {
        return;
    }
    switch (actionId) {
        case kActionKeypadOk: OnHandleActionIdOk(source); break;
        case kActionKeypadCancel: OnHandleActionIdCancel(source); break;
        case FormHelper::ACTION_CANCEL: OnBtnClickedCancel(); break;
        case FormHelper::ACTION_OK: OnBtnClickedOk(); break;
        default: break;
    }
}

void FormMyaccount::OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction)
{
    OnActionPerformed(source, kActionKeypadOk);
}

void FormMyaccount::OnHandleActionIdOk(const Kwd::Ui::Control& source)
{
    if (IsProfileOperationRunning()) {
        return;
    }
    if (&source == name_) {
        nameText_ = Trimmed(name_->GetText());
        name_->HideKeypad();
    } else if (&source == email_) {
        emailText_ = Trimmed(email_->GetText());
        email_->HideKeypad();
    } else if (&source == phone_) {
        phoneText_ = Trimmed(CleanedPhoneNumber(phone_->GetText()));
        phone_->SetText(phoneText_);
        phone_->HideKeypad();
    }
}

void FormMyaccount::OnHandleActionIdCancel(const Kwd::Ui::Control& source)
{
    const std::pair<EditField*, const String*> fields[] = {
        {name_, &nameText_}, {email_, &emailText_}, {phone_, &phoneText_}};
    for (const auto& [field, stored] : fields) {
        if (field && &source == field) {
            field->SetText(*stored);
            field->HideKeypad();
        }
    }
}

void FormMyaccount::OnTextValueChanged(const Kwd::Ui::Control& source)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (app && name_ && &source == name_ && name_->GetText() == String(kDebugCode)) {
        app->SetDebugMode(!app->IsDebugMode());
        OnHandleActionIdCancel(*name_);
    }
}

void FormMyaccount::SetBusy(bool busy)
{
    for (EditField* field : {name_, email_, phone_}) {
        if (field) {
            field->SetEnabled(!busy);
        }
    }
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, !busy);
        footer->SetItemEnabled(1, !busy);
        footer->RequestRedraw();
    }
    if (privacy_) {
        privacy_->SetFocus();
        privacy_->UpdateList();
        privacy_->SetItemChecked(kSearchableRow, searchable_);
        privacy_->RequestRedraw();
    }
}

void FormMyaccount::OnHandleProgress(const wchar_t* textId)
{
    const String text = GetStringRes(textId);
    for (EditField* field : {name_, email_, phone_}) {
        if (field) {
            field->SetText(text);
        }
    }
    SetBusy(true);
}

void FormMyaccount::OnHandleRefreshScreen()
{
    LoadMyProfileAndPrivacyUIData();
    const std::pair<EditField*, const String*> fields[] = {
        {name_, &nameText_}, {email_, &emailText_}, {phone_, &phoneText_}};
    for (const auto& [field, text] : fields) {
        if (field) {
            field->SetText(*text);
        }
    }
    SetBusy(false);
}

bool FormMyaccount::Refuse(const wchar_t* textId, EditField* field)
{
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->MsgBox(kAccountBoxTitle, textId, MSGBOX_STYLE_OK, 0);
    }
    if (field) {
        field->SetFocus();
    }
    return true;
}

void FormMyaccount::OnBtnClickedOk()
{
    VexelProfileManager* profile = Profile();
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!profile || !app || !name_ || !email_ || !phone_ || IsProfileOperationRunning()) {
        return;
    }
    const String name = Trimmed(name_->GetText());
    const String email = Trimmed(email_->GetText());
    // The phone number is kept in the cleaned form the form shows, so that an untouched form
    // never differs from what it was given.
    const String phone = Trimmed(CleanedPhoneNumber(Trimmed(phone_->GetText())));
    if (name.IsEmpty() && Refuse(L"IDS_VEXL_POP_ENTER_NAME", name_)) {
        return;
    }
    if (email.IsEmpty() && Refuse(L"IDS_VEXL_POP_ENTER_EMAIL", email_)) {
        return;
    }
    if (!Web2Mobile::ValidateEmailAddress(email) && Refuse(L"IDS_COM_POP_INVALID_EMAIL_ADDRESS", email_)) {
        return;
    }
    String oldName;
    profile->GetMyUserName(oldName);
    profileChanged_ = name != Trimmed(oldName) || email != Trimmed(profile->GetMyEmail()) ||
                      phone != Trimmed(CleanedPhoneNumber(Trimmed(profile->GetMyPhoneNumber())));
    searchableChanged_ = searchable_ != profile->GetSearchable();
    if (!searchableChanged_ && FirstLaunch()) {
        searchableChanged_ = true;
        searchable_ = true;
    }
    profile->SetMyUserName(name);
    profile->SetMyEmail(email);
    profile->SetMyPhoneNumber(phone);
    profile->SetSearchable(searchable_);
    if (app->IsDebugMode()) {
        // Only the user's own values, and only in debug mode.
        app->WriteToLogFile(L"FormMyaccount::ShowInfo", L"Profile",
                            name + String(L", ") + email + String(L", ") + phone + String(L", ") +
                                String(searchable_ ? L"true" : L"false"));
    }
    if (profileChanged_) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_UPDATE_PROFILE);
    } else if (searchableChanged_) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_UPDATE_SEARCHABLE);
    } else {
        OnBtnClickedCancel();
    }
}

void FormMyaccount::OnBtnClickedCancel()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    FormMain* main = Web2Mobile::GetFormMain();
    if (!app || !main) {
        return;
    }
    const bool first = FirstLaunch();
    app->SetOnceLaunched();
    if (first) {
        main->SwitchForm(FORM_TYPE_ABOUT, nullptr, 1, -1);
    } else {
        main->SwitchForm(FORM_TYPE_SETTINGS, nullptr, -1, -1);
    }
}

void FormMyaccount::Finish()
{
    SetBusy(false);
    OnBtnClickedCancel();
}

void FormMyaccount::OnHandleFailure(RequestId retry)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (main &&
        main->MsgBox(kAccountBoxTitle, L"IDS_BR_POP_NETWORKERRRETRY", MSGBOX_STYLE_OKCANCEL, 0) == MSGBOX_RESULT_OK) {
        Web2Mobile::PostToFormOnScreen(retry);
        return;
    }
    if (VexelProfileManager* profile = Profile()) {
        profile->SetMyProfileLoadNeeded(true);
        profile->SetSearchableLoadNeeded(true);
    }
    SetBusy(false);
    OnBtnClickedCancel();
}

void FormMyaccount::OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args)
{
    FormCommon::OnUserEventReceivedN(id, args);
    Web2Mobile* app = Web2Mobile::GetRunning();
    switch (id) {
        case USER_EVENT_REFRESH_SCREEN: OnHandleRefreshScreen(); break;
        case USER_EVENT_LOAD_PROFILE:
        case USER_EVENT_UPDATE_PROFILE:
        case USER_EVENT_LOAD_SEARCHABLE:
        case USER_EVENT_UPDATE_SEARCHABLE:
            if (app) {
                app->SendUserEvent(id, nullptr);
            }
            break;
        case USER_EVENT_LOAD_PROFILE_PROGRESSING:
        case USER_EVENT_LOAD_SEARCHABLE_PROGRESSING: OnHandleProgress(L"IDS_COM_POP_LOADING"); break;
        case USER_EVENT_UPDATE_PROFILE_PROGRESSING:
        case USER_EVENT_UPDATE_SEARCHABLE_PROGRESSING: OnHandleProgress(L"IDS_COM_POP_UPDATING"); break;
        case USER_EVENT_LOAD_PROFILE_FAILED:
        case USER_EVENT_UPDATE_PROFILE_FAILED:
        case USER_EVENT_LOAD_SEARCHABLE_FAILED:
        case USER_EVENT_UPDATE_SEARCHABLE_FAILED:
            // Each failure's request is two ids before it.
            OnHandleFailure(id - 2);
            break;
        case USER_EVENT_UPDATE_PROFILE_DONE:
            if (searchableChanged_) {
                Web2Mobile::PostToFormOnScreen(USER_EVENT_UPDATE_SEARCHABLE);
            } else {
                Finish();
            }
            break;
        case USER_EVENT_LOAD_SEARCHABLE_DONE: OnHandleRefreshScreen(); break;
        case USER_EVENT_UPDATE_SEARCHABLE_DONE: Finish(); break;
        default: break;
    }
}

}  // namespace Vexel
