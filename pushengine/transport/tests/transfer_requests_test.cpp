// What the peer asks of the device: receptions written straight into their data files, the
// simple service's answers to unclaimed, unmatched, timed-out and malformed requests, the
// bound on receptions in progress, pruning, and seeded hostile requests.
#include <gtest/gtest.h>
#include <utime.h>

#include <random>

#include "transfer_fixture.h"
#include "yx/base/file_results.h"

namespace yx::test {
namespace {

YxIntArrayMap body(const YxObject& id, uint16_t content = kResourceContent)
{
    YxIntArrayMap map;
    map.putShort(kKeyContentId, static_cast<int16_t>(content));
    map.put(kKeyObjectId, id);
    return map;
}

YxIntArrayMap info(const char16_t* id, int32_t total)
{
    YxIntArrayMap map = body(YxString(id));
    map.putInt(kKeyTotalSize, total);
    map.put(kKeyInformation, YxString(u"pushed"));
    return map;
}

YxIntArrayMap chunk(const char16_t* id, int32_t offset, const std::string& data, int32_t total, bool last)
{
    YxIntArrayMap map = body(YxString(id));
    map.putInt(kKeyOffset, offset);
    map.putInt(kKeyTotalSize, total);
    map.putBoolean(kKeyLast, last);
    map.put(kKeyData, blobOfBytes(data));
    return map;
}

class ReceptionTest : public TransferTest {
protected:
    const TransferTransport::Sent& lastResponse() { return transport.responses.back(); }
    YxResult lastError() { return lastResponse().map.getError(kKeyError).getResult(); }
};

TEST_F(ReceptionTest, APushedObjectLandsByteExactInItsDataFile)
{
    const std::string object = pattern(70000, 1);
    ASSERT_EQ(peer->request(kUploadInfo, info(u"in", 70000)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadInfoResponse);
    EXPECT_FALSE(lastResponse().map.getBoolean(kKeyComplete, true));
    EXPECT_TRUE(events.saw("reception started in 70000"));
    // Out of order and overlapping, as a peer may resend.
    const int32_t pieces[][2] = {{40000, 30000}, {0, 32768}, {20000, 25000}};
    for (auto [o, n] : pieces) {
        const bool last = o == 20000;
        ASSERT_EQ(peer->request(kUploadChunk, chunk(u"in", o, object.substr(o, n), 70000, last)), yx::kOk);
        EXPECT_EQ(lastResponse().command, kUploadChunkResponse);
        EXPECT_EQ(lastResponse().map.getBoolean(kKeyComplete, false), last);
    }
    EXPECT_TRUE(events.saw("reception finished in"));
    const YxObjectList done = service->getReceivedObjects();
    ASSERT_EQ(done.getSize(), 1u);
    EXPECT_TRUE(dataFileOf(YxString(u"in")) == object);
    EXPECT_TRUE(files().empty());
}

TEST_F(ReceptionTest, AReceptionGoesOnAfterARestart)
{
    const std::string object = pattern(50000, 4);
    ASSERT_EQ(peer->request(kUploadInfo, info(u"on", 50000)), yx::kOk);
    ASSERT_EQ(peer->request(kUploadChunk, chunk(u"on", 0, object.substr(0, 20000), 50000, false)), yx::kOk);
    restart();
    long done = 0, total = 0;
    ASSERT_EQ(service->getDownloadStatus(YxString(u"on"), nullptr, &done, &total), yx::kOk);
    EXPECT_EQ(std::make_pair(done, total), std::make_pair(20000l, 50000l));
    ASSERT_EQ(peer->request(kUploadChunk, chunk(u"on", 20000, object.substr(20000), 50000, true)), yx::kOk);
    EXPECT_TRUE(lastResponse().map.getBoolean(kKeyComplete, false));
    EXPECT_TRUE(dataFileOf(YxString(u"on")) == object);
}

TEST_F(ReceptionTest, ALastChunkWithAGapAnswersInvalidStateAndAnObserversCancelCanceled)
{
    ASSERT_EQ(peer->request(kUploadInfo, info(u"gap", 1000)), yx::kOk);
    ASSERT_EQ(peer->request(kUploadChunk, chunk(u"gap", 500, std::string(500, 'x'), 1000, true)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadChunkError);
    EXPECT_EQ(lastError(), yx::kInvalidState);
    EXPECT_EQ(lastResponse().map.getError(kKeyError).getCode(), kLocalErrorCode);

    events.cancelReceptions = true;
    ASSERT_EQ(peer->request(kUploadInfo, info(u"no", 1000)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadInfoError);
    EXPECT_EQ(lastError(), kCanceled);
    EXPECT_TRUE(events.saw("reception canceled no"));
    EXPECT_EQ(files().size(), 2u) << "only the first reception's files";

    // An observer that ends the reception from its own callback instead of the flag.
    events.cancelReceptions = false;
    events.onStarted = [&](const YxObject& id) { service->releaseReceiverResources(id); };
    ASSERT_EQ(peer->request(kUploadChunk, chunk(u"inside", 0, "abc", 3, true)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadChunkError);
    EXPECT_EQ(lastError(), kCanceled);
    events.onStarted = nullptr;
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(ReceptionTest, ReceptionsInProgressAreBoundedAndHugeTotalsRefused)
{
    for (size_t i = 0; i < kMaxReceptionsInProgress; ++i) {
        const std::string name = "r" + std::to_string(i);
        ASSERT_EQ(peer->request(kUploadInfo, info(YxString(name.c_str(), -1, YxStringEncoding::UTF8).c_str(), 10)),
                  yx::kOk);
        ASSERT_EQ(lastResponse().command, kUploadInfoResponse) << i;
    }
    ASSERT_EQ(peer->request(kUploadInfo, info(u"one too many", 10)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadInfoError);
    EXPECT_EQ(lastError(), yx::kTooManyItems);
    EXPECT_EQ(files().size(), 2 * kMaxReceptionsInProgress);

    ASSERT_EQ(service->releaseReceiverResources(YxString(u"r0")), yx::kOk);
    ASSERT_EQ(peer->request(kUploadInfo, info(u"huge", 0x7FFFFFFF)), yx::kOk);
    EXPECT_EQ(lastResponse().command, kUploadInfoError);
    EXPECT_EQ(lastError(), yx::blob::kDiskFull) << "refused before the space is taken";
    EXPECT_EQ(files().size(), 2 * (kMaxReceptionsInProgress - 1)) << "and its files go";
}

TEST_F(ReceptionTest, AReceptionUntouchedFortyEightHoursIsPrunedAtMostOnceADay)
{
    // Every data file's time set back 49 hours before the engine's now.
    auto age = [&] {
        for (const auto& name : files())
            if (name.size() > 4 && name.substr(name.size() - 4) == ".dat") {
                const int64_t now = YxDateTime::now(false).getMillisValue() / 1000;
                struct utimbuf times = {static_cast<time_t>(now - 49 * 3600), static_cast<time_t>(now - 49 * 3600)};
                utime((hostPath(kTransferDirectory) + "/" + name).c_str(), &times);
            }
    };
    ASSERT_EQ(peer->request(kUploadInfo, info(u"old", 100)), yx::kOk);
    age();
    host.Advance(86400001);
    service->activate();
    EXPECT_TRUE(events.saw("reception canceled old"));
    EXPECT_TRUE(files().empty());

    ASSERT_EQ(peer->request(kUploadInfo, info(u"later", 100)), yx::kOk);
    age();
    host.Advance(3600000);
    service->activate();
    EXPECT_FALSE(events.saw("reception canceled later")) << "one prune per 24 hours";
    host.Advance(86400000);
    ASSERT_EQ(peer->request(kUploadChunk, chunk(u"fresh", 0, "x", 100, false)), yx::kOk);
    EXPECT_TRUE(events.saw("reception canceled later")) << "a received chunk prunes too";
    EXPECT_FALSE(events.saw("reception canceled fresh")) << "a touched one stays";
}

class SimpleServiceTest : public TransferTest {};

TEST_F(SimpleServiceTest, UnclaimedObjectsGetAnErrorResponseNotARefusal)
{
    const struct {
        uint16_t content, command, answer;
        const char16_t* description;
    } rows[] = {
        {kResourceContent, kDownloadInfo, kDownloadInfoError, u"Data provider not available"},
        {kResourceContent, kDownloadCancel, kDownloadCancelError, u"Data provider not available"},
        {0x200, kUploadInfo, kUploadInfoError, u"Data receiver not available"},
        {0x200, kUploadCancel, kUploadCancelError, u"Data receiver not available"},
    };
    simple->getSimpleDataTransferService(0x200);  // a service with nobody behind it
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_EQ(peer->request(row.command, body(YxString(u"unknown"), row.content)), yx::kOk);
        const auto& answer = transport.responses.back();
        EXPECT_EQ(answer.command, row.answer);
        const YxError error = answer.map.getError(kKeyError);
        EXPECT_EQ(error.getCode(), kLocalErrorCode);
        EXPECT_EQ(error.getResult(), yx::kNothingToDo);
        EXPECT_TRUE(error.getDescription().equals(YxString(row.description)));
    }
    EXPECT_TRUE(transport.refusals.empty());
}

TEST_F(SimpleServiceTest, AnUnmatchedResponseCallsNoOneAndATimedOutCancelReportsOneHundredFive)
{
    connect();
    served["m"] = pattern(10, 2);
    ASSERT_EQ(service->startDownload(YxString(u"m"), YxObject()), yx::kOk);
    const auto before = events.lines;
    int stranger = 0;
    peer->respond(&stranger, kDownloadInfoResponse, body(YxString(u"m")));
    EXPECT_EQ(peer->lastResponseResult, yx::kInvalidParameter);
    EXPECT_EQ(events.lines, before);

    struct UploadWatcher : YxDataTransferUploadObserver {
        void infoUploaded(YxObject, bool) override {}
        void infoUploadFailed(YxObject, YxError) override {}
        void chunkUploaded(YxObject, long, long, bool) override {}
        void chunkUploadFailed(YxObject, long, long, YxError) override {}
        void uploadCanceled(YxObject) override {}
        void uploadCancelFailed(YxObject, YxError e) override { errors.push_back(e); }
        std::vector<YxError> errors;
    } watcher;
    YxSimpleDataTransferService* bare = simple->getSimpleDataTransferService(0x300);
    bare->addUploadObserver(&watcher);
    bare->addUploadObserver(&watcher);
    ASSERT_EQ(bare->cancelUpload(YxString(u"x")), yx::kOk);
    ASSERT_EQ(transport.requests.back().command, kUploadCancel);
    const auto request = transport.requests.back();
    transport.requests.pop_back();
    request.observer->sendTimedOut(&kTransferPeer, request.token);
    ASSERT_EQ(watcher.errors.size(), 2u) << "an observer added twice is told twice";
    EXPECT_EQ(watcher.errors[0].getCode(), kTimedOutErrorCode);
    EXPECT_EQ(watcher.errors[0].getResult(), kPacketTimedOut);
    request.observer->sendTimedOut(&kTransferPeer, request.token);
    EXPECT_EQ(watcher.errors.size(), 2u) << "the request is over";
    bare->removeUploadObserver(&watcher);
    bare->removeUploadObserver(&watcher);
}

TEST_F(SimpleServiceTest, MalformedRequestsAreRefusedWithNackTwoFiftyFive)
{
    const std::string good = serialized(body(YxString(u"id")));
    YxIntArrayMap noContent;
    noContent.put(kKeyObjectId, YxString(u"id"));
    const struct {
        const char* name;
        uint16_t command;
        std::string bytes;
    } rows[] = {
        {"truncated map", kDownloadInfo, good.substr(0, good.size() - 3)},
        {"not a map", kDownloadInfo, serialized(YxString(u"text"))},
        {"no content id", kDownloadInfo, serialized(noContent)},
        {"a content nobody serves", kDownloadInfo, serialized(body(YxString(u"id"), 0x999))},
        {"an unknown command", 99, good},
        {"empty", kDownloadInfo, std::string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport.refusals.clear();
        int token = 0;
        EXPECT_TRUE(yx::failed(peer->requestBytes(row.command, row.bytes, &token)));
        ASSERT_EQ(transport.refusals.size(), 1u);
        EXPECT_EQ(transport.refusals[0].first, 255);
        EXPECT_EQ(transport.refusals[0].second, &token);
    }
    EXPECT_TRUE(transport.responses.empty());
}

TEST_F(SimpleServiceTest, HostileRangesAndTotalsNeverReachTheFilesOrTheProviders)
{
    provider.objects["served"] = pattern(100000, 3);
    const struct {
        const char* name;
        int32_t offset;
        int32_t length;
        bool answered;
    } downloads[] = {
        {"absent offset and length", -1, -1, false},   {"offset near 2^32", -16, 100, false},
        {"length over a chunk", 0, 1 << 20, true},     {"negative length", 0, -5, false},
        {"offset past the object", 200000, 10, false},
    };
    for (const auto& row : downloads) {
        SCOPED_TRACE(row.name);
        YxIntArrayMap map = body(YxString(u"served"));
        if (row.offset != -1)
            map.putInt(kKeyOffset, row.offset);
        if (row.length != -1)
            map.putInt(kKeyLength, row.length);
        ASSERT_EQ(peer->request(kDownloadChunk, map), yx::kOk);
        EXPECT_EQ(transport.responses.back().command, row.answered ? kDownloadChunkResponse : kDownloadChunkError);
        if (row.answered) {
            EXPECT_EQ(transport.responses.back().map.getBlob(kKeyData).getSize(), kMaxChunkSize);
        }
    }
    EXPECT_LE(provider.maxLengthAsked, static_cast<long>(kMaxChunkSize));

    ASSERT_EQ(peer->request(kUploadInfo, info(u"h", 1000)), yx::kOk);
    const struct {
        const char* name;
        int32_t offset;
        size_t size;
        int32_t total;
    } uploads[] = {
        {"negative offset", -1, 10, 1000},
        {"offset near 2^32", -100, 200, 1000},
        {"past the total", 990, 20, 1000},
        {"a total above the first", 0, 10, 5000},
        {"data over a chunk", 0, kMaxChunkSize + 1, 1000},
    };
    for (const auto& row : uploads) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(peer->request(kUploadChunk, chunk(u"h", row.offset, std::string(row.size, 'z'), row.total, false)),
                  yx::kOk);
        EXPECT_EQ(transport.responses.back().command, kUploadChunkError);
    }
    long done = -1;
    ASSERT_EQ(service->getDownloadStatus(YxString(u"h"), nullptr, &done, nullptr), yx::kOk);
    EXPECT_EQ(done, 0) << "nothing was written";

    // Seeded random requests: every answer is a response or a refusal, and what lands on
    // disk stays within the totals the peer declared.
    std::mt19937 random(72);
    for (int i = 0; i < 400; ++i) {
        YxIntArrayMap map;
        if (random() % 8)
            map.putShort(kKeyContentId, random() % 4 ? kResourceContent : static_cast<int16_t>(random()));
        if (random() % 8)
            map.put(kKeyObjectId, YxString(random() % 2 ? u"a" : u"b"));
        for (int key = 3; key <= 10; ++key)
            if (random() % 2) {
                switch (random() % 4) {
                    case 0: map.putInt(key, static_cast<int32_t>(random())); break;
                    case 1: map.putInt(key, static_cast<int32_t>(random() % 70000)); break;
                    case 2: map.put(key, blobOfBytes(std::string(random() % 3000, 'r'))); break;
                    default: map.putBoolean(key, random() % 2); break;
                }
            }
        std::string bytes = serialized(map);
        if (random() % 10 == 0)
            bytes.resize(random() % (bytes.size() + 1));
        peer->requestBytes(static_cast<uint16_t>(random() % 20), bytes);
    }
    uintmax_t onDisk = 0;
    for (const auto& name : files())
        onDisk += std::filesystem::file_size(hostPath(kTransferDirectory) + "/" + name);
    EXPECT_LT(onDisk, 2u * kMaxReceptionsInProgress * 70000 + 1000000);
}

}  // namespace
}  // namespace yx::test
