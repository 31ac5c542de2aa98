// The relay client against the real relay process: start, control requests, events, units
// both ways on the relay port, and the process's end.
#include "kwdhost/program_run.h"
#include "support/relay_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace yx::test {
namespace {

using Bytes = std::vector<uint8_t>;

const nlohmann::json kEngine = relayAddress(0x1A2B3C, 0x80000100, 1);
const nlohmann::json kRelay = relayAddress(0x1A2B3C, 1, 0);

void put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(Bytes& out, uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

void putAddress(Bytes& out, const nlohmann::json& a)
{
    put32(out, a["noc"].get<uint32_t>() << 8 | a["instance"].get<uint32_t>());
    put32(out, a["host"].get<uint32_t>());
}

Bytes packet(uint8_t opcode, const Bytes& body, uint8_t hint)
{
    Bytes out;
    put16(out, 0x7978);
    out.push_back(1);
    out.push_back(opcode);
    put32(out, static_cast<uint32_t>(25 + body.size()));
    putAddress(out, kEngine);
    putAddress(out, kRelay);
    out.push_back(hint);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class Engine {
public:
    explicit Engine(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Engine() { close(fd_); }
    bool connected() const { return connected_; }
    void send(const Bytes& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    Bytes receive(size_t count)
    {
        Bytes out(count);
        size_t done = 0;
        while (done < count) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = read(fd_, out.data() + done, count - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        out.resize(done);
        return out;
    }
    // Whether the relay ends the connection, with nothing more written, within five seconds.
    bool endedByThePeer()
    {
        pollfd p{fd_, POLLIN, 0};
        char c = 0;
        return poll(&p, 1, 5000) == 1 && read(fd_, &c, 1) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

uint32_t read16(const Bytes& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }

bool processGone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
}

class RelayClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(relay.start({}, &error)) << error;
        engine = std::make_unique<Engine>(relay.relayPort());
        ASSERT_TRUE(engine->connected());
        ASSERT_TRUE(relay.wait({{"kind", "connect"}}));
    }

    RelayClient relay;
    std::unique_ptr<Engine> engine;
};

TEST_F(RelayClientTest, InjectedPingReachesTheEngineAndItsReplyIsSeen)
{
    const auto id = relay.sendPing({{"to", kEngine}, {"flags", 0x04}});
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 1) << "the relay's packet ids count from 1";
    const Bytes ping = engine->receive(29);
    ASSERT_EQ(ping.size(), 29u);
    EXPECT_EQ(read16(ping, 0), 0x7978u);
    EXPECT_EQ(ping[3], 3) << "opcode PING";
    EXPECT_EQ(ping[24], 7) << "the relay's id hint";
    EXPECT_EQ(read16(ping, 25), *id);
    EXPECT_EQ(read16(ping, 27), 0x04u);
    EXPECT_TRUE(relay.wait({{"dir", "out"}, {"kind", "ping"}, {"packet_id", *id}}));

    Bytes reply;
    put16(reply, *id);
    put16(reply, 0x05);
    engine->send(packet(3, reply, 7));
    EXPECT_TRUE(relay.wait({{"dir", "in"}, {"kind", "ping"}, {"flags", 0x05}}));
    EXPECT_TRUE(relay.violations().empty()) << relay.violations().dump();
}

TEST_F(RelayClientTest, DataTravelsBothWaysWithItsRecord)
{
    Bytes body;
    put16(body, 9);
    put16(body, 1 << 2 | 1);  // acknowledgement requested, priority 1
    body.push_back(0);        // no codec
    put16(body, 256);
    put16(body, 1);
    for (uint8_t b : {0x04, 0x00, 0x00, 0x00, 0x2A})  // the integer 42
        body.push_back(b);
    engine->send(packet(0, body, 0));
    const auto in = relay.wait({{"dir", "in"}, {"kind", "data"}, {"packet_id", 9}});
    ASSERT_TRUE(in);
    EXPECT_EQ((*in)["record"], (nlohmann::json{{"t", "int"}, {"v", 42}}));
    const Bytes ack = engine->receive(27);
    ASSERT_EQ(ack.size(), 27u);
    EXPECT_EQ(ack[3], 1) << "ACK";
    EXPECT_EQ(read16(ack, 25), 9u);

    const auto id = relay.sendData({{"content", 258}, {"command", 2}, {"record", {{"t", "int"}, {"v", 7}}}});
    ASSERT_TRUE(id) << "the engine's address is known from its packet";
    const Bytes data = engine->receive(39);
    ASSERT_EQ(data.size(), 39u);
    EXPECT_EQ(data[3], 0) << "DATA";
    EXPECT_EQ(read16(data, 25), *id);
    EXPECT_EQ(data[29], 0) << "no codec";
    EXPECT_EQ(read16(data, 30), 258u);
    EXPECT_EQ(data[38], 7);
    EXPECT_TRUE(relay.violations().empty()) << relay.violations().dump();
}

// A poll that reads from a cursor sees each event once, in order; the violations are the
// relay's picks from the whole log.
TEST_F(RelayClientTest, EventsAfterACursorAndViolationsAreThoseOfTheWholeLog)
{
    std::size_t cursor = 0;
    const nlohmann::json first = relay.eventsAfter(cursor);
    EXPECT_EQ(first, relay.events());
    EXPECT_EQ(cursor, relay.eventCount());
    EXPECT_TRUE(relay.eventsAfter(cursor).empty()) << "nothing happened since";

    const auto id = relay.sendPing({{"to", kEngine}});
    ASSERT_TRUE(id);
    ASSERT_EQ(engine->receive(29).size(), 29u);
    Bytes reply;
    put16(reply, *id);
    put16(reply, 0);
    engine->send(packet(3, reply, 9));  // the relay's hint is 7: a violation
    const std::size_t mark = cursor;
    ASSERT_TRUE(relay.wait({{"kind", "violation"}}, 5000, mark));
    const nlohmann::json next = relay.eventsAfter(cursor);
    EXPECT_EQ(next, relay.events(mark));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front()["seq"], mark);
    EXPECT_EQ(cursor, mark + next.size());

    nlohmann::json picked = nlohmann::json::array();
    for (const auto& e : relay.events())
        if (e["kind"] == "violation")
            picked.push_back(e);
    ASSERT_EQ(picked.size(), 1u) << relay.events().dump();
    EXPECT_NE(picked[0].value("what", "").find("relay id hint 9"), std::string::npos) << picked.dump();
    EXPECT_EQ(relay.violations(), picked);
    EXPECT_EQ(relay.violations(mark), picked);
    EXPECT_TRUE(relay.violations(cursor).empty());
}

TEST_F(RelayClientTest, RefusedRequestsSayWhy)
{
    const auto answer = relay.request({{"op", "no-such-thing"}});
    EXPECT_FALSE(answer.value("ok", true));
    EXPECT_NE(answer.value("error", "").find("no-such-thing"), std::string::npos);
    EXPECT_FALSE(relay.wait({{"kind", "never"}}, 50));
}

TEST(RelayClient, ALateAnswerIsNeverTakenForTheNextRequests)
{
    RelayClient relay;
    RelayOptions options;
    options.answerSlackMs = 300;
    ASSERT_TRUE(relay.start(options));
    ASSERT_EQ(kill(relay.pid(), SIGSTOP), 0);
    const auto late = relay.request({{"op", "events"}, {"timeout_ms", 0}});
    EXPECT_FALSE(late.value("ok", true));
    EXPECT_EQ(late.value("error", ""), "the relay did not answer");
    ASSERT_EQ(kill(relay.pid(), SIGCONT), 0);
    const auto next = relay.request({{"op", "no-such-thing"}});
    EXPECT_NE(next.value("error", "").find("no-such-thing"), std::string::npos) << next.dump();
    EXPECT_TRUE(relay.request({{"op", "events"}, {"timeout_ms", "not a number"}}).value("ok", false));
}

TEST(RelayClient, StopEndsTheProcess)
{
    RelayClient relay;
    RelayOptions own;
    own.ownProcess = true;
    ASSERT_TRUE(relay.start(own));
    const pid_t pid = relay.pid();
    relay.stop();
    EXPECT_FALSE(relay.running());
    EXPECT_TRUE(processGone(pid));
    EXPECT_FALSE(relay.request({{"op", "events"}}).value("ok", true));
}

TEST(RelayClient, TheRelayHoldsNoneOfTheTestsOtherDescriptors)
{
    // Without close-on-exec, as a test's own pipe, socket or database file can be.
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    RelayClient relay;
    RelayOptions own;  // started now, not one started before the pipe
    own.ownProcess = true;
    ASSERT_TRUE(relay.start(own));
    close(held[1]);
    pollfd ready{held[0], POLLIN, 0};
    char c = 0;
    EXPECT_TRUE(poll(&ready, 1, 1000) == 1 && read(held[0], &c, 1) == 0) << "the relay holds the write end";
    close(held[0]);
}

// A relay process serves one test after another: what one test leaves never reaches the next.
TEST(RelayLending, TheNextClientTakesTheProcessWithNothingOfTheClientBefore)
{
    RelayClient before;
    ASSERT_TRUE(before.start());
    Engine engine(before.relayPort());
    ASSERT_TRUE(before.wait({{"kind", "connect"}}));
    ASSERT_TRUE(before.require({{"op", "refuse"}, {"count", 2}}));
    ASSERT_TRUE(before.require({{"op", "endpoint"}, {"key", "000102030405060708090a0b0c0d0e0f"}}));
    const pid_t pid = before.pid();
    const uint16_t oldPort = before.relayPort();
    const uint16_t oldControlPort = before.controlPort();
    before.stop();
    EXPECT_TRUE(engine.endedByThePeer()) << "the engine's connection outlived its test";
    Engine lateControl(oldControlPort);
    EXPECT_TRUE(lateControl.endedByThePeer()) << "the control port of the test before answers";

    RelayClient next;
    ASSERT_TRUE(next.start());
    EXPECT_EQ(next.pid(), pid);
    EXPECT_NE(next.relayPort(), oldPort);
    EXPECT_EQ(next.eventCount(), 0u);
    Engine late(oldPort);
    EXPECT_TRUE(late.endedByThePeer()) << "the port of the test before answers";
    Engine fresh(next.relayPort());
    EXPECT_TRUE(next.wait({{"kind", "connect"}})) << "connections refused as the test before asked";
    EXPECT_FALSE(next.request({{"op", "trigger"}, {"port", 9}, {"command", 1}}).value("ok", true))
        << "the endpoint of the test before is known";
    EXPECT_EQ(next.events().size(), 1u) << next.events().dump();
}

TEST(RelayLending, ClientsAtOnceHaveProcessesOfTheirOwn)
{
    RelayClient first, second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_NE(first.pid(), second.pid());
    const pid_t pids[] = {first.pid(), second.pid()};
    first.stop();
    second.stop();
    RelayClient third;
    ASSERT_TRUE(third.start());
    EXPECT_TRUE(third.pid() == pids[0] || third.pid() == pids[1]);
}

TEST(RelayLending, AProcessThatEndedWhileIdleIsReplaced)
{
    RelayClient before;
    ASSERT_TRUE(before.start());
    const pid_t pid = before.pid();
    before.stop();
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    for (int i = 0; i < 500 && !processGone(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RelayClient next;
    ASSERT_TRUE(next.start());
    EXPECT_NE(next.pid(), pid);
    EXPECT_TRUE(next.request({{"op", "events"}}).value("ok", false));
}

// What the test process below tells of its relay: its pid, and whether it still answered once
// the thread that started it had ended.
struct StartedRelay {
    pid_t pid = -1;
    bool answeredAfterItsThread = false;
};

constexpr char kLinkVariable[] = "YX_RELAY_TEST_LINK";

// The test process of the test below, a fresh run of this program (a forked copy of a test
// that has threads must not start a server before it execs): it starts a relay from a thread
// that ends at once, tells of it, and dies without a word to the relay.
TEST(RelayClientChild, DISABLED_StartsARelayFromAThreadThatEndsThenDies)
{
    const char* link = std::getenv(kLinkVariable);
    ASSERT_NE(link, nullptr) << "run by TheRelayLivesAsLongAsTheTestProcessNotItsThread only";
    auto* relay = new RelayClient;  // never stopped: only the process's going may end it
    std::thread([relay] { ASSERT_TRUE(relay->start()); }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StartedRelay started{relay->pid(), relay->request({{"op", "events"}}).value("ok", false)};
    if (write(std::atoi(link), &started, sizeof started) != ssize_t(sizeof started))
        _exit(1);
    raise(SIGKILL);  // no destructor, no stop request
}

TEST(RelayClient, TheRelayLivesAsLongAsTheTestProcessNotItsThread)
{
    int link[2];
    ASSERT_EQ(pipe(link), 0);
    std::string error;
    const pid_t test =
        kwdhost::StartThisProgramTest("RelayClientChild.DISABLED_StartsARelayFromAThreadThatEndsThenDies",
                                      {std::string(kLinkVariable) + "=" + std::to_string(link[1])}, &error);
    close(link[1]);
    ASSERT_GT(test, 0) << error;
    StartedRelay started;
    pollfd ready{link[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the test process told nothing";
    ASSERT_EQ(read(link[0], &started, sizeof started), ssize_t(sizeof started));
    close(link[0]);
    const kwdhost::ProgramRun run = kwdhost::WaitForProgram(test, std::chrono::milliseconds(60000));
    EXPECT_FALSE(run.timedOut) << run.error;
    ASSERT_GT(started.pid, 0);
    EXPECT_TRUE(started.answeredAfterItsThread) << "the relay went with the thread that started it";
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = processGone(started.pid);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the relay outlived the test process";
}

}  // namespace
}  // namespace yx::test
