// The device's data connection on behalf of every component (class id 4114, global variable
// 13): it opens and closes the connection, tells the callers waiting for either, closes it
// again after an idle time (linger), resolves host names through a cache and keeps the
// register of live sockets. Every platform notification comes back through the shell's
// queue, so all of it runs on the shell's thread.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_net.h"
#include "common/tqObList.h"
#include "framework/common_ISingleton.h"

class palCSocket;
class palCTimer;

enum EPAL_NetworkPPPstate : int32_t {
    kNetStateUnknown = 0,  // the next GetNetState asks the platform
    kNetStateOpen = 1,
    kNetStateOpening = 2,
    kNetStateClosed = 3,
    kNetStateClosing = 4,
};

enum EPAL_NetworkEvent : uint32_t {
    kNetEventOpened = 0x000000,
    kNetEventOpening = 0x010000,
    kNetEventOpenFailed = 0x020000,  // told to the callers waiting for an open
    kNetEventClosed = 0x040000,
    kNetEventClosing = 0x080000,
    kNetEventStateCleared = 0x100000,
    kNetEventResolved = 0x200000,  // data: a PAL_NET_DNS_DATA
};

using PAL_NET_EVENT_CB = unsigned int (*)(EPAL_NetworkEvent event, void* data);

// A waiting caller: its callback and data. A record linked to another clears that one's
// callback and data when it goes.
class palNetManagerCB : public common_IHeapOpInline {
public:
    palNetManagerCB(PAL_NET_EVENT_CB callback, void* data) : callback(callback), data(data) {}
    virtual ~palNetManagerCB();
    bool Is(PAL_NET_EVENT_CB cb, void* userData) const { return callback == cb && data == userData; }

    PAL_NET_EVENT_CB callback;
    void* data;
    palNetManagerCB* link = nullptr;
};

// A caller waiting for a name, with its own copy of the name (null when the heap refused it).
class palDNSCB final : public palNetManagerCB {
public:
    palDNSCB(PAL_NET_EVENT_CB callback, void* data, const char* name);
    ~palDNSCB() override;
    char* hostName;
};

class efINetManager : public common_IUnknown {
public:
    virtual tqResult GetHostByName(PAL_NET_EVENT_CB callback, const char* name, uint32_t* address, void* data) = 0;
    virtual tqResult NetOpen(PAL_NET_EVENT_CB callback, void* data) = 0;
    virtual tqResult NetClose(PAL_NET_EVENT_CB callback, void* data) = 0;
    virtual tqResult GetNetState(EPAL_NetworkPPPstate* state) = 0;
    virtual tqResult SetNetStateCallback(PAL_NET_EVENT_CB callback, void* data) = 0;
    virtual tqResult RemoveNetStateCallback(PAL_NET_EVENT_CB callback, void* data) = 0;
    virtual tqResult SetPPPTimeOut(int seconds) = 0;
    virtual tqResult SetPPPTimeOutEx(EPAL_NetworkPPPstate state, int seconds) = 0;
    virtual tqResult SetLingerTimerMode(unsigned char mode, int seconds) = 0;
    virtual tqResult SetOfflineMode(unsigned char offline) = 0;
};

// Answered by a close callback that wants to hear nothing.
unsigned int OnDumyNetClose(EPAL_NetworkEvent event, void* data);

class palCNetworkManager final : public efINetManager, public common_ISingleton {
public:
    static constexpr ECLSID kClassId = 4114;

    // The one of this middleware, made on first use; null without the middleware's globals.
    static palCNetworkManager* Instance();
    // The one made already, or null: notifications and sockets never make one.
    static palCNetworkManager* Existing();
    ~palCNetworkManager() override;
    palCNetworkManager(const palCNetworkManager&) = delete;
    palCNetworkManager& operator=(const palCNetworkManager&) = delete;

    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override { return 0x40000000u; }
    tqResult QueryInterface(ECLSID id, void** out) override;

    // A cached name answers at once; a lookup under way answers 0x80360400 and tells the
    // callback 0x200000 with the name's record.
    tqResult GetHostByName(PAL_NET_EVENT_CB callback, const char* name, uint32_t* address, void* data) override;
    tqResult NetOpen(PAL_NET_EVENT_CB callback, void* data) override;
    tqResult NetClose(PAL_NET_EVENT_CB callback, void* data) override;
    tqResult GetNetState(EPAL_NetworkPPPstate* state) override;
    tqResult SetNetStateCallback(PAL_NET_EVENT_CB callback, void* data) override;
    tqResult RemoveNetStateCallback(PAL_NET_EVENT_CB callback, void* data) override;
    tqResult SetPPPTimeOut(int seconds) override;
    tqResult SetPPPTimeOutEx(EPAL_NetworkPPPstate state, int seconds) override;
    tqResult SetLingerTimerMode(unsigned char mode, int seconds) override;
    tqResult SetOfflineMode(unsigned char offline) override;

    void SetSocketTimeOut(int seconds) { socketTimeOut_ = seconds; }
    int GetSocketTimeOut() const { return socketTimeOut_; }
    void RegisterSocket(palCSocket* socket);
    // Whether the socket's events can reach it.
    bool Registers(const palCSocket* socket) const;
    void UnregisterSocket(palCSocket* socket);
    void DeleteGarbageSocket();
    // Every socket operation: the idle countdown starts again.
    void SetLingerTimer();
    void ExcuteLingerTimer(int seconds);
    void OnLingerTimer();
    void DispatchPPPevent(EPAL_NetworkEvent event, EPAL_NetworkPPPstate previous);
    void DispatchDNSevent(PAL_NET_DNS_DATA* data);
    void DispatchSocketEvent(long handle, uint32_t event);
    int AddOpenCallbackList(PAL_NET_EVENT_CB callback, void* data);
    int AddCloseCallbackList(PAL_NET_EVENT_CB callback, void* data);
    int RemoveOpenCallbackList(PAL_NET_EVENT_CB callback, void* data);
    int RemoveCloseCallbackList(PAL_NET_EVENT_CB callback, void* data);
    void RemoveAllOpenCallbackList();
    void RemoveAllCloseCallbackList();

    // The connection's state machine; a 0x200000 event's record (and its name) is freed here.
    static tqResult OnNetMgr(uint32_t event, void* data);
    // As OnNetMgr, with a 0x200000 record copied first (the caller keeps its own).
    static tqResult OnNetStateMsg(uint32_t event, void* data);
    static tqResult OnSocketMgr(long handle, uint32_t event);
    // The platform's notifications: each goes through the shell's queue and is dispatched at once.
    static void Fire_OnNetMgr(uint32_t event, void* data);
    static void Fire_OnSocketMgr(long handle, uint32_t event);
    static unsigned int OnPPPTimer(void* data);
    static unsigned int OnLingerTimer(void* data);

    // What tests read.
    EPAL_NetworkPPPstate State() const { return state_; }
    int RegisteredSockets() const { return sockets_.GetCount(); }
    int CachedNames() const { return cache_.GetCount(); }
    int PendingNames() const { return names_.GetCount(); }
    int WaitingToOpen() const { return opens_.GetCount(); }
    int WaitingToClose() const { return closes_.GetCount(); }
    int LingerCountdown() const { return lingerCountdown_; }

private:
    struct CachedName {
        char* name;
        uint32_t address;
    };

    palCNetworkManager();
    static int AddTo(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data);
    static int RemoveFrom(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data);
    static bool Holds(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data);
    static bool Waits(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data);
    static void ReleaseAll(tqPtrList& list);
    bool IsCurrentRequest(const palNetManagerCB* record) const;
    void StartTimer(palCTimer*& timer, unsigned milliseconds, unsigned int (*callback)(void*));
    static void StopTimer(palCTimer*& timer);
    static void ReleaseTimer(palCTimer*& timer);
    CachedName* FindCached(const char* name);
    void Cache(const char* name, uint32_t address);
    // Tells the open callbacks an open ended, the current request excepted, and releases them.
    void TellOpenCallbacks(EPAL_NetworkEvent event, bool closeEach);
    // The platform's state, read: false when the read failed.
    bool ReadPlatformState(EPAL_NetworkPPPstate* state);

    uint8_t closePending_ = 0;
    uint8_t lingerMode_ = 0;
    uint8_t offline_ = 0;
    uint8_t closeRequested_ = 0;
    int32_t openTimeOut_ = 5;
    int32_t closeTimeOut_ = 5;
    int32_t lingerTime_ = 0;
    int32_t lingerCountdown_ = 0;
    int32_t socketTimeOut_ = 20;
    EPAL_NetworkPPPstate state_ = kNetStateUnknown;
    tqPtrList names_;    // palDNSCB
    tqPtrList opens_;    // palNetManagerCB
    tqPtrList closes_;   // palNetManagerCB
    tqPtrList cache_;    // CachedName
    tqPtrList sockets_;  // palCSocket, one reference each
    palCTimer* connectionTimer_ = nullptr;
    palCTimer* lingerTimer_ = nullptr;
    palNetManagerCB current_{nullptr, nullptr};
};
