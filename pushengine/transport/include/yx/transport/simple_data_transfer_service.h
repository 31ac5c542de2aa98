// Single data-transfer requests of content 254 as relay request and response packets, one
// serialised integer map each: the provider is the content handler and holds one service per
// content id carried inside the requests; a service matches answers to its requests in
// flight and serves the peer's requests from its providers and receivers.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/object.h"
#include "yx/base/transport_address.h"
#include "yx/transport/data_transfer.h"
#include "yx/transport/transport.h"

namespace yx::transfer {

// Keys of the message body.
enum Key : int32_t {
    kKeyContentId = 1,
    kKeyObjectId = 2,
    kKeyInformation = 3,
    kKeyError = 4,
    kKeyTotalSize = 5,
    kKeyOffset = 6,
    kKeyLength = 7,
    kKeyLast = 8,
    kKeyData = 9,
    kKeyComplete = 10,
};

// Command ids of content 254.
enum Command : uint16_t {
    kDownloadInfo = 1,
    kDownloadInfoResponse = 2,
    kDownloadInfoError = 3,
    kDownloadChunk = 4,
    kDownloadChunkResponse = 5,
    kDownloadChunkError = 6,
    kDownloadCancel = 7,
    kDownloadCancelResponse = 8,
    kDownloadCancelError = 9,
    kUploadInfo = 10,
    kUploadInfoResponse = 11,
    kUploadInfoError = 12,
    kUploadChunk = 13,
    kUploadChunkResponse = 14,
    kUploadChunkError = 15,
    kUploadCancel = 16,
    kUploadCancelResponse = 17,
    kUploadCancelError = 18,
};

}  // namespace yx::transfer

class YxSimpleDataTransferServiceImpl : public YxRefObject,
                                        public YxSimpleDataTransferService,
                                        public YxTransportDeliveryObserver {
public:
    YxSimpleDataTransferServiceImpl(uint16_t contentId, YxTransport* transport, uint8_t instance,
                                    const YxTransportAddress& peer);
    ~YxSimpleDataTransferServiceImpl() override;

    YxResult downloadInfo(YxObject id) override;
    YxResult downloadChunk(YxObject id, long offset, long length) override;
    YxResult cancelDownload(YxObject id) override;
    YxResult uploadInfo(YxObject id, long totalSize, YxObject info) override;
    YxResult uploadChunk(YxObject id, long offset, YxBlob data, long totalSize, bool last) override;
    YxResult cancelUpload(YxObject id) override;
    void addDownloadObserver(YxDataTransferDownloadObserver* observer) override;
    void removeDownloadObserver(YxDataTransferDownloadObserver* observer) override;
    void addUploadObserver(YxDataTransferUploadObserver* observer) override;
    void removeUploadObserver(YxDataTransferUploadObserver* observer) override;
    void addDataReceiver(YxDataTransferDataReceiver* receiver) override;
    void removeDataReceiver(YxDataTransferDataReceiver* receiver) override;
    void addDataProvider(YxDataTransferDataProvider* provider) override;
    void removeDataProvider(YxDataTransferDataProvider* provider) override;

    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;

    YxResult processRequest(const YxTransportAddress* source, uint8_t instance, void* token, uint16_t command,
                            YxIntArrayMap params);
    YxResult processResponse(void* token, uint16_t command, YxIntArrayMap params);
    void updateCompletePeerAddress(const YxTransportAddress& address) { peer_ = address; }
    uint16_t getContentId() const { return contentId_; }
    // Requests sent and not yet answered, refused or timed out.
    size_t getRequestsInFlight() const { return requests_.size(); }

private:
    struct Request {
        YxIntArrayMap* params;  // owned
        uint16_t command;
    };

    YxResult sendRequest(uint16_t command, YxIntArrayMap* params, const YxIntArrayMap* sent, const char* what);
    bool takeRequest(void* token, Request* request);
    void endRequest(const Request& request);
    void reportFailure(const Request& request, const YxError& error);
    template <typename Call>
    YxResult askProviders(Call call);
    template <typename Call>
    YxResult askReceivers(Call call);
    YxIntArrayMap response() const;

    uint16_t contentId_;
    YxTransport* transport_;
    uint8_t instance_;
    YxTransportAddress peer_;
    std::vector<YxDataTransferDownloadObserver*> downloadObservers_;
    std::vector<YxDataTransferUploadObserver*> uploadObservers_;
    std::vector<YxDataTransferDataReceiver*> receivers_;
    std::vector<YxDataTransferDataProvider*> providers_;
    std::vector<Request> requests_;
};

class YxSimpleDataTransferServiceProvider : public YxTransportContentHandler {
public:
    explicit YxSimpleDataTransferServiceProvider(YxTransport* transport);
    YxSimpleDataTransferServiceProvider(YxTransport* transport, uint8_t instance, const YxTransportAddress& peer);
    ~YxSimpleDataTransferServiceProvider() override;
    YxSimpleDataTransferServiceProvider(const YxSimpleDataTransferServiceProvider&) = delete;
    YxSimpleDataTransferServiceProvider& operator=(const YxSimpleDataTransferServiceProvider&) = delete;

    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             YxInputStream* in) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    YxSimpleDataTransferService* getSimpleDataTransferService(uint16_t contentId);
    YxSimpleDataTransferService* getSimpleDataTransferService(uint16_t contentId, uint8_t instance,
                                                              const YxTransportAddress* peer);
    void updateCompletePeerAddress(const YxTransportAddress& address);

private:
    YxSimpleDataTransferServiceImpl* find(uint16_t contentId) const;
    void refuse(const YxTransportPacketHeader* header, void* token);

    YxTransport* transport_;
    uint8_t instance_;
    YxTransportAddress peer_;
    std::vector<YxSimpleDataTransferServiceImpl*> services_;  // one reference each
};
