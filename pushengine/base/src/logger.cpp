#include "yx/base/logger.h"

#include <cstring>

#include "yx/base/appender.h"
#include "yx/base/format.h"
#include "yx/base/string_encoding.h"

namespace {

YxRootLogger* gRootLogger = nullptr;

const char* const kLevelTexts[] = {"", "FATAL_ERROR", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "FINE_TRACE"};

}  // namespace

YxLogEvent::YxLogEvent(YxLogLevel level, const char* category, const char* message, uint32_t threadId)
    : level_(level), timestamp_(YxDateTime::now(true)), category_(category), message_(message), threadId_(threadId)
{}

const char* YxLogEvent::getLevelString() const
{
    return level_ >= yx::log::kFatalError && level_ <= yx::log::kFineTrace ? kLevelTexts[level_] : "";
}

YxLogger::YxLogger(YxLogger* parent, const char* name) : name_(name), parent_(parent) {}

YxLogger::~YxLogger()
{
    removeAllAppenders();
    for (int32_t i = 0; i < children_.size(); ++i)
        children_.get(i)->release();
}

#define YX_LOG_AT(method, level)                   \
    void YxLogger::method(const char* format, ...) \
    {                                              \
        va_list args;                              \
        va_start(args, format);                    \
        logEvent(level, format, args);             \
        va_end(args);                              \
    }
YX_LOG_AT(fatalError, yx::log::kFatalError)
YX_LOG_AT(error, yx::log::kError)
YX_LOG_AT(warning, yx::log::kWarning)
YX_LOG_AT(info, yx::log::kInfo)
YX_LOG_AT(debug, yx::log::kDebug)
YX_LOG_AT(trace, yx::log::kTrace)
YX_LOG_AT(fineTrace, yx::log::kFineTrace)
#undef YX_LOG_AT

YxLogLevel YxLogger::getLevel()
{
    if (levelSet_)
        return level_;
    return parent_ ? parent_->getLevel() : yx::log::kInfo;
}

void YxLogger::setLevel(YxLogLevel level)
{
    level_ = level;
    levelSet_ = true;
}

YxLogger* YxLogger::getRootParent()
{
    YxLogger* top = this;
    while (top->parent_)
        top = top->parent_;
    return top;
}

void YxLogger::logEvent(YxLogLevel level, const char* format, va_list args)
{
    if (!isLevelEnabled(level))
        return;
    YxLogger* holder = this;
    while (holder && !holder->hasAppenders_)
        holder = holder->parent_;
    if (!holder)
        return;
    struct Line {
        YxLogger* logger;
        YxLogger* holder;
        YxLogLevel level;
    } line{this, holder, level};
    // The appenders read the formatted text where printf built it: no copy of it a line.
    const auto dispatch = [](void* context, const char* message, uint32_t) {
        const Line& l = *static_cast<Line*>(context);
        l.logger->dispatchEvent(YxLogEvent(l.level, l.logger->getName(), message, 0), l.holder);
        return true;
    };
    YxUTF8StringEncoding utf8;  // holds nothing: on the stack, not from the heap at every line
    va_list copy;
    va_copy(copy, args);
    const bool formatted = format && yx::formatInto<char>(format, copy, &utf8, dispatch, &line);
    va_end(copy);
    if (!formatted)
        dispatch(&line, "", 0);  // out of memory: the line still goes out, without its text
}

void YxLogger::dispatchEvent(const YxLogEvent& event, YxLogger* holder)
{
    for (int32_t i = 0; i < holder->appenders_.size(); ++i) {
        YxAppender* appender = holder->appenders_.get(i);
        appender->addRef();
        appender->logEvent(event);
        appender->release();
    }
}

YxAppender* YxLogger::addAppender(YxAppender* appender)
{
    hasAppenders_ = true;
    if (!appender)
        return nullptr;
    const char16_t* name = appender->getName();
    if (name && *name && getAppender(name))
        return nullptr;
    if (!appenders_.add(appender))
        return nullptr;
    appender->setRoot(static_cast<YxRootLogger*>(getRootParent()));
    return appender;
}

YxAppender* YxLogger::getAppender(const char16_t* name)
{
    for (int32_t i = 0; i < appenders_.size(); ++i) {
        const char16_t* own = appenders_.get(i)->getName();
        if (own && name && YxWideString(own) == name)
            return appenders_.get(i);
    }
    return nullptr;
}

bool YxLogger::removeAppender(const char16_t* name)
{
    for (int32_t i = 0; i < appenders_.size(); ++i) {
        const char16_t* own = appenders_.get(i)->getName();
        if (own && name && YxWideString(own) == name) {
            YxAppender* appender = nullptr;
            appenders_.remove(i, &appender);
            appender->release();
            return true;
        }
    }
    return false;
}

void YxLogger::removeAllAppenders()
{
    hasAppenders_ = false;
    for (int32_t i = 0; i < appenders_.size(); ++i)
        appenders_.get(i)->release();
    appenders_.initialize();
}

YxLogger* YxLogger::getLogger(const char* name) { return getLogger(name, nullptr); }

YxLogger* YxLogger::getLogger(const char* name, YxLoggerFactory* factory)
{
    if (!name || !*name || !gRootLogger)
        return nullptr;
    return gRootLogger->getLoggerV(name, factory);
}

YxRootLogger* YxLogger::getRootLogger() { return gRootLogger; }

void YxLogger::setRootLogger(YxRootLogger* root, bool releasePrevious)
{
    if (root == gRootLogger)
        return;
    YxRootLogger* previous = gRootLogger;
    gRootLogger = root;
    if (previous && releasePrevious)
        previous->release();
}

bool YxLogger::loggerExists(const char* name)
{
    if (!name || !*name)
        return true;
    if (!gRootLogger)
        return false;
    return gRootLogger->loggersByName_.get(name) != nullptr;
}
