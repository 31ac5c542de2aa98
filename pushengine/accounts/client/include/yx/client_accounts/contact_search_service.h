// The contact search service (content 0x105) of an account, its task data and its device
// calls, and the helpers that append typed values to a contact's value lists.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"
#include "yx/records/contact.h"
#include "yx/transport/transport.h"

class YxContactFieldMapItem;

// The request data of a directory search (task 800): the free text, the field values to search
// for and the wanted result fields (contact key ids, each with Integer 0).
class YxClientContactSearchTaskParams : public YxIntArrayMap {
public:
    enum Key : int32_t { kSearchString = 0, kSearchFields = 1, kResultFields = 2 };

    YxClientContactSearchTaskParams() = default;
    explicit YxClientContactSearchTaskParams(const YxObject& other) : YxIntArrayMap(other) {}

    YxString getSearchString() const { return getString(kSearchString); }
    YxContact getSearchFields() const { return YxContact(getIntArrayMap(kSearchFields)); }
    YxIntArrayMap getResultFields() const { return getIntArrayMap(kResultFields); }
};

class YxClientContactSearchService;
class YxTransportMultiplexer;

// The directory's answers on content 261: each completes the task whose id it was sent with.
class YxClientContactSearchTransportContentHandler : public YxTransportContentHandler {
public:
    explicit YxClientContactSearchTransportContentHandler(YxClientContactSearchService* service) : service_(service) {}
    YxResult dataReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override
    {
        return yx::kOk;
    }
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override
    {
        return yx::kOk;
    }
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

private:
    YxClientContactSearchService* service_;
};

class YxContactSearchTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxContactSearchTransportDeliveryObserver(YxClientContactSearchService* service) : service_(service) {}
    void sendSucceeded(const YxTransportAddress*, void*) override {}
    // Error 104 with 0xC005FF00 + the reason.
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    // Error 105, "send timed out".
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;
    void disable() { service_ = nullptr; }

private:
    void fail(void* token, const YxError& error, const char* orphanLine, int32_t reason);

    YxClientContactSearchService* service_;
};

// The contact search service (content 0x105) of an account: searches of the company directory
// (task 800) and the details of chosen results (801), each a request to the connector answered
// within 180 s. A response is bounded: at most kMaxResults results, each a contact of at most
// kMaxContactFields fields of kMaxFieldValues values; the rest is refused.
class YxClientContactSearchService : public YxClientService {
public:
    static constexpr uint16_t kServiceId = 0x105;
    static constexpr uint32_t kSearchTask = 800, kDetailsTask = 801;
    static constexpr uint16_t kSearchCommand = 0, kDetailsCommand = 1;
    static constexpr uint32_t kResponseTimeoutMillis = 180000;
    static constexpr uint32_t kEndpointRetryMillis = 2000;
    // How much longer than the task the link keeps a sent request.
    static constexpr uint32_t kLinkGraceMillis = 5000;
    static constexpr int32_t kResultCount = 20;
    static constexpr int32_t kSendFailedError = 104, kSendTimedOutError = 105;
    static constexpr uint32_t kMaxResults = 100;
    static constexpr int32_t kMaxContactFields = 64;
    static constexpr uint32_t kMaxFieldValues = 32;

    explicit YxClientContactSearchService(YxClientAccountImpl* account);
    ~YxClientContactSearchService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void registerAsyncHandlers() override;
    void unregisterAsyncHandlers() override;
    void start() override {}
    YxTransportContentHandler* getContentHandler() override { return &contentHandler_; }

    void performContactSearchAndDetails(YxClientTask* task);
    YxResult sendContactSearchRequest(YxClientTask* task, void* context);
    YxResult sendContactDetailRequest(YxClientTask* task, void* context);
    // Every search and details request still waiting goes to the connector again.
    virtual void resendContactSearchAndDetails();
    // Every search and details request still waiting ends with the error.
    virtual void cancelContactSearchAndDetails(const YxError& error);
    void deferTask(YxClientTask* task);

    bool getPersonalContactSearch() const { return personalContactSearch_; }
    // The response with what lies past the bounds dropped; false when nothing of it is usable.
    static bool boundResponse(YxIntArrayMap& response);

private:
    YxResult sendRequest(YxClientTask* task, uint16_t commandId, const YxIntArrayMap& request);

    uint8_t personalContactSearch_ = 1;
    YxClientContactSearchTransportContentHandler contentHandler_{this};
    YxContactSearchTransportDeliveryObserver* observer_ = nullptr;
    YxTransportMultiplexer* multiplexer_ = nullptr;
};

// Append a value to a contact's value list with its type words (type parameter, key 0): the
// first word and, when given, the second; without a first word an empty parameter map. The
// third takes the type the field map item keeps for the field (none: an empty map).
YxResult addValueToContactListParam(YxContactValueList& list, const YxObject& value, const char16_t* type,
                                    const char16_t* secondType);
YxResult addValueToContactList(YxContactValueList& list, const YxObject& value);
YxResult addValueToContactList2(YxContactValueList& list, const YxObject& value, const YxContactFieldMapItem* item,
                                uint32_t field);
