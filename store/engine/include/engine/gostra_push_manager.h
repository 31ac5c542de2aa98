#pragma once

#include <memory>
#include <vector>

#include "kwd/app/push_manager.h"
#include "protocol/gostra_protocol_types.h"

class IGostraPushEventObserver {
public:
    virtual void OnPushMessageReceived(const Kwd::App::PushMessage& message) = 0;

protected:
    ~IGostraPushEventObserver() = default;
};

class IGostraPushManagerObserver {
public:
    virtual void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, result r,
                                         const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) = 0;
    virtual void OnPushServiceUnregistered(RequestId reqId, result r, const Kwd::Base::String& errorCode,
                                           const Kwd::Base::String& errorMsg) = 0;

protected:
    ~IGostraPushManagerObserver() = default;
};

// The store's one link to the platform's push service: registers and unregisters, keeps the
// registration id, reads the messages that came while the store was closed, and fans every
// message and registration result out to its observers. It reads no message's content.
class CGostraPushManager : public Kwd::App::IPushManagerListener, public Kwd::App::IPushEventListener {
public:
    // Made on first use; null (tried again next time) when the platform's manager cannot be
    // constructed.
    static CGostraPushManager* GetInstance();
    // The one made, or null: for those that only leave it (a view going away).
    static CGostraPushManager* Existing();
    // The application's end (and a test's): the platform's manager belongs to the UI thread
    // that is going.
    static void RemoveInstance();

    result Construct();
    void EnablePush();
    void DisablePush();
    Kwd::Base::String GetPushRegisterId() const { return registrationId_; }
    void CheckUnreadPushMessages();
    // While an observer handles a message of CheckUnreadPushMessages: how many unread ones
    // are still to come; 0 otherwise.
    int GetUnreadPushMessageCount() const { return unreadCount_; }

    result AddPushManagerObserver(IGostraPushManagerObserver& observer);
    result AddPushEventObserver(IGostraPushEventObserver& observer);
    result RemovePushManagerObserver(IGostraPushManagerObserver& observer);
    result RemovePushEventObserver(IGostraPushEventObserver& observer);

    void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(RequestId reqId, result r, const Kwd::Base::String& errorCode,
                                   const Kwd::Base::String& errorMsg) override;
    void OnPushMessageReceived(const Kwd::App::PushMessage& message) override;

private:
    CGostraPushManager() = default;

    std::unique_ptr<Kwd::App::PushManager> pushManager_ = std::make_unique<Kwd::App::PushManager>();
    std::vector<IGostraPushManagerObserver*> managerObservers_;
    std::vector<IGostraPushEventObserver*> eventObservers_;
    Kwd::Base::String registrationId_;
    int unreadCount_ = 0;
};
