// The data transfer services over a transport that keeps their requests, and a peer that
// answers them from the bytes the test gives it, as the relay's transfer peer would: it
// serves objects, keeps uploads, refuses by switch (NACK 65 above a chunk size, NACK 21,
// "Invalid state", silence) and counts the chunk requests in flight per direction.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "transport_recorders.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace yx::test {

using namespace yx::transfer;

inline const YxTransportAddress kTransferPeer(15, 7, 0);
constexpr const char* kTransferDirectory = "/Home/adt";
constexpr uint16_t kResourceContent = 6;

inline std::string bytesOfBlob(const YxBlob& blob)
{
    return blob.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize());
}

// An identifier as the tests name it: a string's own text.
inline std::string nameOf(const YxObject& id)
{
    const std::string text = id.isNull() ? std::string() : narrow(id.toString());
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

inline std::string serialized(const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(value.serializeAll(&out), yx::kOk);
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

// Keeps every request, response and refusal the services send.
class TransferTransport : public QuietTransport {
public:
    struct Sent {
        uint16_t command;
        YxIntArrayMap map;
        YxTransportDeliveryObserver* observer;
        void* token;
    };
    YxResult sendRequest(uint8_t, const YxTransportAddress* peer, uint16_t contentId, uint16_t command,
                         YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool, uint8_t,
                         bool, YxEndpointInfo*) override
    {
        EXPECT_EQ(contentId, kDataTransferContentId);
        EXPECT_TRUE(peer->equals(&kTransferPeer));
        if (yx::failed(refuseSends))
            return refuseSends;
        requests.push_back({command, mapOf(object), observer, token});
        return yx::kOk;
    }
    YxResult sendResponse(uint8_t, const YxTransportAddress*, uint16_t, uint16_t command, YxSerializable* object,
                          void* token, bool, uint8_t, bool, YxEndpointInfo*) override
    {
        responses.push_back({command, mapOf(object), nullptr, token});
        return yx::kOk;
    }
    YxResult acknowledge(uint8_t, const YxTransportAddress*, void* token, bool positive, uint8_t reason) override
    {
        if (!positive)
            refusals.push_back({reason, token});
        return yx::kOk;
    }

    static YxIntArrayMap mapOf(YxSerializable* object)
    {
        YxDynamicBufferOutputStream out;
        EXPECT_EQ(object->serialize(&out), yx::kOk);
        YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
        YxResult r = yx::kOk;
        return YxIntArrayMap(YxObject::createFromStream(&in, &r));
    }

    YxResult refuseSends = yx::kOk;
    std::deque<Sent> requests;  // in flight, oldest first
    std::vector<Sent> responses;
    std::vector<std::pair<uint8_t, void*>> refusals;
};

// The peer behind the relay, as the transfer peer of the test relay plays it.
class TransferPeer {
public:
    TransferPeer(TransferTransport& transport, YxSimpleDataTransferServiceProvider& provider,
                 std::map<std::string, std::string>& served, std::map<std::string, std::string>& received)
        : objects(served), uploads(received), transport_(transport), provider_(provider)
    {}

    // Switches.
    uint32_t nack65Above = 0;    // refuse chunks longer than this with NACK 65 (0: never)
    int nack21 = 0;              // refuse this many next chunk requests with NACK 21
    int invalidStateOnLast = 0;  // answer this many last upload chunks with "Invalid state"
    bool infoComplete = false;   // the upload info answer says the object is complete
    std::string failChunksOf;    // answer this object's chunk requests with a lasting error

    std::map<std::string, std::string>& objects;               // served, by identifier text
    std::map<std::string, std::string>& uploads;               // received, by identifier text
    std::vector<std::pair<uint32_t, uint32_t>> chunkRequests;  // offsets and lengths, in order
    size_t maxChunksInFlight[2] = {0, 0};                      // downloads, uploads

    size_t chunksInFlight(bool upload) const
    {
        const uint16_t command = upload ? kUploadChunk : kDownloadChunk;
        return static_cast<size_t>(std::count_if(transport_.requests.begin(), transport_.requests.end(),
                                                 [&](const auto& s) { return s.command == command; }));
    }
    void noteInFlight()
    {
        for (int d = 0; d < 2; ++d)
            maxChunksInFlight[d] = std::max(maxChunksInFlight[d], chunksInFlight(d == 1));
    }
    size_t requestsOf(uint16_t command) const
    {
        return static_cast<size_t>(std::count_if(transport_.requests.begin(), transport_.requests.end(),
                                                 [&](const auto& s) { return s.command == command; }));
    }

    // Answers the oldest request; false when none is in flight.
    bool answerOne()
    {
        noteInFlight();
        if (transport_.requests.empty())
            return false;
        TransferTransport::Sent request = transport_.requests.front();
        transport_.requests.pop_front();
        const std::string id = nameOf(request.map.get(kKeyObjectId));
        YxIntArrayMap answer;
        answer.putShort(kKeyContentId, request.map.getShort(kKeyContentId, 0));
        uint16_t command = 0;
        const std::string& object = objects[id];
        switch (request.command) {
            case kDownloadInfo:
                command = kDownloadInfoResponse;
                answer.putInt(kKeyTotalSize, static_cast<int32_t>(object.size()));
                answer.put(kKeyInformation, YxString(u"info"));
                break;
            case kDownloadChunk: {
                const uint32_t offset = static_cast<uint32_t>(request.map.getInt(kKeyOffset, -1));
                const uint32_t length = static_cast<uint32_t>(request.map.getInt(kKeyLength, -1));
                chunkRequests.push_back({offset, length});
                if (refuse(request, length))
                    return true;
                if (id == failChunksOf) {
                    command = kDownloadChunkError;
                    answer.put(kKeyError, YxError(kLocalErrorCode, yx::kFailed));
                    break;
                }
                command = kDownloadChunkResponse;
                const std::string piece = offset < object.size() ? object.substr(offset, length) : std::string();
                answer.putInt(kKeyTotalSize, static_cast<int32_t>(object.size()));
                answer.put(kKeyData, blobOfBytes(piece));
                answer.putBoolean(kKeyLast, offset + piece.size() >= object.size());
                break;
            }
            case kUploadInfo:
                command = kUploadInfoResponse;
                uploads[id].assign(static_cast<size_t>(std::max(request.map.getInt(kKeyTotalSize, 0), 0)), '\0');
                answer.putBoolean(kKeyComplete, infoComplete);
                break;
            case kUploadChunk: {
                const uint32_t offset = static_cast<uint32_t>(request.map.getInt(kKeyOffset, -1));
                const std::string data = bytesOfBlob(request.map.getBlob(kKeyData));
                EXPECT_FALSE(request.map.containsKey(kKeyLength)) << "the length stays at home";
                chunkRequests.push_back({offset, static_cast<uint32_t>(data.size())});
                if (refuse(request, static_cast<uint32_t>(data.size())))
                    return true;
                if (id == failChunksOf) {
                    command = kUploadChunkError;
                    answer.put(kKeyError, YxError(kLocalErrorCode, yx::kFailed));
                    break;
                }
                if (request.map.getBoolean(kKeyLast, false) && invalidStateOnLast > 0) {
                    --invalidStateOnLast;
                    command = kUploadChunkError;
                    answer.put(kKeyError, YxError(kLocalErrorCode, yx::kInvalidState));
                    break;
                }
                std::string& upload = uploads[id];
                if (upload.size() < offset + data.size())
                    upload.resize(offset + data.size());
                upload.replace(offset, data.size(), data);
                command = kUploadChunkResponse;
                answer.putBoolean(kKeyComplete, false);
                break;
            }
            case kDownloadCancel: command = kDownloadCancelResponse; break;
            case kUploadCancel: command = kUploadCancelResponse; break;
            default: ADD_FAILURE() << "command " << request.command; return true;
        }
        respond(request.token, command, answer);
        return true;
    }
    void answerAll(int cap = 100000)
    {
        while (cap-- > 0 && answerOne()) {
        }
    }
    void respond(void* token, uint16_t command, const YxIntArrayMap& answer)
    {
        const std::string bytes = serialized(answer);
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
        const YxTransportPacketHeader header(1, 0, 100, kTransferPeer, YxTransportAddress(15, 0x80000100, 0), 7);
        lastResponseResult = provider_.responseReceived(token, &header, kDataTransferContentId, command, &in);
    }
    // A request from the peer (an upload to the device); the answer lands in the transport.
    YxResult request(uint16_t command, const YxIntArrayMap& body, void* token = nullptr)
    {
        return requestBytes(command, serialized(body), token);
    }
    YxResult requestBytes(uint16_t command, const std::string& bytes, void* token = nullptr)
    {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
        const YxTransportPacketHeader header(1, 0, 100, kTransferPeer, YxTransportAddress(15, 0x80000100, 0), 7);
        return provider_.requestReceived(token, &header, kDataTransferContentId, command, &in);
    }

    YxResult lastResponseResult = yx::kOk;

private:
    bool refuse(const TransferTransport::Sent& request, uint32_t length)
    {
        uint8_t reason = 0;
        if (nack65Above && length > nack65Above)
            reason = 65;
        else if (nack21 > 0) {
            --nack21;
            reason = 21;
        }
        if (!reason)
            return false;
        request.observer->sendFailed(&kTransferPeer, request.token, reason);
        return true;
    }

    TransferTransport& transport_;
    YxSimpleDataTransferServiceProvider& provider_;
};

// What the observers were told, one line per event.
class TransferEvents : public YxDataTransferReceptionObserver, public YxDataTransferTransmissionObserver {
public:
    void receptionStarted(YxObject id, YxObject, long total, bool* cancel) override
    {
        add("reception started " + nameOf(id) + " " + std::to_string(total));
        *cancel = cancelReceptions;
        if (onStarted)
            onStarted(id);
    }
    void receptionProgressed(YxObject id, YxObject, long done, long total) override
    {
        lastProgress = {done, total};
        ++progressEvents;
    }
    void receptionCanceled(YxObject id, YxObject) override { add("reception canceled " + nameOf(id)); }
    void receptionFinished(YxObject id, YxObject) override { add("reception finished " + nameOf(id)); }
    void receptionFailed(YxObject id, YxObject, YxError error) override
    {
        add("reception failed " + nameOf(id) + " " + std::to_string(error.getResult()));
    }
    void receptionStalled(YxObject id, YxObject, YxResult result) override
    {
        add("reception stalled " + nameOf(id) + " " + std::to_string(result));
    }
    void transmissionStarted(YxObject id, YxObject, long total) override
    {
        add("transmission started " + nameOf(id) + " " + std::to_string(total));
    }
    void transmissionProgressed(YxObject, YxObject, long done, long total) override
    {
        lastProgress = {done, total};
        ++progressEvents;
    }
    void transmissionCanceled(YxObject id, YxObject) override { add("transmission canceled " + nameOf(id)); }
    void transmissionFinished(YxObject id, YxObject) override { add("transmission finished " + nameOf(id)); }
    void transmissionFailed(YxObject id, YxObject, YxError error) override
    {
        add("transmission failed " + nameOf(id) + " " + std::to_string(error.getResult()));
    }
    void transmissionStalled(YxObject id, YxObject, YxResult result) override
    {
        add("transmission stalled " + nameOf(id) + " " + std::to_string(result));
    }
    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    void add(const std::string& line) { lines.push_back(line); }

    std::vector<std::string> lines;
    std::pair<long, long> lastProgress{0, 0};
    int progressEvents = 0;
    bool cancelReceptions = false;
    std::function<void(const YxObject&)> onStarted;  // called back from receptionStarted
};

// Serves the objects of uploads from the test's bytes.
class TestDataProvider : public YxDataTransferDataProvider {
public:
    YxResult getObjectInfo(YxObject id, long* total, YxObject* info) override
    {
        auto found = objects.find(nameOf(id));
        if (found == objects.end())
            return yx::kNothingToDo;
        *total = static_cast<long>(found->second.size());
        *info = YxString(u"upload info");
        return yx::kOk;
    }
    YxResult getObjectData(YxObject id, long offset, long length, YxBlob* data, long* total, bool*) override
    {
        auto found = objects.find(nameOf(id));
        if (found == objects.end())
            return yx::kNothingToDo;
        ++dataRequests;
        maxLengthAsked = std::max(maxLengthAsked, length);
        if (offset < 0 || static_cast<size_t>(offset) > found->second.size())
            return yx::kInvalidParameter;
        *data = blobOfBytes(found->second.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
        *total = static_cast<long>(found->second.size());
        return yx::kOk;
    }
    YxString getObjectIdString(YxObject) override { return YxString(); }
    YxResult releaseProviderResources(YxObject id) override
    {
        return objects.count(nameOf(id)) ? yx::kOk : yx::kNothingToDo;
    }

    std::map<std::string, std::string> objects;
    int dataRequests = 0;
    long maxLengthAsked = 0;
};

// One engine's data transfer over the transport: stopped and started again as a restart.
class TransferTest : public PortTest {
protected:
    explicit TransferTest(const std::string& profile = "[storage]\nHome=16000000\n") : PortTest(profile) { start(); }

    void start()
    {
        simple = std::make_unique<YxSimpleDataTransferServiceProvider>(&transport, 0, kTransferPeer);
        creator = std::make_unique<YxAutomatedDataTransferServiceTemporaryFileCreator>(
            YxString(kTransferDirectory, -1, YxStringEncoding::UTF8));
        automated = std::make_unique<YxAutomatedDataTransferServiceProvider>(simple.get(), creator.get());
        service = automated->getAutomatedDataTransferService(kResourceContent, 0, &kTransferPeer);
        ASSERT_NE(service, nullptr);
        service->addReceptionObserver(&events);
        service->addTransmissionObserver(&events);
        service->addDataProvider(&provider);
        peer = std::make_unique<TransferPeer>(transport, *simple, served, received);
    }
    void stop()
    {
        peer.reset();
        automated.reset();
        // The link goes with the engine: what was in flight times out.
        while (!transport.requests.empty()) {
            const auto request = transport.requests.front();
            transport.requests.pop_front();
            request.observer->sendTimedOut(&kTransferPeer, request.token);
        }
        simple.reset();
        creator.reset();
        service = nullptr;
    }
    void restart()
    {
        stop();
        start();
    }
    void connect()
    {
        automated->setConnectionAvailable(true);
        automated->setEndpointAvailable(true);
        service->activate();
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(hostPath(kTransferDirectory)))
            for (const auto& e : std::filesystem::directory_iterator(hostPath(kTransferDirectory)))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The bytes of the download's data file, read from the host.
    std::string dataFileOf(const YxObject& id)
    {
        YxAbstractFile* file = nullptr;
        if (yx::failed(service->consumeReceivedObject(id, &file)) || !file)
            return "<not consumed>";
        const std::string path = narrow(file->getFullFileName());
        file->release();
        const std::string bytes = hostBytes(path);
        std::filesystem::remove(hostPath(path));
        return bytes;
    }

    ~TransferTest() override { stop(); }

    TransferTransport transport;
    std::map<std::string, std::string> served, received;  // the peer's, across restarts
    TransferEvents events;
    TestDataProvider provider;
    std::unique_ptr<YxSimpleDataTransferServiceProvider> simple;
    std::unique_ptr<YxAutomatedDataTransferServiceTemporaryFileCreator> creator;
    std::unique_ptr<YxAutomatedDataTransferServiceProvider> automated;
    YxAutomatedDataTransferServiceImpl* service = nullptr;
    std::unique_ptr<TransferPeer> peer;
};

}  // namespace yx::test
