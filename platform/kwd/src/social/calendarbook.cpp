#include "kwd/social/calendarbook.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "book_records.h"
#include "social_store.h"

namespace Kwd::Social {

namespace {

using Internal::SocialStore;
using Statement = SocialStore::Statement;

constexpr int kLongestReminder = 40320;  // four weeks

// The calendar of the rows that hold changed occurrences: none, so no calendar lists them.
constexpr CalendarbookId kNoCalendar = -1;

BookKey EventKey(CalendarbookId id) { return {RECORD_TYPE_EVENT, id}; }

std::string RuleText(const Locales::TimeRule* rule)
{
    if (rule == nullptr) {
        return "-";
    }
    std::ostringstream text;
    text << rule->GetMonth() << ',' << rule->GetDay() << ',' << rule->GetWeek() << ',' << rule->GetDayOfWeek() << ','
         << rule->GetHour() << ',' << rule->GetMinute() << ',' << rule->GetTimeMode() << ','
         << (rule->IsOnOrAfterDay() ? 1 : 0);
    return text.str();
}

std::optional<Locales::TimeRule> RuleFrom(const std::string& text)
{
    int f[8] = {};
    char comma = 0;
    std::istringstream in(text);
    for (int i = 0; i < 8; ++i) {
        if (!(in >> f[i]) || (i < 7 && !(in >> comma))) {
            return std::nullopt;
        }
    }
    auto mode = static_cast<Locales::TimeMode>(f[6]);
    if (f[3] == 0) {
        return Locales::TimeRule(f[0], f[1], f[4], f[5], mode);
    }
    if (f[2] != 0) {
        return Locales::TimeRule(f[0], f[2], f[3], f[4], f[5], mode);
    }
    return Locales::TimeRule(f[0], f[1], f[3], f[7] != 0, f[4], f[5], mode);
}

// A zone as text: its id, offset, savings and both rules, tab-separated; what is read back
// is the zone with those rules.
std::string ZoneText(const Locales::TimeZone& zone)
{
    return zone.GetId().ToUtf8() + "\t" + std::to_string(zone.GetRawOffset()) + "\t" +
           std::to_string(zone.GetDstSavings()) + "\t" + RuleText(zone.GetDstStartingRule()) + "\t" +
           RuleText(zone.GetDstEndingRule());
}

Locales::TimeZone ZoneFrom(const std::string& text)
{
    std::vector<std::string> f;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');) {
        f.push_back(field);
    }
    if (f.size() != 5) {
        return Locales::TimeZone::GetGmtTimeZone();
    }
    Base::String id(f[0].c_str());
    int raw = std::atoi(f[1].c_str());
    std::optional<Locales::TimeRule> start = RuleFrom(f[3]);
    std::optional<Locales::TimeRule> end = RuleFrom(f[4]);
    if (start && end) {
        return Locales::TimeZone(raw, *start, *end, std::atoi(f[2].c_str()), id);
    }
    return Locales::TimeZone(raw, id);
}

bool CalendarExists(SocialStore& store, long long id)
{
    Statement find(store, "SELECT 1 FROM calendars WHERE id = ?");
    return find.Bind(1, id).Step() == E_SUCCESS;
}

result InRange(int value, int largest, int& field)
{
    if (value < 0 || value > largest) {
        return Kwd::E_INVALID_ARG;
    }
    field = value;
    return E_SUCCESS;
}

}  // namespace

// Events to rows and back.
class EventRows {
public:
    static constexpr const char* kSelect =
        "SELECT id, subject, location, description, start_ms, end_ms, all_day, zone, reminder_minutes, status, "
        "sensitivity, busy_status, priority, uid, time_stamp_ms FROM events";
    static constexpr const char* kBookColumn = "calendar";
    static constexpr const char* kFind = "SELECT 1 FROM events WHERE id = ?1 AND calendar = ?2";
    static constexpr std::initializer_list<const char*> kRemove = {
        "DELETE FROM attendees WHERE event IN (SELECT id FROM events WHERE id = ?1 AND calendar = ?2)",
        "DELETE FROM event_recurrences WHERE event IN (SELECT id FROM events WHERE id = ?1 AND calendar = ?2)",
        "DELETE FROM event_left_out WHERE event IN (SELECT id FROM events WHERE id = ?1 AND calendar = ?2)",
        "DELETE FROM attendees WHERE event IN (SELECT instance FROM event_changed WHERE event IN "
        "(SELECT id FROM events WHERE id = ?1 AND calendar = ?2))",
        "DELETE FROM events WHERE id IN (SELECT instance FROM event_changed WHERE event IN "
        "(SELECT id FROM events WHERE id = ?1 AND calendar = ?2))",
        "DELETE FROM event_changed WHERE event IN (SELECT id FROM events WHERE id = ?1 AND calendar = ?2)",
        "DELETE FROM events WHERE id = ?1 AND calendar = ?2"};
    static constexpr std::initializer_list<const char*> kClear = {
        "DELETE FROM attendees WHERE event IN (SELECT id FROM events WHERE calendar = ?1)",
        "DELETE FROM event_recurrences WHERE event IN (SELECT id FROM events WHERE calendar = ?1)",
        "DELETE FROM event_left_out WHERE event IN (SELECT id FROM events WHERE calendar = ?1)",
        "DELETE FROM attendees WHERE event IN (SELECT instance FROM event_changed WHERE event IN "
        "(SELECT id FROM events WHERE calendar = ?1))",
        "DELETE FROM events WHERE id IN (SELECT instance FROM event_changed WHERE event IN "
        "(SELECT id FROM events WHERE calendar = ?1))",
        "DELETE FROM event_changed WHERE event IN (SELECT id FROM events WHERE calendar = ?1)",
        "DELETE FROM events WHERE calendar = ?1"};

    static result Write(SocialStore& store, CalendarbookId calendar, CalEvent& e, RecordId id)
    {
        const char* sql = id < 0 ? "INSERT INTO events (calendar, subject, location, description, start_ms, end_ms, "
                                   "all_day, zone, reminder_minutes, status, sensitivity, busy_status, priority, uid, "
                                   "time_stamp_ms) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
                                 : "UPDATE events SET calendar = ?, subject = ?, location = ?, description = ?, "
                                   "start_ms = ?, end_ms = ?, all_day = ?, zone = ?, reminder_minutes = ?, "
                                   "status = ?, sensitivity = ?, busy_status = ?, priority = ?, uid = ?, "
                                   "time_stamp_ms = ? WHERE id = ?";
        Statement write(store, sql);
        write.Bind(1, calendar).Bind(2, e.subject_.ToUtf8()).Bind(3, e.location_.ToUtf8());
        write.Bind(4, e.description_.ToUtf8())
            .Bind(5, e.start_.GetTime().GetTicks())
            .Bind(6, e.end_.GetTime().GetTicks());
        write.Bind(7, e.allDay_ ? 1LL : 0LL).Bind(8, ZoneText(e.zone_));
        write.Bind(9, e.reminder_ ? std::optional<long long>(*e.reminder_) : std::nullopt);
        write.Bind(10, e.status_).Bind(11, e.sensitivity_).Bind(12, e.busy_).Bind(13, e.priority_);
        write.Bind(14, e.uid_.value_or("")).Bind(15, e.timeStamp_.GetTime().GetTicks());
        if (id >= 0) {
            write.Bind(16, id);
        }
        if (result r = write.Run(); IsFailed(r)) {
            return r;
        }
        RecordId kept = id < 0 ? store.LastInsertId() : id;
        Statement clear(store, "DELETE FROM attendees WHERE event = ?");
        if (result r = clear.Bind(1, kept).Run(); IsFailed(r)) {
            return r;
        }
        for (std::size_t i = 0; i < e.attendees_.size(); ++i) {
            const Attendee& a = e.attendees_[i];
            Statement add(store,
                          "INSERT INTO attendees (event, position, email, name, role, status) VALUES (?,?,?,?,?,?)");
            add.Bind(1, kept).Bind(2, static_cast<long long>(i)).Bind(3, a.GetEmail().ToUtf8());
            add.Bind(4, a.GetName().ToUtf8()).Bind(5, a.GetRole()).Bind(6, a.GetStatus());
            if (result r = add.Run(); IsFailed(r)) {
                return r;
            }
        }
        if (result r = WriteRecurrence(store, e, kept); IsFailed(r)) {
            return r;
        }
        RecordIds::Set(e, kept);
        return E_SUCCESS;
    }

    // The event's rule, the occurrences it leaves out and those it changed, over those row
    // `id` had. A changed occurrence is a row of its own, in no calendar.
    static result WriteRecurrence(SocialStore& store, const CalEvent& e, RecordId id)
    {
        if (result r = Books::RunAll(
                store,
                {"DELETE FROM event_recurrences WHERE event = ?1", "DELETE FROM event_left_out WHERE event = ?1",
                 "DELETE FROM attendees WHERE event IN "
                 "(SELECT instance FROM event_changed WHERE event = ?1)",
                 "DELETE FROM events WHERE id IN "
                 "(SELECT instance FROM event_changed WHERE event = ?1)",
                 "DELETE FROM event_changed WHERE event = ?1"},
                id);
            IsFailed(r) || !e.recurrence_) {
            return r;
        }
        const Recurrence& rule = *e.recurrence_;
        Statement add(store,
                      "INSERT INTO event_recurrences (event, frequency, interval, counts, until_ms, day_of_week, "
                      "day_of_month, month_of_year, week_of_month, week_start) VALUES (?,?,?,?,?,?,?,?,?,?)");
        add.Bind(1, id).Bind(2, rule.GetFrequency()).Bind(3, rule.GetInterval()).Bind(4, rule.GetCounts());
        add.Bind(5, rule.GetUntil() ? std::optional<long long>(rule.GetUntil()->GetTime().GetTicks()) : std::nullopt);
        add.Bind(6, rule.GetDayOfWeek()).Bind(7, rule.GetDayOfMonth()).Bind(8, rule.GetMonthOfYear());
        add.Bind(9, rule.GetWeekOfMonth()).Bind(10, rule.GetWeekStart());
        if (result r = add.Run(); IsFailed(r)) {
            return r;
        }
        for (long long ticks : e.leftOut_) {
            Statement out(store, "INSERT INTO event_left_out (event, start_ms) VALUES (?, ?)");
            if (result r = out.Bind(1, id).Bind(2, ticks).Run(); IsFailed(r)) {
                return r;
            }
        }
        for (const auto& [ticks, instance] : e.changed_) {
            CalEvent row(*instance);
            result r = Write(store, kNoCalendar, row, -1);
            Statement link(store, "INSERT INTO event_changed (event, start_ms, instance) VALUES (?, ?, ?)");
            if (IsFailed(r) || IsFailed(r = link.Bind(1, id).Bind(2, ticks).Bind(3, row.GetRecordId()).Run())) {
                return r;
            }
        }
        return E_SUCCESS;
    }

    static void ReadRecurrence(SocialStore& store, CalEvent& e)
    {
        Statement rule(store,
                       "SELECT frequency, interval, counts, until_ms, day_of_week, day_of_month, month_of_year, "
                       "week_of_month, week_start FROM event_recurrences WHERE event = ?");
        if (rule.Bind(1, e.GetRecordId()).Step() != E_SUCCESS) {
            return;
        }
        Recurrence r;
        r.SetFrequency(static_cast<RecurFrequency>(rule.Int(0)));
        r.SetInterval(static_cast<int>(rule.Int(1)));
        if (std::optional<long long> until = rule.OptionalInt(3)) {
            Base::DateTime date;
            date.SetValue(Base::TimeSpan(*until));
            r.SetUntil(&date);
        }
        r.SetCounts(static_cast<int>(rule.Int(2)));
        r.SetDayOfWeek(static_cast<int>(rule.Int(4)));
        r.SetDayOfMonth(static_cast<int>(rule.Int(5)));
        r.SetMonthOfYear(static_cast<int>(rule.Int(6)));
        r.SetWeekOfMonth(static_cast<int>(rule.Int(7)));
        r.SetWeekStart(static_cast<int>(rule.Int(8)));
        e.recurrence_ = r;
        Statement out(store, "SELECT start_ms FROM event_left_out WHERE event = ? ORDER BY start_ms");
        out.Bind(1, e.GetRecordId());
        while (out.Step() == E_SUCCESS) {
            e.leftOut_.push_back(out.Int(0));
        }
        Statement changed(store, "SELECT start_ms, instance FROM event_changed WHERE event = ?");
        changed.Bind(1, e.GetRecordId());
        while (changed.Step() == E_SUCCESS) {
            Statement row(store, (std::string(kSelect) + " WHERE id = ?").c_str());
            if (row.Bind(1, changed.Int(1)).Step() != E_SUCCESS) {
                continue;
            }
            std::shared_ptr<CalEvent> instance(Read(store, row));
            instance->recurrenceId_.emplace();
            instance->recurrenceId_->SetValue(Base::TimeSpan(changed.Int(0)));
            RecordIds::Set(*instance, e.GetRecordId());
            e.changed_[changed.Int(0)] = instance;
        }
    }

    static CalEvent* Read(SocialStore& store, const Statement& row)
    {
        auto* e = new CalEvent();
        RecordIds::Set(*e, row.Int(0));
        e->subject_ = Base::String(row.Text(1).c_str());
        e->location_ = Base::String(row.Text(2).c_str());
        e->description_ = Base::String(row.Text(3).c_str());
        e->start_.SetValue(Base::TimeSpan(row.Int(4)));
        e->end_.SetValue(Base::TimeSpan(row.Int(5)));
        e->allDay_ = row.Int(6) != 0;
        e->zone_ = ZoneFrom(row.Text(7));
        std::optional<long long> reminder = row.OptionalInt(8);
        e->reminder_ = reminder ? std::optional<int>(static_cast<int>(*reminder)) : std::nullopt;
        e->status_ = static_cast<int>(row.Int(9));
        e->sensitivity_ = static_cast<int>(row.Int(10));
        e->busy_ = static_cast<int>(row.Int(11));
        e->priority_ = static_cast<int>(row.Int(12));
        std::string uid = row.Text(13);
        e->uid_ = uid.empty() ? std::nullopt : std::optional<std::string>(uid);
        e->timeStamp_.SetValue(Base::TimeSpan(row.Int(14)));
        Statement attendees(store, "SELECT email, name, role, status FROM attendees WHERE event = ? ORDER BY position");
        attendees.Bind(1, e->GetRecordId());
        while (attendees.Step() == E_SUCCESS) {
            Attendee a;
            a.SetEmail(Base::String(attendees.Text(0).c_str()));
            a.SetName(Base::String(attendees.Text(1).c_str()));
            a.SetRole(static_cast<AttendeeRole>(attendees.Int(2)));
            a.SetStatus(static_cast<AttendeeStatus>(attendees.Int(3)));
            e->attendees_.push_back(a);
        }
        ReadRecurrence(store, *e);
        return e;
    }
};

result Attendee::SetEmail(const Base::String& email)
{
    if (email.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    email_ = email;
    return E_SUCCESS;
}

result Attendee::SetName(const Base::String& name)
{
    name_ = name;
    return E_SUCCESS;
}

result Attendee::SetRole(AttendeeRole role)
{
    int value = 0;
    result r = InRange(role, ATTENDEE_ROLE_ORGANIZER, value);
    role_ = IsFailed(r) ? role_ : role;
    return r;
}

result Attendee::SetStatus(AttendeeStatus status)
{
    int value = 0;
    result r = InRange(status, ATTENDEE_STATUS_TENTATIVE, value);
    status_ = IsFailed(r) ? status_ : status;
    return r;
}

CalEvent::CalEvent() : zone_(Locales::TimeZone::GetGmtTimeZone()) {}

result CalEvent::SetStartAndEndTime(const Base::DateTime& start, const Base::DateTime& end)
{
    if (end.CompareTo(start) < 0) {
        return Kwd::E_INVALID_ARG;
    }
    start_ = start;
    end_ = end;
    return E_SUCCESS;
}

result CalEvent::SetSubject(const Base::String& subject)
{
    subject_ = subject;
    return E_SUCCESS;
}

result CalEvent::SetLocation(const Base::String& location)
{
    location_ = location;
    return E_SUCCESS;
}

result CalEvent::SetDescription(const Base::String& description)
{
    description_ = description;
    return E_SUCCESS;
}

result CalEvent::SetTimeZone(const Locales::TimeZone& timeZone)
{
    zone_ = timeZone;
    return E_SUCCESS;
}

result CalEvent::SetReminder(std::optional<int> minutesBefore)
{
    if (minutesBefore && (*minutesBefore < 0 || *minutesBefore > kLongestReminder)) {
        return Kwd::E_INVALID_ARG;
    }
    reminder_ = minutesBefore;
    return E_SUCCESS;
}

result CalEvent::SetStatus(int status) { return InRange(status, 3, status_); }
result CalEvent::SetSensitivity(int sensitivity) { return InRange(sensitivity, 2, sensitivity_); }
result CalEvent::SetBusyStatus(int busyStatus) { return InRange(busyStatus, 3, busy_); }
result CalEvent::SetPriority(int priority) { return InRange(priority, 2, priority_); }

result CalEvent::SetTimeStamp(const Base::DateTime& timeStamp)
{
    timeStamp_ = timeStamp;
    return E_SUCCESS;
}

result CalEvent::SetUID(const Base::ByteBuffer* uid)
{
    if (uid == nullptr || uid->GetRemaining() == 0) {
        uid_.reset();
        return E_SUCCESS;
    }
    uid_ = std::string(reinterpret_cast<const char*>(uid->GetPointer()) + uid->GetPosition(),
                       static_cast<std::size_t>(uid->GetRemaining()));
    return E_SUCCESS;
}

Base::ByteBuffer* CalEvent::GetUIDN() const
{
    if (!uid_) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    auto* buffer = new Base::ByteBuffer();
    buffer->Construct(static_cast<int>(uid_->size()));
    buffer->SetArray(reinterpret_cast<const byte*>(uid_->data()), 0, static_cast<int>(uid_->size()));
    buffer->Flip();
    SetLastResult(E_SUCCESS);
    return buffer;
}

result CalEvent::SetRecurrence(const Recurrence* pRecurrence)
{
    if (IsInstance()) {
        return Kwd::E_INVALID_STATE;
    }
    recurrence_.reset();
    leftOut_.clear();
    changed_.clear();
    if (pRecurrence != nullptr) {
        recurrence_ = *pRecurrence;
    }
    return E_SUCCESS;
}

namespace {

// Whether an occurrence may start at `ticks`: not before the series, not past its end date.
bool WithinSeries(const CalEvent& e, long long ticks)
{
    const Base::DateTime* until = e.GetRecurrence()->GetUntil();
    return ticks >= e.GetStartTime().GetTime().GetTicks() && (until == nullptr || ticks <= until->GetTime().GetTicks());
}

}  // namespace

result CalEvent::RemoveRecurrenceException(const Base::DateTime& date)
{
    if (!recurrence_) {
        return Kwd::E_INVALID_STATE;
    }
    long long ticks = date.GetTime().GetTicks();
    if (!WithinSeries(*this, ticks)) {
        return Kwd::E_INVALID_ARG;
    }
    auto at = std::lower_bound(leftOut_.begin(), leftOut_.end(), ticks);
    if (at == leftOut_.end() || *at != ticks) {
        leftOut_.insert(at, ticks);
    }
    changed_.erase(ticks);
    return E_SUCCESS;
}

result CalEvent::AddRecurrenceException(const CalEvent& instance)
{
    if (!recurrence_) {
        return Kwd::E_INVALID_STATE;
    }
    if (!instance.IsInstance()) {
        return Kwd::E_INVALID_ARG;
    }
    long long ticks = instance.GetRecurrenceId().GetTime().GetTicks();
    if (!WithinSeries(*this, ticks) || std::binary_search(leftOut_.begin(), leftOut_.end(), ticks)) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    auto kept = std::make_shared<CalEvent>(instance);
    RecordIds::Set(*kept, GetRecordId());
    changed_[ticks] = kept;
    return E_SUCCESS;
}

Base::Collection::IList* CalEvent::GetRecurrenceExceptionsN(int type) const
{
    if (type != EXCEPTION_TYPE_EXDATE && type != EXCEPTION_TYPE_CHANGE) {
        return Books::NoList(Kwd::E_INVALID_ARG);
    }
    auto* list = new Base::Collection::ArrayList();
    std::vector<long long> starts = leftOut_;
    if (type == EXCEPTION_TYPE_CHANGE) {
        starts.clear();
        for (const auto& entry : changed_) {
            starts.push_back(entry.first);
        }
    }
    for (long long ticks : starts) {
        auto* date = new Base::DateTime();
        date->SetValue(Base::TimeSpan(ticks));
        list->Add(date);
    }
    SetLastResult(E_SUCCESS);
    return list;
}

CalEvent* CalEvent::GetInstanceN(const Base::DateTime& date) const
{
    long long ticks = date.GetTime().GetTicks();
    if (!recurrence_) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    if (!WithinSeries(*this, ticks) || std::binary_search(leftOut_.begin(), leftOut_.end(), ticks)) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    if (auto change = changed_.find(ticks); change != changed_.end()) {
        auto* instance = new CalEvent(*change->second);
        RecordIds::Set(*instance, GetRecordId());
        SetLastResult(E_SUCCESS);
        return instance;
    }
    auto* instance = new CalEvent(*this);
    instance->recurrence_.reset();
    instance->leftOut_.clear();
    instance->changed_.clear();
    instance->recurrenceId_ = date;
    instance->start_ = date;
    instance->end_.SetValue(Base::TimeSpan(ticks + (end_.GetTime().GetTicks() - start_.GetTime().GetTicks())));
    SetLastResult(E_SUCCESS);
    return instance;
}

result CalEvent::AddAttendee(const Attendee& attendee)
{
    if (attendee.GetEmail().IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    attendees_.push_back(attendee);
    return E_SUCCESS;
}

result CalEvent::RemoveAttendee(const Attendee& attendee)
{
    for (auto it = attendees_.begin(); it != attendees_.end(); ++it) {
        if (it->GetEmail() == attendee.GetEmail()) {
            attendees_.erase(it);
            return E_SUCCESS;
        }
    }
    return Kwd::E_OBJ_NOT_FOUND;
}

Base::Collection::IList* CalEvent::GetAllAttendeesN() const
{
    auto* list = new Base::Collection::ArrayList();
    for (const Attendee& a : attendees_) {
        list->Add(new Attendee(a));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result CalendarbookManager::Construct()
{
    SocialStore store;
    result r = store.Open();
    constructed_ = !IsFailed(r);
    return r;
}

CalendarbookId CalendarbookManager::CreateCalendarbook(const Base::String& ispName, const Base::String& userName,
                                                       const Base::String& name)
{
    if (name.IsEmpty()) {
        SetLastResult(Kwd::E_INVALID_ARG);
        return -1;
    }
    SocialStore store;
    result r = constructed_ ? store.Open() : Kwd::E_INVALID_STATE;
    if (!IsFailed(r)) {
        Statement add(store, "INSERT INTO calendars (isp, user, name) VALUES (?, ?, ?)");
        r = add.Bind(1, ispName.ToUtf8()).Bind(2, userName.ToUtf8()).Bind(3, name.ToUtf8()).Run();
    }
    SetLastResult(r);
    return IsFailed(r) ? -1 : store.LastInsertId();
}

result CalendarbookManager::DeleteCalendarbook(CalendarbookId id)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    return Books::Delete<EventRows>(id, {"DELETE FROM calendars WHERE id = ?1"});
}

Calendarbook::Calendarbook() = default;

Calendarbook::~Calendarbook()
{
    if (listener_ != nullptr) {
        RecordListeners().Remove(EventKey(id_), *listener_);
    }
}

result Calendarbook::Construct(CalendarbookId id, IRecordEventListener* pListener)
{
    if (alive_) {
        return Kwd::E_INVALID_STATE;
    }
    if (result r = Books::Open<EventRows, CalEvent>(EventKey(id), CalendarExists, pListener); IsFailed(r)) {
        return r;
    }
    id_ = id;
    listener_ = pListener;
    alive_ = std::make_shared<bool>(true);
    return E_SUCCESS;
}

Base::String Calendarbook::GetName() const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (!IsFailed(r)) {
        Statement find(store, "SELECT name FROM calendars WHERE id = ?");
        if ((r = find.Bind(1, id_).Step()) == E_SUCCESS) {
            SetLastResult(E_SUCCESS);
            return Base::String(find.Text(0).c_str());
        }
    }
    SetLastResult(r == Kwd::E_END_OF_FILE ? Kwd::E_OBJ_NOT_FOUND : r);
    return Base::String();
}

result Calendarbook::UpdateName(const Base::String& name)
{
    if (name.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return r;
    }
    Statement rename(store, "UPDATE calendars SET name = ? WHERE id = ?");
    return rename.Bind(1, name.ToUtf8()).Bind(2, id_).Run();
}

result Calendarbook::AddEvent(CalEvent& event)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    return event.IsInstance() ? Kwd::E_INVALID_ARG : Books::Add<EventRows>(EventKey(id_), event);
}

result Calendarbook::UpdateEvent(const CalEvent& event)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    return event.IsInstance() ? Kwd::E_INVALID_ARG : Books::Update<EventRows>(EventKey(id_), event);
}

result Calendarbook::RemoveEvent(RecordId eventId)
{
    return Ready() ? Books::Remove<EventRows, CalEvent>(EventKey(id_), eventId) : Kwd::E_INVALID_STATE;
}

CalEvent* Calendarbook::GetEventN(RecordId eventId) const
{
    if (!Ready()) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return Books::Get<EventRows, CalEvent>(EventKey(id_), eventId);
}

Base::Collection::IList* Calendarbook::GetEventIdsN() const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return Books::NoList(r);
    }
    Statement ids(store, "SELECT id FROM events WHERE calendar = ? ORDER BY id");
    ids.Bind(1, id_);
    auto* list = new Base::Collection::ArrayList();
    while ((r = ids.Step()) == E_SUCCESS) {
        list->Add(new Base::LongLong(ids.Int(0)));
    }
    if (r != Kwd::E_END_OF_FILE) {
        list->RemoveAll(true);
        delete list;
        return Books::NoList(r);
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result Calendarbook::RemoveAllEvents(IRecordClearResultListener& listener)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    CalendarbookId id = id_;
    return ClearLater(
        EventKey(id_), alive_, [id] { return Books::Clear<EventRows>(EventKey(id)); }, listener);
}

}  // namespace Kwd::Social
