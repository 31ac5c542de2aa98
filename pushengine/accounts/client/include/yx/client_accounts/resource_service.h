// The resource service (content 6) of an account: it asks the relay's resource server for a
// resource (an image the server publishes by base id, provisioning id, locale and content type)
// and stores the answer as "DID_IMAGE_<base id><extension>" in the account's data folder; the
// application gets the file's path as its task's response.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/base/error.h"
#include "yx/base/transport_address.h"
#include "yx/client_accounts/client_service.h"
#include "yx/records/resource_records.h"
#include "yx/transport/transport.h"

class YxClientResourceService;
class YxTransportMultiplexer;

// The resource server's answers (command 2): each finishes the task whose id it was sent with.
class YxClientResourceTransportContentHandler : public YxTransportContentHandler {
public:
    explicit YxClientResourceTransportContentHandler(YxClientResourceService* service) : service_(service) {}
    YxResult dataReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override;
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override;
    // An answer that does not decode finishes its task at once with the failure.
    YxResult responseReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

private:
    YxClientResourceService* service_;
};

// A request the link could not deliver, or whose delivery timed out, fails its task.
class YxResourceTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxResourceTransportDeliveryObserver(YxClientResourceService* service) : service_(service) {}
    void sendSucceeded(const YxTransportAddress* peer, void* context) override;
    void sendFailed(const YxTransportAddress* peer, void* context, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* context) override;
    void disable();

private:
    void fail(void* context, const char* line);

    YxClientResourceService* service_;
};

class YxClientResourceService : public YxClientService {
public:
    static constexpr uint16_t kServiceId = 6;
    static constexpr uint32_t kGetInfoTask = 800, kGetDataTask = 801;
    static constexpr uint16_t kGetInfoCommand = 1, kGetInfoResponseCommand = 2;
    static constexpr uint32_t kResponseTimeoutMillis = 60000;
    // The largest resource the service asks for and stores, in bytes: what a phone shows as a
    // provisioned image is far smaller, and the whole answer is held in memory before it is
    // written.
    static constexpr int32_t kMaxResponseDataSize = 1 << 20;
    // The errors of a finished task: the data could not be stored (100) or the resource has no
    // file (101).
    static constexpr int32_t kStoreError = 100, kNoFileError = 101;

    explicit YxClientResourceService(YxClientAccountImpl* account);
    ~YxClientResourceService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    // The account's initialisation of a plain service.
    void start() override { initialize(); }
    YxTransportContentHandler* getContentHandler() override { return &contentHandler_; }

    // Queues the request of task 800; the task's id, or none.
    uint32_t getInfo(const YxString& baseId, const YxString& provisioningId, const YxString& localeId,
                     const YxObjectList& contentTypes);
    uint32_t getData();
    // Once: the server's address, the delivery observer and old downloads deleted.
    YxResult initialize();
    YxResult sendGetInfo(const YxResourceInfoRequest& request, void* context);
    // The first resource of the response stored; its path in `path` on success.
    YxError resourceDownloaded(const YxResourceInfoResponse& response, YxString& path);
    // Null when the resource carries no content-type string or a base id that is not digits.
    YxString getFilePath(const YxResourceObject& resource);
    // Written beside the path and renamed over it: an old file stays whole until the new one is.
    YxResult saveResrouceData(const YxBlob& data, const YxString& path);
    // Every file of the account's data folder whose name begins with "DID_IMAGE_".
    void cleanDownloadedResource();

private:
    bool initialized_ = false;
    YxClientResourceTransportContentHandler contentHandler_{this};
    YxResourceTransportDeliveryObserver* observer_ = nullptr;
    std::unique_ptr<YxTransportAddress> serverAddress_;
    YxTransportMultiplexer* multiplexer_ = nullptr;
};
