// The upgrade service's records and content 7 on a scripted link: what a check sends, which
// answers complete and which fail, and what a malformed one draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/transport/upgrade_content_handler.h"

using namespace yx::test;
using namespace yx::upgrade;

namespace {

std::string narrowOf(const YxString& text)
{
    std::string out;
    for (const char16_t* p = text.c_str(); p && *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

Bytes wireOf(const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(value.serializeAll(&out), yx::kOk);
    return Bytes(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

const YxTransportAddress kUpgradeService(0x1A2B3C, 7, 0);

class RecordingUpgradeHandler : public YxClientUpgradeContentHandler {
public:
    using YxClientUpgradeContentHandler::YxClientUpgradeContentHandler;
    YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override
    {
        if (!haveVersion)
            return nullptr;
        return new YxCheckUpdateAvailabilityRequest(YxUpgradeVersion{4, 2, 17, 3}, YxUpgradeVersion{1, 0, 5, 0},
                                                    YxString(u"vorn-x1"), YxString(u"prov-9"), YxString(u"en_GB"));
    }
    void checkUpgradeAvailabilityCompletedCallback(void* token, const YxCheckUpdateAvailabilityResponse& r) override
    {
        outcomes.push_back("completed:" + std::to_string(reinterpret_cast<uintptr_t>(token)));
        response = r;
    }
    void checkUpgradeAvailabilityFailedCallback(void* token, const YxError& error) override
    {
        outcomes.push_back("failed:" + std::to_string(reinterpret_cast<uintptr_t>(token)) + ":" +
                           std::to_string(error.isNull() ? -1 : error.getCode()));
    }
    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    void receptionProgressed(YxObject, YxObject, long, long) override {}
    void receptionCanceled(YxObject, YxObject) override {}
    void receptionFinished(YxObject, YxObject) override {}
    void receptionFailed(YxObject, YxObject, YxError) override {}
    void receptionStalled(YxObject, YxObject, YxResult) override {}

    bool haveVersion = true;
    std::vector<std::string> outcomes;
    YxCheckUpdateAvailabilityResponse response;
};

class UpgradeCheck : public Link {
public:
    void SetUp() override
    {
        Link::SetUp();
        upgrade = std::make_unique<RecordingUpgradeHandler>(mux.get(), &settings, 0x1A2B3C, nullptr);
    }
    void TearDown() override { upgrade.reset(); }
    // Sends a check and returns its packet id; the request unit in *unit.
    uint16_t check(uintptr_t token, Bytes* unit = nullptr)
    {
        const uint16_t id = settings.nextPacketId;
        EXPECT_EQ(upgrade->sendCheckUpdateAvailability(0, true, tokenOf(token)), yx::kOk);
        const std::vector<Bytes> units = sentUnits(false);
        EXPECT_EQ(units.size(), 1u);
        if (unit && !units.empty())
            *unit = units[0];
        return id;
    }
    void answer(uint16_t id, const Bytes& payload)
    {
        feed(packet(1, u16(id), kUpgradeService));
        Data response;
        response.packetId = id;
        response.flags = 0x020;
        response.contentId = kUpgradeContent;
        response.commandId = kCheckAvailabilityResponse;
        response.payload = payload;
        feed(response.packet(kUpgradeService));
    }
    static YxIntArrayMap answerWith(int32_t type, int resources)
    {
        YxIntArrayMap record;
        record.put(kLatestBinaryVersion, YxUpgradeVersion{4, 3, 1, 3}.toMap());
        record.put(kLatestBrandVersion, YxUpgradeVersion{1, 0, 6, 0}.toMap());
        record.putInt(kUpdateType, type);
        YxObjectList list;
        for (int i = 0; i < resources; ++i)
            list.addLong((int64_t{5} << 32) + 9 + i);
        record.put(kUpdateResources, list);
        return record;
    }
    std::unique_ptr<RecordingUpgradeHandler> upgrade;
};

}  // namespace

TEST(UpgradeVersion, TextsParseAndPrint)
{
    struct Row {
        const char16_t* text;
        int32_t major, high, low, branch;
    } rows[] = {
        {u"4.2.17 [3]", 4, 2, 17, 3},   {u"1.2", 1, 2, 0, 0},  {u"", 0, 0, 0, 0},
        {u"7.0.12[44] ", 7, 0, 12, 44}, {u" 7.1", 0, 1, 0, 0}, {u"-1.x.3", -1, 0, 3, 0},
        {u"5.6.7 [b9]", 5, 6, 7, 0},
    };
    for (const Row& row : rows) {
        YxUpgradeVersion v = YxUpgradeVersion{9, 9, 9, 9};
        EXPECT_EQ(tokenizeUpgradeVersionString(YxString(row.text), &v), yx::kOk);
        const std::string what = narrowOf(YxString(row.text));
        EXPECT_EQ(v.major, row.major) << what;
        EXPECT_EQ(v.buildHigh, row.high) << what;
        EXPECT_EQ(v.buildLow, row.low) << what;
        EXPECT_EQ(v.branch, row.branch) << what;
    }
    EXPECT_EQ(narrowOf(YxUpgradeVersion{5, 6, 7, 8}.toString()), "5.8.6.0007");
    EXPECT_EQ(narrowOf(YxUpgradeVersion{4, 2, 17, 3}.toString()), "4.3.2.0017");
    EXPECT_EQ(narrowOf(YxUpgradeVersion{1, 0, 123456, 0}.toString()), "1.0.0.123456");
}

TEST(UpgradeRecords, RequestAndResponseReadBack)
{
    YxCheckUpdateAvailabilityRequest request(YxUpgradeVersion{4, 2, 17, 3}, YxUpgradeVersion{1, 0, 5, 2},
                                             YxString(u"p"), YxString(u"q"), YxString(u"de"));
    EXPECT_FALSE(request.getBoolean(kSilent, true));
    request.setSilent(true);
    EXPECT_TRUE(request.getBoolean(kSilent, false));
    EXPECT_EQ(narrowOf(request.getBinaryVersionString()), "4.3.2.0017");
    EXPECT_EQ(narrowOf(request.getBrandVersionString()), "1.2.0.0005");
    EXPECT_EQ(narrowOf(request.toString()),
              "Binary version: 4.2.17 [3] Brand version: 1.0.5 [2] platformId: pprovisioningId: qlocale: de");

    YxCheckUpdateAvailabilityResponse empty{YxIntArrayMap()};
    EXPECT_EQ(empty.getUpdateType(), kNoUpdate) << "no latest binary version: no update, whatever key 3 says";
    EXPECT_EQ(empty.getTotalSize(), -1);
    YxUpgradeVersion v;
    EXPECT_FALSE(empty.getLatestAvailableBinaryVersion(&v));

    YxIntArrayMap partial;
    YxIntArrayMap majorOnly;
    majorOnly.putInt(0, 6);
    partial.put(kLatestBinaryVersion, majorOnly);
    const YxCheckUpdateAvailabilityResponse response(partial);
    EXPECT_EQ(response.getUpdateType(), 0) << "key 1 present, key 3 absent: type 0";
    v = YxUpgradeVersion{9, 9, 9, 9};
    EXPECT_TRUE(response.getLatestAvailableBinaryVersion(&v));
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.buildHigh + v.buildLow + v.branch, 0) << "missing fields are 0, not left over";

    struct Row {
        YxObjectList resources;
        bool hasId;
    };
    YxObjectList none, one, two, text;
    one.addLong(int64_t{3} << 32 | 4);
    two.addLong(1);
    two.addLong(2);
    text.add(YxString(u"7"));
    for (const Row& row :
         {Row{YxObjectList(), false}, Row{none, false}, Row{one, true}, Row{two, false}, Row{text, false}}) {
        YxIntArrayMap record;
        if (!row.resources.isNull())
            record.put(kUpdateResources, row.resources);
        const YxLong id = YxCheckUpdateAvailabilityResponse(record).getAvailableUpgradeId();
        EXPECT_EQ(!id.isNull(), row.hasId);
        if (row.hasId) {
            EXPECT_EQ(id.getValue(), int64_t{3} << 32 | 4);
        }
    }
}

TEST_F(UpgradeCheck, TheRequestCarriesTheBuildAndTheSilentFlag)
{
    Bytes unit;
    check(5, &unit);
    const YxTransportPacketHeader sent(reinterpret_cast<const unsigned char*>(unit.data()) + 2);
    EXPECT_TRUE(sent.getDestination().equals(&kUpgradeService));
    // The body: packet id, flags, descriptor length, then the content.
    const size_t descriptor = static_cast<unsigned char>(unit[25 + 4]);
    ASSERT_EQ(descriptor, 0u) << "no endpoint key on this link: sent plain";
    EXPECT_EQ(bodyU16(unit, 5), kUpgradeContent);
    EXPECT_EQ(bodyU16(unit, 7), kCheckAvailability);
    YxCheckUpdateAvailabilityRequest expected(YxUpgradeVersion{4, 2, 17, 3}, YxUpgradeVersion{1, 0, 5, 0},
                                              YxString(u"vorn-x1"), YxString(u"prov-9"), YxString(u"en_GB"));
    expected.setSilent(true);
    EXPECT_EQ(unit.substr(25 + 9), wireOf(expected));
}

TEST_F(UpgradeCheck, AnswersCompleteOrFailByTypeResourcesAndError)
{
    struct Row {
        const char* what;
        YxIntArrayMap record;
        std::string outcome;
    };
    YxIntArrayMap zeroError = answerWith(0, 1);
    zeroError.put(yx::upgrade::kError, YxError(0));
    YxIntArrayMap realError = answerWith(0, 1);
    realError.put(yx::upgrade::kError, YxError(321));
    YxIntArrayMap noBinary;
    noBinary.putInt(kUpdateType, 0);
    std::vector<Row> rows = {
        {"forced, one resource", answerWith(0, 1), "completed:9"},
        {"choice, one resource", answerWith(1, 1), "completed:9"},
        {"optional, one resource", answerWith(2, 1), "completed:9"},
        {"forced, two resources", answerWith(0, 2), "failed:9:100"},
        {"choice, no resource", answerWith(1, 0), "failed:9:100"},
        {"optional, two resources: no id asked", answerWith(2, 2), "completed:9"},
        {"an error of code 0 is none", zeroError, "completed:9"},
        {"an error under key 0", realError, "failed:9:321"},
        {"no latest binary version: type -1", noBinary, "completed:9"},
    };
    for (const Row& row : rows) {
        upgrade->outcomes.clear();
        answer(check(9), wireOf(row.record));
        EXPECT_EQ(upgrade->outcomes, std::vector<std::string>{row.outcome}) << row.what;
    }
    // The answer's positive acknowledgement went out.
    EXPECT_FALSE(mux->hasPendingData());
}

TEST_F(UpgradeCheck, AMalformedAnswerIsRefusedWithNoCallback)
{
    for (const Bytes& payload : {Bytes("\x07garbage", 8), wireOf(YxString(u"not a map"))}) {
        upgrade->outcomes.clear();
        answer(check(3), payload);
        EXPECT_TRUE(upgrade->outcomes.empty());
        EXPECT_FALSE(mux->hasPendingData()) << "the request's record ends with its answer";
    }
}

TEST_F(UpgradeCheck, NackAndSilenceFailTheCheck)
{
    const uint16_t refused = check(1);
    feed(packet(2, u16(refused) + address(kUpgradeService) + Bytes(1, 23), kUpgradeService));
    check(2);
    advance(120001);
    ASSERT_EQ(upgrade->outcomes.size(), 2u);
    EXPECT_EQ(upgrade->outcomes[0], "failed:1:" + std::to_string(static_cast<int32_t>(0xC005FF17)));
    EXPECT_EQ(upgrade->outcomes[1], "failed:2:105");
}

TEST_F(UpgradeCheck, NoMultiplexerOrNoBuildSendsNothing)
{
    upgrade->haveVersion = false;
    EXPECT_EQ(upgrade->sendCheckUpdateAvailability(0, false, tokenOf(1)), YxResult{0xC0010004});
    EXPECT_TRUE(sentUnits(false).empty());
    RecordingUpgradeHandler alone(nullptr, &settings, 15, nullptr);
    EXPECT_EQ(alone.sendCheckUpdateAvailability(0, false, tokenOf(1)), YxResult{0xC0010007});
    const YxTransportAddress service(15, 7, 0);
    EXPECT_TRUE(alone.getUpgradeServiceAddress()->equals(&service));
}

TEST_F(UpgradeCheck, DataAndRequestsAreRefusedUnacknowledged)
{
    for (const bool request : {false, true}) {
        Data data;
        data.packetId = 40 + request;
        data.flags = request ? 0x010 : 0x001;
        data.contentId = kUpgradeContent;
        data.commandId = kCheckAvailabilityResponse;
        data.payload = wireOf(answerWith(0, 1));
        feed(data.packet(kUpgradeService));
    }
    EXPECT_TRUE(upgrade->outcomes.empty());
}
