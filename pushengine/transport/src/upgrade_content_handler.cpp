#include "yx/transport/upgrade_content_handler.h"

#include <algorithm>

#include "transport_log.h"
#include "yx/base/allocator.h"
#include "yx/base/streams.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/provisioning_content_handler.h"
#include "yx/transport/transport_ids.h"

using namespace yx::upgrade;
using yx::transport::upgradeLog;

namespace {

constexpr uint8_t kCheckPriority = 1;
constexpr YxResult kCheckFailed = 0xC0010004;
constexpr YxResult kCheckNoMultiplexer = 0xC0010007;
constexpr YxResult kUpgradeRefused = 0xC0010008;
constexpr uint8_t kUpgradeAckReason = Yx_TRANSPORT_NACK_APPLICATION_ERROR;
constexpr int32_t kUpgradeErrorInternal = 100, kUpgradeErrorTimedOut = 105;

// A request handed to the multiplexer, which serialises it before the send returns.
class CheckRequestPayload : public YxSerializable {
public:
    explicit CheckRequestPayload(const YxIntArrayMap& record) : record_(record) {}
    YxResult serialize(YxOutputStream* out) const override { return record_.serializeAll(out); }

private:
    YxIntArrayMap record_;
};

}  // namespace

// ---- the delivery observer ----

void* UpgradeDeliveryObserver::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void UpgradeDeliveryObserver::operator delete(void* block) noexcept { yx_free(block); }

void UpgradeDeliveryObserver::sendSucceeded(const YxTransportAddress*, void*) { handler_->observerDone(this); }

void UpgradeDeliveryObserver::sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason)
{
    const YxError error = YxError::create(static_cast<int32_t>(yx::provisioning::kNackResultBase | reason),
                                          kCheckFailed, u"nack reason code: %d", int{reason});
    handler_->doCallBack(token, peer, error, callbackId_);
    handler_->observerDone(this);
}

void UpgradeDeliveryObserver::sendTimedOut(const YxTransportAddress* peer, void* token)
{
    handler_->doCallBack(token, peer, YxError(kUpgradeErrorTimedOut, kCheckFailed, YxString(u"send timed out")),
                         callbackId_);
    handler_->observerDone(this);
}

// ---- construction ----

YxClientUpgradeContentHandler::YxClientUpgradeContentHandler(YxTransportMultiplexer* multiplexer,
                                                             YxTransportSettings* settings, uint32_t nocId,
                                                             YxAutomatedDataTransferService* dataTransfer)
    : multiplexer_(multiplexer),
      settings_(settings),
      dataTransfer_(dataTransfer),
      upgradeServiceAddress_(nocId, kUpgradeServiceHost, 0)
{
    if (multiplexer_)
        multiplexer_->setContentHandler(0, kUpgradeContent, this);
    if (dataTransfer_) {
        dataTransfer_->addReceptionObserver(this);
        dataTransfer_->activate();
    }
}

YxClientUpgradeContentHandler::~YxClientUpgradeContentHandler()
{
    if (dataTransfer_)
        dataTransfer_->removeReceptionObserver(this);
    if (multiplexer_)
        multiplexer_->setContentHandler(0, kUpgradeContent, nullptr);
    for (UpgradeDeliveryObserver* observer : observers_) {
        if (multiplexer_)
            multiplexer_->abandonDeliveries(observer);
        delete observer;
    }
}

void YxClientUpgradeContentHandler::observerDone(UpgradeDeliveryObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
    delete observer;
}

// ---- the check ----

YxResult YxClientUpgradeContentHandler::sendCheckUpdateAvailability(uint8_t instance, bool silent, void* token)
{
    upgradeLog().info("Checking for upgrades.");
    if (!multiplexer_) {
        upgradeLog().error("Upgrade content handler has no transport multiplexer. Could not check for upgrades.");
        return kCheckNoMultiplexer;
    }
    YxCheckUpdateAvailabilityRequest* request = getPlatformCurrentVersion();
    if (!request || request->isNull()) {
        delete request;
        upgradeLog().error("Unable to get the platform version.");
        return kCheckFailed;
    }
    request->setSilent(silent);
    CheckRequestPayload payload(*request);
    delete request;
    auto* observer = new UpgradeDeliveryObserver(this, kCallbackCheck);
    if (!observer)
        return yx::kOutOfMemory;
    observers_.push_back(observer);
    const YxResult sent =
        multiplexer_->sendRequest(instance, &upgradeServiceAddress_, kUpgradeContent, kCheckAvailability, &payload,
                                  observer, token, false, kCheckPriority, false, nullptr);
    // A refused send reports nothing: the observer goes now.
    if (yx::failed(sent))
        observerDone(observer);
    return sent;
}

void YxClientUpgradeContentHandler::doCallBack(void* token, const YxTransportAddress*, const YxError& error,
                                               uint16_t callbackId)
{
    upgradeLog().debug("DeliveryObserverCallback on %ld", long{callbackId});
    if (callbackId != kCallbackCheck) {
        upgradeLog().error("Unknown callbackId: %ld", long{callbackId});
        return;
    }
    if (!error.isNull() && yx::failed(error.getResult()))
        checkUpgradeAvailabilityFailedCallback(token, error);
}

// ---- receiving ----

YxResult YxClientUpgradeContentHandler::dataReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t,
                                                     YxInputStream*)
{
    return kUpgradeRefused;
}

YxResult YxClientUpgradeContentHandler::requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t,
                                                        YxInputStream*)
{
    return kUpgradeRefused;
}

YxResult YxClientUpgradeContentHandler::responseReceived(void* token, const YxTransportPacketHeader* header,
                                                         uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    const YxTransportAddress& source = header->getSource();
    upgradeLog().info(
        "UpgradeContentHandler received data with contentId: %ws and commandId: %ws from "
        "%06lx-%08lx-%02lx",
        contentIdToString(contentId).c_str(), commandIdToString(commandId, contentId).c_str(),
        static_cast<unsigned long>(source.getNOCId()), static_cast<unsigned long>(source.getHostId()),
        static_cast<unsigned long>(source.getInstanceId()));
    const uint8_t instance = header->getDestination().getInstanceId();
    YxResult read = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, &read);
    // Only a map is a record; anything else is as malformed as bytes that do not read.
    if (yx::failed(read) || (!value.isNull() && value.getType() != YX_TYPE_INT_ARRAY_MAP)) {
        upgradeLog().error("Failed to deserialize content handler message");
        multiplexer_->acknowledge(instance, &source, token, false, kUpgradeAckReason);
        return yx::failed(read) ? read : kUpgradeRefused;
    }
    multiplexer_->acknowledge(instance, &source, token, true, kUpgradeAckReason);
    if (contentId != kUpgradeContent) {
        upgradeLog().error("Upgrade content handler received data with unknown content id: %d", int{contentId});
        return yx::kOk;
    }
    if (commandId != kCheckAvailabilityResponse) {
        upgradeLog().error("Upgrade content handler received invalid command id %d.", int{commandId});
        return kUpgradeRefused;
    }
    upgradeLog().info("Upgrade content handler received upgrade availability response.");
    handleAvailabilityResponse(token, YxIntArrayMap(value));
    return yx::kOk;
}

void YxClientUpgradeContentHandler::handleAvailabilityResponse(void* token, const YxIntArrayMap& record)
{
    if (record.isNull()) {
        upgradeLog().error("Resource Service response invalid");
        return;
    }
    const YxCheckUpdateAvailabilityResponse response(record);
    const YxError error = response.getError();
    if (!error.isNull() && error.getCode() != 0) {
        checkUpgradeAvailabilityFailedCallback(token, error);
        return;
    }
    const int32_t type = response.getUpdateType();
    if (type != kUpdateForced && type != kUpdateChoice) {
        checkUpgradeAvailabilityCompletedCallback(token, response);
        return;
    }
    const YxLong id = response.getAvailableUpgradeId();
    if (id.isNull()) {
        upgradeLog().error("Invalid upgrade id, possibly invalid number of available update resources");
        checkUpgradeAvailabilityFailedCallback(token, YxError(kUpgradeErrorInternal, kCheckFailed));
        return;
    }
    const uint64_t bits = static_cast<uint64_t>(id.getValue());
    upgradeLog().info("Upgrade available with id: %d.%d", static_cast<int>(bits >> 32),
                      static_cast<int>(bits & 0xFFFFFFFFu));
    checkUpgradeAvailabilityCompletedCallback(token, response);
}
