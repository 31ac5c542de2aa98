// The manage, import and export forms on a device over the file manager, driven through
// their check buttons, buttons and folder choosers: three files ticked and deleted, files
// copied into the card and folders out of it, each leaving the trees Python's filecmp
// expects; ticking and select-all; the buttons a location allows; a move into its own
// folder; and a copy, move or delete that fails midway, which tells so and loses nothing.
#include "file_manager_fixture.h"
#include "file_trees.h"
#include "ui/dvExportFiles.h"
#include "ui/dvExportSelectFolder.h"
#include "ui/dvFileUtils.h"
#include "ui/dvImportFiles.h"
#include "ui/dvManageFiles.h"
#include "ui/dvSelectFolder.h"
#include "ui/dvWndManager.h"

namespace {

using file_manager_fixture::FileManager;
using Kwd::Host::WriteFaults;

class MultiSelect : public FileManager {
protected:
    using FileManager::FileManager;

    // The local folder "Work" with three text files, a picture, and a folder holding one.
    void PutWork()
    {
        Put(Local("Work/a.txt"), std::string(300, 'a'));
        Put(Local("Work/b.txt"), std::string(kOneAndAHalfBlocks, 'b'));
        Put(Local("Work/c.txt"), "c");
        Put(Local("Work/d.jpg"), "jpeg");
        Put(Local("Work/F/inner.txt"), "inner");
        host.Call([] { dvFileNavigator::instance()->NavigateToAbsoluteFolder("hom:///Work"); });
    }
    static constexpr size_t kOneAndAHalfBlocks = dvFileOperator::kCopyBlock * 3 / 2;

    // The form the options menu item opens.
    template <class Form>
    Form* Open(const char* item)
    {
        dvButtonWidget menu;
        menu.SetID(item);
        Form* form = nullptr;
        host.Call([&] {
            EXPECT_EQ(files->OnMenuClicked(menu), 1);
            form = dynamic_cast<Form*>(manager->GetActiveForm());
        });
        EXPECT_NE(form, nullptr) << item;
        return form;
    }
    static dvWidget* RowOf(const dvMultiSelectFiles* form, const std::string& name)
    {
        const dvListView* rows = form->GetList();
        for (unsigned long i = 0; rows != nullptr && i < rows->GetItemNum(); ++i) {
            if (Utf8(rows->GetItem(i)->FindWidgetById("FileName")) == name) {
                return rows->GetItem(i);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    static void Tick(const dvMultiSelectFiles* form, const std::string& name)
    {
        dvWidget* row = RowOf(form, name);
        dvWidget* check = row != nullptr ? row->FindWidgetById("CheckButton") : nullptr;
        ASSERT_NE(check, nullptr) << name;
        check->OnClick();
    }
    static void Press(const dvMultiSelectFiles* form, const char* id)
    {
        dvWidget* button = form->GetButton(id);
        ASSERT_NE(button, nullptr) << id;
        button->OnClick();
    }
    static bool Enabled(const dvMultiSelectFiles* form, const char* id)
    {
        const dvWidget* button = form->GetButton(id);
        return button != nullptr && button->IsEnabled();
    }
    // The folder chooser in front: down through `path`'s folders, then its select button.
    template <class Chooser>
    void Choose(const std::vector<std::string>& path, int tab = 0)
    {
        auto* chooser = dynamic_cast<Chooser*>(manager->GetActiveForm());
        ASSERT_NE(chooser, nullptr) << "no chooser in front";
        if (auto* tabs = dynamic_cast<dvTabView*>(chooser->GetContent()); tabs != nullptr && tab != 0) {
            tabs->SelectTab(static_cast<unsigned>(tab));
        }
        for (const std::string& folder : path) {
            const dvListView* rows = nullptr;
            if constexpr (std::is_same_v<Chooser, dvSelectFolder>) {
                rows = chooser->GetPane().GetList();
            } else {
                rows = chooser->GetPane(static_cast<dvExportSelectFolder::eTab>(tab)).GetList();
            }
            bool found = false;
            for (unsigned long i = 0; rows != nullptr && i < rows->GetItemNum() && !found; ++i) {
                if (Utf8(rows->GetItem(i)->FindWidgetById("FileName")) == folder) {
                    rows->GetItem(i)->OnClick();
                    found = true;
                }
            }
            ASSERT_TRUE(found) << folder;
        }
        dvViewGroup* bottom = chooser->GetView()->FindViewGroupById("bottom_layout");
        dvWidget* select = bottom->FindViewGroupById("bottom_button_layout")->FindWidgetById("bottom_select_button");
        select->OnClick();
    }
    // The pristine tree beside the device's storages, for filecmp to judge against.
    std::string Pristine(const std::string& name) const { return host.HostPath("/Storagecard/pristine/" + name); }
    void Keep(const std::string& from, const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::path(Pristine(name)).parent_path());
        std::filesystem::copy(from, Pristine(name), std::filesystem::copy_options::recursive);
    }
    // The export form: a.txt and b.txt of "Work" ticked and copied to the card's "Out", the
    // `failing`th write step from the choice on failing (0: none).
    void ExportAAndBToOut(long failing = 0)
    {
        auto* exporting = Open<dvExportFiles>("export");
        ASSERT_NE(exporting, nullptr);
        host.Call([&] {
            Tick(exporting, "a.txt");
            Tick(exporting, "b.txt");
            Press(exporting, "export_btn");
            WriteFaults::FailAt(failing);
            Choose<dvExportSelectFolder>({"Out"}, dvExportSelectFolder::kExternalTab);
        });
    }
    // The clock stepped until the form went, and what its dismissal toasted.
    std::string Outcome()
    {
        RunOperator();
        host.Advance(40);
        std::string told;
        host.Call([&] { told = Toast(); });
        return told;
    }
};

TEST_F(MultiSelect, ThreeFilesTickedAndDeletedLeaveTheRestAsFilecmpExpects)
{
    PutWork();
    Keep(Local("Work"), "expected");
    for (const char* gone : {"a.txt", "b.txt", "d.jpg"}) {
        std::filesystem::remove(Pristine(std::string("expected/") + gone));
    }
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    host.Call([&] {
        EXPECT_FALSE(Enabled(form, "delete_btn")) << "nothing ticked yet";
        for (const char* name : {"a.txt", "b.txt", "d.jpg"}) {
            Tick(form, name);
        }
        EXPECT_EQ(form->GetTickedCount(), 3);
        Press(form, "delete_btn");
        ASSERT_NE(form->GetDeleteConfirm(), nullptr);
        Click(form->GetDeleteConfirm(), "positive");
        EXPECT_NE(form->GetProgressDialog(), nullptr);
    });
    EXPECT_EQ(Outcome(), "Deleted.");
    host.Call([&] { EXPECT_EQ(files->GetManageFiles(), nullptr) << "the form closed itself"; });
    EXPECT_TRUE(file_trees::SameTrees(Local("Work"), Pristine("expected")))
        << file_trees::HostTree(Local("Work")) << " against " << file_trees::HostTree(Pristine("expected"));
}

TEST_F(MultiSelect, FilesExportedIntoTheCardAndFoldersImportedOutOfItMatchTheirSources)
{
    PutWork();
    Folder(Card("Out"));
    ExportAAndBToOut();
    EXPECT_EQ(Outcome(), "Copied.");
    Keep(Local("Work/a.txt"), "out/a.txt");
    Keep(Local("Work/b.txt"), "out/b.txt");
    EXPECT_TRUE(file_trees::SameTrees(Card("Out"), Pristine("out"))) << file_trees::HostTree(Card("Out"));

    Put(Card("In/x.txt"), std::string(kOneAndAHalfBlocks, 'x'));
    Put(Card("In/Sub/y.txt"), "y");
    Put(Card("z.txt"), "z");
    Folder(Local("Dest"));
    auto* importing = Open<dvImportFiles>("import");
    ASSERT_NE(importing, nullptr);
    host.Call([&] {
        auto* tabs = dynamic_cast<dvTabView*>(importing->GetContent());
        ASSERT_NE(tabs, nullptr);
        tabs->SelectTab(1u);
        EXPECT_EQ(dvFileNavigator::instance()->GetMemoryLocationMode(), dvFileNavigator::kLocationMemoryCard);
        Tick(importing, "In");
        Tick(importing, "z.txt");
        Press(importing, "import_btn");
        Choose<dvSelectFolder>({"Dest"});
    });
    EXPECT_EQ(Outcome(), "Imported.");
    host.Call([&] {
        EXPECT_EQ(dvFileNavigator::instance()->GetMemoryLocationMode(), dvFileNavigator::kLocationLocal)
            << "back in the phone's storage";
    });
    Keep(Card("In"), "dest/In");
    Keep(Card("z.txt"), "dest/z.txt");
    EXPECT_TRUE(file_trees::SameTrees(Local("Dest"), Pristine("dest"))) << file_trees::HostTree(Local("Dest"));
}

TEST_F(MultiSelect, ImportBrowsesIntoFoldersAndUpWithThePathToasted)
{
    Put(Card("In/Sub/y.txt"), "y");
    auto* importing = Open<dvImportFiles>("import");
    ASSERT_NE(importing, nullptr);
    host.Call([&] {
        dynamic_cast<dvTabView*>(importing->GetContent())->SelectTab(1u);
        RowOf(importing, "In")->OnClick();
        EXPECT_STREQ(dvFileNavigator::instance()->GetCurrentFolder(), "sdc:///In");
        ASSERT_NE(importing->GetEntry(0), nullptr);
        EXPECT_TRUE(IsDvaUpEntry(*importing->GetEntry(0))) << "the up entry shows";
        EXPECT_EQ(RowOf(importing, "..")->FindWidgetById("CheckButton"), nullptr) << "and is not ticked";
        RowOf(importing, "..")->OnClick();
        EXPECT_STREQ(dvFileNavigator::instance()->GetCurrentFolder(), "sdc:///");
        tqWString shown;
        dvFileUtils::ResourceConvertPath(shown, "sdc:///");
        std::string path;
        for (const uint16_t* p = shown.GetWStr(); *p != 0; ++p) {
            path += static_cast<char>(*p);
        }
        EXPECT_EQ(Toast(), path);
    });
}

TEST_F(MultiSelect, SelectAllTicksAllThenNoneAndTickingEveryFileByHandIsAll)
{
    PutWork();
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    host.Call([&] {
        EXPECT_EQ(form->GetEntryCount(), 5) << "the folder too, no up entry";
        Tick(form, "c.txt");
        Press(form, "selectall_btn");
        EXPECT_EQ(form->GetTickedCount(), 5);
        EXPECT_TRUE(form->IsAllSelected());
        EXPECT_TRUE(RowOf(form, "F")->FindWidgetById("CheckButton")->IsSelected());
        Press(form, "selectall_btn");
        EXPECT_EQ(form->GetTickedCount(), 0);
        for (const char* id : {"move_btn", "copy_btn", "delete_btn"}) {
            EXPECT_FALSE(Enabled(form, id)) << id;
        }
        EXPECT_TRUE(Enabled(form, "selectall_btn"));
        form->Close();
    });
    host.Advance(40);
    auto* exporting = Open<dvExportFiles>("export");
    ASSERT_NE(exporting, nullptr);
    host.Call([&] {
        EXPECT_EQ(exporting->GetEntryCount(), 4) << "files only";
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            Tick(exporting, name);
            EXPECT_FALSE(exporting->IsAllSelected());
        }
        Tick(exporting, "d.jpg");
        EXPECT_TRUE(exporting->IsAllSelected()) << "every file by hand";
        Press(exporting, "selectall_btn");
        EXPECT_EQ(exporting->GetTickedCount(), 0) << "so select-all unticks";
        EXPECT_FALSE(RowOf(exporting, "a.txt")->FindWidgetById("CheckButton")->IsSelected());
    });
}

TEST_F(MultiSelect, OnTheCardOnlyCopyIsOfferedAndAMoveIntoItsOwnFolderIsRefused)
{
    Put(Card("c.txt"), "c");
    host.Call([] { dvFileNavigator::instance()->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard); });
    auto* card = Open<dvManageFiles>("manage_files");
    ASSERT_NE(card, nullptr);
    host.Call([&] {
        Tick(card, "c.txt");
        EXPECT_TRUE(Enabled(card, "copy_btn"));
        EXPECT_FALSE(Enabled(card, "move_btn"));
        EXPECT_FALSE(Enabled(card, "delete_btn"));
        card->Close();
        dvFileNavigator::instance()->SetMemoryLocationMode(dvFileNavigator::kLocationLocal);
    });
    host.Advance(40);
    PutWork();
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    host.Call([&] {
        Tick(form, "a.txt");
        Press(form, "move_btn");
        EXPECT_EQ(form->GetPendingAction(), dvManageFiles::kPendingMove);
        Choose<dvSelectFolder>({"Work"});
        EXPECT_EQ(Toast(), "The files are already in this folder.");
        EXPECT_NE(dynamic_cast<dvSelectFolder*>(manager->GetActiveForm()), nullptr) << "the chooser stays";
        EXPECT_EQ(form->GetProgressDialog(), nullptr);
    });
    host.Advance(40);
    EXPECT_TRUE(std::filesystem::exists(Local("Work/a.txt")));
}

// "Show extensions" on shows a file's extension here as in My Files (the rows had it the
// other way round); off hides it.
TEST_F(MultiSelect, ShowExtensionsShowsThemAsInMyFiles)
{
    PutWork();
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    host.Call([&] {
        EXPECT_NE(RowOf(form, "a.txt"), nullptr);
        dvConfig::instance()->SetSettingValue(kDvaShowExtension, static_cast<uint8_t>(0));
        form->SetListItems();
        EXPECT_NE(RowOf(form, "a"), nullptr);
        EXPECT_NE(RowOf(form, "F"), nullptr) << "folders whole";
    });
}

// A copy that fails at any write or flush tells "Could not copy." and loses nothing: the
// sources stay as they were, and what reached the card is whole.
TEST_F(MultiSelect, AnExportFailingAtAnyStepTellsSoAndLosesNothing)
{
    PutWork();
    Keep(Local("Work"), "work");
    long step = 1;
    for (; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::filesystem::remove_all(Card("Out"));
        Folder(Card("Out"));
        ExportAAndBToOut(step);
        const std::string told = Outcome();
        host.Call([] { WriteFaults::FailAt(0); });
        EXPECT_TRUE(file_trees::SameTrees(Local("Work"), Pristine("work"))) << "the sources untouched";
        for (const auto& entry : std::filesystem::directory_iterator(Card("Out"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(entry.is_regular_file()) << name;
            EXPECT_TRUE(name == "a.txt" || name == "b.txt") << "no part left: " << name;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), std::filesystem::file_size(Local("Work/" + name)))
                << name << " whole";
        }
        if (told == "Copied.") {
            break;
        }
        EXPECT_EQ(told, "Could not copy.");
    }
    EXPECT_GT(step, 3) << "the copies took several steps";
    EXPECT_LT(step, 40) << "the export never got through";
}

// A move failing at any step of its copies, flushes, renames or removals tells "Moving
// failed." and loses no file: each of the ticked files and the folder's is, whole, at its old
// place or its new one.
TEST_F(MultiSelect, AMoveFailingAtAnyStepLosesNoFile)
{
    PutWork();
    Keep(Local("Work"), "work");
    host.Call([] { WriteFaults::CountRemovals(true); });
    long step = 1;
    for (; step < 60; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::filesystem::remove_all(Local("Work"));
        std::filesystem::remove_all(Local("Dest"));
        std::filesystem::copy(Pristine("work"), Local("Work"), std::filesystem::copy_options::recursive);
        Folder(Local("Dest"));
        Relist();
        auto* form = Open<dvManageFiles>("manage_files");
        ASSERT_NE(form, nullptr);
        host.Call([&] {
            for (const char* name : {"a.txt", "b.txt", "F"}) {
                Tick(form, name);
            }
            Press(form, "move_btn");
            WriteFaults::FailAt(step);
            Choose<dvSelectFolder>({"Dest"});
        });
        const std::string told = Outcome();
        host.Call([] { WriteFaults::FailAt(0); });
        for (const char* name : {"a.txt", "b.txt", "F/inner.txt", "c.txt", "d.jpg"}) {
            const std::string kept = Text(Pristine(std::string("work/") + name));
            const bool here = std::filesystem::exists(Local(std::string("Work/") + name));
            const bool there = std::filesystem::exists(Local(std::string("Dest/") + name));
            EXPECT_TRUE(here || there) << name << " lost";
            EXPECT_TRUE(!here || Text(Local(std::string("Work/") + name)) == kept) << name << " changed in place";
            EXPECT_TRUE(!there || Text(Local(std::string("Dest/") + name)) == kept) << name << " moved short";
        }
        if (told == "Moved.") {
            break;
        }
        EXPECT_EQ(told, "Moving failed.");
    }
    host.Call([] { WriteFaults::CountRemovals(false); });
    EXPECT_GT(step, 5) << "the move took several steps";
    EXPECT_LT(step, 60) << "the move never got through";
    EXPECT_EQ(file_trees::HostTree(Local("Dest")),
              "F/;F/inner.txt 5;a.txt 300;b.txt " + std::to_string(kOneAndAHalfBlocks) + "\n");
}

// A delete that fails at its second removal tells so; what it had not removed is there.
TEST_F(MultiSelect, ADeleteFailingMidwayTellsSoAndKeepsWhatItHadNotRemoved)
{
    PutWork();
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    host.Call([&] {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            Tick(form, name);
        }
        Press(form, "delete_btn");
        WriteFaults::CountRemovals(true);
        WriteFaults::FailAt(2);
        Click(form->GetDeleteConfirm(), "positive");
    });
    EXPECT_EQ(Outcome(), "Could not delete.");
    host.Call([] {
        WriteFaults::FailAt(0);
        WriteFaults::CountRemovals(false);
    });
    int left = 0;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        left += std::filesystem::exists(Local(std::string("Work/") + name)) ? 1 : 0;
    }
    EXPECT_EQ(left, 2) << "one removed before the failure";
    EXPECT_EQ(Text(Local("Work/d.jpg")), "jpeg") << "what was not ticked stays";
    EXPECT_EQ(Text(Local("Work/F/inner.txt")), "inner");
}

// While another operation runs the operator refuses the delete: its progress box closes
// rather than staying with a cancel that would stop the other operation.
TEST_F(MultiSelect, ADeleteTheOperatorRefusesClosesItsBoxAndLeavesTheOtherOperationRunning)
{
    PutWork();
    Put(Local("big.bin"), std::string(dvFileOperator::kCopyBlock * 4, 'g'));
    Folder(Card("Out"));
    auto* form = Open<dvManageFiles>("manage_files");
    ASSERT_NE(form, nullptr);
    struct Quiet final : dvIFileOperatorEventListener {
        int OnFileOperateFinished(int, int result, tqVoidList*) override
        {
            outcome = result;
            return 1;
        }
        int outcome = 0;
    } other;
    char source[] = "hom:///big.bin";
    char destination[] = "sdc:///Out";
    host.Call([&] {
        _tagDVA_COPYITEM item{source, nullptr, {}, 0};
        std::strcpy(item.info.name, "big.bin");
        item.info.size = dvFileOperator::kCopyBlock * 4;
        tqVoidList items;
        items.AddTail(&item);
        ASSERT_EQ(dvFileOperator::instance()->StartCommand(dvFileOperator::kOperateExport, destination, &items, &other),
                  1);
        Tick(form, "a.txt");
        Press(form, "delete_btn");
        Click(form->GetDeleteConfirm(), "positive");
        EXPECT_EQ(form->GetProgressDialog(), nullptr) << "refused: no box left open";
    });
    RunOperator();
    EXPECT_EQ(other.outcome, dvFileOperator::kResultSuccess) << "the other operation ran to its end";
    EXPECT_TRUE(std::filesystem::exists(Local("Work/a.txt")));
}

}  // namespace
