// The settings mediator's queue of requests: committing, merging, storing it through a
// temporary file, restoring it, sending one request at a time and what the link answers.
#include "yx/accounts/account_settings_mediator.h"

#include "yx/base/error_string.h"
#include "yx/base/file_streams.h"
#include "yx/base/logger.h"
#include "yx/base/streams.h"

namespace {

YxLogger* settingsLog() { return YxLogger::getLogger("settings"); }

constexpr uint32_t kFileBufferSize = 8192;
constexpr YxResult kFileNotFound = 0xC0080003;

// NACK reasons after which the request waits for something else to resume sending.
bool waitsForResume(uint8_t reason)
{
    switch (reason) {
        case 16:
        case 18:
        case 19:
        case 24:
        case 25:
        case 67:
        case 68:
        case 71: return true;
        default: return false;
    }
}
constexpr uint8_t kNackTooLarge = 22;

void logOpenFailure(YxAbstractFile* file)
{
    if (YxLogger* log = settingsLog())
        log->error("Opening file failed. File: %ws Error: %s Platform Error: %d", file->getFullFileName().c_str(),
                   getYxErrorString(file->getLastErrorCode()).c_str(),
                   static_cast<int>(file->getPlatformLastErrorCode()));
}

}  // namespace

YxAccountSettingsMediator::YxAccountSettingsMediator(uint8_t relayIdHint, const YxTransportAddress& peer)
    : relayIdHint_(relayIdHint), peer_(peer), global_(std::make_unique<SettingsMediator>(0, this))
{}

YxAccountSettingsMediator::~YxAccountSettingsMediator() { uninitialize(); }

YxResult YxAccountSettingsMediator::dataReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t,
                                                 YxInputStream*)
{
    return yx::kUnsupported;
}

YxResult YxAccountSettingsMediator::initialize(const YxString& path, YxTransport* transport)
{
    // Strings share their text: the temporary name is a new one.
    YxString temporary(path.c_str());
    temporary.append(u"_");
    queueFile_.reset(YxAbstractFile::instantiate(path));
    temporaryFile_.reset(YxAbstractFile::instantiate(temporary));
    if (!queueFile_ || !temporaryFile_)
        return yx::kOutOfMemory;
    transport_ = transport;
    const YxResult restored = restore();
    if (yx::failed(restored)) {
        if (YxLogger* log = settingsLog())
            log->warning("Failed to restore settings mediator files (%s), removing files",
                         getYxErrorString(restored).c_str());
        clearQueue();
        queueFile_->deleteFile();
        temporaryFile_->deleteFile();
    }
    prepareSettingsMediator(0, global_.get());
    requestPending_ = false;
    scheduleResumeSendingIfNecessary(0);
    return yx::kOk;
}

void YxAccountSettingsMediator::uninitialize()
{
    queueFile_.reset();
    temporaryFile_.reset();
    if (transport_)
        transport_->abandonDeliveries(this);
    transport_ = nullptr;
    clearQueue();
    for (auto& [id, mediator] : services_)
        unprepareSettingsMediator(id, mediator.get());
    services_.clear();
    if (global_)
        unprepareSettingsMediator(0, global_.get());
    accountPending_.reset();
}

YxAccountSettingsMediator::SettingsMediator* YxAccountSettingsMediator::getSettingsMediator(uint16_t serviceId)
{
    if (serviceId == 0)
        return global_.get();
    if (SettingsMediator* existing = existingMediator(serviceId))
        return existing;
    auto made = std::make_unique<SettingsMediator>(serviceId, this);
    SettingsMediator* mediator = made.get();
    prepareSettingsMediator(serviceId, mediator);
    services_.emplace(serviceId, std::move(made));
    return mediator;
}

YxAccountSettingsMediator::SettingsMediator* YxAccountSettingsMediator::existingMediator(uint16_t serviceId) const
{
    if (serviceId == 0)
        return global_.get();
    const auto found = services_.find(serviceId);
    return found == services_.end() ? nullptr : found->second.get();
}

// ---- the account level ----

YxAccountServiceMessage& YxAccountSettingsMediator::accountPending()
{
    if (!accountPending_)
        accountPending_ = std::make_unique<YxAccountServiceMessage>();
    return *accountPending_;
}

void YxAccountSettingsMediator::requestServiceStateChange(uint16_t serviceId, YxServiceStateType state)
{
    accountPending().addServiceState(serviceId, state);
    if (state != 1 || !setupHandler_)
        return;
    const YxServiceStateType current = setupHandler_->getServiceState(serviceId);
    if (current == 0 || current == 1 || current == YxAccountServiceMessage::kNoState)
        addServiceSettings(serviceId, accountPending_.get(), false);
}

void YxAccountSettingsMediator::advertiseServices()
{
    if (setupHandler_)
        setupHandler_->buildServiceAdvertisement(&accountPending());
}

void YxAccountSettingsMediator::sendGlobalSettings() { addServiceSettings(0, &accountPending(), false); }

void YxAccountSettingsMediator::addServiceSettings(uint16_t serviceId, YxAccountServiceMessage* message, bool skipHeld)
{
    SettingsMediator* mediator = existingMediator(serviceId);
    if (!mediator)
        return;
    for (YxServiceSettingsStorageHandler* handler : mediator->getStorageHandlers()) {
        YxIteratorBase* settings = handler->enumerateSettings();
        if (!settings)
            continue;
        void* item = nullptr;
        while (settings->getNext(&item)) {
            const YxSetting setting = *static_cast<const YxSetting*>(item);
            if (setting.serviceId != serviceId || (skipHeld && message->getSettingValue(setting)))
                continue;
            uint16_t flags = 0;
            YxObject value;
            if (const YxSettingValue* queued = findPendingValue(setting)) {
                value = queued->value;
                flags = queued->flags;
            } else if (yx::failed(handler->getValue(setting, value, flags))) {
                value = YxObject();
            }
            if (!value.isNull())
                message->addSettingValue(setting, value, flags);
            YxObject low, high;
            if (yx::succeeded(handler->getLocalLimits(setting, low, high)) && !(low.isNull() && high.isNull()))
                message->addSettingLimits(setting, low, high);
        }
        settings->release();
    }
}

YxResult YxAccountSettingsMediator::commit()
{
    if (!accountPending_)
        return yx::kNothingToDo;
    return commitMessage(accountPending_.release());
}

YxServiceStateType YxAccountSettingsMediator::getPendingServiceStateChange(uint16_t serviceId) const
{
    for (auto it = outgoing_.rbegin(); it != outgoing_.rend(); ++it)
        if (const YxServiceStateType state = (*it)->getServiceState(serviceId);
            state != YxAccountServiceMessage::kNoState)
            return state;
    return YxAccountServiceMessage::kNoState;
}

YxServiceStateType YxAccountSettingsMediator::getLatestServiceState(uint16_t serviceId)
{
    const YxServiceStateType pending = getPendingServiceStateChange(serviceId);
    if (pending != YxAccountServiceMessage::kNoState || !setupHandler_)
        return pending;
    return setupHandler_->getServiceState(serviceId);
}

const YxSettingValue* YxAccountSettingsMediator::findPendingValue(const YxSetting& setting) const
{
    for (auto it = outgoing_.rbegin(); it != outgoing_.rend(); ++it)
        if (const YxSettingValue* value = (*it)->getSettingValue(setting))
            return value;
    return nullptr;
}

YxObject YxAccountSettingsMediator::getPendingValue(const YxSetting& setting, uint16_t* flags) const
{
    const YxSettingValue* value = findPendingValue(setting);
    if (flags)
        *flags = value ? value->flags : 0;
    return value ? value->value : YxObject();
}

// ---- the queue ----

// A serial number rather than the message's address: a late answer to a request already
// freed never matches a newer one that took its memory.
void* YxAccountSettingsMediator::identityOf(const YxAccountServiceMessage* message)
{
    const auto [entry, added] = identities_.try_emplace(message, nextIdentity_);
    if (added)
        ++nextIdentity_;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(entry->second));
}

void YxAccountSettingsMediator::clearQueue()
{
    outgoing_.clear();
    identities_.clear();
}

YxAccountServiceMessage* YxAccountSettingsMediator::queuedRequest(void* identity)
{
    for (const auto& message : outgoing_)
        if (identityOf(message.get()) == identity)
            return message.get();
    return nullptr;
}

void YxAccountSettingsMediator::removeQueuedRequest(void* identity)
{
    for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it)
        if (identityOf(it->get()) == identity) {
            identities_.erase(it->get());
            outgoing_.erase(it);
            return;
        }
}

YxResult YxAccountSettingsMediator::commitMessage(YxAccountServiceMessage* committed)
{
    std::unique_ptr<YxAccountServiceMessage> message(committed);
    YxLogger* log = settingsLog();
    if (message->isResponse()) {
        if (log)
            log->info("Sending settings response 0x%08x",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(message->getTransportContext())));
        if (!transport_)
            return yx::kInvalidState;
        return transport_->sendResponse(relayIdHint_, &peer_, kContentId, 0, message.get(),
                                        message->getTransportContext(), false, 1, false, nullptr);
    }
    if (outgoing_.empty() || (requestPending_ && outgoing_.size() == 1)) {
        outgoing_.push_back(std::move(message));
    } else if (outgoing_.back()->merge(*message)) {
        if (log)
            log->info("Merged settings request with an existing request message");
    } else {
        if (log)
            log->info("Adding settings request into the message queue");
        outgoing_.push_back(std::move(message));
    }
    const YxResult stored = store();
    if (yx::failed(stored) && log)
        log->error("Failed to store settings message queue, error %s", getYxErrorString(stored).c_str());
    const YxResult resumed = scheduleResumeSendingIfNecessary(0);
    if (yx::failed(resumed) && log)
        log->error("Failed to resume sending message queue, error %s", getYxErrorString(resumed).c_str());
    return resumed;
}

YxResult YxAccountSettingsMediator::scheduleResumeSendingIfNecessary(uint32_t delayMillis)
{
    if (requestPending_) {
        if (YxLogger* log = settingsLog())
            log->info("Request already pending, postponing new settings request until response is received");
        return yx::kNothingToDo;
    }
    if (outgoing_.empty())
        return yx::kNothingToDo;
    return scheduleResumeSending(delayMillis);
}

void YxAccountSettingsMediator::logRequest(const YxAccountServiceMessage& message, unsigned identity) const
{
    YxLogger* log = settingsLog();
    if (!log)
        return;
    log->debug("Sending settings request 0x%08x", identity);
    if (!YxLogger::getRootLogger() || !YxLogger::getRootLogger()->isDebugEnabled())
        return;
    for (const YxServiceState& state : message.getServiceStates())
        log->debug("Requesting state change for service %s (0x%04x), new state: %s", GetServiceName(state.serviceId),
                   unsigned{state.serviceId}, YxServiceState::toString(state.state));
    for (const YxSettingValue& value : message.getSettingValues())
        logSettingValue(log, "Requesting value change", value, true);
}

YxResult YxAccountSettingsMediator::resumeSending()
{
    if (requestPending_ || outgoing_.empty())
        return yx::kNothingToDo;
    YxAccountServiceMessage* message = outgoing_.front().get();
    void* identity = identityOf(message);
    logRequest(*message, static_cast<unsigned>(reinterpret_cast<uintptr_t>(identity)));
    if (!transport_)
        return yx::kInvalidState;
    requestPending_ = true;
    const YxResult sent = transport_->sendRequest(relayIdHint_, &peer_, kContentId, 0, message, this, identity, false,
                                                  1, shouldEnableTriggerForSettingsRequest(), nullptr);
    if (yx::failed(sent)) {
        if (YxLogger* log = settingsLog())
            log->error("Failed to send settings request message, error %s", getYxErrorString(sent).c_str());
        requestPending_ = false;
    }
    return sent;
}

// ---- what the link answers ----

void YxAccountSettingsMediator::sendSucceeded(const YxTransportAddress*, void*) {}

void YxAccountSettingsMediator::sendTimedOut(const YxTransportAddress*, void*)
{
    requestPending_ = false;
    scheduleResumeSendingIfNecessary(0);
}

void YxAccountSettingsMediator::sendFailed(const YxTransportAddress*, void*, uint8_t reason)
{
    requestPending_ = false;
    if (waitsForResume(reason))
        return;
    if (reason == kNackTooLarge && !outgoing_.empty()) {
        std::unique_ptr<YxAccountServiceMessage> half(outgoing_.front()->split());
        if (!half->isEmpty())
            outgoing_.insert(outgoing_.begin() + 1, std::move(half));
        store();
        scheduleResumeSendingIfNecessary(0);
        return;
    }
    scheduleResumeSendingIfNecessary(retryDelay_);
    retryDelay_ = retryDelay_ * 2 >= kLastRetryMillis + 2 ? kLastRetryMillis : retryDelay_ * 2;
}

YxResult YxAccountSettingsMediator::requestReceived(void* token, const YxTransportPacketHeader*, uint16_t, uint16_t,
                                                    YxInputStream* in)
{
    return received(token, in, false);
}

YxResult YxAccountSettingsMediator::responseReceived(void* token, const YxTransportPacketHeader*, uint16_t, uint16_t,
                                                     YxInputStream* in)
{
    retryDelay_ = kFirstRetryMillis;
    return received(token, in, true);
}

YxResult YxAccountSettingsMediator::received(void* token, YxInputStream* in, bool response)
{
    auto message = std::make_unique<YxAccountServiceMessage>(response, token);
    const YxResult read = message->deserialize(in);
    YxLogger* log = settingsLog();
    const char* what = response ? "response" : "request";
    if (yx::failed(read)) {
        if (log)
            log->error("Failed to deserialize settings %s message, error %s", what, getYxErrorString(read).c_str());
        if (response) {
            requestPending_ = false;
            scheduleResumeSendingIfNecessary(0);
        }
        return read;
    }
    if (log)
        log->debug("Settings %s received, scheduling for later processing", what);
    incoming_.push_back(std::move(message));
    return scheduleProcessIncomingMessages();
}

YxResult YxAccountSettingsMediator::processIncomingMessages()
{
    YxResult result = yx::kOk;
    while (!incoming_.empty()) {
        std::unique_ptr<YxAccountServiceMessage> message = std::move(incoming_.front());
        incoming_.erase(incoming_.begin());
        result = message->isResponse() ? processResponse(message.get()) : processRequest(message.get());
    }
    return result;
}

// ---- the queue's file ----

YxResult YxAccountSettingsMediator::store()
{
    if (!temporaryFile_ || !queueFile_)
        return yx::kInvalidState;
    if (!temporaryFile_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, 1)) {
        logOpenFailure(temporaryFile_.get());
        return temporaryFile_->getLastErrorCode();
    }
    YxResult r = yx::kOk;
    {
        YxAbstractFileOutputStream file(temporaryFile_.get(), false);
        YxBufferedOutputStream out(&file, kFileBufferSize);
        r = out.writeShort(static_cast<uint16_t>(outgoing_.size()));
        for (std::size_t i = 0; yx::succeeded(r) && i < outgoing_.size(); ++i)
            r = outgoing_[i]->serialize(&out);
        if (yx::succeeded(r))
            r = out.flush();
    }
    temporaryFile_->close();
    if (yx::failed(r))
        return r;
    // The old queue goes only once the new one is whole on the disk: a cut in between leaves
    // the temporary file, which restore reads.
    if (queueFile_->exists() && !queueFile_->deleteFile())
        return queueFile_->getLastErrorCode();
    return temporaryFile_->rename(temporaryFile_->getFullFileName(), queueFile_->getFullFileName());
}

YxResult YxAccountSettingsMediator::restore()
{
    if (!queueFile_ || !temporaryFile_)
        return yx::kInvalidState;
    if (queueFile_->exists())
        return restoreFromFile(queueFile_.get());
    const YxResult restored = restoreFromFile(temporaryFile_.get());
    // A queue found only in the temporary file takes the queue file's name before the next
    // store truncates the temporary file. A rename that fails keeps the queue: the file
    // still holds it for the next start.
    if (yx::succeeded(restored) && temporaryFile_->exists()) {
        const YxResult renamed =
            temporaryFile_->rename(temporaryFile_->getFullFileName(), queueFile_->getFullFileName());
        if (yx::failed(renamed))
            if (YxLogger* log = settingsLog())
                log->warning("The restored settings queue stays in its temporary file: %s",
                             getYxErrorString(renamed).c_str());
    }
    return restored;
}

YxResult YxAccountSettingsMediator::restoreFromFile(YxAbstractFile* file)
{
    clearQueue();
    if (!file->exists())
        return yx::kOk;
    if (!file->open(0, YxAbstractFile::kRead, 1)) {
        const YxResult error = file->getLastErrorCode();
        if (error != kFileNotFound)
            logOpenFailure(file);
        return error;
    }
    YxResult r = yx::kOk;
    {
        YxBufferedInputStream in(new YxAbstractFileInputStream(file, false), true, kFileBufferSize);
        uint16_t count = 0;
        r = in.readShort(&count);
        for (uint16_t i = 0; yx::succeeded(r) && i < count; ++i) {
            auto message = std::make_unique<YxAccountServiceMessage>();
            r = message->deserialize(&in);
            if (yx::failed(r))
                break;
            if (outgoing_.empty() || !outgoing_.back()->merge(*message))
                outgoing_.push_back(std::move(message));
        }
    }
    file->close();
    return r;
}
