// The controller's record as its two threads share it: the fields the adapter and the listener
// read and write, the screen states, launch types and running modes, the event packet and the
// ring of event slots the callbacks hand their results to the UI thread through.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "imstore/data_manager.h"
#include "imstore/mgr_account.h"

class Yx_Adapter;

enum _STATE {
    STATE_STARTUP = 0,
    STATE_ACCOUNTLIST,
    STATE_SIGNOUT,
    STATE_BUDDYLIST,
    STATE_SEARCHLIST,
    STATE_CHANGINGMYSTATUS,
    STATE_ADDBUDDY,
    STATE_CHATSCREEN,
    STATE_SAVEDCONVERSATIONLIST,
    STATE_SAVEDCONVERSATIONPROTECTION,
    STATE_DELETECONVERSATION,
    STATE_SAVEDCONVERSATIONVIEW,
    STATE_SETTING,
    STATE_QUICKTEXT,
    STATE_QUICKTEXTADD,
    STATE_QUICKTEXT_DELETE,
    STATE_BLOCKLIST,
    STATE_UNBLOCKLIST,
    STATE_SETTINGNAME,
    STATE_SETTINGPERSONALMESSAGE,
    STATE_SETTINGSTATUS,
    STATE_ADDBLOCKBUDDY,
    STATE_DETAILVIEW,
    STATE_MYPROFILE,
    STATE_MAX,
};

enum _LAUNCH_TYPE {
    LAUNCH_NORMAL = 0,
    LAUNCH_TICKER_EXTERNAL,
    LAUNCH_ULOG,
    LAUNCH_CONTACT,
    LAUNCH_MESSENGER,
    LAUNCH_TICKER_INTERNAL,
    LAUNCH_INVITE_MESSAGE,
    LAUNCH_MAX,
};

enum _RUNNINGMODE { RUNNING_BACKGROUND = 0, RUNNING_FOREGROUND = 1 };

enum _GOTOAPPCONTROL { GOTO_NONE = 0 };

enum _ENUM_NEXTCHATSTEP { NEXT_NONE = 0 };

// The kinds of engine operation, which are also the ids of the events that report them.
enum _YxPROCESS_TYPE {
    YxPROCESS_NONE = 0,
    YxPROCESS_GETACCOUNT,
    YxPROCESS_ADDACCOUNT,
    YxPROCESS_SIGNIN,
    YxPROCESS_SIGNOUT,
    YxPROCESS_GETBUDDYLIST,
    YxPROCESS_SENDMESSAGE,
    YxPROCESS_ENDCONVERSATION,
    YxPROCESS_CHANGEMYSTATUS,
    YxPROCESS_ADDBUDDY,
    YxPROCESS_REMOVEBUDDY,
    YxPROCESS_BLOCKBUDDY,
    YxPROCESS_UNBLOCKBUDDY,
    YxPROCESS_RENAMEBUDDY,
    YxPROCESS_RESETUNREADMESSAGECOUNT,
    YxPROCESS_GETALLACTIVECONVERSATION,
    YxPROCESS_GETMESSAGETHREAD,
    YxPROCESS_IMOPERATIONREDRAW,
    YxPROCESS_NETWORKENABLE,
    YxPROCESS_NETWORKDISABLE,
    YxPROCESS_PROV_NETWORKDISABLE,
    YxPROCESS_DRUVANERROR,
    YxPROCESS_OVERTAKENEVT,
    YxPROCESS_SETOPERATIONMODE,
    YxPROCESS_ACCEPTBUDDY,
    YxPROCESS_FASTDORMANCY,
    YxPROCESS_DECLINEBUDDY,
    YxPROCESS_INTERNALERROR,
    YxPROCESS_GETPRESENCE,
    YxPROCESS_DATAWIPE,
    YxPROCESS_REMOVEACCOUNT,
    YxPROCESS_REMOVENBLOCK,
    YxPROCESS_ADDACCOUNT_FROM_EVENT,
    YxPROCESS_SETOWNERROSTER,
};

// The event id of a refused or failed operation (the platform's failure result).
constexpr int kEventRequestFailed = static_cast<int>(0x80000000U);
// The user event that has the buddy list form rebuild its tab.
constexpr int EVENT_BUDDYLIST_TABREFRESH = 519;

class EventPacket : public Kwd::Base::Object {
public:
    EventPacket() = default;
    explicit EventPacket(int _EventID) : EventID(_EventID) {}
    EventPacket(int Cmd, int token) : EventID(Cmd), wParam(token) {}
    EventPacket(int _EventID, int _wPalam, void* _lParam) : EventID(_EventID), wParam(_wPalam), lParam(_lParam) {}
    ~EventPacket() override = default;
    EventPacket(const EventPacket&) = default;
    EventPacket& operator=(const EventPacket&) = default;

    int GetEventID() const { return EventID; }
    int GetwParam() const { return wParam; }
    void* GetlParam() const { return lParam; }

private:
    int EventID = 0;
    int wParam = 0;
    void* lParam = nullptr;  // borrowed
};

// What the controller's neighbours reach of the form manager (the shell forms build it):
// a platform user event for the form on screen.
class IMUI_Manager {
public:
    virtual ~IMUI_Manager() = default;
    virtual void SendBaseFormUserEvent(int eventId) = 0;
};

extern IMUI_Manager* imui;
extern Entry_Buddy* curEdit_Buddy;
extern Kwd::Base::String revMsgBuddyID;
extern Kwd::Base::String chgStatBuddyID;

class ICL_Manager : public Kwd::Base::Object {
public:
    static constexpr int kRingSize = 100;

    ICL_Manager(int LauchType, int sid, int aid, Kwd::Base::String bid);
    ~ICL_Manager() override;
    ICL_Manager(const ICL_Manager&) = delete;
    ICL_Manager& operator=(const ICL_Manager&) = delete;

    // Queues an event; callers hold g_MUTEX. A queued event is never overwritten: a refresh
    // (a new message, a roster change, an account's state to redraw) that is queued already
    // is merged into it, and once every slot waits the later events wait behind them in
    // order.
    result InsertEvent(int eventid, int wParam, void* lParam);
    // The oldest queued event (the timer tick's side, under g_MUTEX); false when none.
    bool TakeEvent(EventPacket& event);
    int QueuedEventCount() const { return static_cast<int>(eventQueue.size() + m_overflow.size()); }

    void setReceiveMessageBuddyID(Kwd::Base::String bid) { revMsgBuddyID = bid; }
    void setChangedStatusBuddyID(Kwd::Base::String bid) { chgStatBuddyID = bid; }
    void SetRemovedAccountId(int rmid) { m_removedid = rmid; }
    int icl_GetBuddyUnreadMessageCount(Entry_Account* eaccount) const;

    std::unique_ptr<Data_Manager> dm;
    std::unique_ptr<Yx_Adapter> yx;
    Entry_Account* tempEntryAccount = nullptr;
    int gLauchType;
    int gLauchAccountID;
    int gLauchSavedConvID;
    Kwd::Base::String gLauchBuddyID;
    int gotoAppCtrl = GOTO_NONE;
    int serviceList[MSGTYPE_MAX] = {-1, -1, -1, -1, -1};
    int serviceListCount = 0;
    int runnigMode = RUNNING_FOREGROUND;
    bool googleMailUsed = false;
    bool caOvertaken = false;
    bool AppTerminatingFlag = false;
    bool nowBlockBuddy = false;
    int nextChatStep = NEXT_NONE;
    int current_state = STATE_STARTUP;
    std::vector<int> state_stack;
    std::unique_ptr<MGR_Account> account_Manager;
    Kwd::Base::Collection::LinkedList savedConversationList;
    Kwd::Base::Collection::LinkedList savedConversationView;
    Kwd::Base::Collection::LinkedList QuickTextList;
    int processRetryEvt = 0;
    int processRetrywParam = 0;
    void* processRetrylParam = nullptr;
    Kwd::Base::String QuickTextString;
    int iQuickTextCursorPosition = 0;
    int lineup_type = 1;
    int m_removedid = -1;

private:
    bool MergesIntoQueued(int eventid, int wParam, void* lParam) const;

    std::deque<EventPacket*> eventQueue;  // refers to ring slots, oldest first
    EventPacket m_ePkt[kRingSize];
    int m_idxEP = 0;
    std::deque<EventPacket> m_overflow;  // events past a full ring, in order
};
