// Account-service messages: their entries, merging a newer message into an older one,
// splitting one the link refused as too large, and their binary form.
#include "yx/accounts/settings_message.h"

#include "yx/base/confidential.h"
#include "yx/base/streams.h"

namespace {

constexpr uint8_t kMessageVersion = 0;

template <typename Entry>
Entry* newestOf(std::vector<Entry>& entries, const YxSetting& setting)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (compareFunction(*it, setting) == 0)
            return &*it;
    return nullptr;
}

void putState(std::vector<YxServiceState>& states, uint16_t serviceId, YxServiceStateType state)
{
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (it->serviceId == serviceId) {
            it->state = state;
            return;
        }
    states.push_back({serviceId, state});
}

int32_t difference(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// ---- the binary form ----

YxResult writeCount(YxOutputStream* out, std::size_t count) { return out->writeShort(static_cast<uint16_t>(count)); }

YxResult writeState(YxOutputStream* out, const YxServiceState& state)
{
    const YxResult r = out->writeShort(state.serviceId);
    return yx::failed(r) ? r : out->writeByte(static_cast<unsigned char>(state.state));
}

YxResult writeLimits(YxOutputStream* out, const YxSettingLimits& limits)
{
    YxResult r = serializeSetting(limits, out);
    if (yx::succeeded(r))
        r = limits.lowLimit.serializeAll(out);
    return yx::failed(r) ? r : limits.highLimit.serializeAll(out);
}

YxResult writeValue(YxOutputStream* out, const YxSettingValue& value)
{
    YxResult r = serializeSetting(value, out);
    if (yx::succeeded(r))
        r = value.value.serializeAll(out);
    return yx::failed(r) ? r : out->writeShort(value.flags);
}

template <typename Entry, typename Write>
YxResult writeList(YxOutputStream* out, const std::vector<Entry>& entries, Write write)
{
    YxResult r = writeCount(out, entries.size());
    for (std::size_t i = 0; yx::succeeded(r) && i < entries.size(); ++i)
        r = write(out, entries[i]);
    return r;
}

YxResult readState(YxInputStream* in, YxServiceState& state)
{
    unsigned char value = 0;
    YxResult r = in->readShort(&state.serviceId);
    if (yx::succeeded(r))
        r = in->readByte(&value);
    state.state = value;
    return r;
}

YxResult readObject(YxInputStream* in, YxObject& object)
{
    YxResult r = yx::kOk;
    object = YxObject::createFromStream(in, &r);
    return r;
}

YxResult readLimits(YxInputStream* in, YxSettingLimits& limits)
{
    YxResult r = deserializeSetting(limits, in);
    if (yx::succeeded(r))
        r = readObject(in, limits.lowLimit);
    return yx::failed(r) ? r : readObject(in, limits.highLimit);
}

YxResult readValue(YxInputStream* in, YxSettingValue& value)
{
    YxResult r = deserializeSetting(value, in);
    if (yx::succeeded(r))
        r = readObject(in, value.value);
    return yx::failed(r) ? r : in->readShort(&value.flags);
}

// Up to the count; the first element that fails is not kept.
template <typename Entry, typename Read>
YxResult readList(YxInputStream* in, std::vector<Entry>& entries, Read read)
{
    uint16_t count = 0;
    YxResult r = in->readShort(&count);
    for (uint16_t i = 0; yx::succeeded(r) && i < count; ++i) {
        Entry entry;
        r = read(in, entry);
        if (yx::succeeded(r))
            entries.push_back(std::move(entry));
    }
    return r;
}

}  // namespace

uint32_t hashCodeFunction(const YxSetting& setting) { return setting.propertyId ^ setting.context; }

int32_t compareFunction(const YxSetting& a, const YxSetting& b)
{
    if (a.serviceId != b.serviceId)
        return difference(a.serviceId, b.serviceId);
    if (a.context != b.context)
        return difference(a.context, b.context);
    return difference(a.propertyId, b.propertyId);
}

YxResult serializeSetting(const YxSetting& setting, YxOutputStream* out)
{
    YxResult r = out->writeShort(setting.serviceId);
    if (yx::succeeded(r))
        r = out->writeInt(setting.context);
    return yx::failed(r) ? r : out->writeInt(setting.propertyId);
}

YxResult deserializeSetting(YxSetting& setting, YxInputStream* in)
{
    YxResult r = in->readShort(&setting.serviceId);
    if (yx::succeeded(r))
        r = in->readInt(&setting.context);
    return yx::failed(r) ? r : in->readInt(&setting.propertyId);
}

YxString YxSettingValue::getValueString() const
{
    if (flags & Yx_SETTING_FLAG_CONFIDENTIAL)
        return YxString(u"<confidential>");
    switch (value.getType()) {
        case YX_TYPE_BOOLEAN:
        case YX_TYPE_SHORT:
        case YX_TYPE_INTEGER:
        case YX_TYPE_LONG:
        case YX_TYPE_DATETIME:
        case YX_TYPE_TIMEZONE: return value.toString();
        default: return YxgetConfidentialSettingsString(value.toString());
    }
}

const char* YxServiceState::toString(YxServiceStateType state)
{
    switch (state) {
        case 0: return "Disabled. The service is disabled or requested to be disabled.";
        case 1: return "Enabled. The service is enabled or requested to be enabled.";
        case 2: return "Semi-enabled. The service is enabled but not sending data because the peer is in error state.";
        case 3: return "Error. The service is currently in error state.";
        case 4: return "Paused. The service is paused or requested to be paused.";
        case 255: return "Invalid. Service not available on system.";
        default: return "Service state is unknown.";
    }
}

void YxAccountServiceMessage::addServiceState(uint16_t serviceId, YxServiceStateType state)
{
    putState(states_, serviceId, state);
}

void YxAccountServiceMessage::addAdvertisedService(uint16_t serviceId, YxServiceStateType state)
{
    putState(advertised_, serviceId, state);
}

void YxAccountServiceMessage::addSettingValue(const YxSetting& setting, const YxObject& value, uint16_t flags)
{
    if (const auto found = valueIndex_.find(setting); found != valueIndex_.end()) {
        values_[found->second].value = value;
        values_[found->second].flags = flags;
        return;
    }
    YxSettingValue entry;
    static_cast<YxSetting&>(entry) = setting;
    entry.value = value;
    entry.flags = flags;
    valueIndex_.emplace(setting, values_.size());
    values_.push_back(std::move(entry));
}

void YxAccountServiceMessage::addSettingLimits(const YxSetting& setting, const YxObject& low, const YxObject& high)
{
    if (YxSettingLimits* limits = newestOf(limits_, setting)) {
        limits->setLowLimit(low);
        limits->setHighLimit(high);
        return;
    }
    YxSettingLimits entry;
    static_cast<YxSetting&>(entry) = setting;
    entry.setLowLimit(low);
    entry.setHighLimit(high);
    limits_.push_back(std::move(entry));
}

const YxSettingValue* YxAccountServiceMessage::getSettingValue(std::size_t index) const
{
    return index < values_.size() ? &values_[index] : nullptr;
}

const YxSettingValue* YxAccountServiceMessage::getSettingValue(const YxSetting& setting) const
{
    const auto found = valueIndex_.find(setting);
    return found == valueIndex_.end() ? nullptr : &values_[found->second];
}

YxServiceStateType YxAccountServiceMessage::getServiceState(uint16_t serviceId) const
{
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if (it->serviceId == serviceId)
            return it->state;
    return kNoState;
}

bool YxAccountServiceMessage::isEmpty() const
{
    return advertised_.empty() && states_.empty() && limits_.empty() && values_.empty();
}

bool YxAccountServiceMessage::merge(const YxAccountServiceMessage& other)
{
    for (const YxServiceState& theirs : other.states_) {
        const YxServiceStateType ours = getServiceState(theirs.serviceId);
        if (ours != kNoState && ours != theirs.state && (ours == 0 || theirs.state == 0))
            return false;
    }
    for (auto it = other.advertised_.rbegin(); it != other.advertised_.rend(); ++it)
        addAdvertisedService(it->serviceId, it->state);
    for (auto it = other.states_.rbegin(); it != other.states_.rend(); ++it)
        addServiceState(it->serviceId, it->state);
    for (const YxSettingLimits& limits : other.limits_)
        addSettingLimits(limits, limits.lowLimit, limits.highLimit);
    for (const YxSettingValue& value : other.values_)
        addSettingValue(value, value.value, value.flags);
    return true;
}

YxAccountServiceMessage* YxAccountServiceMessage::split()
{
    auto* half = new YxAccountServiceMessage(false, nullptr);
    const auto moveHalf = [](auto& from, auto& to) {
        const std::size_t keep = from.size() / 2;
        to.assign(std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(keep)),
                  std::make_move_iterator(from.end()));
        from.resize(keep);
    };
    moveHalf(advertised_, half->advertised_);
    moveHalf(states_, half->states_);
    moveHalf(limits_, half->limits_);
    moveHalf(values_, half->values_);
    indexValues();
    half->indexValues();
    return half;
}

void YxAccountServiceMessage::indexValues()
{
    valueIndex_.clear();
    for (std::size_t i = 0; i < values_.size(); ++i)
        valueIndex_[values_[i]] = i;
}

void YxAccountServiceMessage::clear()
{
    advertised_.clear();
    states_.clear();
    limits_.clear();
    values_.clear();
    valueIndex_.clear();
}

YxResult YxAccountServiceMessage::serialize(YxOutputStream* out) const
{
    YxResult r = out->writeByte(kMessageVersion);
    if (yx::succeeded(r))
        r = writeList(out, advertised_, writeState);
    if (yx::succeeded(r))
        r = writeList(out, states_, writeState);
    if (yx::succeeded(r))
        r = writeList(out, limits_, writeLimits);
    return yx::failed(r) ? r : writeList(out, values_, writeValue);
}

YxResult YxAccountServiceMessage::deserialize(YxInputStream* in)
{
    clear();
    unsigned char version = 0;
    YxResult r = in->readByte(&version);
    if (yx::succeeded(r) && version != kMessageVersion)
        r = yx::kDeserializeFailure;
    if (yx::succeeded(r))
        r = readList(in, advertised_, readState);
    if (yx::succeeded(r))
        r = readList(in, states_, readState);
    if (yx::succeeded(r))
        r = readList(in, limits_, readLimits);
    if (yx::succeeded(r))
        r = readList(in, values_, readValue);
    indexValues();
    return r;
}
