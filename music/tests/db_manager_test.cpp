#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwdhost/host.h"
#include "music/data/db_manager.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;

namespace {

class DownloadList : public testing::Test {
protected:
    void SetUp() override
    {
        host.Call([this] { created = DBManager::Create(); });
    }
    void TearDown() override
    {
        host.Call([] { DBManager::Destroy(); });
    }
    // What the sqlite3 shell reads in the file, one row a line.
    std::string Sqlite(const std::string& sql) const
    {
        return vorn::tools::run_command("sqlite3 -batch " +
                                        vorn::tools::shell_quoted(host.HostPath("/Home/DownFileListDB")) + " " +
                                        vorn::tools::shell_quoted(sql) + " 2>&1")
            .out;
    }
    bool Insert(const char* id, const char* title, int status, long long size = 100)
    {
        bool done = false;
        host.Call([&] {
            Kwd::Base::DateTime when;
            when.SetValue(2011, 3, 1, 9, 0, 0);
            done = DBManager::ms_this->InsertFileInfoToDB(String(id), String("Artist"), String("Album"), String(title),
                                                          String("/Media/Sounds/x.TMP"), size, when, status);
        });
        return done;
    }

    kwdhost::Host host{"", "orvane"};
    bool created = false;
};

}  // namespace

TEST_F(DownloadList, RowsAreWhatTheSqliteShellReads)
{
    ASSERT_TRUE(created);
    EXPECT_TRUE(Insert("t'1\"", "Quote's \"title\"", 0, 5000000000LL));
    EXPECT_EQ(Sqlite("SELECT track_id, title, file_size, status FROM DownFileList;"),
              "t'1\"|Quote's \"title\"|5000000000|0\n");
    // A second insert for the id keeps the first row.
    EXPECT_TRUE(Insert("t'1\"", "Other", 0));
    EXPECT_EQ(Sqlite("SELECT title FROM DownFileList;"), "Quote's \"title\"\n");
    bool updated = false;
    int status = -1;
    long long size = 0;
    bool missing = true;
    host.Call([&] {
        updated = DBManager::ms_this->UpdateDB_DownloadComplete(String("t'1\""), String("/Media/Sounds/a/b/c.MP3"));
        DBManager::ms_this->GetFileStatusFromDB(String("t'1\""), status);
        DBManager::ms_this->GetFileSizeFromDB(String("t'1\""), size);
        int untouched = 7;
        missing = DBManager::ms_this->GetFileStatusFromDB(String("none"), untouched) || untouched != 7;
    });
    EXPECT_TRUE(updated);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(size, 5000000000LL);
    EXPECT_FALSE(missing);
    EXPECT_EQ(Sqlite("SELECT file_path, status FROM DownFileList;"), "/Media/Sounds/a/b/c.MP3|1\n");
    EXPECT_EQ(Sqlite("PRAGMA integrity_check;"), "ok\n");
    bool deleted = false;
    host.Call([&] { deleted = DBManager::ms_this->DeleteFileItemFromDB(String("t'1\"")); });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM DownFileList;"), "0\n");
}

TEST_F(DownloadList, PagesOfCompletedRowsSortIgnoringCase)
{
    ASSERT_TRUE(created);
    int count = -1, pages = -1;
    host.Call([&] { DBManager::ms_this->GetFileTotalCount(count, pages); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pages, 1);
    for (int i = 0; i < 40; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, i % 2 ? "T%02d" : "t%02d", 39 - i);
        Insert(("id" + std::to_string(i)).c_str(), title, 1);
    }
    Insert("waiting", "a", 0);
    host.Call([&] { DBManager::ms_this->GetFileTotalCount(count, pages); });
    EXPECT_EQ(count, 40);
    EXPECT_EQ(pages, 3);
    std::vector<std::string> titles;
    bool page2 = false, badColumn = true, page3 = true;
    host.Call([&] {
        Kwd::Base::Collection::ArrayList list;
        list.Construct();
        page2 = DBManager::ms_this->DisplayDataBaseList(1, String("title"), 2, 20, nullptr, nullptr, nullptr, &list,
                                                        nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < list.GetCount(); ++i) {
            titles.push_back(static_cast<const String*>(list.GetAt(i))->ToUtf8());
        }
        badColumn =
            DBManager::ms_this->DisplayDataBaseList(1, String("title; DROP TABLE DownFileList"), 1, 20, nullptr,
                                                    nullptr, nullptr, &list, nullptr, nullptr, nullptr, nullptr);
        page3 = DBManager::ms_this->DisplayDataBaseList(1, String("artist"), 3, 20, nullptr, nullptr, nullptr, &list,
                                                        nullptr, nullptr, nullptr, nullptr);
        list.RemoveAll(true);
    });
    EXPECT_TRUE(page2);
    ASSERT_EQ(titles.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        std::string expected = (39 - (20 + i)) % 2 ? "T" : "t";
        expected += std::to_string(20 + i);
        EXPECT_EQ(titles[static_cast<std::size_t>(i)], expected);
    }
    EXPECT_FALSE(badColumn);
    EXPECT_FALSE(page3);
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM DownFileList;"), "41\n");
}

TEST_F(DownloadList, AllRowsOfAStatusNeedBothLists)
{
    ASSERT_TRUE(created);
    Insert("a", "A", 1);
    Insert("b", "B", 0);
    bool withOne = true, withBoth = false;
    int got = 0;
    host.Call([&] {
        Kwd::Base::Collection::ArrayList ids, paths;
        ids.Construct();
        paths.Construct();
        withOne = DBManager::ms_this->DisplayTotalDataBaseList(1, &ids, nullptr);
        withBoth = DBManager::ms_this->DisplayTotalDataBaseList(1, &ids, &paths);
        got = ids.GetCount() + paths.GetCount();
        ids.RemoveAll(true);
        paths.RemoveAll(true);
    });
    EXPECT_FALSE(withOne);
    EXPECT_TRUE(withBoth);
    EXPECT_EQ(got, 2);
}

TEST(DownloadListFile, AFileThatIsNoDatabaseRefusesTheManager)
{
    kwdhost::Host host("", "orvane");
    {
        std::string path = host.HostPath("/Home/DownFileListDB");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "this is not a database file, it is text that goes on long enough";
    }
    bool created = true;
    bool insert = true;
    host.Call([&] {
        created = DBManager::Create();
        Kwd::Base::DateTime when;
        insert =
            DBManager::ms_this->InsertFileInfoToDB(String("x"), String(), String(), String(), String(), 1, when, 0);
        DBManager::Destroy();
    });
    EXPECT_FALSE(created);
    EXPECT_FALSE(insert);
}
