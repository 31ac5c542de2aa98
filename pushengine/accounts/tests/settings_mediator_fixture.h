// What the settings mediator's tests share: a transport that records what is sent and
// answers as told, storage handlers of a few settings with scripted answers, an account's
// service states, and the mediator with its queue file in kwdhost's device folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "port_fixture.h"
#include "quiet_transport.h"
#include "wire_bytes.h"
#include "yx/accounts/account_settings_mediator.h"
#include "yx/base/dynamic_buffer_stream.h"

namespace yx::test {

struct SentMessage {
    bool request;
    uint8_t hint;
    uint16_t content;
    void* token;
    bool trigger;
    Bytes payload;
};

class RecordingTransport : public QuietTransport {
public:
    YxResult sendRequest(uint8_t hint, const YxTransportAddress*, uint16_t content, uint16_t, YxSerializable* object,
                         YxTransportDeliveryObserver*, void* token, bool, uint8_t, bool trigger,
                         YxEndpointInfo*) override
    {
        return record(true, hint, content, object, token, trigger);
    }
    YxResult sendResponse(uint8_t hint, const YxTransportAddress*, uint16_t content, uint16_t, YxSerializable* object,
                          void* token, bool, uint8_t, bool trigger, YxEndpointInfo*) override
    {
        return record(false, hint, content, object, token, trigger);
    }
    void abandonDeliveries(YxTransportDeliveryObserver*) override { ++abandoned; }

    std::vector<SentMessage> sent;
    YxResult sendResult = yx::kOk;
    int abandoned = 0;

private:
    YxResult record(bool request, uint8_t hint, uint16_t content, YxSerializable* object, void* token, bool trigger)
    {
        YxDynamicBufferOutputStream out;
        EXPECT_EQ(object->serialize(&out), yx::kOk);
        sent.push_back(
            {request, hint, content, token, trigger, Bytes(out.getBuffer(), out.getBuffer() + out.getLength())});
        return sendResult;
    }
};

// The settings of one service: values by (context, property) with their flags, the
// answers setValue gives per property, and its commits.
class ScriptedStorage : public YxServiceSettingsStorageHandler {
public:
    explicit ScriptedStorage(uint16_t service) : service_(service) {}

    YxResult getValue(const YxSetting& setting, YxObject& value, uint16_t& flags) override
    {
        const auto found = values.find({setting.context, setting.propertyId});
        if (found == values.end())
            return keepsAll ? yx::kNotFound : yx::kNothingToDo;
        value = found->second.first;
        flags = found->second.second;
        return yx::kOk;
    }
    YxResult setValue(const YxSetting& setting, const YxObject& value, uint16_t flags) override
    {
        const auto scripted = setAnswers.find(setting.propertyId);
        if (scripted != setAnswers.end())
            return scripted->second;
        if (!keepsAll && !values.count({setting.context, setting.propertyId}))
            return yx::kNothingToDo;
        values[{setting.context, setting.propertyId}] = {value, flags};
        return yx::kOk;
    }
    YxResult getLocalLimits(const YxSetting& setting, YxObject& low, YxObject& high) override
    {
        const auto found = limits.find(setting.propertyId);
        if (found == limits.end())
            return yx::kNotFound;
        low = found->second.first;
        high = found->second.second;
        return yx::kOk;
    }
    YxResult setRemoteLimits(const YxSetting& setting, const YxObject& low, const YxObject& high) override
    {
        remoteLimits[setting.propertyId] = {low, high};
        return yx::kOk;
    }
    YxIteratorBase* enumerateSettings() override { return new Listing(this); }
    YxResult commit() override
    {
        ++commits;
        return yx::kOk;
    }
    void settingsMediatorUninitialized() override { ++uninitialized; }

    std::map<std::pair<uint32_t, uint32_t>, std::pair<YxObject, uint16_t>> values;
    std::map<uint32_t, YxResult> setAnswers;
    std::map<uint32_t, std::pair<YxObject, YxObject>> limits;
    std::map<uint32_t, std::pair<YxObject, YxObject>> remoteLimits;
    // Takes any setting of its service (else only those it holds).
    bool keepsAll = true;
    int commits = 0;
    int uninitialized = 0;

private:
    class Listing : public YxIteratorBase {
    public:
        explicit Listing(ScriptedStorage* owner) : owner_(owner), at_(owner->values.begin()) {}
        bool getNext(void** out) override
        {
            if (at_ == owner_->values.end())
                return false;
            current_ = {owner_->service_, at_->first.first, at_->first.second};
            ++at_;
            *out = &current_;
            return true;
        }
        bool getNext(const void** out) override { return getNext(const_cast<void**>(out)); }
        bool hasNext() override { return at_ != owner_->values.end(); }
        bool remove() override { return false; }
        void reset() override { at_ = owner_->values.begin(); }

    private:
        ScriptedStorage* owner_;
        std::map<std::pair<uint32_t, uint32_t>, std::pair<YxObject, uint16_t>>::iterator at_;
        YxSetting current_;
    };
    uint16_t service_;
};

class RecordingSetup : public YxServiceSetupHandler {
public:
    YxResult processServiceAdvertisement(const std::vector<YxServiceState>& services) override
    {
        advertised = services;
        return yx::kOk;
    }
    YxResult buildServiceAdvertisement(YxAccountServiceMessage* message) override
    {
        for (const auto& [id, state] : states)
            message->addAdvertisedService(id, state);
        return yx::kOk;
    }
    YxResult processServiceStateChange(uint16_t serviceId, YxServiceStateType state) override
    {
        changes.emplace_back(serviceId, state);
        return yx::kOk;
    }
    YxResult setServiceState(uint16_t serviceId, YxServiceStateType state) override
    {
        if (refuse.count(serviceId))
            return yx::kFailed;
        states[serviceId] = state;
        return yx::kOk;
    }
    YxServiceStateType getServiceState(uint16_t serviceId) override
    {
        const auto found = states.find(serviceId);
        return found == states.end() ? YxAccountServiceMessage::kNoState : found->second;
    }
    void settingsPacketReceived() override { ++packets; }

    std::map<uint16_t, YxServiceStateType> states;
    std::map<uint16_t, bool> refuse;
    std::vector<YxServiceState> advertised;
    std::vector<std::pair<uint16_t, YxServiceStateType>> changes;
    int packets = 0;
};

// Records when it is asked to resume; the test runs resumeSending itself.
class TestMediator : public YxAccountSettingsMediator {
public:
    TestMediator() : YxAccountSettingsMediator(3, YxTransportAddress(0x1A2B3C, 0x40000010, 1)) {}
    ~TestMediator() override { uninitialize(); }
    YxResult scheduleResumeSending(uint32_t delayMillis) override
    {
        resumes.push_back(delayMillis);
        return yx::kOk;
    }
    void prepareSettingsMediator(uint16_t serviceId, SettingsMediator* mediator) override
    {
        if (const auto found = storages.find(serviceId); found != storages.end())
            for (YxServiceSettingsStorageHandler* storage : found->second)
                mediator->addStorageHandler(storage);
    }
    bool shouldEnableTriggerForSettingsRequest() override { return true; }
    void requestProcessed(YxAccountServiceMessage*) override { ++requestsProcessed; }
    void responseProcessed(YxAccountServiceMessage*) override { ++responsesProcessed; }

    std::vector<uint32_t> resumes;
    std::map<uint16_t, std::vector<YxServiceSettingsStorageHandler*>> storages;
    int requestsProcessed = 0;
    int responsesProcessed = 0;
};

inline YxAccountServiceMessage messageOf(const Bytes& bytes, bool response = false)
{
    YxAccountServiceMessage message(response);
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(message.deserialize(&in), yx::kOk);
    return message;
}

inline Bytes bytesOfMessage(const YxAccountServiceMessage& message)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(message.serialize(&out), yx::kOk);
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

class MediatorTest : public PortTest {
protected:
    static constexpr const char* kQueuePath = "/Home/settings_mediator.bin";
    static constexpr const char* kTemporaryPath = "/Home/settings_mediator.bin_";

    MediatorTest() { start(); }
    // The engine started (again): a mediator over what the files hold.
    void start()
    {
        mediator = std::make_unique<TestMediator>();
        mediator->storages[256] = {&mail};
        mediator->storages[0] = {&global};
        ASSERT_EQ(mediator->initialize(YxString(kQueuePath, -1, YxStringEncoding::UTF8), &transport), yx::kOk);
        mediator->setServiceSetupHandler(&setup);
    }
    void restart()
    {
        mediator.reset();
        transport.sent.clear();
        start();
    }
    // A server's packet on content 255 as the transport hands it over.
    YxResult deliver(const Bytes& bytes, bool response, void* token)
    {
        YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return response ? mediator->responseReceived(token, nullptr, 255, 0, &in)
                        : mediator->requestReceived(token, nullptr, 255, 0, &in);
    }
    YxResult deliver(const YxAccountServiceMessage& message, bool response, void* token)
    {
        return deliver(bytesOfMessage(message), response, token);
    }
    // A local change of a mail setting, committed.
    void commitMail(uint32_t property, int32_t value)
    {
        auto* service = mediator->getSettingsMediator(256);
        ASSERT_EQ(service->setValue(0, property, YxInteger(value), false, false, false), yx::kOk);
        service->commit();
    }
    std::size_t queued() const { return mediator->getOutgoingQueue().size(); }

    RecordingTransport transport;
    ScriptedStorage mail{256};
    ScriptedStorage global{0};
    RecordingSetup setup;
    std::unique_ptr<TestMediator> mediator;
};

}  // namespace yx::test
