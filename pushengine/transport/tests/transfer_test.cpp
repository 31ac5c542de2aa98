// Downloads and uploads of the automated data transfer service against a peer that answers
// from the test's bytes: the chunk bookkeeping, byte-exact data files, the window before and
// after the information, pause, resume, cancel, the refusals it adapts to, a restart half-way
// and a cut at every write of the transfer state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "cut_sweep.h"
#include "kwd/host/read_faults.h"
#include "transfer_fixture.h"

namespace yx::test {
namespace {

using Transfer = YxAutomatedDataTransferServiceImpl::ActiveTransfer;

class ActiveTransferTest : public PortTest {
protected:
    ActiveTransferTest() { engineFile(kTransferDirectory)->createDir(); }
    std::unique_ptr<Transfer> made(YxAutomatedDataTransferServiceImpl::TransferType type, int retries = 0)
    {
        auto t = std::make_unique<Transfer>(YxString(u"/Home/adt/adts0001.nfo"));
        EXPECT_EQ(
            t->initialize(6, type, YxString(u"obj"), YxString(u"mine"), YxString(u"/Home/adt/adts0001.dat"), retries),
            yx::kOk);
        return t;
    }
    std::unique_ptr<Transfer> loaded()
    {
        auto t = std::make_unique<Transfer>(YxString(u"/Home/adt/adts0001.nfo"));
        EXPECT_EQ(t->initialize(), yx::kOk);
        return t;
    }
};

TEST_F(ActiveTransferTest, TheNextChunkIsTheFirstGapOfWrittenAndPendingRanges)
{
    auto t = made(YxAutomatedDataTransferServiceImpl::kDownload);
    uint32_t offset = 0, length = 0;
    bool last = false;
    ASSERT_TRUE(t->findNextChunk(32768, &offset, &length));
    EXPECT_EQ(std::make_pair(offset, length), std::make_pair(0u, 32768u)) << "unknown total, nothing there";
    ASSERT_EQ(t->setTotalSize(100000), yx::kOk);
    ASSERT_EQ(t->chunkReceived(0, blobOfBytes(std::string(32768, 'a')), 100000), yx::kOk);
    ASSERT_EQ(t->chunkReceived(65536, blobOfBytes(std::string(32768, 'c')), 100000), yx::kOk);
    ASSERT_TRUE(t->getNextChunk(32768, &offset, &length, &last));
    EXPECT_EQ(std::make_tuple(offset, length, last), std::make_tuple(32768u, 32768u, false));
    ASSERT_TRUE(t->getNextChunk(32768, &offset, &length, &last));
    EXPECT_EQ(std::make_tuple(offset, length, last), std::make_tuple(98304u, 1696u, true));
    EXPECT_FALSE(t->getNextChunk(32768, &offset, &length, &last)) << "all written or pending";
    EXPECT_EQ(t->pendingChunks.size(), 2u) << "nothing added";
    // A received chunk frees its pending range by offset, whatever its length.
    ASSERT_EQ(t->chunkReceived(98304, blobOfBytes(std::string(1000, 'd')), 100000), yx::kOk);
    EXPECT_EQ(t->pendingChunks.size(), 1u);
    EXPECT_EQ(t->pendingChunks[0].offset, 32768u);

    const struct {
        uint32_t pendingLength, writtenLength, next;
    } rows[] = {{100, 200, 200}, {100, 50, 100}};
    for (const auto& row : rows) {
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        engineFile(kTransferDirectory)->createDir();
        auto u = made(YxAutomatedDataTransferServiceImpl::kDownload);
        ASSERT_EQ(u->chunkReceived(0, blobOfBytes(std::string(row.writtenLength, 'w')), 0), yx::kOk);
        u->pendingChunks.push_back({0, row.pendingLength});
        ASSERT_TRUE(u->findNextChunk(32768, &offset, &length));
        EXPECT_EQ(offset, row.next) << "pending [0," << row.pendingLength << ") written [0," << row.writtenLength
                                    << ")";
    }
}

TEST_F(ActiveTransferTest, MarksAndMetadataSurviveInTheCustomInfoAndSections)
{
    {
        auto t = made(YxAutomatedDataTransferServiceImpl::kUpload, 5);
        ASSERT_EQ(t->setPaused(true), yx::kOk);
        ASSERT_EQ(t->setMetadata(YxString(u"first")), yx::kOk);
        // The same serialised length: the file keeps the first bytes, memory the new object.
        ASSERT_EQ(t->setMetadata(YxString(u"other")), yx::kOk);
        EXPECT_TRUE(t->metadata.equals(YxString(u"other")));
        EXPECT_EQ(t->setMetadata(YxString(u"longer one")), yx::kInvalidParameter);
    }
    const std::string bytes = hostBytes("/Home/adt/adts0001.nfo");
    const uint32_t custom = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
    EXPECT_EQ(custom, 2u | 5u << 4 | 1u << 8) << "type 2, retry 5, paused";
    auto t = loaded();
    EXPECT_EQ(t->type, YxAutomatedDataTransferServiceImpl::kUpload);
    EXPECT_EQ(t->retryCount, 5);
    EXPECT_TRUE(t->paused);
    EXPECT_FALSE(t->canceled);
    EXPECT_EQ(t->builderId, 6);
    EXPECT_TRUE(t->identifier.equals(YxString(u"obj")));
    EXPECT_TRUE(t->localInfo.equals(YxString(u"mine")));
    EXPECT_TRUE(t->metadata.equals(YxString(u"first")));
}

// Takes names 0 to count - 1, each by one of its two files, but `free`.
void takeNames(const std::string& directory, unsigned count, unsigned free = ~0u)
{
    for (unsigned n = 0; n < count; ++n) {
        if (n == free)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "/adts%04x.%s", n, n % 2 ? "nfo" : "dat");
        std::ofstream(directory + name);
    }
}

TEST_F(ActiveTransferTest, FileNamesStopAfterOnePassOverAllSixtyFiveThousand)
{
    YxAutomatedDataTransferServiceTemporaryFileCreator creator(YxString(u"/Home/adt"));
    YxString a, b;
    ASSERT_EQ(creator.getTransferFilenames(a, b, YxObject(), 6), yx::kOk);
    const std::string nfo = narrow(a), dat = narrow(b);
    EXPECT_EQ(nfo.substr(0, 14), "/Home/adt/adts");
    EXPECT_EQ(nfo.substr(18), ".nfo");
    EXPECT_EQ(dat, nfo.substr(0, 18) + ".dat");
    YxAutomatedDataTransferServiceTemporaryFileCreator nowhere(YxString(u"/Home/none"));
    EXPECT_EQ(nowhere.getTransferFilenames(a, b, YxObject(), 6), 0xC0080003u);
    // Filling the directory costs seconds: the whole name space runs on request, 16 names in CI.
    const unsigned count = sweepStride() == 1 ? YxAutomatedDataTransferServiceTemporaryFileCreator::kNameCount : 16;
    YxAutomatedDataTransferServiceTemporaryFileCreator narrowed(YxString(u"/Home/adt"), count);
    takeNames(hostPath(kTransferDirectory), count);
    for (int draw = 0; draw < 8; ++draw)  // whatever the random start
        EXPECT_EQ(narrowed.getTransferFilenames(a, b, YxObject(), 6), kNoFreeName);
}

// With one name left anywhere, every random start finds it: the pass wraps round.
TEST_F(ActiveTransferTest, TheOneFreeNameIsFoundFromAnyStart)
{
    constexpr unsigned kCount = 16;
    YxAutomatedDataTransferServiceTemporaryFileCreator creator(YxString(u"/Home/adt"), kCount);
    for (unsigned free : {0u, 7u, kCount - 1}) {
        SCOPED_TRACE(free);
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        engineFile(kTransferDirectory)->createDir();
        takeNames(hostPath(kTransferDirectory), kCount, free);
        char expected[16];
        std::snprintf(expected, sizeof expected, "adts%04x.nfo", free);
        for (int draw = 0; draw < 8; ++draw) {
            YxString a, b;
            ASSERT_EQ(creator.getTransferFilenames(a, b, YxObject(), 6), yx::kOk);
            EXPECT_EQ(narrow(a), "/Home/adt/" + std::string(expected));
        }
    }
}

class DownloadTest : public TransferTest {};

TEST_F(DownloadTest, DataFilesHoldThePeersBytesWithOneRequestBeforeTheInformationAndFourAfter)
{
    const size_t sizes[] = {0, 1, 32768, 100000, 5 * 1024 * 1024};
    connect();
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string name = "object-" + std::to_string(size);
        const YxString id(name.c_str(), -1, YxStringEncoding::UTF8);
        served[name] = pattern(size, static_cast<unsigned>(size));
        peer->maxChunksInFlight[0] = 0;
        ASSERT_EQ(service->startDownload(id, YxString(u"local")), yx::kOk);
        EXPECT_EQ(peer->requestsOf(kDownloadInfo), 1u);
        EXPECT_EQ(peer->chunksInFlight(false), 1u) << "the first chunk goes with the information";
        EXPECT_EQ(service->startDownload(id, YxString(u"local")), yx::kNothingToDo) << "already running";
        peer->answerOne();  // the information
        EXPECT_EQ(peer->chunksInFlight(false), size <= 32768 ? 1u : std::min<size_t>(4, (size + 32767) / 32768));
        peer->answerAll();
        EXPECT_LE(peer->maxChunksInFlight[0], 4u);
        EXPECT_TRUE(events.saw("reception finished " + name)) << ::testing::PrintToString(events.lines);
        EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "reception finished " + name), 1);
        long done = -1, total = -1;
        bool paused = true;
        ASSERT_EQ(service->getDownloadStatus(id, &paused, &done, &total), yx::kOk);
        EXPECT_EQ(done, static_cast<long>(size));
        EXPECT_EQ(total, static_cast<long>(size));
        YxObject local, meta;
        YxInputStream* data = nullptr;
        long length = -1;
        ASSERT_EQ(service->getReceivedData(id, &local, &meta, &data, &length), yx::kOk);
        EXPECT_TRUE(meta.equals(YxString(u"info")));
        EXPECT_TRUE(local.equals(YxString(u"local")));
        EXPECT_EQ(length, static_cast<long>(size));
        delete data;
        const std::string bytes = dataFileOf(id);
        EXPECT_EQ(bytes.size(), size);
        EXPECT_TRUE(bytes == served[name]) << "byte for byte";
    }
    EXPECT_TRUE(files().empty()) << "consumed: the transfer files are gone";
}

TEST_F(DownloadTest, AChunkAnsweredBeforeTheInformationStillFinishesTheDownloadOnce)
{
    served["early"] = pattern(100, 15);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"early"), YxObject()), yx::kOk);
    ASSERT_EQ(transport.requests.size(), 2u);
    std::swap(transport.requests[0], transport.requests[1]);  // the chunk's answer first
    peer->answerAll();
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "reception finished early"), 1)
        << ::testing::PrintToString(events.lines);
    EXPECT_TRUE(dataFileOf(YxString(u"early")) == served["early"]);
}

TEST_F(DownloadTest, AnEngineStoppedHalfWayAsksOnlyForTheMissingRanges)
{
    served["big"] = pattern(300000, 4);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"big"), YxObject()), yx::kOk);
    for (int i = 0; i < 4; ++i)
        peer->answerOne();  // the information and three chunks
    const auto asked = peer->chunkRequests;
    restart();
    EXPECT_TRUE(service->hasPendingDownloads());
    peer->chunkRequests.clear();
    connect();
    peer->answerAll();
    ASSERT_TRUE(events.saw("reception finished big"));
    for (auto [o, l] : peer->chunkRequests)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(o + l <= asked[i].first || o >= asked[i].first + asked[i].second)
                << "asked again for [" << o << ", +" << l << ")";
    EXPECT_TRUE(dataFileOf(YxString(u"big")) == served["big"]);
}

TEST_F(DownloadTest, PauseHoldsTheRequestsAndResumeContinuesThem)
{
    served["p"] = pattern(200000, 5);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"p"), YxObject()), yx::kOk);
    peer->answerOne();
    ASSERT_EQ(service->pauseDownload(YxString(u"p")), yx::kOk);
    EXPECT_EQ(service->pauseDownload(YxString(u"p")), yx::kNothingToDo);
    peer->answerAll();  // what was in flight still lands
    const size_t asked = peer->chunkRequests.size();
    EXPECT_LT(asked, 7u) << "no new request while paused";
    restart();
    connect();
    bool paused = false;
    ASSERT_EQ(service->getDownloadStatus(YxString(u"p"), &paused, nullptr, nullptr), yx::kOk);
    EXPECT_TRUE(paused) << "the mark is in the file";
    EXPECT_TRUE(transport.requests.empty());
    ASSERT_EQ(service->startDownload(YxString(u"p"), YxObject()), yx::kOk) << "a second start resumes";
    EXPECT_EQ(service->resumeDownload(YxString(u"p")), yx::kNothingToDo);
    peer->answerAll();
    EXPECT_TRUE(dataFileOf(YxString(u"p")) == served["p"]);
    EXPECT_EQ(service->pauseDownload(YxString(u"gone")), yx::kNotFound);
}

TEST_F(DownloadTest, CancelBeforeAnyRequestIsLocalAfterOneItWaitsForThePeer)
{
    served["c"] = pattern(100000, 6);
    ASSERT_EQ(service->startDownload(YxString(u"c"), YxObject()), yx::kOk) << "not connected: nothing goes";
    EXPECT_TRUE(transport.requests.empty());
    EXPECT_TRUE(events.saw("reception started c -1"));
    EXPECT_EQ(files().size(), 2u);
    EXPECT_EQ(service->cancelDownload(YxString(u"c")), yx::kNothingToDo);
    EXPECT_TRUE(events.saw("reception canceled c"));
    EXPECT_TRUE(files().empty());

    connect();
    ASSERT_EQ(service->startDownload(YxString(u"c"), YxObject()), yx::kOk);
    EXPECT_EQ(service->cancelDownload(YxString(u"c")), yx::kOk);
    EXPECT_EQ(peer->requestsOf(kDownloadCancel), 1u);
    EXPECT_EQ(service->cancelDownload(YxString(u"c")), yx::kNothingToDo) << "one cancel at a time";
    EXPECT_EQ(files().size(), 2u) << "kept until the peer confirms";
    peer->answerAll();
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(service->hasPendingDownloads());
    EXPECT_EQ(service->cancelDownload(YxString(u"c")), yx::kNotFound);
}

TEST_F(DownloadTest, ACanceledMarkSurvivesARestartAndTheCancelGoesAgain)
{
    served["k"] = pattern(100000, 18);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"k"), YxObject()), yx::kOk);
    peer->answerOne();  // the information: it has reached the peer
    ASSERT_EQ(service->cancelDownload(YxString(u"k")), yx::kOk);
    restart();  // the cancel request is lost with the link
    ASSERT_TRUE(service->hasPendingDownloads());
    connect();
    EXPECT_EQ(peer->requestsOf(kDownloadCancel), 1u) << "sent again at the first pump";
    EXPECT_EQ(peer->requestsOf(kDownloadChunk), 0u);
    peer->answerAll();
    EXPECT_TRUE(events.saw("reception canceled k"));
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloadTest, ACutAtEveryWriteOfTheTransferStateLosesNothingAfterARestart)
{
    served["cut"] = pattern(150000, 7);
    auto workload = [&] {
        connect();
        if (yx::failed(service->startDownload(YxString(u"cut"), YxObject())))
            return false;
        peer->answerAll();
        return true;
    };
    long steps = 0;
    {
        Kwd::Host::WriteFaults::Reset();
        workload();
        steps = Kwd::Host::WriteFaults::Steps();
        ASSERT_TRUE(dataFileOf(YxString(u"cut")) == served["cut"]);
    }
    ASSERT_GT(steps, 20);
    for (long step = 1; step <= steps; step += sweepStride()) {
        SCOPED_TRACE(step);
        stop();
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        start();
        ASSERT_TRUE(cutAt(step, workload));
        restart();
        connect();
        // What a cut left loads and completes, or was never a transfer and starts afresh.
        if (!service->hasPendingDownloads()) {
            ASSERT_EQ(service->startDownload(YxString(u"cut"), YxObject()), yx::kOk);
        }
        peer->answerAll();
        EXPECT_TRUE(dataFileOf(YxString(u"cut")) == served["cut"]);
    }
}

TEST_F(DownloadTest, AFailedWriteOrReadAtEveryStepIsReportedAndNothingWrongIsKept)
{
    served["f"] = pattern(100000, 17);
    long writes = 0;
    {
        Kwd::Host::WriteFaults::Reset();
        connect();
        ASSERT_EQ(service->startDownload(YxString(u"f"), YxObject()), yx::kOk);
        peer->answerAll();
        writes = Kwd::Host::WriteFaults::Steps();
        ASSERT_TRUE(dataFileOf(YxString(u"f")) == served["f"]);
    }
    for (long step = 1; step <= writes; step += sweepStride()) {
        SCOPED_TRACE("failed write " + std::to_string(step));
        stop();
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        events.lines.clear();
        start();
        connect();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult r = service->startDownload(YxString(u"f"), YxObject());
        peer->answerAll();
        Kwd::Host::WriteFaults::Reset();
        const bool finished = events.saw("reception finished f");
        // The failure is told: refused at the start or the transfer failed; else it finished.
        EXPECT_TRUE(finished || yx::failed(r) || events.saw("reception failed f " + std::to_string(yx::kFailed)) ||
                    std::any_of(events.lines.begin(), events.lines.end(),
                                [](const std::string& l) { return l.rfind("reception failed f", 0) == 0; }))
            << ::testing::PrintToString(events.lines);
        if (finished) {
            EXPECT_TRUE(dataFileOf(YxString(u"f")) == served["f"]);
        }
        // Whatever is left loads after a restart and finishes right, or is started afresh.
        restart();
        connect();
        if (!service->hasPendingDownloads()) {
            ASSERT_EQ(service->startDownload(YxString(u"f"), YxObject()), yx::kOk);
        }
        peer->answerAll();
        if (!finished) {
            EXPECT_TRUE(dataFileOf(YxString(u"f")) == served["f"]);
        }
    }
    // Reads: a transfer file that cannot be read at start-up is left alone, never half-loaded.
    {
        stop();
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        start();
        connect();
        ASSERT_EQ(service->startDownload(YxString(u"f"), YxObject()), yx::kOk);
        for (int i = 0; i < 3; ++i)
            peer->answerOne();
        Kwd::Host::ReadFaults::Reset();
        restart();
        const long reads = Kwd::Host::ReadFaults::Steps();
        for (long step = 1; step <= reads; ++step) {
            SCOPED_TRACE("failed read " + std::to_string(step));
            stop();
            Kwd::Host::ReadFaults::Reset();
            Kwd::Host::ReadFaults::FailAt(step);
            start();
            Kwd::Host::ReadFaults::Reset();
            long done = 0;
            if (service->hasPendingDownloads()) {
                EXPECT_EQ(service->getDownloadStatus(YxString(u"f"), nullptr, &done, nullptr), yx::kOk);
            }
        }
        restart();
        connect();
        ASSERT_TRUE(service->hasPendingDownloads()) << "the failed reads changed nothing on disk";
        peer->answerAll();
        EXPECT_TRUE(dataFileOf(YxString(u"f")) == served["f"]);
    }
}

TEST_F(DownloadTest, DamagedOrForeignTransferFilesAreLeftAloneAtStartUp)
{
    served["ok"] = pattern(1000, 19);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"ok"), YxObject()), yx::kOk);
    stop();
    const auto good = files();
    ASSERT_EQ(good.size(), 2u);
    const std::string nfo = std::string(kTransferDirectory) + "/" + good[1];
    const std::string bytes = hostBytes(nfo);
    auto withWord = [&](size_t at, uint32_t v) {
        std::string b = bytes;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"adts0a01.nfo", withWord(24, 0x100)},       // another service's
        {"adts0a02.nfo", withWord(28, 7)},           // an unknown type
        {"adts0a03.nfo", withWord(28, 2)},           // an upload whose data lives in a file
        {"adts0a04.nfo", bytes.substr(0, 56)},       // a header without sections
        {"adts0a05.nfo", withWord(48, 0x7FFFFF00)},  // a first section past its end
        {"adts0a06.nfo", std::string(300, '\x81')},  // not a builder file
        {"notes.nfo", bytes},                        // not a transfer name
    };
    for (const auto& row : rows)
        putHostBytes(std::string(kTransferDirectory) + "/" + row.name, row.bytes);
    std::filesystem::create_directory(hostPath(kTransferDirectory) + "/adts0a07.nfo");
    const auto before = files();
    start();
    const YxObjectList loaded = service->getPendingDownloads();
    ASSERT_EQ(loaded.getSize(), 1u) << "only the good one, once";
    EXPECT_TRUE(loaded.getAt(0).equals(YxString(u"ok")));
    EXPECT_FALSE(service->hasPendingUploads());
    EXPECT_EQ(files(), before) << "nothing of another's is touched";
}

class SmallStorageTest : public TransferTest {
protected:
    SmallStorageTest() : TransferTest("[storage]\nHome=200000\n") {}
};

TEST_F(SmallStorageTest, ATotalBeyondFreeStorageFailsAsDiskFullAndLeavesNoFiles)
{
    served["huge"] = pattern(1 << 20, 14);
    connect();
    ASSERT_EQ(service->startDownload(YxString(u"huge"), YxObject()), yx::kOk);
    peer->answerAll();
    EXPECT_TRUE(events.saw("reception failed huge " + std::to_string(yx::blob::kDiskFull)))
        << ::testing::PrintToString(events.lines);
    EXPECT_TRUE(files().empty());
    EXPECT_LE(peer->chunkRequests.size(), 1u) << "nothing more is asked for";
}

class UploadTest : public TransferTest {};

TEST_F(UploadTest, NoChunkGoesBeforeTheInformationIsAcknowledgedAndThePeerHoldsTheBytes)
{
    provider.objects["up"] = pattern(140000, 8);
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"up"), YxString(u"l")), yx::kOk);
    EXPECT_TRUE(events.saw("transmission started up 140000"));
    EXPECT_EQ(peer->requestsOf(kUploadInfo), 1u);
    EXPECT_EQ(peer->chunksInFlight(true), 0u);
    peer->answerOne();
    EXPECT_EQ(peer->chunksInFlight(true), 4u);
    peer->answerAll();
    EXPECT_LE(peer->maxChunksInFlight[1], 4u);
    EXPECT_TRUE(events.saw("transmission finished up"));
    EXPECT_TRUE(received["up"] == provider.objects["up"]);
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(service->hasPendingUploads());
}

TEST_F(UploadTest, ACompleteAnswerToTheInformationEndsAtOnce)
{
    provider.objects["done"] = pattern(50000, 9);
    peer->infoComplete = true;
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"done"), YxObject()), yx::kOk);
    peer->answerAll();
    EXPECT_TRUE(events.saw("transmission finished done"));
    EXPECT_TRUE(peer->chunkRequests.empty());
    EXPECT_EQ(provider.dataRequests, 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(UploadTest, AnEmptyObjectFinishesOnceItsInformationIsAcknowledged)
{
    provider.objects["empty"] = std::string();
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"empty"), YxObject()), yx::kOk);
    peer->answerAll();
    EXPECT_TRUE(events.saw("transmission finished empty")) << ::testing::PrintToString(events.lines);
    EXPECT_TRUE(peer->chunkRequests.empty());
    EXPECT_TRUE(files().empty());
}

TEST_F(UploadTest, AnUploadStoppedHalfWaySendsOnlyWhatThePeerHasNotAcknowledged)
{
    provider.objects["half"] = pattern(200000, 16);
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"half"), YxObject()), yx::kOk);
    for (int i = 0; i < 4; ++i)
        peer->answerOne();  // the information and three chunks
    const auto acknowledged = peer->chunkRequests;
    restart();
    ASSERT_TRUE(service->hasPendingUploads());
    peer->chunkRequests.clear();
    connect();
    EXPECT_EQ(peer->requestsOf(kUploadInfo), 0u) << "the information was acknowledged before";
    peer->answerAll();
    EXPECT_TRUE(events.saw("transmission finished half"));
    for (auto [o, l] : peer->chunkRequests)
        for (const auto& done : acknowledged)
            EXPECT_TRUE(o + l <= done.first || o >= done.first + done.second) << "sent again: " << o;
    EXPECT_TRUE(received["half"] == provider.objects["half"]);
}

TEST_F(UploadTest, NackSixtyFiveHalvesTheChunkDownToOneKibibyteAndTheSixthFails)
{
    provider.objects["n"] = pattern(70000, 10);
    peer->nack65Above = 1;  // every chunk is too large
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"n"), YxObject()), yx::kOk);
    peer->answerOne();  // the information
    std::vector<uint32_t> sizes;
    while (peer->answerOne())
        if (sizes.empty() || sizes.back() != service->getChunkSize())
            sizes.push_back(service->getChunkSize());
    EXPECT_EQ(sizes, (std::vector<uint32_t>{16384, 8192, 4096, 2048, 1024}));
    EXPECT_TRUE(events.saw("transmission failed n " + std::to_string(0xC005FF00u | 65)));
    EXPECT_TRUE(files().empty());
}

TEST_F(UploadTest, TwoNackTwentyOnesLowerTheWindowToTwoRestoredAfterFiveMinutes)
{
    provider.objects["w"] = pattern(400000, 11);
    peer->nack21 = 2;
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"w"), YxObject()), yx::kOk);
    peer->answerOne();
    peer->answerOne();
    peer->answerOne();
    EXPECT_EQ(service->getWindow(), 2);
    peer->maxChunksInFlight[1] = 0;
    for (int i = 0; i < 3; ++i)
        peer->answerOne();
    EXPECT_LE(peer->maxChunksInFlight[1], 2u);
    host.Advance(300001);
    peer->answerAll();
    EXPECT_EQ(service->getWindow(), 4);
    EXPECT_EQ(peer->maxChunksInFlight[1], 4u);
    EXPECT_TRUE(received["w"] == provider.objects["w"]);
}

// Three downloads and two uploads at once, under each refusal: at no moment more than four
// chunk requests in flight per direction (two once lowered), and every byte lands.
TEST_F(UploadTest, ManyTransfersAtOnceShareTheWindowOfEachDirection)
{
    struct Case {
        const char* name;
        uint32_t nack65Above;
        int nack21;
        size_t window;  // most in flight after the refusals
    };
    const Case cases[] = {{"plain", 0, 0, 4}, {"NACK 65 above 8 KiB", 8192, 0, 4}, {"two NACK 21", 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        peer->nack65Above = c.nack65Above;
        peer->nack21 = c.nack21;
        connect();
        const std::string tag = std::to_string(c.nack65Above + c.nack21);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "down" + std::to_string(i) + "-" + tag;
            served[name] = pattern(150000 + 1000 * i, 30 + i);
            ASSERT_EQ(service->startDownload(YxString(name.c_str(), -1, YxStringEncoding::UTF8), YxObject()), yx::kOk);
        }
        for (int i = 0; i < 2; ++i) {
            const std::string name = "up" + std::to_string(i) + "-" + tag;
            provider.objects[name] = pattern(120000 + 1000 * i, 40 + i);
            ASSERT_EQ(service->startUpload(YxString(name.c_str(), -1, YxStringEncoding::UTF8), YxObject()), yx::kOk);
        }
        // Once lowered, what is in flight drains: no request goes while the window is full.
        size_t before[2] = {0, 0};
        peer->maxChunksInFlight[0] = peer->maxChunksInFlight[1] = 0;
        while (peer->answerOne()) {
            for (int d = 0; d < 2; ++d) {
                const size_t now = peer->chunksInFlight(d == 1);
                if (now > before[d]) {
                    EXPECT_LE(now, peer->nack21 == 0 ? c.window : 4u) << (d ? "uploads" : "downloads");
                }
                before[d] = now;
            }
        }
        EXPECT_LE(peer->maxChunksInFlight[0], 4u);
        EXPECT_LE(peer->maxChunksInFlight[1], 4u);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "down" + std::to_string(i) + "-" + tag;
            EXPECT_TRUE(events.saw("reception finished " + name)) << name;
            EXPECT_TRUE(dataFileOf(YxString(name.c_str(), -1, YxStringEncoding::UTF8)) == served[name]) << name;
        }
        for (int i = 0; i < 2; ++i) {
            const std::string name = "up" + std::to_string(i) + "-" + tag;
            EXPECT_TRUE(received[name] == provider.objects[name]) << name;
        }
    }
}

// A transfer that fails for good goes at once, but its other chunk requests are still at the
// relay until answered: they keep their places in the window, so the next transfer waits.
TEST_F(UploadTest, AFailedTransfersRequestsStillInFlightKeepTheirPlacesInTheWindow)
{
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "uploads" : "downloads");
        restart();
        connect();
        const std::string failing = upload ? "up-fails" : "down-fails", next = upload ? "up-next" : "down-next";
        std::map<std::string, std::string>& objects = upload ? provider.objects : served;
        objects[failing] = pattern(200000, 50);
        objects[next] = pattern(150000, 51);
        peer->failChunksOf = failing;
        for (const std::string& name : {failing, next}) {
            const YxString id(name.c_str(), -1, YxStringEncoding::UTF8);
            ASSERT_EQ(upload ? service->startUpload(id, YxObject()) : service->startDownload(id, YxObject()), yx::kOk);
        }
        peer->maxChunksInFlight[0] = peer->maxChunksInFlight[1] = 0;
        peer->answerAll();
        EXPECT_LE(peer->maxChunksInFlight[upload ? 1 : 0], 4u);
        EXPECT_TRUE(events.saw((upload ? "transmission failed " : "reception failed ") + failing + " " +
                               std::to_string(yx::kFailed)));
        if (upload) {
            EXPECT_TRUE(events.saw("transmission finished " + next));
            EXPECT_TRUE(received[next] == provider.objects[next]);
        } else {
            EXPECT_TRUE(events.saw("reception finished " + next));
            EXPECT_TRUE(dataFileOf(YxString(next.c_str(), -1, YxStringEncoding::UTF8)) == served[next]);
        }
    }
}

// However a transfer goes with its requests at the relay (failed for good, cancelled through the
// peer, restarted on "Invalid state" under the same identifier) and however those requests end
// (answered, refused, timed out), the window never holds more than four, and each of them gives
// its place back once: the next transfer reaches four in flight and lands byte-exact.
TEST_F(UploadTest, TheWindowHoldsHoweverAGoneTransfersRequestsEnd)
{
    enum class Gone { kFailed, kCanceled, kRestarted };
    enum class End { kAnswered, kRefused, kTimedOut };
    for (const bool upload : {false, true})
        for (const Gone gone : {Gone::kFailed, Gone::kCanceled, Gone::kRestarted})
            for (const End end : {End::kAnswered, End::kRefused, End::kTimedOut}) {
                if (gone == Gone::kRestarted && !upload)
                    continue;  // only an upload restarts
                const std::string tag = std::to_string(upload) + std::to_string(static_cast<int>(gone)) +
                                        std::to_string(static_cast<int>(end));
                SCOPED_TRACE(tag);
                restart();
                connect();
                const std::string first = "gone" + tag, next = "next" + tag;
                std::map<std::string, std::string>& objects = upload ? provider.objects : served;
                objects[first] = pattern(100000, 60);  // four chunks: all in flight at once
                objects[next] = pattern(300000, 61);
                const uint16_t chunk = upload ? kUploadChunk : kDownloadChunk;
                auto isChunkOf = [&](const TransferTransport::Sent& s, const std::string& name) {
                    return s.command == chunk && nameOf(s.map.get(kKeyObjectId)) == name;
                };
                auto inFlightOf = [&](const std::string& name) {
                    return std::count_if(transport.requests.begin(), transport.requests.end(),
                                         [&](const auto& s) { return isChunkOf(s, name); });
                };
                // Takes the request out of the transport, the last of the first object's chunks or
                // the first of the given command's.
                auto take = [&](uint16_t command) {
                    auto at = std::find_if(transport.requests.begin(), transport.requests.end(),
                                           [&](const auto& s) { return s.command == command; });
                    if (command == chunk) {
                        auto last = std::find_if(transport.requests.rbegin(), transport.requests.rend(),
                                                 [&](const auto& s) { return isChunkOf(s, first); });
                        at = std::prev(last.base());
                    }
                    const TransferTransport::Sent taken = *at;
                    transport.requests.erase(at);
                    return taken;
                };
                auto answerNow = [&](const TransferTransport::Sent& request) {
                    transport.requests.push_front(request);
                    peer->answerOne();
                };
                for (const std::string& name : {first, next}) {
                    const YxString id(name.c_str(), -1, YxStringEncoding::UTF8);
                    ASSERT_EQ(upload ? service->startUpload(id, YxObject()) : service->startDownload(id, YxObject()),
                              yx::kOk);
                }
                while (inFlightOf(first) < 4 && peer->answerOne()) {
                }
                ASSERT_EQ(inFlightOf(first), 4);
                const YxString firstId(first.c_str(), -1, YxStringEncoding::UTF8);
                if (gone == Gone::kFailed) {
                    peer->failChunksOf = first;
                    answerNow(take(chunk));
                    peer->failChunksOf.clear();
                } else if (gone == Gone::kCanceled) {
                    ASSERT_EQ(upload ? service->cancelUpload(firstId) : service->cancelDownload(firstId), yx::kOk);
                    answerNow(take(upload ? kUploadCancel : kDownloadCancel));
                } else {
                    peer->invalidStateOnLast = 1;
                    answerNow(take(chunk));
                }
                std::vector<TransferTransport::Sent> old;
                for (const auto& s : transport.requests)
                    if (isChunkOf(s, first))
                        old.push_back(s);
                ASSERT_EQ(old.size(), gone == Gone::kCanceled ? 4u : 3u);
                peer->noteInFlight();
                for (const auto& request : old) {
                    transport.requests.erase(std::find_if(transport.requests.begin(), transport.requests.end(),
                                                          [&](const auto& s) { return s.token == request.token; }));
                    if (end == End::kAnswered)
                        answerNow(request);
                    else if (end == End::kRefused)
                        request.observer->sendFailed(&kTransferPeer, request.token, 255);
                    else
                        request.observer->sendTimedOut(&kTransferPeer, request.token);
                    peer->noteInFlight();
                }
                EXPECT_LE(peer->maxChunksInFlight[upload ? 1 : 0], 4u) << "while the gone requests ended";
                peer->maxChunksInFlight[0] = peer->maxChunksInFlight[1] = 0;
                peer->answerAll();
                EXPECT_EQ(peer->maxChunksInFlight[upload ? 1 : 0], 4u) << "every place given back";
                const YxString nextId(next.c_str(), -1, YxStringEncoding::UTF8);
                if (upload) {
                    EXPECT_TRUE(received[next] == provider.objects[next]);
                    if (gone == Gone::kRestarted) {
                        EXPECT_TRUE(received[first] == provider.objects[first]) << "the restart lands";
                    }
                } else {
                    EXPECT_TRUE(dataFileOf(nextId) == served[next]);
                }
            }
}

// The two directions differ in two answers: a resumed download's failed pump is classified
// (here: it fails for good) while a resumed upload's is only returned, the upload kept; and a
// download whose information failed for good restarts no other transfer, an upload's does.
TEST_F(UploadTest, AFailedResumeOrInformationIsHandledAsItsDirectionSays)
{
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        restart();
        connect();
        const std::string name = upload ? "resumed-up" : "resumed-down";
        const YxString id(name.c_str(), -1, YxStringEncoding::UTF8);
        (upload ? provider.objects : served)[name] = pattern(70000, 70);
        ASSERT_EQ(upload ? service->startUpload(id, YxObject()) : service->startDownload(id, YxObject()), yx::kOk);
        ASSERT_EQ(upload ? service->pauseUpload(id) : service->pauseDownload(id), yx::kOk);
        peer->answerAll();
        transport.refuseSends = yx::kFailed;
        EXPECT_EQ(upload ? service->resumeUpload(id) : service->resumeDownload(id), yx::kFailed);
        transport.refuseSends = yx::kOk;
        const std::string failed =
            (upload ? "transmission failed " : "reception failed ") + name + " " + std::to_string(yx::kFailed);
        long done = 0, total = 0;
        if (upload) {
            EXPECT_FALSE(events.saw(failed));
            EXPECT_EQ(service->getUploadStatus(id, nullptr, &done, &total), yx::kOk) << "the upload stays";
            automated->setConnectionAvailable(false);
            automated->setConnectionAvailable(true);
            peer->answerAll();
            EXPECT_TRUE(received[name] == provider.objects[name]);
        } else {
            EXPECT_TRUE(events.saw(failed));
            EXPECT_EQ(service->getDownloadStatus(id, nullptr, &done, &total), yx::kNotFound);
        }
    }
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload's information" : "download's information");
        stop();
        std::filesystem::remove_all(hostPath(kTransferDirectory));  // only this round's transfers
        start();
        connect();
        const std::string waiting = upload ? "waiting-1" : "waiting-0", refused = upload ? "refused-1" : "refused-0";
        provider.objects[waiting] = pattern(5000, 71);
        transport.refuseSends = yx::kBufferFull;  // the waiting upload stalls with nothing in flight
        ASSERT_EQ(service->startUpload(YxString(waiting.c_str(), -1, YxStringEncoding::UTF8), YxObject()), yx::kOk);
        transport.refuseSends = yx::kOk;
        (upload ? provider.objects : served)[refused] = pattern(5000, 72);
        const YxString refusedId(refused.c_str(), -1, YxStringEncoding::UTF8);
        ASSERT_EQ(upload ? service->startUpload(refusedId, YxObject()) : service->startDownload(refusedId, YxObject()),
                  yx::kOk);
        const uint16_t info = upload ? kUploadInfo : kDownloadInfo;
        auto at = std::find_if(transport.requests.begin(), transport.requests.end(), [&](const auto& s) {
            return s.command == info && nameOf(s.map.get(kKeyObjectId)) == refused;
        });
        ASSERT_NE(at, transport.requests.end());
        const TransferTransport::Sent request = *at;
        transport.requests.erase(at);
        const size_t before = peer->requestsOf(kUploadInfo);
        YxIntArrayMap answer;
        answer.putShort(kKeyContentId, request.map.getShort(kKeyContentId, 0));
        answer.put(kKeyError, YxError(kLocalErrorCode, yx::kFailed));
        peer->respond(request.token, upload ? kUploadInfoError : kDownloadInfoError, answer);
        EXPECT_TRUE(events.saw((upload ? "transmission failed " : "reception failed ") + refused + " " +
                               std::to_string(yx::kFailed)));
        EXPECT_EQ(peer->requestsOf(kUploadInfo), before + (upload ? 1 : 0)) << "the waiting upload's information";
    }
}

// An upload's twin of the downloads' failed-write sweep: a write of its state that fails at any
// step is told (refused at the start, or the upload failed) or passes; either way, after a
// restart what is left goes on, or the upload starts afresh, and the peer ends with the bytes.
TEST_F(UploadTest, AFailedWriteAtEveryStepIsToldAndTheUploadLandsAfterARestart)
{
    provider.objects["w"] = pattern(100000, 19);
    long writes = 0;
    {
        Kwd::Host::WriteFaults::Reset();
        connect();
        ASSERT_EQ(service->startUpload(YxString(u"w"), YxObject()), yx::kOk);
        peer->answerAll();
        writes = Kwd::Host::WriteFaults::Steps();
        ASSERT_TRUE(received["w"] == provider.objects["w"]);
    }
    ASSERT_GT(writes, 5);
    for (long step = 1; step <= writes; step += sweepStride()) {
        SCOPED_TRACE("failed write " + std::to_string(step));
        stop();
        std::filesystem::remove_all(hostPath(kTransferDirectory));
        events.lines.clear();
        received.erase("w");
        start();
        connect();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult r = service->startUpload(YxString(u"w"), YxObject());
        peer->answerAll();
        Kwd::Host::WriteFaults::Reset();
        const bool finished = events.saw("transmission finished w");
        EXPECT_TRUE(finished || yx::failed(r) ||
                    std::any_of(events.lines.begin(), events.lines.end(),
                                [](const std::string& l) { return l.rfind("transmission failed w", 0) == 0; }))
            << ::testing::PrintToString(events.lines);
        if (finished) {
            EXPECT_TRUE(received["w"] == provider.objects["w"]);
            continue;
        }
        restart();
        connect();
        if (!service->hasPendingUploads()) {
            ASSERT_EQ(service->startUpload(YxString(u"w"), YxObject()), yx::kOk);
        }
        peer->answerAll();
        EXPECT_TRUE(events.saw("transmission finished w")) << ::testing::PrintToString(events.lines);
        EXPECT_TRUE(received["w"] == provider.objects["w"]);
    }
}

TEST_F(UploadTest, InvalidStateRestartsWithRetriesOneToFiveAndTheSixthFails)
{
    provider.objects["s"] = pattern(40000, 12);
    peer->invalidStateOnLast = 6;
    connect();
    ASSERT_EQ(service->startUpload(YxString(u"s"), YxObject()), yx::kOk);
    std::vector<std::string> names;
    while (peer->answerOne()) {
        const auto now = files();
        if (!now.empty() && (names.empty() || names.back() != now[0]))
            names.push_back(now[0]);
    }
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "transmission started s 40000"), 6)
        << "the first start and five restarts";
    EXPECT_TRUE(events.saw("transmission failed s " + std::to_string(yx::kInvalidState)));
    EXPECT_GE(names.size(), 2u) << "each restart makes its files anew";
    EXPECT_TRUE(files().empty());

    peer->invalidStateOnLast = 5;
    events.lines.clear();
    ASSERT_EQ(service->startUpload(YxString(u"s"), YxObject()), yx::kOk);
    peer->answerAll();
    EXPECT_TRUE(events.saw("transmission finished s")) << "the fifth restart goes through";
    EXPECT_TRUE(received["s"] == provider.objects["s"]);
}

TEST_F(UploadTest, AnUploadWithoutAProviderOrASendTheLinkRefusesEndsWithTheError)
{
    connect();
    EXPECT_TRUE(yx::failed(service->startUpload(YxString(u"nobody"), YxObject())));
    EXPECT_TRUE(files().empty()) << "no half-made transfer stays";
    provider.objects["r"] = pattern(1000, 13);
    transport.refuseSends = yx::kBufferFull;  // passes by itself: the upload stalls
    EXPECT_EQ(service->startUpload(YxString(u"r"), YxObject()), yx::kOk);
    EXPECT_TRUE(events.saw("transmission stalled r " + std::to_string(yx::kBufferFull)));
    transport.refuseSends = yx::kOk;
    automated->setConnectionAvailable(false);
    automated->setConnectionAvailable(true);
    peer->answerAll();
    EXPECT_TRUE(events.saw("transmission finished r"));
}

}  // namespace
}  // namespace yx::test
