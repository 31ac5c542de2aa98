// Memory running out at each step of receiving and of sending: nothing crashes, nothing leaks,
// nothing is reported twice, and the link answers the next ping once memory is back.
#include <gtest/gtest.h>

#include <functional>

#include "link_fixture.h"
#include "relay_encoding.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

class OutOfMemory : public Link {
public:
    void SetUp() override
    {
        Link::SetUp();
        settings.setPeer(kRelay.getHostId(), {32, 64, 97}, kKey);
        mux->allowUnencryptedContent(256, -1);
    }
    // op with the first, second, ... allocation failing until it needs no more; each run is
    // followed by a ping.
    void atEachStep(const std::string& what, const std::function<void()>& op)
    {
        yx::testing::runOutOfMemoryAtEachStep(op, [&](bool) {
            takeSent();
            expectPingAnswered(what);
        });
    }
};

}  // namespace

// Each unit the relay sends whose processing allocates, processed with memory running out at each step.
TEST_F(OutOfMemory, ReceivingEachUnit)
{
    Data encrypted, request, plain;
    encrypted.flags = 0x001;
    encrypted.payload = "sealed";
    encrypted.descriptor = Bytes("\x61\x40\x20", 3);
    encodeByRelay({&encrypted}, kKey);
    request.flags = 0x010;
    request.packetId = 2;
    plain.flags = 0x009;
    plain.sequence = 0x8000;
    plain.packetId = 3;
    const uint16_t mine = settings.nextPacketId;
    const struct {
        const char* what;
        Bytes unit;
    } cases[] = {
        {"encrypted acknowledgeable DATA", encrypted.packet()},
        {"request", request.packet()},
        {"ordered DATA", plain.packet()},
        {"STATUS asking a response with a list", packet(5, u16(6) + u16(0x06) + u16(mine) + u16(9))},
    };
    for (const auto& c : cases) {
        atEachStep(c.what, [&] {
            deliver(c.unit);
            process();
        });
    }
    handler.deliveries.clear();
    feed(encrypted.packet());
    ASSERT_EQ(handler.deliveries.size(), 1u) << "the link still decodes after every failure";
}

// Each kind of send with memory running out at each step: a send either goes out whole and
// is answered once, or fails and leaves no record behind.
TEST_F(OutOfMemory, SendingEachKind)
{
    const RawObject record(Bytes("\x0b\x00\x00\x00\x01\x00\x01\x03\x00\x00\x00\x2a", 12));
    YxTransportAddress relay = kRelay;
    const struct {
        const char* what;
        std::function<YxResult()> send;
    } cases[] = {
        {"data through the chain",
         [&] {
             return mux->sendData(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(1), true,
                                  false, 1, false, false, nullptr);
         }},
        {"request",
         [&] {
             return mux->sendRequest(0, &kRelay, 256, 1, const_cast<RawObject*>(&record), &observer, tokenOf(1), false,
                                     1, false, nullptr);
         }},
        {"ping", [&] { return mux->sendPing(0, &relay, &observer, tokenOf(1), true, true, false, false); }},
        {"status", [&] { return mux->sendStatus(0, &kRelay, &observer, tokenOf(1), true, false, false); }},
    };
    for (const auto& c : cases) {
        atEachStep(c.what, [&] {
            observer.events.clear();
            const YxResult r = c.send();
            // Whatever happened, every record left behind is ended by silence, once.
            advance(1800000 * 2);
            const size_t reports = observer.events.size();
            if (yx::failed(r))
                EXPECT_EQ(reports, 0u) << c.what << ": a refused send reported " << reports;
            else
                EXPECT_EQ(reports, 1u) << c.what;
            EXPECT_FALSE(mux->hasPendingData()) << c.what;
        });
    }
}
