#include "engine/gostra_push_manager.h"

#include <algorithm>
#include <memory>

#include "engine/gostra_log.h"
#include "kwd/locales.h"

using Kwd::Base::String;

namespace {

CGostraPushManager* instance = nullptr;
constexpr std::size_t kObserverCapacity = 10;

template <typename T>
result AddOnce(std::vector<T*>& list, T& observer)
{
    if (std::find(list.begin(), list.end(), &observer) != list.end()) {
        return E_FAILURE;
    }
    list.push_back(&observer);
    return E_SUCCESS;
}

template <typename T>
result RemoveFrom(std::vector<T*>& list, T& observer)
{
    auto it = std::find(list.begin(), list.end(), &observer);
    if (it == list.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    list.erase(it);
    return E_SUCCESS;
}

// Calls every observer in order, walking the list as it stood: one that leaves during its
// call takes no other's turn, and one removed by an earlier call is not called.
template <typename T, typename Call>
void Notify(const std::vector<T*>& list, Call call)
{
    const std::vector<T*> walk = list;
    for (T* observer : walk) {
        if (std::find(list.begin(), list.end(), observer) != list.end()) {
            call(*observer);
        }
    }
}

String Banner(const char* head, RequestId id, const char* tail = "")
{
    String text(head);
    text.Append(static_cast<int>(id));
    text.Append(tail);
    return text;
}

}  // namespace

CGostraPushManager* CGostraPushManager::GetInstance()
{
    if (instance != nullptr) {
        return instance;
    }
    auto* made = new CGostraPushManager();
    result r = made->Construct();
    if (IsFailed(r)) {
        delete made;
        GostraLog("[GOSTRA][WEBOTA] Failed to Construct with Msg: %s", GetErrorMessage(r));
        return nullptr;
    }
    instance = made;
    return instance;
}

CGostraPushManager* CGostraPushManager::Existing() { return instance; }

void CGostraPushManager::RemoveInstance()
{
    delete instance;
    instance = nullptr;
}

result CGostraPushManager::Construct()
{
    managerObservers_.reserve(kObserverCapacity);
    eventObservers_.reserve(kObserverCapacity);
    return pushManager_->Construct(*this, *this);
}

void CGostraPushManager::EnablePush()
{
    GostraLog("####### Call RegisterPushService(). #######");
    RequestId id = 0;
    result r = pushManager_->RegisterPushService(id);
    if (IsFailed(r)) {
        GostraLog("####### RegisterPushService is failed with result[%s]. #######", GetErrorMessage(r));
        return;
    }
    GostraLog("####### RegisterPushService: reqId[%d] #######", id);
    GostraLog("[PUSHC][ENABLEPUSH] ===================\n%ls", Banner("Register: reqId=", id, "\n").GetPointer());
}

void CGostraPushManager::DisablePush()
{
    RequestId id = 0;
    result r = pushManager_->UnregisterPushService(id);
    if (IsFailed(r)) {
        GostraLog("####### UnregisterPushService is failed with result[%s]. #######", GetErrorMessage(r));
        return;
    }
    GostraLog("####### UnregisterPushService: reqId[%d] #######", id);
    GostraLog("[PUSHC][DISABLEPUSH] ===================\n%ls", Banner("Unregister: reqId=", id, "\n").GetPointer());
}

result CGostraPushManager::AddPushManagerObserver(IGostraPushManagerObserver& observer)
{
    return AddOnce(managerObservers_, observer);
}

result CGostraPushManager::AddPushEventObserver(IGostraPushEventObserver& observer)
{
    return AddOnce(eventObservers_, observer);
}

result CGostraPushManager::RemovePushManagerObserver(IGostraPushManagerObserver& observer)
{
    return RemoveFrom(managerObservers_, observer);
}

result CGostraPushManager::RemovePushEventObserver(IGostraPushEventObserver& observer)
{
    return RemoveFrom(eventObservers_, observer);
}

void CGostraPushManager::OnPushServiceRegistered(RequestId reqId, const String& registrationId, result r,
                                                 const String& errorCode, const String& errorMsg)
{
    GostraLog("####### OnPushServiceRegistered! #######");
    registrationId_.Clear();
    if (!IsFailed(r)) {
        registrationId_ = registrationId;
        GostraLog("####### Push registration is successful. #######");
        // The registration id is no secret of the user's: the store server is told it.
        GostraLog("####### registrationId = %ls #######", registrationId.GetPointer());
        String banner = Banner("OnRegistered: reqId=", reqId, " registrationId=") + registrationId + String(L"\n");
        GostraLog("[PUSHC][PUSH_REGSTERED] ===================\n%ls", banner.GetPointer());
    } else {
        GostraLog("####### Push registration is failed with result[%s]. #######", GetErrorMessage(r));
        String banner =
            Banner("OnRegistered: ERROR reqId=", reqId, " result=") + String(GetErrorMessage(r)) + String(L"\n");
        GostraLog("[PUSHC][PUSH_REGSTERED] ===================\n%ls", banner.GetPointer());
    }
    Notify(managerObservers_, [&](IGostraPushManagerObserver& o) {
        o.OnPushServiceRegistered(reqId, registrationId, r, errorCode, errorMsg);
    });
}

void CGostraPushManager::OnPushServiceUnregistered(RequestId reqId, result r, const String& errorCode,
                                                   const String& errorMsg)
{
    GostraLog("####### OnPushServiceUnregistered! #######");
    if (!IsFailed(r)) {
        registrationId_.Clear();
        GostraLog("####### Push unregistration is successful. #######");
        GostraLog("[PUSHC][PUSH_UNREGSTERED] ===================\n%ls",
                  Banner("OnUnregistered: OK reqId=", reqId, "\n").GetPointer());
    } else {
        GostraLog("####### Push unregistration is failed with result[%s]. #######", GetErrorMessage(r));
        String banner =
            Banner("OnUnregistered: ERROR reqId=", reqId, " result=") + String(GetErrorMessage(r)) + String(L"\n");
        GostraLog("[PUSHC][PUSH_UNREGSTERED] ===================\n%ls", banner.GetPointer());
    }
    Notify(managerObservers_,
           [&](IGostraPushManagerObserver& o) { o.OnPushServiceUnregistered(reqId, r, errorCode, errorMsg); });
}

void CGostraPushManager::OnPushMessageReceived(const Kwd::App::PushMessage& message)
{
    GostraLog("####### OnPushMessageReceived! #######");
    GostraLog("####### Show a push message. #######");
    Kwd::Base::DateTime wall = message.GetReceivedTime();
    Kwd::Locales::LocaleManager locales;
    if (!IsFailed(locales.Construct())) {
        wall = locales.GetSystemTimeZone().UtcTimeToWallTime(message.GetReceivedTime());
    }
    String dump = String(L"Time: ") + wall.ToString() + String(L"\nMessage: ") + message.GetText() + String(L"\n");
    GostraLog("[PUSHC][PUSHMSG] ==========================\n%ls", dump.GetPointer());
    Notify(eventObservers_, [&](IGostraPushEventObserver& o) { o.OnPushMessageReceived(message); });
}

void CGostraPushManager::CheckUnreadPushMessages()
{
    std::unique_ptr<Kwd::Base::Collection::IList> unread(pushManager_->GetUnreadMessagesN());
    unreadCount_ = unread ? unread->GetCount() : 0;
    if (unreadCount_ == 0) {
        GostraLog("####### Unread message is NOT found. #######");
        return;
    }
    GostraLog("####### [%d] unread messages are found. #######", unreadCount_);
    for (int i = 0; i < unread->GetCount(); ++i) {
        --unreadCount_;
        OnPushMessageReceived(*static_cast<const Kwd::App::PushMessage*>(unread->GetAt(i)));
    }
    unread->RemoveAll(true);
}
