// Keeps an account's settings and service states in step with the relay server on content
// 255. Local changes gather into account-service messages, queued in a file so that they
// outlive a restart, and go to the server one at a time; the server's answer removes each.
// The server's own requests are applied to the settings storage at once and answered.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "yx/accounts/settings_message.h"
#include "yx/base/abstract_file.h"
#include "yx/base/transport_address.h"
#include "yx/transport/transport.h"

class YxLogger;

struct YxFileRelease {
    void operator()(YxAbstractFile* file) const
    {
        if (file)
            file->release();
    }
};
using YxFilePtr = std::unique_ptr<YxAbstractFile, YxFileRelease>;

// What the account does for the exchange: its services' states and advertisement.
class YxServiceSetupHandler {
public:
    virtual ~YxServiceSetupHandler() = default;
    virtual YxResult processServiceAdvertisement(const std::vector<YxServiceState>& services) = 0;
    virtual YxResult buildServiceAdvertisement(YxAccountServiceMessage* message) = 0;
    virtual YxResult processServiceStateChange(uint16_t serviceId, YxServiceStateType state) = 0;
    virtual YxResult setServiceState(uint16_t serviceId, YxServiceStateType state) = 0;
    // 255 when the service is not known.
    virtual YxServiceStateType getServiceState(uint16_t serviceId) = 0;
    virtual void settingsPacketReceived() = 0;
};

// The settings of one service through the mediator.
class YxSettingsMediator {
public:
    // Queues the value in the pending message (flags: A 0x01, B 0x40, confidential 0x80).
    virtual YxResult setValue(uint32_t context, uint32_t propertyId, const YxObject& value, bool flagA, bool flagB,
                              bool confidential) = 0;
    // Hands the pending message to the mediator; "Nothing to do" without one.
    virtual YxResult commit() = 0;
    virtual void rollBack() = 0;
    // The newest queued value, else the stored one; notPending true when none is queued.
    virtual YxObject getLatestValue(uint32_t context, uint32_t propertyId, bool* notPending, bool* flag) = 0;
    virtual YxObject getLocalValue(uint32_t context, uint32_t propertyId, bool* flag) = 0;
    virtual YxResult setLocalValue(uint32_t context, uint32_t propertyId, const YxObject& value, bool flag) = 0;
    virtual void addStorageHandler(YxServiceSettingsStorageHandler* handler) = 0;
    virtual void removeStorageHandler(YxServiceSettingsStorageHandler* handler) = 0;
    virtual ~YxSettingsMediator() = default;
};

class YxAccountSettingsMediator : public YxTransportContentHandler, public YxTransportDeliveryObserver {
public:
    static constexpr uint16_t kContentId = 255;
    static constexpr uint32_t kFirstRetryMillis = 2000;
    static constexpr uint32_t kLastRetryMillis = 120000;

    class SettingsMediator;

    YxAccountSettingsMediator(uint8_t relayIdHint, const YxTransportAddress& peer);
    ~YxAccountSettingsMediator() override;
    YxAccountSettingsMediator(const YxAccountSettingsMediator&) = delete;
    YxAccountSettingsMediator& operator=(const YxAccountSettingsMediator&) = delete;

    // ---- content handler ----
    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             YxInputStream* in) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    // Restores the queue from `path` (or its temporary twin), attaches the global mediator
    // and resumes sending. An unreadable queue is deleted.
    virtual YxResult initialize(const YxString& path, YxTransport* transport);
    virtual void uninitialize();

    // ---- delivery observer ----
    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;

    virtual YxResult scheduleProcessIncomingMessages() { return processIncomingMessages(); }
    // Arranges for resumeSending to run after the delay.
    virtual YxResult scheduleResumeSending(uint32_t delayMillis) = 0;
    virtual void prepareSettingsMediator(uint16_t, SettingsMediator*) {}
    virtual void unprepareSettingsMediator(uint16_t, SettingsMediator*) {}
    virtual bool shouldEnableTriggerForSettingsRequest() { return false; }
    virtual void responseProcessed(YxAccountServiceMessage*) {}
    virtual void requestProcessed(YxAccountServiceMessage*) {}

    // ---- set-up ----
    void setServiceSetupHandler(YxServiceSetupHandler* handler) { setupHandler_ = handler; }
    void setPeerAddress(const YxTransportAddress& peer) { peer_ = peer; }
    const YxTransportAddress& getPeerAddress() const { return peer_; }
    uint8_t getRelayIdHint() const { return relayIdHint_; }
    // The global mediator for 0; else the service's, made on first use.
    SettingsMediator* getSettingsMediator(uint16_t serviceId);
    SettingsMediator* getGlobalSettingsMediator() { return global_.get(); }
    // The service's mediator when one was made, else null.
    SettingsMediator* getExistingSettingsMediator(uint16_t serviceId);

    // ---- the account level ----
    void requestServiceStateChange(uint16_t serviceId, YxServiceStateType state);
    void notifyServiceError(uint16_t serviceId) { requestServiceStateChange(serviceId, 3); }
    void advertiseServices();
    void sendGlobalSettings();
    YxResult commit();
    void rollBack() { accountPending_.reset(); }
    // The state the newest queued request asks for the service, or 255.
    YxServiceStateType getPendingServiceStateChange(uint16_t serviceId) const;
    YxServiceStateType getLatestServiceState(uint16_t serviceId);
    // The newest queued value of the setting (null when none) and its flags.
    YxObject getPendingValue(const YxSetting& setting, uint16_t* flags) const;
    // The newest queued entry of the setting, or null.
    const YxSettingValue* findPendingValue(const YxSetting& setting) const;

    // ---- the queue ----
    // A response goes at once; a request joins the queue (merged into the newest one that is
    // not in flight, when the merge holds), which is stored, and sending resumes.
    YxResult commitMessage(YxAccountServiceMessage* message);
    YxResult resumeSending();
    YxResult scheduleResumeSendingIfNecessary(uint32_t delayMillis);
    // Writes the queue to the temporary file, flushes it, then puts it in the queue file's
    // place.
    YxResult store();
    YxResult restore();
    YxResult restoreFromFile(YxAbstractFile* file);
    YxResult processIncomingMessages();
    // A server's request applied and answered; a server's response applied and its request
    // taken out of the queue.
    YxResult processRequest(YxAccountServiceMessage* request);
    YxResult processResponse(YxAccountServiceMessage* response);

    bool isRequestPending() const { return requestPending_; }
    uint32_t getRetryDelay() const { return retryDelay_; }
    const std::vector<std::unique_ptr<YxAccountServiceMessage>>& getOutgoingQueue() const { return outgoing_; }

    // For logs.
    static const char* GetServiceName(uint16_t serviceId);
    // "<what> for property … with flags …: '<value>'" at info, or at debug when asked.
    static void logSettingValue(YxLogger* log, const char* what, const YxSettingValue& value, bool debug = false);
    static const char* GetSettingName(uint16_t serviceId, uint32_t propertyId);

protected:
    YxTransport* getTransport() const { return transport_; }
    // The account-level message that commit() sends, made on first use.
    YxAccountServiceMessage& pendingAccountMessage() { return accountPending(); }
    template <typename Visit>
    void forEachServiceMediator(Visit visit)
    {
        for (auto& entry : services_)
            visit(entry.second.get());
    }

private:
    // The storage handlers one received message reaches, each committed once at its end.
    class AskedHandlers;

    YxResult received(void* token, YxInputStream* in, bool response);
    void answerValue(AskedHandlers& handlers, const YxSettingValue& value, YxAccountServiceMessage* answer);
    void applyLimits(AskedHandlers& handlers, const std::vector<YxSettingLimits>& all);
    // The identity a queued request travels with as its delivery context.
    void* identityOf(const YxAccountServiceMessage* message);
    YxAccountServiceMessage* queuedRequest(void* identity);
    void clearQueue();
    void removeQueuedRequest(void* identity);
    // Every setting of the service its handlers list: queued value, else the stored one,
    // and the local limits.
    void addServiceSettings(uint16_t serviceId, YxAccountServiceMessage* message, bool skipHeld);
    SettingsMediator* existingMediator(uint16_t serviceId) const;
    void logRequest(const YxAccountServiceMessage& message, unsigned identity) const;
    YxAccountServiceMessage& accountPending();

    uint8_t relayIdHint_;
    YxTransportAddress peer_;
    YxTransport* transport_ = nullptr;
    YxFilePtr queueFile_;
    YxFilePtr temporaryFile_;
    YxServiceSetupHandler* setupHandler_ = nullptr;
    bool requestPending_ = false;
    uint32_t retryDelay_ = kFirstRetryMillis;
    std::vector<std::unique_ptr<YxAccountServiceMessage>> outgoing_;
    std::vector<std::unique_ptr<YxAccountServiceMessage>> incoming_;
    std::unique_ptr<YxAccountServiceMessage> accountPending_;
    std::map<uint16_t, std::unique_ptr<SettingsMediator>> services_;
    std::unique_ptr<SettingsMediator> global_;
    std::map<const YxAccountServiceMessage*, uint32_t> identities_;
    uint32_t nextIdentity_ = 1;
};

class YxAccountSettingsMediator::SettingsMediator : public YxSettingsMediator {
public:
    SettingsMediator(uint16_t serviceId, YxAccountSettingsMediator* owner) : serviceId_(serviceId), owner_(owner) {}
    ~SettingsMediator() override;

    YxResult setValue(uint32_t context, uint32_t propertyId, const YxObject& value, bool flagA, bool flagB,
                      bool confidential) override;
    YxResult commit() override;
    void rollBack() override { pending_.reset(); }
    // A copy of the message gathered so far (null when none), and its return in place of
    // what came after: a failed batch takes back only its own values.
    std::unique_ptr<YxAccountServiceMessage> copyOfPending() const
    {
        return pending_ ? std::make_unique<YxAccountServiceMessage>(*pending_) : nullptr;
    }
    void restorePending(std::unique_ptr<YxAccountServiceMessage> message) { pending_ = std::move(message); }
    YxObject getLatestValue(uint32_t context, uint32_t propertyId, bool* notPending, bool* flag) override;
    YxObject getLocalValue(uint32_t context, uint32_t propertyId, bool* flag) override;
    YxResult setLocalValue(uint32_t context, uint32_t propertyId, const YxObject& value, bool flag) override;
    void addStorageHandler(YxServiceSettingsStorageHandler* handler) override { handlers_.push_back(handler); }
    void removeStorageHandler(YxServiceSettingsStorageHandler* handler) override;

    uint16_t getServiceId() const { return serviceId_; }
    const std::vector<YxServiceSettingsStorageHandler*>& getStorageHandlers() const { return handlers_; }

private:
    YxSetting settingOf(uint32_t context, uint32_t propertyId) const { return {serviceId_, context, propertyId}; }

    uint16_t serviceId_;
    YxAccountSettingsMediator* owner_;
    std::vector<YxServiceSettingsStorageHandler*> handlers_;
    std::unique_ptr<YxAccountServiceMessage> pending_;
};
