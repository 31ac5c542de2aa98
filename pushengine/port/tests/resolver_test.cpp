// Host names through the platform's DNS seam: the device's answers, failures, held and
// cancelled lookups.
#include "network_fixture.h"
#include "yx/port/qxv_host_resolver.h"

using namespace yx::test;

namespace {

struct ResolverEvents : YxHostResolverListener {
    void hostNameResolved(YxHostResolver*, YxResult r) override { events.push_back(hexResult("resolved", r)); }
    std::vector<std::string> events;
};

class Resolver : public NetworkTest {
public:
    Resolver()
    {
        EXPECT_EQ(establish(false), yx::kOk);
        ui([&] {
            resolver.reset(manager->newResolver());
            resolver->setHostResolverListener(&heard);
        });
    }
    ~Resolver() override
    {
        ui([&] { resolver.reset(); });
    }
    YxResult lookUp(const char* name)
    {
        YxResult r = yx::kFailed;
        ui([&] { r = resolver->getByName(YxString(name, -1, YxStringEncoding::UTF8), &address); });
        return r;
    }

    ResolverEvents heard;
    std::unique_ptr<YxHostResolver> resolver;
    YxHostAddress address;
};

}  // namespace

TEST_F(Resolver, AnswersAndFailuresAsTheEngineSeesThem)
{
    Kwd::Host::SetDnsAnswer("unknown.test", "", Kwd::E_DNS);
    Kwd::Host::SetDnsAnswer("empty.test", "", E_SUCCESS);  // a resolver that answers nothing
    Kwd::Host::SetDnsAnswer("two.test", "10.1.2.3, 10.9.9.9");
    struct Row {
        const char* name;
        YxResult result;
        uint32_t address;  // 0: left as it was
    };
    const Row rows[] = {
        {"relay.test", yx::kOk, kOtherHost}, {"two.test", yx::kOk, 0x0A010203},  // the first address
        {"unknown.test", 0xC004000F, 0},     {"empty.test", 0xC004000F, 0},     {"v6only.test", 0xC004000C, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        heard.events.clear();
        address = YxHostAddress();
        ASSERT_EQ(lookUp(row.name), yx::kOk);
        ASSERT_TRUE(waitFor([&] { return !heard.events.empty(); }));
        EXPECT_EQ(heard.events, std::vector<std::string>{hexResult("resolved", row.result)});
        EXPECT_EQ(address.getCount(), row.address ? 4u : 0u);
        EXPECT_EQ(address.getIPv4(), row.address);
    }
}

TEST_F(Resolver, AResolvedNameLeadsTheSocketToTheServerBoundThere)
{
    auto echo = peer("echo", kOtherHost);
    ASSERT_EQ(lookUp("relay.test"), yx::kOk);
    ASSERT_TRUE(waitFor([&] { return !heard.events.empty(); }));
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    ui([&] { EXPECT_EQ(socket->connect(YxSockAddrIN(address, echo.Port())), yx::kOk); });
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    ui([&] { socket->send(reinterpret_cast<const unsigned char*>("ping"), 4); });
    ASSERT_TRUE(waitFor([&] { return events.received.size() >= 4; }));
    EXPECT_EQ(events.received, "ping");
    YxSockAddrIN peerAddress;
    ui([&] { socket->getSocketPeerAddress(peerAddress); });
    EXPECT_EQ(peerAddress.getIPAddr(), kOtherHost);
}

TEST_F(Resolver, ACancelledLookupWritesNothingAndTellsNoOne)
{
    Kwd::Host::HoldDnsAnswers();
    ASSERT_EQ(lookUp("relay.test"), yx::kOk);
    ASSERT_TRUE(waitFor([] { return Kwd::Host::HeldDnsAnswers() == 1; }));
    ui([&] { resolver->cancelGetByName(); });
    Kwd::Host::ReleaseDnsAnswers();
    host.RunUntilIdle();
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(address.getCount(), 0u);
    EXPECT_FALSE(static_cast<YxQXVHostResolver*>(resolver.get())->isQueryActive());
}

TEST_F(Resolver, HeldLookupsAnswerOnReleaseOrFailWhenTheHostCancelsThem)
{
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled by the host" : "released");
        heard.events.clear();
        Kwd::Host::HoldDnsAnswers();
        ASSERT_EQ(lookUp("relay.test"), yx::kOk);
        host.RunUntilIdle();
        EXPECT_TRUE(heard.events.empty()) << "held";
        Kwd::Host::ReleaseDnsAnswers(cancel);
        ASSERT_TRUE(waitFor([&] { return !heard.events.empty(); }));
        EXPECT_EQ(heard.events[0], hexResult("resolved", cancel ? yx::kFailed : yx::kOk));
    }
}

TEST_F(Resolver, ALookupTagsTheBearerItRunsOn)
{
    ui([&] { manager->setPreviousFailedConnectBearer(0); });
    ASSERT_EQ(lookUp("relay.test"), yx::kOk);
    int tagged = -1;
    ui([&] { tagged = manager->getPreviousFailedConnectBearer(); });
    EXPECT_EQ(tagged, Kwd::Net::NET_BEARER_PS);
}

class ResolverWithoutLink : public NetworkTest {};

TEST_F(ResolverWithoutLink, NeedsTheDataConnection)
{
    YxHostAddress address;
    YxResult r = yx::kOk;
    ui([&] {
        std::unique_ptr<YxHostResolver> resolver(manager->newResolver());
        r = resolver->getByName(YxString("relay.test", -1, YxStringEncoding::UTF8), &address);
    });
    EXPECT_EQ(r, yx::kInvalidState);
}
