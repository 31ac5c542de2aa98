// The controller's set-up and end, its screen state machine with the state stack, the
// unread counts with the application badge, and its small shared services.
#include <memory>

#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"
#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/application.h"
#include "kwd/app/notification_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/telephony/sim_info.h"

using icl_ui::CloseProgress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

Entry_Account* ICL_Manager::CurrentAccount() const
{
    return account_Manager ? account_Manager->current_account : nullptr;
}

void ICL_Manager::ShowForm(int wParam, void* lParam)
{
    if (imui != nullptr) {
        imui->im_form_change(current_state, wParam, lParam);
    }
}

result ICL_Manager::CreateICL(void* lParam)
{
    if (g_MUTEX == nullptr) {
        auto mutex = std::make_unique<Kwd::Base::Runtime::Mutex>();
        result created = mutex->Create();
        if (IsFailed(created)) {
            return created;
        }
        ownMutex = std::move(mutex);
        g_MUTEX = ownMutex.get();
    }
    if (lParam == nullptr) {
        return E_FAILURE;
    }
    imui = static_cast<IMUI_Manager*>(lParam);
    dm = std::make_unique<Data_Manager>();
    result opened = dm->InitDatabase();
    if (IsFailed(opened)) {
        return opened;
    }
    state_stack.clear();
    state_stack.reserve(kStackDepth);
    account_Manager = std::make_unique<MGR_Account>();
    m_pEventTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(m_pEventTimer->Construct(*this))) {
        return E_FAILURE;
    }
    m_pEventTimer->Start(kTickMs);
    yx = std::make_unique<Yx_Adapter>();
    if (!yx->imYx_Init(this) || !yx->imYx_Connect()) {
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result ICL_Manager::DestroyICL(bool InitResult)
{
    if (InitResult) {
        icl_process_SetUnreadMessageCount(true);
    }
    if (m_pEventTimer) {
        m_pEventTimer->Cancel();
    }
    return E_SUCCESS;
}

void ICL_Manager::RestartEventTimer()
{
    if (m_pEventTimer) {
        m_pEventTimer->Cancel();
        m_pEventTimer->Start(kTickMs);
    }
}

void ICL_Manager::Terminate()
{
    terminateRequested = true;
    if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
        app->Terminate();
    }
}

result ICL_Manager::statePush(int state)
{
    if (static_cast<int>(state_stack.size()) > kStackDepth - 1) {
        return E_FAILURE;
    }
    state_stack.push_back(state);
    return E_SUCCESS;
}

int ICL_Manager::statePop()
{
    if (state_stack.empty()) {
        return STATE_STARTUP;
    }
    int top = state_stack.back();
    state_stack.pop_back();
    return top;
}

int ICL_Manager::LineUpTypeOf(int network) const
{
    int type = dm ? dm->GetBuddiesLineUpType(network) : 1;
    return type == 0 || type == 1 ? type : 1;
}

void ICL_Manager::LoadQuickTexts()
{
    Entry_Account* account = CurrentAccount();
    QuickTextList.RemoveAll(true);
    if (account != nullptr && dm) {
        dm->GetQuickTextList(account->GetISP(), account->GetUserID(), &QuickTextList, false);
    }
}

int ICL_Manager::LoadSavedConversations(int sortArg)
{
    Entry_Account* account = CurrentAccount();
    savedConversationList.RemoveAll(true);
    if (account == nullptr || !dm) {
        return 0;
    }
    return dm->GetSaveConversationList(account->GetISP(), account->GetUserID(), sortArg, 0, &savedConversationList);
}

void ICL_Manager::EnterStartup(int wParam)
{
    if (wParam == 0) {
        ShowForm(0, nullptr);
        return;
    }
    GlobalLock lock;
    googleMailUsed = yx->imYx_isGoogleMail();
    yx->imYx_receiveGetServiceList();
    switch (gLauchType) {
        case LAUNCH_TICKER_EXTERNAL:
        case LAUNCH_ULOG:
        case LAUNCH_MESSENGER:
        case LAUNCH_INVITE_MESSAGE:
            ShowForm(0, nullptr);
            if (imui != nullptr) {
                imui->im_popup_progress(String(), Text("IDS_IM_HEADER_LAUNCHING_ING"));
            }
            break;
        case LAUNCH_NORMAL: im_state_change(STATE_STARTUP, STATE_ACCOUNTLIST, 0, nullptr); break;
        default: break;
    }
    if (yx->imYx_processGetAccount() == -1) {
        if (imui != nullptr) {
            imui->CreateMsgPopup(String(), Text("IDS_IM_BODY_SERVICE_NOT_READY_TRY_LATER"), IM_MSGBOX_OK);
        }
        Terminate();
    }
}

void ICL_Manager::im_state_change(int cur_state, int next_state, int wParam, void* lParam)
{
    if (next_state != cur_state) {
        statePush(cur_state);  // a full stack forgets the state left; the move goes on
    }
    current_state = next_state;
    Entry_Account* account = CurrentAccount();
    const int network = account ? account->GetISP() : MSGTYPE_NONE;
    switch (next_state) {
        case STATE_STARTUP: EnterStartup(wParam); return;
        case STATE_ACCOUNTLIST: ShowForm(-1, account_Manager.get()); return;
        case STATE_BUDDYLIST:
            savedConversationList.RemoveAll(true);
            savedConversationView.RemoveAll(true);
            QuickTextList.RemoveAll(true);
            ShowForm(0, account);
            return;
        case STATE_SEARCHLIST:
            if (account != nullptr) {
                GlobalLock lock;
                account->CreateSearchList(String(), imui ? imui->nViewby : 1);
            }
            ShowForm(0, account);
            return;
        case STATE_CHANGINGMYSTATUS:
            if (account != nullptr) {
                account_Manager->current_account_index = account_Manager->GetAccountIndex(account->GetAccountID());
            }
            account_Manager->CreateTempAccount();
            account_Manager->MoveCurrentToTempAccount();
            ShowForm(0, account_Manager->temp_account);
            return;
        case STATE_ADDBUDDY:
        case STATE_ADDBLOCKBUDDY:
            account_Manager->CreateTempBuddy();
            ShowForm(network, account_Manager->temp_buddy);
            return;
        case STATE_SAVEDCONVERSATIONLIST: ShowForm(LoadSavedConversations(wParam), &savedConversationList); return;
        case STATE_SAVEDCONVERSATIONPROTECTION:
            LoadSavedConversations(wParam);
            ShowForm(0, &savedConversationList);
            return;
        case STATE_DELETECONVERSATION: ShowForm(LoadSavedConversations(0), &savedConversationList); return;
        case STATE_SAVEDCONVERSATIONVIEW:
            savedConversationView.RemoveAll(true);
            if (account != nullptr && dm && lParam != nullptr) {
                dm->GetSaveConversationView(network, account->GetUserID(), *static_cast<String*>(lParam),
                                            &savedConversationView);
            }
            ShowForm(wParam, &savedConversationView);
            return;
        case STATE_SETTING: ShowForm(0, account); return;
        case STATE_QUICKTEXT:
            QuickTextString = lParam ? *static_cast<String*>(lParam) : String();
            iQuickTextCursorPosition = wParam;
            LoadQuickTexts();
            ShowForm(QuickTextList.GetCount(), &QuickTextList);
            return;
        case STATE_QUICKTEXTADD: ShowForm(0, nullptr); return;
        case STATE_QUICKTEXT_DELETE:
            LoadQuickTexts();
            ShowForm(QuickTextList.GetCount(), &QuickTextList);
            return;
        case STATE_BLOCKLIST: ShowForm(network, account); return;
        case STATE_DETAILVIEW: ShowForm(network, lParam); return;
        default: ShowForm(wParam, lParam); return;
    }
}

void ICL_Manager::Event_State_Change(int next_state, int wParam, void* lParam)
{
    im_state_change(current_state, next_state, wParam, lParam);
}

void ICL_Manager::im_state_prev()
{
    const int prev = current_state;
    current_state = statePop();
    Entry_Account* account = CurrentAccount();
    const int network = account ? account->GetISP() : MSGTYPE_NONE;
    switch (current_state) {
        case STATE_STARTUP: Terminate(); return;
        case STATE_ACCOUNTLIST:
            icl_process_SetUnreadMessageCount(false);
            account_Manager->current_account = nullptr;
            ShowForm(account_Manager->GetAccountCount(), account_Manager.get());
            return;
        case STATE_BUDDYLIST:
            if (prev == STATE_ADDBUDDY) {
                ShowForm(1, account);
                return;
            }
            savedConversationList.RemoveAll(true);
            savedConversationView.RemoveAll(true);
            QuickTextList.RemoveAll(true);
            if (account != nullptr) {
                account->SetChatBuddyID(String());
            }
            ShowForm(0, account);
            return;
        case STATE_SEARCHLIST:
            if (account != nullptr) {
                account->SetChatBuddyID(String());
            }
            current_state = statePop();
            ShowForm(0, account);
            return;
        case STATE_CHANGINGMYSTATUS:
        case STATE_ADDBUDDY:
        case STATE_QUICKTEXTADD:
        case STATE_ADDBLOCKBUDDY: im_state_prev(); return;
        case STATE_CHATSCREEN:
            if (prev == STATE_QUICKTEXT) {
                ShowForm(TYPE_ENTERFROM_QUICKTEXT, QuickTextString.IsEmpty() ? nullptr : &QuickTextString);
            } else {
                ShowForm(TYPE_ENTERFROM_NONE, nullptr);
            }
            return;
        case STATE_SAVEDCONVERSATIONLIST:
        case STATE_SAVEDCONVERSATIONPROTECTION:
        case STATE_DELETECONVERSATION: ShowForm(LoadSavedConversations(0), &savedConversationList); return;
        case STATE_SAVEDCONVERSATIONVIEW: ShowForm(0, &savedConversationView); return;
        case STATE_SETTING:
        case STATE_MYPROFILE: ShowForm(0, account); return;
        case STATE_QUICKTEXT:
        case STATE_QUICKTEXT_DELETE:
            LoadQuickTexts();
            ShowForm(QuickTextList.GetCount(), &QuickTextList);
            return;
        case STATE_BLOCKLIST: ShowForm(network, account); return;
        default: ShowForm(0, nullptr); return;
    }
}

void ICL_Manager::im_event_process(int eventid, int wParam, void* lParam)
{
    processRetryEvt = eventid;
    processRetrywParam = wParam;
    processRetrylParam = lParam;
    switch (current_state) {
        case STATE_SAVEDCONVERSATIONLIST: event_process_savedConversationList(eventid, wParam, lParam); return;
        case STATE_QUICKTEXT: event_process_quicktext(eventid, wParam, lParam); return;
        case STATE_QUICKTEXTADD: event_process_quicktextAdd(eventid, wParam, lParam); return;
        default: return;
    }
}

void ICL_Manager::PopUntilAccountListOrStartup()
{
    while (current_state != STATE_ACCOUNTLIST && current_state != STATE_STARTUP) {
        current_state = statePop();
    }
}

void ICL_Manager::icl_process_SetUnreadMessageCount(bool background)
{
    if (!account_Manager) {
        return;
    }
    GlobalLock lock;
    int total = 0;
    for (int i = 0; i < account_Manager->GetAccountCount(); ++i) {
        Entry_Account* account = account_Manager->GetAccount(i);
        if (account == nullptr) {
            continue;
        }
        const int count = icl_GetBuddyUnreadMessageCount(account);
        account->SetunreadMessageCount(count);
        total += count;
    }
    UpdateBadge(background, total);
}

void ICL_Manager::UpdateBadge(bool bBackground, int nUnreadMsg)
{
    if (!bBackground) {
        return;
    }
    Kwd::App::NotificationManager notifications;
    if (!IsFailed(notifications.Construct())) {
        notifications.Notify(nUnreadMsg);
    }
}

void ICL_Manager::icl_druvanRequestFailPopup()
{
    if (imui != nullptr) {
        imui->CreateMsgPopup(String(), Text("IDS_IM_POP_REQUEST_SENDFAIL"), IM_MSGBOX_OK);
    }
}

void ICL_Manager::GoToMyAccountSignIn(int index)
{
    if (StartAccountApplication(index)) {
        im_state_prev();
    }
}

bool ICL_Manager::StartAccountApplication(int index)
{
    if (account_Manager->GetAccountCount() == 0) {
        Kwd::Telephony::SimInfo sim;
        if (!sim.IsAvailable()) {
            if (imui != nullptr) {
                imui->CreateMsgPopup(String(), Text("IDS_IM_POP_INSERT_SIM_CARD"), IM_MSGBOX_OK);
            }
            return false;
        }
    }
    std::unique_ptr<Kwd::App::AppControl> control(Kwd::App::AppManager::FindAppControlN(
        String(L"kwd.appcontrol.native.app.MYACCOUNT"), String(Kwd::App::OPERATION_SIGNIN)));
    if (!control) {
        return false;
    }
    static const wchar_t* const kWords[] = {L"msn", L"yahoo", L"gmail", L"aim", L"icq"};
    Kwd::Base::Collection::ArrayList data;
    data.Add(*new String(index >= 0 && index < MSGTYPE_MAX ? kWords[index] : L"gmail"));
    control->Start(&data, nullptr);
    data.RemoveAll(true);
    gotoAppCtrl = GOTO_MYACCOUNT;
    return true;
}

void ICL_Manager::icl_process_SetInactiveMode_AllAccount()
{
    GlobalLock lock;
    for (int i = 0; i < account_Manager->GetAccountCount(); ++i) {
        Entry_Account* account = account_Manager->GetAccount(i);
        if (account == nullptr) {
            return;
        }
        if (account->GetPresetStatus() == YX_OPEARTION_MODE_ONLINE) {
            yx->imYx_processSetOperationMode(account->GetAccountID(), YX_OPEARTION_MODE_INACTIVE);
        }
    }
}

String ICL_Manager::SplitAtString(const String& sourceString)
{
    // The first token at "@": empty pieces are no tokens, so "@x" gives "x" and "@" nothing.
    const std::wstring text = sourceString.GetPointer();
    std::size_t begin = text.find_first_not_of(L'@');
    if (begin == std::wstring::npos) {
        return String();
    }
    std::size_t end = text.find(L'@', begin);
    return String(text.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin).c_str());
}
