// The access-time item: browser components mark the start and the finish of what they
// measure, and each finished measurement goes to the test host as one line.
#include <cstdio>
#include <cstring>
#include <new>

#include "common/pl_eif.h"
#include "common/pl_time.h"
#include "common/pl_timer.h"
#include "common/tqVoidList.h"
#include "palCEIFItems.h"

namespace {

// The measured classes, each with its time record (index = class - 1).
enum Measured : int32_t {
    kTotalAccess = 1,
    kRlpSetup = 2,
    kPortingLayer = 3,  // the porting layer's own measurement, whose record is the PPP one
    kDnsQuery = 4,
    kSocketConnection = 5,
    kPageDownload = 6,
    kSecondPageDownload = 7,
    kPageDisplay = 8,
};
constexpr int kRecords = 8;

constexpr uintptr_t kSocketElapsedFlag = 0x100000;
constexpr uintptr_t kSocketTextFlag = 0x200000;
// The network function table's proxy getter answers the DNS server for this kind.
constexpr int32_t kDnsServerKind = 2;

// The flag bit of each class, the highest first.
constexpr struct {
    uintptr_t bit;
    int32_t measured;
} kClassBits[] = {
    {0x80000, kPageDisplay}, {0x40000, kSecondPageDownload}, {0x20000, kPageDownload}, {0x10000, kSocketConnection},
    {0x8000, kDnsQuery},     {0x4000, kPortingLayer},        {0x1000, kTotalAccess},
};

// What each record's line calls its elapsed time, and its failure form (none for sockets).
constexpr struct {
    const char* name;
    const char* failure;
} kLines[kRecords] = {
    {"TAT", "Access FAIL"}, {"RST", "RLP FAIL"}, {"PPPNT", "PPP FAIL"}, {"DNSQT", "DNSQ FAIL"},
    {"SCT", nullptr},       {"PDT", "PDT FAIL"}, {"PDT2", "PDT2 FAIL"}, {"DIST", "Display FAIL"},
};

int32_t MeasuredClass(uintptr_t flags)
{
    for (const auto& entry : kClassBits) {
        if ((flags & entry.bit) != 0) {
            return entry.measured;
        }
    }
    return 0;
}

int32_t Phase(uintptr_t flags)
{
    if ((flags & 0x200) != 0) {
        return 4;
    }
    if ((flags & 0x100) != 0) {
        return 3;
    }
    if ((flags & 0x10) != 0) {
        return 2;
    }
    return (flags & 1) != 0 ? 1 : 0;
}

// A start or a finish: the time of day in UTC and the milliseconds of the platform clock.
struct Stamp {
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint32_t milliseconds = 0;
};

// False, and a stamp of 00:00:00, when the clock cannot be read.
bool ReadClock(Stamp* stamp)
{
    *stamp = {};
    uint32_t seconds = 0;
    PAL_TIME utc{};
    if (!common::Succeeded(pl_ITime_Time(&seconds)) || !common::Succeeded(pl_ITime_GmTime(seconds, &utc)) ||
        !common::Succeeded(pl_ITime_MilliTime(&stamp->milliseconds))) {
        return false;
    }
    stamp->hour = static_cast<uint16_t>(utc.hour);
    stamp->minute = static_cast<uint16_t>(utc.minute);
    stamp->second = static_cast<uint16_t>(utc.second);
    return true;
}

// One measurement. The started and finished marks tell a finish at midnight from a clock
// that could not be read, and a finish that never had a start from one that did.
struct ST_WAP_TIMECHECK_TIME {
    Stamp start;
    Stamp finish;
    uint32_t elapsed = 0;
    bool started = false;
    bool finished = false;

    void Start() { started = ReadClock(&start); }
    void Finish() { finished = ReadClock(&finish); }
    void Elapse() { elapsed = finish.milliseconds - start.milliseconds; }
};

struct SocketRecord : common_IHeapOpInline {
    ST_WAP_TIMECHECK_TIME time;
    uint32_t connection = 0;
    uint8_t hasElapsed = 0;
    char text[16] = {};
};

class palCEIFItemACCTime final : public SwitchItem {
public:
    explicit palCEIFItemACCTime(palCEIFMan& manager) : SwitchItem(manager, "ACCTIME", "ACCTime") {}
    ~palCEIFItemACCTime() override { ClearEIFData(); }

    // The flags name the class and the phase; the value is a connection id or socket data.
    void SetEIFInfoData(uintptr_t flags, uintptr_t value) override
    {
        if (status_ == 0) {
            return;
        }
        if ((flags & (kSocketElapsedFlag | kSocketTextFlag)) != 0) {
            AddSocketData(flags, value);
            return;
        }
        const int32_t phase = Phase(flags);
        switch (MeasuredClass(flags)) {
            case kTotalAccess: StartOrFinish(kTotalAccess, phase); break;
            case kDnsQuery: StartOrFinish(kDnsQuery, phase); break;
            case kPageDownload: StartOrFinish(kPageDownload, phase); break;
            case kPortingLayer: PortingLayer(phase); break;
            case kSocketConnection: Socket(phase, static_cast<uint32_t>(value)); break;
            case kSecondPageDownload: SecondPageDownload(phase); break;
            case kPageDisplay: PageDisplay(phase); break;
            default: break;
        }
    }
    void ClearEIFData() override
    {
        for (auto& record : records_) {
            record = {};
        }
        while (sockets_.GetCount() > 0) {
            delete static_cast<SocketRecord*>(sockets_.RemoveElementAt(0));
        }
        downloadMeasuring_ = false;
        displayMeasuring_ = false;
        pieceOpen_ = false;
    }

protected:
    void SwitchedOn() override { pl_EIF_ItemAcctime_Start(kEIFAccTime); }

private:
    ST_WAP_TIMECHECK_TIME& Record(int32_t measured) { return records_[measured - 1]; }

    void StartOrFinish(int32_t measured, int32_t phase)
    {
        ST_WAP_TIMECHECK_TIME& record = Record(measured);
        if (phase == 1) {
            // A total access or a DNS query keeps its first start; a page download starts again.
            if (!record.started || measured == kPageDownload) {
                record = {};
                record.Start();
            }
            return;
        }
        if (!record.started) {
            return;
        }
        record.Finish();
        record.Elapse();
        WriteRecord(measured, record);
        if (measured == kTotalAccess) {
            ClearEIFData();
        } else {
            record = {};
        }
    }

    void PortingLayer(int32_t phase)
    {
        if (phase == 1) {
            pl_EIF_ItemAcctime_Start(kEIFAccTime);
        } else if (phase == 2) {
            pl_EIF_ItemAcctime_SerialOut(kEIFAccTime);
        }
    }

    void Socket(int32_t phase, uint32_t connection)
    {
        if (phase == 1) {
            auto* added = new (std::nothrow) SocketRecord;
            if (added == nullptr) {
                return;
            }
            added->connection = connection;
            added->time.Start();
            if (sockets_.AddTail(added) == 0) {
                delete added;
            }
            return;
        }
        SocketRecord* found = nullptr;
        for (int k = 0; k < sockets_.GetCount() && found == nullptr; ++k) {
            auto* socket = static_cast<SocketRecord*>(sockets_.ElementAt(k));
            found = socket->connection == connection ? socket : nullptr;
        }
        if (found == nullptr || found->time.finished) {
            return;
        }
        found->time.Finish();
        // Without both readings there is no elapsed time, only a clock's raw count.
        if (found->time.started && found->time.finished) {
            found->time.Elapse();
            found->hasElapsed = 1;
        }
        while (sockets_.GetCount() > 0) {
            auto* socket = static_cast<SocketRecord*>(sockets_.RemoveElementAt(0));
            if (socket->hasElapsed != 0) {
                WriteRecord(kSocketConnection, socket->time);
            }
            delete socket;
        }
    }

    // Data for the last socket record: its elapsed time, or a text of at most 15 characters.
    void AddSocketData(uintptr_t flags, uintptr_t value)
    {
        const int count = sockets_.GetCount();
        if (count == 0) {
            return;
        }
        auto* last = static_cast<SocketRecord*>(sockets_.ElementAt(count - 1));
        if ((flags & kSocketElapsedFlag) != 0) {
            last->time.elapsed = static_cast<uint32_t>(value);
            last->hasElapsed = 1;
        } else if (const auto* text = reinterpret_cast<const char*>(value)) {
            // Never more of the caller's text than fits: it need not end within reach.
            const size_t n = strnlen(text, sizeof last->text - 1);
            std::memcpy(last->text, text, n);
            last->text[n] = '\0';
        }
    }

    void SecondPageDownload(int32_t phase)
    {
        ST_WAP_TIMECHECK_TIME& record = Record(kSecondPageDownload);
        if (phase == 1) {
            record = {};
            downloadMeasuring_ = true;
        } else if (phase == 3 && downloadMeasuring_ && !record.started) {
            record.Start();
        } else if (phase == 4 && downloadMeasuring_ && record.started) {
            record.Finish();
        } else if (phase == 2) {
            downloadMeasuring_ = false;
            if (record.started) {
                record.Elapse();
                WriteRecord(kSecondPageDownload, record);
            }
            record = {};
        }
    }

    // The drawing between the page's start and finish, summed piece by piece.
    void PageDisplay(int32_t phase)
    {
        ST_WAP_TIMECHECK_TIME& record = Record(kPageDisplay);
        if (phase == 1) {
            record = {};
            record.Start();
            displayMeasuring_ = true;
            pieceOpen_ = false;
        } else if (phase == 3 && displayMeasuring_) {
            Stamp now;
            pieceOpen_ = ReadClock(&now);
            pieceStart_ = now.milliseconds;
        } else if (phase == 4 && displayMeasuring_ && pieceOpen_) {
            Stamp now;
            if (ReadClock(&now)) {
                record.elapsed += now.milliseconds - pieceStart_;
            }
            pieceOpen_ = false;
        } else if (phase == 2 && displayMeasuring_) {
            displayMeasuring_ = false;
            record.Finish();
            if (record.started) {
                WriteRecord(kPageDisplay, record);
            }
            record = {};
        }
    }

    void WriteRecord(int32_t measured, const ST_WAP_TIMECHECK_TIME& record)
    {
        const auto& line = kLines[measured - 1];
        if (!record.finished && line.failure != nullptr) {
            std::snprintf(message_, sizeof message_, "*SKT*ACCTIME : %s, Fail Reason\r\n", line.failure);
            manager_.EIFTrace(message_);
            return;
        }
        std::snprintf(message_, sizeof message_, "*SKT*ACCTIME : ST=%2d:%2d:%2d, FT = %2d:%2d:%2d, %s = %s",
                      record.start.hour, record.start.minute, record.start.second, record.finish.hour,
                      record.finish.minute, record.finish.second, line.name,
                      paleif::FormatElapsed(record.elapsed).text);
        manager_.EIFTrace(message_);
        if (measured == kDnsQuery) {
            // In pieces: the server's name may be longer than the message buffer.
            manager_.EIFTrace(" DNSIP = ");
            manager_.EIFTrace(DnsServer().text);
        }
        manager_.EIFTrace("\r\n");
    }

    struct HostName {
        char text[200] = {};
    };
    HostName DnsServer() const
    {
        HostName server;
        int32_t port = 0;
        const palEIFNetFunctions* net = manager_.NetFunctions();
        if (net != nullptr && net->GetProxy != nullptr) {
            net->GetProxy(kDnsServerKind, server.text, sizeof server.text, &port);
        }
        server.text[sizeof server.text - 1] = '\0';
        return server;
    }

    ST_WAP_TIMECHECK_TIME records_[kRecords];
    tqVoidList sockets_;
    char message_[100] = {};
    bool displayMeasuring_ = false;
    bool downloadMeasuring_ = false;
    bool pieceOpen_ = false;
    uint32_t pieceStart_ = 0;
};

}  // namespace

namespace paleif {

ElapsedText FormatElapsed(uint32_t milliseconds)
{
    ElapsedText out;
    std::snprintf(out.text, sizeof out.text, "%u.%03u", static_cast<unsigned>(milliseconds / 1000),
                  static_cast<unsigned>(milliseconds % 1000));
    return out;
}

}  // namespace paleif

palIEIFItem* MakeACCTimeItem(palCEIFMan& manager) { return new (std::nothrow) palCEIFItemACCTime(manager); }
