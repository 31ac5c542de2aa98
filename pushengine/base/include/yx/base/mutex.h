// The engine's lock. Everything runs on the platform's one event-loop thread, so it locks
// nothing; it marks where the code would lock on a platform with threads.
#pragma once

class YxMutex {
public:
    void lock() { ++depth_; }
    void unlock() { --depth_; }
    bool tryLock()
    {
        lock();
        return true;
    }
    // Whether some caller holds it: what an entry point that must run under it can check.
    bool isHeld() const { return depth_ > 0; }

private:
    int depth_ = 0;
};

class YxMutexLock {
public:
    explicit YxMutexLock(YxMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~YxMutexLock() { mutex_.unlock(); }
    YxMutexLock(const YxMutexLock&) = delete;
    YxMutexLock& operator=(const YxMutexLock&) = delete;

private:
    YxMutex& mutex_;
};

// The scoped lock over an optional mutex: code ported from threaded platforms passes null
// where it needs no lock.
class YxLock {
public:
    explicit YxLock(YxMutex* mutex) : mutex_(mutex)
    {
        if (mutex_)
            mutex_->lock();
    }
    ~YxLock()
    {
        if (mutex_)
            mutex_->unlock();
    }
    YxLock(const YxLock&) = delete;
    YxLock& operator=(const YxLock&) = delete;

private:
    YxMutex* mutex_;
};
