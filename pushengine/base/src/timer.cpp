#include "yx/base/timer.h"

#include <cstdint>

#include "yx/base/logger.h"
#include "util_log.h"

namespace {

using yx::util::utilLog;

YxString timeText(const YxDateTime& when) { return when.toString(); }

}  // namespace

YxTimer::~YxTimer()
{
    running_ = false;
    for (int32_t i = 0; i < entries_.size(); ++i)
        entries_.get(i)->release();
}

YxResult YxTimer::add(const YxDateTime& when, YxTimerListener* listener, void* data, const YxString& comment)
{
    YxTimerLogger dumpAfter(this, u"add");
    if (YxLogger* log = utilLog())
        log->trace("YxTimer::add %ws to execute at %ws", comment.c_str(), timeText(when).c_str());
    auto* info = new YxTimerInfo(when, listener, data, comment);
    if (!info)
        return yx::kOutOfMemory;
    const YxResult result = insert(info);
    if (yx::failed(result))
        info->release();
    return result;
}

YxResult YxTimer::add(unsigned long delayMillis, YxTimerListener* listener, void* data, const YxString& comment)
{
    const YxDateTime when(yx::addWrapping(YxDateTime::getEpochOffset(), static_cast<int64_t>(delayMillis)));
    if (when.isNull())
        return yx::kOutOfMemory;
    return add(when, listener, data, comment);
}

YxResult YxTimer::add(YxTimerInfo* info) { return insert(info); }

YxResult YxTimer::insert(YxTimerInfo* info)
{
    info->setQueuedInCallback(inCallback_);
    const int64_t when = info->whenMillis();
    int32_t at = 0;
    while (at < entries_.size() && entries_.get(at)->whenMillis() <= when)
        ++at;
    if (!entries_.add(at, info))
        return yx::kOutOfMemory;
    if (at == 0)
        scheduleNext();
    return yx::kOk;
}

YxTimerInfo* YxTimer::takeOut(void* data, bool& wasFirst)
{
    for (int32_t i = 0; i < entries_.size(); ++i) {
        if (entries_.get(i)->data() != data)
            continue;
        YxTimerInfo* info = nullptr;
        entries_.remove(i, &info);
        wasFirst = i == 0;
        return info;
    }
    return nullptr;
}

YxResult YxTimer::remove(void* data)
{
    YxTimerLogger dumpAfter(this, u"remove");
    bool wasFirst = false;
    YxTimerInfo* info = takeOut(data, wasFirst);
    if (!info)
        return yx::kNotFound;
    info->release();
    if (wasFirst)
        scheduleNext();
    return yx::kOk;
}

void* YxTimer::takeNext()
{
    YxTimerInfo* info = nullptr;
    if (!entries_.remove(0, &info) || !info)
        return nullptr;
    void* data = info->data();
    info->release();
    scheduleNext();
    return data;
}

YxResult YxTimer::reschedule(void* data, const YxDateTime& when)
{
    YxTimerLogger dumpAfter(this, u"reschedule");
    bool wasFirst = false;
    YxTimerInfo* info = takeOut(data, wasFirst);
    if (!info)
        return yx::kNotFound;
    if (YxLogger* log = utilLog()) {
        YxString comment;
        info->getComment(comment);
        log->trace("YxTimer::reschedule %ws for %ws", comment.c_str(), timeText(when).c_str());
    }
    info->setWhenUTC(when);
    const YxResult result = insert(info);
    if (yx::failed(result))
        info->release();
    if (wasFirst)
        scheduleNext();
    return result;
}

void YxTimer::scheduleNext()
{
    if (inCallback_) {
        if (YxLogger* log = utilLog())
            log->fineTrace("scheduleNext defered until timer exec complete");
        return;
    }
    if (running_) {
        cancelTimer();
        running_ = false;
    }
    if (entries_.size() == 0)
        return;
    const int64_t wait = entries_.get(0)->whenMillis() - YxDateTime::getEpochOffset();
    const unsigned long delay = wait < 0                     ? 0
                                : wait > INT64_C(0xFFFFFFFF) ? 0xFFFFFFFFUL
                                                             : static_cast<unsigned long>(wait);
    if (yx::failed(startTimer(delay))) {
        if (YxLogger* log = utilLog())
            log->warning("YxTimer failed to start timer");
        return;
    }
    if (YxLogger* log = utilLog())
        log->trace("YxTimer next in %d millis", static_cast<int32_t>(delay));
    running_ = true;
}

YxTimerInfo* YxTimer::takeDue()
{
    YxMutexLock lock(mutex_);
    if (entries_.size() == 0)
        return nullptr;
    const YxTimerInfo* head = entries_.get(0);
    if (head->queuedInCallback() || head->whenMillis() > YxDateTime::getEpochOffset())
        return nullptr;
    YxTimerInfo* info = nullptr;
    entries_.remove(0, &info);
    return info;
}

void YxTimer::onTimer()
{
    // Every entry due when the platform timer fired is served now: the platform timer waits
    // at least its minimum interval, so serving one per expiry held each task step behind all
    // the others due, and a burst of work fell seconds behind. Entries queued meanwhile wait
    // for the next expiry, so a task that keeps running again cannot hold the rest.
    YxTimerInfo* info = nullptr;
    {
        YxMutexLock lock(mutex_);
        running_ = false;
        inCallback_ = true;
        entries_.remove(0, &info);  // the platform timer fired for the head, due or not
    }
    for (; info; info = takeDue())
        serve(info);
    {
        YxMutexLock lock(mutex_);
        inCallback_ = false;
        for (int32_t i = 0; i < entries_.size(); ++i)
            entries_.get(i)->setQueuedInCallback(false);
    }
    scheduleNext();
}

void YxTimer::serve(YxTimerInfo* info)
{
    if (YxTimerListener* listener = info->listener()) {
        if (diagnostics_)
            if (YxLogger* log = utilLog()) {
                YxString comment;
                info->getComment(comment);
                log->trace("onTimer executing task %ws", comment.c_str());
            }
        listener->onTimer(info->data());
    }
    info->release();
}

void YxTimer::enableDiagnostics(bool enabled)
{
    diagnostics_ = enabled;
    if (YxLogger* log = utilLog())
        log->trace("YxTimer diagnostics enabled: %d", enabled ? 1 : 0);
}

void YxTimer::dump(const YxString& where)
{
    YxLogger* log = diagnostics_ ? utilLog() : nullptr;
    if (!log)
        return;
    log->trace(
        "YxTimer contents start @ %ws() "
        "-----------------------------------------------------------------------",
        where.c_str());
    for (int32_t i = 0; i < entries_.size(); ++i) {
        YxDateTime when;
        YxString comment;
        entries_.get(i)->getWhenUTC(when);
        entries_.get(i)->getComment(comment);
        log->trace("  %d: %ws  %ws", i, timeText(when).c_str(), comment.c_str());
    }
    log->trace("YxTimer contents end, queue size is %d -------------------------------------------------------------",
               entries_.size());
}
