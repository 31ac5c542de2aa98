#pragma once

#include <memory>

#include "kwd/base/date_time.h"
#include "kwd/locales/time_rule.h"

namespace Kwd::Locales {

struct ZoneTimeline;

// A time zone: a standard offset and, when it keeps daylight-saving time, its savings and the
// rules of its start and end. Offsets and savings are in minutes east of UTC. A zone read
// from the zone data (GetTimeZone) also knows its past offsets, so conversions of past
// instants follow the history; changing its offset or rules leaves only the rules.
class TimeZone : public Base::Object {
public:
    TimeZone();
    TimeZone(int rawOffset, const Base::String& id);
    TimeZone(int rawOffset, const TimeRule& dstStartingRule, const TimeRule& dstEndingRule, int dstSavings,
             const Base::String& id);
    TimeZone(const TimeZone& other);
    TimeZone& operator=(const TimeZone& other);
    ~TimeZone() override;

    // E_OBJ_NOT_FOUND when the zone data has no such zone.
    static result GetTimeZone(const Base::String& id, TimeZone& zone);
    static TimeZone GetGmtTimeZone();

    Base::String GetId() const { return id_; }
    void SetId(const Base::String& id) { id_ = id; }
    int GetRawOffset() const;
    void SetRawOffset(int minutes);
    int GetDstSavings() const;
    void SetDstSavings(int minutes);
    bool IsDstUsed() const;
    // Null when the zone has none.
    const TimeRule* GetDstStartingRule() const;
    const TimeRule* GetDstEndingRule() const;
    void SetDstStartingRule(const TimeRule& rule);
    void SetDstEndingRule(const TimeRule& rule);

    // Minutes east of UTC in force at a UTC instant.
    int GetOffset(const Base::DateTime& utc) const;
    bool IsDstTime(const Base::DateTime& utc) const;
    Base::DateTime UtcTimeToWallTime(const Base::DateTime& utc) const;
    Base::DateTime UtcTimeToStandardTime(const Base::DateTime& utc) const;
    // A wall time that a change of offset repeats means its first occurrence; one that a
    // change skips is read with the offset before the change.
    Base::DateTime WallTimeToUtcTime(const Base::DateTime& wall) const;
    Base::DateTime StandardTimeToUtcTime(const Base::DateTime& standard) const;

    bool Equals(const Base::Object& other) const override;

private:
    void ForgetHistory();

    Base::String id_;
    std::unique_ptr<ZoneTimeline> timeline_;
};

}  // namespace Kwd::Locales
