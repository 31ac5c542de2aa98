#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "buddies/job_worker.h"
#include "kwd/host/social.h"
#include "kwd/social/services/sns_gateway.h"
#include "kwdhost/host.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Vexel::VexelJobWorker;

namespace {

struct QuietGateway : Kwd::Social::Services::ISnsGatewayListener {
    void OnSnsLoggedInStatusReceived(RequestId, const String&, bool, Kwd::result, const String&, const String&) override
    {}
};

// The application as the worker sees it, over the device model's SNS gateway; it records
// on which thread each call came.
class WorkerHost : public Vexel::IFacebookAccountHost {
public:
    bool IsSignedInFacebook() const override { return signedIn; }
    Kwd::result GetSignInRequestedFacebookIdPwd(String& id, String& password) const override
    {
        std::lock_guard<std::mutex> hold(lock);
        id = requestedId;
        password = requestedPassword;
        return E_SUCCESS;
    }
    void SetIsProgressingFacebookSignIn(bool on) override
    {
        if (on) {
            sawSignInRunning = true;
        }
        signingIn = on;
    }
    void SetIsProgressingFacebookSignOut(bool on) override { signingOut = on; }
    Kwd::result SignInFacebookBlocking(const String& id, const String& password) override
    {
        onWorker = Kwd::Base::Runtime::Thread::GetCurrentThread() != nullptr;
        ++gatewayCalls;
        return gateway->SignIn(L"facebook", id, password);
    }
    Kwd::result SignOutFacebookBlocking() override
    {
        onWorker = Kwd::Base::Runtime::Thread::GetCurrentThread() != nullptr;
        ++gatewayCalls;
        return gateway->SignOut(L"facebook");
    }
    void PostToApplication(RequestId id) override
    {
        std::lock_guard<std::mutex> hold(lock);
        posted.push_back(id);
    }
    std::vector<RequestId> Posted() const
    {
        std::lock_guard<std::mutex> hold(lock);
        return posted;
    }

    Kwd::Social::Services::SnsGateway* gateway = nullptr;
    std::atomic<bool> signedIn{false};
    std::atomic<bool> signingIn{false};
    std::atomic<bool> signingOut{false};
    std::atomic<bool> sawSignInRunning{false};
    std::atomic<bool> onWorker{false};
    std::atomic<int> gatewayCalls{0};
    String requestedId;
    String requestedPassword;
    mutable std::mutex lock;
    std::vector<RequestId> posted;
};

class JobWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kwd::Host::SetSnsAccount("facebook", "fay@x.example", "right-pw");
        host.Call([&] {
            ASSERT_EQ(gateway.Construct(listener), E_SUCCESS);
            workerHost.gateway = &gateway;
            ASSERT_EQ(worker.ConstructAndStart(), E_SUCCESS);
        });
    }
    void TearDown() override
    {
        host.Call([&] {
            worker.Stop();
            worker.Join();
        });
    }
    std::vector<RequestId> Send(RequestId id)
    {
        const std::size_t before = workerHost.Posted().size();
        EXPECT_EQ(worker.SendUserEvent(id, nullptr), E_SUCCESS);
        EXPECT_TRUE(host.WaitFor([&] { return workerHost.Posted().size() > before; }));
        auto all = workerHost.Posted();
        return std::vector<RequestId>(all.begin() + static_cast<long>(before), all.end());
    }

    kwdhost::Host host;
    QuietGateway listener;
    Kwd::Social::Services::SnsGateway gateway;
    WorkerHost workerHost;
    VexelJobWorker worker{workerHost};
};

TEST_F(JobWorker, SignsInAndOutOnItsOwnThread)
{
    const std::pair<std::string, RequestId> tries[] = {{"wrong-pw", 9938}, {"", 9938}, {"right-pw", 9939}};
    for (const auto& [password, outcome] : tries) {
        SCOPED_TRACE(password);
        {
            std::lock_guard<std::mutex> hold(workerHost.lock);
            workerHost.requestedId = L"fay@x.example";
            workerHost.requestedPassword = String(password.c_str());
        }
        EXPECT_EQ(Send(9936), std::vector<RequestId>{outcome});
        EXPECT_TRUE(workerHost.onWorker);
        EXPECT_TRUE(workerHost.sawSignInRunning);
        EXPECT_FALSE(workerHost.signingIn);
        EXPECT_EQ(worker.GetCurRequestId(), 0);
    }
    EXPECT_TRUE(Kwd::Host::SnsSignedIn("facebook"));

    // Signed in already: no gateway call.
    workerHost.signedIn = true;
    const int calls = workerHost.gatewayCalls;
    EXPECT_EQ(Send(9936), std::vector<RequestId>{9939});
    EXPECT_EQ(workerHost.gatewayCalls, calls);

    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsGateway, Kwd::E_SNS_NETWORK_ERROR);
    EXPECT_EQ(Send(9940), std::vector<RequestId>{9942});
    EXPECT_TRUE(Kwd::Host::SnsSignedIn("facebook"));
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsGateway, Kwd::E_SUCCESS);
    EXPECT_EQ(Send(9940), std::vector<RequestId>{9943});
    EXPECT_FALSE(Kwd::Host::SnsSignedIn("facebook"));
    EXPECT_FALSE(workerHost.signingOut);
    // Other events do nothing.
    EXPECT_EQ(worker.SendUserEvent(4242, nullptr), E_SUCCESS);
    EXPECT_EQ(Send(9940), std::vector<RequestId>{9943});
}

}  // namespace
