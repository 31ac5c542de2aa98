#include "change_journal.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kwd/host/device.h"

namespace Kwd::Social {

namespace {

using Internal::SocialStore;
using Statement = SocialStore::Statement;

// How long a change from elsewhere may wait before this process looks (real time: other
// processes do not share this one's clock).
constexpr std::chrono::milliseconds kPollInterval{40};
// Journal entries kept; a follower further behind than this misses the oldest.
constexpr long long kJournalLength = 1000;

struct Change {
    long long seq;
    BookKey book;
    RecordId record;
    RecordChangeType change;
};

long long LatestSeq(SocialStore& store)
{
    Statement latest(store, "SELECT COALESCE(MAX(seq), 0) FROM record_changes");
    return latest.Step() == E_SUCCESS ? latest.Int(0) : 0;
}

// The journal of the open device past `after`, written by other processes.
std::vector<Change> ChangesAfter(SocialStore& store, long long after)
{
    Statement rows(store,
                   "SELECT seq, kind, book, record, change FROM record_changes WHERE seq > ?1 AND writer != ?2 "
                   "ORDER BY seq");
    rows.Bind(1, after).Bind(2, static_cast<long long>(getpid()));
    std::vector<Change> changes;
    while (rows.Step() == E_SUCCESS) {
        changes.push_back({rows.Int(0),
                           {static_cast<int>(rows.Int(1)), rows.Int(2)},
                           rows.Int(3),
                           static_cast<RecordChangeType>(rows.Int(4))});
    }
    return changes;
}

// One thread per process, following the open device's journal while books listen.
class Follower {
public:
    ~Follower()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Follow(const BookKey& book, RecordReader reader)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readers_[book.first] = reader;
        CatchUpWithDevice();
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }

private:
    // On another device, starts from its journal's present.
    void CatchUpWithDevice()
    {
        if (!Host::Device::IsOpen() || Host::Device::Folder() == device_) {
            return;
        }
        SocialStore store;
        if (IsFailed(store.Open())) {
            return;
        }
        device_ = Host::Device::Folder();
        seen_ = LatestSeq(store);
    }

    // Only the device a book listened on is followed: the others' folders stay untouched.
    bool OnFollowedDevice() const { return Host::Device::IsOpen() && Host::Device::Folder() == device_; }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, kPollInterval, [this] { return stopping_; })) {
            SocialStore store;
            if (!OnFollowedDevice() || IsFailed(store.Open())) {
                continue;
            }
            for (const Change& c : ChangesAfter(store, seen_)) {
                seen_ = c.seq;
                Tell(c);
            }
        }
    }

    void Tell(const Change& c)
    {
        if (c.record == kBookCleared) {
            RecordListeners().Tell(ListenedBook(c.book), [](IRecordEventListener& l) { l.OnVolumeChanged(); });
            return;
        }
        auto reader = readers_.find(c.book.first);
        if (reader != readers_.end() && RecordListeners().Has(ListenedBook(c.book))) {
            TellRecordChange(c.book, c.change, reader->second(c.book, c.record));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    std::map<int, RecordReader> readers_;
    std::string device_;
    long long seen_ = 0;
};

}  // namespace

result JournalChange(SocialStore& store, const BookKey& book, RecordId record, RecordChangeType change)
{
    Statement add(store, "INSERT INTO record_changes (kind, book, record, change, writer) VALUES (?1, ?2, ?3, ?4, ?5)");
    add.Bind(1, book.first).Bind(2, book.second).Bind(3, record).Bind(4, static_cast<long long>(change));
    if (result r = add.Bind(5, static_cast<long long>(getpid())).Run(); IsFailed(r)) {
        return r;
    }
    Statement trim(store, "DELETE FROM record_changes WHERE seq <= ?1");
    return trim.Bind(1, store.LastInsertId() - kJournalLength).Run();
}

void FollowOtherProcesses(const BookKey& book, RecordReader reader)
{
    static Follower follower;
    follower.Follow(book, reader);
}

}  // namespace Kwd::Social
