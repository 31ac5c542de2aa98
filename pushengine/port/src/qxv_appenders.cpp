#include "kwd/log.h"
#include "yx/port/qxv_logging.h"

namespace {

constexpr int32_t kDefaultTotalBackupBytes = 5242880;

}  // namespace

YxQXVDailyRollingFileAppender::YxQXVDailyRollingFileAppender(uint32_t bufferSize, bool zipLogs)
    : bufferSize_(bufferSize), zipLogs_(zipLogs)
{
    setAppend(true);
    setLayout(new YxPatternLayout(kPattern));
    setName(u"FileAppender");
    setFile(kLogFile);
    setMaxBackupFileTotalSizes(kDefaultTotalBackupBytes);
}

YxAbstractFile* YxQXVDailyRollingFileAppender::createFileObject()
{
    return new YxQXVLoggingFile(YxString(kLogFile), bufferSize_);
}

void YxQXVDailyRollingFileAppender::setMaxFileSize(int32_t bytes)
{
    YxFileAppender::setMaxFileSize(bytes);
    if (bytes > 0 && int64_t{maxBackupFileTotalSizes_} < int64_t{bytes} * 2)
        maxBackupFileTotalSizes_ = bytes > INT32_MAX / 2 ? INT32_MAX : bytes * 2;
}

void YxQXVDailyRollingFileAppender::printLine(const char* line)
{
    YxFileAppender::printLine(line);
    if (fileOpen_)
        loggingFile()->writePending();
}

YxResult YxQXVDailyRollingFileAppender::rollOver(const YxDateTime& date, bool withTime, YxString* rolledName,
                                                 bool removeOld)
{
    return zipLogs_ ? YxZippedDailyRollingFileAppender::rollOver(date, withTime, rolledName, removeOld)
                    : YxDailyRollingFileAppender::rollOver(date, withTime, rolledName, removeOld);
}

void YxQXVDailyRollingFileAppender::removeOldLogFiles()
{
    if (zipLogs_)
        YxZippedDailyRollingFileAppender::removeOldLogFiles();
    else
        YxDailyRollingFileAppender::removeOldLogFiles();
}

YxResult YxQXVDailyRollingFileAppender::rollOverBeforeSendLogs()
{
    return rollOver(YxDateTime::now(true), true, nullptr, true);
}

void YxQXVDailyRollingFileAppender::setLogBufferSize(uint32_t bytes)
{
    bufferSize_ = bytes;
    if (file_)
        loggingFile()->setBufferSize(bytes);
}

void YxQXVDailyRollingFileAppender::flush()
{
    if (fileOpen_)
        file_->flush();
}

YxQXVSysLogAppender::YxQXVSysLogAppender()
{
    setLayout(new YxPatternLayout("%d{MM-dd-yyyy HH:mm:ss:SSS} %m"));
    setName(u"QXVAppLogAppender");
}

void YxQXVSysLogAppender::printLine(const char* line) { __App_info("void yxlog(const char*)", 49, "%s", line); }
