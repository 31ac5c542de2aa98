// What a network number and a presence status look like: the network's title, its icon,
// the own account's presence image and a presence's default text.
#include <memory>

#include "imforms/ui_base_form.h"
#include "form_parts.h"
#include "imstore/im_types.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

namespace {

using form_parts::Text;

constexpr int kStatusRows = 12;

// Own presence images by status (rows) and network column: MSN, Yahoo large, Yahoo small,
// Google Talk large, Google Talk small, AIM, ICQ.
const char* const kStatusImages[kStatusRows][7] = {
    {"msn/MSN_status_Offline.png", "yahoo/65_IM_yahoo_status_offline_big.png", "yahoo/65_IM_yahoo_status_offline.png",
     "gtalk/GTALK_status_Offline.png", "gtalk/65_IM_status_05.png", "aim/AIM_status_Offline.png",
     "icq/ICQ_status_Disconnected.png"},
    {"msn/MSN_status_Online.png", "yahoo/65_IM_yahoo_status_online_big.png", "yahoo/65_IM_yahoo_status_online.png",
     "gtalk/GTALK_status_Online.png", "gtalk/65_IM_status_01.png", "aim/AIM_status_Online.png",
     "icq/ICQ_status_Online.png"},
    {"msn/MSN_status_Away.png", "yahoo/65_IM_yahoo_status_idle_big.png", "yahoo/65_IM_yahoo_status_idle.png",
     "gtalk/GTALK_status_Idle.png", "gtalk/65_IM_status_03.png", "aim/AIM_status_Away.png", "icq/ICQ_status_Away.png"},
    {"msn/MSN_status_Busy.png", "yahoo/65_IM_yahoo_status_busy_big.png", "yahoo/65_IM_yahoo_status_busy.png",
     "gtalk/GTALK_status_busy.png", "gtalk/65_IM_status_02.png", "aim/AIM_status_Away.png", "icq/ICQ_status_Away.png"},
    {"msn/MSN_status_Away.png", "yahoo/65_IM_yahoo_status_idle_big.png", "yahoo/65_IM_yahoo_status_idle.png",
     "gtalk/GTALK_status_busy.png", "gtalk/65_IM_status_02.png", "aim/AIM_status_Away.png", "icq/ICQ_status_Away.png"},
    {"msn/MSN_status_Away.png", "yahoo/65_IM_yahoo_status_idle_big.png", "yahoo/65_IM_yahoo_status_idle.png",
     "gtalk/GTALK_status_Idle.png", "gtalk/65_IM_status_03.png", "aim/AIM_status_Away.png", "icq/ICQ_status_Away.png"},
    {"msn/MSN_status_Offline.png", "yahoo/65_IM_yahoo_status_offline_big.png", "yahoo/65_IM_yahoo_status_offline.png",
     "gtalk/GTALK_status_Offline.png", "gtalk/65_IM_status_05.png", "aim/AIM_status_Offline.png",
     "icq/ICQ_status_Disconnected.png"},
    {"msn/MSN_status_Offline.png", "yahoo/65_IM_yahoo_status_offline_big.png", "yahoo/65_IM_yahoo_status_offline.png",
     "gtalk/GTALK_status_Offline.png", "gtalk/65_IM_status_05.png", "aim/AIM_status_Offline.png",
     "icq/ICQ_status_Disconnected.png"},
    {"msn/MSN_status_Mobile.png", "yahoo/65_IM_yahoo_status_mobile_big.png", "yahoo/65_IM_yahoo_status_mobile.png",
     "gtalk/GTALK_status_Idle.png", "gtalk/65_IM_status_03.png", "aim/AIM_status_Blocked.png", "icq/ICQ_status_NA.png"},
    {"msn/MSN_status_Alert.png", "yahoo/Yahoo_status_Alert.png", "yahoo/Yahoo_status_Alert_32_32.png", nullptr, nullptr,
     "aim/AIM_status_Mobile.png", "icq/ICQ_status_Occupied.png"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "icq/ICQ_status_Disconnected.png"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "icq/ICQ_status_FollowME.png"},
};

int StatusColumn(int isp, bool large)
{
    switch (isp) {
        case MSGTYPE_MSN: return 0;
        case MSGTYPE_YAHOO: return large ? 1 : 2;
        case MSGTYPE_GTALK: return large ? 3 : 4;
        case MSGTYPE_AIM: return 5;
        case MSGTYPE_ICQ: return 6;
        default: return -1;
    }
}

}  // namespace

String UIBaseForm::GetISPText(int isp) const
{
    switch (isp) {
        case MSGTYPE_MSN:
            return Text(IsLandscape() ? "IDS_IM_HEADER_WINDOWS_LIVE_MESSENGER" : "IDS_IM_HEADER_MESSENGER");
        case MSGTYPE_YAHOO: return Text("IDS_IM_HEADER_YAHOO_E_MESSENGER");
        case MSGTYPE_GTALK: return Text("IDS_IM_HEADER_GOOGLE_TALK");
        case MSGTYPE_AIM: return Text("IDS_IM_BODY_BRAND_AOL");
        case MSGTYPE_ICQ: return Text("IDS_IM_BODY_BRAND_ICQ");
        default: return String();
    }
}

Bitmap* UIBaseForm::GetISPImage(int isp)
{
    static const wchar_t* const kIcons[] = {L"MSN/65_IM_info_msn_icon.png_52x52.png",
                                            L"YAHOO/65_IM_info_yahoo_icon.png", L"GTALK/gtalk_52_52.png",
                                            L"AIM/aim_52_52.png", L"ICQ/icq_52_52.png"};
    if (isp < 0 || isp >= MSGTYPE_MAX) {
        return nullptr;
    }
    return GetBitmapN(String(kIcons[isp]), 52, 52, false);
}

Bitmap* UIBaseForm::GetISPStatusImage(int isp, bool netEnable, int status, int size, bool bLarge)
{
    if (!netEnable) {
        return GetBitmapN(String(L"COMMON/not_connect.png"), 52, 52, false);
    }
    const int column = StatusColumn(isp, bLarge);
    if (column < 0) {
        return nullptr;
    }
    const int row = size == 0 ? 0 : status;
    if (row < 0 || row >= kStatusRows || kStatusImages[row][column] == nullptr) {
        return nullptr;
    }
    return GetBitmapN(String(kStatusImages[row][column]), 52, 52, false);
}

String UIBaseForm::GetDefaultStatusText(int isp, int status)
{
    if (isp != MSGTYPE_MSN && isp != MSGTYPE_YAHOO && isp != MSGTYPE_GTALK) {
        return String();
    }
    const bool gtalk = isp == MSGTYPE_GTALK;
    switch (status) {
        case 0:
        case 6:
        case 7: return Text("IDS_IM_BODY_OFFLINE");
        case 1: return Text("IDS_IM_BODY_AVAILABLE");
        case 2: return Text(gtalk ? "IDS_IM_BODY_IDLE" : "IDS_IM_BODY_AWAY");
        case 3: return Text("IDS_IM_BODY_BUSY");
        case 4: return Text(gtalk ? "IDS_IM_BODY_BE_RIGHT_BACK" : "IDS_IM_BODY_BUSY");
        case 5:
            return Text(gtalk ? "IDS_IM_BODY_IDLE" : isp == MSGTYPE_YAHOO ? "IDS_IM_BODY_AWAY" : "IDS_IM_BODY_BUSY");
        case 8: return Text(gtalk ? "IDS_IM_BODY_IDLE" : "IDS_IM_BODY_MOBILE");
        case 9: return gtalk ? String() : Text("IDS_IM_BODY_ALERT");
        default: return String();
    }
}
