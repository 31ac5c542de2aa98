// Receives every engine event on the IPC receive thread: updates the account and buddy
// records, continues the adapter's chains, posts tickers and queues one controller event.
#pragma once

#include "imcore/icl_manager.h"
#include "ipc/event_classes.h"

extern ICL_Manager* yxListenerICLPtr;

class YxListener : public Yx::ADAPTER::IYxCallback {
public:
    using String = Kwd::Base::String;
    using yxPacket = Yx::ADAPTER::yxPacket;

    explicit YxListener(Yx::ADAPTER::CYxHandleObj& handle);
    ~YxListener() override;
    YxListener(const YxListener&) = delete;
    YxListener& operator=(const YxListener&) = delete;

    bool Init(void* lParam);
    void CallbackFunc(yxPacket* pPacket) override;

    void setWaitProcess(int process) { waitProcess = process; }
    void setWaitAccountID(int accountID) { waitAccountID = accountID; }
    void setNextStep(int step) { nextStep = step; }
    int getWaitProcess() const { return waitProcess; }
    int getWaitAccountID() const { return waitAccountID; }
    int getNextStep() const { return nextStep; }

    bool imYx_receiveIMNewMessage(yxPacket* pPacket);
    bool imYx_receiveIMRosterUpdate(yxPacket* pPacket);
    bool imYx_receiveIMOperationMode(yxPacket* pPacket);
    bool imYx_receiveIMGatewayStatus(yxPacket* pPacket);
    bool imYx_receiveClientNotification(yxPacket* pPacket);
    bool imYx_receiveIMInternal(yxPacket* pPacket);

    void notifyInviteMessage(Entry_Account* ea, Entry_Buddy* eb, Yx::ADAPTER::EVENT::CIMRosterUpdated* data, int i);
    static String InsertvaluefromString(String strval, String srcString);

private:
    void Ticker(Entry_Account* account, const String& senderId, Entry_Buddy* buddy, const String& body);
    void UpdateKnownBuddy(Entry_Account* account, Entry_Buddy* buddy, int i, bool& updateBuddyList, bool& leftEarly);
    Entry_Buddy* AddNewBuddy(Entry_Account* account, const String& uid, int i, bool& updateBuddyList);
    void LastMessage(Entry_Account* account, Entry_Buddy* buddy, int i, bool knownBuddy, bool& updateBuddyList);
    void StatusNotice(Entry_Account* account, Entry_Buddy* buddy, bool wentOnline);
    void ReleaseBuddy(Entry_Account* account, Entry_Buddy* buddy);
    bool IsCurrent(const Entry_Account* account) const;
    void Queue(int id);

    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CIMNewMessage> m_receiveMessage;
    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CIMRosterUpdated> m_rosterUpdated;
    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CIMOperationMode> m_operationMode;
    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CIMGatewayStatus> m_gatewayStatus;
    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CClientNotification> m_clientNotification;
    Yx::ADAPTER::CYxIPC<Yx::ADAPTER::EVENT::CInternal> m_internal;
    int waitAccountID = 0;
    int waitProcess = 0;
    int nextStep = 0;
    bool updateBuddyFlag = false;
};

// The resource id of a network's name; null for a number that names none.
const char* NetworkNameId(int isp);
