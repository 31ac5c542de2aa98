// The calendar's appointments in a time window: single appointments as stored, recurring ones
// expanded into their occurrences in the series' own zone, all in start order and marked where
// they overlap.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "yx/api/calendar_api.h"
#include "yx/base/logger.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/recurrence_rule.h"

#include "calendar_api_access.h"

using namespace yx::calendar_api;

namespace {

constexpr int64_t kMinuteMillis = 60000;

int64_t millisOf(const YxDateTime& t) { return t.getMillisValue(); }

// The template with the keys added (a null template, all fields, stays null) and one removed.
YxIntArrayMap widenedTemplate(const YxIntArrayMap& keys, std::initializer_list<int32_t> added, int32_t removed)
{
    if (keys.isNull())
        return keys;
    YxIntArrayMap widened = keys.deepClone();
    for (const int32_t key : added)
        widened.putBoolean(key, true);
    widened.remove(removed);
    return widened;
}

bool wants(const YxIntArrayMap& keys, int32_t key) { return keys.isNull() || keys.containsKey(key); }

YxIntArrayMap masked(const YxIntArrayMap& record, const YxIntArrayMap& keys)
{
    return keys.isNull() || record.isNull() ? record : record.applyKeyMask(keys);
}

// One summary of the result with the identifier of the appointment it comes from.
struct Found {
    YxSyncItemIdentifier* id;  // held by the query's identifier lists
    YxAppointment summary;
};

YxCondition keyCondition(int32_t key, uint8_t comparison, const YxObject& value, uint8_t joined)
{
    return YxCondition{YxKeyPath(static_cast<uint32_t>(key)), YxComparisonOperator(comparison), value, joined};
}

// The rule's occurrence `n` from `from`, reckoned on the series' wall clock when it has a zone.
YxDateTime nthInZone(const YxRecurrenceRule& rule, const YxTimeZone* zone, const YxDateTime& from, uint32_t n,
                     bool* pastEnd)
{
    if (!zone)
        return rule.getNthOccurrence(from, n, pastEnd);
    const YxDateTime local = rule.getNthOccurrence(zone->convertFromUTC(from), n, pastEnd);
    return local.isNull() ? local : zone->convertToUTC(local);
}

// The series' occurrences, walked one step from the previous each time (never from the series'
// start again) and at most kMaxOccurrencesPerSeries of them.
class SeriesExpansion {
public:
    SeriesExpansion(const YxAppointment& series, const YxDateTime& windowStart, const YxDateTime& windowEnd)
        : series_(series), rule_(series.getRecurrenceRule()), windowStart_(windowStart), windowEnd_(windowEnd)
    {
        if (series.hasTimeZone() && !series.getTimeZone().isNull())
            zone_ = series.getTimeZone();
        dates_ = series.hasRecurrenceDates() && series.getNumberOfRecurrenceDates() > 0;
        durationMillis_ = int64_t{series.getDuration()} * kMinuteMillis;
    }

    bool endsBeforeWindow() const
    {
        return !rule_.isNull() && rule_.hasUntil() && millisOf(windowStart_) > millisOf(rule_.getUntil());
    }

    // Calls take(occurrence start) for each occurrence in the window until it answers false.
    template <typename Take>
    void forEachInWindow(Take take)
    {
        const uint32_t total = dates_             ? series_.getNumberOfRecurrenceDates()
                               : rule_.hasCount() ? rule_.getCount()
                                                  : UINT32_MAX;
        const YxTimeZone* zone = zone_.isNull() ? nullptr : &zone_;
        const YxDateTime start = series_.getStartTime();
        uint32_t i = 0;
        YxDateTime candidate;
        if (!dates_) {
            const int32_t before = rule_.getNumOccurencesBetween(
                zone ? zone->convertFromUTC(start) : start, zone ? zone->convertFromUTC(windowStart_) : windowStart_);
            i = before > 0 ? static_cast<uint32_t>(before) : 0;
            bool pastEnd = false;
            candidate = nthInZone(rule_, zone, start, i + 1, &pastEnd);
            if (pastEnd)
                return;
        }
        for (bool first = true; i < total; ++i, first = false) {
            bool pastEnd = false;
            if (dates_)
                candidate = series_.getRecurrenceDate(i);
            else if (!first)
                candidate = nthInZone(rule_, zone, candidate, 2, &pastEnd);
            if (pastEnd || candidate.isNull() || millisOf(candidate) >= millisOf(windowEnd_) || outOfReach(candidate))
                return;
            if (millisOf(candidate) < millisOf(windowStart_) &&
                millisOf(candidate) + durationMillis_ - kMinuteMillis < millisOf(windowStart_))
                continue;
            if (series_.isOccurrenceDeleted(candidate))
                continue;
            if (!take(candidate))
                return;
        }
    }

private:
    // A window further ahead of the walk than the rule's own horizon holds none of its
    // occurrences (the first candidate lands close before the window for any window the rule
    // can reach): without this, a window near the end of time, where the zone's conversion
    // leaves the jump nothing to go on, would be walked to one step at a time.
    bool outOfReach(const YxDateTime& candidate) const
    {
        constexpr int64_t kReachMillis = YxRecurrenceRule::kMaxSearchDays * 24 * 60 * kMinuteMillis;
        const int64_t start = millisOf(windowStart_), at = millisOf(candidate);
        if (at >= start)
            return false;
        const uint64_t behind = static_cast<uint64_t>(start) - static_cast<uint64_t>(at);
        return behind > uint64_t{kReachMillis};
    }

    const YxAppointment& series_;
    YxRecurrenceRule rule_;
    YxTimeZone zone_{YxObject()};
    YxDateTime windowStart_, windowEnd_;
    bool dates_ = false;
    int64_t durationMillis_ = 0;
};

// Inserted after every summary that does not start later, searching on from `from`; its index.
size_t insertInStartOrder(std::vector<Found>& found, size_t from, Found entry)
{
    const int64_t start = millisOf(entry.summary.getStartTime());
    size_t at = std::min(from, found.size());
    while (at < found.size() && millisOf(found[at].summary.getStartTime()) <= start)
        ++at;
    found.insert(found.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return at;
}

// Each summary that overlaps a later one marks both; a summary's own mark is kept once set.
void markConflicts(std::vector<Found>& found)
{
    for (size_t i = 0; i < found.size(); ++i) {
        YxAppointment& summary = found[i].summary;
        if (!summary.hasEndTime())
            continue;
        const int64_t end = millisOf(summary.getEndTime());
        bool overlapped = false;
        for (size_t j = i + 1; j < found.size(); ++j) {
            if (!found[j].summary.hasStartTime())
                continue;
            if (millisOf(found[j].summary.getStartTime()) >= end)
                break;
            found[j].summary.putBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, true);
            overlapped = true;
        }
        if (!summary.getBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, false))
            summary.putBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, overlapped);
    }
}

void traceFound(const char* format, const YxAppointment& a)
{
    if (YxLogger* log = calendarApiLog(); log && log->isTraceEnabled())
        log->trace(format, a.getSummary().c_str(), a.getStartTime().toString().c_str());
}

// The recurring appointments' occurrences, each series inserted in start order.
void expandSeries(YxClientService* service, YxSyncFolderIdentifier* folder, const YxSyncItemIdentifierList& ids,
                  const YxDateTime& windowStart, const YxDateTime& windowEnd, const YxIntArrayMap& queryKeys,
                  const YxIntArrayMap& keys, uint32_t maxCount, std::vector<Found>& found)
{
    YxLogger* log = calendarApiLog();
    for (int32_t n = 0; n < ids.size(); ++n) {
        const YxAppointment series = readAppointment(service, ids.get(n), folder, queryKeys);
        if (series.isNull()) {
            if (log)
                log->warning("YxClientXMLCalendarAdapter failed to load appt returned from query results");
            continue;
        }
        if (!series.hasRecurrenceRule() && !(series.hasRecurrenceDates() && series.getNumberOfRecurrenceDates() > 0)) {
            if (log)
                log->warning("ignoring appt '%ws', which is marked as recurring but has no recurrence information!",
                             series.getSummary().c_str());
            continue;
        }
        SeriesExpansion expansion(series, windowStart, windowEnd);
        if (expansion.endsBeforeWindow())
            continue;
        uint32_t taken = 0;
        size_t at = 0;
        expansion.forEachInWindow([&](const YxDateTime& start) {
            YxAppointment occurrence = series.getRecurrenceInstance(start);
            if (occurrence.isNull())
                return true;
            if (!keys.isNull() && keys.containsKey(Yx_KEY_CALENDAR_RECURRING))
                occurrence.setRecurring(true);
            traceFound("found recurring appt '%ws' at %ws", occurrence);
            at = insertInStartOrder(found, at, Found{ids.get(n), occurrence}) + 1;
            ++taken;
            if (taken >= kMaxOccurrencesPerSeries && log)
                log->warning("series '%ws' has more than %u occurrences in the window: the rest left out",
                             series.getSummary().c_str(), kMaxOccurrencesPerSeries);
            return taken < maxCount && taken < kMaxOccurrencesPerSeries;
        });
    }
}

}  // namespace

YxAppointment yx::calendar_api::readAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                                YxSyncFolderIdentifier* folder, const YxIntArrayMap& keys)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxAppointment(YxObject());
    YxSyncItemData read;
    const YxResult r =
        database->getItem(folder, item, read, keys.isNull() ? YxSyncItemData::wholeItem() : YxSyncItemData(keys));
    if (yx::failed(r) || read.isNull()) {
        if (YxLogger* log = calendarApiLog())
            log->warning("get appointment failed. Err = %x", static_cast<unsigned>(r));
        return YxAppointment(YxObject());
    }
    // A copy of its own: the caller may change it, a store may hand out what it holds.
    return YxAppointment(keys.isNull() ? read.deepClone() : read.applyKeyMask(keys));
}

YxSyncItemIdentifierList YxCalendarGetAppointmentSummaries(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                           const YxDateTime& windowStart, const YxDateTime& windowEnd,
                                                           YxObjectList& summaries, const YxIntArrayMap& keys,
                                                           uint32_t maxCount)
{
    YxLogger* log = calendarApiLog();
    if (log && log->isTraceEnabled())
        log->trace("YxCalendarGetAppointmentSummaries from %ws to %ws in folder %08x", windowStart.toString().c_str(),
                   windowEnd.toString().c_str(), idHashOf(folder));
    // The end is asked for too: without it no single appointment could be seen to overlap.
    YxIntArrayMap queryKeys =
        widenedTemplate(keys, {Yx_KEY_CALENDAR_START_TIME, Yx_KEY_CALENDAR_END_TIME}, Yx_KEY_CALENDAR_HAS_CONFLICT);
    std::vector<Found> found;

    const YxCondition single[] = {
        keyCondition(Yx_KEY_CALENDAR_START_TIME, Yx_COMPARE_LESS, windowEnd, Yx_LOGICAL_AND),
        keyCondition(Yx_KEY_CALENDAR_END_TIME, Yx_COMPARE_GREATER, windowStart, Yx_LOGICAL_AND),
        keyCondition(Yx_KEY_CALENDAR_RECURRING, Yx_COMPARE_NOT_EQUAL, YxBoolean(true), Yx_LOGICAL_NONE)};
    const YxSyncItemIdentifierList singles =
        YxCalendarGetAppointmentList(service, folder, Yx_KEY_CALENDAR_START_TIME, true, single);
    for (int32_t n = 0; n < singles.size(); ++n) {
        YxAppointment a = readAppointment(service, singles.get(n), folder, queryKeys);
        if (a.isNull())
            continue;
        traceFound("found appt '%ws' at %ws", a);
        found.push_back(Found{singles.get(n), a});
    }

    queryKeys = widenedTemplate(
        queryKeys,
        {Yx_KEY_CALENDAR_TIME_ZONE, Yx_KEY_CALENDAR_RECURRING, Yx_KEY_CALENDAR_RECURRENCE_RULE,
         Yx_KEY_CALENDAR_RECURRENCE_DATES, Yx_KEY_CALENDAR_DELETED_OCCURRENCES, Yx_KEY_CALENDAR_EXCEPTIONS},
        Yx_KEY_CALENDAR_HAS_CONFLICT);
    const YxCondition recurring[] = {
        keyCondition(Yx_KEY_CALENDAR_RECURRING, Yx_COMPARE_EQUAL, YxBoolean(true), Yx_LOGICAL_NONE)};
    const YxSyncItemIdentifierList series =
        YxCalendarGetAppointmentList(service, folder, Yx_KEY_CALENDAR_START_TIME, true, recurring);
    expandSeries(service, folder, series, windowStart, windowEnd, queryKeys, keys, maxCount, found);

    if (wants(keys, Yx_KEY_CALENDAR_HAS_CONFLICT))
        markConflicts(found);
    YxSyncItemIdentifierList ids;
    for (const Found& f : found) {
        summaries.add(masked(f.summary, keys));
        ids.add(f.id);
    }
    if (log && log->isTraceEnabled())
        log->trace("YxCalendarGetAppointmentSummaries returning %d summaries", static_cast<int>(found.size()));
    return ids;
}

YxSyncItemIdentifierList YxCalendarGetAppointmentSummaries(YxClientService* service, const YxDateTime& windowStart,
                                                           const YxDateTime& windowEnd, YxObjectList& summaries,
                                                           const YxIntArrayMap& keys, uint32_t maxCount)
{
    return YxCalendarGetAppointmentSummaries(service, nullptr, windowStart, windowEnd, summaries, keys, maxCount);
}

namespace {

// Whether another appointment of the folder overlaps the one from start to end (the window
// query finds the appointment itself too).
bool conflictsInFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxAppointment& a)
{
    YxObjectList ignored;
    const YxSyncItemIdentifierList ids = YxCalendarGetAppointmentSummaries(service, folder, a.getStartTime(),
                                                                           a.getEndTime(), ignored, YxIntArrayMap(), 1);
    return ids.size() > 1;
}

YxAppointment withConflictFlag(YxClientService* service, YxSyncFolderIdentifier* folder, YxAppointment a,
                               const YxIntArrayMap& keys)
{
    if (!a.isNull() && wants(keys, Yx_KEY_CALENDAR_HAS_CONFLICT) && a.hasStartTime() && a.hasEndTime())
        a.putBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, conflictsInFolder(service, folder, a));
    return YxAppointment(masked(a, keys));
}

}  // namespace

YxAppointment YxCalendarGetAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                       YxSyncFolderIdentifier* folder, const YxIntArrayMap& keys)
{
    if (YxLogger* log = calendarApiLog())
        log->trace("YxCalendarGetAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    const YxIntArrayMap readKeys = keys.isNull() || !keys.containsKey(Yx_KEY_CALENDAR_HAS_CONFLICT)
                                       ? keys
                                       : widenedTemplate(keys, {Yx_KEY_CALENDAR_START_TIME, Yx_KEY_CALENDAR_END_TIME},
                                                         Yx_KEY_CALENDAR_HAS_CONFLICT);
    return withConflictFlag(service, folder, readAppointment(service, item, folder, readKeys), keys);
}

YxAppointment YxCalendarGetAppointment(YxClientService* service, YxSyncItemIdentifier* item, const YxIntArrayMap& keys)
{
    return YxCalendarGetAppointment(service, item, nullptr, keys);
}

YxAppointment YxCalendarGetAppointmentOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                                 YxSyncFolderIdentifier* folder, const YxDateTime& recurrenceId,
                                                 const YxIntArrayMap& keys)
{
    if (YxLogger* log = calendarApiLog())
        log->trace("YxCalendarGetAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    const YxIntArrayMap readKeys =
        widenedTemplate(keys,
                        {Yx_KEY_CALENDAR_START_TIME, Yx_KEY_CALENDAR_END_TIME, Yx_KEY_CALENDAR_TIME_ZONE,
                         Yx_KEY_CALENDAR_RECURRING, Yx_KEY_CALENDAR_RECURRENCE_RULE, Yx_KEY_CALENDAR_RECURRENCE_DATES,
                         Yx_KEY_CALENDAR_DELETED_OCCURRENCES, Yx_KEY_CALENDAR_EXCEPTIONS},
                        Yx_KEY_CALENDAR_HAS_CONFLICT);
    const YxAppointment series = readAppointment(service, item, folder, readKeys);
    if (series.isNull())
        return series;
    return withConflictFlag(service, folder, series.getRecurrenceInstance(recurrenceId), keys);
}

YxAppointment YxCalendarGetAppointmentOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                                 const YxDateTime& recurrenceId, const YxIntArrayMap& keys)
{
    return YxCalendarGetAppointmentOccurrence(service, item, nullptr, recurrenceId, keys);
}
