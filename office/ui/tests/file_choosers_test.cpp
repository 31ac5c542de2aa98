// The screens the file screens share, on a device over the file manager: the folder choosers
// going down and up with the path toasted and their select buttons' answers, the properties
// of a file and of a folder as Python's os.stat has them, the sort popup re-listing in the
// order Python sorts os.listdir and os.stat by, and the recent-files list built from the
// recent-file list; My Files' context menu opening them.
#include <set>

#include "file_manager_fixture.h"
#include "common/component_heap.h"
#include "ui/dvExportSelectFolder.h"
#include "ui/dvFileUtils.h"
#include "ui/dvProperty.h"
#include "ui/dvRecentFiles.h"
#include "ui/dvSelectFolder.h"
#include "ui/dvSortByPopup.h"
#include "ui/dvWndManager.h"

namespace {

using file_manager_fixture::FileManager;

// A folder listener answering as told, remembering what it was handed.
struct Chosen final : dvIFolderSelectedEventListener {
    explicit Chosen(int answer) : answer(answer) {}
    int OnFolderSelected(const char* path) override
    {
        ++calls;
        last = path != nullptr ? path : "(null)";
        return answer;
    }
    int answer;
    int calls = 0;
    std::string last;
};

class FileChoosers : public FileManager {
protected:
    using FileManager::FileManager;

    // The names a list's rows show, in order.
    static std::vector<std::string> Names(const dvListView* view)
    {
        std::vector<std::string> names;
        for (unsigned long i = 0; view != nullptr && i < view->GetItemNum(); ++i) {
            names.push_back(Utf8(view->GetItem(i)->FindWidgetById("FileName")));
        }
        return names;
    }
    // Python's view of a host folder's sub-folders, sorted, with ".." first when asked.
    std::set<std::string> FoldersOf(const std::string& folder, bool up) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_directory()) {
                names.insert(entry.path().filename().string());
            }
        }
        if (up) {
            names.insert("..");
        }
        return names;
    }
    // The platform path of a protocol path, as the toasts show it.
    static std::string Shown(const char* path)
    {
        tqWString wide;
        dvFileUtils::ResourceConvertPath(wide, path);
        std::string out;
        for (const uint16_t* p = wide.GetWStr(); p != nullptr && *p != 0; ++p) {
            out += static_cast<char>(*p);
        }
        return out;
    }
    static void Tap(dvListView* view, const std::string& name)
    {
        for (unsigned long i = 0; view != nullptr && i < view->GetItemNum(); ++i) {
            if (Utf8(view->GetItem(i)->FindWidgetById("FileName")) == name) {
                view->GetItem(i)->OnClick();
                return;
            }
        }
        ADD_FAILURE() << "no row " << name;
    }
    static void Press(dvForm* form, const char* id)
    {
        ASSERT_NE(form, nullptr);
        dvWidget* button = nullptr;
        if (dvViewGroup* bottom = form->GetView()->FindViewGroupById("bottom_layout")) {
            if (dvViewGroup* buttons = bottom->FindViewGroupById("bottom_button_layout")) {
                button = buttons->FindWidgetById(id);
            }
        }
        ASSERT_NE(button, nullptr) << id;
        button->OnClick();
    }
    bool IsOpen(const dvForm* form)
    {
        host.Advance(20);  // the deferred close
        bool open = false;
        host.Call([&] { open = manager->GetActiveForm() == form; });
        return open;
    }
};

TEST_F(FileChoosers, TheChooserGoesDownAndUpWithThePathToastedAndStaysOpenWhenRefused)
{
    Folder(Local("Docs/Work"));
    Folder(Local("Docs/Old"));
    Put(Local("Docs/a.txt"), "a");
    Chosen refusing(0);
    dvSelectFolder* chooser = nullptr;
    host.Call([&] {
        chooser = dvSelectFolder::open(files, dvFileUtils::LOCAL_ROOT_PATH, &refusing);
        ASSERT_NE(chooser, nullptr);
        auto* folders = dynamic_cast<dvListView*>(chooser->GetContent()->FindViewGroupById("folder_list"));
        const std::vector<std::string> root = Names(folders);
        EXPECT_EQ(std::set<std::string>(root.begin(), root.end()), FoldersOf(Local(""), false)) << "no .. at a root";
        Tap(folders, "Docs");
        EXPECT_STREQ(chooser->GetCurrentPath(), "hom:///Docs");
        EXPECT_EQ(Toast(), Shown("hom:///Docs"));
        const std::vector<std::string> docs = Names(folders);
        EXPECT_EQ(std::set<std::string>(docs.begin(), docs.end()), FoldersOf(Local("Docs"), true)) << "no files";
        Tap(folders, "Work");
        EXPECT_STREQ(chooser->GetCurrentPath(), "hom:///Docs/Work");
        Tap(folders, "..");
        EXPECT_STREQ(chooser->GetCurrentPath(), "hom:///Docs");
        EXPECT_EQ(Toast(), Shown("hom:///Docs")) << "the parent's path toasted";
        Press(chooser, "bottom_select_button");
        EXPECT_EQ(refusing.calls, 1);
        EXPECT_EQ(refusing.last, "hom:///Docs");
    });
    EXPECT_TRUE(IsOpen(chooser)) << "a refused folder keeps the chooser";
    Chosen taking(1);
    host.Call([&] {
        chooser->SetFolderSelectedListener(&taking);
        Press(chooser, "bottom_select_button");
        EXPECT_EQ(taking.last, "hom:///Docs");
    });
    EXPECT_FALSE(IsOpen(chooser)) << "a taken folder closes it";
}

TEST_F(FileChoosers, MovingToAShownPathStacksEachLevelAndAPathUnderNoRootFallsBackToTheRoot)
{
    Folder(Local("Docs/Work/Deep"));
    host.Call([&] {
        dvSelectFolder* chooser = dvSelectFolder::open(files, dvFileUtils::LOCAL_ROOT_PATH, nullptr);
        ASSERT_NE(chooser, nullptr);
        const std::string shown = Shown("hom:///Docs/Work");
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(chooser->MoveFolder(shown.c_str()), 1);
        EXPECT_EQ(chooser->GetPane().GetDepth(), 3) << "the root, Docs, Docs/Work";
        EXPECT_STREQ(chooser->GetCurrentPath(), "hom:///Docs/Work");
        auto* folders = dynamic_cast<dvListView*>(chooser->GetContent()->FindViewGroupById("folder_list"));
        EXPECT_EQ(Names(folders), (std::vector<std::string>{"..", "Deep"}));
        EXPECT_EQ(chooser->MoveFolder((shown + "/").c_str()), 1) << "a trailing slash adds no level";
        EXPECT_EQ(chooser->GetPane().GetDepth(), 3);
        EXPECT_EQ(chooser->MoveFolder("/nowhere/at/all"), 0);
        EXPECT_EQ(chooser->GetPane().GetDepth(), 1) << "under no root the chooser is back at its own";
        EXPECT_STREQ(chooser->GetCurrentPath(), dvFileUtils::LOCAL_ROOT_PATH);
        EXPECT_EQ(Names(folders), (std::vector<std::string>{"Docs"}));
        EXPECT_NE(chooser->MoveFolder(nullptr), 1) << "no path";
        EXPECT_STREQ(chooser->GetCurrentPath(), dvFileUtils::LOCAL_ROOT_PATH);
        // A level the heap refuses: the whole stack, or the root again, never a part or nothing.
        bool reached = true;
        for (long n = 1; reached; ++n) {
            SCOPED_TRACE(n);
            common::RefuseComponentHeapRequest(n);
            chooser->MoveFolder(shown.c_str());
            reached = !common::ComponentHeapRefusalPending();
            common::RefuseComponentHeapRequest(0);
            const bool whole = chooser->GetPane().GetDepth() == 3;
            EXPECT_EQ(whole ? 3 : 1, chooser->GetPane().GetDepth());
            EXPECT_STREQ(chooser->GetCurrentPath(), whole ? "hom:///Docs/Work" : dvFileUtils::LOCAL_ROOT_PATH);
        }
    });
}

// A listener gone while its chooser is still up (the document screen, save as or a file
// screen closed under it): the chooser closes and its select reaches nobody.
TEST_F(FileChoosers, AChooserWhoseListenerWentClosesAndTellsNobody)
{
    const struct {
        const char* kind;
        dvFolderChooser* (*open)(dvViewGroup* parent, dvIFolderSelectedEventListener* listener);
    } rows[] = {
        {"phone folders",
         [](dvViewGroup* parent, dvIFolderSelectedEventListener* listener) -> dvFolderChooser* {
             return dvSelectFolder::open(parent, dvFileUtils::LOCAL_ROOT_PATH, listener);
         }},
        {"export",
         [](dvViewGroup* parent, dvIFolderSelectedEventListener* listener) -> dvFolderChooser* {
             return dvExportSelectFolder::open(parent, listener);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto* gone = new Chosen(1);
        Chosen other(1);
        dvFolderChooser* chooser = nullptr;
        dvFolderChooser* kept = nullptr;
        host.Call([&] {
            kept = row.open(files, &other);
            chooser = row.open(files, gone);
            ASSERT_NE(chooser, nullptr);
            delete gone;
            // Before the deferred close: select reaches nobody.
            Press(chooser, "bottom_select_button");
        });
        EXPECT_FALSE(IsOpen(chooser));
        host.Call([&] {
            EXPECT_EQ(manager->GetActiveForm(), kept) << "another listener's chooser stays";
            Press(kept, "bottom_select_button");
            EXPECT_EQ(other.calls, 1);
        });
        EXPECT_FALSE(IsOpen(kept));
    }
}

TEST_F(FileChoosers, TheExportChooserListsEachTabWhenChosenAndAlwaysClosesOnSelect)
{
    Folder(Card("CardDocs"));
    Chosen refusing(0);
    dvExportSelectFolder* chooser = nullptr;
    host.Call([&] {
        chooser = dvExportSelectFolder::open(files, &refusing);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetCurrentTab(), dvExportSelectFolder::kInternalTab);
        EXPECT_STREQ(chooser->GetCurrentPath(), dvFileUtils::INTERNAL_ROOT_PATH);
        EXPECT_EQ(chooser->GetPane(dvExportSelectFolder::kExternalTab).GetFolderCount(), 0) << "not chosen yet";
        auto* tabs = dynamic_cast<dvTabView*>(chooser->GetContent());
        ASSERT_NE(tabs, nullptr);
        tabs->SelectTab(1u);
        EXPECT_EQ(chooser->GetCurrentTab(), dvExportSelectFolder::kExternalTab);
        const dvListView* card = chooser->GetPane(dvExportSelectFolder::kExternalTab).GetList();
        const std::vector<std::string> names = Names(card);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), FoldersOf(Card(""), false));
        Tap(const_cast<dvListView*>(card), "CardDocs");
        EXPECT_STREQ(chooser->GetCurrentPath(), "sdc:///CardDocs");
        Press(chooser, "bottom_select_button");
        EXPECT_EQ(refusing.last, "sdc:///CardDocs");
    });
    EXPECT_FALSE(IsOpen(chooser)) << "closed though refused";
}

TEST_F(FileChoosers, PropertiesShowSizeAndDateAsOsStatHasThem)
{
    Put(Local("Box/one.txt"), std::string(300, 'o'));
    Put(Local("Box/Inner/two.pdf"), std::string(500, 't'));
    Put(Local("report.pdf"), std::string(700, 'r'));
    Relist();
    // Python's own: the size as the list shows sizes under 1 KB, the date of the mtime.
    const std::string judged = SystemPython(
        "import os,sys,time\n"
        "def size(p):\n"
        "    if os.path.isdir(p): return sum(os.stat(os.path.join(r,f)).st_size for r,_,fs in os.walk(p) for f in fs)\n"
        "    return os.stat(p).st_size\n"
        "for p in sys.argv[1:]:\n"
        "    print('%dBytes %s' % (size(p), time.strftime('%Y.%m.%d', time.localtime(os.stat(p).st_mtime))))\n",
        vorn::tools::shell_quoted(Local("report.pdf")) + " " + vorn::tools::shell_quoted(Local("Box")));
    std::string shown;
    for (const char* name : {"report.pdf", "Box"}) {
        host.Call([&] {
            const _tagDVA_FILEINFO* entry = nullptr;
            for (int i = 0; i < my->GetEntryCount(); ++i) {
                if (std::string(my->GetEntry(i)->name) == name) {
                    entry = my->GetEntry(i);
                }
            }
            ASSERT_NE(entry, nullptr) << name;
            dvProperty* form = dvProperty::open(files, entry);
            ASSERT_NE(form, nullptr);
            auto content = [&](const char* row) {
                dvViewGroup* group = form->GetContent()->FindViewGroupById(row);
                return group != nullptr ? Utf8(group->FindWidgetById("PropertyContent")) : "(no row)";
            };
            shown += content("PropertySize") + " " + content("PropertyModified") + "\n";
            const bool folder = std::string(name) == "Box";
            EXPECT_EQ(content("PropertyType"), folder ? "Folder" : "PDF document");
            EXPECT_EQ(content("PropertyLocation"), Shown("hom:///"));
            dvViewGroup* title = form->GetContent()->FindViewGroupById("PropertyName");
            EXPECT_EQ(Utf8(title->FindWidgetById("FileName")), folder ? "Box" : "report") << "without its extension";
            EXPECT_EQ(Utf8(form->GetContent()->FindViewGroupById("PropertySize")->FindWidgetById("PropertyTitle")),
                      "Size");
            form->Close();
        });
        host.Advance(20);
    }
    EXPECT_EQ(shown, judged);
}

// My Files' context menu opens the screens: a copy's chooser at the card's or the phone's
// root, the export's two-tab chooser, the entry's properties.
TEST_F(FileChoosers, TheContextMenuOpensTheChoosersAndTheProperties)
{
    Put(Local("b.txt"), "b");
    Relist();
    struct Case {
        const char* item;
        const char* root;  // of a one-storage chooser; null for another screen
    };
    for (const Case& c : {Case{"copyto_sd", "sdc:///"}, Case{"copyto_local", "hom:///"}, Case{"export", nullptr},
                          Case{"property", nullptr}}) {
        host.Call([&] {
            LongPress("b.txt");
            Pick(c.item);
            dvForm* shown = manager->GetActiveForm();
            if (c.root != nullptr) {
                auto* chooser = dynamic_cast<dvSelectFolder*>(shown);
                ASSERT_NE(chooser, nullptr) << c.item;
                EXPECT_STREQ(chooser->GetCurrentPath(), c.root) << c.item;
            } else if (std::string(c.item) == "export") {
                EXPECT_NE(dynamic_cast<dvExportSelectFolder*>(shown), nullptr);
            } else {
                auto* properties = dynamic_cast<dvProperty*>(shown);
                ASSERT_NE(properties, nullptr);
                EXPECT_EQ(Utf8(properties->GetContent()->FindViewGroupById("PropertyName")->FindWidgetById("FileName")),
                          "b");
            }
            shown->Close();
        });
        host.Advance(20);
    }
}

TEST(PropertyKinds, EachTypeByteHasItsTextAndAFolderItsOwn)
{
    EXPECT_STREQ(dvProperty::KindText(0), "FILE_EXTENSION_TXT");
    EXPECT_STREQ(dvProperty::KindText(3), "FILE_EXTENSION_HTML");
    EXPECT_STREQ(dvProperty::KindText(9), "FILE_EXTENSION_PPTX");
    EXPECT_STREQ(dvProperty::KindText(13), "FILE_EXTENSION_EXE");
    for (uint32_t unsupported : {10u, 14u, 17u, 20u}) {
        EXPECT_STREQ(dvProperty::KindText(unsupported), "UNSUPPORT_FILE") << unsupported;
    }
    EXPECT_STREQ(dvProperty::KindText(kDvaFolder), "CONTEXT_FOLDER");
    EXPECT_STREQ(dvProperty::KindText(kDvaReadOnly | 5), "FILE_EXTENSION_PDF") << "read-only keeps its kind";
    EXPECT_EQ(dvProperty::KindText(21), nullptr);
}

TEST_F(FileChoosers, EachSortOrderReListsAsPythonSortsTheFolder)
{
    Put(Local("alpha.pdf"), std::string(100, 'a'));
    Put(Local("gamma.doc"), std::string(200, 'g'));
    Put(Local("beta.txt"), std::string(300, 'b'));
    SystemPython(
        "import os,sys\n"
        "for i,p in enumerate(sys.argv[1:]): os.utime(p,(1700000000+i*86400,1700000000+i*86400))\n",
        vorn::tools::shell_quoted(Local("gamma.doc")) + " " + vorn::tools::shell_quoted(Local("beta.txt")) + " " +
            vorn::tools::shell_quoted(Local("alpha.pdf")));
    Relist();
    const std::vector<std::string> keys = {"n.lower()", "os.stat(os.path.join(top,n)).st_mtime",
                                           "os.stat(os.path.join(top,n)).st_size",
                                           "(os.path.splitext(n)[1].lower(),n.lower())"};
    dvButtonWidget sortBy;
    sortBy.SetID("sort_by");
    for (int method = 0; method < 4; ++method) {
        const std::string judged = SystemPython(
            "import os,sys\ntop=sys.argv[1]\n"
            "print(' '.join(sorted(os.listdir(top),key=lambda n:" +
                keys[static_cast<size_t>(method)] + ")))\n",
            vorn::tools::shell_quoted(Local("")));
        host.Call([&] {
            ASSERT_EQ(files->OnMenuClicked(sortBy), 1);
            auto* popup = dynamic_cast<dvSortByPopup*>(manager->GetActivePopup());
            ASSERT_NE(popup, nullptr);
            const int current = dvFileNavigator::instance()->GetSortingMethod();
            for (unsigned long i = 0; i < popup->GetList()->GetItemNum(); ++i) {
                const dvWidget* check = popup->GetList()->GetItem(i)->FindWidgetById("img_check");
                ASSERT_NE(check, nullptr);
                EXPECT_EQ(check->IsVisible(), static_cast<int>(i) == current) << "the tick on the current only";
            }
            EXPECT_EQ(Utf8(popup->GetList()->GetItem(3)->FindWidgetById("item_text")), "Type");
            popup->GetList()->GetItem(static_cast<unsigned long>(method))->OnClick();
            EXPECT_EQ(dvFileNavigator::instance()->GetSortingMethod(), method);
        });
        host.Advance(20);
        host.Call([&] {
            EXPECT_EQ(manager->GetActivePopup(), nullptr) << "a choice closes the popup";
            std::string names;
            for (const std::string& name : Names(list)) {
                names += (names.empty() ? "" : " ") + name;
            }
            EXPECT_EQ(names + "\n", judged) << "method " << method;
        });
    }
}

TEST_F(FileChoosers, TheRecentFilesListShowsTheListedFilesStillThereAndOpensThem)
{
    Put(Local("old.txt"), std::string(10, 'o'));
    Put(Local("new.pdf"), std::string(20, 'n'));
    Folder(Local("NowAFolder"));
    host.Call([&] {
        ASSERT_EQ(dvRecentFileManager::AddRecentFileItem("hom:///old.txt", 100, 0, 0, 1, 0), 1);
        ASSERT_EQ(dvRecentFileManager::AddRecentFileItem("hom:///gone.txt", 100, 0, 0, 1, 0), 1);
        ASSERT_EQ(dvRecentFileManager::AddRecentFileItem("hom:///NowAFolder", 100, 0, 0, 1, 0), 1);
        ASSERT_EQ(dvRecentFileManager::AddRecentFileItem("hom:///new.pdf", 100, 0, 0, 1, 0), 1);
        auto* form = new dvForm;
        ASSERT_EQ(form->Create(files, "dvRecentFiles"), 1);
        auto* rows = dynamic_cast<dvListView*>(form->GetContent());
        ASSERT_NE(rows, nullptr);
        dvRecentFiles recent(rows);
        EXPECT_EQ(dvRecentFiles::GetRecentFileCount(), 4);
        ASSERT_EQ(recent.ShowRecentFiles(), 1);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"new.pdf", "old.txt"})) << "most recent first, files only";
        ASSERT_EQ(recent.GetEntryCount(), 2);
        EXPECT_STREQ(recent.GetPath(0), "hom:///new.pdf");
        EXPECT_EQ(recent.GetEntry(0)->size, 20u);
        EXPECT_EQ(DvaFileType(*recent.GetEntry(0)), kDvaFilePdf);
        rows->GetItem(1)->OnClick();
        EXPECT_STREQ(dvFileNavigator::instance()->GetCurrentFilePath(), "hom:///old.txt");
        EXPECT_EQ(recent.ClearHistory(), 0);
        EXPECT_EQ(rows->GetItemNum(), 0u) << "cleared and listed again";
        EXPECT_EQ(dvRecentFiles::GetRecentFileCount(), -1);
        form->Close();
    });
    host.Advance(20);
}

}  // namespace
