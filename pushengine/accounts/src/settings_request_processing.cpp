// What the server sends on content 255, applied: its requests to the account and the
// settings storage, answered at once with what the device holds; its responses to the
// device's own requests, which then leave the queue.
#include <algorithm>

#include "yx/accounts/account_settings_mediator.h"
#include "yx/base/logger.h"

namespace {

YxLogger* processingLog() { return YxLogger::getLogger("settings"); }

constexpr YxResult kValueTooLow = 0xC0090001;
constexpr YxResult kValueTooHigh = 0xC0090002;
constexpr YxResult kValueRejected = 0xC0090003;
constexpr YxResult kValueDefaultOverridden = 0xC0090004;
constexpr YxServiceStateType kNoState = YxAccountServiceMessage::kNoState;

unsigned contextOf(const YxAccountServiceMessage* message)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(message->getTransportContext()));
}

const char* stateText(YxServiceStateType state) { return YxServiceState::toString(state); }

// A value as a log line shows it: never the text of a confidential one.
YxString shown(const YxObject& value, uint16_t flags)
{
    YxSettingValue entry;
    entry.value = value;
    entry.flags = flags;
    return entry.getValueString();
}

// The state a server's request resolves to against the device's own queued one.
YxServiceStateType resolvedState(YxServiceStateType requested, YxServiceStateType pending)
{
    if (requested == 0 || pending == 0)
        return 0;
    if (requested == 3)
        return 3;
    if (pending == 3 || requested == 2 || pending == 2)
        return 2;
    if (requested == 4 || pending == 4)
        return 4;
    if (requested == 1 || pending == 1)
        return 1;
    return requested;
}

}  // namespace

// The handlers of one message's settings, asked from the last added to the first; each asked
// is committed once at the end.
class YxAccountSettingsMediator::AskedHandlers {
public:
    explicit AskedHandlers(YxAccountSettingsMediator* owner) : owner_(owner) {}

    // The first answer other than "Nothing to do", with the handler that gave it (null and
    // "Nothing to do" when none did).
    template <typename Ask>
    YxResult ask(const YxSetting& setting, bool makeMediator, Ask call, YxServiceSettingsStorageHandler** answered)
    {
        *answered = nullptr;
        auto* mediator = makeMediator ? owner_->getSettingsMediator(setting.serviceId) : existing(setting.serviceId);
        if (!mediator)
            return yx::kNothingToDo;
        const auto& handlers = mediator->getStorageHandlers();
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
            remember(*it);
            const YxResult r = call(*it);
            if (r != yx::kNothingToDo) {
                *answered = *it;
                return r;
            }
        }
        return yx::kNothingToDo;
    }
    void commitAll()
    {
        for (YxServiceSettingsStorageHandler* handler : asked_)
            handler->commit();
    }

private:
    YxAccountSettingsMediator::SettingsMediator* existing(uint16_t serviceId)
    {
        return serviceId == 0 ? owner_->getGlobalSettingsMediator() : owner_->getExistingSettingsMediator(serviceId);
    }
    void remember(YxServiceSettingsStorageHandler* handler)
    {
        if (std::find(asked_.begin(), asked_.end(), handler) == asked_.end())
            asked_.push_back(handler);
    }

    YxAccountSettingsMediator* owner_;
    std::vector<YxServiceSettingsStorageHandler*> asked_;
};

namespace {

void logAdvertisement(YxLogger* log, const std::vector<YxServiceState>& services)
{
    if (!log)
        return;
    log->debug("Service advertisement with %d services received", static_cast<int>(services.size()));
    for (const YxServiceState& service : services)
        log->debug("    service %s (0x%04x) found on peer in state 0x%02x",
                   YxAccountSettingsMediator::GetServiceName(service.serviceId), unsigned{service.serviceId},
                   unsigned{service.state});
}

void logLimits(YxLogger* log, const YxSettingLimits& limits)
{
    if (log)
        log->info(
            "Received limits for property %s (0x%08x) in context 0x%08x (service 0x%04x): low limit '%ws', high "
            "limit '%ws'",
            YxAccountSettingsMediator::GetSettingName(limits.serviceId, limits.propertyId),
            static_cast<unsigned>(limits.propertyId), static_cast<unsigned>(limits.context), unsigned{limits.serviceId},
            shown(limits.lowLimit, 0).c_str(), shown(limits.highLimit, 0).c_str());
}

}  // namespace

void YxAccountSettingsMediator::applyLimits(AskedHandlers& handlers, const std::vector<YxSettingLimits>& all)
{
    for (const YxSettingLimits& limits : all) {
        logLimits(processingLog(), limits);
        YxServiceSettingsStorageHandler* answered = nullptr;
        handlers.ask(
            limits, false,
            [&](YxServiceSettingsStorageHandler* h) {
                return h->setRemoteLimits(limits, limits.lowLimit, limits.highLimit);
            },
            &answered);
    }
}

YxAccountSettingsMediator::SettingsMediator* YxAccountSettingsMediator::getExistingSettingsMediator(uint16_t serviceId)
{
    return existingMediator(serviceId);
}

YxResult YxAccountSettingsMediator::processRequest(YxAccountServiceMessage* request)
{
    YxLogger* log = processingLog();
    if (log)
        log->debug("Processing settings request 0x%08x", contextOf(request));
    auto answer = std::make_unique<YxAccountServiceMessage>(true, request->getTransportContext());

    if (!request->getAdvertisedServices().empty()) {
        logAdvertisement(log, request->getAdvertisedServices());
        if (setupHandler_) {
            setupHandler_->processServiceAdvertisement(request->getAdvertisedServices());
            setupHandler_->buildServiceAdvertisement(answer.get());
        }
    }

    // The states asked, each resolved against the device's own queued change.
    std::vector<YxServiceState> states = request->getServiceStates();
    std::vector<uint16_t> newlyEnabled;
    for (YxServiceState& entry : states) {
        if (log)
            log->info("Processing request to set service %s (0x%04x) to state: %s", GetServiceName(entry.serviceId),
                      unsigned{entry.serviceId}, stateText(entry.state));
        const YxServiceStateType pending = getPendingServiceStateChange(entry.serviceId);
        if (entry.state != kNoState && pending != kNoState && entry.state != pending) {
            const YxServiceStateType resolved = resolvedState(entry.state, pending);
            if (log)
                log->warning(
                    "Conflicting state change pending for service %s (0x%04x) to state: pending state 0x%x, requested "
                    "state 0x%x, resolved state 0x%x",
                    GetServiceName(entry.serviceId), unsigned{entry.serviceId}, unsigned{pending},
                    unsigned{entry.state}, unsigned{resolved});
            entry.state = resolved;
        }
        const YxServiceStateType current = setupHandler_ ? setupHandler_->getServiceState(entry.serviceId) : kNoState;
        if (entry.state == 1 && (current == 0 || current == kNoState))
            newlyEnabled.push_back(entry.serviceId);
        const YxResult changed =
            setupHandler_ ? setupHandler_->processServiceStateChange(entry.serviceId, entry.state) : yx::kInvalidState;
        if (yx::failed(changed) && log)
            log->warning("Request to set service %s (0x%04x) to state %s failed, error 0x%08x",
                         GetServiceName(entry.serviceId), unsigned{entry.serviceId}, stateText(entry.state),
                         static_cast<unsigned>(changed));
    }

    AskedHandlers handlers(this);
    applyLimits(handlers, request->getSettingLimits());
    for (const YxSettingValue& value : request->getSettingValues())
        answerValue(handlers, value, answer.get());
    handlers.commitAll();

    for (const YxServiceState& entry : states) {
        if (log)
            log->info("Setting service %s (0x%04x) to state %s", GetServiceName(entry.serviceId),
                      unsigned{entry.serviceId}, stateText(entry.state));
        const YxResult set =
            setupHandler_ ? setupHandler_->setServiceState(entry.serviceId, entry.state) : yx::kInvalidState;
        if (yx::failed(set)) {
            if (log)
                log->warning("Failed to set service %s (0x%04x) to state %d, error 0x%08x",
                             GetServiceName(entry.serviceId), unsigned{entry.serviceId}, int{entry.state},
                             static_cast<unsigned>(set));
            answer->addServiceState(entry.serviceId,
                                    setupHandler_ ? setupHandler_->getServiceState(entry.serviceId) : kNoState);
            continue;
        }
        answer->addServiceState(entry.serviceId, entry.state == 3 ? 2 : entry.state);
        if (std::find(newlyEnabled.begin(), newlyEnabled.end(), entry.serviceId) != newlyEnabled.end())
            addServiceSettings(entry.serviceId, answer.get(), true);
    }

    requestProcessed(request);
    const YxResult sent = commitMessage(answer.release());
    if (setupHandler_)
        setupHandler_->settingsPacketReceived();
    return sent;
}

// One value the server asks for, applied, and the answer's entry for it.
void YxAccountSettingsMediator::answerValue(AskedHandlers& handlers, const YxSettingValue& value,
                                            YxAccountServiceMessage* answer)
{
    YxLogger* log = processingLog();
    logSettingValue(log, "Received value request", value);
    const uint16_t confidential = value.flags & Yx_SETTING_FLAG_CONFIDENTIAL;
    SettingsMediator* mediator = getSettingsMediator(value.serviceId);
    const auto localValue = [&] { return mediator->getLocalValue(value.context, value.propertyId, nullptr); };
    // The confidential mark the device's storage keeps with its own value.
    const auto localMark = [&]() -> uint16_t {
        const auto& storages = mediator->getStorageHandlers();
        for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
            YxObject held;
            uint16_t flags = 0;
            const YxResult r = (*it)->getValue(value, held, flags);
            if (r != yx::kNothingToDo)
                return yx::succeeded(r) ? flags & Yx_SETTING_FLAG_CONFIDENTIAL : 0;
        }
        return 0;
    };
    const auto respond = [&](const YxObject& with, uint16_t flags, bool failed, YxResult why) {
        answer->addSettingValue(value, with, flags);
        if (!log)
            return;
        if (failed)
            log->warning("Failed to set value (error 0x%08x), responding with flags 0x%04x and value '%ws'",
                         static_cast<unsigned>(why), unsigned{flags}, shown(with, flags).c_str());
        else
            log->info("Responding with flags 0x%04x and value '%ws'", unsigned{flags}, shown(with, flags).c_str());
    };

    if (const YxSettingValue* pending = findPendingValue(value)) {
        // The answer carries the device's value: it stays as confidential as the device made it.
        const uint16_t flags =
            Yx_SETTING_FLAG_CONFLICT | confidential | (pending->flags & Yx_SETTING_FLAG_CONFIDENTIAL);
        const YxObject local = localValue();
        answer->addSettingValue(value, local, flags);
        if (log)
            log->info("Conflict detected, responding with flags 0x%04x and value '%ws'", unsigned{flags},
                      shown(local, flags).c_str());
        return;
    }
    YxServiceSettingsStorageHandler* handler = nullptr;
    const YxResult r = handlers.ask(
        value, true, [&](YxServiceSettingsStorageHandler* h) { return h->setValue(value, value.value, value.flags); },
        &handler);
    if (yx::succeeded(r) && r != yx::kNothingToDo) {
        respond(value.value, Yx_SETTING_FLAG_APPLIED | confidential, false, r);
        return;
    }
    if (r == kValueTooLow || r == kValueTooHigh || r == kValueRejected || r == kValueDefaultOverridden) {
        YxObject held;
        uint16_t flags = 0;
        if (yx::failed(handler->getValue(value, held, flags)) || held.isNull()) {
            held = value.value;
            flags = Yx_SETTING_FLAG_APPLIED;
        }
        flags |= (r == kValueTooLow ? Yx_SETTING_FLAG_TOO_LOW : 0) |
                 (r == kValueTooHigh ? Yx_SETTING_FLAG_TOO_HIGH : 0) |
                 (r == kValueRejected ? Yx_SETTING_FLAG_REJECTED : 0) | confidential;
        respond(held, flags, false, r);
        return;
    }
    const bool noneTookIt = r == yx::kNothingToDo;
    const bool ownValue = !noneTookIt && r != yx::kNotFound;
    const YxObject with = ownValue ? localValue() : value.value;
    respond(with, Yx_SETTING_FLAG_NOT_APPLIED | confidential | (ownValue ? localMark() : 0), !noneTookIt, r);
}

YxResult YxAccountSettingsMediator::processResponse(YxAccountServiceMessage* response)
{
    YxLogger* log = processingLog();
    if (log)
        log->debug("Processing settings response for request 0x%08x", contextOf(response));
    if (!response->getAdvertisedServices().empty()) {
        logAdvertisement(log, response->getAdvertisedServices());
        if (setupHandler_)
            setupHandler_->processServiceAdvertisement(response->getAdvertisedServices());
    }
    for (const YxServiceState& entry : response->getServiceStates()) {
        if (log)
            log->info("Processing response for service %s (0x%04x) state change, new state: %s",
                      GetServiceName(entry.serviceId), unsigned{entry.serviceId}, stateText(entry.state));
        const YxResult changed =
            setupHandler_ ? setupHandler_->processServiceStateChange(entry.serviceId, entry.state) : yx::kInvalidState;
        if (yx::failed(changed) && log)
            log->warning("Request to set service %s (0x%04x) to state %d failed, error 0x%08x",
                         GetServiceName(entry.serviceId), unsigned{entry.serviceId}, int{entry.state},
                         static_cast<unsigned>(changed));
    }

    AskedHandlers handlers(this);
    applyLimits(handlers, response->getSettingLimits());
    const YxAccountServiceMessage* sent = queuedRequest(response->getTransportContext());
    for (const YxSettingValue& entry : response->getSettingValues()) {
        logSettingValue(log, "Received value response", entry);
        YxObject value = entry.value;
        uint16_t flags = entry.flags;
        if (!(flags & (Yx_SETTING_FLAG_APPLIED | Yx_SETTING_FLAG_REJECTED)) && value.isNull()) {
            if (const YxSettingValue* ours = sent ? sent->getSettingValue(entry) : nullptr) {
                value = ours->value;
                flags = ours->flags | Yx_SETTING_FLAG_APPLIED;
                if (log)
                    log->info(
                        "Reverting to the sent value %s (0x%08x) in context 0x%08x (service 0x%04x) with flags "
                        "0x%04x: '%ws'",
                        GetSettingName(entry.serviceId, entry.propertyId), static_cast<unsigned>(entry.propertyId),
                        static_cast<unsigned>(entry.context), unsigned{entry.serviceId}, unsigned{flags},
                        shown(value, flags).c_str());
            }
        }
        YxServiceSettingsStorageHandler* handler = nullptr;
        const YxResult r = handlers.ask(
            entry, false, [&](YxServiceSettingsStorageHandler* h) { return h->setValue(entry, value, flags); },
            &handler);
        const bool expected = r == yx::kNotFound || (r == kValueRejected && (flags & Yx_SETTING_FLAG_APPLIED));
        if (yx::failed(r) && !expected && log)
            log->error(
                "Failed to set response value '%ws' for property 0x%08x in context 0x%08x (service 0x%04x), error "
                "0x%08x",
                shown(value, flags).c_str(), static_cast<unsigned>(entry.propertyId),
                static_cast<unsigned>(entry.context), unsigned{entry.serviceId}, static_cast<unsigned>(r));
    }
    handlers.commitAll();

    for (const YxServiceState& entry : response->getServiceStates()) {
        if (log)
            log->info("Setting service %s (0x%04x) to state: %s", GetServiceName(entry.serviceId),
                      unsigned{entry.serviceId}, stateText(entry.state));
        const YxResult set =
            setupHandler_ ? setupHandler_->setServiceState(entry.serviceId, entry.state) : yx::kInvalidState;
        if (yx::failed(set) && log)
            log->warning("Failed to set service %s (0x%04x) to state %s, error 0x%08x", GetServiceName(entry.serviceId),
                         unsigned{entry.serviceId}, stateText(entry.state), static_cast<unsigned>(set));
    }

    responseProcessed(response);
    removeQueuedRequest(response->getTransportContext());
    const YxResult stored = store();
    if (yx::failed(stored) && log)
        log->error("Failed to store settings message queue, error 0x%08x", static_cast<unsigned>(stored));
    requestPending_ = false;
    scheduleResumeSendingIfNecessary(0);
    return yx::kOk;
}
