#include "kwd/locales/time_zone.h"

#include <algorithm>
#include <climits>

#include "zone_timeline.h"

namespace Kwd::Locales {

namespace {

long long UnixMs(const Base::DateTime& t) { return t.GetTime().GetTicks() - Base::DateTime::kUnixEpochTicks; }

Base::DateTime Shifted(const Base::DateTime& t, long long ms)
{
    Base::DateTime shifted(t);
    if (IsFailed(shifted.AddMilliseconds(ms))) {
        return t;
    }
    return shifted;
}

}  // namespace

TimeZone::TimeZone() : TimeZone(0, Base::String(L"GMT")) {}

TimeZone::TimeZone(int rawOffset, const Base::String& id) : id_(id), timeline_(std::make_unique<ZoneTimeline>())
{
    timeline_->rule.rawOffset = rawOffset * kMsPerMinute;
    timeline_->offsetBeforeHistory = timeline_->rule.rawOffset;
}

TimeZone::TimeZone(int rawOffset, const TimeRule& dstStartingRule, const TimeRule& dstEndingRule, int dstSavings,
                   const Base::String& id)
    : TimeZone(rawOffset, id)
{
    timeline_->rule.start = dstStartingRule;
    timeline_->rule.end = dstEndingRule;
    timeline_->rule.savings = dstSavings * kMsPerMinute;
}

TimeZone::TimeZone(const TimeZone& other)
    : Base::Object(other), id_(other.id_), timeline_(std::make_unique<ZoneTimeline>(*other.timeline_))
{}

TimeZone& TimeZone::operator=(const TimeZone& other)
{
    if (this != &other) {
        id_ = other.id_;
        timeline_ = std::make_unique<ZoneTimeline>(*other.timeline_);
    }
    return *this;
}

TimeZone::~TimeZone() = default;

result TimeZone::GetTimeZone(const Base::String& id, TimeZone& zone)
{
    std::optional<ZoneTimeline> timeline = LoadZone(id.ToUtf8());
    if (!timeline) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    zone.id_ = id;
    zone.timeline_ = std::make_unique<ZoneTimeline>(std::move(*timeline));
    return E_SUCCESS;
}

TimeZone TimeZone::GetGmtTimeZone() { return TimeZone(); }

void TimeZone::ForgetHistory()
{
    timeline_->history.clear();
    timeline_->offsetBeforeHistory = timeline_->rule.rawOffset;
}

int TimeZone::GetRawOffset() const { return static_cast<int>(timeline_->rule.rawOffset / kMsPerMinute); }

void TimeZone::SetRawOffset(int minutes)
{
    timeline_->rule.rawOffset = minutes * kMsPerMinute;
    ForgetHistory();
}

int TimeZone::GetDstSavings() const { return static_cast<int>(timeline_->rule.savings / kMsPerMinute); }

void TimeZone::SetDstSavings(int minutes)
{
    timeline_->rule.savings = minutes * kMsPerMinute;
    ForgetHistory();
}

bool TimeZone::IsDstUsed() const { return timeline_->rule.UsesDst(); }

const TimeRule* TimeZone::GetDstStartingRule() const
{
    return timeline_->rule.start ? &*timeline_->rule.start : nullptr;
}

const TimeRule* TimeZone::GetDstEndingRule() const { return timeline_->rule.end ? &*timeline_->rule.end : nullptr; }

void TimeZone::SetDstStartingRule(const TimeRule& rule)
{
    timeline_->rule.start = rule;
    ForgetHistory();
}

void TimeZone::SetDstEndingRule(const TimeRule& rule)
{
    timeline_->rule.end = rule;
    ForgetHistory();
}

int TimeZone::GetOffset(const Base::DateTime& utc) const
{
    return static_cast<int>(timeline_->OffsetAt(UnixMs(utc)) / kMsPerMinute);
}

bool TimeZone::IsDstTime(const Base::DateTime& utc) const
{
    return timeline_->OffsetAt(UnixMs(utc)) != timeline_->rule.rawOffset;
}

Base::DateTime TimeZone::UtcTimeToWallTime(const Base::DateTime& utc) const
{
    return Shifted(utc, timeline_->OffsetAt(UnixMs(utc)));
}

Base::DateTime TimeZone::UtcTimeToStandardTime(const Base::DateTime& utc) const
{
    return Shifted(utc, timeline_->rule.rawOffset);
}

Base::DateTime TimeZone::WallTimeToUtcTime(const Base::DateTime& wall) const
{
    long long local = UnixMs(wall);
    std::vector<OffsetChange> changes = timeline_->ChangesNear(local);
    long long offset = changes.empty() ? timeline_->rule.rawOffset : changes.front().before;
    for (const OffsetChange& change : changes) {
        // On the wall a change takes effect at the later of its two readings: times it
        // repeats or skips still count as before it.
        if (change.utc != LLONG_MIN && local < change.utc + std::max(change.before, change.after)) {
            break;
        }
        offset = change.after;
    }
    return Shifted(wall, -offset);
}

Base::DateTime TimeZone::StandardTimeToUtcTime(const Base::DateTime& standard) const
{
    return Shifted(standard, -timeline_->rule.rawOffset);
}

bool TimeZone::Equals(const Base::Object& other) const
{
    const auto* zone = dynamic_cast<const TimeZone*>(&other);
    if (zone == nullptr || zone->id_ != id_) {
        return false;
    }
    const YearlyRule& a = timeline_->rule;
    const YearlyRule& b = zone->timeline_->rule;
    auto sameRule = [](const std::optional<TimeRule>& x, const std::optional<TimeRule>& y) {
        return x.has_value() == y.has_value() && (!x || x->Equals(*y));
    };
    return a.rawOffset == b.rawOffset && a.savings == b.savings && sameRule(a.start, b.start) && sameRule(a.end, b.end);
}

}  // namespace Kwd::Locales
