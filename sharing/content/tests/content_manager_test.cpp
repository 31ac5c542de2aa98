#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/web2mobile_content_manager.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "vexel_testing/reader_holding_database.h"

using Kwd::E_INVALID_ARG;
using Kwd::Base::String;
using Vexel::Web2MobileContent;
using Vexel::Web2MobileContentManager;

namespace {

// A device with the content database open, and sqlite3 beside it to give rows and judge.
class ContentStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Call([&] { ASSERT_EQ(manager.Construct(), E_SUCCESS); });
        dbFile = host.HostPath("/Home/vexel_contents.db3");
    }

    // What sqlite3 prints for `sql` on the app's database ("|" between columns).
    std::string Sqlite(const std::string& sql)
    {
        auto outcome = vorn::tools::run_command("sqlite3 -batch " + vorn::tools::shell_quoted(dbFile) + " " +
                                                vorn::tools::shell_quoted(sql));
        EXPECT_EQ(outcome.exit_code, 0) << sql;
        return outcome.out;
    }

    // Rows (id, type, timestamp, listheight, viewcnt), written by sqlite3, then counted.
    void GiveRows(const std::vector<std::tuple<std::string, int, int, int, int>>& rows)
    {
        std::string sql = "BEGIN;";
        for (const auto& [id, type, timestamp, height, views] : rows) {
            sql +=
                "INSERT INTO contents (cntid, typeid, timestamp, hrefpage, hrefcontent, title, itemdesc, "
                "listheight, filepath, viewcnt, exinfo) VALUES ('" +
                id + "'," + std::to_string(type) + "," + std::to_string(timestamp) + ",'https://share.example/" + id +
                "','http://c/" + id + ".jpg','title " + id + "','text " + id + "'," + std::to_string(height) +
                ",'/Home/C/'," + std::to_string(views) + ",'ex " + id + "');";
        }
        Sqlite(sql + "COMMIT;");
        host.Call([&] { ASSERT_EQ(manager.RefreshCategories(), E_SUCCESS); });
    }

    std::vector<std::string> ListedIds(bool useListHeight = false)
    {
        std::vector<std::string> ids;
        host.Call([&] {
            for (int i = 0; auto item = manager.FetchContentItem(i, useListHeight, false); ++i) {
                ids.push_back(item->contentId.ToUtf8());
            }
        });
        return ids;
    }

    kwdhost::Host host;
    Web2MobileContentManager manager;
    std::string dbFile;
};

const std::vector<std::tuple<std::string, int, int, int, int>> kRows = {
    {"u1", 1, 100, 120, 0}, {"i1", 2, 300, 0, 1},  {"t1", 3, 200, 90, 0},
    {"i2", 2, 400, 150, 0}, {"m1", 5, 50, 110, 2}, {"p1", 6, 500, 100, 0},
};

TEST_F(ContentStore, TheTablesItMakesAreWhatSqliteReads)
{
    EXPECT_EQ(Sqlite("PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(Sqlite("SELECT group_concat(name, ',') FROM pragma_table_info('contents');"),
              "cntid,typeid,timestamp,hrefpage,hrefcontent,title,itemdesc,listheight,filepath,viewcnt,sender,exinfo\n");
    EXPECT_EQ(Sqlite("SELECT group_concat(name, ',') FROM pragma_table_info('rawcontents');"),
              "cntid,typeid,timestamp\n");
}

TEST_F(ContentStore, ItemsComeNewestFirstWithinTheirCategory)
{
    GiveRows(kRows);
    struct Case {
        int category;
        std::vector<std::string> ids;
        int heights;
    };
    const Case cases[] = {
        {0, {"p1", "i2", "i1", "t1", "u1", "m1"}, 570},
        {1, {"u1"}, 120},
        {2, {"i2", "i1"}, 150},
        {3, {"t1"}, 90},
        {4, {}, 0},
        {5, {"m1"}, 110},
        {6, {"p1"}, 100},
    };
    for (const Case& c : cases) {
        host.Call([&] { ASSERT_EQ(manager.SetCurrentCategory(c.category), E_SUCCESS); });
        EXPECT_EQ(ListedIds(), c.ids) << c.category;
        EXPECT_EQ(manager.GetContentCount(c.category), static_cast<int>(c.ids.size()));
        EXPECT_EQ(manager.GetListHeightSum(c.category), c.heights);
    }
    host.Call([&] {
        EXPECT_EQ(manager.SetCurrentCategory(7), E_INVALID_ARG);
        EXPECT_EQ(manager.SetCurrentCategory(-1), E_INVALID_ARG);
        EXPECT_EQ(manager.GetCurrentCategory(), 6);
        EXPECT_EQ(manager.FetchContentItem(-1, false, false), nullptr);
        EXPECT_EQ(manager.FetchContentItem(1, false, false), nullptr);
    });
}

TEST_F(ContentStore, AnItemCarriesItsRowAndItsHeightRule)
{
    GiveRows(kRows);
    host.Call([&] {
        manager.SetCurrentCategory(Vexel::CONTENT_TYPE_MAP);
        auto map = manager.FetchContentItem(0, true, false);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->typeId, 5);
        EXPECT_EQ(map->pageUrl.ToUtf8(), "https://share.example/m1");
        EXPECT_EQ(map->pageAddress.ToUtf8(), "share.example/m1");
        EXPECT_EQ(map->contentUrl.ToUtf8(), "http://c/m1.jpg");
        EXPECT_EQ(map->title.ToUtf8(), "title m1");
        EXPECT_EQ(map->description.ToUtf8(), "text m1");
        EXPECT_EQ(map->folderPath.ToUtf8(), "/Home/C/");
        EXPECT_EQ(map->viewCount, 2);
        EXPECT_EQ(map->extraInfo.ToUtf8(), "ex m1");  // read for maps only
        EXPECT_EQ(map->height, 110);
        EXPECT_EQ(manager.FetchContentItem(0, true, true)->height, 100);  // selectable rows are 100 high
        EXPECT_EQ(manager.FetchContentItem(0, false, false)->height, 100);
        manager.SetCurrentCategory(Vexel::CONTENT_TYPE_IMAGE);
        EXPECT_EQ(manager.FetchContentItem(1, true, false)->height, 100);  // a stored 0 counts as none
        EXPECT_EQ(manager.FetchContentItem(1, true, false)->extraInfo.ToUtf8(), "");
    });
}

TEST_F(ContentStore, UnreadCountsAndReadMarksAreWhatSqliteSees)
{
    GiveRows(kRows);
    host.Call([&] { EXPECT_EQ(manager.GetUnreadCounts(), 4); });
    host.Call([&] { EXPECT_EQ(manager.SetReadContent(L"t1"), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT cntid FROM contents WHERE viewcnt=0 ORDER BY cntid;"), "i2\np1\nu1\n");
    host.Call([&] { EXPECT_EQ(manager.GetUnreadCounts(), 3); });
}

TEST_F(ContentStore, LookupsBindTheIdAsAValue)
{
    GiveRows(kRows);
    host.Call([&] {
        String text = L"unchanged";
        manager.GetContentsText(L"t1", text);
        EXPECT_EQ(text.ToUtf8(), "text t1");
        text = L"unchanged";
        for (const wchar_t* id : {L"nothing", L"' OR '1'='1", L"t1' --"}) {
            manager.GetContentsText(id, text);
            EXPECT_EQ(text.ToUtf8(), "unchanged");
            EXPECT_FALSE(manager.IsContentExistInContentDB(id));
            EXPECT_EQ(manager.FetchContentData(id), nullptr);
        }
        EXPECT_TRUE(manager.IsContentExistInContentDB(L"p1"));
        std::unique_ptr<Kwd::Io::DbEnumerator> row(manager.FetchContentData(L"p1"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetColumnCount(), 12);
        EXPECT_EQ(manager.FetchRawContentData(L"p1"), nullptr);
    });
    Sqlite("INSERT INTO rawcontents VALUES ('r1', 3, 77);");
    host.Call([&] {
        std::unique_ptr<Kwd::Io::DbEnumerator> raw(manager.FetchRawContentData(L"r1"));
        ASSERT_NE(raw, nullptr);
        int timestamp = 0;
        raw->GetIntAt(2, timestamp);
        EXPECT_EQ(timestamp, 77);
    });
}

TEST_F(ContentStore, SelectAllGivesTheCategoryIdsInAscendingOrder)
{
    GiveRows(kRows);
    auto selected = [&](int category) {
        std::vector<std::string> ids;
        host.Call([&] {
            manager.SetCurrentCategory(category);
            std::vector<Web2MobileContent::ID> all;
            manager.SelectAllIDs(all);
            for (const auto& id : all) {
                ids.push_back(id.contentId.ToUtf8());
            }
        });
        return ids;
    };
    EXPECT_EQ(selected(0), (std::vector<std::string>{"i1", "i2", "m1", "p1", "t1", "u1"}));
    EXPECT_EQ(selected(2), (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(selected(4), std::vector<std::string>{});
}

TEST_F(ContentStore, DeletingRemovesRowsAndTheirFilesAndRecounts)
{
    GiveRows(kRows);
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    for (const char* name : {"i1.thumb", "i1.jpg", "t1.thumb", "u1.jpg", "keep.jpg"}) {
        std::ofstream(host.HostPath(std::string("/Home/C/") + name)) << "x";
    }
    host.Call([&] { EXPECT_EQ(manager.DeleteItems({{L"i1"}, {L"t1"}, {L"gone"}}), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT group_concat(cntid, ',') FROM (SELECT cntid FROM contents ORDER BY cntid);"),
              "i2,m1,p1,u1\n");
    EXPECT_EQ(manager.GetContentCount(0), 4);
    EXPECT_EQ(manager.GetContentCount(2), 1);
    EXPECT_EQ(manager.GetContentCount(3), 0);
    EXPECT_EQ(manager.GetListHeightSum(0), 480);
    for (const char* name : {"i1.thumb", "i1.jpg", "t1.thumb"}) {
        EXPECT_FALSE(std::filesystem::exists(host.HostPath(std::string("/Home/C/") + name))) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/u1.jpg")));
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/keep.jpg")));

    host.Call([&] { EXPECT_TRUE(manager.DeleteItem(L"u1", true)); });
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/C/u1.jpg")));
    EXPECT_EQ(manager.GetContentCount(1), 0);

    host.Call([&] { EXPECT_EQ(manager.DeleteAllContentsFromDB(), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT count(*) FROM contents;"), "0\n");
    EXPECT_EQ(manager.GetContentCount(0), 0);
    EXPECT_EQ(manager.GetListHeightSum(0), 0);
}

// A content id names its files; one that is not a safe name is refused before any row or
// file is touched, even beside safe ones.
TEST_F(ContentStore, AnUnsafeIdDeletesNothing)
{
    GiveRows({{"a1", 2, 10, 100, 0}});
    Sqlite(
        "UPDATE contents SET filepath='/Home/C/';"
        "INSERT INTO contents (cntid, typeid, timestamp, filepath) VALUES ('../vexel_buddies', 2, 5, '/Home/C/');");
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    std::ofstream(host.HostPath("/Home/vexel_buddies.jpg")) << "precious";
    std::ofstream(host.HostPath("/Home/C/a1.jpg")) << "x";
    host.Call([&] {
        EXPECT_EQ(manager.DeleteItems({{L"a1"}, {L"../vexel_buddies"}}), E_INVALID_ARG);
        EXPECT_FALSE(manager.DeleteItem(L"../vexel_buddies", true));
    });
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/vexel_buddies.jpg")));
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/a1.jpg")));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM contents;"), "2\n");
}

// A delete is all or nothing: a write that fails at any step leaves every row and every file,
// and a delete that reports success left none.
TEST_F(ContentStore, AFailedWriteAtAnyStepDeletesNothing)
{
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const std::vector<std::string> ids = {"d1", "d2", "d3"};
    bool reachedTheEnd = false;
    int failedRuns = 0;
    for (long step = 1; !reachedTheEnd && step < 200; ++step) {
        SCOPED_TRACE(step);
        Sqlite("DELETE FROM contents;");
        GiveRows({{"d1", 2, 1, 100, 0}, {"d2", 3, 2, 100, 0}, {"d3", 2, 3, 100, 0}, {"keep", 1, 4, 100, 0}});
        for (const std::string& id : ids) {
            std::ofstream(host.HostPath("/Home/C/" + id + ".jpg")) << "x";
        }
        Kwd::result r = E_SUCCESS;
        host.Call([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            r = manager.DeleteItems({{L"d1"}, {L"d2"}, {L"d3"}});
            reachedTheEnd = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::FailAt(0);
        });
        const std::string left =
            Sqlite("SELECT group_concat(cntid, ',') FROM (SELECT cntid FROM contents ORDER BY cntid);");
        int files = 0;
        for (const std::string& id : ids) {
            files += std::filesystem::exists(host.HostPath("/Home/C/" + id + ".jpg")) ? 1 : 0;
        }
        if (IsFailed(r)) {
            ++failedRuns;
            EXPECT_EQ(left, "d1,d2,d3,keep\n");
            EXPECT_EQ(files, 3);
        } else {
            EXPECT_EQ(left, "keep\n");
            EXPECT_EQ(files, 0);
            EXPECT_EQ(manager.GetContentCount(0), 1);
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failedRuns, 0);  // the delete did pass the seam
}

// Another reader of the database (python3's sqlite3) holds it while contents are deleted: the
// commit is refused and the delete fails, leaving every content listed with its files; once
// the reader is gone the next delete goes through (a refused commit must not keep the
// transaction open).
TEST_F(ContentStore, ADeleteRefusedByAnotherReaderKeepsEveryContent)
{
    GiveRows(kRows);
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const std::vector<std::string> files = {"i1.thumb", "i1.jpg", "t1.jpg"};
    for (const std::string& name : files) {
        std::ofstream(host.HostPath("/Home/C/" + name)) << "x";
    }
    const std::vector<std::string> listed = ListedIds();
    const std::vector<Web2MobileContent::ID> doomed = {{L"i1"}, {L"t1"}};

    std::optional<ReaderHoldingDatabase> reader(std::in_place, dbFile);
    ASSERT_TRUE(reader->Holding());
    host.Call([&] { EXPECT_TRUE(IsFailed(manager.DeleteItems(doomed))); });
    host.Call([&] { EXPECT_FALSE(manager.DeleteItem(L"i1", true)) << "a refused delete said it was done"; });
    EXPECT_EQ(ListedIds(), listed);
    EXPECT_EQ(manager.GetContentCount(0), 6);
    for (const std::string& name : files) {
        EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/" + name))) << name;
    }
    reader.reset();
    EXPECT_EQ(Sqlite("SELECT count(*) FROM contents;"), "6\n");

    host.Call([&] { EXPECT_EQ(manager.DeleteItems(doomed), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT group_concat(cntid, ',') FROM (SELECT cntid FROM contents ORDER BY cntid);"),
              "i2,m1,p1,u1\n");
    EXPECT_EQ(manager.GetContentCount(0), 4);
    for (const std::string& name : files) {
        EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/C/" + name))) << name;
    }
}

TEST_F(ContentStore, AgesAreCountedFromTheManagersClock)
{
    host.Call([&] {
        manager.SetNow(10000);
        String out = L"x";
        manager.FormatTimeSpan(-1, out);
        EXPECT_EQ(out.ToUtf8(), "");
        manager.SetNow(40 * 86400);
        manager.FormatTimeSpan(86400, out);
        EXPECT_EQ(out.ToUtf8(), "2010-01-02");
        manager.UpdateNow();
        // The host's clock is past 2010: the clock counts whole seconds since then.
        EXPECT_GT(manager.GetNow(), 0);
    });
}

}  // namespace
