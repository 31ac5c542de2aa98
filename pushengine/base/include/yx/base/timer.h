// The engine's timers: one queue sorted by due time, served by a single platform timer that
// is always set for the earliest entry. The port derives the platform side (YxQXVTimer) and
// makes it with newTimer.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/datetime.h"
#include "yx/base/mutex.h"
#include "yx/base/string.h"

class YxTimerListener {
public:
    virtual ~YxTimerListener() = default;
    // data: what the entry was added with.
    virtual void onTimer(void* data) = 0;
};

class YxTimerInfo : public YxReleasable {
public:
    YxTimerInfo(const YxDateTime& when, YxTimerListener* listener, void* data, const YxString& comment)
        : when_(when), listener_(listener), data_(data), comment_(comment)
    {}
    void getWhenUTC(YxDateTime& when) const { when = when_; }
    void setWhenUTC(const YxDateTime& when) { when_ = when; }
    void getComment(YxString& comment) const { comment = comment_; }
    int64_t whenMillis() const { return when_.isNull() ? 0 : when_.getMillisValue(); }
    YxTimerListener* listener() const { return listener_; }
    void* data() const { return data_; }
    // Whether the entry was queued while the timer's callbacks ran: it waits for the next expiry.
    bool queuedInCallback() const { return queuedInCallback_; }
    void setQueuedInCallback(bool queued) { queuedInCallback_ = queued; }

private:
    YxDateTime when_;
    YxTimerListener* listener_;
    void* data_;
    YxString comment_;
    bool queuedInCallback_ = false;
};

class YxTimer : public YxReleasable {
public:
    YxTimer() = default;
    ~YxTimer() override;
    YxTimer(const YxTimer&) = delete;
    YxTimer& operator=(const YxTimer&) = delete;

    // Starts (or restarts) the platform timer; onTimer when it expires.
    virtual YxResult startTimer(unsigned long milliseconds) = 0;
    virtual void cancelTimer() = 0;

    YxResult add(const YxDateTime& when, YxTimerListener* listener, void* data, const YxString& comment);
    YxResult add(unsigned long delayMillis, YxTimerListener* listener, void* data, const YxString& comment);
    YxResult add(YxTimerInfo* info);
    // By the data pointer the entry was added with; "Not found" when none is queued.
    YxResult remove(void* data);
    YxResult reschedule(void* data, const YxDateTime& when);
    // The earliest entry out of the queue, without its callback: its data pointer, null when
    // the queue is empty. For an owner that stops and must free what the entries carry.
    void* takeNext();
    void scheduleNext();
    // The platform timer expired: serves the entries due then, in order.
    void onTimer();
    void enableDiagnostics(bool enabled);
    void dump(const YxString& where);

    int32_t getQueueSize() const { return entries_.size(); }
    bool isRunning() const { return running_; }

    // The port's platform timer; null when it cannot be made.
    static YxTimer* newTimer();

private:
    YxResult insert(YxTimerInfo* info);
    // The first entry with that data pointer, out of the queue; null when none is queued.
    YxTimerInfo* takeOut(void* data, bool& wasFirst);
    // The head of the queue when it is due now and was queued before the callbacks began.
    YxTimerInfo* takeDue();
    // Calls the entry's listener, then deletes the entry.
    void serve(YxTimerInfo* info);

    bool running_ = false;
    bool inCallback_ = false;
    YxDynamicArray<YxTimerInfo> entries_;
    YxMutex mutex_;
    bool diagnostics_ = false;
};

// Dumps the queue when the operation it was made for ends.
class YxTimerLogger {
public:
    YxTimerLogger(YxTimer* timer, const char16_t* operation) : timer_(timer), operation_(operation) {}
    ~YxTimerLogger() { timer_->dump(YxString(operation_)); }
    YxTimerLogger(const YxTimerLogger&) = delete;
    YxTimerLogger& operator=(const YxTimerLogger&) = delete;

private:
    YxTimer* timer_;
    const char16_t* operation_;
};
