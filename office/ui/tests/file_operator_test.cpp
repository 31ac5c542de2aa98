// The file operator's operations on the memory card, judged by Python's os and filecmp; the
// promise that a refused write at any step ends the operation failed with no partial file;
// the folder walks under a heap refusing any request, a size past 32 bits and a delete's
// one removal a step; and a folder holding an entry the platform cannot give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/tqVoidList.h"
#include "file_ops_fixture.h"
#include "kwd/host/device.h"
#include "porting/host_seams.h"
#include "framework/pal_engine_files.h"
#include "framework/pal_whole_file.h"
#include "ui/dvBookClipHelper.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvUtil.h"
#include "xba/xbaFileMgr.h"

namespace {

_tagDVA_FILEINFO Entry(const std::string& name, bool folder)
{
    _tagDVA_FILEINFO entry{};
    std::strcpy(entry.name, name.c_str());
    entry.attribute = folder ? kDvaFolder : 0;
    return entry;
}

// A caller's list of copy or delete items for paths on the card, freed with the object.
struct Items {
    explicit Items(bool copies) : copies(copies) {}
    ~Items()
    {
        while (list.GetCount() > 0) {
            void* item = list.RemoveElementAt(0);
            if (copies) {
                dvFileOperator::FreeCopyItem(static_cast<_tagDVA_COPYITEM*>(item));
            } else {
                dvFileOperator::FreeDeleteItem(static_cast<_tagDVA_DELETEITEM*>(item));
            }
        }
    }
    Items& Add(const std::string& folder, const std::string& name, bool isFolder)
    {
        const std::string path = "sdc:///" + folder + (folder.empty() ? "" : "/") + name;
        if (copies) {
            auto* item = static_cast<_tagDVA_COPYITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_COPYITEM)));
            *item = _tagDVA_COPYITEM{dvUtil::strDuplicate(path.c_str()), nullptr, Entry(name, isFolder), 0};
            list.AddTail(item);
        } else {
            auto* item = static_cast<_tagDVA_DELETEITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_DELETEITEM)));
            *item = _tagDVA_DELETEITEM{dvUtil::strDuplicate(path.c_str()), Entry(name, isFolder)};
            list.AddTail(item);
        }
        return *this;
    }
    bool copies;
    tqVoidList list;
};

class FileOperator : public FileOpsTest {
protected:
    using FileOpsTest::FileOpsTest;

    // A small tree: A/one.txt, A/sub/two.docx (a block and a half), A/sub/deep/empty.
    void PutTree()
    {
        PutCard("A/one.txt", "one\n");
        PutCard("A/sub/two.docx", std::string(dvFileOperator::kCopyBlock + dvFileOperator::kCopyBlock / 2, 'x'));
        FolderOnCard("A/sub/deep/empty");
        FolderOnCard("B");
    }

    // Hidden entries in the small tree, which the list shown leaves out: A/.notes and the
    // hidden folder A/sub/.cache holding state.
    void PutHiddenEntries()
    {
        PutCard("A/.notes", "kept\n");
        PutCard("A/sub/.cache/state", "s\n");
    }

    // A search for `text` from a memory-card folder, where the navigator stands: its result.
    int Search(const char* folder, const char* text)
    {
        host.Call([folder] {
            dvSingletonMgr* manager = new dvSingletonMgr;
            dvSingletonMgr::SetActive(manager);
            auto* navigator = static_cast<dvFileNavigator*>(manager->Get(kUIFileNavigator));
            navigator->Prepare();
            navigator->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
            navigator->NavigateToRelativeFolder(folder);
        });
        std::string typed(text);
        const int result = Run(dvFileOperator::kOperateSearch, typed.data(), nullptr);
        host.Call([] {
            delete dvSingletonMgr::Active();
            dvSingletonMgr::SetActive(nullptr);
        });
        return result;
    }

    // Runs the operation with the platform refusing its 1st, 2nd, ... write step until a run
    // succeeds; before each run `prepare` lays out the card, after each failed one `check`
    // looks at what is left. Returns how many failed runs there were.
    template <class Prepare, class Start, class Check>
    int SweepWriteFaults(Prepare prepare, Start start, Check check)
    {
        for (long step = 1; step < 200; ++step) {
            prepare();
            host.Call([step] { Kwd::Host::WriteFaults::FailAt(step); });
            const int result = start();
            host.Call([] { Kwd::Host::WriteFaults::FailAt(0); });
            if (result == dvFileOperator::kResultSuccess) {
                return static_cast<int>(step - 1);
            }
            EXPECT_EQ(result, dvFileOperator::kResultFailed) << "refused step " << step;
            check(step);
        }
        ADD_FAILURE() << "never succeeded";
        return 0;
    }
};

TEST_F(FileOperator, NewFolderBesideNewAndNewZeroIsNewOne)
{
    FolderOnCard("D/New");
    FolderOnCard("D/New (0)");
    char path[] = "sdc:///D/New";
    EXPECT_EQ(Run(dvFileOperator::kOperateCreateFolder, path, nullptr), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Tree("D"), "New (0)/;New (1)/;New/\n");
}

TEST_F(FileOperator, ACopiedTreeIsTheSameTreeAndAMoveLeavesNothingBehind)
{
    PutTree();
    Items items(true);
    items.Add("", "A", true);
    char destination[] = "sdc:///B";
    EXPECT_EQ(Run(dvFileOperator::kOperateCopy, destination, &items.list), dvFileOperator::kResultSuccess);
    EXPECT_TRUE(SameTrees("A", "B/A"));
    // Copied again into the same place, the folder gets the next free name.
    EXPECT_EQ(Run(dvFileOperator::kOperateImport, destination, &items.list), dvFileOperator::kResultSuccess);
    EXPECT_EQ(finished.listed, 2) << "the created paths are reported";
    EXPECT_TRUE(SameTrees("A", "B/A (0)"));

    FolderOnCard("C");
    char moved[] = "sdc:///C";
    EXPECT_EQ(Run(dvFileOperator::kOperateMove, moved, &items.list), dvFileOperator::kResultSuccess);
    EXPECT_TRUE(SameTrees("B/A", "C/A"));
    EXPECT_FALSE(std::filesystem::exists(Card("A")));
}

// A user's files are files whether the list shows them or not: a copy or a move of a folder
// carries its hidden files and folders, on the card and to the phone's storage, and a moved
// folder goes only once nothing is left in it.
TEST_F(FileOperator, AFolderCopiedOrMovedCarriesItsHiddenFilesAndFolders)
{
    for (const auto operation : {dvFileOperator::kOperateCopy, dvFileOperator::kOperateMove}) {
        for (const std::string to : {"sdc:///B", "hom:///B"}) {
            SCOPED_TRACE(std::to_string(operation) + " into " + to);
            const std::string landed = to == "sdc:///B" ? Card("B") : host.HostPath("/Home/Local/B");
            std::filesystem::remove_all(Card("A"));
            std::filesystem::remove_all(landed);
            PutTree();
            PutHiddenEntries();
            std::filesystem::create_directories(landed);
            const std::string whole = Tree("A");
            ASSERT_NE(whole.find(".cache/state"), std::string::npos) << whole;
            Items items(true);
            items.Add("", "A", true);
            std::string destination = to;
            EXPECT_EQ(Run(operation, destination.data(), &items.list), dvFileOperator::kResultSuccess);
            EXPECT_EQ(HostTree(landed + "/A"), whole);
            EXPECT_EQ(std::filesystem::exists(Card("A")), operation == dvFileOperator::kOperateCopy);
        }
    }
}

// A hidden file written into a moved folder while the move runs is not the move's: the
// folders holding it stay, it in them, and the rest is moved.
TEST_F(FileOperator, AHiddenFileArrivingDuringAMoveStaysWithItsFolders)
{
    PutTree();
    PutHiddenEntries();
    const std::string whole = Tree("A");
    Items items(true);
    items.Add("", "A", true);
    char destination[] = "sdc:///B";
    ASSERT_TRUE(Start(dvFileOperator::kOperateMove, destination, &items.list));
    host.Advance(60);
    ASSERT_EQ(finished.calls, 0);
    PutCard("A/sub/.late", "late\n");
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Tree("A"), "sub/;sub/.late 5\n");
    EXPECT_EQ(Tree("B/A"), whole);
}

TEST_F(FileOperator, AFolderCopiedIntoItsOwnSubFolderCopiesNothing)
{
    PutTree();
    const std::string before = Tree("A");
    Items items(true);
    items.Add("", "A", true);
    char destination[] = "sdc:///A/sub";
    EXPECT_EQ(Run(dvFileOperator::kOperateCopy, destination, &items.list), dvFileOperator::kResultCancelled)
        << "nothing was copied";
    EXPECT_EQ(Tree("A"), before);
}

// Neither a move nor a copy of a folder into itself or a folder below it (a trailing "/"
// too) succeeds, and the folder stays as it was.
TEST_F(FileOperator, AFolderMovedOrCopiedIntoItselfOrBelowItStaysAsItWas)
{
    for (const char* to : {"sdc:///A/sub", "sdc:///A", "sdc:///A/sub/deep/"}) {
        std::filesystem::remove_all(Card("A"));
        PutTree();
        const std::string before = Tree("A");
        for (int operation : {dvFileOperator::kOperateMove, dvFileOperator::kOperateCopy}) {
            Items items(true);
            items.Add("", "A", true);
            std::string destination = to;
            const int result = Run(operation, destination.data(), &items.list);
            EXPECT_NE(result, dvFileOperator::kResultSuccess) << to << " " << operation;
            EXPECT_EQ(Tree("A"), before) << to << " " << operation;
        }
    }
}

TEST_F(FileOperator, AnExistingFileIsAskedAboutAndKeptOrReplacedByTheAnswer)
{
    PutCard("A/one.txt", "new\n");
    PutCard("B/one.txt", "old\n");
    Items items(true);
    items.Add("A", "one.txt", false);
    char destination[] = "sdc:///B";
    ASSERT_TRUE(Start(dvFileOperator::kOperateCopy, destination, &items.list));
    host.Advance(200);
    host.Call([&] {
        ASSERT_STREQ(self->PendingQuestion(), "one.txt");
        EXPECT_EQ(self->StartCommand(dvFileOperator::kOperateDelete, &items.list, nullptr, &finished), 0)
            << "one operation at a time";
        self->AnswerFileOverwrite(true, false);
    });
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Tree("B"), "one.txt 4\n");
    EXPECT_TRUE(SameTrees("A", "B"));
}

// A move meeting a folder of the same name: refused, that folder stays whole where it was,
// no file of it moved (the sub-folders its preparation made in the existing one stay, empty),
// and the rest of the move goes on and removes its sources.
TEST_F(FileOperator, AMovedFolderRefusedOverAnExistingOneStaysAndTheRestMoves)
{
    PutCard("A/one.txt", "one\n");
    PutCard("A/sub/two.txt", "two\n");
    PutCard("X/in/x.txt", "x\n");
    PutCard("C/A/old.txt", "old\n");
    Items items(true);
    items.Add("", "A", true).Add("", "X", true);
    char destination[] = "sdc:///C";
    ASSERT_TRUE(Start(dvFileOperator::kOperateMove, destination, &items.list));
    host.Advance(200);
    host.Call([&] {
        ASSERT_STREQ(self->PendingQuestion(), "A");
        self->AnswerFolderOverwrite(false, false);
    });
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Tree("A"), "one.txt 4;sub/;sub/two.txt 4\n");
    EXPECT_EQ(Tree("C"), "A/;A/old.txt 4;X/;X/in/;X/in/x.txt 2\n") << "no sub-folder made for the refused one";
    EXPECT_FALSE(std::filesystem::exists(Card("X")));
}

// A copy stopped at a conflict by an earlier "skip to all" ends cancelled; the rename its
// listener starts from that notification runs, rather than ending failed with it.
TEST_F(FileOperator, TheOperationStartedFromAStoppedCopysNotificationRuns)
{
    PutCard("A/a.txt", "new");
    PutCard("A/b.txt", "new");
    PutCard("B/a.txt", "old");
    PutCard("B/b.txt", "old");
    PutCard("R/r.txt", "r");
    struct StartsARename final : dvIFileOperatorEventListener {
        int OnFileOperateFinished(int done, int outcome, tqVoidList*) override
        {
            ends.emplace_back(done, outcome);
            if (ends.size() == 1) {
                started = self->StartCommand(dvFileOperator::kOperateRenameFile, from, to, this);
            }
            return 1;
        }
        dvFileOperator* self = nullptr;
        char from[16] = "sdc:///R/r.txt";
        char to[16] = "sdc:///R/s.txt";
        int started = 0;
        std::vector<std::pair<int, int>> ends;
    } listener;
    listener.self = self;
    Items items(true);
    items.Add("A", "a.txt", false).Add("A", "b.txt", false);
    char destination[] = "sdc:///B";
    host.Call(
        [&] { ASSERT_EQ(self->StartCommand(dvFileOperator::kOperateCopy, destination, &items.list, &listener), 1); });
    host.Advance(200);
    host.Call([&] {
        ASSERT_STREQ(self->PendingQuestion(), "a.txt");
        self->AnswerFileOverwrite(false, true);
    });
    for (int i = 0; i < 50 && listener.ends.size() < 2; ++i) {
        host.Advance(20);
    }
    EXPECT_EQ(listener.started, 1);
    EXPECT_EQ(listener.ends,
              (std::vector<std::pair<int, int>>{{dvFileOperator::kOperateCopy, dvFileOperator::kResultCancelled},
                                                {dvFileOperator::kOperateRenameFile, dvFileOperator::kResultSuccess}}));
    EXPECT_EQ(Tree("R"), "s.txt 1\n");
    EXPECT_EQ(Tree("B"), "a.txt 3;b.txt 3\n");
}

// Refusing a folder "to all" cancels the copy or move before any file went: the folders its
// preparation made (for an earlier folder and inside the existing one) go, and only they.
TEST_F(FileOperator, AFolderRefusedToAllLeavesNoFolderThePreparationMade)
{
    for (int operation : {dvFileOperator::kOperateCopy, dvFileOperator::kOperateMove}) {
        SCOPED_TRACE(operation);
        std::filesystem::remove_all(Card(""));
        PutCard("X/in/deep/x.txt", "x\n");
        PutCard("A/sub/two.txt", "two\n");
        PutCard("C/A/old.txt", "old\n");
        FolderOnCard("C/A/mine");
        Items items(true);
        items.Add("", "X", true).Add("", "A", true);
        char destination[] = "sdc:///C";
        ASSERT_TRUE(Start(operation, destination, &items.list));
        host.Advance(200);
        host.Call([&] {
            ASSERT_STREQ(self->PendingQuestion(), "A");
            self->AnswerFolderOverwrite(false, true);
        });
        EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultCancelled);
        EXPECT_EQ(Tree("C"), "A/;A/mine/;A/old.txt 4\n");
        EXPECT_EQ(Tree("X"), "in/;in/deep/;in/deep/x.txt 2\n");
        EXPECT_EQ(Tree("A"), "sub/;sub/two.txt 4\n");
    }
}

// The platform holds a folder listing (every entry of the folder) until its last entry is
// read: one its reader leaves when the heap refuses an entry is released then, not at the
// next listing.
TEST_F(FileOperator, AListingTheHeapCutShortIsReleasedWhenItsReaderStops)
{
    for (int i = 0; i < 6; ++i) {
        PutCard("L/f" + std::to_string(i) + ".txt", "f");
        FolderOnCard("L/d" + std::to_string(i));
    }
    struct Reader {
        const char* what;
        std::function<bool()> read;
    };
    const Reader readers[] = {
        {"the entries of a folder",
         [] {
             tqVoidList entries;
             const bool read = dvFileUtils::ReadFolderEntries("sdc:///L", entries, nullptr);
             dvFileUtils::ClearAllocatedListItems(entries);
             return read;
         }},
        {"the navigator's folders",
         [] {
             tqVoidList folders;
             dvFileNavigator navigator;
             const bool read = navigator.GetFolderList(folders, "sdc:///L") != 0;
             dvFileUtils::ClearAllocatedListItems(folders);
             return read;
         }},
    };
    host.Call([&] {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.what);
            common::RefuseComponentHeapRequest(3);
            EXPECT_FALSE(reader.read());
            common::RefuseComponentHeapRequest(0);
            EXPECT_FALSE(xbaFileMgr::instance()->IsEnumerating());
            EXPECT_TRUE(reader.read());
        }
    });
}

TEST_F(FileOperator, DeleteRemovesFilesThenFoldersAndLeavesTheRest)
{
    PutTree();
    PutHiddenEntries();
    PutCard("keep.txt", "k");
    Items items(false);
    items.Add("", "A", true);
    EXPECT_EQ(Run(dvFileOperator::kOperateDelete, &items.list, nullptr), dvFileOperator::kResultSuccess);
    EXPECT_FALSE(std::filesystem::exists(Card("A")));
    EXPECT_TRUE(std::filesystem::exists(Card("keep.txt")));
}

// A tree whose deepest folder holds, beside short names, one whose path is too long for
// the platform to give: A/<4 folders of 200 letters>/{a.txt, b.txt, <250 letters>, z.txt}.
class LeftOutEntries : public FileOperator {
protected:
    static std::string Deep()
    {
        return "A/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') + "/" +
               std::string(200, 'g');
    }
    void PutLongTree()
    {
        for (const char* name : {"a.txt", "b.txt", "z.txt"}) {
            PutCard(Deep() + "/" + name, name);
        }
        PutCard(Deep() + "/" + std::string(250, 'L'), "lost once");
        PutCard("A/top.txt", "top");
        FolderOnCard("B");
    }
};

// The listing gives the entries after one it cannot give and says one was left out; a
// folder without such an entry says nothing was.
TEST_F(LeftOutEntries, AListingLeavesOutOnlyTheEntryItCannotGiveAndSaysSo)
{
    PutLongTree();
    host.Call([&] {
        struct Case {
            std::string folder;
            std::vector<std::string> names;
            bool leftOut;
        };
        const Case cases[] = {
            {"sdc:///" + Deep(), {"a.txt", "b.txt", "z.txt"}, true},
            {"sdc:///A", {std::string(200, 'd'), "top.txt"}, false},
        };
        for (const Case& c : cases) {
            tqVoidList entries;
            bool leftOut = !c.leftOut;
            ASSERT_TRUE(dvFileUtils::ReadFolderEntries(c.folder.c_str(), entries, &leftOut));
            std::vector<std::string> names;
            for (const tqVoidList::Item* at = entries.ItemAt(0); at != nullptr; at = at->next) {
                names.push_back(static_cast<const _tagDVA_FILEINFO*>(at->data)->name);
            }
            dvFileUtils::ClearAllocatedListItems(entries);
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.names) << c.folder.size();
            EXPECT_EQ(leftOut, c.leftOut);
        }
    });
}

// A search or a folder's size, like the listing, goes on without the entry.
TEST_F(LeftOutEntries, ASearchAndASizeGoOnWithoutTheEntry)
{
    PutLongTree();
    EXPECT_EQ(Search("A", ".txt"), dvFileOperator::kResultSuccess);
    EXPECT_EQ(finished.listed, 4) << "a.txt, b.txt, z.txt and top.txt";
    uint32_t size = 0;
    host.Call([&] { size = dvFileUtils::GetFolderSize("sdc:///A"); });
    EXPECT_EQ(size, 18u);
}

// A copy, move or delete that would lose the entry the platform cannot give fails, and
// leaves the tree as it was, rather than succeed over part of it.
TEST_F(LeftOutEntries, ACopyMoveOrDeleteThatWouldLoseAnEntryFailsAndLeavesTheTree)
{
    struct Case {
        const char* what;
        int operation;
        bool copies;
    };
    const Case cases[] = {
        {"copy", dvFileOperator::kOperateCopy, true},
        {"move", dvFileOperator::kOperateMove, true},
        {"delete", dvFileOperator::kOperateDelete, false},
    };
    PutLongTree();
    const std::string before = Tree("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items items(c.copies);
        items.Add("", "A", true);
        char destination[] = "sdc:///B";
        const int result =
            c.copies ? Run(c.operation, destination, &items.list) : Run(c.operation, &items.list, nullptr);
        EXPECT_EQ(result, dvFileOperator::kResultFailed);
        EXPECT_EQ(Tree("A"), before);
        EXPECT_EQ(Tree("B"), "\n") << "nothing of A reached B";
    }
}

class FolderWalks : public FileOperator {
protected:
    // The host's own listing of a card folder, sizes included, for sweeps too long for
    // a Python run at each step.
    std::string Listing(const std::string& folder) const
    {
        std::vector<std::string> lines;
        const std::filesystem::path top(Card(folder));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string name = std::filesystem::relative(entry.path(), top).string();
            lines.push_back(entry.is_directory() ? name + "/" : name + " " + std::to_string(entry.file_size()));
        }
        std::sort(lines.begin(), lines.end());
        std::string joined;
        for (const std::string& line : lines) {
            joined += line + ";";
        }
        return joined;
    }

    // The sizes of the files below A.
    static constexpr uint32_t kReachable = 4 + dvFileOperator::kCopyBlock + dvFileOperator::kCopyBlock / 2;

    uint32_t SizeOfA()
    {
        uint32_t size = 0;
        host.Call([&] { size = dvFileUtils::GetFolderSize("sdc:///A"); });
        return size;
    }
};

// Sizes summed past 32 bits (sparse files of 3 GiB, as Python's os sees them) stay at the
// most a size holds rather than wrapping round to a small one.
TEST_F(FolderWalks, ASizePastThirtyTwoBitsStaysAtTheMost)
{
    constexpr uintmax_t kThree = uintmax_t{3} << 30;
    PutCard("big/a.bin", "");
    PutCard("big/in/b.bin", "");
    std::filesystem::resize_file(Card("big/a.bin"), kThree);
    std::filesystem::resize_file(Card("big/in/b.bin"), kThree);
    EXPECT_EQ(
        SystemPython("import os,sys\n"
                     "print(sum(os.path.getsize(os.path.join(r,f)) for r,d,fs in os.walk(sys.argv[1]) for f in fs))\n",
                     vorn::tools::shell_quoted(Card("big"))),
        std::to_string(2 * kThree) + "\n");
    uint32_t size = 0;
    host.Call([&] { size = dvFileUtils::GetFolderSize("sdc:///big/in"); });
    EXPECT_EQ(size, kThree) << "one file: its size";
    host.Call([&] { size = dvFileUtils::GetFolderSize("sdc:///big"); });
    EXPECT_EQ(size, UINT32_MAX);
}

// A heap refusing its first, second, ... request during a walk: a delete, a copy or a search
// fails or succeeds whole, a move loses no file, a size only loses the folders it could not
// read, and nothing is left held.
TEST_F(FolderWalks, ARefusedRequestAtAnyStepOfAWalkFailsTheOperationOrShrinksTheSize)
{
    // The platform keeps a listing given up half way until the next one ends, and the
    // operator its timer from its first run on: blocks are counted after a whole walk.
    char warmUp[] = "sdc:///W";
    ASSERT_EQ(Run(dvFileOperator::kOperateCreateFolder, warmUp, nullptr), dvFileOperator::kResultSuccess);
    const auto held = [this] {
        long blocks = 0;
        host.Call([&] {
            dvFileUtils::GetFolderSize("sdc:///");
            blocks = common::ComponentHeapBlocksInUse();
        });
        return blocks;
    };
    const auto arm = [this](long n) { host.Call([n] { common::RefuseComponentHeapRequest(n); }); };
    // `work` on a fresh tree each time, the heap refusing its 1st, 2nd, ... request from
    // where it arms the refusal, until it needs fewer; `check` looks at each refused run.
    const auto sweep = [&](const std::function<int(long)>& work, const std::function<void(long, int)>& check) {
        for (long n = 1; n < 500; ++n) {
            std::filesystem::remove_all(Card(""));
            PutTree();
            const long before = held();
            const int result = work(n);
            bool refused = false;
            host.Call([&] {
                refused = !common::ComponentHeapRefusalPending();
                common::RefuseComponentHeapRequest(0);
            });
            EXPECT_EQ(held(), before) << "request " << n;
            if (!refused) {
                return;
            }
            check(n, result);
        }
        ADD_FAILURE() << "never ran without a refusal";
    };
    const auto failedOrRefused = [](int result) { return result == -1 || result == dvFileOperator::kResultFailed; };

    sweep(
        [&](long n) {
            arm(n);
            return static_cast<int>(SizeOfA());
        },
        [](long n, int size) { EXPECT_LE(static_cast<uint32_t>(size), kReachable) << "request " << n; });

    std::string tree;
    sweep(
        [&](long n) {
            tree = Listing("A");
            Items doomed(false);
            doomed.Add("", "A", true);
            arm(n);
            return Run(dvFileOperator::kOperateDelete, &doomed.list, nullptr);
        },
        [&](long n, int result) {
            if (result == dvFileOperator::kResultSuccess) {
                EXPECT_FALSE(std::filesystem::exists(Card("A"))) << "request " << n;
            } else {
                EXPECT_TRUE(failedOrRefused(result)) << "request " << n << ": " << result;
                EXPECT_EQ(Listing("A"), tree) << "request " << n << ": a failed expansion removes nothing";
            }
        });

    // A copy or a move of A into B, the heap armed to refuse its `n`th request.
    const auto intoB = [&](int operation, long n) {
        Items items(true);
        items.Add("", "A", true);
        char destination[] = "sdc:///B";
        arm(n);
        return Run(operation, destination, &items.list);
    };
    sweep([&](long n) { return intoB(dvFileOperator::kOperateCopy, n); },
          [&](long n, int result) {
              if (result == dvFileOperator::kResultSuccess) {
                  EXPECT_EQ(Listing("B/A"), Listing("A")) << "request " << n;
              } else {
                  EXPECT_TRUE(failedOrRefused(result)) << "request " << n << ": " << result;
              }
          });

    sweep([&](long n) { return intoB(dvFileOperator::kOperateMove, n); },
          [&](long n, int result) {
              // Each file whole where it was or where it went.
              for (const std::string name : {"one.txt", "sub/two.docx"}) {
                  const bool left = std::filesystem::exists(Card("A/" + name));
                  EXPECT_NE(left, std::filesystem::exists(Card("B/A/" + name))) << "request " << n << ": " << name;
                  EXPECT_EQ(std::filesystem::file_size(Card((left ? "A/" : "B/A/") + name)),
                            name == "one.txt" ? 4u : dvFileOperator::kCopyBlock + dvFileOperator::kCopyBlock / 2)
                      << "request " << n;
              }
              EXPECT_TRUE(result == dvFileOperator::kResultSuccess || failedOrRefused(result)) << "request " << n;
          });

    // The search starts at the navigator's current folder: A on the card.
    host.Call([] {
        dvSingletonMgr::SetActive(new dvSingletonMgr);
        auto* navigator = static_cast<dvFileNavigator*>(dvSingletonMgr::Active()->Get(kUIFileNavigator));
        navigator->Prepare();
        navigator->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
        navigator->NavigateToRelativeFolder("A");
    });
    sweep(
        [&](long n) {
            char text[] = "O";
            arm(n);
            return Run(dvFileOperator::kOperateSearch, text, nullptr);
        },
        [&](long n, int result) {
            if (result == dvFileOperator::kResultSuccess) {
                EXPECT_EQ(finished.listed, 2) << "request " << n << ": one.txt and two.docx";
            } else {
                EXPECT_TRUE(failedOrRefused(result)) << "request " << n << ": " << result;
            }
        });
    host.Call([] {
        delete dvSingletonMgr::Active();
        dvSingletonMgr::SetActive(nullptr);
    });
}

// Each step of a delete removes one item: with the platform failing its 1st, 2nd, ...
// file removal, the delete fails with exactly the files before it gone and every folder
// still there.
TEST_F(FolderWalks, ADeleteRemovesOneFileAStepAndTheFoldersOnlyAfterTheFiles)
{
    const auto files = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Card(""))) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    };
    const auto folders = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Card(""))) {
            count += entry.is_directory() ? 1 : 0;
        }
        return count;
    };
    host.Call([] { Kwd::Host::WriteFaults::CountRemovals(true); });
    long step = 1;
    for (; step < 20; ++step) {
        std::filesystem::remove_all(Card(""));
        PutTree();
        PutCard("A/sub/deep/three.txt", "3");
        PutCard("A/sub/four.txt", "4");
        const int allFiles = files(), allFolders = folders();
        Items doomed(false);
        doomed.Add("", "A", true);
        host.Call([step] { Kwd::Host::WriteFaults::FailAt(step); });
        const int result = Run(dvFileOperator::kOperateDelete, &doomed.list, nullptr);
        host.Call([] { Kwd::Host::WriteFaults::FailAt(0); });
        if (result == dvFileOperator::kResultSuccess) {
            break;
        }
        EXPECT_EQ(result, dvFileOperator::kResultFailed) << "removal " << step;
        EXPECT_EQ(files(), allFiles - static_cast<int>(step - 1)) << "removal " << step;
        EXPECT_EQ(folders(), allFolders) << "removal " << step;
    }
    host.Call([] { Kwd::Host::WriteFaults::CountRemovals(false); });
    EXPECT_EQ(step, 5) << "four files, each removed in a step of its own";
    EXPECT_EQ(Tree(""), "B/\n");
}

TEST_F(FileOperator, TheBackupOfADocumentIsBesideItAndReplacesAnOlderOne)
{
    PutCard("docs/a.docx", std::string(dvFileOperator::kCopyBlock * 2 + 7, 'd'));
    PutCard("docs/a_backup.docx", "older");
    char document[] = "sdc:///docs/a.docx";
    tqVoidList callers;
    EXPECT_EQ(Run(dvFileOperator::kOperateBackup, document, &callers), dvFileOperator::kResultSuccess);
    EXPECT_EQ(finished.listed, 0) << "the caller's list comes back";
    EXPECT_EQ(Tree("docs"), "a.docx 1310727;a_backup.docx 1310727\n");
    PutCard("docs/empty.docx", "");
    char empty[] = "sdc:///docs/empty.docx";
    EXPECT_EQ(Run(dvFileOperator::kOperateBackup, empty, &callers), dvFileOperator::kResultFailed);
}

TEST_F(FileOperator, RenamingOntoAnExistingNameFailsAndLeavesBoth)
{
    PutCard("R/report.docx", "r");
    PutCard("R/final.docx", "f");
    char from[] = "sdc:///R/report.docx";
    char onto[] = "sdc:///R/final.docx";
    char to[] = "sdc:///R/other.docx";
    EXPECT_EQ(Run(dvFileOperator::kOperateRenameFile, from, onto), dvFileOperator::kResultFailed);
    EXPECT_EQ(Tree("R"), "final.docx 1;report.docx 1\n");
    EXPECT_EQ(Run(dvFileOperator::kOperateRenameFile, from, to), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Tree("R"), "final.docx 1;other.docx 1\n");
}

TEST_F(FileOperator, SearchFindsNamesWithoutRegardToCase)
{
    PutCard("S/xabcx.doc", "1");
    PutCard("S/in/ABCfile.txt", "2");
    PutCard("S/other.doc", "3");
    EXPECT_EQ(Search("S", "ABC"), dvFileOperator::kResultSuccess);
    EXPECT_EQ(finished.listed, 2);
}

TEST_F(FileOperator, CancellingACopyRemovesThePartlyWrittenFile)
{
    PutCard("A/big.bin", std::string(dvFileOperator::kCopyBlock * 3, 'b'));
    FolderOnCard("B");
    Items items(true);
    items.Add("A", "big.bin", false);
    char destination[] = "sdc:///B";
    ASSERT_TRUE(Start(dvFileOperator::kOperateExport, destination, &items.list));
    // Preparation, the open and a first block.
    for (int i = 0; i < 200 && !std::filesystem::exists(Card("B/big.bin.dvpart")); ++i) {
        host.Advance(10);
    }
    host.Call([&] { self->CancelCommand(); });
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultCancelled);
    EXPECT_EQ(Tree("B"), "\n");
}

// A copy or move cancelled while its files go takes away the folders it made and left empty
// (B/A/sub/deep/empty and those above it holding nothing) and keeps those holding what it
// copied; the source, and the folder the user had, stay.
TEST_F(FileOperator, ACancelledCopyOrMoveLeavesNoEmptyFolderItMade)
{
    for (int operation : {dvFileOperator::kOperateCopy, dvFileOperator::kOperateMove}) {
        SCOPED_TRACE(operation);
        std::filesystem::remove_all(Card(""));
        std::filesystem::remove_all(host.HostPath("/Home/Local/B"));
        PutTree();
        std::filesystem::create_directories(host.HostPath("/Home/Local/B/mine"));
        Items items(true);
        items.Add("", "A", true);
        // A move to the phone's storage is a copy and a removal: its files take blocks.
        char destination[] = "hom:///B";
        ASSERT_TRUE(Start(operation, destination, &items.list));
        const std::string landed = host.HostPath("/Home/Local/B/A");
        for (int i = 0; i < 200 && !std::filesystem::exists(landed + "/sub/two.docx.dvpart"); ++i) {
            host.Advance(1);
        }
        ASSERT_TRUE(std::filesystem::exists(landed + "/sub/two.docx.dvpart"));
        host.Call([&] { self->CancelCommand(); });
        EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultCancelled);
        EXPECT_FALSE(std::filesystem::exists(landed + "/sub/deep"));
        EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/Local/B/mine"))) << "the user's folder stays";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::exists(landed) ? landed : host.HostPath("/Home/Local/B/mine"))) {
            EXPECT_FALSE(entry.is_directory() && std::filesystem::is_empty(entry.path())) << entry.path();
        }
        EXPECT_TRUE(std::filesystem::exists(Card("A/sub/deep/empty"))) << "the source's folders stay";
        for (const std::string name : {"one.txt", "sub/two.docx"}) {
            EXPECT_TRUE(std::filesystem::exists(Card("A/" + name)) || std::filesystem::exists(landed + "/" + name))
                << name << " lost";
        }
    }
}

// A run that ends with every file where it goes keeps the folders it made, empty ones among
// them: a copied or moved tree of empty folders (its run copies no file) is whole there.
TEST_F(FileOperator, ATreeOfEmptyFoldersCopiedOrMovedIsWholeWhereItWent)
{
    for (int operation : {dvFileOperator::kOperateCopy, dvFileOperator::kOperateMove}) {
        SCOPED_TRACE(operation);
        std::filesystem::remove_all(Card(""));
        FolderOnCard("E/x/y");
        FolderOnCard("B");
        Items items(true);
        items.Add("", "E", true);
        char destination[] = "sdc:///B";
        EXPECT_NE(Run(operation, destination, &items.list), dvFileOperator::kResultFailed);
        EXPECT_EQ(Tree("B"), "E/;E/x/;E/x/y/\n");
    }
}

TEST_F(FileOperator, ARefusedWriteAtAnyStepOfACopyFailsItWithNoPartialFile)
{
    Items items(true);
    items.Add("", "A", true);
    char destination[] = "sdc:///B";
    const int failures = SweepWriteFaults(
        [this] {
            std::filesystem::remove_all(Card("B"));
            PutTree();
            PutHiddenEntries();
        },
        [&] { return Run(dvFileOperator::kOperateCopy, destination, &items.list); },
        [this](long step) {
            // Whatever is there is whole: a file of the source tree with the source's bytes.
            const std::string left = Tree("B");
            for (const char* part : {".dvpart", ".dvold"}) {
                EXPECT_EQ(left.find(part), std::string::npos) << step << ": " << left;
            }
            const std::string bare = FoldersHoldingNoFile("B");
            EXPECT_TRUE(bare == "\n" || bare == ".\n") << step << ": the folders it made and left empty go: " << bare;
            for (const std::string name : {"one.txt", "sub/two.docx", ".notes", "sub/.cache/state"}) {
                if (std::filesystem::exists(Card("B/A/" + name))) {
                    EXPECT_EQ(std::filesystem::file_size(Card("B/A/" + name)),
                              std::filesystem::file_size(Card("A/" + name)))
                        << step;
                }
            }
        });
    EXPECT_GT(failures, 3) << "each file's writes, flush, rename and folder flush";
    EXPECT_TRUE(SameTrees("A", "B/A"));
}

// A move refused at any step fails with no file lost: each file of the tree is whole where
// it was or where it went, and no temporary file is left; on the card and from the card to
// the phone's storage, where a move is a copy.
TEST_F(FileOperator, ARefusedWriteAtAnyStepOfAMoveLosesNoFile)
{
    Items items(true);
    items.Add("", "A", true);
    const std::map<std::string, uintmax_t> sizes = {
        {"one.txt", 4},
        {"sub/two.docx", dvFileOperator::kCopyBlock + dvFileOperator::kCopyBlock / 2},
        {".notes", 5},
        {"sub/.cache/state", 2},
    };
    for (const std::string to : {"sdc:///B", "hom:///B"}) {
        SCOPED_TRACE(to);
        const std::string landed = to == "sdc:///B" ? Card("B") : host.HostPath("/Home/Local/B");
        std::string destination = to;
        const int failures = SweepWriteFaults(
            [&] {
                std::filesystem::remove_all(Card("A"));
                std::filesystem::remove_all(landed);
                PutTree();
                PutHiddenEntries();
                std::filesystem::create_directories(landed);
            },
            [&] { return Run(dvFileOperator::kOperateMove, destination.data(), &items.list); },
            [&](long step) {
                // The names the walk finds, not their whole paths: the test folder's own path
                // may hold ".dv" (a temporary folder "vorn-tests.dvXXXX").
                for (const std::string& top : {Card(""), landed}) {
                    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
                        EXPECT_EQ(entry.path().filename().string().find(".dv"), std::string::npos)
                            << step << ": " << entry.path();
                    }
                }
                // Each folder of the tree is where it was or where it went, and only there when
                // it holds no file: the folders the move made and left empty go.
                for (const std::string folder : {"", "/sub", "/sub/deep", "/sub/deep/empty", "/sub/.cache"}) {
                    const bool there = std::filesystem::exists(Card("A" + folder));
                    const bool went = std::filesystem::exists(landed + "/A" + folder);
                    EXPECT_TRUE(there || went) << step << ": A" << folder << " lost";
                    const bool holdsAFile =
                        went && std::any_of(std::filesystem::recursive_directory_iterator(landed + "/A" + folder), {},
                                            [](const auto& e) { return e.is_regular_file(); });
                    EXPECT_FALSE(there && went && !holdsAFile) << step << ": A" << folder << " made and left empty";
                }
                for (const auto& [name, size] : sizes) {
                    const bool there = std::filesystem::exists(Card("A/" + name));
                    const std::string moved = landed + "/A/" + name;
                    EXPECT_TRUE(there || std::filesystem::exists(moved)) << step << ": " << name << " lost";
                    if (!there && std::filesystem::exists(moved)) {
                        EXPECT_EQ(std::filesystem::file_size(moved), size) << step;
                    }
                }
            });
        EXPECT_GT(failures, 1);
        EXPECT_FALSE(std::filesystem::exists(Card("A")));
        EXPECT_TRUE(std::filesystem::exists(landed + "/A/sub/deep/empty"));
        for (const auto& [name, size] : sizes) {
            EXPECT_EQ(std::filesystem::file_size(landed + "/A/" + name), size) << name;
        }
    }
}

TEST_F(FileOperator, ARefusedWriteAtAnyStepOfABackupKeepsTheOlderBackup)
{
    char document[] = "sdc:///docs/a.docx";
    tqVoidList callers;
    const int failures = SweepWriteFaults(
        [this] {
            PutCard("docs/a.docx", std::string(dvFileOperator::kCopyBlock + 1, 'n'));
            PutCard("docs/a_backup.docx", "older");
        },
        [&] { return Run(dvFileOperator::kOperateBackup, document, &callers); },
        [this](long step) { EXPECT_EQ(Tree("docs"), "a.docx 655361;a_backup.docx 5\n") << step; });
    EXPECT_GT(failures, 2);
    EXPECT_EQ(Tree("docs"), "a.docx 655361;a_backup.docx 655361\n");
}

TEST_F(FileOperator, ARefusedStepOfARenameOrANewFolderLeavesTheOldState)
{
    char from[] = "sdc:///R/report.docx";
    char to[] = "sdc:///R/final.docx";
    const int renames = SweepWriteFaults(
        [this] {
            std::filesystem::remove_all(Card("R"));
            PutCard("R/report.docx", "r");
        },
        [&] { return Run(dvFileOperator::kOperateRenameFile, from, to); },
        [this](long step) { EXPECT_EQ(Tree("R"), "report.docx 1\n") << step; });
    EXPECT_GE(renames, 1);
    char folder[] = "sdc:///N/New";
    const int folders = SweepWriteFaults(
        [this] {
            std::filesystem::remove_all(Card("N"));
            FolderOnCard("N");
        },
        [&] { return Run(dvFileOperator::kOperateCreateFolder, folder, nullptr); },
        [this](long step) { EXPECT_EQ(Tree("N"), "\n") << step; });
    EXPECT_GE(folders, 1);
    EXPECT_EQ(Tree("N"), "New/\n");
}

}  // namespace

namespace {

// A card with room for 1.5 MiB, a 1 MiB file on it: a second copy does not fit.
class FullCard : public FileOperator {
protected:
    FullCard() : FileOperator("[storage]\nStoragecard=1572864\n") {}

    void SetUp() override
    {
        FileOperator::SetUp();
        PutCard("A/big.bin", std::string(1 << 20, 'b'));
        PutCard("B/big.bin", "old");
        FolderOnCard("C");
        std::filesystem::create_directories(host.HostPath("/Home/Local/H"));
        std::ofstream(host.HostPath("/Home/Local/H/home.bin"), std::ios::binary) << std::string(1 << 20, 'h');
        host.Call([] { Kwd::Host::Device::FilesChanged(); });
        before = Tree("");
    }

    std::string before;
};

// Whatever the operation, a card without room for its file fails it (result 3) and leaves
// every file as it was: no partial file, the replaced one and a moved source kept.
TEST_F(FullCard, AnOperationWithoutRoomFailsAndLeavesEveryFile)
{
    Items fromCard(true);
    fromCard.Add("A", "big.bin", false);
    Items fromHome(true);
    auto* home = static_cast<_tagDVA_COPYITEM*>(common_IHeapInl_Alloc(sizeof(_tagDVA_COPYITEM)));
    *home = _tagDVA_COPYITEM{dvUtil::strDuplicate("hom:///H/home.bin"), nullptr, Entry("home.bin", false), 0};
    fromHome.list.AddTail(home);
    char intoC[] = "sdc:///C";
    char intoB[] = "sdc:///B";
    char document[] = "sdc:///A/big.bin";
    tqVoidList callers;
    EXPECT_EQ(Run(dvFileOperator::kOperateCopy, intoC, &fromCard.list), dvFileOperator::kResultFailed);
    EXPECT_EQ(Run(dvFileOperator::kOperateMove, intoC, &fromHome.list), dvFileOperator::kResultFailed);
    EXPECT_EQ(Run(dvFileOperator::kOperateBackup, document, &callers), dvFileOperator::kResultFailed);
    // Moved over B's file with the user's leave to replace it.
    ASSERT_TRUE(Start(dvFileOperator::kOperateMove, intoB, &fromCard.list));
    host.Advance(200);
    host.Call([&] { self->AnswerFileOverwrite(true, false); });
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultFailed);
    EXPECT_EQ(Tree(""), before);
    EXPECT_EQ(std::filesystem::file_size(host.HostPath("/Home/Local/H/home.bin")), 1u << 20);
}
}  // namespace

// The engine's book-clip file around the file operator: records laid out as the engine writes
// them, read back byte for byte after each operation.
class BookClipsFollowFiles : public FileOperator {
protected:
    using FileOperator::FileOperator;

    struct Clip {
        std::string path;
        std::string name;
        bool operator==(const Clip& other) const { return path == other.path && name == other.name; }
    };

    static std::string Record(const Clip& clip, const std::string& signature = kBookClipSignature)
    {
        std::string record(kBookClipRecordSize, '\0');
        signature.copy(record.data(), sizeof(kBookClipSignature) - 1);
        std::memcpy(record.data() + 24, clip.path.data(), clip.path.size());
        std::memcpy(record.data() + 24 + kBookmarkPathSize, clip.name.data(), clip.name.size());
        // The reading position, which nothing but the engine reads: bytes that must come back.
        for (int i = 0; i < dvBookClipItem::kPositionSize; ++i) {
            record[1304 + i] = static_cast<char>(0xF0 + i);
        }
        return record;
    }

    void PutClips(const std::string& bytes)
    {
        host.Call(
            [&bytes] { ASSERT_TRUE(palfile::SaveWhole(dvBookClipHelper::kClipFile, bytes.data(), bytes.size())); });
    }
    void PutClips(const std::vector<Clip>& clips)
    {
        std::string bytes;
        for (const Clip& clip : clips) {
            bytes += Record(clip);
        }
        PutClips(bytes);
    }

    // The clips in file order; every record must be whole, signed and carry its position.
    std::vector<Clip> Clips()
    {
        std::string bytes;
        host.Call([&bytes] {
            uint32_t size = 0;
            char* read = palfile::ReadWhole(dvBookClipHelper::kClipFile, 1U << 20, &size);
            bytes.assign(read != nullptr ? read : "", size);
            common_IHeapInl_Free(read);
        });
        EXPECT_EQ(bytes.size() % kBookClipRecordSize, 0U);
        std::vector<Clip> clips;
        for (size_t at = 0; at + kBookClipRecordSize <= bytes.size(); at += kBookClipRecordSize) {
            const std::string record = bytes.substr(at, kBookClipRecordSize);
            EXPECT_EQ(record.compare(0, sizeof(kBookClipSignature), kBookClipSignature, sizeof(kBookClipSignature)), 0);
            const Clip clip{record.substr(24, kBookmarkPathSize).c_str(),
                            record.substr(24 + kBookmarkPathSize, kBookClipNameSize).c_str()};
            EXPECT_EQ(record, Record(clip)) << "every byte of a record but its path stays";
            clips.push_back(clip);
        }
        return clips;
    }
};

TEST_F(BookClipsFollowFiles, AMovedFileTakesItsClipsAndOthersStay)
{
    PutCard("A/a.docx", "a");
    PutCard("A/b.docx", "b");
    FolderOnCard("B");
    PutClips({{"sdc:///A/a.docx", "one"}, {"sdc:///A/b.docx", "other"}, {"sdc:///A/a.docx", "two"}});
    Items items(true);
    items.Add("A", "a.docx", false);
    char destination[] = "sdc:///B";
    ASSERT_EQ(Run(dvFileOperator::kOperateMove, destination, &items.list), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Clips(), (std::vector<Clip>{
                           {"sdc:///B/a.docx", "one"}, {"sdc:///A/b.docx", "other"}, {"sdc:///B/a.docx", "two"}}));
    // The engine finds the same file and takes every record of it as its own.
    host.Call([] {
        const porting::FileBackEnd* before = porting::FileBackEndInUse();
        framework::UsePalFileBackEnd();
        EXPECT_EQ(moveBookclipforFile(nullptr, nullptr, "sdc:///B/a.docx", "sdc:///C/a.docx"), 0);
        porting::UseFileBackEnd(before);
    });
    EXPECT_EQ(Clips(), (std::vector<Clip>{
                           {"sdc:///C/a.docx", "one"}, {"sdc:///A/b.docx", "other"}, {"sdc:///C/a.docx", "two"}}));
}

TEST_F(BookClipsFollowFiles, AFolderMovedOrRenamedTakesTheClipsOfItsFiles)
{
    PutCard("A/sub/a.docx", "a");
    FolderOnCard("B");
    PutCard("R/r.docx", "r");
    PutClips({{"sdc:///A/sub/a.docx", "deep"}, {"sdc:///R/r.docx", "renamed"}});
    Items items(true);
    items.Add("", "A", true);
    char destination[] = "sdc:///B";
    ASSERT_EQ(Run(dvFileOperator::kOperateMove, destination, &items.list), dvFileOperator::kResultSuccess);
    char from[] = "sdc:///R/r.docx";
    char to[] = "sdc:///R/s.docx";
    ASSERT_EQ(Run(dvFileOperator::kOperateRenameFile, from, to), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Clips(), (std::vector<Clip>{{"sdc:///B/A/sub/a.docx", "deep"}, {"sdc:///R/s.docx", "renamed"}}));
}

// Copying over an existing document replaces its clips by copies of the source's, appended.
TEST_F(BookClipsFollowFiles, ACopyOverADocumentReplacesItsClipsByCopiesOfTheSources)
{
    PutCard("A/a.docx", "a");
    PutCard("B/a.docx", "old");
    PutClips({{"sdc:///B/a.docx", "stale"}, {"sdc:///A/a.docx", "one"}, {"sdc:///A/a.docx", "two"}});
    Items items(true);
    items.Add("A", "a.docx", false);
    char destination[] = "sdc:///B";
    ASSERT_TRUE(Start(dvFileOperator::kOperateCopy, destination, &items.list));
    host.Advance(200);
    host.Call([this] { self->AnswerFileOverwrite(true, false); });
    ASSERT_EQ(AwaitEnd(), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Clips(), (std::vector<Clip>{{"sdc:///A/a.docx", "one"},
                                          {"sdc:///A/a.docx", "two"},
                                          {"sdc:///B/a.docx", "one"},
                                          {"sdc:///B/a.docx", "two"}}));
}

TEST_F(BookClipsFollowFiles, ADeletedFileTakesItsClipsAlongAndABadRecordIsDropped)
{
    PutCard("A/a.docx", "a");
    PutCard("A/b.docx", "b");
    PutClips(Record({"sdc:///A/a.docx", "gone"}) + Record({"sdc:///A/b.docx", "bad"}, "Quenlith_BookClip_V3.50") +
             Record({"sdc:///A/b.docx", "kept"}) + std::string(100, 'x'));
    Items items(false);
    items.Add("A", "a.docx", false);
    ASSERT_EQ(Run(dvFileOperator::kOperateDelete, &items.list, nullptr), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Clips(), (std::vector<Clip>{{"sdc:///A/b.docx", "kept"}}));
}

// An operation that touches no clipped document leaves the file as it was, byte for byte, and
// makes none where there was none.
TEST_F(BookClipsFollowFiles, AnOperationOnUnclippedFilesLeavesTheFileAlone)
{
    PutCard("A/a.docx", "a");
    PutCard("A/b.docx", "b");
    const std::string odd = Record({"sdc:///A/b.docx", "kept"}) + std::string(7, 'x');
    PutClips(odd);
    Items items(false);
    items.Add("A", "a.docx", false);
    ASSERT_EQ(Run(dvFileOperator::kOperateDelete, &items.list, nullptr), dvFileOperator::kResultSuccess);
    std::string bytes;
    host.Call([&bytes] {
        uint32_t size = 0;
        char* read = palfile::ReadWhole(dvBookClipHelper::kClipFile, 1U << 20, &size);
        bytes.assign(read != nullptr ? read : "", size);
        common_IHeapInl_Free(read);
    });
    EXPECT_EQ(bytes, odd);
}

// The helper on its own: answers with no clips, a document copied onto itself, and the
// engine's most records after copies.
TEST_F(BookClipsFollowFiles, TheHelperAnswersZeroWithoutClipsAndKeepsAtMostTheEnginesRecords)
{
    host.Call([] {
        dvBookClipHelper none;
        EXPECT_EQ(none.MoveBookClipItem("a", "b"), 0);
        EXPECT_EQ(none.CopyBookClipItem("a", "b"), 0);
        EXPECT_EQ(none.DeleteBookClipItem("a"), 0);
    });
    EXPECT_TRUE(Clips().empty());
    std::vector<Clip> many;
    for (int i = 0; i < kBookClipMaxRecords; ++i) {
        many.push_back({i % 2 == 0 ? "sdc:///a" : "sdc:///b", "c" + std::to_string(i)});
    }
    PutClips(many);
    host.Call([] {
        dvBookClipHelper clips;
        EXPECT_EQ(clips.CopyBookClipItem("sdc:///a", "sdc:///a"), 1);
        EXPECT_EQ(clips.Items().size(), static_cast<size_t>(kBookClipMaxRecords)) << "copied onto itself";
        EXPECT_EQ(clips.CopyBookClipItem("sdc:///a", "sdc:///c"), 1);
        EXPECT_EQ(clips.MoveBookClipItem("sdc:///b", std::string(2000, 'p').c_str()), 1);
    });
    const std::vector<Clip> after = Clips();
    ASSERT_EQ(after.size(), static_cast<size_t>(kBookClipMaxRecords));
    EXPECT_EQ(after.front().name, "c50") << "the oldest gave way";
    EXPECT_EQ(after.back(), (Clip{"sdc:///c", "c98"}));
    EXPECT_EQ(after[1].path, std::string(kBookmarkPathSize - 1, 'p')) << "a long path is cut to the field";
}

// A helper's write whose rename failed leaves the clips under the twin's name alone: the next
// operation's helper takes them up, rather than finding no file and leaving the moved
// document's clips behind.
TEST_F(BookClipsFollowFiles, TheNextHelperTakesUpClipsAWriteLeftUnderTheTwinsName)
{
    const std::vector<Clip> old{{"sdc:///A/a.docx", "one"}, {"sdc:///A/b.docx", "two"}};
    int leftAlone = 0;
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 40) << "the write never succeeds";
        PutClips(old);
        long taken = 0;
        bool named = true;
        host.Call([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            {
                dvBookClipHelper clips;
                clips.MoveBookClipItem("sdc:///A/a.docx", "sdc:///B/a.docx");
            }
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            named = common::Succeeded(pl_IFileMgr_IsExist(dvBookClipHelper::kClipFile));
        });
        if (step > taken) {
            break;
        }
        if (named) {
            continue;
        }
        ++leftAlone;
        host.Call([] {
            dvBookClipHelper clips;
            EXPECT_EQ(clips.MoveBookClipItem("sdc:///A/b.docx", "sdc:///C/b.docx"), 1);
        });
        EXPECT_EQ(Clips(), (std::vector<Clip>{{"sdc:///B/a.docx", "one"}, {"sdc:///C/b.docx", "two"}}))
            << "failed at step " << step;
    }
    EXPECT_GT(leftAlone, 0) << "a failed rename leaves the clips only under the twin's name";
}

// A renamed folder takes the clips of every document under it, at any depth; a folder whose
// name only begins with the old one keeps its own.
TEST_F(BookClipsFollowFiles, ARenamedFolderTakesTheClipsOfTheDocumentsUnderIt)
{
    PutCard("R/sub/r.docx", "r");
    PutCard("R/q.docx", "q");
    PutCard("Rx/r.docx", "x");
    PutClips({{"sdc:///R/sub/r.docx", "deep"},
              {"sdc:///Rx/r.docx", "beside"},
              {"sdc:///R/q.docx", "near"},
              {"sdc:///R", "the folder's own name"}});
    char from[] = "sdc:///R";
    char to[] = "sdc:///S";
    ASSERT_EQ(Run(dvFileOperator::kOperateRenameFile, from, to), dvFileOperator::kResultSuccess);
    EXPECT_EQ(Clips(), (std::vector<Clip>{{"sdc:///S/sub/r.docx", "deep"},
                                          {"sdc:///Rx/r.docx", "beside"},
                                          {"sdc:///S/q.docx", "near"},
                                          {"sdc:///S", "the folder's own name"}}));
}
