// Where loggers send their events: the abstract appender. The appenders that write files and
// the platform's log build on it.
#pragma once

#include "yx/base/logger.h"

class YxBaseLogInfoLogger {
public:
    virtual ~YxBaseLogInfoLogger() = default;
    // One line, without its line end.
    virtual void printLine(const char* line) = 0;
};

class YxBaseLogInfoProvider {
public:
    virtual ~YxBaseLogInfoProvider() = default;
    virtual void printBaseLogInfo(YxBaseLogInfoLogger* logger) = 0;
};

// Reference counted: each logger that holds one holds a reference.
class YxAppender : public YxRefObject {
public:
    virtual bool applyConfiguration(YxConfigurationProvider* provider) = 0;
    virtual const char16_t* getName() = 0;
    virtual YxLayout* getLayout() = 0;
    virtual bool setLayout(YxLayout* layout) = 0;
    virtual void logEvent(const YxLogEvent& event) = 0;
    virtual YxBaseLogInfoProvider* addBaseLogInfoProvider(YxBaseLogInfoProvider* provider) = 0;
    virtual bool removeBaseLogInfoProvider(YxBaseLogInfoProvider* provider) = 0;

    // The root of the tree the appender hangs in (level words are parsed there).
    void setRoot(YxRootLogger* root) { root_ = root; }
    YxRootLogger* getRoot() const { return root_; }

protected:
    YxRootLogger* root_ = nullptr;
};
