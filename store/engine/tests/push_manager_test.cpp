#include <gtest/gtest.h>

#include "engine/gostra_push_manager.h"
#include "kwd/host/push.h"
#include "store_harness.h"

namespace {

struct PushWatcher : IGostraPushEventObserver, IGostraPushManagerObserver {
    void OnPushMessageReceived(const Kwd::App::PushMessage& message) override
    {
        heard.push_back(message.GetText().ToUtf8() + " " +
                        std::to_string(CGostraPushManager::GetInstance()->GetUnreadPushMessageCount()));
    }
    void OnPushServiceRegistered(RequestId, const Kwd::Base::String& id, result r, const Kwd::Base::String&,
                                 const Kwd::Base::String&) override
    {
        registrations.push_back(IsFailed(r) ? "failed" : id.ToUtf8());
        if (leaveOnRegistration) {
            CGostraPushManager::GetInstance()->RemovePushManagerObserver(*this);
        }
    }
    void OnPushServiceUnregistered(RequestId, result r, const Kwd::Base::String&, const Kwd::Base::String&) override
    {
        registrations.push_back(IsFailed(r) ? "unregister failed" : "unregistered");
    }
    std::vector<std::string> heard;
    std::vector<std::string> registrations;
    bool leaveOnRegistration = false;
};

}  // namespace

TEST(StorePush, UnreadMessagesReachObserversCountingDown)
{
    StoreHarness store;
    PushWatcher watcher;
    store.OnApp([&] {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        ASSERT_NE(push, nullptr);
        EXPECT_EQ(push->AddPushManagerObserver(watcher), E_SUCCESS);
        EXPECT_EQ(push->AddPushManagerObserver(watcher), E_FAILURE);  // once only
        push->EnablePush();
    });
    ASSERT_TRUE(store.WaitFor([&] { return watcher.registrations.size() == 1; }));
    std::string id;
    store.OnApp([&] {
        id = CGostraPushManager::GetInstance()->GetPushRegisterId().ToUtf8();
        CGostraPushManager::RemoveInstance();  // the store closes: no listener
    });
    EXPECT_EQ(id, watcher.registrations[0]);
    EXPECT_EQ(id.size(), 32u);
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_EQ(Kwd::Host::InjectPush("gostra", text), E_SUCCESS);
    }
    int after = -1;
    store.OnApp([&] {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        EXPECT_EQ(push->AddPushEventObserver(watcher), E_SUCCESS);
        EXPECT_EQ(push->AddPushEventObserver(watcher), E_FAILURE);
        push->CheckUnreadPushMessages();
        after = push->GetUnreadPushMessageCount();
        push->CheckUnreadPushMessages();  // nothing more
    });
    EXPECT_EQ(watcher.heard, (std::vector<std::string>{"one 2", "two 1", "three 0"}));
    EXPECT_EQ(after, 0);
    store.OnApp([&] { CGostraPushManager::RemoveInstance(); });
}

TEST(StorePush, AFailedRegistrationClearsTheIdAndAnObserverMayLeaveInItsCall)
{
    StoreHarness store;
    PushWatcher leaving, staying;
    leaving.leaveOnRegistration = true;
    store.OnApp([&] {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        push->AddPushManagerObserver(staying);
        push->AddPushManagerObserver(leaving);  // the last: its leaving ends the walk
        push->EnablePush();
    });
    ASSERT_TRUE(store.WaitFor([&] { return leaving.registrations.size() == 1; }));
    EXPECT_EQ(staying.registrations.size(), 1u);
    Kwd::Host::FailPushRegistrations(Kwd::E_SYSTEM);
    store.OnApp([&] { CGostraPushManager::GetInstance()->EnablePush(); });
    ASSERT_TRUE(store.WaitFor([&] { return staying.registrations.size() == 2; }));
    Kwd::Host::FailPushRegistrations(E_SUCCESS);
    std::string id = "?";
    store.OnApp([&] { id = CGostraPushManager::GetInstance()->GetPushRegisterId().ToUtf8(); });
    EXPECT_EQ(staying.registrations[1], "failed");
    EXPECT_EQ(id, "");
    EXPECT_EQ(leaving.registrations.size(), 1u);  // it left during its first call
    store.OnApp([&] { CGostraPushManager::RemoveInstance(); });
}

// Observers leaving in their call, wherever they stand in the list, take nobody else's turn.
TEST(StorePush, ObserversLeavingFirstOrMidwayLetTheOthersHear)
{
    StoreHarness store;
    PushWatcher first, second, third, fourth;
    first.leaveOnRegistration = true;
    third.leaveOnRegistration = true;
    store.OnApp([&] {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        for (PushWatcher* watcher : {&first, &second, &third, &fourth}) {
            push->AddPushManagerObserver(*watcher);
        }
        push->EnablePush();
    });
    ASSERT_TRUE(store.WaitFor([&] { return first.registrations.size() == 1; }));
    store.OnApp([] {});
    for (PushWatcher* watcher : {&first, &second, &third, &fourth}) {
        EXPECT_EQ(watcher->registrations.size(), 1u);
    }
    store.OnApp([&] { CGostraPushManager::GetInstance()->EnablePush(); });
    ASSERT_TRUE(store.WaitFor([&] { return fourth.registrations.size() == 2; }));
    EXPECT_EQ(second.registrations.size(), 2u);
    EXPECT_EQ(first.registrations.size(), 1u);
    EXPECT_EQ(third.registrations.size(), 1u);
    store.OnApp([&] { CGostraPushManager::RemoveInstance(); });
}
