// The presence rows each network offers and the row that shows a presence, both ways.
#include "imforms/profile_forms.h"

namespace {

constexpr int kAvailable = IM_YX_PRESENCE_AVAILABLE;
constexpr int kAway = IM_YX_PRESENCE_AWAY;
constexpr int kBusy = IM_YX_PRESENCE_BUSY;
constexpr int kInvisible = IM_YX_PRESENCE_INVISIBLE;

const StatusRow kMsnRows[] = {
    {"IDS_IM_BODY_AVAILABLE", "msn/MSN_status_Online.png", "msn/MSN_status_Online.png", kAvailable},
    {"IDS_IM_BODY_AWAY", "msn/MSN_status_Away.png", "msn/MSN_status_Away.png", kAway},
    {"IDS_IM_BODY_BUSY", "msn/MSN_status_Busy.png", "msn/MSN_status_Busy.png", kBusy},
    {"IDS_IM_BODY_OFFLINE", "msn/MSN_status_Offline.png", "msn/MSN_status_Offline.png", kInvisible},
};
const StatusRow kYahooRows[] = {
    {"IDS_IM_BODY_AVAILABLE", "yahoo/65_IM_yahoo_status_online.png", "yahoo/65_IM_yahoo_status_online_big.png",
     kAvailable},
    {"IDS_IM_BODY_BUSY", "yahoo/65_IM_yahoo_status_busy.png", "yahoo/65_IM_yahoo_status_busy_big.png", kBusy},
    {"IDS_IM_BODY_INVISIBLE", "yahoo/65_IM_yahoo_status_offline.png", "yahoo/65_IM_yahoo_status_offline_big.png",
     kInvisible},
};
const StatusRow kGtalkRows[] = {
    {"IDS_IM_BODY_AVAILABLE", "gtalk/65_IM_status_01.png", "gtalk/GTALK_status_Online.png", kAvailable},
    {"IDS_IM_BODY_BUSY", "gtalk/65_IM_status_02.png", "gtalk/GTALK_status_busy.png", kBusy},
    {"IDS_IM_BODY_INVISIBLE", "gtalk/65_IM_status_05.png", "gtalk/GTALK_status_Offline.png", kInvisible},
};
const StatusRow kAimRows[] = {
    {"IDS_IM_BODY_AVAILABLE", "aim/AIM_status_Online.png", "aim/AIM_status_Online.png", kAvailable},
    {"IDS_IM_BODY_AWAY", "aim/AIM_status_Away.png", "aim/AIM_status_Away.png", kAway},
    {"IDS_IM_BODY_INVISIBLE", "aim/AIM_status_Invisible.png", "aim/AIM_status_Invisible.png", kInvisible},
};
const StatusRow kIcqRows[] = {
    {"IDS_IM_BODY_LIST_ONLINE", "icq/ICQ_status_Online.png", "icq/ICQ_status_Online.png", kAvailable},
    {"IDS_IM_BODY_AWAY", "icq/ICQ_status_Away.png", "icq/ICQ_status_Away.png", kAway},
    {"IDS_IM_BODY_DISCONNECTED", "icq/ICQ_status_Disconnected.png", "icq/ICQ_status_Disconnected.png", kInvisible},
};

struct NetworkRows {
    const StatusRow* rows;
    int count;
    int rowOfPresence[8];  // presence 0 to 7
};

const NetworkRows kNetworks[] = {
    {kMsnRows, 4, {3, 0, 1, 2, 1, 1, 3, 3}},   {kYahooRows, 3, {2, 0, 1, 1, 1, 1, 2, 2}},
    {kGtalkRows, 3, {2, 0, 0, 1, 0, 0, 2, 2}}, {kAimRows, 3, {2, 0, 1, 1, 1, 1, 2, 2}},
    {kIcqRows, 3, {2, 0, 1, 0, 0, 1, 2, 2}},
};

const NetworkRows* RowsOf(int isp) { return isp >= MSGTYPE_MSN && isp <= MSGTYPE_ICQ ? &kNetworks[isp] : nullptr; }

}  // namespace

int StatusRowCount(int isp)
{
    const NetworkRows* rows = RowsOf(isp);
    return rows != nullptr ? rows->count : 0;
}

const StatusRow* StatusRowAt(int isp, int row)
{
    const NetworkRows* rows = RowsOf(isp);
    return rows != nullptr && row >= 0 && row < rows->count ? &rows->rows[row] : nullptr;
}

int StatusRowOf(int isp, int presence)
{
    const NetworkRows* rows = RowsOf(isp);
    return rows != nullptr && presence >= 0 && presence < 8 ? rows->rowOfPresence[presence] : 0;
}

std::unique_ptr<Entry_Account> CopyOfAccount(const Entry_Account& account)
{
    auto copy = std::make_unique<Entry_Account>();
    copy->SetAllData(account);
    return copy;
}
