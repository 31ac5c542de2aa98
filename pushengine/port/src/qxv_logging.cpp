#include "kwd/system/info.h"
#include "yx/port/qxv_logging.h"

namespace {

// The platform's debugging level as the root's: 0 only fatal errors, 1 and 2 traces,
// anything else debug lines.
YxLogLevel rootLevelFor(int value)
{
    if (value == 0)
        return yx::log::kFatalError;
    if (value == 1 || value == 2)
        return yx::log::kTrace;
    return yx::log::kDebug;
}

}  // namespace

int32_t YxQXVLogging::createLogger(uint32_t bufferSize, bool zipLogs)
{
    YxRootLogger* root = YxLogger::getRootLogger();
    if (!root)
        return 0;
    YxAppender* file = new YxQXVDailyRollingFileAppender(bufferSize, zipLogs);
    if (file && !root->addAppender(file))
        file->release();
    YxAppender* platformLog = new YxQXVSysLogAppender;
    if (platformLog && !root->addAppender(platformLog))
        platformLog->release();
    int value = 1;
    Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(L"LevelofDebugging4Kwd"), value);
    root->setLevel(rootLevelFor(value));
    root->debug("log initialized. logbufferSize=%d, zipLogs=%d", static_cast<int>(bufferSize), zipLogs ? 1 : 0);
    return 0;
}

void YxQXVLogging::destroyLogger() { YxLogger::setRootLogger(nullptr, true); }

YxQXVDailyRollingFileAppender* YxQXVLogging::getFileAppender()
{
    YxRootLogger* root = YxLogger::getRootLogger();
    return dynamic_cast<YxQXVDailyRollingFileAppender*>(root ? root->getAppender(u"FileAppender") : nullptr);
}

void YxQXVLogging::flushFileAppender()
{
    if (YxQXVDailyRollingFileAppender* file = getFileAppender())
        file->flush();
}
