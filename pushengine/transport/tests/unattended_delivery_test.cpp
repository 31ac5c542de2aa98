// The unattended delivery manager over a recording transport on kwdhost's files: the file a
// message becomes, judged by a Python reader; what each outcome does to it; the delays; a
// restart; and cuts, failed writes and reads and memory running out at every step, after
// which the message is kept and no partial message goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "transport_recorders.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/maps.h"
#include "yx/base/security_utils.h"
#include "yx/transport/provisioning_content_handler.h"
#include "yx/testing/failing_allocator.h"
#include "yx/transport/unattended_delivery_manager.h"

namespace yx::test {
namespace {

const YxTransportAddress kConnector(0x1A2B3C, 0x40000010, 0);
constexpr const char* kDirectory = "/Home/udm";

// Sends nothing: keeps what each sendData was given and answers `result`.
class RecordingTransport : public QuietTransport {
public:
    struct Sent {
        std::string bytes;
        void* token;
        YxTransportDeliveryObserver* observer;
        bool urgentTrigger;
        std::string key;
    };
    YxResult sendData(uint8_t, const YxTransportAddress*, uint16_t, uint16_t, YxSerializable* object,
                      YxTransportDeliveryObserver* observer, void* token, bool, bool, uint8_t, bool, bool urgentTrigger,
                      YxEndpointInfo* info) override
    {
        if (yx::failed(result))
            return result;
        YxDynamicBufferOutputStream out;
        const YxResult r = object->serialize(&out);
        if (yx::failed(r))
            return r;
        const std::string key =
            info ? std::string(reinterpret_cast<const char*>(info->getKey().getData()), info->getKey().getSize())
                 : std::string();
        sent.push_back({std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength()), token, observer,
                        urgentTrigger, key});
        return yx::kOk;
    }

    YxResult result = yx::kOk;
    std::vector<Sent> sent;
};

std::string bytesOf(const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(value.serializeAll(&out), yx::kOk);
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

class UnattendedDelivery : public PortTest {
protected:
    UnattendedDelivery()
    {
        YxIntArrayMap record;
        record.put(1, YxString(u"logout"));
        message = record;
        storeKey = blobOfBytes(std::string(16, '\x5A'));
        connectorKey = blobOfBytes("connector-key-16");
        YxObjectList chain;
        chain.addShort(32);
        chain.addShort(64);
        endpoint =
            new YxEndpointInfo(YxTransportProfile(), chain, connectorKey, blobOfBytes(std::string(32, 'P')), YxBlob());
    }
    ~UnattendedDelivery() override { endpoint->release(); }

    std::unique_ptr<YxUnattendedDeliveryManager> manager()
    {
        auto m = std::make_unique<YxUnattendedDeliveryManager>(&transport, YxString(u"/Home/udm"));
        m->setStoreKey(&security, storeKey);
        return m;
    }
    YxResult deliver(YxUnattendedDeliveryManager& m, bool urgent = true)
    {
        YxObjectPayload payload(message);
        return m.deliverData(2, &kConnector, 4, 3, &payload, false, false, 1, true, urgent, endpoint);
    }
    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(hostPath(kDirectory)))
            for (const auto& e : std::filesystem::directory_iterator(hostPath(kDirectory)))
                names.push_back(e.path().filename().string());
        return names;
    }
    nlohmann::json judge(const std::string& name)
    {
        const auto lines = runPython("udm_judge.py '" + hostPath(kDirectory) + "/" + name + "' " +
                                     hexOf(std::string(reinterpret_cast<const char*>(storeKey.getData()), 16)));
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines[0]);
    }

    RecordingTransport transport;
    YxSecurityUtils security;
    YxIntArrayMap message;
    YxBlob storeKey, connectorKey;
    YxEndpointInfo* endpoint;
};

TEST_F(UnattendedDelivery, AMessageBecomesAFilePythonReadsThatIsSentWholeAndDeletedOnSuccess)
{
    auto m = manager();
    ASSERT_EQ(m->initialize(), yx::kOk);
    ASSERT_EQ(deliver(*m), yx::kOk);
    const auto names = files();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("yx", 0), 0u);
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".udm");
    const nlohmann::json file = judge(names[0]);
    EXPECT_EQ(file["version"], 2);
    EXPECT_EQ(file["attempts"], 0);
    EXPECT_EQ(file["peer"], (nlohmann::json{{"noc", 0x1A2B3C}, {"host", 0x40000010}, {"instance", 0}}));
    EXPECT_EQ(file["instance"], 2);
    EXPECT_EQ(file["content"], 4);
    EXPECT_EQ(file["command"], 3);
    EXPECT_EQ(file["trigger"], 1);
    EXPECT_EQ(file["urgent"], 1);
    EXPECT_EQ(file["endpoint"], 1);
    EXPECT_EQ(file["endpoint_map"]["2"], hexOf("connector-key-16")) << "the key decrypts under the store key";
    EXPECT_TRUE(file["whole"].get<bool>());
    EXPECT_EQ(file["data"], hexOf(bytesOf(message)));
    const std::string stored = hostBytes(std::string(kDirectory) + "/" + names[0]);
    EXPECT_EQ(stored.find("connector-key-16"), std::string::npos) << "never in the clear";

    m->sendPendingData();
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
    EXPECT_EQ(transport.sent[0].key, "connector-key-16");
    EXPECT_EQ(judge(names[0])["attempts"], 1) << "counted in the file";
    m->sendPendingData();
    EXPECT_EQ(transport.sent.size(), 1u) << "not again while in flight";
    m->sendSucceeded(&kConnector, transport.sent[0].token);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(m->getRecordCount(), 0);
}

TEST_F(UnattendedDelivery, EachOutcomeKeepsDropsOrDelaysTheMessage)
{
    const struct {
        const char* name;
        int nack;  // -1: timed out
        bool kept;
        uint32_t delay;
    } rows[] = {
        {"NACK 20, receive buffer full", 20, true, 180000},
        {"NACK 18, permanent", 18, false, 0},
        {"NACK 50, permanent", 50, false, 0},
        {"NACK 64, passing", 64, true, 180000},
        {"timed out", -1, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(hostPath(kDirectory));
        transport.sent.clear();
        auto m = manager();
        ASSERT_EQ(deliver(*m), yx::kOk);
        m->sendPendingData();
        ASSERT_EQ(transport.sent.size(), 1u);
        if (row.nack < 0)
            m->sendTimedOut(&kConnector, transport.sent[0].token);
        else
            m->sendFailed(&kConnector, transport.sent[0].token, static_cast<uint8_t>(row.nack));
        EXPECT_EQ(files().size(), row.kept ? 1u : 0u);
        ASSERT_EQ(m->getRecordCount(), row.kept ? 1 : 0);
        if (!row.kept)
            continue;
        EXPECT_EQ(m->getRecord(0)->delay, row.delay);
        m->sendPendingData();
        EXPECT_EQ(transport.sent.size(), row.delay == 0 ? 2u : 1u) << "a time-out is due at once";
        host.Advance(row.delay);
        m->sendPendingData();
        EXPECT_EQ(transport.sent.size(), 2u);
    }
}

TEST_F(UnattendedDelivery, ASendTheTransportRefusesIsRetriedOrDroppedByItsResult)
{
    const struct {
        YxResult result;
        bool kept;
    } rows[] = {{yx::kOutOfMemory, true}, {0xC0030007, true}, {yx::kFailed, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        std::filesystem::remove_all(hostPath(kDirectory));
        auto m = manager();
        ASSERT_EQ(deliver(*m), yx::kOk);
        transport.result = row.result;
        m->sendPendingData();
        EXPECT_EQ(files().size(), row.kept ? 1u : 0u);
        ASSERT_EQ(m->getRecordCount(), row.kept ? 1 : 0);
        if (row.kept) {
            EXPECT_FALSE(m->getRecord(0)->inFlight);
            EXPECT_EQ(m->getRecord(0)->delay, 180000u);
            EXPECT_EQ(m->getRecord(0)->attempts, 0u) << "only sends that went count";
        }
        transport.result = yx::kOk;
    }
}

TEST_F(UnattendedDelivery, DelaysGrowEveryFiveAttemptsAndSaturate)
{
    const struct {
        uint32_t attempts, delay;
    } rows[] = {
        {0, 180000}, {4, 180000}, {9, 180000}, {10, 360000}, {14, 360000}, {15, 540000}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    auto m = manager();
    for (const auto& row : rows) {
        YxDeliveryRecord record;
        record.attempts = row.attempts;
        m->setDeliveryDelay(&record);
        EXPECT_EQ(record.delay, row.delay) << row.attempts << " attempts";
    }
}

TEST_F(UnattendedDelivery, FilesSurviveARestartAndBadOnesAreNeverSent)
{
    {
        auto m = manager();
        ASSERT_EQ(deliver(*m), yx::kOk);
        m->sendPendingData();  // one attempt, then the engine stops
    }
    const std::string good = files().at(0);
    const std::string bytes = hostBytes(std::string(kDirectory) + "/" + good);
    // A version 1 file: no urgent trigger byte (offset 25, after the trigger), else the same.
    std::string v1 = bytes;
    v1[3] = 1;
    v1.erase(25, 1);
    putHostBytes(std::string(kDirectory) + "/yx1.udm", v1);
    // A file an interrupted write left at version 0, one cut short, one of another version.
    std::string zero = bytes;
    zero[3] = 0;
    putHostBytes(std::string(kDirectory) + "/yx2.udm", zero);
    putHostBytes(std::string(kDirectory) + "/yx3.udm", bytes.substr(0, bytes.size() - 3));
    std::string v7 = bytes;
    v7[3] = 7;
    putHostBytes(std::string(kDirectory) + "/yx4.udm", v7);
    putHostBytes(std::string(kDirectory) + "/notes.txt", "not a delivery");

    transport.sent.clear();
    auto m = manager();
    ASSERT_EQ(m->initialize(), yx::kOk);
    EXPECT_EQ(m->initialize(), yx::kInvalidState) << "a second initialize reads nothing";
    ASSERT_EQ(m->getRecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const YxDeliveryRecord* r = m->getRecord(i);
        const bool isV1 = narrow(r->fileName).find("yx1.udm") != std::string::npos;
        EXPECT_EQ(r->urgentTrigger, !isV1);
        EXPECT_EQ(r->attempts, 1u);
        EXPECT_EQ(r->contentId, 4);
        EXPECT_TRUE(r->peer.equals(&kConnector));
    }
    m->sendPendingData();
    ASSERT_EQ(transport.sent.size(), 2u);
    for (const auto& s : transport.sent) {
        EXPECT_EQ(s.bytes, bytesOf(message));
        EXPECT_EQ(s.key, "connector-key-16") << "the key read back from under the store key";
    }
    const auto left = files();
    EXPECT_EQ(std::count(left.begin(), left.end(), "yx2.udm"), 0) << "version 0 deleted";
    EXPECT_EQ(std::count(left.begin(), left.end(), "yx4.udm"), 0) << "an unknown version deleted";
    EXPECT_EQ(std::count(left.begin(), left.end(), "yx3.udm"), 1) << "a short file kept, never sent";
}

// A file cut at every length, or with bytes after its data, is never sent, and kept. A test
// run takes every third length and the last; YX_UDM_CUT_STRIDE=1 takes them all.
TEST_F(UnattendedDelivery, AFileCutAnywhereOrGrownIsNeverSent)
{
    const char* env = std::getenv("YX_UDM_CUT_STRIDE");
    const size_t stride = std::max<long>(env ? std::strtol(env, nullptr, 10) : 3, 1);
    {
        auto m = manager();
        ASSERT_EQ(deliver(*m), yx::kOk);
    }
    const std::string name = std::string(kDirectory) + "/" + files().at(0);
    const std::string bytes = hostBytes(name);
    std::vector<std::string> broken;
    for (size_t length = 0; length < bytes.size(); length += stride)
        broken.push_back(bytes.substr(0, length));
    broken.push_back(bytes.substr(0, bytes.size() - 1));
    broken.push_back(bytes + "x");
    for (const std::string& file : broken) {
        SCOPED_TRACE(std::to_string(file.size()) + " of " + std::to_string(bytes.size()) + " bytes");
        putHostBytes(name, file);
        transport.sent.clear();
        auto m = manager();
        ASSERT_EQ(m->initialize(), yx::kOk);
        m->sendPendingData();
        EXPECT_EQ(m->getRecordCount(), 0);
        EXPECT_TRUE(transport.sent.empty());
        EXPECT_EQ(files().size(), 1u) << "a file that does not read is kept";
    }
}

TEST_F(UnattendedDelivery, TwoDeliveriesGetTwoFilesAndContainsDeliveryFindsThem)
{
    auto m = manager();
    ASSERT_EQ(deliver(*m), yx::kOk);
    ASSERT_EQ(deliver(*m), yx::kOk);
    EXPECT_EQ(files().size(), 2u);
    EXPECT_TRUE(m->containsDelivery(2, &kConnector, 4, 3));
    EXPECT_FALSE(m->containsDelivery(2, &kConnector, 4, 1));
    const YxTransportAddress other(0x1A2B3C, 0x40000011, 0);
    EXPECT_FALSE(m->containsDelivery(2, &other, 4, 3));
    // News from the peer makes a waiting message due at once.
    transport.result = 0xC0030007;
    m->sendPendingData();
    transport.result = yx::kOk;
    m->dataReceivedNotification(&other);
    m->sendPendingData();
    EXPECT_TRUE(transport.sent.empty());
    m->dataReceivedNotification(&kConnector);
    m->sendPendingData();
    EXPECT_EQ(transport.sent.size(), 2u);
    // An unknown token changes nothing.
    int stranger = 0;
    m->sendSucceeded(&kConnector, &stranger);
    m->sendFailed(&kConnector, &stranger, 18);
    m->sendTimedOut(&kConnector, &stranger);
    EXPECT_EQ(m->getRecordCount(), 2);
}

// A file that vanished ends its record: there is nothing left to send.
TEST_F(UnattendedDelivery, ARecordWhoseFileVanishedIsDropped)
{
    auto m = manager();
    ASSERT_EQ(deliver(*m), yx::kOk);
    std::filesystem::remove(hostPath(kDirectory) + "/" + files().at(0));
    m->sendPendingData();
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(m->getRecordCount(), 0);
}

// Two managers whose generators were seeded alike draw the same number for their files' names:
// the second takes the next free one.
TEST_F(UnattendedDelivery, ANameAlreadyTakenGivesTheNextNumber)
{
    YxSecurityUtils::setRandomSource([](unsigned char* buffer, unsigned long length) {
        std::fill(buffer, buffer + length, static_cast<unsigned char>(7));
        return true;
    });
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        YxSecurityUtils alike;
        YxUnattendedDeliveryManager m(&transport, YxString(u"/Home/udm"));
        m.setStoreKey(&alike, storeKey);
        ASSERT_EQ(deliver(m), yx::kOk);
        names.push_back(narrow(m.getRecord(0)->fileName));
    }
    YxSecurityUtils::setRandomSource(nullptr);
    const auto number = [](const std::string& path) {
        const std::string file = path.substr(path.rfind('/') + 3);
        return std::stoul(file.substr(0, file.size() - 4), nullptr, 16);
    };
    EXPECT_EQ(number(names[1]), number(names[0]) + 1) << names[0] << " " << names[1];
    EXPECT_EQ(files().size(), 2u);
}

// A write that fails at each step leaves no file that a later start would send.
TEST_F(UnattendedDelivery, AWriteFailingAtAnyStepLeavesNothingToSend)
{
    for (long step = 1; step < 20; ++step) {
        SCOPED_TRACE(step);
        std::filesystem::remove_all(hostPath(kDirectory));
        transport.sent.clear();
        YxResult r = yx::kOk;
        {
            auto m = manager();
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            r = deliver(*m);
            Kwd::Host::WriteFaults::Reset();
            if (yx::succeeded(r))
                EXPECT_EQ(m->getRecordCount(), 1);
            else
                EXPECT_EQ(m->getRecordCount(), 0);
        }
        auto later = manager();
        ASSERT_EQ(later->initialize(), yx::kOk);
        later->sendPendingData();
        for (const auto& s : transport.sent)
            EXPECT_EQ(s.bytes, bytesOf(message)) << "only a whole message";
        EXPECT_EQ(transport.sent.size(), yx::succeeded(r) ? 1u : 0u);
        if (yx::succeeded(r))
            break;
    }
}

// The process ends at each write step in turn, as a power cut would: what the next start sends
// is the whole message or nothing.
TEST_F(UnattendedDelivery, ACutAtAnyStepSendsTheWholeMessageOrNothing)
{
    bool done = false;
    int cuts = 0;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 30);
        SCOPED_TRACE(step);
        std::filesystem::remove_all(hostPath(kDirectory));
        const bool cut = cutAt(step, [&] {
            auto m = manager();
            return yx::succeeded(deliver(*m));
        });
        done = !cut;
        cuts += cut;
        transport.sent.clear();
        auto later = manager();
        ASSERT_EQ(later->initialize(), yx::kOk);
        later->sendPendingData();
        ASSERT_LE(transport.sent.size(), 1u);
        if (!transport.sent.empty()) {
            EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
        }
        if (done) {
            EXPECT_EQ(transport.sent.size(), 1u) << "a finished delivery is sent";
        }
    }
    EXPECT_GE(cuts, 3) << "the data, its flush and the version are steps of their own";
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// A stored message is sent again after a time-out; each write of that send (the attempts it
// counts in the file) fails or is cut in turn: the next start still holds the message whole
// and sends it once.
TEST_F(UnattendedDelivery, AFaultWhileAStoredMessageIsSentNeverLosesOrCutsIt)
{
    const auto sendAndTimeOut = [&](YxUnattendedDeliveryManager& m) {
        m.sendPendingData();
        if (!transport.sent.empty())
            m.sendTimedOut(&kConnector, transport.sent.back().token);
    };
    const auto expectSentWholeOnceAfterARestart = [&] {
        transport.sent.clear();
        auto later = manager();
        ASSERT_EQ(later->initialize(), yx::kOk);
        later->sendPendingData();
        ASSERT_EQ(transport.sent.size(), 1u) << "the message is kept";
        EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
        EXPECT_EQ(transport.sent[0].key, "connector-key-16");
    };
    for (const bool cut : {false, true}) {
        int faults = 0;
        for (long step = 1;; ++step) {
            SCOPED_TRACE(std::string(cut ? "cut" : "failed") + " at step " + std::to_string(step));
            ASSERT_LT(step, 10);
            std::filesystem::remove_all(hostPath(kDirectory));
            {
                auto m = manager();
                ASSERT_EQ(deliver(*m), yx::kOk);
            }
            transport.sent.clear();
            long steps = 0;
            bool reached = false;
            if (cut) {
                reached = cutAt(step, [&] {
                    auto m = manager();
                    m->initialize();
                    sendAndTimeOut(*m);
                    return true;
                });
            } else {
                auto m = manager();
                ASSERT_EQ(m->initialize(), yx::kOk);
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                sendAndTimeOut(*m);
                steps = Kwd::Host::WriteFaults::Steps();
                Kwd::Host::WriteFaults::Reset();
                reached = steps >= step;
                EXPECT_EQ(m->getRecordCount(), 1) << "a failed count loses nothing";
            }
            expectSentWholeOnceAfterARestart();
            if (!reached)
                break;
            ++faults;
        }
        EXPECT_GE(faults, 1) << "the send writes to the file";
    }
}

// Each read of a restart and of the send that follows (the fields, then the message in
// pieces) fails in turn: the message stays in its file, and the start after sends it whole.
TEST_F(UnattendedDelivery, AReadFailingWhileAStoredMessageIsSentKeepsItWhole)
{
    YxIntArrayMap big;
    big.put(1, YxString(std::u16string(1500, u'x').c_str()));
    message = big;  // three pieces of the file
    int faults = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE("read " + std::to_string(step) + " fails");
        ASSERT_LT(step, 60);
        std::filesystem::remove_all(hostPath(kDirectory));
        {
            auto m = manager();
            ASSERT_EQ(deliver(*m), yx::kOk);
        }
        transport.sent.clear();
        long reads = 0;
        {
            auto m = manager();
            Kwd::Host::ReadFaults::Reset();
            Kwd::Host::ReadFaults::FailAt(step);
            ASSERT_EQ(m->initialize(), yx::kOk);
            m->sendPendingData();
            reads = Kwd::Host::ReadFaults::Steps();
            Kwd::Host::ReadFaults::Reset();
            EXPECT_TRUE(transport.sent.empty() || reads < step) << "a failed read sends nothing";
            if (m->getRecordCount() == 1 && !m->getRecord(0)->inFlight) {
                EXPECT_EQ(m->getRecord(0)->delay, 180000u) << "a passing failure";
                host.Advance(180000);
                m->sendPendingData();
                ASSERT_EQ(transport.sent.size(), 1u) << "sent again after its delay";
            }
        }
        for (const auto& s : transport.sent)
            EXPECT_EQ(s.bytes, bytesOf(message)) << "only a whole message";
        ASSERT_EQ(files().size(), 1u) << "the message is kept";
        transport.sent.clear();
        auto later = manager();
        ASSERT_EQ(later->initialize(), yx::kOk);
        later->sendPendingData();
        ASSERT_EQ(transport.sent.size(), 1u);
        EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
        if (reads < step)
            break;
        ++faults;
    }
    EXPECT_GE(faults, 5) << "the fields and each piece are reads of their own";
}

// Memory runs out at each allocation of storing a message: a store that fails leaves no file
// and no record; one that succeeds is sent whole by the next start.
TEST_F(UnattendedDelivery, MemoryRunningOutWhileStoringLeavesAWholeMessageOrNothing)
{
    YxResult stored = yx::kOk;
    int records = 0;
    const int runs = yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            auto m = manager();
            stored = deliver(*m);
            records = m->getRecordCount();
        },
        [&](bool) {
            SCOPED_TRACE(yx::succeeded(stored) ? "stored" : "refused");
            EXPECT_EQ(records, yx::succeeded(stored) ? 1 : 0);
            EXPECT_EQ(files().size(), yx::succeeded(stored) ? 1u : 0u);
            transport.sent.clear();
            auto later = manager();
            ASSERT_EQ(later->initialize(), yx::kOk);
            later->sendPendingData();
            ASSERT_EQ(transport.sent.size(), yx::succeeded(stored) ? 1u : 0u);
            if (!transport.sent.empty()) {
                EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
            }
            std::filesystem::remove_all(hostPath(kDirectory));
        });
    EXPECT_GT(runs, 3);
}

// Memory runs out at each allocation of a restart and of the send that follows: the message
// stays in its file and goes whole, then or at the next start.
TEST_F(UnattendedDelivery, MemoryRunningOutWhileSendingKeepsTheMessageWhole)
{
    int64_t n = 0;
    for (;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        ASSERT_LT(n, 2000);
        std::filesystem::remove_all(hostPath(kDirectory));
        {
            auto m = manager();
            ASSERT_EQ(deliver(*m), yx::kOk);
        }
        transport.sent.clear();
        bool failed = false;
        {
            auto m = manager();
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            m->initialize();
            m->sendPendingData();
            failed = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            for (const auto& sent : transport.sent)
                EXPECT_EQ(sent.bytes, bytesOf(message)) << "only a whole message";
        }
        ASSERT_EQ(files().size(), 1u) << "the message is kept";
        transport.sent.clear();
        auto later = manager();
        ASSERT_EQ(later->initialize(), yx::kOk);
        later->sendPendingData();
        ASSERT_EQ(transport.sent.size(), 1u);
        EXPECT_EQ(transport.sent[0].bytes, bytesOf(message));
        EXPECT_EQ(transport.sent[0].key, "connector-key-16");
        if (!failed)
            break;
    }
    EXPECT_GT(n, 3);
}

}  // namespace
}  // namespace yx::test
