#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kwd/locales/time_rule.h"

namespace Kwd::Locales {

constexpr long long kMsPerMinute = 60000;

// A change of a zone's UTC offset, in milliseconds.
struct OffsetChange {
    long long utc;
    long long before;
    long long after;
};

// The yearly daylight-saving rule of a zone: standard offset, daylight savings, start and end.
struct YearlyRule {
    long long rawOffset = 0;  // milliseconds east of UTC
    long long savings = 0;
    std::optional<TimeRule> start;
    std::optional<TimeRule> end;
    bool UsesDst() const { return start && end && savings != 0; }
};

// The offsets a zone had in the past (from the zone data) and its rule from then on. Offsets
// at an instant come from the recorded changes up to the last one and from the rule after it.
struct ZoneTimeline {
    std::vector<OffsetChange> history;
    long long offsetBeforeHistory = 0;
    YearlyRule rule;

    long long OffsetAt(long long utc) const;
    // The changes around an instant: the history and the rule's changes of the years about it.
    std::vector<OffsetChange> ChangesNear(long long instant) const;
};

// Reads a zone from the system's zone data (TZif files under /usr/share/zoneinfo).
std::optional<ZoneTimeline> LoadZone(const std::string& id);
// Parses a POSIX TZ rule text ("CET-1CEST,M3.5.0,M10.5.0/3"); nullopt when malformed.
std::optional<YearlyRule> ParsePosixRule(const std::string& text);
// Zone ids listed by the zone data.
std::vector<std::string> ListZoneIds();

struct ZoneOffset {
    std::string id;
    long long rawOffset;  // milliseconds east of UTC
};
// Every readable zone with its standard offset, read from the zone data on the first call
// only: the data does not change while a process runs, and reading it all takes a while.
const std::vector<ZoneOffset>& ZoneRawOffsets();

}  // namespace Kwd::Locales
