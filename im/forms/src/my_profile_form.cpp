#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/profile_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

const Color kProfileCaption(119, 147, 210);
const Color kProfileValue(255, 255, 255);

}  // namespace

IMUI_MyProfile::~IMUI_MyProfile()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_MyProfile::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made)) {
        return made;
    }
    pEntryAccount = static_cast<Entry_Account*>(lParam);
    if (pEntryAccount == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    // Choices go to a copy: the account shows a presence only once the engine took it.
    edited_ = CopyOfAccount(*pEntryAccount);
    return E_SUCCESS;
}

result IMUI_MyProfile::OnInitializing()
{
    nOrientationStatus = FollowOrientation();
    pEntryBuddy = pEntryAccount->GetSelfBuddy();
    nSelectStatusIndex = GetMyStatusIndex();
    InitHeaderNFooter();
    CreateMyProfileControl();
    return E_SUCCESS;
}

void IMUI_MyProfile::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_MyProfile::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_MY_PROFILE"), 0);
}

void IMUI_MyProfile::CreateFormFooter() { pFooter = SetTextButtonFooter(true, {}); }

result IMUI_MyProfile::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    form_parts::DeleteBitmaps({&pBmAvatar, &pBmDisplayNameNormalBG, &pBmDisplayNamePressBG, &pBmPersonalMessageNormalBG,
                               &pBmPersonalMessagePressBG, &pBmDisplayNameNinepatchNormalBG,
                               &pBmDisplayNameNinepatchPressBG, &pBmPersonalMessageNinepatchNormalBG,
                               &pBmPersonalMessageNinepatchPressBG});
    pListStatusItemFormat.reset();
    end_type = 1;
    return E_SUCCESS;
}

int IMUI_MyProfile::GetStatusMaxCount(int network) { return StatusRowCount(network); }

int IMUI_MyProfile::GetMyStatusIndex()
{
    nBeforeStatusIndex = edited_->GetStatus();
    return StatusRowOf(edited_->GetISP(), nBeforeStatusIndex);
}

void IMUI_MyProfile::SetMyStatusIndex(int row)
{
    if (const StatusRow* status = StatusRowAt(edited_->GetISP(), row)) {
        edited_->SetStatus(status->presence);
    }
}

Bitmap* IMUI_MyProfile::GetAvatarImage() { return GetBitmapN(String(L"Common/65_IM_photo_id.png"), 52, 52, true); }

void IMUI_MyProfile::GetMyProfileDisplayNameNinePatchIMG(int width, int height)
{
    form_parts::DeleteBitmaps({&pBmDisplayNameNinepatchNormalBG, &pBmDisplayNameNinepatchPressBG});
    pBmDisplayNameNinepatchNormalBG = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg.9.png"), width, height);
    pBmDisplayNameNinepatchPressBG =
        GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg_press.9.png"), width, height);
}

void IMUI_MyProfile::GetMyProfilePersonalMessageNinePatchIMG(int width, int height)
{
    form_parts::DeleteBitmaps({&pBmPersonalMessageNinepatchNormalBG, &pBmPersonalMessageNinepatchPressBG});
    pBmPersonalMessageNinepatchNormalBG =
        GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg.9.png"), width, height);
    pBmPersonalMessageNinepatchPressBG =
        GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg_press.9.png"), width, height);
}

Bitmap* IMUI_MyProfile::Face(Bitmap* normalBG, Bitmap* pressBG, bool normal, int width, int height, const char* caption,
                             const String& value)
{
    return form_parts::CaptionValueFace(normal ? normalBG : pressBG, width, height,
                                        {form_parts::Text(caption), 30, kProfileCaption, Point(12, 13)},
                                        {value, 38, kProfileValue, Point(12, 43)}, width - 24);
}

Bitmap* IMUI_MyProfile::GetDisplayNameBG(bool normal, int width, int height)
{
    String name = edited_->GetDisplayName();
    if (edited_->GetISP() != MSGTYPE_MSN) {
        GlobalLock lock;  // the own entry is the roster's, rewritten under the lock
        name = pEntryBuddy != nullptr ? pEntryBuddy->GetUserNickName() : String();
    }
    return Face(pBmDisplayNameNinepatchNormalBG, pBmDisplayNameNinepatchPressBG, normal, width, height,
                "IDS_IM_BODY_DISPLAY_NAME_IM", name);
}

Bitmap* IMUI_MyProfile::GetPersonalMessageBG(bool normal, int width, int height)
{
    return Face(pBmPersonalMessageNinepatchNormalBG, pBmPersonalMessageNinepatchPressBG, normal, width, height,
                edited_->GetISP() == MSGTYPE_YAHOO ? "IDS_IM_BODY_MY_STATUS_MESSAGE" : "IDS_IM_BODY_PERSONAL_MESSAGE",
                edited_->GetStatusText());
}

void IMUI_MyProfile::CreateMyProfileControl()
{
    pScrollPanel = new ScrollPanel();
    pScrollPanel->Construct(Rectangle(0, 0, Wide() ? 800 : 480, Wide() ? 312 : 614));
    CreateAvatar();
    CreateDisplayName();
    CreatePersonalMessage();
    CreateStatus();
    AddControl(*pScrollPanel);
}

void IMUI_MyProfile::CreateAvatar()
{
    pButtonAvatar = new Button();
    pButtonAvatar->Construct(Rectangle(10, 22, 80, 80), String());
    form_parts::DeleteBitmaps({&pBmAvatar});
    GlobalLock lock;
    const Bitmap* avatar = pEntryBuddy != nullptr ? pEntryBuddy->GetAvatarImg() : nullptr;
    if (avatar == nullptr) {
        pBmAvatar = GetAvatarImage();
        avatar = pBmAvatar;
    }
    if (avatar != nullptr) {
        pButtonAvatar->SetNormalBackgroundBitmap(*avatar);
        pButtonAvatar->SetPressedBackgroundBitmap(*avatar);
    }
    pScrollPanel->AddControl(*pButtonAvatar);
}

Button* IMUI_MyProfile::NewFaceButton(const Rectangle& rect, int actionId, Bitmap*& normal, Bitmap*& press,
                                      Bitmap* (IMUI_MyProfile::*face)(bool, int, int))
{
    auto* button = new Button();
    button->Construct(rect, String());
    form_parts::DeleteBitmaps({&normal, &press});
    normal = (this->*face)(true, rect.width, 100);
    press = (this->*face)(false, rect.width, 100);
    if (normal != nullptr) {
        button->SetNormalBackgroundBitmap(*normal);
    }
    if (press != nullptr) {
        button->SetPressedBackgroundBitmap(*press);
    }
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    pScrollPanel->AddControl(*button);
    return button;
}

void IMUI_MyProfile::CreateDisplayName()
{
    const Rectangle rect(102, 12, Wide() ? 686 : 366, 100);
    GetMyProfileDisplayNameNinePatchIMG(rect.width, 100);
    pButtonDisplayName = NewFaceButton(rect, EVENT_SETTING_NAME, pBmDisplayNameNormalBG, pBmDisplayNamePressBG,
                                       &IMUI_MyProfile::GetDisplayNameBG);
}

void IMUI_MyProfile::CreatePersonalMessage()
{
    const Rectangle rect(12, 124, Wide() ? 776 : 456, 100);
    GetMyProfilePersonalMessageNinePatchIMG(rect.width, 100);
    pButtonPersonalMessage = NewFaceButton(rect, EVENT_SETTING_PERSONALMESSAGE, pBmPersonalMessageNormalBG,
                                           pBmPersonalMessagePressBG, &IMUI_MyProfile::GetPersonalMessageBG);
}

void IMUI_MyProfile::CreateStatus()
{
    const bool wide = Wide();
    pLabelStatus = new Label();
    pLabelStatus->Construct(Rectangle(0, 224, wide ? 776 : 456, 56), form_parts::Text("IDS_IM_BODY_STATUS"));
    pLabelStatus->SetTextColor(kProfileCaption);
    pLabelStatus->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    pLabelStatus->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    pLabelStatus->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    pScrollPanel->AddControl(*pLabelStatus);
    pListStatus = new CustomList();
    pListStatus->Construct(Rectangle(0, 268, wide ? 800 : 480, wide ? 312 : 614), CUSTOM_LIST_STYLE_RADIO, true);
    const int isp = edited_->GetISP();
    const int rows = GetStatusMaxCount(isp);
    if (rows > 0) {
        pListStatusItemFormat = std::make_unique<CustomListItemFormat>();
        pListStatusItemFormat->Construct();
        pListStatusItemFormat->AddElement(1, Rectangle(24, 24, 52, 52));
        pListStatusItemFormat->AddElement(2, Rectangle(88, 24, wide ? 648 : 328, 44), 44, kProfileValue, kProfileValue);
        pListStatusItemFormat->AddElement(3, Rectangle(wide ? 736 : 416, 24, 52, 52));
    }
    for (int row = 0; row < rows; ++row) {
        const StatusRow* status = StatusRowAt(isp, row);
        auto* item = new CustomListItem();  // the list takes it
        item->Construct(100);
        item->SetItemFormat(*pListStatusItemFormat);
        std::unique_ptr<Bitmap> icon(GetBitmapN(String(status->profileIcon), 52, 52, true));
        if (icon) {
            item->SetElement(1, *icon);
        }
        item->SetElement(2, form_parts::Text(status->text));
        pListStatus->AddItem(*item, row);
        pListStatus->SetItemChecked(row, row == nSelectStatusIndex);
    }
    pListStatus->AddCustomItemEventListener(*this);
    pScrollPanel->AddControl(*pListStatus);
}

void IMUI_MyProfile::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == EVENT_SETTING_NAME && edited_->GetISP() == MSGTYPE_MSN) {
        pUIManager->im_event_process(EVENT_SETTING_NAME, 0, pEntryAccount);
    } else if (actionId == EVENT_SETTING_PERSONALMESSAGE) {
        pUIManager->im_event_process(EVENT_SETTING_PERSONALMESSAGE, 0, pEntryAccount);
    }
}

void IMUI_MyProfile::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    nSelectStatusIndex = index;
    SetMyStatusIndex(index);
    if (edited_->GetStatus() != nBeforeStatusIndex) {
        pUIManager->im_event_process(EVENT_PROCESS_CHANGEMYSTATUS, 1, edited_.get());
    }
}

void IMUI_MyProfile::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_MyProfile::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(nOrientationStatus, status)) {
        return;
    }
    nOrientationStatus = status;
    if (pListStatus != nullptr) {
        pListStatus->RemoveCustomItemEventListener(*this);
    }
    pListStatusItemFormat.reset();
    pListStatus = nullptr;
    RemoveAllControls();
    CreateMyProfileControl();
    Draw();
}
