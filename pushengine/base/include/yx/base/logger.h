// Named loggers in a dot-separated tree under one root. A logger has an optional level and
// optional appenders; an event that passes the level of the logger it is issued on goes to
// the appenders of the nearest logger, from that one up, that has appenders of its own.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/datetime.h"
#include "yx/base/nonref_string.h"

using YxLogLevel = uint8_t;

namespace yx::log {
inline constexpr YxLogLevel kFatalError = 1, kError = 2, kWarning = 3, kInfo = 4, kDebug = 5, kTrace = 6,
                            kFineTrace = 7;
// Stored in a logger: no level of its own. As a threshold: everything passes.
inline constexpr YxLogLevel kNotSet = 255;
}  // namespace yx::log

class YxAppender;
class YxLayout;
class YxLogger;

// One event, built on the stack of the logging call.
class YxLogEvent {
public:
    YxLogEvent(YxLogLevel level, const char* category, const char* message, uint32_t threadId);
    virtual ~YxLogEvent() = default;
    virtual YxLogLevel getLevel() const { return level_; }
    virtual const char* getLevelString() const;
    virtual const YxDateTime& getTimestamp() const { return timestamp_; }
    virtual const char* getCategory() const { return category_; }
    virtual const char* getMessage() const { return message_; }
    virtual uint32_t getThreadId() const { return threadId_; }

private:
    YxLogLevel level_;
    YxDateTime timestamp_;  // local wall-clock time
    const char* category_;
    const char* message_;
    uint32_t threadId_;
};

// A node of a configuration tree (none exists in the system: an extension point).
class YxConfigurationProvider : public YxReleasable {
public:
    virtual const char16_t* getNodeName() = 0;
    virtual const char16_t* getAttribute(const char16_t* name) = 0;
    virtual int32_t getIntegerAttribute(const char16_t* name) = 0;
    virtual bool getBooleanAttribute(const char16_t* name) = 0;
    virtual void unused() {}
    // The children of that element name; the caller releases the iterator and nothing else.
    virtual YxIteratorBase* getChildren(const char16_t* elementName) = 0;
};

namespace yx::log {

// Each child of that element name, in order, while visit answers true.
template <typename Visit>
void forEachChild(YxConfigurationProvider* node, const char16_t* elementName, Visit visit)
{
    YxIteratorBase* children = node->getChildren(elementName);
    if (!children)
        return;
    for (void* child = nullptr; children->getNext(&child);)
        if (!visit(static_cast<YxConfigurationProvider*>(child)))
            break;
    children->release();
}

}  // namespace yx::log

class YxLayoutFactory : public YxReleasable {
public:
    virtual const char16_t* getName() = 0;
    virtual YxLayout* createLayoutInstance() = 0;
};

class YxAppenderFactory : public YxReleasable {
public:
    virtual const char16_t* getName() = 0;
    virtual YxAppender* createAppenderInstance() = 0;
};

class YxLoggerFactory {
public:
    virtual ~YxLoggerFactory() = default;
    virtual YxLogger* createLoggerInstance(YxLogger* parent, const char* name) = 0;
};

class YxLogger : public YxReleasable {
public:
    YxLogger(YxLogger* parent, const char* name);
    ~YxLogger() override;

    virtual void fatalError(const char* format, ...);
    virtual void error(const char* format, ...);
    virtual void warning(const char* format, ...);
    virtual void info(const char* format, ...);
    virtual void debug(const char* format, ...);
    virtual void trace(const char* format, ...);
    virtual void fineTrace(const char* format, ...);
    virtual bool isLevelEnabled(YxLogLevel level) { return getLevel() >= level; }
    virtual bool isFatalErrorEnabled() { return isLevelEnabled(yx::log::kFatalError); }
    virtual bool isErrorEnabled() { return isLevelEnabled(yx::log::kError); }
    virtual bool isWarningEnabled() { return isLevelEnabled(yx::log::kWarning); }
    virtual bool isInfoEnabled() { return isLevelEnabled(yx::log::kInfo); }
    virtual bool isDebugEnabled() { return isLevelEnabled(yx::log::kDebug); }
    virtual bool isTraceEnabled() { return isLevelEnabled(yx::log::kTrace); }
    virtual bool isFineTraceEnabled() { return isLevelEnabled(yx::log::kFineTrace); }
    // Takes over the caller's reference; null (the caller keeps it) when an attached
    // appender has the same non-empty name.
    virtual YxAppender* addAppender(YxAppender* appender);
    virtual YxAppender* getAppender(const char16_t* name);
    virtual bool removeAppender(const char16_t* name);
    virtual void removeAllAppenders();
    virtual const char* getName() const { return name_.c_str(); }
    virtual YxLogger* getParent() const { return parent_; }
    virtual YxLogger* getRootParent();
    virtual YxLogLevel getLevel();
    virtual void setLevel(YxLogLevel level);
    virtual void logEvent(YxLogLevel level, const char* format, va_list args);

    // Null for a null or empty name, or when there is no root (after the service destroyed it).
    static YxLogger* getLogger(const char* name);
    static YxLogger* getLogger(const char* name, YxLoggerFactory* factory);
    static class YxRootLogger* getRootLogger();
    static void setRootLogger(YxRootLogger* root, bool releasePrevious);
    static bool loggerExists(const char* name);

protected:
    friend class YxRootLogger;

    YxNarrowString name_;
    YxLogger* parent_;
    YxDynamicArray<YxLogger> children_;
    YxDynamicArray<YxAppender> appenders_;
    bool hasAppenders_ = false;
    YxLogLevel level_ = yx::log::kNotSet;
    bool levelSet_ = false;

private:
    void dispatchEvent(const YxLogEvent& event, YxLogger* holder);
};

class YxRootLogger : public YxLogger {
public:
    YxRootLogger();
    ~YxRootLogger() override;

    virtual bool applyConfiguration(YxConfigurationProvider* provider);
    virtual bool registerAppenderFactory(YxAppenderFactory* factory);
    virtual bool unregisterAppenderFactory(const char16_t* name);
    virtual bool registerLayoutFactory(YxLayoutFactory* factory);
    virtual bool unregisterLayoutFactory(const char16_t* name);
    virtual YxLayout* createLayoutInstance(const char16_t* name);
    virtual const char* getThreadLabel(uint32_t threadId);
    virtual void setThreadLabel(uint32_t threadId, const char* label);
    virtual YxLogLevel getLogLevel(const char16_t* text);
    virtual YxLogger* getLoggerV(const char* name, YxLoggerFactory* factory);

    YxLogLevel getLogLevel(const char* text);

private:
    friend class YxLogger;

    void applyLoggerElement(YxLogger* logger, YxConfigurationProvider* element);
    YxAppender* findConfiguredAppender(const char16_t* name);
    YxLogger* findChild(YxLogger* parent, const YxNarrowString& name);

    YxDynamicArray<YxAppenderFactory> appenderFactories_;
    YxDynamicArray<YxAppender> configuredAppenders_;
    YxDynamicArray<YxLayoutFactory> layoutFactories_;
    YxHashTable<char, YxLogger> loggersByName_;
    YxHashTable<void, char> threadLabels_;
};
