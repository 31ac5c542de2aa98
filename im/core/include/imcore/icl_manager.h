// The controller's record as its two threads share it: the fields the adapter and the listener
// read and write, the screen states, launch types and running modes, the event packet and the
// ring of event slots the callbacks hand their results to the UI thread through.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "imstore/data_manager.h"
#include "imstore/mgr_account.h"
#include "kwd/runtime/mutex.h"
#include "kwd/runtime/timer.h"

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

enum _GOTOAPPCONTROL { GOTO_NONE = 0, GOTO_MYACCOUNT, GOTO_CONTACT, GOTO_NETWORKPROFILE, GOTO_TICKERINTERNAL };

enum _ENUM_NEXTCHATSTEP { NEXT_NONE = 0, NEXT_CHATSCREEN, NEXT_SAVECONVERSATION, NEXT_ENDCONVERSATION };

enum _ENUM_CHATSCREEN_ENTERFORM { TYPE_ENTERFROM_QUICKTEXT = 0, TYPE_ENTERFROM_NONE };

enum YxOperationModeType { YX_OPEARTION_MODE_OFFLINE = 0, YX_OPEARTION_MODE_INACTIVE, YX_OPEARTION_MODE_ONLINE };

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

// Why the engine reports an account's network unreachable (the account's disable reason).
enum YxUnreachableReason {
    Yx_UNREACHABLE_UNKNOWN = 0,
    Yx_UNREACHABLE_PAUSED = 1,
    Yx_UNREACHABLE_ROAMING = 2,
    Yx_UNREACHABLE_LOW_BATTERY = 3,
    Yx_UNREACHABLE_OUTSIDE_PUSH_WINDOW = 4,
};

// The event id of a refused or failed operation (the platform's failure result).
constexpr int kEventRequestFailed = static_cast<int>(0x80000000U);
// The forms' user events, ids 501 to 579, and their count.
enum _EVENT_ID {
    EVENT_ACCOUNTLIST_LISTSELECT = 501,
    EVENT_ACCOUNTLIST_REFRESH = 502,
    EVENT_ACCOUNTLIST_GETBUDDYLIST = 503,
    EVENT_ACCOUNTLIST_ADDACCOUNT = 504,
    EVENT_SIGNOUT_TIMEOUT = 505,
    EVENT_BUDDYLIST_CONVERSATION = 506,
    EVENT_BUDDYLIST_BUDDIES = 507,
    EVENT_BUDDYLIST_OPTION_EXPIRED_UPDATE = 508,
    EVENT_BUDDYLIST_END_CONVERSATION_UPDATE = 509,
    EVENT_BUDDYLIST_ADD_BUDDY_UPDATE = 510,
    EVENT_BUDDYLIST_INVITE_BUDDY_UPDATE = 511,
    EVENT_BUDDYLIST_DECLINE_BUDDY_UPDATE = 512,
    EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE = 513,
    EVENT_BUDDYLIST_SELECTED_CONVERSATION_ITEM = 514,
    EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_SAVE = 515,
    EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_EXIT_WO_SAVING = 516,
    EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_CANCEL = 517,
    EVENT_TITLE_STATUS_UPDATE = 518,
    EVENT_BUDDYLIST_TABREFRESH = 519,
    EVENT_CHATSCREEN_SENDMESSAGE_UPDATE = 520,
    EVENT_BUDDYLIST_POPUP_ACCEPT_INVITE = 521,
    EVENT_ADDBUDDY_DONE = 522,
    EVENT_CHATSCREEN_SHOWCONTEXTMENU = 523,
    EVENT_CHATSCREEN_EMOTICON = 524,
    EVENT_CHATSCREEN_SEND = 525,
    EVENT_SAVEDCONVERSATIONLIST_LISTVIEW = 526,
    EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE = 527,
    EVENT_SAVEDCONVERSATIONLIST_OPTION_TITLE = 528,
    EVENT_SAVEDCONVERSATIONLIST_OPTION_NAME = 529,
    EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE = 530,
    EVENT_SAVEDCONVERSATIONLIST_ORDERBY = 531,
    EVENT_DELETECONVERSATION_DELETE = 532,
    EVENT_SAVEDCONVERSATIONVIEW_DELETE = 533,
    EVENT_SAVEDCONVERSATIONVIEW_LOCK = 534,
    EVENT_SAVEDCONVERSATIONVIEW_UNLOCK = 535,
    EVENT_SAVEDCONVERSATIONVIEW_LOCK_UPDATE = 536,
    EVENT_SAVEDCONVERSATIONVIEW_UNLOCK_UPDATE = 537,
    EVENT_RESTORECONVERSATION_DONE = 538,
    EVENT_QUICKTEXT_ADD = 539,
    EVENT_QUICKTEXT_HIDE = 540,
    EVENT_QUICKTEXT_OPTIONKEY_DELETE = 541,
    EVENT_QUICKTEXT_DELETE = 542,
    EVENT_QUICKTEXT_LIST_SELECT = 543,
    EVENT_QUICKTEXTADD_SAVE = 544,
    EVENT_QUICKTEXTADD_OVERWRITE_QUERY = 545,
    EVENT_QUICKTEXTADD_OVERWRITE = 546,
    EVENT_NETWORKPOPUP_OK = 547,
    EVENT_ADDBLOCKBUDDY_DONE = 548,
    EVENT_UNBLOCK = 549,
    EVENT_FOREGROUND = 550,
    EVENT_END_CONVERSATION = 551,
    EVENT_SAVE_CONVERSATION = 552,
    EVENT_BLOCK = 553,
    EVENT_PROCESS_CHANGEACCOUNT = 554,
    EVENT_SETTING_NAME = 555,
    EVENT_SETTING_PERSONALMESSAGE = 556,
    EVENT_SETTING_SATAUS = 557,
    EVENT_MOVE_RESTORECONVERSATION = 558,
    EVENT_MOVE_BLOCKLIST = 559,
    EVENT_MOVE_DETAILVIEW = 560,
    EVENT_MOVE_ADDBUDDY = 561,
    EVENT_PROCESS_SAVEDCONVERSATIONLISTORDER = 562,
    EVENT_MOVE_DELETECONVERSATION = 563,
    EVENT_MOVE_PROTECTCONVERSATION = 564,
    EVENT_MOVE_UNBLOCKBUDDYLIST = 565,
    EVENT_MOVE_ADDBLOCKBUDDY = 566,
    EVENT_MOVE_SEARCHLIST = 567,
    EVENT_MOVE_QUICKTEXT = 568,
    EVENT_MOVE_QUICKTEXT_DELETE = 569,
    EVENT_HEADER_SETTING = 570,
    EVENT_SETOWNERROSTER = 571,
    EVENT_SIGNOUT = 572,
    EVENT_TERMINATE = 573,
    EVENT_PROCESS_CHANGEMYSTATUS = 574,
    EVENT_DELETE_BUDDY = 575,
    EVENT_BACK = 576,
    EVENT_STATE_CHANGE = 577,
    EVENT_MOVE_MYPROFILE = 578,
    EVENT_PROCESS_CHANGEPERSONALMESSAGE = 579,
    EVENT_STATENAME_MAXID = 580,
};

// The platform's message box styles and answers as the controller asks and reads them.
enum ImMsgBoxStyle { IM_MSGBOX_OK = 1, IM_MSGBOX_YESNO = 3, IM_MSGBOX_RETRYCANCEL = 5 };
enum ImMsgBoxResult {
    IM_MSGBOX_RESULT_OK = 1,
    IM_MSGBOX_RESULT_YES = 3,
    IM_MSGBOX_RESULT_NO = 4,
    IM_MSGBOX_RESULT_RETRY = 7
};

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

// What the controller and its neighbours reach of the form manager; the shell forms
// implement it (im/forms), the core's tests stand in for it.
class IMUI_Manager {
public:
    using String = Kwd::Base::String;
    virtual ~IMUI_Manager() = default;
    // A platform user event for the form on screen; safe from any thread.
    virtual void SendBaseFormUserEvent(int eventId) = 0;
    virtual result CreateUIManager(void* lParam) = 0;
    virtual result DestroyUIManager() = 0;
    virtual void im_form_change(int cur_state, int wParam, void* lParam) = 0;
    virtual void im_event_process(int eventid, int wParam, void* lParam) = 0;
    virtual void im_popup_progress(String title, String text) = 0;
    virtual void im_popup_netDisconnectMsg(int reason) = 0;
    virtual void im_popup_netConnectMsg() = 0;
    virtual void im_send_chat(String text, int token) = 0;
    virtual void im_redraw_chat(int MsgType, String text) = 0;
    virtual void AccountListAnimation(int value) = 0;
    virtual void AccountListStopAnimation() = 0;
    // The current form's popups: its progress popup closed (TimerStop_Popup, Delete_Popup),
    // its modal message box (the button chosen), its network box shown or removed.
    virtual void CloseProgressPopup() = 0;
    virtual int CreateMsgPopup(String title, String text, int style) = 0;
    virtual void CreateNetworkMsgPopup(String title, String text) = 0;
    virtual void DeleteNetworkMsgPopup() = 0;
    virtual String GetISPText(int isp) = 0;
    // Whether the form on screen is visible (the app in the foreground).
    virtual bool IsFormVisible() const = 0;
    // The current form's count of unanswered unblock requests, counted down by one answer:
    // what is left.
    virtual int CountDownUnblock() = 0;
    // The buddy the add-buddy form added, and the buddy list told of the one invited.
    virtual String AddedBuddyID() const = 0;
    virtual void SetInvitedBuddy(String id) = 0;

    String ActionBuddyID;
    int nViewby = 1;
    int nLastTabMode = 3;
    int current_state = 0;
};

extern IMUI_Manager* imui;
extern Entry_Buddy* curEdit_Buddy;
extern Kwd::Base::String revMsgBuddyID;
extern Kwd::Base::String chgStatBuddyID;

class ICL_Manager : public Kwd::Base::Object, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kRingSize = 100;
    static constexpr int kStackDepth = 100;
    static constexpr int kTickMs = 50;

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

    // Construction, states and badge.
    result CreateICL(void* lParam);
    result DestroyICL(bool InitResult);
    result statePush(int state);
    int statePop();
    void im_state_change(int cur_state, int next_state, int wParam, void* lParam);
    void Event_State_Change(int next_state, int wParam, void* lParam);
    void im_state_prev();
    void im_event_process(int eventid, int wParam, void* lParam);
    void icl_process_SetUnreadMessageCount(bool background);
    void UpdateBadge(bool bBackground, int nUnreadMsg);
    void icl_druvanRequestFailPopup();
    void GoToMyAccountSignIn(int index);
    // Steps of GoToMyAccountSignIn before its going back (the account list's own copy
    // stays on its screen): true when the account application was started.
    bool StartAccountApplication(int index);
    void gotoSignUp() {}
    void gotoAccountSerivce() {}
    void gotoSetting() {}
    void gotoHelp() {}
    void icl_process_SetInactiveMode_AllAccount();
    static Kwd::Base::String SplitAtString(const Kwd::Base::String& sourceString);
    // Asks the platform to end the application (remembered for a host without one).
    void Terminate();
    bool TerminateRequested() const { return terminateRequested; }

    // The timer tick and the engine's events.
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void RestartEventTimer();
    void icl_process_TickerInterface(int launchType);
    void SendComplate(int ipc_token);
    void UnableToSend(int ipc_token);

    // User actions.
    void Event_Process_ChangeAccount(int wParam, void* lParam);
    void Event_Process_Send(void* lParam);
    void Event_Process_Signout();
    void Event_Process_SignOutComplate();
    void Event_Process_AcceptInvite(int wParam, void* lParam);
    void Event_Process_SelectedConversationItem();
    void Event_Process_DeleteBuddy(int wParam, void* lParam);
    void Event_Process_Block(void* lParam);
    void Event_Process_EndConversation(void* lParam, bool addbuddy);
    void icl_process_EndConversation(int accountID, Kwd::Base::String bid, bool addbuddy);
    void icl_process_RemoveBuddy(int accountID, Kwd::Base::String bid);
    void icl_process_BlockBuddy(int accountID, Kwd::Base::String bid);
    void icl_process_UnBlockBuddy(int accountID, Kwd::Base::String bid);
    // True once the chat's lines are stored, or when it has none to store.
    bool icl_process_saveConversation(Entry_Buddy* eb);
    void Event_Process_AddBuddyDone(int wParam, void* lParam);
    void Event_Process_AddBlockBuddyDone(int wParam, void* lParam);
    // Takes the list over (not its buddies).
    void Event_Process_Unblock(void* lParam);
    void Event_Process_SetOwnerRoster(void* lParam);
    void Event_Process_ChangeMyStatus(void* lParam);
    void Event_Process_ChangePersonalMessage(void* lParam);
    void Event_Process_SaveConversation(void* lParam);
    void Event_Process_ConversationUpdateLock(int wParam, void* lParam);
    void Event_Process_DeleteConversation(void* lParam);
    void Event_Process_DeleteSavedConversation(int wParam);
    void Event_ProcessSaveConversationListOrder(int wParam);
    void Event_Process_DeleteQuickText(int wParam, void* lParam);
    // The handlers of the saved-conversation list, quick-text and quick-text add screens.
    void event_process_savedConversationList(int eventid, int wParam, void* lParam);
    void event_process_quicktext(int eventid, int wParam, void* lParam);
    void event_process_quicktextAdd(int eventid, int wParam, void* lParam);

    void setReceiveMessageBuddyID(Kwd::Base::String bid) { revMsgBuddyID = bid; }
    void setChangedStatusBuddyID(Kwd::Base::String bid) { chgStatBuddyID = bid; }
    void SetRemovedAccountId(int rmid) { m_removedid = rmid; }
    int icl_GetBuddyUnreadMessageCount(Entry_Account* eaccount) const;

    std::unique_ptr<Data_Manager> dm;
    std::unique_ptr<Yx_Adapter> yx;
    Entry_Account* tempEntryAccount = nullptr;
    // The controller's own copy of an edit in flight: the form that made it may go before
    // the engine answers (a Save then Back), and the answer must not read the form's copy.
    Entry_Account editedAccount;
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
    bool firststartFlag = true;
    bool AppTerminatingFlag = false;
    bool nowBlockBuddy = false;
    int nextChatStep = NEXT_NONE;
    // A chat whose end was asked while its save still waited for the chat's lines: it ends
    // once they are saved (sent at once, the end cleared the lines the save waited for).
    Kwd::Base::String endAfterSaveBuddyID;
    // The chat whose last save failed (the store refused, the lines could not be asked for):
    // the end that the same save-and-end would send is not sent, so its lines stay.
    Kwd::Base::String unsavedBuddyID;
    int current_state = STATE_STARTUP;
    std::vector<int> state_stack;
    std::unique_ptr<MGR_Account> account_Manager;
    Kwd::Base::Collection::LinkedList savedConversationList;
    Kwd::Base::Collection::LinkedList savedConversationView;
    Kwd::Base::Collection::LinkedList QuickTextList;
    // Asks the engine to count the chat buddy's messages read (the chat screen shows them).
    void ResetChatBuddyUnread();
    int processRetryEvt = 0;
    int processRetrywParam = 0;
    void* processRetrylParam = nullptr;
    Kwd::Base::String QuickTextString;
    int iQuickTextCursorPosition = 0;
    int lineup_type = 1;
    int m_removedid = -1;

private:
    void HandleEvent(const EventPacket& event);
    void OnFailure(const EventPacket& event);
    void OnAccountsArrived();
    void OnLaunchAccountArrived();
    void OnSavedConversationLaunch();
    void OnBuddyListArrived();
    void OpenLaunchChat(Entry_Account* account);
    void OnSignedOut();
    void OnConversationEnded();
    void OnMessageThreadArrived();
    void EndChatSavedMeanwhile(Entry_Account* account);
    void OnOwnPresenceConfirmed();
    void OnBuddyAdded();
    void OnBuddyBlocked();
    void OnBuddyUnblocked();
    bool SendEditedPresence(void* lParam);
    void FailAfterProgress();
    void OnNetworkGone();
    void BackToAccountList(bool cameInStartup);
    void OnAccountRemoved();
    void OnNewMessage();
    void OnRosterUpdated();
    void DrawUndisplayedLines(Entry_Buddy* buddy);
    void EnterStartup(int wParam);
    void LoadQuickTexts();
    int LoadSavedConversations(int sortArg);
    int LineUpTypeOf(int network) const;
    bool NetworkUsable();
    void ShowForm(int wParam, void* lParam);
    void PopUntilAccountListOrStartup();
    Kwd::Base::String ReasonText(int reason, const char* otherText) const;
    Entry_Account* CurrentAccount() const;
    // The current chat buddy's line sent under this token, or null.
    View_SavedConversation* ChatLineOf(int ipc_token) const;

    std::unique_ptr<Kwd::Base::Runtime::Timer> m_pEventTimer;
    std::unique_ptr<Kwd::Base::Runtime::Mutex> ownMutex;  // g_MUTEX when this controller made it
    bool terminateRequested = false;
    Kwd::Base::String savedTitle;  // the title a saved-conversation launch opens

    bool MergesIntoQueued(int eventid, int wParam, void* lParam) const;

    std::deque<EventPacket*> eventQueue;  // refers to ring slots, oldest first
    EventPacket m_ePkt[kRingSize];
    int m_idxEP = 0;
    std::deque<EventPacket> m_overflow;  // events past a full ring, in order
};
