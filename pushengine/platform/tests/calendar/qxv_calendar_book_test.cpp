#include "yx/platform/qxv_calendar_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "social_db.h"
#include "yx/port/conversions.h"
#include "yx/stores/simple_db.h"

namespace {

using Kwd::Base::String;

struct Heard : YxQXVRecordEventListener {
    void onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record&, YxQXVKwdCalendarbook* book) override
    {
        seen.push_back("added " + std::to_string(id) + (book ? "" : " without book"));
    }
    void onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record&, Kwd::Base::Collection::IList*,
                         Kwd::Base::Collection::IList*, YxQXVKwdCalendarbook*) override
    {
        seen.push_back("updated " + std::to_string(id));
    }
    void onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record&, YxQXVKwdCalendarbook*) override
    {
        seen.push_back("removed " + std::to_string(id));
    }
    std::vector<std::string> seen;
};

class CalendarBooks : public yx::test::PortTest {
protected:
    CalendarBooks()
    {
        host.Call([&] { ASSERT_EQ(manager.initialize(), yx::kOk); });
    }
    std::string sqlite(const std::string& sql) { return yx::test::socialDb(host, sql); }
    int32_t calendar(const char16_t* name)
    {
        int32_t id = -1;
        host.Call([&] { id = manager.createCalendarId(YxString(u"acme"), YxString(u"kim@x.org"), YxString(name)); });
        return id;
    }

    yx::test::HostContext context;
    YxQXVCalendarBookManager manager{&context};
};

TEST_F(CalendarBooks, TheFolderDatabaseHasItsIndexes)
{
    ASSERT_NE(manager.getFolderDb(), nullptr);
    EXPECT_TRUE(manager.getFolderDb()->hasIndex(YxKeyPath(uint32_t{Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID})));
    EXPECT_TRUE(manager.getFolderDb()->hasIndex(YxKeyPath(uint32_t{Yx_KEY_CAL_FOLDER_DB_FOLDER_ID})));
}

TEST_F(CalendarBooks, APlatformCalendarIsMadeWithItsNames)
{
    const int32_t id = calendar(u"kim@x.org");
    ASSERT_GT(id, 0);
    EXPECT_EQ(sqlite("SELECT isp, user, name FROM calendars WHERE id = " + std::to_string(id)),
              "acme|kim@x.org|kim@x.org\n");
    EXPECT_EQ(calendar(u""), -1) << "the platform refuses an empty name";
    host.Call([&] { EXPECT_EQ(manager.createCalendarId(YxString(YxObject()), YxString(u"u"), YxString(u"n")), -1); });
    EXPECT_EQ(manager.createCalendarBooks(nullptr), yx::kFailed);
}

// An account's e-mail names its calendar: quotes and SQL in it are stored as text, and a long
// name whole (sqlite3 reads the rows back).
TEST_F(CalendarBooks, ACalendarNameIsStoredAsTextWhateverItHolds)
{
    const std::u16string longName(600, u'k');
    const std::pair<const char16_t*, std::string> names[] = {
        {u"o'brien@x.org", "o'brien@x.org"},
        {u"a\"b\"@x.org", "a\"b\"@x.org"},
        {u"x'); DROP TABLE calendars; --", "x'); DROP TABLE calendars; --"},
        {longName.c_str(), std::string(600, 'k')},
    };
    for (const auto& [name, stored] : names) {
        const int32_t id = calendar(name);
        ASSERT_GT(id, 0) << stored;
        EXPECT_EQ(sqlite("SELECT name FROM calendars WHERE id = " + std::to_string(id)), stored + "\n");
    }
    EXPECT_EQ(sqlite("SELECT count(*) FROM calendars"), "4\n");
}

TEST_F(CalendarBooks, OneBookPerAccountFolder)
{
    const int32_t id = calendar(u"Work");
    YxQXVCalendarBook* book = manager.createCalendarBook(3, 0, id);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(manager.createCalendarBook(3, 0, id + 7), book) << "the second finds the first";
    EXPECT_EQ(manager.getCalendarBook(3, 0), book);
    EXPECT_EQ(manager.getCalendarBook(4, 0), nullptr);
    EXPECT_EQ(manager.getFolderIdByCalendarId(id), 0);
    EXPECT_NE(manager.createCalendarBook(3, 12, calendar(u"Home")), book);
    EXPECT_EQ(manager.getFolderIdByCalendarId(id + 1), 12);
    EXPECT_EQ(manager.getFolderIdByCalendarId(999), 0);
    EXPECT_EQ(manager.getKwdCalendarBook(3, 0), nullptr) << "not initialised";

    host.Call([&] { EXPECT_EQ(manager.initCalendarBooks(3), yx::kOk); });
    ASSERT_NE(manager.getKwdCalendarBook(3, 0), nullptr);
    EXPECT_EQ(book->getCalendarName().text(), u"Work");
    EXPECT_EQ(manager.updateCalendarBook(3, 0, YxString(u"Office")), yx::kOk);
    EXPECT_EQ(sqlite("SELECT name FROM calendars WHERE id = " + std::to_string(id)), "Office\n");
    EXPECT_EQ(manager.updateCalendarBook(3, 99, YxString(u"None")), yx::kOk) << "no such book";

    manager.createCalendarBook(5, 0, YxQXVCalendarBook::kNoCalendar);
    host.Call([&] { EXPECT_EQ(manager.initCalendarBooks(5), yx::kFailed); });
    YxQXVCalendarBook orphan(1, 0, YxQXVCalendarBook::kNoCalendar);
    EXPECT_EQ(orphan.updateCalendarName(YxString(u"x")), yx::kFailed);
    EXPECT_EQ(orphan.getCalendarName().text(), u"");
}

TEST_F(CalendarBooks, RemovingABookDeletesItsPlatformCalendar)
{
    const int32_t work = calendar(u"Work"), home = calendar(u"Home");
    manager.createCalendarBook(3, 0, work);
    manager.createCalendarBook(3, 8, home);
    manager.createCalendarBook(4, 0, calendar(u"Other"));
    EXPECT_EQ(manager.removeCalendarBook(3, 77), yx::kOk) << "no such book: nothing changes";
    EXPECT_EQ(sqlite("SELECT count(*) FROM calendars"), "3\n");
    host.Call([&] { EXPECT_EQ(manager.removeCalendarBook(3, 0), yx::kOk); });
    EXPECT_EQ(manager.getCalendarBook(3, 0), nullptr);
    EXPECT_EQ(sqlite("SELECT name FROM calendars ORDER BY id"), "Home\nOther\n");
    host.Call([&] { EXPECT_EQ(manager.removeCalendarBooks(3), yx::kOk); });
    EXPECT_EQ(sqlite("SELECT name FROM calendars"), "Other\n");
    EXPECT_NE(manager.getCalendarBook(4, 0), nullptr) << "another account's book stays";
}

TEST_F(CalendarBooks, OnlyEventChangesReachTheListener)
{
    const int32_t id = calendar(u"Work");
    YxQXVCalendarBook* book = manager.createCalendarBook(3, 0, id);
    Heard heard;
    Kwd::Social::CalEvent event;
    book->OnRecordChangedN(Kwd::Social::RECORD_CHANGE_TYPE_ADDED, Kwd::Social::RECORD_TYPE_EVENT, event, nullptr,
                           nullptr);
    manager.setCalendarBookListener(3, &heard);
    book->OnRecordChangedN(Kwd::Social::RECORD_CHANGE_TYPE_ADDED, Kwd::Social::RECORD_TYPE_EVENT, event, nullptr,
                           nullptr);
    EXPECT_TRUE(heard.seen.empty()) << "no platform book yet";
    host.Call([&] { ASSERT_EQ(manager.initCalendarBooks(3), yx::kOk); });
    for (const auto change : {Kwd::Social::RECORD_CHANGE_TYPE_ADDED, Kwd::Social::RECORD_CHANGE_TYPE_UPDATED,
                              Kwd::Social::RECORD_CHANGE_TYPE_REMOVED})
        book->OnRecordChangedN(change, Kwd::Social::RECORD_TYPE_EVENT, event, nullptr, nullptr);
    book->OnRecordChangedN(Kwd::Social::RECORD_CHANGE_TYPE_ADDED, Kwd::Social::RECORD_TYPE_CONTACT, event, nullptr,
                           nullptr);
    const std::string rid = std::to_string(event.GetRecordId());
    EXPECT_EQ(heard.seen, (std::vector<std::string>{"added " + rid, "updated " + rid, "removed " + rid}));
    manager.setCalendarBookListener(3, nullptr);
    book->OnRecordChangedN(Kwd::Social::RECORD_CHANGE_TYPE_ADDED, Kwd::Social::RECORD_TYPE_EVENT, event, nullptr,
                           nullptr);
    EXPECT_EQ(heard.seen.size(), 3u);
    EXPECT_EQ(book->setRecordEventListener(&heard), nullptr);
    EXPECT_EQ(book->setRecordEventListener(nullptr), &heard);
}

}  // namespace
