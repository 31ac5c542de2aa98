#include "imcore/icl_manager.h"

#include "imcore/yx_adapter.h"
#include "ipc/yx_packet.h"

using Kwd::Base::String;

IMUI_Manager* imui = nullptr;
Entry_Buddy* curEdit_Buddy = nullptr;
String revMsgBuddyID;
String chgStatBuddyID;

ICL_Manager::ICL_Manager(int LauchType, int sid, int aid, String bid)
    : gLauchType(LauchType), gLauchAccountID(aid), gLauchSavedConvID(sid), gLauchBuddyID(std::move(bid))
{}

ICL_Manager::~ICL_Manager()
{
    // The adapter goes first: its receive thread ends before the records it writes do.
    yx.reset();
    savedConversationList.RemoveAll(true);
    savedConversationView.RemoveAll(true);
    QuickTextList.RemoveAll(true);
    account_Manager.reset();
    dm.reset();
    m_pEventTimer.reset();
    if (ownMutex && g_MUTEX == ownMutex.get()) {
        g_MUTEX = nullptr;
    }
}

namespace {

// Events that only ask the screen to show the records again: one queued serves them all.
// The network's coming and going are changes of state, told in their order, never merged.
bool IsRefresh(int eventid)
{
    return eventid == Yx::ADAPTER::YX_API_EVENT_IMNEWMESSAGE || eventid == Yx::ADAPTER::YX_API_EVENT_IMROSTERUPDATED ||
           eventid == YxPROCESS_IMOPERATIONREDRAW;
}

}  // namespace

bool ICL_Manager::MergesIntoQueued(int eventid, int wParam, void* lParam) const
{
    // Token events (a send's confirmation, a failed send) each reach their own line, and each
    // result or failure of an operation is told.
    if (!IsRefresh(eventid) || wParam != 0 || lParam != nullptr) {
        return false;
    }
    for (const EventPacket* queued : eventQueue) {
        if (queued->GetEventID() == eventid && queued->GetwParam() == 0 && queued->GetlParam() == nullptr) {
            return true;
        }
    }
    for (const EventPacket& queued : m_overflow) {
        if (queued.GetEventID() == eventid && queued.GetwParam() == 0 && queued.GetlParam() == nullptr) {
            return true;
        }
    }
    return false;
}

result ICL_Manager::InsertEvent(int eventid, int wParam, void* lParam)
{
    if (MergesIntoQueued(eventid, wParam, lParam)) {
        return E_SUCCESS;
    }
    if (!m_overflow.empty() || eventQueue.size() >= static_cast<std::size_t>(kRingSize)) {
        m_overflow.emplace_back(eventid, wParam, lParam);
        return E_SUCCESS;
    }
    EventPacket& slot = m_ePkt[m_idxEP];
    slot = EventPacket(eventid, wParam, lParam);
    m_idxEP = (m_idxEP + 1) % kRingSize;
    eventQueue.push_back(&slot);
    return E_SUCCESS;
}

bool ICL_Manager::TakeEvent(EventPacket& event)
{
    if (!eventQueue.empty()) {
        event = *eventQueue.front();
        eventQueue.pop_front();
        return true;
    }
    if (!m_overflow.empty()) {
        event = m_overflow.front();
        m_overflow.pop_front();
        return true;
    }
    return false;
}

int ICL_Manager::icl_GetBuddyUnreadMessageCount(Entry_Account* eaccount) const
{
    if (eaccount == nullptr) {
        return 0;
    }
    if (eaccount->Get_ReqBuddy() == 0) {
        return eaccount->GetunreadMessageCount();
    }
    int unread = 0;
    for (int i = 0; i < eaccount->buddylist->GetCount(); ++i) {
        unread += eaccount->GetBuddy(i)->GetunreadMessageCount();
    }
    return unread;
}
