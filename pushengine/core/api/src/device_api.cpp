#include "yx/api/device_api.h"

#include "yx/base/file_appenders.h"
#include "yx/base/logger.h"
#include "yx/transport/transport.h"

namespace {

// The appender whose file size the log limit is: the plain file one, else the zipping one.
YxFileAppender* logLimitAppender()
{
    YxRootLogger* root = YxLogger::getRootLogger();
    if (!root)
        return nullptr;
    YxAppender* appender = root->getAppender(u"FileAppender");
    if (!appender)
        appender = root->getAppender(u"YxZippingDailyRollingFileAppender");
    return dynamic_cast<YxFileAppender*>(appender);
}

unsigned long rootLevel()
{
    YxRootLogger* root = YxLogger::getRootLogger();
    return root ? root->getLevel() : 0;
}

// Each option getter: the value copied out only when the context found it.
template <typename Value, typename Getter>
YxResult readOption(YxClientContext* context, Getter getter, Value& value, bool& forced, bool& isDefault)
{
    YxLock lock(context->getGlobalLock());
    return (context->*getter)(value, forced, isDefault);
}

}  // namespace

YxClientContext* YxContextCreate(void* userData)
{
    YxClientContext* context = YxClientContext::create(userData);
    if (!context)
        return nullptr;
    if (yx::failed(context->initialize())) {
        YxContextDestroy(context);
        return nullptr;
    }
    return context;
}

void YxContextDestroy(YxClientContext* context)
{
    context->uninitialize();
    delete context;
}

void* YxGetUserData(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return context->getUserData();
}

void YxCancelTask(YxClientContext* context, unsigned long taskId)
{
    YxLock lock(context->getGlobalLock());
    context->cancelTask(static_cast<uint32_t>(taskId));
}

YxAsyncCompletionHandler YxSetAsyncCompletionHandler(YxClientContext* context, YxAsyncCompletionHandler handler)
{
    YxLock lock(context->getGlobalLock());
    return context->setAsyncCompletionHandler(handler);
}

YxResult YxOnAppStart(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return YxOnAppResume(context);
}

YxResult YxOnAppResume(YxClientContext* context)
{
    YxClientTransportManager* transport = context->getTransportManager();
    if (YxTransportSettings* settings = transport ? transport->getTransportSettings() : nullptr) {
        settings->ensureKeys();
        settings->loadNetworkSettings();
    }
    context->loadAccountInfo();
    YxClientConnectionManager* connection = context->getConnectionManager();
    if (YxDeviceInformation* device = connection ? connection->getDeviceInformation() : nullptr)
        device->startObservers();
    context->resume();
    return yx::kOk;
}

void YxOnAppStop(YxClientContext* context) { YxLock lock(context->getGlobalLock()); }

YxResult YxOnAppSuspend(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return yx::kOk;
}

void YxDeviceIsIdle(YxClientContext* context, long)
{
    YxLock lock(context->getGlobalLock());
    context->sendAnyServicesPendingSyncData();
}

void YxDeviceActivityDetected(YxClientContext* context, long) { YxLock lock(context->getGlobalLock()); }

// ---- logging ----

unsigned long YxSetLogLevel(YxClientContext* context, unsigned long level)
{
    YxLock lock(context->getGlobalLock());
    const unsigned long previous = rootLevel();
    context->setLogLevel(static_cast<int16_t>(level), false, false, 0);
    return previous;
}

unsigned long YxGetLogLevel(YxClientContext* context, bool* forced, bool* isDefault)
{
    YxLock lock(context->getGlobalLock());
    int16_t level = 0;
    bool storedForced = false;
    bool storedDefault = false;
    const bool stored = yx::succeeded(context->getLogLevel(level, storedForced, storedDefault));
    if (forced)
        *forced = storedForced;
    if (isDefault)
        *isDefault = storedDefault;
    return stored ? static_cast<unsigned long>(level) : rootLevel();
}

unsigned long YxLoadLogLevel(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    int16_t level = 0;
    bool forced = false;
    bool isDefault = false;
    YxRootLogger* root = YxLogger::getRootLogger();
    if (root && yx::succeeded(context->getLogLevel(level, forced, isDefault)))
        root->setLevel(static_cast<YxLogLevel>(level & 0xFF));
    return rootLevel();
}

void YxSetLogLimit(YxClientContext* context, long limit)
{
    YxLock lock(context->getGlobalLock());
    if (YxFileAppender* appender = logLimitAppender())
        appender->setMaxFileSize(static_cast<int32_t>(limit));
}

long YxGetLogLimit(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxFileAppender* appender = logLimitAppender();
    return appender ? appender->getMaxFileSize() : -1;
}

// ---- client options ----

void YxClientSetPasswordProtection(YxClientContext* context, bool value, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setPasswordProtection(value, false, isDefault, 0);
}

YxResult YxClientGetPasswordProtection(YxClientContext* context, bool& value, bool& forced, bool& isDefault)
{
    return readOption(context, &YxClientContext::getPasswordProtection, value, forced, isDefault);
}

void YxClientSetPasswordType(YxClientContext* context, short value, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setPasswordType(value, false, isDefault, 0);
}

YxResult YxClientGetPasswordType(YxClientContext* context, short& value, bool& forced, bool& isDefault)
{
    return readOption(context, &YxClientContext::getPasswordType, value, forced, isDefault);
}

void YxClientSetPasswordMinLength(YxClientContext* context, short value, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setPasswordMinLength(value, false, isDefault, 0);
}

YxResult YxClientGetPasswordMinLength(YxClientContext* context, short& value, bool& forced, bool& isDefault)
{
    return readOption(context, &YxClientContext::getPasswordMinLength, value, forced, isDefault);
}

void YxClientSetPasswordLockDelay(YxClientContext* context, short value, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setPasswordLockDelay(value, false, isDefault, 0);
}

YxResult YxClientGetPasswordLockDelay(YxClientContext* context, short& value, bool& forced, bool& isDefault)
{
    return readOption(context, &YxClientContext::getPasswordLockDelay, value, forced, isDefault);
}

void YxSetAllowLogTransfer(YxClientContext* context, bool value, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setAllowLogTransfer(value, false, isDefault, 0);
}

YxResult YxGetAllowLogTransfer(YxClientContext* context, bool& value, bool& forced, bool& isDefault)
{
    return yx::api::simplified(readOption(context, &YxClientContext::getAllowLogTransfer, value, forced, isDefault));
}

void YxSetBarSenderList(YxClientContext* context, YxObjectList& senders, bool isDefault)
{
    YxLock lock(context->getGlobalLock());
    context->setBarSenderList(senders, false, isDefault);
}

YxResult YxGetBarSenderList(YxClientContext* context, YxObjectList& senders, bool& forced, bool& isDefault)
{
    return yx::api::simplified(readOption(context, &YxClientContext::getBarSenderList, senders, forced, isDefault));
}

void YxClientSetInactiveLowPrioritySyncOperation(YxClientContext* context, unsigned long seconds)
{
    YxLock lock(context->getGlobalLock());
    const uint64_t millis = static_cast<uint64_t>(seconds) * 1000u;
    context->setInactiveLowPrioritySyncDelayMillis(millis > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(millis));
}
