#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kwd/app/push_manager.h"
#include "kwd/host/push.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;

namespace {

struct PushWatcher : IPushManagerListener, IPushEventListener {
    void OnPushServiceRegistered(RequestId reqId, const Base::String& registrationId, result r,
                                 const Base::String& errorCode, const Base::String&) override
    {
        registered.push_back({reqId, registrationId.ToUtf8(), r, errorCode.ToUtf8()});
    }
    void OnPushServiceUnregistered(RequestId reqId, result r, const Base::String&, const Base::String&) override
    {
        unregistered.push_back({reqId, "", r, ""});
    }
    void OnPushMessageReceived(const PushMessage& message) override { messages.push_back(message.GetText().ToUtf8()); }

    struct Outcome {
        RequestId reqId;
        std::string id;
        result r;
        std::string errorCode;
    };
    std::vector<Outcome> registered;
    std::vector<Outcome> unregistered;
    std::vector<std::string> messages;
};

std::vector<std::string> TakeUnread(PushManager& push)
{
    std::vector<std::string> texts;
    Base::Collection::IList* list = push.GetUnreadMessagesN();
    if (list == nullptr) {
        return {"null"};
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        texts.push_back(static_cast<PushMessage*>(list->GetAt(i))->GetText().ToUtf8());
    }
    list->RemoveAll(true);
    delete list;
    return texts;
}

// Registers the app with a manager that listens while `registered` runs.
void WhileRegistered(kwdhost::Host& host, PushWatcher& watcher, const std::function<void()>& registered)
{
    PushManager push;
    RequestId req = 0;
    host.Call([&] {
        ASSERT_EQ(push.Construct(watcher, watcher), E_SUCCESS);
        push.RegisterPushService(req);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    registered();
}

}  // namespace

TEST(Push, RegistrationGivesAnIdKeptAcrossRunsUntilUnregistered)
{
    kwdhost::Host host("", "gostra");
    PushWatcher watcher;
    PushManager push;
    RequestId req = 0;
    EXPECT_EQ(push.RegisterPushService(req), E_INVALID_STATE);
    host.Call([&] {
        ASSERT_EQ(push.Construct(watcher, watcher), E_SUCCESS);
        EXPECT_EQ(push.RegisterPushService(req), E_SUCCESS);
        EXPECT_TRUE(watcher.registered.empty());
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(watcher.registered.size(), 1u);
    std::string id = watcher.registered[0].id;
    EXPECT_EQ(watcher.registered[0].reqId, req);
    EXPECT_EQ(watcher.registered[0].r, E_SUCCESS);
    EXPECT_EQ(id.size(), 32u);

    // Another run of the app (a new manager) gets the same id.
    PushWatcher again;
    PushManager second;
    host.Call([&] {
        ASSERT_EQ(second.Construct(again, again), E_SUCCESS);
        EXPECT_EQ(second.RegisterPushService(req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(again.registered.size(), 1u);
    EXPECT_EQ(again.registered[0].id, id);
    host.Call([&] { EXPECT_EQ(push.RegisterPushService(req), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(watcher.registered.back().id, id);

    // A refused registration gives no id and says why.
    Host::FailPushRegistrations(E_NETWORK_UNAVAILABLE);
    host.Call([&] { push.RegisterPushService(req); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(watcher.registered.back().r, E_NETWORK_UNAVAILABLE);
    EXPECT_EQ(watcher.registered.back().id, "");
    EXPECT_EQ(watcher.registered.back().errorCode, "E_NETWORK_UNAVAILABLE");
    Host::FailPushRegistrations(E_SUCCESS);

    host.Call([&] {
        push.UnregisterPushService(req);
        push.UnregisterPushService(req);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(watcher.unregistered.size(), 2u);
    EXPECT_EQ(watcher.unregistered[0].r, E_SUCCESS);
    EXPECT_EQ(watcher.unregistered[1].r, E_OBJ_NOT_FOUND);
    EXPECT_EQ(Host::InjectPush("gostra", "after"), E_OBJ_NOT_FOUND);
    host.Call([&] { push.RegisterPushService(req); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_NE(watcher.registered.back().id, id);
}

TEST(Push, MessagesReachTheRunningAppOrWaitInItsUnreadList)
{
    kwdhost::Host host("", "gostra");
    PushWatcher watcher;
    WhileRegistered(host, watcher, [&] {
        EXPECT_EQ(Host::InjectPush("gostra", "download:0000123"), E_SUCCESS);
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(watcher.messages, std::vector<std::string>{"download:0000123"});
        EXPECT_EQ(Host::InjectPush("nobody", "x"), E_OBJ_NOT_FOUND);
    });
    // The app is gone: messages wait, in order, and are taken once.
    for (const char* text : {"one", "two\tand\nlines", "three"}) {
        EXPECT_EQ(Host::InjectPush("gostra", text), E_SUCCESS);
    }
    PushManager later;
    host.Call([&] { ASSERT_EQ(later.Construct(watcher, watcher), E_SUCCESS); });
    EXPECT_EQ(TakeUnread(later), (std::vector<std::string>{"one", "two\tand\nlines", "three"}));
    EXPECT_EQ(TakeUnread(later), std::vector<std::string>{});
    EXPECT_EQ(watcher.messages.size(), 1u);
}

TEST(Push, AFailedWriteKeepsTheUnreadMessagesForLater)
{
    kwdhost::Host host("", "gostra");
    PushWatcher watcher;
    WhileRegistered(host, watcher, [] {});
    // Several messages: a failure after the first one's removal must not lose it either.
    const std::vector<std::string> kept{"kept", "and", "more"};
    for (const std::string& text : kept) {
        ASSERT_EQ(Host::InjectPush("gostra", text), E_SUCCESS);
    }
    PushManager later;
    host.Call([&] { ASSERT_EQ(later.Construct(watcher, watcher), E_SUCCESS); });
    for (long step = 1; step <= 12; ++step) {
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        std::vector<std::string> taken = TakeUnread(later);
        Host::WriteFaults::Reset();
        if (taken == kept) {
            EXPECT_EQ(TakeUnread(later), std::vector<std::string>{});
            return;  // the step fell past the removal
        }
        ASSERT_EQ(taken, std::vector<std::string>{"null"}) << step;
        EXPECT_EQ(GetLastResult(), E_STORAGE_FULL);
    }
    FAIL() << "the removal took more steps than tried";
}
