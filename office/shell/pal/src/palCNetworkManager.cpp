#include "pal/palCNetworkManager.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "framework/palCGlVarList.h"
#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "pal/palCSocket.h"
#include "pal/network_results.h"
#include "porting/held_records.h"
#include "porting/network_events.h"

namespace {

constexpr unsigned kSecond = 1000;

char* CopyText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(size)));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

// A resolved name's record and its name, in one heap's blocks; null when it refused either.
PAL_NET_DNS_DATA* CopyNameRecord(const PAL_NET_DNS_DATA* data)
{
    auto* copy = static_cast<PAL_NET_DNS_DATA*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(PAL_NET_DNS_DATA))));
    if (copy == nullptr) {
        return nullptr;
    }
    copy->address = data->address;
    copy->hostName = data->hostName != nullptr ? CopyText(data->hostName) : nullptr;
    if (data->hostName != nullptr && copy->hostName == nullptr) {
        common_IHeapInl_Free(copy);
        return nullptr;
    }
    return copy;
}

void FreeNameRecord(void* record)
{
    if (auto* data = static_cast<PAL_NET_DNS_DATA*>(record)) {
        common_IHeapInl_Free(data->hostName);
        common_IHeapInl_Free(data);
    }
}

// The shell's words back into the manager's arguments: a resolved name travels as the handle
// of its held record.
tqResult OnNetworkWords(uint32_t event, uint32_t word)
{
    void* data = event == kNetEventResolved ? porting::ReleaseRecord(porting::RecordKind::NameAnswer, word)
                                            : reinterpret_cast<void*>(static_cast<uintptr_t>(word));
    return palCNetworkManager::OnNetMgr(event, data);
}

tqResult OnSocketWords(uint32_t socket, uint32_t event)
{
    return palCNetworkManager::OnSocketMgr(static_cast<long>(socket), event);
}

const PAL_NetworkHandlers kShellHandlers{OnNetworkWords, OnSocketWords};

// Posts the event to the shell and dispatches it at once.
bool PostToShell(const uint32_t (&words)[4])
{
    palCShell* shell = palCShell::Instance();
    if (shell == nullptr || !common::Succeeded(shell->PostEventToShell(nullptr, words))) {
        return false;
    }
    shell->DispatchShellEvent();
    return true;
}

palCSocket* SocketAt(tqPtrList& list, TQPOSITION position) { return static_cast<palCSocket*>(list.GetAt(position)); }

// A new record of the pair at the list's end; false when the heap refused it.
bool Append(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data)
{
    auto* record = new (std::nothrow) palNetManagerCB(callback, data);
    if (record == nullptr || list.AddTail(record) == nullptr) {
        delete record;
        return false;
    }
    return true;
}

}  // namespace

palNetManagerCB::~palNetManagerCB()
{
    if (link != nullptr) {
        link->callback = nullptr;
        link->data = nullptr;
    }
}

palDNSCB::palDNSCB(PAL_NET_EVENT_CB callback, void* data, const char* name)
    : palNetManagerCB(callback, data), hostName(CopyText(name))
{}

palDNSCB::~palDNSCB() { common_IHeapInl_Free(hostName); }

unsigned int OnDumyNetClose(EPAL_NetworkEvent, void*) { return palnet::kOk; }

palCNetworkManager::palCNetworkManager() : common_ISingleton(framework::kMiddlewareScope)
{
    pl_INetMgr_Initialize();
    palCShell::SetNetworkHandlers(&kShellHandlers);
}

palCNetworkManager::~palCNetworkManager()
{
    DeleteGarbageSocket();
    if (state_ == kNetStateOpen || state_ == kNetStateOpening) {
        pl_INetMgr_NetClose(nullptr);
    }
    ReleaseTimer(connectionTimer_);
    ReleaseTimer(lingerTimer_);
    pl_INetMgr_Finailze();
    palCShell::SetNetworkHandlers(nullptr);
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarNetworkManager, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarNetworkManager);
    }
    ReleaseAll(names_);
    ReleaseAll(opens_);
    ReleaseAll(closes_);
    while (!cache_.IsEmpty()) {
        auto* entry = static_cast<CachedName*>(cache_.RemoveHead());
        common_IHeapInl_Free(entry->name);
        common_IHeapInl_Free(entry);
    }
    // What the shell never handed over.
    porting::ReleaseAllRecords(porting::RecordKind::NameAnswer, FreeNameRecord);
}

palCNetworkManager* palCNetworkManager::Existing()
{
    void* registered = nullptr;
    const bool found = common::Succeeded(palIGlVarMgr_GetVar(kGlVarNetworkManager, &registered));
    return found ? static_cast<palCNetworkManager*>(registered) : nullptr;
}

palCNetworkManager* palCNetworkManager::Instance()
{
    if (palCNetworkManager* made = Existing()) {
        return made;
    }
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    auto* made = new palCNetworkManager;
    if (made != nullptr) {
        palIGlVarMgr_RegisterVar(kGlVarNetworkManager, made);
    }
    return made;
}

tqResult palCNetworkManager::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palnet::kBadArgument;
    }
    *out = id == kClassId ? static_cast<efINetManager*>(this) : nullptr;
    return *out != nullptr ? palnet::kOk : palnet::kFailed;
}

// ---- callers waiting ----

bool palCNetworkManager::Holds(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data)
{
    for (TQPOSITION at = list.GetHeadPosition(); at != nullptr;) {
        if (static_cast<palNetManagerCB*>(list.GetNext(at))->Is(callback, data)) {
            return true;
        }
    }
    return false;
}

int palCNetworkManager::AddTo(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data)
{
    return !Holds(list, callback, data) && Append(list, callback, data);
}

// Whether the pair waits in `list`, added now when it did not.
bool palCNetworkManager::Waits(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data)
{
    return Holds(list, callback, data) || Append(list, callback, data);
}

int palCNetworkManager::RemoveFrom(tqPtrList& list, PAL_NET_EVENT_CB callback, void* data)
{
    int removed = 0;
    for (TQPOSITION at = list.GetHeadPosition(); at != nullptr;) {
        const TQPOSITION here = at;
        auto* record = static_cast<palNetManagerCB*>(list.GetNext(at));
        if (record->Is(callback, data)) {
            list.RemoveAt(here);
            delete record;
            removed = 1;
        }
    }
    return removed;
}

void palCNetworkManager::ReleaseAll(tqPtrList& list)
{
    while (!list.IsEmpty()) {
        delete static_cast<palNetManagerCB*>(list.RemoveHead());
    }
}

int palCNetworkManager::AddOpenCallbackList(PAL_NET_EVENT_CB callback, void* data)
{
    return AddTo(opens_, callback, data);
}

int palCNetworkManager::AddCloseCallbackList(PAL_NET_EVENT_CB callback, void* data)
{
    return AddTo(closes_, callback, data);
}

int palCNetworkManager::RemoveOpenCallbackList(PAL_NET_EVENT_CB callback, void* data)
{
    return RemoveFrom(opens_, callback, data);
}

int palCNetworkManager::RemoveCloseCallbackList(PAL_NET_EVENT_CB callback, void* data)
{
    return RemoveFrom(closes_, callback, data);
}

void palCNetworkManager::RemoveAllOpenCallbackList() { ReleaseAll(opens_); }

void palCNetworkManager::RemoveAllCloseCallbackList() { ReleaseAll(closes_); }

tqResult palCNetworkManager::SetNetStateCallback(PAL_NET_EVENT_CB callback, void* data)
{
    if (state_ != kNetStateOpen) {
        AddOpenCallbackList(callback, data);
    }
    if (state_ != kNetStateClosed) {
        AddCloseCallbackList(callback, data);
    }
    return palnet::kOk;
}

tqResult palCNetworkManager::RemoveNetStateCallback(PAL_NET_EVENT_CB callback, void* data)
{
    const int opened = RemoveOpenCallbackList(callback, data);
    const int closed = RemoveCloseCallbackList(callback, data);
    return opened != 0 || closed != 0 ? palnet::kOk : palnet::kFailed;
}

bool palCNetworkManager::IsCurrentRequest(const palNetManagerCB* record) const
{
    return current_.callback != nullptr && record->Is(current_.callback, current_.data);
}

// ---- the connection ----

void palCNetworkManager::StartTimer(palCTimer*& timer, unsigned milliseconds, unsigned int (*callback)(void*))
{
    if (timer == nullptr) {
        timer = new palCTimer;
        if (timer == nullptr) {
            return;
        }
        timer->AddRef();
    }
    timer->SetTimer(milliseconds, callback, this, 1, 0);
}

// The timer object stays for its next start: it may be the one whose callback runs now.
void palCNetworkManager::StopTimer(palCTimer*& timer)
{
    if (timer != nullptr) {
        timer->KillTimer();
    }
}

void palCNetworkManager::ReleaseTimer(palCTimer*& timer)
{
    if (timer != nullptr) {
        timer->KillTimer();
        timer->Release();
        timer = nullptr;
    }
}

bool palCNetworkManager::ReadPlatformState(EPAL_NetworkPPPstate* state)
{
    int32_t read = 0;
    if (!palnet::PlatformDone(pl_INetMgr_GetNetState(&read))) {
        return false;
    }
    *state = static_cast<EPAL_NetworkPPPstate>(read);
    return true;
}

tqResult palCNetworkManager::GetNetState(EPAL_NetworkPPPstate* state)
{
    if (state == nullptr) {
        return palnet::kBadArgument;
    }
    if (state_ == kNetStateUnknown) {
        ReadPlatformState(&state_);
    }
    *state = state_;
    return palnet::kOk;
}

tqResult palCNetworkManager::NetOpen(PAL_NET_EVENT_CB callback, void* data)
{
    // The caller hears of its own open from the answer, never from inside the call.
    struct CurrentRequest {
        palNetManagerCB& current;
        ~CurrentRequest() { current = palNetManagerCB(nullptr, nullptr); }
    } request{current_};
    current_.callback = callback;
    current_.data = data;
    if (callback == nullptr) {
        return palnet::kBadArgument;
    }
    if (offline_ != 0) {
        return palnet::kFailed;
    }
    if (lingerMode_ != 0 && lingerTime_ > 0) {
        // A connection opened again lingers its whole time, not what the last one left.
        lingerCountdown_ = lingerTime_;
        StartTimer(lingerTimer_, kSecond, &palCNetworkManager::OnLingerTimer);
    }
    EPAL_NetworkPPPstate platform = kNetStateUnknown;
    if (!ReadPlatformState(&platform)) {
        return palnet::kFailed;
    }
    if (platform == kNetStateOpen) {
        OnNetMgr(kNetEventOpened, nullptr);
        return palnet::kOk;
    }
    if (platform == kNetStateOpening) {
        OnNetMgr(kNetEventOpening, nullptr);
        return Waits(opens_, callback, data) ? palnet::kWouldBlock : palnet::kFailed;
    }
    // A caller whose record the heap refused would wait for nothing.
    if (!Waits(opens_, callback, data)) {
        return palnet::kFailed;
    }
    const tqResult opened = pl_INetMgr_NetOpen(&palCNetworkManager::Fire_OnNetMgr);
    if (palnet::PlatformDone(opened)) {
        closeRequested_ = 0;
        OnNetMgr(kNetEventOpened, nullptr);
        RemoveOpenCallbackList(callback, data);
        return palnet::kOk;
    }
    if (palnet::PlatformWouldBlock(opened)) {
        closeRequested_ = 0;
        OnNetMgr(kNetEventOpening, nullptr);
        StartTimer(connectionTimer_, static_cast<unsigned>(openTimeOut_) * kSecond, &palCNetworkManager::OnPPPTimer);
        return palnet::kWouldBlock;
    }
    Fire_OnNetMgr(kNetEventClosed, nullptr);
    RemoveOpenCallbackList(callback, data);
    return palnet::kFailed;
}

tqResult palCNetworkManager::NetClose(PAL_NET_EVENT_CB callback, void* data)
{
    if (callback == nullptr) {
        return palnet::kBadArgument;
    }
    StopTimer(lingerTimer_);
    StopTimer(connectionTimer_);
    EPAL_NetworkPPPstate platform = kNetStateUnknown;
    if (!ReadPlatformState(&platform)) {
        return palnet::kFailed;
    }
    if (platform == kNetStateClosed) {
        DispatchPPPevent(kNetEventClosed, kNetStateClosed);
        return palnet::kOk;
    }
    if (platform == kNetStateClosing) {
        RemoveOpenCallbackList(callback, data);
        AddCloseCallbackList(callback, data);
        return palnet::kWouldBlock;
    }
    if (!sockets_.IsEmpty()) {
        bool stillOpen = false;
        for (TQPOSITION at = sockets_.GetHeadPosition(); at != nullptr;) {
            palCSocket* socket = SocketAt(sockets_, at);
            sockets_.GetNext(at);
            if (socket->Handle() != 0) {
                socket->Close();
            }
        }
        for (TQPOSITION at = sockets_.GetHeadPosition(); at != nullptr && !stillOpen;) {
            stillOpen = SocketAt(sockets_, at)->Handle() != 0;
            sockets_.GetNext(at);
        }
        if (stillOpen) {
            closePending_ = 1;
            AddCloseCallbackList(callback, data);
            return palnet::kWouldBlock;
        }
    }
    OnNetMgr(kNetEventClosing, nullptr);
    const tqResult closed = pl_INetMgr_NetClose(&palCNetworkManager::Fire_OnNetMgr);
    if (palnet::PlatformDone(closed)) {
        OnNetMgr(kNetEventClosed, nullptr);
        return palnet::kOk;
    }
    if (palnet::PlatformWouldBlock(closed)) {
        AddCloseCallbackList(callback, data);
        closeRequested_ = 1;
        StartTimer(connectionTimer_, static_cast<unsigned>(closeTimeOut_) * kSecond, &palCNetworkManager::OnPPPTimer);
        return palnet::kWouldBlock;
    }
    RemoveCloseCallbackList(callback, data);
    OnNetMgr(kNetEventClosed, nullptr);
    return palnet::kFailed;
}

// An open or a close took longer than its time-out: the platform is asked to close.
unsigned int palCNetworkManager::OnPPPTimer(void*)
{
    const tqResult closed = pl_INetMgr_NetClose(&palCNetworkManager::Fire_OnNetMgr);
    if (palnet::PlatformWouldBlock(closed)) {
        OnNetMgr(kNetEventClosing, nullptr);
        return palnet::kOk;
    }
    OnNetMgr(kNetEventClosed, nullptr);
    return palnet::PlatformDone(closed) ? palnet::kOk : palnet::kFailed;
}

tqResult palCNetworkManager::OnNetMgr(uint32_t event, void* data)
{
    palCNetworkManager* manager = Existing();
    if (event == kNetEventResolved) {
        if (manager != nullptr && data != nullptr) {
            manager->DispatchDNSevent(static_cast<PAL_NET_DNS_DATA*>(data));
        }
        FreeNameRecord(data);
        return palnet::kOk;
    }
    if (manager == nullptr) {
        return palnet::kFailed;
    }
    const EPAL_NetworkPPPstate previous = manager->state_;
    switch (event) {
        case kNetEventOpened:
            manager->state_ = kNetStateOpen;
            manager->DispatchPPPevent(kNetEventOpened, previous);
            manager->ExcuteLingerTimer(static_cast<int>(reinterpret_cast<uintptr_t>(data)));
            break;
        case kNetEventOpening: manager->state_ = kNetStateOpening; break;
        case kNetEventClosing: manager->state_ = kNetStateClosing; break;
        case kNetEventStateCleared: manager->state_ = kNetStateUnknown; break;
        case kNetEventClosed:
            manager->state_ = kNetStateClosed;
            manager->DispatchPPPevent(kNetEventClosed, previous);
            break;
        default: break;
    }
    return palnet::kOk;
}

tqResult palCNetworkManager::OnNetStateMsg(uint32_t event, void* data)
{
    if (event == kNetEventResolved && data != nullptr) {
        data = CopyNameRecord(static_cast<const PAL_NET_DNS_DATA*>(data));
        if (data == nullptr) {
            return palnet::kFailed;
        }
    }
    return OnNetMgr(event, data);
}

void palCNetworkManager::TellOpenCallbacks(EPAL_NetworkEvent event, bool closeEach)
{
    while (!opens_.IsEmpty()) {
        auto* record = static_cast<palNetManagerCB*>(opens_.RemoveHead());
        if (!IsCurrentRequest(record) && record->callback != nullptr) {
            if (closeEach) {
                pl_INetMgr_NetClose(&palCNetworkManager::Fire_OnNetMgr);
            }
            record->callback(event, record->data);
        }
        delete record;
    }
}

void palCNetworkManager::DispatchPPPevent(EPAL_NetworkEvent event, EPAL_NetworkPPPstate previous)
{
    DeleteGarbageSocket();
    switch (event) {
        case kNetEventOpened:
            StopTimer(connectionTimer_);
            TellOpenCallbacks(closeRequested_ != 0 ? kNetEventClosing : kNetEventOpened, closeRequested_ != 0);
            break;
        case kNetEventOpening: {
            // Each through a copy linked to its record: a record released meanwhile silences
            // its copy.
            const int count = opens_.GetCount();
            auto** copies = static_cast<palNetManagerCB**>(
                common_IHeapInl_Alloc(static_cast<int>(sizeof(palNetManagerCB*)) * (count > 0 ? count : 1)));
            if (copies == nullptr) {
                break;
            }
            int made = 0;
            for (TQPOSITION at = opens_.GetHeadPosition(); at != nullptr;) {
                auto* record = static_cast<palNetManagerCB*>(opens_.GetNext(at));
                palNetManagerCB* copy = new (std::nothrow) palNetManagerCB(record->callback, record->data);
                if (copy != nullptr) {
                    record->link = copy;
                    copies[made++] = copy;
                }
            }
            for (int k = 0; k < made; ++k) {
                if (copies[k]->callback != nullptr) {
                    copies[k]->callback(kNetEventOpening, copies[k]->data);
                }
            }
            for (TQPOSITION at = opens_.GetHeadPosition(); at != nullptr;) {
                static_cast<palNetManagerCB*>(opens_.GetNext(at))->link = nullptr;
            }
            for (int k = 0; k < made; ++k) {
                delete copies[k];
            }
            common_IHeapInl_Free(copies);
            break;
        }
        case kNetEventClosed:
            StopTimer(connectionTimer_);
            // An open that did not succeed, also one made before the state was ever read.
            if (previous == kNetStateOpening || previous == kNetStateClosed || previous == kNetStateUnknown) {
                TellOpenCallbacks(kNetEventOpenFailed, false);
                break;
            }
            while (!closes_.IsEmpty()) {
                auto* record = static_cast<palNetManagerCB*>(closes_.RemoveHead());
                for (TQPOSITION at = opens_.GetHeadPosition(); at != nullptr;) {
                    const TQPOSITION here = at;
                    auto* open = static_cast<palNetManagerCB*>(opens_.GetNext(at));
                    if (open->callback == record->callback) {
                        opens_.RemoveAt(here);
                        delete open;
                        break;
                    }
                }
                const PAL_NET_EVENT_CB callback = record->callback;
                void* const data = record->data;
                delete record;
                if (callback != nullptr) {
                    callback(kNetEventClosed, data);
                }
            }
            break;
        case kNetEventClosing:
            for (TQPOSITION at = closes_.GetHeadPosition(); at != nullptr;) {
                auto* record = static_cast<palNetManagerCB*>(closes_.GetNext(at));
                if (record->callback != nullptr) {
                    record->callback(kNetEventClosing, record->data);
                }
            }
            break;
        default: break;
    }
}

tqResult palCNetworkManager::SetPPPTimeOut(int seconds)
{
    openTimeOut_ = closeTimeOut_ = seconds;
    return palnet::kOk;
}

tqResult palCNetworkManager::SetPPPTimeOutEx(EPAL_NetworkPPPstate state, int seconds)
{
    if (state == kNetStateOpen) {
        openTimeOut_ = seconds;
    } else if (state == kNetStateClosed) {
        closeTimeOut_ = seconds;
    }
    return palnet::kOk;
}

tqResult palCNetworkManager::SetOfflineMode(unsigned char offline)
{
    offline_ = offline;
    return 0x40000000u;
}

// ---- linger ----

tqResult palCNetworkManager::SetLingerTimerMode(unsigned char mode, int seconds)
{
    lingerMode_ = mode;
    if (seconds > 0) {
        if (lingerTime_ == 0) {
            StartTimer(lingerTimer_, kSecond, &palCNetworkManager::OnLingerTimer);
        }
        lingerTime_ = lingerCountdown_ = seconds;
    } else {
        lingerTime_ = lingerCountdown_ = 0;
        StopTimer(lingerTimer_);
    }
    return palnet::kOk;
}

void palCNetworkManager::SetLingerTimer()
{
    if (lingerMode_ != 0) {
        lingerCountdown_ = lingerTime_;
    }
}

void palCNetworkManager::ExcuteLingerTimer(int seconds)
{
    if (lingerTime_ == 0) {
        lingerTime_ = lingerCountdown_ = seconds;
    }
}

void palCNetworkManager::OnLingerTimer()
{
    if (--lingerCountdown_ < 0) {
        NetClose(&OnDumyNetClose, nullptr);
    }
}

unsigned int palCNetworkManager::OnLingerTimer(void* data)
{
    static_cast<palCNetworkManager*>(data)->OnLingerTimer();
    return palnet::kOk;
}

// ---- host names ----

palCNetworkManager::CachedName* palCNetworkManager::FindCached(const char* name)
{
    for (TQPOSITION at = cache_.GetHeadPosition(); at != nullptr;) {
        auto* entry = static_cast<CachedName*>(cache_.GetNext(at));
        if (std::strcmp(entry->name, name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

void palCNetworkManager::Cache(const char* name, uint32_t address)
{
    // Two callers asking for one name each get an answer: the name keeps one entry, holding
    // the latest address.
    if (CachedName* known = FindCached(name)) {
        known->address = address;
        return;
    }
    auto* entry = static_cast<CachedName*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(CachedName))));
    char* copy = entry != nullptr ? CopyText(name) : nullptr;
    if (copy == nullptr || cache_.AddTail(entry) == nullptr) {
        common_IHeapInl_Free(copy);
        common_IHeapInl_Free(entry);
        return;
    }
    entry->name = copy;
    entry->address = address;
}

tqResult palCNetworkManager::GetHostByName(PAL_NET_EVENT_CB callback, const char* name, uint32_t* address, void* data)
{
    if (callback == nullptr || name == nullptr || address == nullptr) {
        return palnet::kBadArgument;
    }
    if (const CachedName* known = FindCached(name)) {
        *address = known->address;
        return palnet::kOk;
    }
    for (TQPOSITION at = names_.GetHeadPosition(); at != nullptr;) {
        const auto* pending = static_cast<const palDNSCB*>(names_.GetNext(at));
        if (pending->Is(callback, data) && std::strcmp(pending->hostName, name) == 0) {
            return palnet::kWouldBlock;
        }
    }
    const tqResult answered = pl_INetMgr_GetHostByName(&palCNetworkManager::Fire_OnNetMgr, name, address);
    if (palnet::PlatformDone(answered)) {
        Cache(name, *address);
        return palnet::kOk;
    }
    if (!palnet::PlatformWouldBlock(answered)) {
        return palnet::kFailed;
    }
    auto* pending = new (std::nothrow) palDNSCB(callback, data, name);
    if (pending == nullptr || pending->hostName == nullptr || names_.AddTail(pending) == nullptr) {
        // The answer will come to no one.
        delete pending;
        return palnet::kFailed;
    }
    return palnet::kWouldBlock;
}

void palCNetworkManager::DispatchDNSevent(PAL_NET_DNS_DATA* data)
{
    if (data == nullptr || data->hostName == nullptr || data->hostName[0] == '\0') {
        return;
    }
    for (TQPOSITION at = names_.GetHeadPosition(); at != nullptr;) {
        const TQPOSITION here = at;
        auto* pending = static_cast<palDNSCB*>(names_.GetNext(at));
        if (std::strcmp(pending->hostName, data->hostName) != 0) {
            continue;
        }
        names_.RemoveAt(here);
        if (pending->callback != nullptr) {
            pending->callback(kNetEventResolved, data);
        }
        delete pending;
        // The callback may have changed the list.
        at = names_.GetHeadPosition();
    }
    if (data->address != 0) {
        Cache(data->hostName, data->address);
    }
}

// ---- the register of sockets ----

void palCNetworkManager::RegisterSocket(palCSocket* socket)
{
    DeleteGarbageSocket();
    if (sockets_.AddTail(socket) != nullptr) {
        socket->AddRef();
    }
}

bool palCNetworkManager::Registers(const palCSocket* socket) const
{
    return sockets_.Find(const_cast<palCSocket*>(socket)) != nullptr;
}

// One pass: the next position outlives each removal, for a socket unregistered here calls
// out (closes the network) only once the register is empty, when no position is left.
void palCNetworkManager::DeleteGarbageSocket()
{
    for (TQPOSITION at = sockets_.GetHeadPosition(); at != nullptr;) {
        palCSocket* socket = static_cast<palCSocket*>(sockets_.GetNext(at));
        if (socket->GetReferenceCount() == 1) {
            UnregisterSocket(socket);
        }
    }
}

void palCNetworkManager::UnregisterSocket(palCSocket* socket)
{
    if (sockets_.RemoveData(socket) != 0) {
        socket->Release();
    }
    if (!sockets_.IsEmpty()) {
        return;
    }
    if (closePending_ != 0) {
        closePending_ = 0;
        if (pl_INetMgr_NetClose(&palCNetworkManager::Fire_OnNetMgr) != palnet::kWouldBlock) {
            OnNetMgr(kNetEventClosed, nullptr);
        }
    } else if (state_ == kNetStateOpen && lingerTime_ != 0) {
        lingerCountdown_ = lingerTime_;
    }
}

void palCNetworkManager::DispatchSocketEvent(long handle, uint32_t event)
{
    DeleteGarbageSocket();
    for (TQPOSITION at = sockets_.GetHeadPosition(); at != nullptr;) {
        palCSocket* socket = SocketAt(sockets_, at);
        sockets_.GetNext(at);
        if (socket->Handle() == handle) {
            socket->Fire_OnSocketEvent(event);
            break;
        }
    }
    DeleteGarbageSocket();
}

tqResult palCNetworkManager::OnSocketMgr(long handle, uint32_t event)
{
    palCNetworkManager* manager = Existing();
    if (manager == nullptr) {
        return palnet::kFailed;
    }
    manager->DispatchSocketEvent(handle, event);
    return palnet::kOk;
}

// ---- the platform's notifications ----

// Where the shell's queue cannot take an event (the heap refused its record), it is handled
// at once: a notification is never lost.
void palCNetworkManager::Fire_OnNetMgr(uint32_t event, void* data)
{
    if (event != kNetEventResolved) {
        const uint32_t words[4] = {porting::kNetworkEventCode, 0, event,
                                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data))};
        if (!PostToShell(words)) {
            OnNetMgr(event, data);
        }
        return;
    }
    // A resolved name travels as its own copy, held under a handle the event's word carries.
    PAL_NET_DNS_DATA* copy = data != nullptr ? CopyNameRecord(static_cast<const PAL_NET_DNS_DATA*>(data)) : nullptr;
    const uint32_t handle = copy != nullptr ? porting::HoldRecord(porting::RecordKind::NameAnswer, copy) : 0;
    const uint32_t words[4] = {porting::kNetworkEventCode, 0, event, handle};
    if (handle != 0 && PostToShell(words)) {
        return;
    }
    if (handle != 0) {
        porting::ReleaseRecord(porting::RecordKind::NameAnswer, handle);
    }
    FreeNameRecord(copy);
    if (palCNetworkManager* manager = Existing(); manager != nullptr && data != nullptr) {
        manager->DispatchDNSevent(static_cast<PAL_NET_DNS_DATA*>(data));
    }
}

void palCNetworkManager::Fire_OnSocketMgr(long handle, uint32_t event)
{
    const uint32_t code = porting::SocketEventCode(event);
    if (code == 0) {
        return;
    }
    const uint32_t words[4] = {code, 0, static_cast<uint32_t>(handle), 0};
    if (!PostToShell(words)) {
        OnSocketMgr(handle, event);
    }
}
