// The adapter "Calendar" over real sockets, judged by the IPC client, beside a real account
// whose calendar service runs over a calendar store in memory that can be told to fail: each
// local day's counts (a month of seeded series against python3-dateutil's expansion in the
// device's zone), folders and their sync flags, appointments and single occurrences with their
// meeting notices, and the get-updates task.
#include <random>
#include <set>

#include "mail_ipc_fixture.h"
#include "yx/api/settings_api.h"
#include "yx/base/timezone.h"
#include "yx/records/appointment.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/recurrence_rule.h"
#include "yx/testing/judge_host.h"

namespace yx::test {
namespace {

// Calendar folders beside the appointments (which the store keeps in one map whatever their
// folder); each store operation named in `failing` fails with kFailedResult.
class CalendarStore : public MemoryDatabase {
public:
    static constexpr uint64_t kFirstFolder = 1000;
    struct StoredFolder {
        uint64_t parent;
        YxFolder data;
    };
    std::map<uint64_t, StoredFolder> folders;
    std::set<std::string> failing;

    IdList getFolderList(Folder* parent) override
    {
        IdList list;
        for (const auto& [id, folder] : folders)
            if (folder.parent == (parent ? idOf(parent) : 0)) {
                auto* made = new TestId(id);
                list.add(made);
                made->release();
            }
        return list;
    }
    YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** out, ChangeKey**) override
    {
        if (failing.count("addFolder"))
            return yx::kFailed;
        const uint64_t id = folders.empty() ? kFirstFolder : folders.rbegin()->first + 1;
        folders[id] = {parent ? idOf(parent) : 0, YxFolder(folder.deepClone())};
        if (out)
            *out = new TestId(id);
        return yx::kOk;
    }
    bool hasFolder(Folder* folder) override { return folders.count(idOf(folder)) != 0; }
    YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder&) override
    {
        const auto at = folders.find(idOf(folder));
        if (at == folders.end())
            return yx::kNotFound;
        data = YxFolder(at->second.data.deepClone());
        return yx::kOk;
    }
    YxResult updateFolder(Folder* folder, const YxFolder& data, Folder*, Folder**, ChangeKey**) override
    {
        const auto at = folders.find(idOf(folder));
        if (failing.count("updateFolder") || at == folders.end())
            return at == folders.end() ? yx::kNotFound : yx::kFailed;
        at->second.data.putAll(data);
        return yx::kOk;
    }
    YxResult deleteFolder(Folder* folder) override
    {
        if (failing.count("deleteFolder"))
            return yx::kFailed;
        return folders.erase(idOf(folder)) ? yx::kOk : yx::kNotFound;
    }
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** out, ChangeKey** key) override
    {
        return failing.count("addItem") ? yx::kFailed : MemoryDatabase::addItem(folder, data, out, key);
    }
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* to, Item** out,
                        ChangeKey** key) override
    {
        return failing.count("updateItem") ? yx::kFailed : MemoryDatabase::updateItem(folder, item, data, to, out, key);
    }
    YxResult deleteItem(Folder* folder, Item* item) override
    {
        return failing.count("deleteItem") ? yx::kFailed : MemoryDatabase::deleteItem(folder, item);
    }
};

class CalendarPlatform : public MailAndContactsPlatform {
public:
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        if (id != kCalendarService)
            return MailAndContactsPlatform::createSyncServiceStores(account, id, database, data, info);
        store = new CalendarStore;
        *database = store;
        *data = new YxClientSyncDataStore(store, nullptr);
        *info = new CalendarInfo;
        return yx::kOk;
    }
    CalendarStore* store = nullptr;
};

constexpr int64_t kHour = 3600000, kDay = 24 * kHour;
// Berlin keeps summer time all through June: local midnight is 22:00 UTC the day before.
constexpr const char* kZone = "Europe/Berlin";
constexpr int kSummerOffsetHours = 2;

// UTC milliseconds of a local (Berlin, June 2027) date and hour.
int64_t june(int day, int hour = 0, int minute = 0)
{
    return YxDateTimeData::millisFromComponents(2027, 6, day, hour, minute, 0, 0) - kSummerOffsetHours * kHour;
}

json date(int64_t millis) { return num("date-time", millis); }

YxAppointment appointment(const char16_t* summary, int64_t start, int64_t end, bool allDay = false)
{
    YxAppointment a;
    a.setSummary(YxString(summary));
    a.setStartTime(YxDateTime(start));
    a.setEndTime(YxDateTime(end));
    if (allDay)
        a.setAllDay(true);
    return a;
}

class CalendarAdapter : public MailIPCTest {
protected:
    CalendarAdapter() : MailIPCTest(false, std::string("[device]\nzone=") + kZone + "\n")
    {
        ui([&] {
            auto own = std::make_unique<CalendarPlatform>();
            calendarPlatform = own.get();
            platform = std::move(own);
            context->syncPlatform = platform.get();
        });
    }
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
        id = addAccount();
        startService(id, kCalendarService);
        store = calendarPlatform->store;
        ASSERT_NE(store, nullptr);
    }
    json call(const std::string& cmd, const std::vector<json>& args)
    {
        return ask(conn, "Calendar." + cmd, list(args));
    }
    std::vector<json> with(std::vector<json> args)
    {
        args.insert(args.begin(), shortOf(id));
        return args;
    }
    // An identifier's text as the adapter hands it out.
    std::string idText(uint64_t value)
    {
        std::string text;
        ui([&] {
            Held held(value);
            text = utf8(held->serializeToString());
        });
        return text;
    }
    void storeAppointments(const std::vector<YxAppointment>& stored)
    {
        ui([&] {
            store->items.clear();
            uint64_t next = 0;
            for (const YxAppointment& a : stored)
                store->items[++next] = a;
        });
    }
    YxAppointment stored(uint64_t item)
    {
        YxAppointment copy;
        ui([&] { copy = YxAppointment(store->items.at(item).deepClone()); });
        return copy;
    }
    std::vector<long long> counts(int64_t from, int64_t to, bool ex = false)
    {
        const json answer = ex ? call("GetDayEventCountsEx", with({str(folderText()), date(from), date(to)}))
                               : call("GetDayEventCounts", with({date(from), date(to)}));
        EXPECT_EQ(code(answer), 0) << answer.dump();
        std::vector<long long> out;
        for (const json& n : answer["data"].value("v", json::array()))
            out.push_back(n.value("v", -1LL));
        return out;
    }
    // A folder of the store, made once, for the Ex commands.
    std::string folderText()
    {
        if (folder.empty()) {
            const json made = call("CreateFolder", with({null(), intMap({{Yx_KEY_SYNC_FOLDER_NAME, str("Work")}})}));
            folder = made["data"].value("v", std::string());
        }
        return folder;
    }
    void setSyncMode(const YxObject& mode)
    {
        ui([&] { YxSettingsSetValue(context.get(), id, kCalendarService, 6, mode, true); });
    }
    YxClientSyncService* calendarService()
    {
        return dynamic_cast<YxClientSyncService*>(accountOf(id)->getActiveServiceById(kCalendarService));
    }
    int outboxMessages()
    {
        const json answer = ask(conn, "Mail.GetMessageCount", list({shortOf(id), str(special(2))}));
        return static_cast<int>(answer["data"].value("v", -1LL));
    }

    CalendarPlatform* calendarPlatform = nullptr;
    CalendarStore* store = nullptr;
    uint8_t id = 0;
    int conn = 0;
    std::string folder;
};

// ---- day counts ----

TEST_F(CalendarAdapter, DayCountsFollowTheLocalDaysOfTheRange)
{
    storeAppointments({
        appointment(u"late", june(8, 22), june(9, 2)),
        appointment(u"holiday", june(10), june(13), true),
        appointment(u"to midnight", june(11, 20), june(12)),
        appointment(u"long", june(1, 9), june(20, 9)),
    });
    struct Row {
        const char* why;
        int64_t from, to;
        std::vector<long long> expected;
    };
    const Row rows[] = {
        // The query asks for S and E themselves: "late" starts after this E.
        {"one local day gives one element", june(8, 10), june(8, 18), {1}},
        {"seven local days give seven; 22:00 to 02:00 counts on both days, an all-day span once, a midnight "
         "end the next day too",
         june(7),
         june(13, 12),
         {1, 2, 2, 2, 2, 2, 1}},
        {"what began before the range counts from day 0", june(11, 12), june(11, 23), {3}},
        {"what ends after the range counts up to the last day", june(19, 8), june(19, 23), {1}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(counts(row.from, row.to), row.expected) << row.why;
        EXPECT_EQ(counts(row.from, row.to, true), row.expected) << row.why << " (Ex)";
    }
    // An end before the start still answers one day.
    EXPECT_EQ(counts(june(9, 12), june(3, 12)).size(), 1u);
}

TEST_F(CalendarAdapter, AMonthOfSeededSeriesCountsAsDateutilExpandsIt)
{
    std::mt19937 random(20270601);
    const char* const frequencies[] = {nullptr, "DAILY", "WEEKLY", "MONTHLY"};
    json series = json::array();
    std::vector<YxAppointment> made;
    YxTimeZone deviceZone;
    ui([&] { deviceZone = YxTimeZone::getCurrentTimeZone(); });
    for (int i = 0; i < 24; ++i) {
        // Each series repeats on the device's wall clock (its zone is the device's), at any
        // local time, the all-day ones from a local midnight.
        const bool allDay = random() % 5 == 0;
        const int kind = static_cast<int>(random() % 4);
        const int64_t start = allDay ? june(static_cast<int>(random() % 28) + 1)
                                     : june(static_cast<int>(random() % 30) + 1, static_cast<int>(random() % 24),
                                            static_cast<int>(random() % 4) * 15);
        const int minutes =
            allDay ? 1440 * static_cast<int>(random() % 3 + 1) : static_cast<int>(random() % 40 + 1) * 15;
        const int interval = static_cast<int>(random() % 3) + 1, count = static_cast<int>(random() % 8) + 2;
        YxAppointment a = appointment(u"seeded", start, start + int64_t{minutes} * 60000, allDay);
        a.setTimeZone(deviceZone);
        json entry = {{"start", start}, {"minutes", minutes}, {"allDay", allDay}, {"freq", nullptr}};
        if (frequencies[kind]) {
            YxRecurrenceRule rule;
            rule.setFrequency(static_cast<YxRecurrenceRuleFrequency>(kind - 1));
            // On the local start's weekday or day of the month, as dateutil takes them.
            const YxDateComponents at = YxDateTime(start + kSummerOffsetHours * kHour).dt()->components();
            if (kind == 2)
                rule.setDayOfWeekMask(static_cast<uint8_t>(1u << at.dayOfWeek));
            if (kind == 3)
                rule.setByMonthDay(static_cast<uint8_t>(at.day));
            rule.setInterval(interval);
            rule.setCount(static_cast<uint32_t>(count));
            a.setRecurring(true);
            a.setRecurrenceRule(rule);
            entry.update({{"freq", frequencies[kind]}, {"interval", interval}, {"count", count}});
        }
        made.push_back(a);
        series.push_back(entry);
    }
    const int64_t from = june(1, 6), to = june(30, 18);
    for (size_t k = 0; k < made.size(); ++k) {
        storeAppointments({made[k]});
        const json q = {{"zone", kZone}, {"from", from}, {"to", to}, {"series", json::array({series[k]})}};
        const JudgeRun j = runJudge(std::string(YX_IPC_JUDGES_DIR) + "/day_count_judge.py", {}, q.dump());
        EXPECT_EQ(counts(from, to), json::parse(j.out).get<std::vector<long long>>()) << series[k].dump();
    }
    storeAppointments(made);
    const json question = {{"zone", kZone}, {"from", from}, {"to", to}, {"series", series}};
    const JudgeRun judged = runJudge(std::string(YX_IPC_JUDGES_DIR) + "/day_count_judge.py", {}, question.dump());
    ASSERT_EQ(judged.exitStatus, 0) << judged.out;
    const std::vector<long long> expected = json::parse(judged.out).get<std::vector<long long>>();
    ASSERT_EQ(expected.size(), 30u);
    EXPECT_EQ(counts(from, to), expected) << question.dump();
}

// Days of 23 and 25 hours: a week spanning a clock change still has a count for each local
// date, and what lies just past a local midnight counts on the date it lies on.
TEST_F(CalendarAdapter, DayCountsKeepToLocalDatesAcrossClockChanges)
{
    // UTC milliseconds of a Berlin wall-clock time with the offset it has then.
    auto berlin = [](int month, int day, int hour, int minute, int offsetHours) {
        return YxDateTimeData::millisFromComponents(2027, month, day, hour, minute, 0, 0) - offsetHours * kHour;
    };
    struct Row {
        const char* why;
        int64_t from, to;
        std::vector<YxAppointment> stored;
    };
    const Row rows[] = {
        {"summer time begins: the short day and the one after it",
         berlin(3, 26, 12, 0, 1),
         berlin(3, 30, 12, 0, 2),
         {appointment(u"just past midnight", berlin(3, 29, 0, 30, 2), berlin(3, 29, 0, 45, 2)),
          appointment(u"last day", berlin(3, 30, 10, 0, 2), berlin(3, 30, 11, 0, 2)),
          appointment(u"before the change", berlin(3, 28, 1, 30, 1), berlin(3, 28, 1, 45, 1))}},
        {"summer time ends: the long day's late evening",
         berlin(10, 29, 12, 0, 2),
         berlin(11, 1, 12, 0, 1),
         {appointment(u"late on the long day", berlin(10, 31, 23, 30, 1), berlin(10, 31, 23, 45, 1)),
          appointment(u"across the change", berlin(10, 31, 1, 0, 2), berlin(10, 31, 4, 0, 1)),
          appointment(u"all day", berlin(10, 31, 0, 0, 2), berlin(11, 1, 0, 0, 1), true)}},
    };
    for (const Row& row : rows) {
        storeAppointments(row.stored);
        json series = json::array();
        for (const YxAppointment& a : row.stored) {
            const int64_t start = a.getStartTime().getMillisValue();
            series.push_back({{"start", start},
                              {"minutes", (a.getEndTime().getMillisValue() - start) / 60000},
                              {"allDay", a.isAllDay()},
                              {"freq", nullptr}});
        }
        const json question = {{"zone", kZone}, {"from", row.from}, {"to", row.to}, {"series", series}};
        const JudgeRun judged = runJudge(std::string(YX_IPC_JUDGES_DIR) + "/day_count_judge.py", {}, question.dump());
        ASSERT_EQ(judged.exitStatus, 0) << judged.out;
        EXPECT_EQ(counts(row.from, row.to), json::parse(judged.out).get<std::vector<long long>>()) << row.why;
    }
}

// A range's counts go out in one packet: the longest range that fits is answered whole, a
// longer one (ten thousand years would build millions of counts) is refused before it is read.
TEST_F(CalendarAdapter, DayCountsThatCannotFitOnePacketAreRefusedAtOnce)
{
    const uint64_t mostDays = yx::ipc::kMaxPacketValues - 16 - 1;
    const int64_t from = june(1, 12), longest = from + static_cast<int64_t>(mostDays - 1) * kDay;
    EXPECT_EQ(counts(from, longest).size(), mostDays);
    for (const int64_t to : {longest + kDay, from + int64_t{3652425} * kDay}) {
        const json answer = call("GetDayEventCounts", with({date(from), date(to)}));
        EXPECT_EQ(resultOf(answer), json({{"code", 100},
                                          {"result", static_cast<int64_t>(yx::ipc::kBusy)},
                                          {"desc", "the answer would not fit one packet: ask for fewer days"}}))
            << answer.dump();
    }
}

// ---- folders ----

TEST_F(CalendarAdapter, FolderSyncFlagsExistInPerFolderModeOnly)
{
    const std::string work = folderText();
    struct Row {
        YxObject mode;
        int shown;
    };
    for (const Row& row : {Row{YxObject(), 0}, Row{YxString(u"1"), 0}, Row{YxInteger(2), 2}}) {
        setSyncMode(row.mode);
        const std::string text = "current calendar sync mode(" + std::to_string(row.shown) +
                                 ") does not support this feature, please set the mode to (1) first.";
        for (const json& answer : {call("GetFolderSyncFlag", with({str(work)})),
                                   call("SetFolderSyncFlag", with({str(work), num("bool", 1)}))})
            EXPECT_EQ(resultOf(answer), json({{"code", 101}, {"result", kNotSupported}, {"desc", text}}));
    }
    // In mode 1 a folder the sync map does not know is the folder error; a text that names no
    // folder is that error before the mode is looked at.
    setSyncMode(YxInteger(1));
    const json folderError = {{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}};
    EXPECT_EQ(resultOf(call("GetFolderSyncFlag", with({str(work)}))), folderError);
    EXPECT_EQ(resultOf(call("SetFolderSyncFlag", with({str(work), num("bool", 0)}))), folderError);
    setSyncMode(YxObject());
    EXPECT_EQ(resultOf(call("GetFolderSyncFlag", with({str("zz")}))), folderError);
}

TEST_F(CalendarAdapter, FoldersAreMadeReadMaskedRenamedAndDeleted)
{
    const json name = intMap({{Yx_KEY_SYNC_FOLDER_NAME, str("Home")}});
    // An empty parent id, or one that names no folder, makes a top folder.
    const std::string home = call("CreateFolder", with({str(""), name}))["data"].value("v", std::string());
    const std::string other = call("CreateFolder", with({str("zz"), name}))["data"].value("v", std::string());
    const std::string child = call("CreateFolder", with({str(home), name}))["data"].value("v", std::string());
    ASSERT_FALSE(home.empty());
    ui([&] {
        EXPECT_EQ(store->folders.at(CalendarStore::kFirstFolder).parent, 0u);
        EXPECT_EQ(store->folders.at(CalendarStore::kFirstFolder + 1).parent, 0u);
        EXPECT_EQ(store->folders.at(CalendarStore::kFirstFolder + 2).parent, CalendarStore::kFirstFolder);
        EXPECT_EQ(store->folders.at(CalendarStore::kFirstFolder).data.getInt(Yx_KEY_CALENDAR_FOLDER_ACCESS_LEVEL, 0),
                  6);
    });
    EXPECT_EQ(texts(call("GetFolderList", with({null()}))["data"]), (std::vector<std::string>{home, other}));
    EXPECT_EQ(texts(call("GetFolderList", with({str(home)}))["data"]), std::vector<std::string>{child});

    const json record = call("GetFolder", with({str(home)}))["data"];
    EXPECT_EQ(valueAt(record, Yx_KEY_SYNC_ID), str(home));
    EXPECT_EQ(valueAt(record, Yx_KEY_SYNC_FOLDER_NAME), str("Home"));
    // A mask keeps only its keys and `sync_id`; a folder that is gone is skipped; a text that
    // names no folder ends the command with no list.
    ASSERT_EQ(code(call("DeleteFolder", with({str(other)}))), 0);
    const json masked =
        call("GetFolderSummaries",
             with({strings({child, other, home}), intMap({{Yx_KEY_SYNC_FOLDER_NAME, null()}})}))["data"];
    ASSERT_EQ(masked["v"].size(), 2u) << masked.dump();
    for (const json& folder : masked["v"])
        EXPECT_EQ(folder["v"].size(), 2u) << folder.dump();
    EXPECT_EQ(valueAt(masked["v"][0], Yx_KEY_SYNC_ID), str(child));
    const json refused = call("GetFolderSummaries", with({strings({home, "zz"}), null()}));
    EXPECT_EQ(code(refused), 101);
    EXPECT_FALSE(refused.contains("data") && refused["data"].value("t", "") == "list");

    EXPECT_EQ(code(call("UpdateFolder", with({str(home), intMap({{Yx_KEY_SYNC_FOLDER_NAME, str("Family")}})}))), 0);
    EXPECT_EQ(valueAt(call("GetFolder", with({str(home)}))["data"], Yx_KEY_SYNC_FOLDER_NAME), str("Family"));
    EXPECT_EQ(code(call("GetFolder", with({str(other)}))), 101);
}

TEST_F(CalendarAdapter, FolderChangesAnswerTheirOwnErrors)
{
    const std::string work = folderText();
    const json empty = intMap({{Yx_KEY_SYNC_FOLDER_NAME, str("")}});
    struct Row {
        const char* fails;
        std::string cmd;
        std::vector<json> args;
        json expected;
    };
    const Row rows[] = {
        {"",
         "CreateFolder",
         {null(), empty},
         {{"code", 101}, {"result", kBadParameter}, {"desc", "can not create a calendar with an empty name"}}},
        {"",
         "CreateFolder",
         {null(), intMap({})},
         {{"code", 101}, {"result", kBadParameter}, {"desc", "can not create a calendar with an empty name"}}},
        {"addFolder",
         "CreateFolder",
         {null(), intMap({{Yx_KEY_SYNC_FOLDER_NAME, str("X")}})},
         {{"code", 100}, {"result", kFailedResult}, {"desc", "failed to create folder"}}},
        {"",
         "UpdateFolder",
         {str(work), empty},
         {{"code", 101}, {"result", kBadParameter}, {"desc", "can not update the calendar name to be empty"}}},
        {"updateFolder",
         "UpdateFolder",
         {str(work), intMap({})},
         {{"code", 101}, {"result", kFailedResult}, {"desc", "failed to update folder"}}},
        {"",
         "UpdateFolder",
         {str("zz"), intMap({})},
         {{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}}},
        {"deleteFolder",
         "DeleteFolder",
         {str(work)},
         {{"code", 101}, {"result", kFailedResult}, {"desc", "failed to delete folder"}}},
        {"",
         "DeleteFolder",
         {str("zz")},
         {{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}}},
    };
    for (const Row& row : rows) {
        ui([&] { store->failing = {row.fails}; });
        EXPECT_EQ(resultOf(call(row.cmd, with(row.args))), row.expected) << row.cmd << " " << row.fails;
    }
    ui([&] { EXPECT_EQ(store->folders.size(), 1u) << "nothing made, the folder kept"; });
}

// ---- appointments ----

TEST_F(CalendarAdapter, ANewMeetingSendsItsInvitationUnlessTold)
{
    const json attendee = intMap({{Yx_KEY_CALENDAR_PART_DISPLAY_NAME, str("Ann")},
                                  {Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS, str("ann@acme.test")},
                                  {Yx_KEY_CALENDAR_PART_ROLE, num("int", 1)},
                                  {Yx_KEY_CALENDAR_PART_TYPE, num("int", 0)},
                                  {Yx_KEY_CALENDAR_PART_STATUS, num("int", 0)},
                                  {Yx_KEY_CALENDAR_PART_ADDRESS_TYPE, num("int", 0)}});
    const json record = intMap({{Yx_KEY_CALENDAR_SUMMARY, str("Review")},
                                {Yx_KEY_CALENDAR_START_TIME, date(june(14, 9))},
                                {Yx_KEY_CALENDAR_END_TIME, date(june(14, 10))},
                                {Yx_KEY_CALENDAR_ATTENDEES, list({attendee})}});
    const int before = outboxMessages();
    const json silent = call("CreateAppointment", with({record, num("bool", 0), null()}));
    ASSERT_EQ(code(silent), 0) << silent.dump();
    EXPECT_EQ(outboxMessages(), before);
    const json invited = call("CreateAppointment", with({record, null(), null()}));
    ASSERT_EQ(code(invited), 0);
    EXPECT_EQ(outboxMessages(), before + 1) << "invitations by default";
    // The new ids read back with `sync_id`; a store that refuses answers its result.
    const std::string made = invited["data"].value("v", std::string());
    EXPECT_EQ(valueAt(call("GetAppointment", with({str(made), null(), null()}))["data"], Yx_KEY_SYNC_ID), str(made));
    ui([&] { store->failing = {"addItem"}; });
    EXPECT_EQ(resultOf(call("CreateAppointment", with({record, num("bool", 0), null()}))),
              json({{"code", 100}, {"result", kFailedResult}, {"desc", "failed to create appointment"}}));
}

TEST_F(CalendarAdapter, AnOccurrenceIsChangedThroughOneExceptionAndThenDeleted)
{
    YxAppointment daily = appointment(u"Standup", june(7, 9), june(7, 9, 15));
    YxRecurrenceRule rule;
    rule.setFrequency(Yx_RRULE_DAILY);
    rule.setCount(5);
    daily.setRecurring(true);
    daily.setRecurrenceRule(rule);
    storeAppointments({daily});
    const std::string work = folderText(), series = idText(1);
    const int64_t third = june(9, 9);

    const json moved = intMap({{Yx_KEY_CALENDAR_SUMMARY, str("Moved")},
                               {Yx_KEY_CALENDAR_START_TIME, date(third + kHour)},
                               {Yx_KEY_CALENDAR_END_TIME, date(third + kHour + 15 * 60000)}});
    ASSERT_EQ(
        code(call("UpdateAppointmentEx", with({str(work), str(series), date(third), moved, null(), null(), null()}))),
        0);
    ASSERT_EQ(stored(1).getNumberOfExceptions(), 1u) << "the first change adds the exception";
    const json renamed = intMap({{Yx_KEY_CALENDAR_SUMMARY, str("Renamed")}});
    ASSERT_EQ(code(call("UpdateAppointmentEx",
                        with({str(work), str(series), date(third), renamed, num("bool", 0), null(), null()}))),
              0);
    const YxAppointment after = stored(1);
    ASSERT_EQ(after.getNumberOfExceptions(), 1u) << "the second updates it";
    const YxAppointment exception = after.getException(YxDateTime(third));
    EXPECT_EQ(utf8(exception.getSummary()), "Renamed");
    EXPECT_EQ(exception.getStartTime().getMillisValue(), third + kHour) << "the update keeps what it does not name";
    // The occurrence read through the adapter is the exception.
    const json read = call("GetAppointmentEx", with({str(work), str(series), date(third), null()}));
    EXPECT_EQ(valueAt(read["data"], Yx_KEY_CALENDAR_SUMMARY), str("Renamed"));

    // Deleting the excepted occurrence takes its exception and leaves it out of the series.
    ASSERT_EQ(code(call("DeleteAppointment", with({str(series), date(third), null(), null()}))), 0);
    const YxAppointment deleted = stored(1);
    EXPECT_EQ(deleted.getNumberOfExceptions(), 0u);
    EXPECT_TRUE(deleted.isOccurrenceDeleted(YxDateTime(third)));
    EXPECT_EQ(counts(june(7), june(11, 12)), (std::vector<long long>{1, 1, 0, 1, 1}));

    // A series that is not there, a text that names no appointment, a store that refuses.
    const std::string gone = idText(9);
    EXPECT_EQ(resultOf(call("DeleteAppointment", with({str(gone), date(third), null(), null()}))),
              json({{"code", 100}, {"result", kNotFound}, {"desc", "failed to delete appointment"}}));
    EXPECT_EQ(resultOf(call("UpdateAppointment", with({str(gone), date(third), renamed, null(), null(), null()}))),
              json({{"code", 100}, {"result", kNotFound}, {"desc", "failed to update appointment"}}));
    EXPECT_EQ(resultOf(call("GetAppointment", with({str("zz"), null(), null()}))),
              json({{"code", 100}, {"result", kOutOfMemory}, {"desc", "failed to create native identifier"}}));
    EXPECT_EQ(resultOf(call("GetAppointment", with({str(gone), null(), null()}))),
              json({{"code", 101}, {"result", kNotFound}, {"desc", "appointment not found"}}));
    ui([&] { store->failing = {"updateItem"}; });
    EXPECT_EQ(code(call("UpdateAppointment", with({str(series), date(june(10, 9)), renamed, null(), null(), null()}))),
              100);
    EXPECT_EQ(stored(1).getNumberOfExceptions(), 0u) << "nothing written";
    ui([&] { store->failing = {"deleteItem"}; });
    EXPECT_EQ(code(call("DeleteAppointment", with({str(series), null(), null(), null()}))), 100);
    EXPECT_EQ(stored(1).getNumberOfExceptions(), 0u);
    // An Ex command whose folder text names no folder is refused, not run on the default one.
    EXPECT_EQ(code(call("GetAppointmentListEx", with({str("zz")}))), 101);
    EXPECT_EQ(texts(call("GetAppointmentList", with({}))["data"]), std::vector<std::string>{series});
}

TEST_F(CalendarAdapter, GetUpdatesWhileOneRunsIsRefused)
{
    uint32_t running = 0;
    ui([&] { running = calendarService()->addLocalAsyncTask(505, YxObject(), 60000, false); });
    EXPECT_EQ(resultOf(call("GetUpdates", with({}))),
              json({{"code", 101},
                    {"result", kFailedResult},
                    {"desc", "GetUpdates already in progress so ignoring new request"}}));
    int tasks = 0;
    ui([&] {
        YxClientSyncService* service = calendarService();
        for (int32_t i = 0; i < service->getLocalTaskCount(); ++i)
            tasks += service->getLocalTaskAt(i)->type == 505;
        service->finishTask(service->getTask(running), Yx_TASK_STATE_TIMED_OUT, YxObject(), YxError());
    });
    EXPECT_EQ(tasks, 1) << "no second task";
    // Without the account's calendar no task starts.
    EXPECT_EQ(code(call("Reload", {shortOf(77)})), 302);
}

}  // namespace
}  // namespace yx::test
