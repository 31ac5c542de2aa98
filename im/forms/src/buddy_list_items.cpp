// What one buddy-list row shows: presence pictures by network and status, the hidden-offline
// test, the conversation and buddy rows, the highlighted name and the status bubble.
#include <memory>

#include "buddy_list_shared.h"
#include "imforms/buddy_list_form.h"
#include "kwd/graphics/canvas.h"
#include "kwd/locales/locale.h"
#include "kwd/system/info.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
using namespace im::buddylist;

const std::vector<IMUI_BuddyList::BitmapFile>& IMUI_BuddyList::CommonBitmaps()
{
    static const std::vector<BitmapFile> files = {
        {&IMUI_BuddyList::pBmFooterBtnNomal, L"COMMON/00_Header_icon_add.png"},
        {&IMUI_BuddyList::pBmFooterBtnPress, L"COMMON/00_Header_icon_add_press.png"},
        {&IMUI_BuddyList::pSetting_N, L"Common/65_IM_header_icon_setting.png"},
        {&IMUI_BuddyList::pSetting_P, L"Common/65_IM_header_icon_setting_press.png"},
        {&IMUI_BuddyList::pBmExpand, L"COMMON/65_expand_icon.png"},
        {&IMUI_BuddyList::pBmExpandPress, L"COMMON/65_expand_icon_press.png"},
        {&IMUI_BuddyList::pBmFold, L"COMMON/65_fold_icon.png"},
        {&IMUI_BuddyList::pBmFoldPress, L"COMMON/65_fold_icon_press.png"},
        {&IMUI_BuddyList::pBmAllBuddyListUnknown, L"Common/65_IM_status_04.png"},
        {&IMUI_BuddyList::pBmBuddyListDefaultAvatar, L"Common/65_IM_photo_id.png"},
        {&IMUI_BuddyList::pBmBuddyListUnreadMessage, L"COMMON/ListIcon_C.png"},
        {&IMUI_BuddyList::pBmBuddyListReadMessage, L"COMMON/ListIcon_E.png"},
        {&IMUI_BuddyList::pBmStatusTextBubble, L"COMMON/02_message_focus_02.9.png"},
        {&IMUI_BuddyList::pBmConversationEmpty, L"COMMON/00_noitems_no_message.png"},
        {&IMUI_BuddyList::pBmBuddyEmpty, L"COMMON/00_noitems_no_contacts.png"},
    };
    return files;
}

const std::vector<IMUI_BuddyList::BitmapFile>& IMUI_BuddyList::NetworkBitmaps(int isp)
{
    static const std::vector<BitmapFile> sets[MSGTYPE_MAX + 1] = {
        {{&IMUI_BuddyList::pBmMSNBuddyListOnline, L"msn/MSN_status_Online.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListOffline, L"msn/MSN_status_Offline.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListOnlineBlock, L"msn/MSN_status_OnlineBlocked.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListOfflineBlock, L"msn/MSN_status_OfflineBlocked.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListAway, L"msn/MSN_status_Away.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListBusy, L"msn/MSN_status_Busy.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListMobile, L"msn/MSN_status_Mobile.png"},
         {&IMUI_BuddyList::pBmMSNBuddyListAlert, L"msn/MSN_status_Alert.png"}},
        {{&IMUI_BuddyList::pBmYAHOOBuddyListOnline, L"yahoo/65_IM_yahoo_status_online.png"},
         {&IMUI_BuddyList::pBmYAHOOBuddyListOffline, L"yahoo/65_IM_yahoo_status_offline.png"},
         {&IMUI_BuddyList::pBmYAHOOBuddyListAway, L"yahoo/65_IM_yahoo_status_idle.png"},
         {&IMUI_BuddyList::pBmYAHOOBuddyListBusy, L"yahoo/65_IM_yahoo_status_busy.png"},
         {&IMUI_BuddyList::pBmYAHOOBuddyListMobile, L"yahoo/65_IM_yahoo_status_mobile.png"},
         {&IMUI_BuddyList::pBmYAHOOBuddyListAlert, L"yahoo/Yahoo_status_Alert_32_32.png"}},
        {{&IMUI_BuddyList::pBmGTALKBuddyListOnline, L"gtalk/65_IM_status_01.png"},
         {&IMUI_BuddyList::pBmGTALKBuddyListOffline, L"gtalk/65_IM_status_05.png"},
         {&IMUI_BuddyList::pBmGTALKBuddyListBusy, L"gtalk/65_IM_status_02.png"},
         {&IMUI_BuddyList::pBmGTALKBuddyListIdle, L"gtalk/65_IM_status_03.png"}},
        {{&IMUI_BuddyList::pBmAIMBuddyListOnline, L"aim/AIM_status_Online.png"},
         {&IMUI_BuddyList::pBmAIMBuddyListOffline, L"aim/AIM_status_Offline.png"},
         {&IMUI_BuddyList::pBmAIMBuddyListInvisible, L"aim/AIM_status_Invisible.png"},
         {&IMUI_BuddyList::pBmAIMBuddyListBrocked, L"aim/AIM_status_Blocked.png"},
         {&IMUI_BuddyList::pBmAIMBuddyListaway, L"aim/AIM_status_Away.png"},
         {&IMUI_BuddyList::pBmAIMBuddyListMobile, L"aim/AIM_status_Mobile.png"}},
        {{&IMUI_BuddyList::pBmICQBuddyListOnline, L"icq/ICQ_status_Online.png"},
         {&IMUI_BuddyList::pBmICQBuddyListAway, L"icq/ICQ_status_Away.png"},
         {&IMUI_BuddyList::pBmICQBuddyListNA, L"icq/ICQ_status_NA.png"},
         {&IMUI_BuddyList::pBmICQBuddyListOccupied, L"icq/ICQ_status_Occupied.png"},
         {&IMUI_BuddyList::pBmICQBuddyListDisconnected, L"icq/ICQ_status_Disconnected.png"},
         {&IMUI_BuddyList::pBmICQBuddyListFollowme, L"icq/ICQ_status_FollowME.png"}},
        {},
    };
    return sets[isp >= 0 && isp < MSGTYPE_MAX ? isp : MSGTYPE_MAX];
}

void IMUI_BuddyList::GetBuddyListBitmapN()
{
    const int isp = pEntryAccount != nullptr ? pEntryAccount->GetISP() : -1;
    for (const auto* files : {&CommonBitmaps(), &NetworkBitmaps(isp)}) {
        for (const BitmapFile& file : *files) {
            // A second CreateForm on the form loads nothing twice.
            if (this->*file.field == nullptr) {
                this->*file.field = GetBitmapN(String(file.name), 0, 0, false);
            }
        }
    }
}

Bitmap* IMUI_BuddyList::GetPresenceImage(Entry_Buddy* pEB, int ISP) const
{
    if (pEB == nullptr) {
        return nullptr;
    }
    if (!pEB->GetRegister() || ISP < 0 || ISP >= MSGTYPE_MAX) {
        return pBmAllBuddyListUnknown;
    }
    const int status = pEB->GetStatus();
    switch (ISP) {
        case MSGTYPE_MSN: return GetElementConversationMsn(status);
        case MSGTYPE_YAHOO: return GetElementConversationYahoo(status);
        case MSGTYPE_GTALK: return GetElementConversationGtalk(status);
        case MSGTYPE_AIM: return GetElementConversationAim(status);
        default: return GetElementConversationIcq(status);
    }
}

Bitmap* IMUI_BuddyList::GetElementConversationMsn(int Status) const
{
    const bool blocked = pCreateListEntryBuddy != nullptr && pCreateListEntryBuddy->GetBlock();
    switch (Status) {
        case MSN_PRESENCE_UNKNOWN:
        case MSN_PRESENCE_INVISIBLE:
        case MSN_PRESENCE_OFFLINE: return blocked ? pBmMSNBuddyListOfflineBlock : pBmMSNBuddyListOffline;
        case MSN_PRESENCE_AVAILABLE: return blocked ? pBmMSNBuddyListOnlineBlock : pBmMSNBuddyListOnline;
        case MSN_PRESENCE_AWAY:
        case MSN_PRESENCE_BE_RIGHT_BACK:
        case MSN_PRESENCE_EXTENDED_AWAY: return blocked ? pBmMSNBuddyListOnlineBlock : pBmMSNBuddyListAway;
        case MSN_PRESENCE_BUSY: return blocked ? pBmMSNBuddyListOnlineBlock : pBmMSNBuddyListBusy;
        case MSN_PRESENCE_MOBILE: return blocked ? pBmMSNBuddyListOnlineBlock : pBmMSNBuddyListMobile;
        case MSN_PRESENCE_ALERT: return blocked ? pBmMSNBuddyListOnlineBlock : pBmMSNBuddyListAlert;
        default: return nullptr;
    }
}

Bitmap* IMUI_BuddyList::GetElementConversationYahoo(int Status) const
{
    switch (Status) {
        case YAHOO_PRESENCE_UNKNOWN:
        case YAHOO_PRESENCE_INVISIBLE:
        case YAHOO_PRESENCE_OFFLINE: return pBmYAHOOBuddyListOffline;
        case YAHOO_PRESENCE_AVAILABLE: return pBmYAHOOBuddyListOnline;
        case YAHOO_PRESENCE_AWAY:
        case YAHOO_PRESENCE_BE_RIGHT_BACK:
        case YAHOO_PRESENCE_EXTENDED_AWAY: return pBmYAHOOBuddyListAway;
        case YAHOO_PRESENCE_BUSY: return pBmYAHOOBuddyListBusy;
        case YAHOO_PRESENCE_MOBILE: return pBmYAHOOBuddyListMobile;
        case YAHOO_PRESENCE_ALERT: return pBmYAHOOBuddyListAlert;
        default: return nullptr;
    }
}

Bitmap* IMUI_BuddyList::GetElementConversationGtalk(int Status) const
{
    switch (Status) {
        case GTALK_PRESENCE_UNKNOWN:
        case GTALK_PRESENCE_INVISIBLE:
        case GTALK_PRESENCE_OFFLINE: return pBmGTALKBuddyListOffline;
        case GTALK_PRESENCE_AVAILABLE: return pBmGTALKBuddyListOnline;
        case GTALK_PRESENCE_BUSY: return pBmGTALKBuddyListBusy;
        case GTALK_PRESENCE_AWAY:
        case GTALK_PRESENCE_BE_RIGHT_BACK:
        case GTALK_PRESENCE_EXTENDED_AWAY:
        case GTALK_PRESENCE_IDLE: return pBmGTALKBuddyListIdle;
        default: return nullptr;
    }
}

// AIM and ICQ buddies show no presence picture (the row leaves the place empty).
Bitmap* IMUI_BuddyList::GetElementConversationAim(int) const { return nullptr; }

Bitmap* IMUI_BuddyList::GetElementConversationIcq(int) const { return nullptr; }

bool IMUI_BuddyList::IsOfflineMsn(int iStatus) const { return ShownAsOffline(iStatus); }

bool IMUI_BuddyList::IsOfflineYahoo(int iStatus) const { return ShownAsOffline(iStatus); }

bool IMUI_BuddyList::IsOfflineGtalk(int iStatus) const { return ShownAsOffline(iStatus); }

bool IMUI_BuddyList::IsOffline(int iIsp, int iStatus) const
{
    if (m_bShowOffline) {
        return false;
    }
    switch (iIsp) {
        case MSGTYPE_MSN: return IsOfflineMsn(iStatus);
        case MSGTYPE_YAHOO: return IsOfflineYahoo(iStatus);
        case MSGTYPE_GTALK: return IsOfflineGtalk(iStatus);
        default: return false;
    }
}

String IMUI_BuddyList::LastChatTimeText(const Kwd::Base::DateTime& when, bool twentyFour, const String& locale,
                                        const String& am, const String& pm, int& shift)
{
    wchar_t text[100];
    const int hour = when.GetHour();
    const int minute = when.GetMinute();
    if (twentyFour) {
        shift = 40;
        std::swprintf(text, 100, L"%02d:%02d ", hour, minute);
        return String(text);
    }
    shift = 0;
    const String& marker = hour < 12 ? am : pm;
    const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    static const wchar_t* const kMarkerFirst[] = {L"zho_CN", L"zho_HK", L"zho_SG", L"zho_TW", L"kor_KR", L"heb_IL"};
    bool markerFirst = false;
    for (const wchar_t* code : kMarkerFirst) {
        markerFirst = markerFirst || locale == String(code);
    }
    String out;
    if (markerFirst) {
        std::swprintf(text, 100, L" %02d:%02d", shown, minute);
        out = marker;
        out.Append(String(text));
    } else {
        std::swprintf(text, 100, L"%02d:%02d ", shown, minute);
        out = String(text);
        out.Append(marker);
    }
    return out;
}

namespace {

void AddPicture(CustomItem* item, const Rectangle& rect, int id, const Bitmap* bitmap)
{
    if (bitmap != nullptr) {
        item->AddElement(rect, id, *bitmap);
    }
}

}  // namespace

bool IMUI_BuddyList::SetElementConversation(CustomItem* pItem)
{
    Entry_Buddy* buddy = pCreateListEntryBuddy;
    if (buddy == nullptr || pItem == nullptr) {
        return true;
    }
    const bool wide = Landscape();
    const int isp = pEntryAccount != nullptr ? pEntryAccount->GetISP() : -1;
    AddPicture(pItem, Rectangle(8, 30, 40, 40), 1, GetPresenceImage(buddy, isp));
    AddPicture(pItem, Rectangle(58, 10, 80, 80), 2,
               buddy->GetAvatarImg() != nullptr ? buddy->GetAvatarImg() : pBmBuddyListDefaultAvatar);
    const int textWidth = wide ? 510 : 190;
    pItem->AddElement(Rectangle(148, 13, textWidth, 44), 3, buddy->GetUserNickName(), 44, kWhite, kWhite, kWhite);
    const String last = buddy->GetLastBuddyChat();
    if (!last.IsEmpty()) {
        const bool unread = buddy->GetunreadMessageCount() >= 1;
        pItem->AddElement(Rectangle(148, 57, textWidth, 30), unread ? 6 : 7, last, 30, unread ? kBlue : kGrey, kWhite,
                          unread ? kBlue : kGrey);
    }
    String time;
    int shift = 0;
    if (const Kwd::Base::DateTime* when = buddy->GetLastChatDateTime()) {
        bool twentyFour = false;
        if (IsFailed(Kwd::System::SettingInfo::GetValue(String(L"24HourFormatSelected"), twentyFour))) {
            twentyFour = false;
        }
        Kwd::Locales::LocaleManager locales;
        String code;
        if (!IsFailed(locales.Construct())) {
            code = locales.GetSystemLocale().GetLocaleCodeString();
        }
        time = LastChatTimeText(*when, twentyFour, code, Text("IDS_IM_BODY_AM"), Text("IDS_IM_BODY_PM"), shift);
    }
    pItem->AddElement(Rectangle((wide ? 658 : 338) + shift, 14, 130, 36), 8, time, 30, kBlue, kWhite, kBlue);
    AddPicture(pItem, Rectangle(wide ? 744 : 424, 53, 44, 44), 9,
               buddy->GetRecNewMsg() ? pBmBuddyListUnreadMessage : pBmBuddyListReadMessage);
    return true;
}

bool IMUI_BuddyList::SetElementBuddies(Entry_Buddy* pEB, int ISP, CustomItem* pItem, bool isEA)
{
    if (pEB == nullptr || pItem == nullptr) {
        return true;
    }
    const bool wide = Landscape();
    AddPicture(pItem, Rectangle(58, 10, 80, 80), 2,
               pEB->GetAvatarImg() != nullptr ? pEB->GetAvatarImg() : pBmBuddyListDefaultAvatar);
    if (!pEB->GetInviteTo()) {
        std::unique_ptr<Bitmap> own;
        if (isEA && pEntryAccount != nullptr) {
            own.reset(GetISPStatusImage(ISP, pEntryAccount->GetnetworkStatus(), pEntryAccount->GetStatus(),
                                        pEntryAccount->GetPresetStatus(), false));
        }
        AddPicture(pItem, Rectangle(8, 30, 40, 40), 1, isEA ? own.get() : GetPresenceImage(pEB, ISP));
    }
    const int nameWidth = wide ? 640 : 320;
    if (nTabMode == BUDDYLIST_TAB_BUUDDIES) {
        pItem->AddElement(Rectangle(148, 13, nameWidth, kNameSize), 3, pEB->GetUserNickName(), kNameSize, kWhite,
                          kWhite, kWhite);
    } else {
        std::unique_ptr<Bitmap> name(GetUserIDText(pEB->GetUserNickName()));
        AddPicture(pItem, Rectangle(148, 13, nameWidth, kNameSize), 3, name.get());
    }
    if (pEB->GetInChat()) {
        AddPicture(pItem, Rectangle(wide ? 744 : 424, 53, 44, 44), 9,
                   pEB->GetRecNewMsg() ? pBmBuddyListUnreadMessage : pBmBuddyListReadMessage);
    }
    const int bubble = (wide ? 640 : 320) - (pEB->GetInChat() ? 44 : 0);
    const String status = pEB->GetInviteTo()                ? Text("IDS_IM_BODY_INVITED")
                          : !pEB->GetStatusText().IsEmpty() ? pEB->GetStatusText()
                                                            : GetDefaultStatusText(ISP, pEB->GetStatus());
    // The row draws the bubble's words itself, over the bubble, so that they reach the
    // screen's text trace like every other text.
    String shown;
    std::unique_ptr<Bitmap> drawn(MakeStatusBubble(status, bubble, false, &shown));
    AddPicture(pItem, Rectangle(148, 48, bubble, 48), 4, drawn.get());
    pItem->AddElement(Rectangle(148 + 24, 48 + 8, bubble - 36, 32), 4, shown, 32, kWhite, kWhite, kWhite, false);
    return true;
}

Bitmap* IMUI_BuddyList::GetStatusTextBubble(String strStatus, int nMaxSize)
{
    return MakeStatusBubble(strStatus, nMaxSize, true, nullptr);
}

String IMUI_BuddyList::FitStatusText(const String& strStatus, int nMaxSize)
{
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 32);
    const int room = nMaxSize - 36;
    std::wstring text = strStatus.GetPointer();
    if (TextWidth(font, text) <= room) {
        return strStatus;
    }
    text.resize(text.size() > 3 ? text.size() - 3 : 0);
    do {
        if (!text.empty()) {
            text.pop_back();
        }
    } while (!text.empty() && TextWidth(font, text + L"...") > room);
    return String((text + L"...").c_str());
}

Bitmap* IMUI_BuddyList::MakeStatusBubble(const String& strStatus, int nMaxSize, bool withText, String* shown)
{
    const String text = FitStatusText(strStatus, nMaxSize);
    if (shown != nullptr) {
        *shown = text;
    }
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 32);
    Kwd::Graphics::Canvas canvas;
    const Rectangle whole(0, 0, std::max(1, nMaxSize), 48);
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    canvas.SetBackgroundColor(Color(0, 0, 0, 0));
    canvas.Clear();
    canvas.SetFont(font);
    canvas.SetForegroundColor(kWhite);
    if (pBmStatusTextBubble != nullptr && pBmStatusTextBubble->IsNinePatchedBitmap()) {
        canvas.DrawNinePatchedBitmap(Rectangle(0, 0, TextWidth(font, text.GetPointer()) + 36, 48),
                                     *pBmStatusTextBubble);
        if (withText) {
            canvas.DrawText(Kwd::Graphics::Point(24, 8), text);
        }
    }
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, whole)) ? nullptr : bitmap.release();
}
