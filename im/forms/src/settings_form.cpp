#include "imforms/settings_form.h"

#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/settings_store.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Color;
using Kwd::Graphics::Font;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kSwitchOn = 1001;
constexpr int kSwitchOff = 1002;
const Color kSettingsCaption(119, 147, 210);
const Color kSettingsWhite(255, 255, 255);
const Color kSettingsButtonText(144, 148, 159);

// A presence of a network as the status row shows it.
struct PresenceLook {
    int presence;
    const char* text;
    const char* icon;
};

const PresenceLook kMsnLooks[] = {
    {0, "IDS_IM_BODY_OFFLINE", "msn/MSN_status_Offline.png"}, {1, "IDS_IM_BODY_AVAILABLE", "msn/MSN_status_Online.png"},
    {2, "IDS_IM_BODY_AWAY", "msn/MSN_status_Away.png"},       {3, "IDS_IM_BODY_BUSY", "msn/MSN_status_Busy.png"},
    {4, "IDS_IM_BODY_BUSY", "msn/MSN_status_Busy.png"},       {5, "IDS_IM_BODY_BUSY", "msn/MSN_status_Busy.png"},
    {6, "IDS_IM_BODY_OFFLINE", "msn/MSN_status_Offline.png"}, {7, "IDS_IM_BODY_OFFLINE", "msn/MSN_status_Offline.png"},
    {8, "IDS_IM_BODY_MOBILE", "msn/MSN_status_Mobile.png"},   {9, "IDS_IM_BODY_ALERT", "msn/MSN_status_Alert.png"},
};
const PresenceLook kYahooLooks[] = {
    {0, "IDS_IM_BODY_OFFLINE", "yahoo/65_IM_yahoo_status_offline.png"},
    {1, "IDS_IM_BODY_AVAILABLE", "yahoo/65_IM_yahoo_status_online.png"},
    {2, "IDS_IM_BODY_AWAY", "yahoo/65_IM_yahoo_status_idle.png"},
    {3, "IDS_IM_BODY_BUSY", "yahoo/65_IM_yahoo_status_busy.png"},
    {4, "IDS_IM_BODY_BUSY", "yahoo/65_IM_yahoo_status_busy.png"},
    {5, "IDS_IM_BODY_AWAY", "yahoo/65_IM_yahoo_status_idle.png"},
    {6, "IDS_IM_BODY_INVISIBLE", "yahoo/65_IM_yahoo_status_offline.png"},
    {7, "IDS_IM_BODY_OFFLINE", "yahoo/65_IM_yahoo_status_offline.png"},
    {8, "IDS_IM_BODY_MOBILE", "yahoo/65_IM_yahoo_status_mobile.png"},
    {9, "IDS_IM_BODY_ALERT", "yahoo/Yahoo_status_Alert_32_32.png"},
};
const PresenceLook kGtalkLooks[] = {
    {0, "IDS_IM_BODY_OFFLINE", "gtalk/65_IM_status_05.png"},
    {1, "IDS_IM_BODY_AVAILABLE", "gtalk/65_IM_status_01.png"},
    {2, "IDS_IM_BODY_IDLE", "gtalk/65_IM_status_03.png"},
    {3, "IDS_IM_BODY_BUSY", "gtalk/65_IM_status_02.png"},
    {4, "IDS_IM_BODY_BE_RIGHT_BACK", "gtalk/65_IM_status_03.png"},
    {5, "IDS_IM_BODY_IDLE", "gtalk/65_IM_status_03.png"},
    {6, "IDS_IM_BODY_INVISIBLE", "gtalk/65_IM_status_05.png"},
    {7, "IDS_IM_BODY_OFFLINE", "gtalk/65_IM_status_05.png"},
    {8, "IDS_IM_BODY_IDLE", "gtalk/65_IM_status_03.png"},
};
// The two networks no table was given for: their own icons, the texts of their status rows.
const PresenceLook kAimLooks[] = {
    {0, "IDS_IM_BODY_OFFLINE", "aim/AIM_status_Offline.png"},
    {1, "IDS_IM_BODY_AVAILABLE", "aim/AIM_status_Online.png"},
    {2, "IDS_IM_BODY_AWAY", "aim/AIM_status_Away.png"},
    {3, "IDS_IM_BODY_AWAY", "aim/AIM_status_Away.png"},
    {4, "IDS_IM_BODY_AWAY", "aim/AIM_status_Away.png"},
    {5, "IDS_IM_BODY_AWAY", "aim/AIM_status_Away.png"},
    {6, "IDS_IM_BODY_INVISIBLE", "aim/AIM_status_Invisible.png"},
    {7, "IDS_IM_BODY_OFFLINE", "aim/AIM_status_Offline.png"},
    {8, "IDS_IM_BODY_OFFLINE", "aim/AIM_status_Blocked.png"},
    {9, "IDS_IM_BODY_MOBILE", "aim/AIM_status_Mobile.png"},
};
const PresenceLook kIcqLooks[] = {
    {0, "IDS_IM_BODY_DISCONNECTED", "icq/ICQ_status_Disconnected.png"},
    {1, "IDS_IM_BODY_LIST_ONLINE", "icq/ICQ_status_Online.png"},
    {2, "IDS_IM_BODY_AWAY", "icq/ICQ_status_Away.png"},
    {3, "IDS_IM_BODY_LIST_ONLINE", "icq/ICQ_status_Online.png"},
    {4, "IDS_IM_BODY_LIST_ONLINE", "icq/ICQ_status_Online.png"},
    {5, "IDS_IM_BODY_AWAY", "icq/ICQ_status_Away.png"},
    {6, "IDS_IM_BODY_DISCONNECTED", "icq/ICQ_status_Disconnected.png"},
    {7, "IDS_IM_BODY_DISCONNECTED", "icq/ICQ_status_Disconnected.png"},
    {8, "IDS_IM_BODY_AWAY", "icq/ICQ_status_NA.png"},
    {9, "IDS_IM_BODY_BUSY", "icq/ICQ_status_Occupied.png"},
    {10, "IDS_IM_BODY_DISCONNECTED", "icq/ICQ_status_Disconnected.png"},
    {11, "IDS_IM_BODY_LIST_ONLINE", "icq/ICQ_status_FollowME.png"},
};

struct LookTable {
    const PresenceLook* looks;
    std::size_t count;
};

LookTable LooksOf(int isp)
{
    switch (isp) {
        case MSGTYPE_MSN: return {kMsnLooks, std::size(kMsnLooks)};
        case MSGTYPE_YAHOO: return {kYahooLooks, std::size(kYahooLooks)};
        case MSGTYPE_GTALK: return {kGtalkLooks, std::size(kGtalkLooks)};
        case MSGTYPE_AIM: return {kAimLooks, std::size(kAimLooks)};
        case MSGTYPE_ICQ: return {kIcqLooks, std::size(kIcqLooks)};
        default: return {nullptr, 0};
    }
}

const PresenceLook* LookOf(int isp, int presence)
{
    const LookTable table = LooksOf(isp);
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.looks[i].presence == presence) {
            return &table.looks[i];
        }
    }
    return nullptr;
}

}  // namespace

IMUI_Setting::~IMUI_Setting()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_Setting::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made)) {
        return made;
    }
    ea = static_cast<Entry_Account*>(lParam);
    SetBackgroundColor(Color(41, 51, 60));
    return ea != nullptr ? E_SUCCESS : Kwd::E_INVALID_ARG;
}

result IMUI_Setting::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    GetSettingsIMG();
    InitHeaderNFooter();
    CreateSettingsControl();
    return E_SUCCESS;
}

void IMUI_Setting::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_Setting::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_SETTINGS"), 0);
}

void IMUI_Setting::CreateFormFooter() { pFooter = SetTextButtonFooter(true, {}); }

result IMUI_Setting::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    form_parts::DeleteBitmaps({&pTable_IMG_Top, &pTable_IMG_Top_press, &pTable_IMG_Middle, &pTable_IMG_Middle_press,
                               &pTable_IMG_Bottom, &pTable_IMG_Bottom_press, &pTable_IMG_One, &pTable_IMG_One_press,
                               &pBmNameNormal, &pBmNamePress, &pBmPersonalNormal, &pBmPersonalPress, &pBmStatusNormal,
                               &pBmStatusPress, &pBmRestoreNormal, &pBmRestorePress, &pBmBlockNormal, &pBmBlockPress});
    for (Bitmap*& icon : presenceIcons_) {
        delete icon;
        icon = nullptr;
    }
    end_type = 1;
    return E_SUCCESS;
}

int IMUI_Setting::W() const { return Wide() ? 776 : 456; }

void IMUI_Setting::ReLoadSettingsNinePatchIMG()
{
    form_parts::DeleteBitmaps({&pBmNameNormal, &pBmNamePress, &pBmPersonalNormal, &pBmPersonalPress, &pBmStatusNormal,
                               &pBmStatusPress, &pBmRestoreNormal, &pBmRestorePress, &pBmBlockNormal, &pBmBlockPress,
                               &pTable_IMG_Top, &pTable_IMG_Top_press, &pTable_IMG_Middle, &pTable_IMG_Middle_press,
                               &pTable_IMG_Bottom, &pTable_IMG_Bottom_press, &pTable_IMG_One, &pTable_IMG_One_press});
    const int w = W();
    pTable_IMG_One = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg.9.png"), w, 100);
    pTable_IMG_One_press = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bg_press.9.png"), w, 100);
    pTable_IMG_Top = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_top_bg.9.png"), w, 100);
    pTable_IMG_Top_press = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_top_bg_press.9.png"), w, 100);
    pTable_IMG_Middle = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_center_bg.9.png"), w, 100);
    pTable_IMG_Middle_press = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_center_bg_press.9.png"), w, 100);
    pTable_IMG_Bottom = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bottom_bg.9.png"), w, 100);
    pTable_IMG_Bottom_press = GetNinePatchedBitmap(String(L"COMMON/IM_groupedlist_bottom_bg_press.9.png"), w, 100);
}

void IMUI_Setting::GetSettingsIMG()
{
    ReLoadSettingsNinePatchIMG();
    const int isp = ea->GetISP();
    const int side = isp == MSGTYPE_GTALK ? 40 : 52;
    const LookTable table = LooksOf(isp);
    for (std::size_t i = 0; i < table.count; ++i) {
        const PresenceLook& look = table.looks[i];
        if (look.presence >= 0 && look.presence < static_cast<int>(presenceIcons_.size())) {
            delete presenceIcons_[static_cast<std::size_t>(look.presence)];
            presenceIcons_[static_cast<std::size_t>(look.presence)] = GetBitmapN(String(look.icon), side, side, false);
        }
    }
}

Bitmap* IMUI_Setting::CaptionRow(bool background, Bitmap* normal, Bitmap* press, const String& caption,
                                 const String& value)
{
    const int w = W();
    return form_parts::CaptionValueFace(
        background ? normal : press, w + 12, 100, {caption, 38, kSettingsWhite, Point(12, 31)},
        {value, 30, background ? kSettingsCaption : kSettingsWhite, Point(-w, 34)}, w - 24, true);
}

Bitmap* IMUI_Setting::GetNameIMG(bool background)
{
    return CaptionRow(background, pTable_IMG_Top, pTable_IMG_Top_press, form_parts::Text("IDS_IM_BODY_NAME"),
                      ea->GetDisplayName());
}

Bitmap* IMUI_Setting::GetPersonalMessageIMG(bool background)
{
    const bool msn = ea->GetISP() == MSGTYPE_MSN;
    return CaptionRow(background, msn ? pTable_IMG_Middle : pTable_IMG_Top,
                      msn ? pTable_IMG_Middle_press : pTable_IMG_Top_press,
                      form_parts::Text(ea->GetISP() == MSGTYPE_YAHOO ? "IDS_IM_BODY_MY_STATUS_MESSAGE"
                                                                     : "IDS_IM_BODY_PERSONAL_MESSAGE"),
                      ea->GetStatusText());
}

Bitmap* IMUI_Setting::GetStatusIMG(bool background)
{
    const int w = W();
    Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, w, 100)))) {
        return nullptr;
    }
    if (Bitmap* bg = background ? pTable_IMG_Bottom : pTable_IMG_Bottom_press) {
        canvas.DrawBitmap(Rectangle(0, 0, w, 100), *bg);
    }
    Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 38);
    canvas.SetFont(font);
    canvas.SetForegroundColor(kSettingsWhite);
    canvas.DrawText(Point(12, 31), form_parts::Text("IDS_IM_BODY_STATUS"));
    GetStatusTextNIMG(&canvas, background);
    return form_parts::BitmapOf(canvas, w, 100);
}

void IMUI_Setting::GetStatusTextNIMG(Canvas* pCanvas, bool background)
{
    switch (ea->GetISP()) {
        case MSGTYPE_MSN: GetStatusTextNIMGMSN(pCanvas, background); return;
        case MSGTYPE_YAHOO: GetStatusTextNIMGYahoo(pCanvas, background); return;
        case MSGTYPE_GTALK: GetStatusTextNIMGGtalk(pCanvas, background); return;
        case MSGTYPE_AIM: GetStatusTextNIMGAim(pCanvas, background); return;
        case MSGTYPE_ICQ: GetStatusTextNIMGIcq(pCanvas, background); return;
        default: return;
    }
}

void IMUI_Setting::DrawPresence(Canvas& canvas, bool background, const char* text, const Bitmap* icon)
{
    if (icon == nullptr) {
        return;
    }
    Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    const String shown = form_parts::Text(text);
    const int width = form_parts::TextWidth(font, shown);
    const bool wide = Wide();
    canvas.DrawBitmap(Rectangle((wide ? 724 : 404) - width, 30, 40, 40), *icon);
    canvas.SetFont(font);
    canvas.SetForegroundColor(background ? kSettingsCaption : kSettingsWhite);
    canvas.DrawText(Point((wide ? 764 : 444) - width, 34), shown);
}

void IMUI_Setting::DrawOwnPresence(Canvas* pCanvas, bool background)
{
    const int presence = ea->GetStatus();
    const PresenceLook* look = LookOf(ea->GetISP(), presence);
    if (look != nullptr && pCanvas != nullptr && presence < static_cast<int>(presenceIcons_.size())) {
        DrawPresence(*pCanvas, background, look->text, presenceIcons_[static_cast<std::size_t>(presence)]);
    }
}

void IMUI_Setting::GetStatusTextNIMGMSN(Canvas* pCanvas, bool background) { DrawOwnPresence(pCanvas, background); }
void IMUI_Setting::GetStatusTextNIMGYahoo(Canvas* pCanvas, bool background) { DrawOwnPresence(pCanvas, background); }
void IMUI_Setting::GetStatusTextNIMGGtalk(Canvas* pCanvas, bool background) { DrawOwnPresence(pCanvas, background); }
void IMUI_Setting::GetStatusTextNIMGAim(Canvas* pCanvas, bool background) { DrawOwnPresence(pCanvas, background); }
void IMUI_Setting::GetStatusTextNIMGIcq(Canvas* pCanvas, bool background) { DrawOwnPresence(pCanvas, background); }

Bitmap* IMUI_Setting::GetCenterTextIMG(String str, bool background)
{
    const int w = W();
    Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, w, 100)))) {
        return nullptr;
    }
    if (Bitmap* bg = background ? pTable_IMG_One : pTable_IMG_One_press) {
        canvas.DrawBitmap(Rectangle(0, 0, w, 100), *bg);
    }
    Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 38);
    canvas.SetFont(font);
    canvas.SetForegroundColor(background ? kSettingsButtonText : kSettingsWhite);
    canvas.DrawText(Point((w - form_parts::TextWidth(font, str)) / 2, 31), str);
    return form_parts::BitmapOf(canvas, w, 100);
}

Label* IMUI_Setting::NewCaption(int y, const char* text)
{
    auto* label = new Label();
    label->Construct(Rectangle(12, y, W(), 56), form_parts::Text(text));
    label->SetTextColor(kSettingsCaption);
    label->SetTextVerticalAlignment(ALIGNMENT_BOTTOM);
    label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    pScrollPanel->AddControl(*label);
    return label;
}

Button* IMUI_Setting::NewImageButton(int y, int actionId, const char* text, Bitmap*& normal, Bitmap*& press)
{
    auto* button = new Button();
    button->Construct(Rectangle(12, y, W(), 100), String());
    normal = GetCenterTextIMG(form_parts::Text(text), true);
    press = GetCenterTextIMG(form_parts::Text(text), false);
    if (normal != nullptr) {
        button->SetNormalBackgroundBitmap(*normal);
    }
    if (press != nullptr) {
        button->SetPressedBackgroundBitmap(*press);
    }
    button->SetActionId(actionId);
    pScrollPanel->AddControl(*button);
    button->AddActionEventListener(*this);
    return button;
}

void IMUI_Setting::AddProfileRow(int itemId, Bitmap*& normal, Bitmap*& press, Bitmap* (IMUI_Setting::*image)(bool))
{
    normal = (this->*image)(true);
    press = (this->*image)(false);
    auto* item = new CustomListItem();  // the list takes it
    item->Construct(100);
    item->SetItemFormat(*pCSettingsMainItemFormat);
    if (normal != nullptr) {
        item->SetElement(MENU_ITEM_IMG, *normal, press);
    }
    pCustomList->AddItem(*item, itemId);
}

void IMUI_Setting::CreateSettingsControl()
{
    ReLoadSettingsNinePatchIMG();
    const bool wide = Wide();
    const int w = W();
    const int h = ea->GetISP() == MSGTYPE_MSN ? 300 : 200;
    pScrollPanel = new ScrollPanel();
    pScrollPanel->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614));
    pLabelMyProfile = NewCaption(0, "IDS_IM_BODY_MY_PROFILE");
    pCustomList = new CustomList();
    pCustomList->Construct(Rectangle(12, 56, w, h), CUSTOM_LIST_STYLE_NORMAL, false);
    pCSettingsMainItemFormat = std::make_unique<CustomListItemFormat>();
    pCSettingsMainItemFormat->Construct();
    pCSettingsMainItemFormat->AddElement(MENU_ITEM_IMG, Rectangle(0, 0, w, 100));
    if (ea->GetISP() == MSGTYPE_MSN) {
        AddProfileRow(EVENT_SETTING_NAME, pBmNameNormal, pBmNamePress, &IMUI_Setting::GetNameIMG);
    }
    AddProfileRow(EVENT_SETTING_PERSONALMESSAGE, pBmPersonalNormal, pBmPersonalPress,
                  &IMUI_Setting::GetPersonalMessageIMG);
    AddProfileRow(EVENT_SETTING_SATAUS, pBmStatusNormal, pBmStatusPress, &IMUI_Setting::GetStatusIMG);
    pScrollPanel->AddControl(*pCustomList);
    pCustomList->AddCustomItemEventListener(*this);

    pShowOfflineCheckBtn = new CheckButton();
    pShowOfflineCheckBtn->Construct(Rectangle(12, 68 + h, w, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING,
                                    BACKGROUND_STYLE_DEFAULT, false,
                                    form_parts::Text("IDS_IM_MBODY_SHOW_OFFLINE_CONTACTS"));
    pShowOfflineCheckBtn->SetColor(CHECK_BUTTON_STATUS_NORMAL, Color(45, 45, 45));
    pShowOfflineCheckBtn->SetColor(CHECK_BUTTON_STATUS_PRESSED, Color(21, 132, 183));
    MyReg reg;
    pShowOfflineCheckBtn->SetSelected(reg.Get(MyReg::SectionOf(ea->GetISP())) > 0);
    pShowOfflineCheckBtn->SetActionId(kSwitchOn, kSwitchOff);
    pShowOfflineCheckBtn->AddActionEventListener(*this);
    pScrollPanel->AddControl(*pShowOfflineCheckBtn);

    pBackup = NewCaption(168 + h, "IDS_IM_BODY_BACKUP");
    pButtonRestoreConversation = NewImageButton(224 + h, EVENT_MOVE_RESTORECONVERSATION,
                                                "IDS_IM_OPT_RESTORE_CONVERSATIONS", pBmRestoreNormal, pBmRestorePress);
    pBlock = NewCaption(324 + h, "IDS_IM_BODY_BLOCK");
    pButtonBlocklist =
        NewImageButton(380 + h, EVENT_MOVE_BLOCKLIST, "IDS_IM_BODY_BLOCK_LIST", pBmBlockNormal, pBmBlockPress);

    pSignOutButton = new Button();
    pSignOutButton->Construct(Rectangle(60, 492 + h, wide ? 680 : 360, 80), form_parts::Text("IDS_IM_BODY_SIGN_OUT"));
    pSignOutButton->SetActionId(EVENT_SIGNOUT);
    pSignOutButton->AddActionEventListener(*this);
    pScrollPanel->AddControl(*pSignOutButton);
    pScrollPanel->SetBackgroundColor(Color(0, 0, 0));
    AddControl(*pScrollPanel);
}

String IMUI_Setting::CreateBuddySignOutPopup() const
{
    static const char* const kNetworks[] = {"IDS_IM_BODY_WINDOWS_LIVE_MESSENGER", "IDS_IM_BODY_BRAND_YAHOO",
                                            "IDS_IM_BODY_GOOGLE_TALK", "IDS_IM_BODY_BRAND_AOL",
                                            "IDS_IM_BODY_BRAND_ICQ"};
    const int isp = ea->GetISP();
    String insert = isp >= 0 && isp < 5 ? form_parts::Text(kNetworks[isp]) : String();
    insert.Append(String(L" '"));
    insert.Append(ea->GetAlias());
    insert.Append(String(L"'"));
    String text = InsertvaluefromString(insert, form_parts::Text("IDS_IM_BODY_SIGN_OUT_OF_PS"));
    text.Append(String(L"?"));
    return text;
}

void IMUI_Setting::WriteShowOffline(bool on)
{
    if (MyReg::RegSet(ea->GetISP(), on)) {
        return;
    }
    // The file keeps the old value: so does the switch, and the user learns the change failed.
    if (pShowOfflineCheckBtn != nullptr) {
        pShowOfflineCheckBtn->SetSelected(!on);
    }
    CreateMsgPopup(String(), form_parts::Text("IDS_IM_POP_UNABLE_TO_OPERATE"), MSGBOX_STYLE_OK);
}

void IMUI_Setting::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case EVENT_MOVE_RESTORECONVERSATION:
        case EVENT_MOVE_BLOCKLIST:
        case EVENT_BACK: pUIManager->im_event_process(actionId, 0, nullptr); return;
        case EVENT_SIGNOUT: {
            // The box waits in the UI loop, which may replace this form meanwhile.
            IMUI_FormManager* manager = pUIManager;
            const auto alive = Life();
            const int answer = CreateMsgPopup(form_parts::Text("IDS_IM_HEADER_SIGN_OUT"), CreateBuddySignOutPopup(),
                                              MSGBOX_STYLE_YESNO);
            if (*alive && answer == MSGBOX_RESULT_YES) {
                manager->im_event_process(EVENT_SIGNOUT, 0, nullptr);
            }
            return;
        }
        case kSwitchOn: WriteShowOffline(true); return;
        case kSwitchOff: WriteShowOffline(false); return;
        default: return;
    }
}

void IMUI_Setting::OnItemStateChanged(const Kwd::Ui::Control&, int, int itemId, Kwd::Ui::ItemStatus)
{
    if (itemId == EVENT_SETTING_NAME || itemId == EVENT_SETTING_PERSONALMESSAGE || itemId == EVENT_SETTING_SATAUS) {
        pUIManager->im_event_process(itemId, 0, ea);
    }
}

void IMUI_Setting::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_Setting::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (status == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        return;
    }
    pOrientationStatus = status;
    if (pCustomList != nullptr) {
        pCustomList->RemoveCustomItemEventListener(*this);
    }
    RemoveAllControls();
    pCustomList = nullptr;
    pShowOfflineCheckBtn = nullptr;
    CreateSettingsControl();
    ReDraw();
}
