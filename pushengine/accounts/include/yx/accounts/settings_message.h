// The account-service messages the device and the relay server exchange on content 255:
// the services one side advertises, requested or confirmed service states, setting limits
// and setting values. The same binary form is the payload on the link and an entry of the
// settings mediator's queue file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "yx/accounts/client_config.h"
#include "yx/accounts/settings_storage_handler.h"
#include "yx/base/object.h"
#include "yx/base/serializable.h"

class YxInputStream;
class YxOutputStream;

// Flag bits of a setting value, as the mediator sets and reads them.
enum YxSettingValueFlag : uint16_t {
    Yx_SETTING_FLAG_A = 0x01,  // local: first flag; answer: rejected
    Yx_SETTING_FLAG_REJECTED = 0x01,
    Yx_SETTING_FLAG_TOO_LOW = 0x02,
    Yx_SETTING_FLAG_TOO_HIGH = 0x04,
    Yx_SETTING_FLAG_NOT_APPLIED = 0x08,
    Yx_SETTING_FLAG_CONFLICT = 0x10,
    Yx_SETTING_FLAG_APPLIED = 0x20,  // from the server: the device fell back to what it sent
    Yx_SETTING_FLAG_B = 0x40,        // passed to the storage
    Yx_SETTING_FLAG_CONFIDENTIAL = 0x80,
};

// Property id XOR context.
uint32_t hashCodeFunction(const YxSetting& setting);
// By service id, then context, then property id.
int32_t compareFunction(const YxSetting& a, const YxSetting& b);
inline bool operator==(const YxSetting& a, const YxSetting& b) { return compareFunction(a, b) == 0; }
YxResult serializeSetting(const YxSetting& setting, YxOutputStream* out);
YxResult deserializeSetting(YxSetting& setting, YxInputStream* in);

struct YxSettingHash {
    std::size_t operator()(const YxSetting& setting) const { return hashCodeFunction(setting); }
};

struct YxSettingValue : YxSetting {
    YxObject value;
    uint16_t flags = 0;
    // For logs: "<confidential>" under flag 0x80; numbers, dates and zones as they are;
    // any other text masked where it looks personal.
    YxString getValueString() const;
};

struct YxSettingLimits : YxSetting {
    YxObject lowLimit;
    YxObject highLimit;

    void setLowLimit(const YxObject& low) { lowLimit = low; }
    void setHighLimit(const YxObject& high) { highLimit = high; }
    const YxObject& getLowLimit() const { return lowLimit; }
    const YxObject& getHighLimit() const { return highLimit; }
};

struct YxServiceState {
    uint16_t serviceId = 0;
    YxServiceStateType state = 0;
    // The state's text for logs.
    static const char* toString(YxServiceStateType state);
};

class YxAccountServiceMessage : public YxSerializable, public YxDeserializable {
public:
    static constexpr YxServiceStateType kNoState = 255;

    explicit YxAccountServiceMessage(bool response = false, void* transportContext = nullptr)
        : response_(response), transportContext_(transportContext)
    {}

    bool isResponse() const { return response_; }
    void* getTransportContext() const { return transportContext_; }
    void setTransportContext(void* context) { transportContext_ = context; }

    // An entry of the service id (the newest) takes the state; else one is appended.
    void addServiceState(uint16_t serviceId, YxServiceStateType state);
    void addAdvertisedService(uint16_t serviceId, YxServiceStateType state);
    // A value of an equal setting takes the value and flags; else a copy is appended.
    void addSettingValue(const YxSetting& setting, const YxObject& value, uint16_t flags);
    void addSettingLimits(const YxSetting& setting, const YxObject& low, const YxObject& high);

    const std::vector<YxServiceState>& getAdvertisedServices() const { return advertised_; }
    const std::vector<YxServiceState>& getServiceStates() const { return states_; }
    const std::vector<YxSettingLimits>& getSettingLimits() const { return limits_; }
    const std::vector<YxSettingValue>& getSettingValues() const { return values_; }
    const YxSettingValue* getSettingValue(std::size_t index) const;
    // The value of an equal setting, or null.
    const YxSettingValue* getSettingValue(const YxSetting& setting) const;
    // The state the message asks for the service (its newest entry), or 255.
    YxServiceStateType getServiceState(uint16_t serviceId) const;
    bool isEmpty() const;

    // Folds a newer message into this one; false, and nothing merged, when the two ask
    // different states of a service and either asks to disable it.
    bool merge(const YxAccountServiceMessage& other);
    // The second half of each list moves into the returned message.
    YxAccountServiceMessage* split();

    YxResult serialize(YxOutputStream* out) const override;
    // Empties the message first; a version other than 0 is "Deserialize failure". Each list
    // keeps what was read before its first failing element.
    YxResult deserialize(YxInputStream* in) override;

private:
    void clear();
    void indexValues();

    bool response_;
    void* transportContext_;
    std::vector<YxServiceState> advertised_;
    std::vector<YxServiceState> states_;
    std::vector<YxSettingLimits> limits_;
    std::vector<YxSettingValue> values_;
    // Position in values_ of each setting.
    std::unordered_map<YxSetting, std::size_t, YxSettingHash> valueIndex_;
};
