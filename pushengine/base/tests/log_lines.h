// The lines logged on one logger (and, for the root, on every logger) while it is attached.
#pragma once

#include <string>
#include <vector>

#include "yx/base/appender.h"
#include "yx/base/logger.h"

namespace yx::test {

class LogLines : public YxAppender {
public:
    explicit LogLines(const char* logger) : LogLines(YxLogger::getLogger(logger)) {}
    explicit LogLines(YxLogger* logger) : logger_(logger), previous_(logger->getLevel())
    {
        addRef();  // ours, besides the logger's
        logger_->setLevel(yx::log::kFineTrace);
        logger_->addAppender(this);
    }
    ~LogLines() override = default;
    // Back to the level it had; the lines stay readable until the last reference goes.
    void detach()
    {
        logger_->setLevel(previous_);
        logger_->removeAppender(getName());
        release();
    }
    bool applyConfiguration(YxConfigurationProvider*) override { return true; }
    const char16_t* getName() override { return u"lines"; }
    YxLayout* getLayout() override { return nullptr; }
    bool setLayout(YxLayout*) override { return false; }
    void logEvent(const YxLogEvent& event) override { lines.emplace_back(event.getMessage()); }
    YxBaseLogInfoProvider* addBaseLogInfoProvider(YxBaseLogInfoProvider* provider) override { return provider; }
    bool removeBaseLogInfoProvider(YxBaseLogInfoProvider*) override { return false; }

    std::vector<std::string> lines;

private:
    YxLogger* logger_;
    YxLogLevel previous_;
};

}  // namespace yx::test
