// The recent-file list as Python's struct reads "VantorFileHistory.dat": a reopened document
// keeps one record and moves to the front, an eleventh replaces the oldest in its place, the
// list is read back by order, and a write that fails at any step leaves the old list or the
// new one whole, never order numbers half moved.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "common/tqVoidList.h"
#include "kwd/host/write_faults.h"
#include "ui/dvRecentFileManager.h"
#include "recent_list_judge.h"
#include "ui_fixture.h"

namespace {

using Kwd::Host::WriteFaults;

// A record as the file holds it: its order, then its path; the rest zeros.
std::string RecordBytes(int32_t order, const std::string& path)
{
    std::string bytes(dvRecentFileManager::kItemBytes, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(static_cast<uint32_t>(order) >> (8 * i));
    }
    bytes.replace(4, path.size(), path);
    return bytes;
}

std::string DocumentPath(int k) { return "hom:///docs/file" + std::to_string(k) + ".pdf"; }

class RecentFiles : public UiTest {
protected:
    int Add(const std::string& path, int zoom = 100, int x = 0, int y = 0, int page = 1)
    {
        int added = -1;
        host.Call([&] { added = dvRecentFileManager::AddRecentFileItem(path.c_str(), zoom, x, y, page, 7); });
        return added;
    }

    // Adds `path` with the write failing at its `step`th step: the steps the add took, its
    // answer in `added`.
    long AddFailingAt(const std::string& path, long step, int zoom = 100, int* added = nullptr)
    {
        long taken = 0;
        host.Call([&] {
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
            const int answer = dvRecentFileManager::AddRecentFileItem(path.c_str(), zoom, 0, 0, 1, 0);
            taken = WriteFaults::Steps();
            WriteFaults::Reset();
            if (added != nullptr) {
                *added = answer;
            }
        });
        return taken;
    }

    std::string Judged() const { return Python(kRecentListJudge, dvRecentFileManager::kFileName); }

    // The paths GetRecentFileList gives, most recent first, with their orders.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> listed;
        host.Call([&] {
            tqVoidList list;
            const int got = dvRecentFileManager::GetRecentFileList(&list);
            for (void* item = list.MoveFirst(); item != nullptr; item = list.MoveNext()) {
                auto* record = static_cast<dvRecentFileItem*>(item);
                listed.push_back(std::to_string(record->order) + " " + record->path);
                delete record;
            }
            if (got == 0) {
                listed.push_back("none");
            }
        });
        return listed;
    }
};

TEST_F(RecentFiles, AReopenedPathIsOneRecordAtOrderOneWithItsNewValues)
{
    ASSERT_EQ(Add("hom:///a.pdf", 100, 5, 6, 2), 1);
    ASSERT_EQ(Add("hom:///b.txt", 150), 1);
    ASSERT_EQ(Add("hom:///c.docx", 80), 1);
    ASSERT_EQ(Add("hom:///a.pdf", 200, 30, 40, 9), 1);
    EXPECT_EQ(Judged(),
              "3 1 0 3148\n"
              "1 hom:///a.pdf 200 30 40 9 -1\n"
              "3 hom:///b.txt 150 0 0 1 -1\n"
              "2 hom:///c.docx 80 0 0 1 -1\n");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1 hom:///a.pdf", "2 hom:///c.docx", "3 hom:///b.txt"}));
    host.Call([] {
        EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), 3);
        EXPECT_EQ(dvRecentFileManager::GetRecentFileVersion(), 1);
    });
}

TEST_F(RecentFiles, AnEleventhDocumentOverwritesTheRecordAtOrderTen)
{
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(Add(DocumentPath(k), 100 + k), 1);
    }
    ASSERT_EQ(Add(DocumentPath(10), 333), 1);
    std::string expected = "10 1 0 10484\n1 " + DocumentPath(10) + " 333 0 0 1 -1\n";
    for (int k = 1; k < 10; ++k) {
        expected += std::to_string(11 - k) + " " + DocumentPath(k) + " " + std::to_string(100 + k) + " 0 0 1 -1\n";
    }
    EXPECT_EQ(Judged(), expected) << "file0, the oldest, gave its place to file10";
}

TEST_F(RecentFiles, ReadingGoesByOrderDropsImpossibleOrdersAndStopsAtAGap)
{
    // Records in storage order with orders 2, 1, 12 (dropped), 4 (after the gap at 3), and a
    // count of five over a file that holds four: what it holds is read.
    Put(dvRecentFileManager::kFileName, std::string("\x05\x01\x00\x00", 4) + RecordBytes(2, "hom:///two") +
                                            RecordBytes(1, "hom:///one") + RecordBytes(12, "hom:///twelve") +
                                            RecordBytes(4, "hom:///four"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1 hom:///one", "2 hom:///two"}));
    host.Call([] { EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), 5); });

    Put(dvRecentFileManager::kFileName, std::string("\x00\x01\x00\x00", 4) + RecordBytes(1, "hom:///one"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"none"}) << "a count of 0 lists nothing";
}

// A damaged file's orders outside the list (0, below, the largest, one repeated): an update
// puts the document at order 1 alone, moves the listed records back without wrapping, and
// brings none of the others into the list.
TEST_F(RecentFiles, OrdersOutsideTheListStayOutAndNothingWraps)
{
    const auto list = [](const std::vector<std::pair<int32_t, std::string>>& records) {
        std::string bytes{static_cast<char>(records.size()), '\x01', '\0', '\0'};
        for (const auto& [order, path] : records) {
            bytes += RecordBytes(order, path);
        }
        return bytes;
    };
    std::vector<std::pair<int32_t, std::string>> full;
    for (int k = 0; k < 9; ++k) {
        full.emplace_back(k == 0 ? 1 : 11 - k, DocumentPath(k));
    }
    full.emplace_back(0, "hom:///zero");
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> records;
        std::string path;
        std::vector<std::string> listed;
    } cases[] = {
        {"the ends of the range",
         {{INT32_MAX, "hom:///most"}, {INT32_MIN, "hom:///least"}, {1, "hom:///one"}},
         "hom:///new.pdf",
         {"1 hom:///new.pdf", "2 hom:///one"}},
        {"the largest reopened",
         {{INT32_MAX, "hom:///most"}, {INT32_MIN, "hom:///least"}, {1, "hom:///one"}},
         "hom:///most",
         {"1 hom:///most", "2 hom:///one"}},
        // The oldest (file1) gives its place; the list's gap at 2, now 3, ends the reading.
        {"a full list with an order 0", full, "hom:///new.pdf", {"1 hom:///new.pdf", "2 " + DocumentPath(0)}},
        {"an order 0 reopened",
         {{0, "hom:///zero"}, {1, "hom:///one"}},
         "hom:///zero",
         {"1 hom:///zero", "2 hom:///one"}},
        {"an order 1 twice",
         {{1, "hom:///first"}, {1, "hom:///second"}},
         "hom:///first",
         {"1 hom:///first", "2 hom:///second"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(dvRecentFileManager::kFileName, list(c.records));
        ASSERT_EQ(Add(c.path), 1);
        EXPECT_EQ(Listed(), c.listed);
    }
    Put(dvRecentFileManager::kFileName, list(cases[0].records));
    ASSERT_EQ(Add("hom:///new.pdf"), 1);
    EXPECT_EQ(Judged(),
              "4 1 0 4196\n"
              "2147483647 hom:///most 0 0 0 0 0\n"
              "-2147483648 hom:///least 0 0 0 0 0\n"
              "2 hom:///one 0 0 0 0 0\n"
              "1 hom:///new.pdf 100 0 0 1 -1\n");
}

// A file no list can be (empty, shorter than its header, longer than any count's records)
// is replaced by a new list at the next update, which would otherwise fail for good; the
// history screen offers no clearing while the count cannot be read.
TEST_F(RecentFiles, AFileOfASizeNoListHasGivesWayToANewList)
{
    for (const std::string& bytes : {std::string(), std::string("\x01\x01\x00", 3), std::string(300000, 'x')}) {
        SCOPED_TRACE(bytes.size());
        Put(dvRecentFileManager::kFileName, bytes);
        ASSERT_EQ(Add("hom:///a.pdf"), 1);
        ASSERT_EQ(Add("hom:///b.pdf"), 1);
        EXPECT_EQ(Listed(), (std::vector<std::string>{"1 hom:///b.pdf", "2 hom:///a.pdf"}));
    }
}

TEST_F(RecentFiles, ClearingRemovesTheFileAndAMissingFileAnswersFailure)
{
    host.Call([] {
        EXPECT_EQ(dvRecentFileManager::ClearRecentFiles(), 0) << "no file to clear";
        EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), -1);
        EXPECT_EQ(dvRecentFileManager::GetRecentFileVersion(), -1);
        EXPECT_EQ(dvRecentFileManager::isExistFile(), 0);
        EXPECT_EQ(dvRecentFileManager::AddRecentFileItem(nullptr, 100, 0, 0, 1, 0), 0);
        const std::string tooLong = "hom:///" + std::string(1020, 'n');
        EXPECT_EQ(dvRecentFileManager::AddRecentFileItem(tooLong.c_str(), 100, 0, 0, 1, 0), 0)
            << "a path cut to its field would name another file";
    });
    EXPECT_EQ(Listed(), std::vector<std::string>{"none"});
    ASSERT_EQ(Add("hom:///a.pdf"), 1);
    host.Call([] {
        EXPECT_EQ(dvRecentFileManager::ClearRecentFiles(), 1);
        EXPECT_EQ(dvRecentFileManager::isExistFile(), 0);
        EXPECT_EQ(dvRecentFileManager::createNewFile(), 1);
        EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), 0);
    });
    EXPECT_EQ(Bytes(dvRecentFileManager::kFileName), std::string("\x00\x01\x00\x00", 4));
}

// Each update, a new document into a full list and a reopened one, failed at each step of
// its write in turn: the file then holds the old list or the new one, and success is only
// answered for the new one.
TEST_F(RecentFiles, AWriteFailingAtAnyStepLeavesTheOldListOrTheNewOneWhole)
{
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(Add(DocumentPath(k), 100 + k), 1);
    }
    const std::string old = Bytes(dvRecentFileManager::kFileName);
    for (const std::string& path : {DocumentPath(10), DocumentPath(4)}) {
        SCOPED_TRACE(path);
        Put(dvRecentFileManager::kFileName, old);
        ASSERT_EQ(Add(path, 500), 1);
        const std::string updated = Bytes(dvRecentFileManager::kFileName);
        for (long step = 1;; ++step) {
            Put(dvRecentFileManager::kFileName, old);
            int added = -1;
            const long taken = AddFailingAt(path, step, 500, &added);
            // What the next start finds: a list left under the twin's name is taken up.
            host.Call([] { dvRecentFileManager::GetRecentFileCount(); });
            const std::string seen = Bytes(dvRecentFileManager::kFileName);
            if (step > taken) {
                EXPECT_EQ(added, 1);
                EXPECT_EQ(seen, updated);
                break;
            }
            EXPECT_TRUE(seen == old || seen == updated) << "failed at step " << step << " of " << taken;
            if (added == 1) {
                EXPECT_EQ(seen, updated) << "success answered at step " << step;
            }
            ASSERT_LT(step, 40) << "the write never succeeds";
        }
    }
}

// An update whose last rename failed leaves the list under its twin's name alone; the next
// update, with no read between, adds to that list instead of starting an empty one.
TEST_F(RecentFiles, AnUpdateAfterARenameThatFailedAddsToTheListItLeft)
{
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(Add(DocumentPath(k)), 1);
    }
    const std::string old = Bytes(dvRecentFileManager::kFileName);
    int leftAlone = 0;
    for (long step = 1; step < 40; ++step) {
        Put(dvRecentFileManager::kFileName, old);
        if (step > AddFailingAt(DocumentPath(3), step)) {
            break;
        }
        if (std::filesystem::exists(HostFile(dvRecentFileManager::kFileName))) {
            continue;
        }
        ++leftAlone;
        ASSERT_EQ(Add(DocumentPath(4)), 1) << step;
        const std::vector<std::string> listed = Listed();
        ASSERT_FALSE(listed.empty()) << step;
        EXPECT_EQ(listed.front(), "1 " + DocumentPath(4)) << step;
        EXPECT_GE(listed.size(), 4u) << "failed at step " << step << ": the earlier documents kept";
        std::filesystem::remove(HostFile(std::string(dvRecentFileManager::kFileName) + "~"));
    }
    EXPECT_GT(leftAlone, 0) << "a failed rename leaves the list only under the twin's name";
}

// The first update, failed at each step of its write in turn, leaves no file or a whole one:
// the next update is added (a twin left short had become the list, and every later update
// failed on its header).
TEST_F(RecentFiles, AFirstWriteFailingAtAnyStepLeavesTheNextUpdateAdded)
{
    for (long step = 1;; ++step) {
        std::filesystem::remove(HostFile(dvRecentFileManager::kFileName));
        const long taken = AddFailingAt(DocumentPath(1), step);
        ASSERT_EQ(Add(DocumentPath(2)), 1) << "failed at step " << step;
        EXPECT_EQ(Listed().front(), "1 " + DocumentPath(2)) << step;
        if (step > taken) {
            break;
        }
        ASSERT_LT(step, 40) << "the write never succeeds";
    }
}

}  // namespace
