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
    explicit LogLines(YxLogger* logger) : logger_(logger), before_(LoggerState::Of(*logger))
    {
        addRef();  // ours, besides the logger's
        logger_->setLevel(yx::log::kFineTrace);
        logger_->addAppender(this);
    }
    ~LogLines() override = default;
    // The logger as it was: its level set or inherited, and whether it holds the lines of the
    // loggers below it. Left set, either would change where a later test's lines go, since
    // removing an appender clears neither. The lines stay readable until the last reference goes.
    void detach()
    {
        logger_->removeAppender(getName());
        LoggerState::Restore(*logger_, before_);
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
    // The logger's own level and appender flag, which its interface sets but never clears
    // one by one; reached through member pointers, as a logger's subclass may.
    struct LoggerState : YxLogger {
        struct Saved {
            YxLogLevel level;
            bool levelSet, hasAppenders;
        };
        static Saved Of(YxLogger& logger)
        {
            return {logger.*(&LoggerState::level_), logger.*(&LoggerState::levelSet_),
                    logger.*(&LoggerState::hasAppenders_)};
        }
        static void Restore(YxLogger& logger, const Saved& saved)
        {
            logger.*(&LoggerState::level_) = saved.level;
            logger.*(&LoggerState::levelSet_) = saved.levelSet;
            logger.*(&LoggerState::hasAppenders_) = saved.hasAppenders;
        }
    };

    YxLogger* logger_;
    LoggerState::Saved before_;
};

// The lines logged on the logger while op ran.
template <typename Op>
std::vector<std::string> linesLoggedDuring(const char* logger, Op op)
{
    LogLines& log = *new LogLines(logger);
    op();
    std::vector<std::string> lines = log.lines;
    log.detach();
    return lines;
}

}  // namespace yx::test
