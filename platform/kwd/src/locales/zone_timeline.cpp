#include "zone_timeline.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kwd/base/date_time.h"

namespace Kwd::Locales {

namespace {

constexpr long long kMsPerDay = 24 * 60 * kMsPerMinute;
const char* const kZoneFolder = "/usr/share/zoneinfo/";

int YearOf(long long unixMs)
{
    Base::DateTime t;
    t.SetValue(Base::TimeSpan(unixMs + Base::DateTime::kUnixEpochTicks));
    return t.GetYear();
}

// The UTC instant of a rule in a year, the rule's time read with the offsets in force just
// before it.
long long RuleInstant(const TimeRule& rule, int year, long long standard, long long wall)
{
    long long local = rule.LocalMinutesInYear(year) * kMsPerMinute - Base::DateTime::kUnixEpochTicks;
    switch (rule.GetTimeMode()) {
        case UTC_TIME: return local;
        case STANDARD_TIME: return local - standard;
        case WALL_TIME: return local - wall;
    }
    return local;
}

void AddRuleChanges(const YearlyRule& rule, int year, std::vector<OffsetChange>& out)
{
    long long standard = rule.rawOffset;
    long long daylight = rule.rawOffset + rule.savings;
    out.push_back({RuleInstant(*rule.start, year, standard, standard), standard, daylight});
    out.push_back({RuleInstant(*rule.end, year, standard, daylight), daylight, standard});
}

// Big-endian fields of the zone file, read one by one.
class Reader {
public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    bool Has(std::size_t n) const { return at_ + n <= bytes_.size(); }
    long long Signed(int width)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes_[at_++]);
        }
        int shift = 64 - 8 * width;
        return static_cast<long long>(v << shift) >> shift;
    }
    unsigned Byte() { return static_cast<unsigned char>(bytes_[at_++]); }
    void Skip(std::size_t n) { at_ += n; }
    std::string Rest() const { return bytes_.substr(at_); }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

struct Counts {
    long long isut, isstd, leap, time, type, chars;
};

bool ReadHeader(Reader& in, Counts& c)
{
    if (!in.Has(44)) {
        return false;
    }
    if (in.Byte() != 'T' || in.Byte() != 'Z' || in.Byte() != 'i' || in.Byte() != 'f') {
        return false;
    }
    in.Skip(16);
    c.isut = in.Signed(4), c.isstd = in.Signed(4), c.leap = in.Signed(4);
    c.time = in.Signed(4), c.type = in.Signed(4), c.chars = in.Signed(4);
    return c.type > 0;
}

std::size_t BodySize(const Counts& c, int timeWidth)
{
    return static_cast<std::size_t>(c.time * timeWidth + c.time + c.type * 6 + c.chars + c.leap * (timeWidth + 4) +
                                    c.isstd + c.isut);
}

// POSIX TZ rule texts: names, offsets west of UTC, and the Mm.w.d / Jn / n dates.
class PosixParser {
public:
    explicit PosixParser(const std::string& text) : s_(text) {}

    std::optional<YearlyRule> Parse()
    {
        YearlyRule rule;
        long long stdWest = 0;
        if (!Name() || !Offset(stdWest)) {
            return std::nullopt;
        }
        rule.rawOffset = -stdWest;
        if (AtEnd()) {
            return rule;
        }
        if (!Name()) {
            return std::nullopt;
        }
        long long dstWest = stdWest - 3600000;
        if (!AtEnd() && Peek() != ',' && !Offset(dstWest)) {
            return std::nullopt;
        }
        rule.savings = stdWest - dstWest;
        if (!Take(',') || !(rule.start = Date()) || !Take(',') || !(rule.end = Date()) || !AtEnd()) {
            return std::nullopt;
        }
        return rule;
    }

private:
    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Take(char c)
    {
        if (Peek() != c) {
            return false;
        }
        ++i_;
        return true;
    }
    bool Name()
    {
        if (Take('<')) {
            while (!AtEnd() && Peek() != '>') {
                ++i_;
            }
            return Take('>');
        }
        std::size_t start = i_;
        while (std::isalpha(static_cast<unsigned char>(Peek()))) {
            ++i_;
        }
        return i_ - start >= 3;
    }
    bool Number(long long& value)
    {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) {
            return false;
        }
        value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (s_[i_++] - '0');
        }
        return true;
    }
    // [+-]hh[:mm[:ss]] in milliseconds.
    bool Offset(long long& ms)
    {
        long long sign = Take('-') ? -1 : (Take('+'), 1);
        long long h = 0, m = 0, sec = 0;
        if (!Number(h) || (Take(':') && (!Number(m) || (Take(':') && !Number(sec))))) {
            return false;
        }
        ms = sign * ((h * 60 + m) * 60 + sec) * 1000;
        return true;
    }
    std::optional<TimeRule> Date()
    {
        long long a = 0, b = 0, c = 0;
        enum { Month, Julian, ZeroBased } kind = Take('M') ? Month : Take('J') ? Julian : ZeroBased;
        if (!Number(a) || (kind == Month && (!Take('.') || !Number(b) || !Take('.') || !Number(c)))) {
            return std::nullopt;
        }
        long long time = 2 * 3600000;
        if (Take('/') && !Offset(time)) {
            return std::nullopt;
        }
        int hour = static_cast<int>(time / 3600000);
        int minute = static_cast<int>(time % 3600000 / 60000);
        if (kind == Month) {
            int week = b == 5 ? TimeRule::LAST_WEEK : static_cast<int>(b);
            return TimeRule(static_cast<int>(a), week, static_cast<int>(c) + 1, hour, minute, WALL_TIME);
        }
        // Day of a non-leap year (Jn counts 1 to 365, n 0 to 365): a fixed month and day.
        int dayOfYear = static_cast<int>(kind == Julian ? a : a + 1);
        int month = 1;
        while (month < 12 && dayOfYear > Base::DateTime::GetDaysInMonth(2001, month)) {
            dayOfYear -= Base::DateTime::GetDaysInMonth(2001, month++);
        }
        return TimeRule(month, dayOfYear, hour, minute, WALL_TIME);
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

bool IsSafeZoneId(const std::string& id)
{
    return !id.empty() && id[0] != '/' && id.find("..") == std::string::npos &&
           std::all_of(id.begin(), id.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/_-+", c); });
}

}  // namespace

long long ZoneTimeline::OffsetAt(long long utc) const
{
    std::vector<OffsetChange> changes = ChangesNear(utc);
    long long offset = changes.empty() ? rule.rawOffset : changes.front().before;
    for (const OffsetChange& change : changes) {
        if (change.utc > utc) {
            break;
        }
        offset = change.after;
    }
    return offset;
}

std::vector<OffsetChange> ZoneTimeline::ChangesNear(long long instant) const
{
    // The recorded changes within about a year of the instant, with the one before them, whose
    // `after` is the offset in force at the window's start.
    constexpr long long kWindow = 400 * kMsPerDay;
    auto byTime = [](const OffsetChange& change, long long t) { return change.utc < t; };
    auto first = std::lower_bound(history.begin(), history.end(), instant - kWindow, byTime);
    auto last = std::lower_bound(first, history.end(), instant + kWindow, byTime);
    if (first != history.begin()) {
        --first;
    }
    std::vector<OffsetChange> changes(first, last);
    if (history.empty() && !rule.UsesDst()) {
        changes.push_back({LLONG_MIN, offsetBeforeHistory, rule.rawOffset});
    }
    if (rule.UsesDst()) {
        int year = YearOf(instant);
        std::vector<OffsetChange> yearly;
        for (int y = year - 1; y <= year + 1; ++y) {
            AddRuleChanges(rule, y, yearly);
        }
        long long lastRecorded = history.empty() ? LLONG_MIN : history.back().utc;
        for (const OffsetChange& change : yearly) {
            if (change.utc > lastRecorded) {
                changes.push_back(change);
            }
        }
        std::sort(changes.begin(), changes.end(), [](auto& a, auto& b) { return a.utc < b.utc; });
    }
    return changes;
}

std::optional<YearlyRule> ParsePosixRule(const std::string& text) { return PosixParser(text).Parse(); }

std::optional<ZoneTimeline> LoadZone(const std::string& id)
{
    if (!IsSafeZoneId(id)) {
        return std::nullopt;
    }
    std::ifstream file(kZoneFolder + id, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    Reader in(std::string(std::istreambuf_iterator<char>(file), {}));
    Counts c{};
    if (!ReadHeader(in, c) || !in.Has(BodySize(c, 4))) {
        return std::nullopt;
    }
    // The version 2 data block follows the 32-bit one; files without it stop here.
    in.Skip(BodySize(c, 4));
    if (!ReadHeader(in, c) || !in.Has(BodySize(c, 8))) {
        return std::nullopt;
    }
    std::vector<long long> times(static_cast<std::size_t>(c.time));
    std::vector<unsigned> indices(static_cast<std::size_t>(c.time));
    for (auto& t : times) {
        t = in.Signed(8) * 1000;
    }
    for (auto& i : indices) {
        i = in.Byte();
    }
    std::vector<long long> offsets(static_cast<std::size_t>(c.type));
    std::vector<bool> dst(static_cast<std::size_t>(c.type));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = in.Signed(4) * 1000;
        dst[i] = in.Byte() != 0;
        in.Byte();
    }
    in.Skip(static_cast<std::size_t>(c.chars + c.leap * 12 + c.isstd + c.isut));

    ZoneTimeline zone;
    // Before the first change the first standard-time type applies.
    auto firstStandard = std::find(dst.begin(), dst.end(), false);
    zone.offsetBeforeHistory = offsets[firstStandard == dst.end() ? 0 : firstStandard - dst.begin()];
    long long previous = zone.offsetBeforeHistory;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (indices[i] >= offsets.size()) {
            return std::nullopt;
        }
        zone.history.push_back({times[i], previous, offsets[indices[i]]});
        previous = offsets[indices[i]];
    }
    std::string footer = in.Rest();
    std::size_t open = footer.find('\n');
    std::size_t close = footer.find('\n', open + 1);
    std::optional<YearlyRule> rule;
    if (open != std::string::npos && close != std::string::npos) {
        rule = ParsePosixRule(footer.substr(open + 1, close - open - 1));
    }
    if (rule) {
        zone.rule = *rule;
    } else {
        zone.rule.rawOffset = previous;
    }
    return zone;
}

std::vector<std::string> ListZoneIds()
{
    std::vector<std::string> ids;
    std::ifstream table(std::string(kZoneFolder) + "tzdata.zi");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string kind, id;
        // "Z id ..." is a zone, "L target id" a link (an alias).
        words >> kind;
        if (kind == "Z") {
            words >> id;
        } else if (kind == "L") {
            words >> id >> id;
        }
        if (!id.empty()) {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

const std::vector<ZoneOffset>& ZoneRawOffsets()
{
    static const std::vector<ZoneOffset> zones = [] {
        std::vector<ZoneOffset> all;
        for (const std::string& id : ListZoneIds()) {
            if (std::optional<ZoneTimeline> zone = LoadZone(id)) {
                all.push_back({id, zone->rule.rawOffset});
            }
        }
        return all;
    }();
    return zones;
}

}  // namespace Kwd::Locales
