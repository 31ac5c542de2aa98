#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kwdhost/host.h"
#include "scripted_socket.h"
#include "yx/base/async_socket.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/port/clock.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::ScriptedSocket;

// Records what the synchronizer passes on, as "event:result".
struct Recorder : YxAsyncSocketListener {
    void note(const char* what, YxResult r)
    {
        char text[48];
        std::snprintf(text, sizeof text, "%s:%08X", what, r);
        events.emplace_back(text);
    }
    void bindCompleted(YxAsyncSocket*, YxResult r) override { note("bind", r); }
    void connectCompleted(YxAsyncSocket*, YxResult r) override { note("connect", r); }
    void dataReceived(YxAsyncSocket*, YxResult r, const unsigned char*, uint32_t) override { note("received", r); }
    void dataSent(YxAsyncSocket*, YxResult r) override { note("sent", r); }
    void closeIssued(YxAsyncSocket*, YxResult r) override { note("closeIssued", r); }
    void closeCompleted(YxAsyncSocket*, YxResult r) override { note("closeCompleted", r); }
    void listenCompleted(YxAsyncSocket*, YxResult r) override { note("listen", r); }
    void acceptCompleted(YxAsyncSocket*, YxResult r, YxAsyncSocket*) override { note("accept", r); }
    std::vector<std::string> events;
};

std::string bytes(size_t n, char c) { return std::string(n, c); }

YxResult put(YxAsyncSocketSynchronizer& sync, const std::string& data)
{
    return sync.write(reinterpret_cast<const unsigned char*>(data.data()), static_cast<uint32_t>(data.size()));
}

class Synchronizer : public testing::Test {
public:  // the cases of a table drive it
    Synchronizer() : host("", "yxsync")
    {
        yxForgetClockReadings();
        socket.setAsyncSocketListener(&recorder);
    }
    // The relay connection's shape: 4 KiB blocks, 2 to 64 of them, packets dropped after
    // two minutes unsent.
    void attach(uint32_t maximumBlocks = 64, uint32_t timeout = 120000)
    {
        sync.reset();  // which leaves the socket as it is
        socket.setAsyncSocketListener(&recorder);
        sync = std::make_unique<YxAsyncSocketSynchronizer>(4096, 2, maximumBlocks, timeout);
        sync->setSocket(&socket);
    }
    // Completes the send in flight on the scripted socket.
    void complete(YxResult result = yx::kOk) { sync->dataSent(&socket, result); }
    std::string received(uint32_t max = 1 << 20)
    {
        std::string out;
        unsigned char buffer[512];
        uint32_t got = 0;
        while (out.size() < max && sync->read(buffer, std::min<uint32_t>(sizeof buffer, max - out.size()), &got) == 0)
            out.append(reinterpret_cast<char*>(buffer), got);
        return out;
    }

    kwdhost::Host host;
    Recorder recorder;
    ScriptedSocket socket;
    std::unique_ptr<YxAsyncSocketSynchronizer> sync;
};

}  // namespace

TEST_F(Synchronizer, WritesUpToAFlushGoOutAsOnePacketAndTheNextWaitsForItsDataSent)
{
    attach();
    for (char c : {'a', 'b', 'c'})
        ASSERT_EQ(put(*sync, bytes(100, c)), yx::kOk);
    EXPECT_TRUE(socket.sends.empty()) << "nothing goes before the flush";
    sync->flush();
    ASSERT_EQ(socket.sends.size(), 1u);
    EXPECT_EQ(socket.sends[0], bytes(100, 'a') + bytes(100, 'b') + bytes(100, 'c'));

    put(*sync, bytes(40, 'd'));
    sync->flush();
    EXPECT_EQ(socket.sends.size(), 1u) << "the second packet waits for the first one's dataSent";
    complete();
    ASSERT_EQ(socket.sends.size(), 2u);
    EXPECT_EQ(socket.sends[1], bytes(40, 'd'));
    complete();
    EXPECT_EQ(sync->getQueuedPackets(), 0u);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"sent:00000000", "sent:00000000"}));
}

TEST_F(Synchronizer, APacketLargerThanABlockGoesOutInBlocksBeforeTheNext)
{
    attach();
    put(*sync, bytes(6000, 'x'));
    sync->flush();
    put(*sync, bytes(10, 'y'));
    sync->flush();
    complete();
    complete();
    complete();
    ASSERT_EQ(socket.sends.size(), 3u);
    EXPECT_EQ(socket.sends[0].size() + socket.sends[1].size(), 6000u);
    EXPECT_EQ(socket.sends[2], bytes(10, 'y'));
}

// Time-outs, socket changes and a full buffer: what reaches the socket in each case.
TEST_F(Synchronizer, DroppedPacketsNeverReachTheSocketInPart)
{
    struct Case {
        const char* name;
        void (*run)(Synchronizer& t);
        std::vector<size_t> sentSizes;  // what reached the socket, in order
    };
    const Case cases[] = {
        {"a packet unsent for 120,001 ms is dropped",
         [](Synchronizer& t) {
             put(*t.sync, bytes(10, 'a')), t.sync->flush();  // in flight
             put(*t.sync, bytes(20, 'b')), t.sync->flush();  // waits
             ASSERT_TRUE(t.host.Advance(120001));
             t.complete();
             put(*t.sync, bytes(30, 'c')), t.sync->flush();
         },
         {10, 30}},
        {"at exactly 120,000 ms it still goes",
         [](Synchronizer& t) {
             put(*t.sync, bytes(10, 'a')), t.sync->flush();
             put(*t.sync, bytes(20, 'b')), t.sync->flush();
             ASSERT_TRUE(t.host.Advance(120000));
             t.complete();
         },
         {10, 20}},
        {"a half-sent packet is finished however late",
         [](Synchronizer& t) {
             put(*t.sync, bytes(6000, 'a')), t.sync->flush();  // first block in flight
             ASSERT_TRUE(t.host.Advance(200000));
             t.complete();
         },
         {4096, 1904}},
        {"a socket change drops the rest of a half-written packet",
         [](Synchronizer& t) {
             put(*t.sync, bytes(50, 'a'));
             t.sync->setSocket(&t.socket);
             put(*t.sync, bytes(50, 'b')), t.sync->flush();  // the rest: dropped
             put(*t.sync, bytes(70, 'c')), t.sync->flush();  // sent whole
         },
         {70}},
        {"a write past 64 blocks withdraws its packet, and its later writes too",
         [](Synchronizer& t) {
             for (int i = 0; i < 63; ++i)
                 ASSERT_EQ(put(*t.sync, bytes(4096, 'a')), yx::kOk);
             EXPECT_EQ(put(*t.sync, bytes(8192, 'a')), yx::kBufferFull);
             EXPECT_EQ(put(*t.sync, bytes(100, 'b')), yx::kOk);  // the packet's tail: dropped
             t.sync->flush();
             put(*t.sync, bytes(300, 'c')), t.sync->flush();
         },
         {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socket.sends.clear();
        attach();
        c.run(*this);
        while (sync->getQueuedPackets() > 0 && socket.sends.size() < 10) {
            const size_t before = socket.sends.size();
            complete();
            if (socket.sends.size() == before && sync->getQueuedPackets() > 0)
                break;
        }
        std::vector<size_t> sizes;
        for (const std::string& s : socket.sends)
            sizes.push_back(s.size());
        EXPECT_EQ(sizes, c.sentSizes);
        EXPECT_EQ(sync->getQueuedPackets(), 0u);
    }
}

// Whether the socket only returns the failure or also reports it before returning, the
// listener hears it once.
TEST_F(Synchronizer, ASendThatFailsAtOnceReachesTheListenerOnceAndStopsSending)
{
    for (bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "reported and returned" : "returned");
        recorder.events.clear();
        attach();
        socket.sendResult = 0xC0010007;
        socket.reportFailureInSend = reported;
        put(*sync, bytes(5, 'a'));
        sync->flush();
        EXPECT_EQ(recorder.events, std::vector<std::string>{"sent:C0010007"});
        EXPECT_EQ(sync->getQueuedPackets(), 1u) << "a failure leaves the packet queued";
    }
}

TEST_F(Synchronizer, WritingWithoutASocketIsNoConnection)
{
    YxAsyncSocketSynchronizer detached(4096, 2, 0, 0);
    EXPECT_EQ(put(detached, "x"), 0xC0030007u);
}

TEST_F(Synchronizer, ReadingConsumesUnlessMarked)
{
    attach(0, 0);
    const std::string arrived = "abcdefgh";
    sync->dataReceived(&socket, yx::kOk, reinterpret_cast<const unsigned char*>(arrived.data()), 8);
    unsigned char buffer[8];
    uint32_t got = 99;
    EXPECT_EQ(sync->read(buffer, 0, &got), yx::kOk);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(received(2), "ab");
    EXPECT_TRUE(sync->mark(0));
    EXPECT_EQ(received(3), "cde");
    EXPECT_TRUE(sync->resetToMark());
    EXPECT_FALSE(sync->resetToMark()) << "the mark is gone after a reset";
    EXPECT_EQ(sync->getAvailableBytes(), 6u);
    uint32_t skipped = 0;
    EXPECT_EQ(sync->skip(1, &skipped), yx::kOk);
    EXPECT_EQ(received(), "defgh");
    EXPECT_EQ(sync->read(buffer, 1, &got), yx::kEndOfStream);
    EXPECT_EQ(got, 0u);
}

TEST_F(Synchronizer, AFullReceiveBufferReachesTheListenerAsBufferFull)
{
    attach(2, 0);
    const std::string block = bytes(4096, 'r');
    const auto* data = reinterpret_cast<const unsigned char*>(block.data());
    sync->dataReceived(&socket, yx::kOk, data, 4096);
    sync->dataReceived(&socket, yx::kOk, data, 4096);
    sync->dataReceived(&socket, yx::kOk, data, 1);
    sync->dataReceived(&socket, 0xC004000C, data, 1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"received:00000000", "received:00000000", "received:C0030003",
                                                         "received:C004000C"}));
    EXPECT_EQ(sync->getAvailableBytes(), 8192u) << "neither the refused nor the failed bytes are kept";
}

TEST_F(Synchronizer, EventsOfTheAttachedSocketPassOnAndOthersAreIgnored)
{
    attach();
    ScriptedSocket stranger;
    EXPECT_EQ(socket.listener(), sync.get());
    sync->bindCompleted(&socket, 1);
    sync->connectCompleted(&socket, 2);
    sync->closeIssued(&socket, 3);
    sync->closeCompleted(&socket, 4);
    sync->listenCompleted(&socket, 5);
    sync->acceptCompleted(&socket, 6, nullptr);
    sync->connectCompleted(&stranger, 7);
    sync->dataSent(&stranger, 8);
    sync->dataReceived(&stranger, 0, reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"bind:00000001", "connect:00000002", "closeIssued:00000003",
                                        "closeCompleted:00000004", "listen:00000005", "accept:00000006"}));
    EXPECT_EQ(sync->getAvailableBytes(), 0u);
    EXPECT_EQ(sync->setSocket(nullptr), &socket);
    EXPECT_EQ(socket.listener(), &recorder) << "detaching gives the socket its listener back";
}

TEST(SockAddr, DottedTextAndLoopback)
{
    struct Row {
        uint32_t address;
        const char* text;
        bool loopback;
    };
    const Row rows[] = {
        {0x7F000001, "127.0.0.1", true}, {0x7F000002, "127.0.0.2", false},       {0x0100007F, "1.0.0.127", false},
        {0x00000000, "0.0.0.0", false},  {0xFFFFFFFF, "255.255.255.255", false},
    };
    for (const Row& row : rows) {
        const YxSockAddrIN address(row.address, 80);
        const YxString text = address.ntoa();
        EXPECT_EQ(std::u16string(text.c_str(), text.length()), std::u16string(row.text, row.text + strlen(row.text)));
        EXPECT_EQ(address.isLoopback(), row.loopback) << row.text;
        EXPECT_EQ(address.getIPAddr(), row.address);
    }
    EXPECT_EQ(YxSockAddr().getFamily(), YxSockAddr::kFamilyNotSet);
    EXPECT_EQ(YxSockAddrIN().getFamily(), YxSockAddr::kFamilyIPv4);
    EXPECT_EQ(YxSockAddrIN().getAddr().getCount(), 4u);
}

// Running out of memory at any step of building and queueing packets loses whole packets
// only: what reaches the socket is the packets that were queued, each complete, in order.
TEST_F(Synchronizer, OutOfMemoryAtEachStepNeverSendsAPartOfAPacket)
{
    const std::string a = bytes(5000, 'a'), b = bytes(9000, 'b'), c = bytes(40, 'c');
    std::vector<std::string> results;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            socket.sends.clear();
            sync.reset();
            socket.setAsyncSocketListener(&recorder);
            sync = std::make_unique<YxAsyncSocketSynchronizer>(4096, 2, 0, 0);
            if (!sync)
                return;  // not even the synchronizer could be had
            sync->setSocket(&socket);
            for (const std::string* packet : {&a, &b, &c}) {
                const size_t half = packet->size() / 2;
                put(*sync, packet->substr(0, half));
                put(*sync, packet->substr(half));
                sync->flush();
            }
            for (int i = 0; i < 16 && sync->getQueuedPackets() > 0; ++i)
                complete();
        },
        [&](bool) {
            std::string sent;
            for (const std::string& s : socket.sends)
                sent += s;
            // Whole packets, in order, any of them missing.
            bool whole = false;
            for (int mask = 0; mask < 8 && !whole; ++mask)
                whole = sent == ((mask & 1) ? a : "") + ((mask & 2) ? b : "") + ((mask & 4) ? c : "");
            EXPECT_TRUE(whole) << sent.size() << " bytes sent";
        });
}
