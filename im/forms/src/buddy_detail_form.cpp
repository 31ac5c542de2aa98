#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/profile_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

const Color kDetailLabel(86, 153, 216);
const Color kDetailValue(255, 255, 255);

}  // namespace

IMUI_BuddyDetail::~IMUI_BuddyDetail()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_BuddyDetail::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made)) {
        return made;
    }
    isp = wParam;
    eb = static_cast<Entry_Buddy*>(lParam);
    GlobalLock lock;
    buddyId_ = eb != nullptr ? eb->GetBuddyID() : String();
    return E_SUCCESS;
}

result IMUI_BuddyDetail::OnInitializing()
{
    nOrientationStatus = FollowOrientation();
    InitHeaderNFooter();
    CreateBuddyDetailControl();
    return E_SUCCESS;
}

void IMUI_BuddyDetail::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    ListenToHeaderAndFooter(pHeader, pFooter, *this);
    SetFormBackEventListener(this);
}

void IMUI_BuddyDetail::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, IMAGE_TITLE, form_parts::Text("IDS_IM_HEADER_BUDDYS_DETAILS"), isp);
}

void IMUI_BuddyDetail::CreateFormFooter() { pFooter = SetTextButtonFooter(true, {}); }

void IMUI_BuddyDetail::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

result IMUI_BuddyDetail::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    for (Row* row : {&displayName_, &personalMessage_, &emailAddress_, &status_}) {
        for (Bitmap** bitmap : {&row->normalBG, &row->pressBG, &row->ninepatchNormal, &row->ninepatchPress}) {
            delete *bitmap;
            *bitmap = nullptr;
        }
    }
    delete pBmAvatar;
    pBmAvatar = nullptr;
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_BuddyDetail::CreateBuddyDetailControl()
{
    const bool wide = IsLandscapeStatus(nOrientationStatus);
    pPanel = new ScrollPanel();
    pPanel->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 312 : 614));
    CreateAvatar();
    CreateDisplayName();
    CreatePersonalMessage();
    CreateEmailAddress();
    CreateStatus();
    AddControl(*pPanel);
    ReDraw();
}

Bitmap* IMUI_BuddyDetail::GetAvatarImage() { return GetBitmapN(String(L"Common/65_IM_photo_id.png"), 0, 0, false); }

void IMUI_BuddyDetail::CreateAvatar()
{
    delete pBmAvatar;
    pBmAvatar = nullptr;
    pButtonAvatar = new Button();
    pButtonAvatar->Construct(Rectangle(12, 10, 80, 80), String());
    // The buddy's picture is the roster's: read and copied under the lock it is replaced under.
    GlobalLock lock;
    const Entry_Buddy* buddy = Shown();
    const Bitmap* avatar = buddy != nullptr ? buddy->GetAvatarImg() : nullptr;
    if (avatar != nullptr) {
        pButtonAvatar->SetNormalBackgroundBitmap(*avatar);
        pButtonAvatar->SetPressedBackgroundBitmap(*avatar);
    } else {
        pBmAvatar = GetAvatarImage();
        if (pBmAvatar != nullptr) {
            pButtonAvatar->SetNormalBackgroundBitmap(*pBmAvatar);
            pButtonAvatar->SetPressedBackgroundBitmap(*pBmAvatar);
        }
    }
    pPanel->AddControl(*pButtonAvatar);
}

void IMUI_BuddyDetail::Stretch(Row& row, const wchar_t* normalFile, const wchar_t* pressFile, int width, int height)
{
    delete row.ninepatchNormal;
    delete row.ninepatchPress;
    row.ninepatchNormal = GetNinePatchedBitmap(String(normalFile), width, height);
    row.ninepatchPress = GetNinePatchedBitmap(String(pressFile), width, height);
}

void IMUI_BuddyDetail::GetDisplayNameNinePatchIMG(int width, int height)
{
    Stretch(displayName_, L"COMMON/IM_groupedlist_bg.9.png", L"COMMON/IM_groupedlist_bg_press.9.png", width, height);
}

void IMUI_BuddyDetail::GetPersonalMessageNinePatchIMG(int width, int height)
{
    Stretch(personalMessage_, L"COMMON/IM_groupedlist_top_bg.9.png", L"COMMON/IM_groupedlist_top_bg_press.9.png", width,
            height);
}

void IMUI_BuddyDetail::GetEmailAddressNinePatchIMG(int width, int height)
{
    Stretch(emailAddress_, L"COMMON/IM_groupedlist_center_bg.9.png", L"COMMON/IM_groupedlist_center_bg_press.9.png",
            width, height);
}

void IMUI_BuddyDetail::GetStatusNinePatchIMG(int width, int height)
{
    Stretch(status_, L"COMMON/IM_groupedlist_bottom_bg.9.png", L"COMMON/IM_groupedlist_bottom_bg_press.9.png", width,
            height);
}

const Entry_Buddy* IMUI_BuddyDetail::Shown() const
{
    ICL_Manager* icl = pUIManager != nullptr ? pUIManager->GetICL() : nullptr;
    const Entry_Account* account =
        icl != nullptr && icl->account_Manager ? icl->account_Manager->current_account : nullptr;
    return account != nullptr && !buddyId_.IsEmpty() ? account->GetBuddy(buddyId_) : nullptr;
}

String IMUI_BuddyDetail::Value(String (Entry_Buddy::*getter)() const) const
{
    GlobalLock lock;  // the receive thread rewrites and deletes buddies under it
    const Entry_Buddy* buddy = Shown();
    return buddy != nullptr ? (buddy->*getter)() : String();
}

Bitmap* IMUI_BuddyDetail::Render(const Row& row, bool normal, int width, int height, const String& label,
                                 const String& value)
{
    return form_parts::CaptionValueFace(normal ? row.ninepatchNormal : row.ninepatchPress, width, height,
                                        {label, 44, kDetailLabel, Point(10, 10)},
                                        {value, 30, kDetailValue, Point(10, 54)}, width - 24);
}

Bitmap* IMUI_BuddyDetail::GetDisplayNameBG(bool normal, int width, int height)
{
    return Render(displayName_, normal, width, height, form_parts::Text("IDS_IM_BODY_DISPLAY_NAME_IM"),
                  Value(&Entry_Buddy::GetUserNickName));
}

Bitmap* IMUI_BuddyDetail::GetPersonalMessageBG(bool normal, int width, int height)
{
    return Render(
        personalMessage_, normal, width, height,
        form_parts::Text(isp == MSGTYPE_YAHOO ? "IDS_IM_BODY_MY_STATUS_MESSAGE" : "IDS_IM_BODY_PERSONAL_MESSAGE"),
        Value(&Entry_Buddy::GetStatusText));
}

Bitmap* IMUI_BuddyDetail::GetEmailAddressBG(bool normal, int width, int height)
{
    return Render(emailAddress_, normal, width, height, form_parts::Text("IDS_IM_BODY_EMAIL_ADDRESS"),
                  Value(&Entry_Buddy::GetBuddyID));
}

Bitmap* IMUI_BuddyDetail::GetStatusBG(bool normal, int width, int height)
{
    int presence = 0;
    {
        GlobalLock lock;
        const Entry_Buddy* buddy = Shown();
        presence = buddy != nullptr ? buddy->GetStatus() : 0;
    }
    return Render(status_, normal, width, height, form_parts::Text("IDS_IM_BODY_STATUS"),
                  GetDefaultStatusText(isp, presence));
}

void IMUI_BuddyDetail::CreateRow(Row& row, const Rectangle& rect, void (IMUI_BuddyDetail::*stretch)(int, int),
                                 Bitmap* (IMUI_BuddyDetail::*render)(bool, int, int))
{
    row.button = new Button();
    row.button->Construct(rect, String());
    (this->*stretch)(rect.width, 100);
    delete row.normalBG;
    delete row.pressBG;
    row.normalBG = (this->*render)(true, rect.width, 100);
    row.pressBG = (this->*render)(false, rect.width, 100);
    if (row.normalBG != nullptr) {
        row.button->SetNormalBackgroundBitmap(*row.normalBG);
    }
    if (row.pressBG != nullptr) {
        row.button->SetPressedBackgroundBitmap(*row.pressBG);
    }
    pPanel->AddControl(*row.button);
}

void IMUI_BuddyDetail::CreateDisplayName()
{
    const bool wide = IsLandscapeStatus(nOrientationStatus);
    CreateRow(displayName_, Rectangle(104, 0, wide ? 684 : 364, 100), &IMUI_BuddyDetail::GetDisplayNameNinePatchIMG,
              &IMUI_BuddyDetail::GetDisplayNameBG);
}

void IMUI_BuddyDetail::CreatePersonalMessage()
{
    const bool wide = IsLandscapeStatus(nOrientationStatus);
    CreateRow(personalMessage_, Rectangle(12, 112, wide ? 776 : 456, 100),
              &IMUI_BuddyDetail::GetPersonalMessageNinePatchIMG, &IMUI_BuddyDetail::GetPersonalMessageBG);
}

void IMUI_BuddyDetail::CreateEmailAddress()
{
    const bool wide = IsLandscapeStatus(nOrientationStatus);
    CreateRow(emailAddress_, Rectangle(12, 212, wide ? 776 : 456, 100), &IMUI_BuddyDetail::GetEmailAddressNinePatchIMG,
              &IMUI_BuddyDetail::GetEmailAddressBG);
}

void IMUI_BuddyDetail::CreateStatus()
{
    const bool wide = IsLandscapeStatus(nOrientationStatus);
    CreateRow(status_, Rectangle(12, 312, wide ? 776 : 456, 100), &IMUI_BuddyDetail::GetStatusNinePatchIMG,
              &IMUI_BuddyDetail::GetStatusBG);
}

void IMUI_BuddyDetail::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(nOrientationStatus, status)) {
        return;
    }
    nOrientationStatus = status;
    RemoveAllControls();
    pPanel = nullptr;
    CreateBuddyDetailControl();
}
