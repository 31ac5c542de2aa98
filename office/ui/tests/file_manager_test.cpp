// The file manager's My Files list on a device: the rows, in order, with their sizes; taps
// into folders and back; the context menu by place and kind; renaming, creating folders,
// deleting and copying through its menus and popups, typed on the keypad; and the file
// operator's boxes that the operation waits for; the screen, painting only the rows in view,
// as painting every row showed it. Python's os and filecmp judge the trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "kwd/host/write_faults.h"
#include "tools_common/run_command.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvConfig.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileManager.h"
#include "ui/dvFileOperator.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvMyFiles.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvTextWidget.h"
#include "ui/mfGestureRecognizer.h"
#include "pal/window_results.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "ui/dvLayoutPainter.h"
#include "ui/dvToast.h"
#include "ui/mfDC.h"
#include "ui/mfWindowImage.h"
#include "pal/palCImage.h"
#include "vantor/ph_CGlVarMgr.h"

namespace {

using namespace input_fixture;

class FileManager : public InputTest {
protected:
    using InputTest::InputTest;
    void SetUp() override
    {
        InputTest::SetUp();
        host.Call([this] {
            files = new dvFileManager;
            ASSERT_EQ(files->Create(nullptr), 1);
            files->ShowWindow(1, 0);
            my = files->GetMyFiles();
            ASSERT_NE(my, nullptr);
            list = dynamic_cast<dvListView*>(files->GetContent());
            ASSERT_NE(list, nullptr);
        });
    }
    void TearDown() override
    {
        host.Call([] { Kwd::Host::WriteFaults::Reset(); });
        InputTest::TearDown();
    }

    // Host paths of the phone's storage ("hom:///") and of the memory card ("sdc:///").
    std::string Local(const std::string& name) const { return host.HostPath("/Home/Local/" + name); }
    std::string Card(const std::string& name) const { return host.HostPath("/Storagecard/Media/" + name); }
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Text(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Folder(const std::string& path) { std::filesystem::create_directories(path); }

    // Python's view of a folder: its entries' names, sorted, folders ending in "/".
    std::string Listing(const std::string& folder) const
    {
        return SystemPython(
            "import os,sys\n"
            "top=sys.argv[1]\n"
            "print(' '.join(sorted(n+('/' if os.path.isdir(os.path.join(top,n)) else '') for n in os.listdir(top))))\n",
            vorn::tools::shell_quoted(folder));
    }

    void Relist()
    {
        host.Call([] { dvFileNavigator::instance()->RefreshList(); });
    }

    // What the rows show: the name, and for files " | " and the information line.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (unsigned long i = 0; i < list->GetItemNum(); ++i) {
            dvWidget* row = list->GetItem(i);
            std::string line = Utf8(row->FindWidgetById("FileName"));
            if (auto* info = dynamic_cast<dvTextWidget*>(row->FindWidgetById("FileInfo"))) {
                line += " | " + Utf8(info);
            }
            rows.push_back(line);
        }
        return rows;
    }
    static std::string Utf8(const dvWidget* widget)
    {
        const auto* text = dynamic_cast<const dvTextWidget*>(widget);
        std::string out;
        for (const uint16_t* p = text != nullptr ? text->GetText() : nullptr; p != nullptr && *p != 0; ++p) {
            out += static_cast<char>(*p < 0x80 ? *p : '?');
        }
        return out;
    }
    static std::string Toast()
    {
        dvToast* toast = dvToast::Current();
        return toast != nullptr ? Utf8(toast->GetView()->FindWidgetById("text")) : "";
    }

    dvWidget* Row(const std::string& name) const
    {
        for (unsigned long i = 0; i < list->GetItemNum(); ++i) {
            if (Utf8(list->GetItem(i)->FindWidgetById("FileName")) == name) {
                return list->GetItem(i);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // The screen point at the middle of a row, where a finger lands on it.
    tq_tagPOINT OnScreen(const std::string& name)
    {
        tq_tagPOINT at{-1, -1};
        host.Call([&] {
            const dvWidget* row = Row(name);
            if (row == nullptr) {
                return;
            }
            dvRect box;
            row->GetRect(box);
            tq_tagPOINT window{0, 0};
            int viewX = 0, viewY = 0;
            list->GetHandle()->GetPltPos(&window);
            list->GetHandle()->GetViewPort(&viewX, &viewY);
            at = {window.x + (box.left + box.right) / 2 - viewX, window.y + (box.top + box.bottom) / 2 - viewY};
        });
        return at;
    }
    // A finger on a row through the shell, as the screen's come: pressed, held `hold`
    // milliseconds, released.
    void Touch(const std::string& name, unsigned hold = 0)
    {
        const tq_tagPOINT at = OnScreen(name);
        ASSERT_GE(at.y, 0) << name;
        host.Call([&] { Pointer(palwin::kPenDown, at.x, at.y); });
        if (hold != 0) {
            host.Advance(hold);
        }
        host.Call([&] { Pointer(palwin::kPenUp, at.x, at.y); });
    }
    void LongPress(const std::string& name)
    {
        dvWidget* row = Row(name);
        ASSERT_NE(row, nullptr);
        list->OnWidgetLongTouchDown(*row, dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 10, 10));
    }
    // The context menu's item, clicked.
    void Pick(const char* id)
    {
        dvContextMenu* menu = my->GetContextMenu();
        ASSERT_NE(menu, nullptr);
        dvViewGroup* content = menu->GetView()->FindViewGroupById("content");
        ASSERT_NE(content, nullptr);
        dvWidget* item = content->FindWidgetById(id);
        ASSERT_NE(item, nullptr) << id;
        item->OnClick();
    }
    static void Click(dvPopupWindow* popup, const char* id)
    {
        ASSERT_NE(popup, nullptr);
        dvWidget* button = popup->GetView()->FindWidgetById(id);
        ASSERT_NE(button, nullptr) << id;
        button->OnClick();
    }
    // The clock stepped until the operator is idle again.
    void RunOperator()
    {
        for (int i = 0; i < 500; ++i) {
            host.Advance(20);
            int state = 0;
            host.Call([&] { state = dvFileOperator::instance()->GetState(); });
            if (state == dvFileOperator::kStateIdle) {
                return;
            }
        }
        ADD_FAILURE() << "the operation never ended";
    }
    // The clock stepped until the operator asks; its box.
    dvMsgBox* WaitForQuestion()
    {
        dvMsgBox* box = nullptr;
        for (int i = 0; i < 100 && box == nullptr; ++i) {
            host.Advance(20);
            host.Call([&] { box = dvFileOperator::instance()->GetQuestionBox(); });
        }
        return box;
    }
    // A name popup after its focus request: the typed text replaces the selected name.
    void Type(const std::u16string& text)
    {
        host.Advance(20);
        host.Call([&] {
            for (char16_t ch : text) {
                ime->InsertChar(ch);
            }
        });
    }

    // `count` files in a folder of the card's, opened by a tap over a smeared screen.
    void ListMany(int count)
    {
        const std::string folder = "Many" + std::to_string(count);
        for (int i = 0; i < count; ++i) {
            Put(Card(folder + "/file" + std::to_string(100 + i) + ".txt"), std::string(static_cast<size_t>(i), 'x'));
        }
        host.Call([&] {
            dvFileNavigator* navigator = dvFileNavigator::instance();
            navigator->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
            for (int up = 0; up < 4 && navigator->NavigateBack(0) != 0; ++up) {
            }
            navigator->RefreshList();
            dvWidget* row = Row(folder);
            ASSERT_NE(row, nullptr);
            Smear();
            row->OnClick();
        });
    }
    tq_tagRECT Client() const
    {
        tq_tagRECT client{};
        list->GetClientRect(&client);
        return client;
    }
    // Each of the screen's pixels (RGB565) under the list's client area, row by row.
    template <typename Visit>
    void EachPixel(Visit visit) const
    {
        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        tq_tagPOINT at{0, 0};
        list->GetHandle()->GetPltPos(&at);
        const tq_tagRECT client = Client();
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        const int stride = screen->GetBytePerLine() / 2;
        for (int y = std::max(0, at.y); y <= std::min<int>(screen->GetHeight() - 1, at.y + client.bottom); ++y) {
            for (int x = std::max(0, at.x); x <= std::min<int>(screen->GetWidth() - 1, at.x + client.right); ++x) {
                visit(pixels[y * stride + x]);
            }
        }
    }
    std::vector<uint16_t> Pixels() const
    {
        std::vector<uint16_t> out;
        EachPixel([&](uint16_t pixel) { out.push_back(pixel); });
        return out;
    }
    void Fill(uint16_t colour) const
    {
        EachPixel([&](uint16_t& pixel) { pixel = colour; });
    }
    // A colour no row paints, so that what a paint leaves untouched shows.
    static constexpr uint16_t kSmear = 0x1234;
    void Smear() const { Fill(kSmear); }
    // The list as it was painted before only the rows in view were: every widget of its
    // layout, then its scroll bars' layer, over the file manager's white page.
    void PaintEveryRow() const
    {
        Fill(0xFFFF);
        mfDC dc(list);
        dvLayoutPainter painter;
        painter.SetDC(&dc);
        painter.Paint(list->GetLayout());
        painter.Paint(const_cast<dvLayout*>(list->GetScrollBarLayout()));
    }
    // The screen, painted since the last smear, shows all of the window, as painting
    // every row showed it.
    void ExpectEveryRowInView() const
    {
        const std::vector<uint16_t> painted = Pixels();
        EXPECT_EQ(std::count(painted.begin(), painted.end(), kSmear), 0) << "a part of the window left unpainted";
        PaintEveryRow();
        EXPECT_TRUE(Pixels() == painted) << "the screen differs from every row painted";
    }
    int CanvasHeight() const
    {
        int width = 0, height = 0;
        list->GetCanvasSize(&width, &height);
        return height;
    }

    dvFileManager* files = nullptr;
    dvMyFiles* my = nullptr;
    dvListView* list = nullptr;
};

TEST_F(FileManager, TheListShowsUpFirstThenFoldersThenFilesWithTheirSizes)
{
    Folder(Card("Docs/zeta"));
    Folder(Card("Docs/alpha"));
    Put(Card("Docs/b.doc"), std::string(1536, 'b'));
    Put(Card("Docs/a.txt"), std::string(1000, 'a'));
    {
        std::ofstream big(Card("Docs/x.pdf"), std::ios::binary);
        big.seekp(25 * 1024 * 1024 + 51 * 1024 - 1);
        big.put('x');
    }
    host.Call([&] {
        dvFileNavigator* navigator = dvFileNavigator::instance();
        navigator->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
        ASSERT_EQ(navigator->NavigateToRelativeFolder("Docs"), 1);
        navigator->RefreshList();
        const std::vector<std::string> rows = Rows();
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0], "..") << "the way up first below the root";
        EXPECT_EQ(rows[1], "alpha");
        EXPECT_EQ(rows[2], "zeta");
        std::vector<std::string> sizes;
        for (size_t i = 3; i < rows.size(); ++i) {
            sizes.push_back(rows[i].substr(0, rows[i].find(' ')) + rows[i].substr(rows[i].rfind(' ')));
        }
        EXPECT_EQ(sizes, (std::vector<std::string>{"a.txt 1000Bytes", "b.doc 1.51KB", "x.pdf 25.0MB"}));
        EXPECT_STREQ(files->OnOpenMenu(), "dvFileManagerMenu");
    });
}

TEST_F(FileManager, TapsGoIntoAFolderAndUpAgainWithThePathToasted)
{
    Put(Local("docs/inner/a.txt"), "a");
    Relist();
    host.Call([&] {
        EXPECT_STREQ(files->OnOpenMenu(), "dvFileManagerMenu");
        Row("docs")->OnClick();
        EXPECT_EQ(Toast(), "/Home/Local/docs");
        EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "inner"}));
        LongPress("..");
        EXPECT_EQ(my->GetContextMenu(), nullptr) << "the way up has no menu";
        Row("..")->OnClick();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"docs"}));
        EXPECT_EQ(Toast(), "/Home/Local/");
    });
}

TEST_F(FileManager, FingerTapsGoIntoAFolderAndUpAgainAndAHeldFingerOpensTheMenu)
{
    Put(Local("docs/inner/a.txt"), "a");
    Put(Local("report.txt"), "r");
    Relist();
    Touch("docs");
    host.Call([&] {
        EXPECT_EQ(Toast(), "/Home/Local/docs");
        EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "inner"}));
    });
    Touch("..");
    host.Call([&] { EXPECT_EQ(Rows().at(0), "docs") << "up again"; });
    Touch("report.txt", mfGestureRecognizer::kLongPressTime + 100);
    host.Call([&] {
        ASSERT_NE(my->GetContextMenu(), nullptr) << "a held finger opens the menu";
        EXPECT_NE(my->GetContextMenu()->GetView()->FindViewGroupById("content")->FindWidgetById("send_file"), nullptr);
    });
}

// The finger lifted after a held row opened its menu is no tap: the row is not opened
// under the menu.
TEST_F(FileManager, AFingerLiftedAfterTheMenuOpenedDoesNotOpenTheRow)
{
    Put(Local("docs/inner/a.txt"), "a");
    Relist();
    Touch("docs", mfGestureRecognizer::kLongPressTime + 100);
    host.Call([&] {
        EXPECT_NE(my->GetContextMenu(), nullptr);
        EXPECT_EQ(Rows().at(0), "docs") << "still the folder holding docs";
    });
}

TEST_F(FileManager, TheContextMenuFollowsThePlaceAndTheKind)
{
    Folder(Local("f"));
    Put(Local("a.zip"), "PK");
    Put(Local("b.txt"), "b");
    Put(Card("c.txt"), "c");
    Relist();
    struct Case {
        const char* name;
        const char* item;  // an item only that menu has
    } cases[] = {{"f", "rename_folder"}, {"a.zip", "extract"}, {"b.txt", "send_file"}};
    host.Call([&] {
        for (const Case& c : cases) {
            LongPress(c.name);
            ASSERT_NE(my->GetContextMenu(), nullptr) << c.name;
            EXPECT_NE(my->GetContextMenu()->GetView()->FindViewGroupById("content")->FindWidgetById(c.item), nullptr)
                << c.name;
        }
        dvFileNavigator::instance()->SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
        LongPress("c.txt");
        ASSERT_NE(my->GetContextMenu(), nullptr);
        dvViewGroup* content = my->GetContextMenu()->GetView()->FindViewGroupById("content");
        EXPECT_NE(content->FindWidgetById("copyto_local"), nullptr);
        EXPECT_EQ(content->FindWidgetById("delete"), nullptr) << "the card's menu writes nothing there";
        EXPECT_EQ(my->CreateFolder(), 0) << "no folders made on the card";
    });
}

// The popup shows the name up to its last dot, and the renamed file keeps all it hid: an
// extension of any length, a second one, none.
TEST_F(FileManager, RenamingAFileWithExtensionsHiddenKeepsItsExtension)
{
    struct Case {
        const char* name;
        const char* row;
        const char16_t* shown;
        const char* renamed;
    };
    for (const Case& c :
         {Case{"report.docx", "report", u"report", "final.docx"},
          Case{"notes.markdown", "notes", u"notes", "final.markdown"},
          Case{"pack.tar.gz", "pack.tar", u"pack.tar", "final.gz"}, Case{"README", "README", u"README", "final"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(host.HostPath("/Home/Local"));
        Put(Local(c.name), "report");
        host.Call([] { dvConfig::instance()->SetSettingValue(kDvaShowExtension, static_cast<uint8_t>(0)); });
        Relist();
        host.Call([&] {
            LongPress(c.row);
            Pick("rename_file");
            ASSERT_NE(my->GetRenamePopup(), nullptr);
            auto* edit =
                dynamic_cast<dvEditTextWidget*>(my->GetRenamePopup()->GetView()->FindWidgetById("edittext_rename"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(TextOf(*edit), c.shown) << "the name without its extension";
        });
        Type(u"final");
        host.Call([&] {
            auto* edit =
                dynamic_cast<dvEditTextWidget*>(my->GetRenamePopup()->GetView()->FindWidgetById("edittext_rename"));
            EXPECT_EQ(TextOf(*edit), u"final") << "the selected name replaced";
            Click(my->GetRenamePopup(), "positive");
            EXPECT_NE(my->GetProgressDialog(), nullptr);
        });
        RunOperator();
        EXPECT_EQ(Listing(Local("")), std::string(c.renamed) + "\n");
        host.Call([&] {
            EXPECT_EQ(my->GetProgressDialog(), nullptr);
            EXPECT_EQ(Rows().at(0).substr(0, 6), "final ");
        });
    }
}

TEST_F(FileManager, RenamesOntoATakenNameFailWithTheirToasts)
{
    Put(Local("a.txt"), "a");
    Put(Local("b.txt"), "b");
    Folder(Local("f"));
    Folder(Local("g"));
    Relist();
    host.Call([&] {
        LongPress("a.txt");
        Pick("rename_file");
    });
    Type(u"b");
    host.Call([&] { Click(my->GetRenamePopup(), "positive"); });
    RunOperator();
    host.Call([&] { EXPECT_EQ(Toast(), "b.txt already exists. Overwrite it?") << "the operator's toast only"; });
    host.Call([&] {
        LongPress("f");
        Pick("rename_folder");
    });
    Type(u"g");
    host.Call([&] { Click(my->GetRenamePopup(), "positive"); });
    RunOperator();
    host.Call([&] { EXPECT_EQ(Toast(), "Could not rename the folder."); });
    EXPECT_EQ(Listing(Local("")), "a.txt b.txt f/ g/\n");
}

TEST_F(FileManager, ANewFolderBesideNewAndNew0IsNew1)
{
    Folder(Local("New"));
    Folder(Local("New (0)"));
    Relist();
    host.Call([&] {
        ASSERT_EQ(files->CreateFolder(), 1);
        ASSERT_NE(my->GetCreateFolderPopup(), nullptr);
        EXPECT_FALSE(my->GetCreateFolderPopup()->GetPositiveButton()->IsEnabled()) << "until a name is typed";
        // A disabled "positive" does nothing.
        EXPECT_EQ(my->OnPopupPositive(*my->GetCreateFolderPopup()->GetPositiveButton()), 0);
    });
    Type(u"New");
    host.Call([&] {
        EXPECT_TRUE(my->GetCreateFolderPopup()->GetPositiveButton()->IsEnabled());
        Click(my->GetCreateFolderPopup(), "positive");
    });
    RunOperator();
    EXPECT_EQ(Listing(Local("")), "New (0)/ New (1)/ New/\n");
}

TEST_F(FileManager, AFolderNameAtThePathLimitTakesNoMoreAndDisablesPositive)
{
    Relist();
    host.Call([&] { ASSERT_EQ(files->CreateFolder(), 1); });
    // "/Home/Local/" and the name must stay under 200 characters.
    const size_t room = 200 - std::string("/Home/Local/").size() - 1;
    Type(std::u16string(room, u'n'));
    host.Call([&] {
        dvMsgBox* popup = my->GetCreateFolderPopup();
        auto* edit = dynamic_cast<dvEditTextWidget*>(popup->GetView()->FindWidgetById("edittext_rename"));
        EXPECT_EQ(edit->GetEditTextLen(), static_cast<int>(room));
        EXPECT_TRUE(popup->GetPositiveButton()->IsEnabled());
        ime->InsertChar(u'n');
        EXPECT_FALSE(popup->GetPositiveButton()->IsEnabled()) << "past the limit";
        ime->InsertChar(u'n');
        EXPECT_EQ(edit->GetEditTextLen(), static_cast<int>(room) + 1) << "the edit takes no more";
        Keypad(dvIME::kKeypadCompose, u"\b");
        EXPECT_TRUE(popup->GetPositiveButton()->IsEnabled()) << "below the limit again";
        EXPECT_EQ(edit->GetMaxLength(), 255u) << "the layout's maximum back";
        ime->InsertChar(u'.');
        EXPECT_FALSE(popup->GetPositiveButton()->IsEnabled()) << "a dot is no folder name";
    });
}

TEST_F(FileManager, DeletingThroughTheMenuAndItsConfirmation)
{
    Put(Local("a.txt"), "a");
    Put(Local("keep.txt"), "k");
    Put(Local("f/inner/b.txt"), "b");
    Relist();
    host.Call([&] {
        LongPress("a.txt");
        Pick("delete");
        ASSERT_NE(my->GetDeleteConfirm(), nullptr);
        Click(my->GetDeleteConfirm(), "negative");
    });
    host.Advance(20);
    EXPECT_EQ(Listing(Local("")), "a.txt f/ keep.txt\n") << "no deletes without the answer";
    for (const char* name : {"a.txt", "f"}) {
        host.Call([&] {
            LongPress(name);
            Pick("delete");
            Click(my->GetDeleteConfirm(), "positive");
            EXPECT_NE(my->GetProgressDialog(), nullptr);
        });
        RunOperator();
        host.Call([&] { EXPECT_EQ(Toast(), "Deleted."); });
    }
    EXPECT_EQ(Listing(Local("")), "keep.txt\n");
}

TEST_F(FileManager, ARefusedDeleteOrRenameLeavesNoProgressBox)
{
    Put(Local("a.txt"), "a");
    Relist();
    host.Call([&] {
        LongPress("a.txt");
        // Another operation holds the operator.
        char path[] = "hom:///other";
        ASSERT_EQ(
            dvFileOperator::instance()->StartCommand(dvFileOperator::kOperateCreateFolder, path, nullptr, nullptr), 1);
        my->DeleteSelectedFileOrFolder();
        EXPECT_EQ(my->GetProgressDialog(), nullptr) << "a box no operation would ever close";
    });
    RunOperator();
    EXPECT_EQ(Listing(Local("")), "a.txt other/\n");
}

TEST_F(FileManager, CopyingToAChosenFolderCopiesFilesOnly)
{
    Put(Local("a.txt"), "alpha");
    Folder(Local("f"));
    Folder(Card("to"));
    Relist();
    host.Call([&] {
        LongPress("f");
        Pick("copyto_sd");
        EXPECT_EQ(my->GetCopyMode(), kMyFilesCopyToMemoryCard);
        EXPECT_EQ(my->OnFolderSelected("sdc:///to"), 0) << "a folder is refused and the chooser stays";
        EXPECT_EQ(my->OnFolderSelected(nullptr), 0);
        LongPress("a.txt");
        Pick("copyto_local");
        EXPECT_EQ(my->GetCopyMode(), kMyFilesCopyToLocal);
        ASSERT_EQ(my->OnFolderSelected("sdc:///to"), 1);
        EXPECT_NE(my->GetProgressDialog(), nullptr);
    });
    RunOperator();
    host.Call([&] { EXPECT_EQ(Toast(), "Copied."); });
    EXPECT_EQ(
        SystemPython("import filecmp,sys\nprint(filecmp.cmp(sys.argv[1],sys.argv[2],shallow=False))\n",
                     vorn::tools::shell_quoted(Local("a.txt")) + " " + vorn::tools::shell_quoted(Card("to/a.txt"))),
        "True\n");
}

// The list goes while its copy runs, or while the copy waits for an answer: the copy is
// cancelled with no partial file, and nothing reports to the list that is gone.
TEST_F(FileManager, AListClosedWhileItsCopyRunsCancelsItAndHearsNothing)
{
    struct Case {
        const char* name;
        bool asking;
    } const cases[] = {{"running", false}, {"waiting for an answer", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Card("to"));
        Put(Local("big.bin"), std::string(1 << 20, 'x'));
        Folder(Card("to"));
        if (c.asking) {
            Put(Card("to/big.bin"), "old");
        }
        host.Call([&] {
            _tagDVA_COPYITEM item{};
            item.source = const_cast<char*>("hom:///big.bin");
            std::snprintf(item.info.name, sizeof(item.info.name), "big.bin");
            tqVoidList items;
            items.AddTail(&item);
            ASSERT_EQ(dvFileOperator::instance()->StartCommand(dvFileOperator::kOperateCopy,
                                                               const_cast<char*>("sdc:///to"), &items, my, files),
                      1);
        });
        if (c.asking) {
            ASSERT_NE(WaitForQuestion(), nullptr);
        } else {
            host.Advance(20);
        }
        host.Call([&] {
            ASSERT_NE(dvFileOperator::instance()->GetState(), dvFileOperator::kStateIdle) << "still at work";
            files->Destroy();
        });
        RunOperator();
        EXPECT_EQ(Listing(Card("to")), c.asking ? "big.bin\n" : "\n");
        if (c.asking) {
            EXPECT_EQ(Text(Card("to/big.bin")), "old");
        }
        host.Call([&] {
            EXPECT_EQ(dvFileOperator::instance()->GetQuestionBox(), nullptr);
            ASSERT_EQ(files->Create(nullptr), 1);
            my = files->GetMyFiles();
            list = dynamic_cast<dvListView*>(files->GetContent());
        });
    }
}

TEST_F(FileManager, TheOperatorAsksOverItsFormAndItsAnswersResumeIt)
{
    Put(Local("a.txt"), "new a");
    Put(Local("b.txt"), "new b");
    Put(Local("to/a.txt"), "old a");
    Put(Local("to/b.txt"), "old b");
    Folder(Local("f/sub"));
    struct Finished final : dvIFileOperatorEventListener {
        int OnFileOperateFinished(int, int got, tqVoidList*) override
        {
            result = got;
            return 1;
        }
        int result = 0;
    } finished;
    auto copy = [&](const char* destination, std::vector<const char*> names) {
        host.Call([&] {
            std::vector<_tagDVA_COPYITEM> items(names.size());
            tqVoidList list;
            for (size_t i = 0; i < names.size(); ++i) {
                items[i].source = const_cast<char*>(names[i]);
                items[i].destination = nullptr;
                items[i].info = {};
                std::snprintf(items[i].info.name, sizeof(items[i].info.name), "%s", std::strrchr(names[i], '/') + 1);
                items[i].info.attribute = std::strchr(items[i].info.name, '.') == nullptr ? kDvaFolder : 0;
                list.AddTail(&items[i]);
            }
            ASSERT_EQ(dvFileOperator::instance()->StartCommand(dvFileOperator::kOperateCopy,
                                                               const_cast<char*>(destination), &list, &finished, files),
                      1);
        });
    };
    copy("hom:///to", {"hom:///a.txt", "hom:///b.txt"});
    dvMsgBox* box = WaitForQuestion();
    ASSERT_NE(box, nullptr);
    host.Call([&] {
        EXPECT_EQ(Utf8(box->GetView()->FindWidgetById("filename")), "a.txt already exists. Overwrite it?");
        EXPECT_EQ(dvFileOperator::instance()->GetState(), dvFileOperator::kStateWaiting);
        Click(box, "positive");
    });
    box = WaitForQuestion();
    ASSERT_NE(box, nullptr) << "the next name asked about";
    host.Call([&] {
        EXPECT_EQ(Utf8(box->GetView()->FindWidgetById("filename")), "b.txt already exists. Overwrite it?");
        Click(box, "negative");
    });
    RunOperator();
    EXPECT_EQ(finished.result, dvFileOperator::kResultSuccess);
    EXPECT_EQ(Text(Local("to/a.txt")), "new a") << "overwritten on the answer";
    EXPECT_EQ(Text(Local("to/b.txt")), "old b") << "skipped";
    // A folder into its own sub-folder: the message, waited for, and nothing copied.
    copy("hom:///f/sub", {"hom:///f"});
    box = WaitForQuestion();
    ASSERT_NE(box, nullptr);
    host.Call([&] {
        EXPECT_EQ(Utf8(box->GetView()->FindWidgetById("title")),
                  "A folder cannot be copied into itself or one of its folders.");
        EXPECT_EQ(dvFileOperator::instance()->GetState(), dvFileOperator::kStateWaiting);
        Click(box, "positive");
    });
    RunOperator();
    EXPECT_EQ(finished.result, dvFileOperator::kResultCancelled) << "nothing was copied";
    EXPECT_EQ(Listing(Local("f/sub")), "\n");
}

// The items and the button whose screens this build lacks say so in a toast, each in its
// turn, rather than doing nothing.
TEST_F(FileManager, ItemsOfScreensNotBuiltSayTheyAreNotAvailable)
{
    const std::string told = "This function is not available yet.";
    Put(Local("b.txt"), "b");
    Relist();
    auto expectTold = [&](const std::string& what) {
        host.Call([&] { EXPECT_EQ(Toast(), told) << what; });
        host.Advance(1100);
        host.Call([&] { EXPECT_EQ(dvToast::Current(), nullptr) << what << ": its toast goes"; });
    };
    for (const char* id : {"new_file", "manage_files", "sort_by", "import", "export"}) {
        dvButtonWidget item;
        item.SetID(id);
        host.Call([&] { EXPECT_EQ(files->OnMenuClicked(item), 1) << id; });
        expectTold(id);
    }
    dvButtonWidget search;
    search.SetID("btn_search");
    host.Call([&] { EXPECT_EQ(files->OnWidgetClicked(search), 1); });
    expectTold("btn_search");
    for (const char* id : {"export", "property", "copyto_sd", "copyto_local"}) {
        host.Call([&] {
            LongPress("b.txt");
            dvButtonWidget item;
            item.SetID(id);
            EXPECT_EQ(my->OnMenuClicked(item), 1) << id;
        });
        expectTold(id);
    }
}

TEST_F(FileManager, ClearingTheRecentFilesAsksFirstAndOnlyWhenThereAreAny)
{
    dvButtonWidget item;
    item.SetID("clear_recent_files");
    host.Call([&] {
        ASSERT_EQ(files->OnMenuClicked(item), 1);
        EXPECT_EQ(files->GetClearHistoryBox(), nullptr) << "nothing to clear: no question";
        ASSERT_EQ(dvRecentFileManager::AddRecentFileItem("hom:///a.txt", 100, 0, 0, 1, 0), 1);
        ASSERT_EQ(files->OnMenuClicked(item), 1);
        Click(files->GetClearHistoryBox(), "negative");
        EXPECT_EQ(files->GetClearHistoryBox(), nullptr) << "forgotten on either answer";
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), 1) << "no means no";
        ASSERT_EQ(files->OnMenuClicked(item), 1);
        Click(files->GetClearHistoryBox(), "positive");
        EXPECT_EQ(files->GetClearHistoryBox(), nullptr);
        EXPECT_EQ(dvRecentFileManager::GetRecentFileCount(), -1) << "the list's file is gone";
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetPopupCount(), 0) << "the box closed"; });
}

// A file tapped by a finger reaches the document manager through the main frame's open command: a picture
// goes to the platform's viewer (the device's app-control log), a page it cannot show gives the
// unsupported toast and opens nothing.
class FileManagerOpening : public FileManager {
protected:
    FileManagerOpening() : FileManager("[appcontrol-standins]\nkwd.appcontrol.IMAGE=Succeeded\n") {}
    void SetUp() override
    {
        FileManager::SetUp();
        host.Call([] { ph_CGlVarMgr_initialize(nullptr); });
    }
    void TearDown() override
    {
        host.Call([] { ph_CGlVarMgr_finalize(); });
        FileManager::TearDown();
    }
    std::vector<std::string> Launches()
    {
        host.Advance(20);  // the posted command
        return host.DeviceLog("appcontrol");
    }
};

TEST_F(FileManagerOpening, ATappedPictureGoesToThePlatformAndAPageItCannotShowIsToasted)
{
    Put(Local("b.JPG"), "jpeg");
    Put(Local("a.HTM"), "<p>");
    Relist();
    Touch("b.JPG");
    const std::vector<std::string> launched = Launches();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].find("kwd.appcontrol.IMAGE\tkwd.appcontrol.operation.VIEW"), std::string::npos)
        << launched[0];
    EXPECT_NE(launched[0].find("b.JPG"), std::string::npos) << launched[0];
    host.Call([&] {
        EXPECT_EQ(Toast(), "");
        EXPECT_EQ(dvDocManager::instance()->GetCurrentDoc(), nullptr);
    });

    Touch("a.HTM");
    EXPECT_EQ(Launches().size(), 1u) << "nothing more launched";
    host.Call([&] {
        EXPECT_EQ(Toast(), "This file type is not supported.");
        EXPECT_EQ(dvDocManager::instance()->GetCurrentDoc(), nullptr);
    });
}

// Only the rows in view are painted, and once, after the listing: the screen must show what
// painting every row showed, for a folder that fits and for a long one as listed and at
// every place it is scrolled to.
TEST_F(FileManager, TheListPaintsWhatPaintingEveryRowPaintedWhereverItIsScrolled)
{
    struct Case {
        const char* what;
        int files;
        std::vector<int> tops;  // viewport tops scrolled to after the listing; -1 for the end
    };
    const Case cases[] = {
        {"a folder that fits", 3, {}},
        {"a long folder", 100, {37, 800, 2001, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListMany(c.files);
        host.Call([&] {
            ASSERT_EQ(list->GetItemNum(), static_cast<unsigned long>(c.files + 1)) << "the way up and the files";
            ExpectEveryRowInView();
            const tq_tagRECT client = Client();
            if (!c.tops.empty()) {
                ASSERT_GT(CanvasHeight(), 4 * (client.bottom + 1)) << "the rows run far past the window";
            }
            for (int top : c.tops) {
                SCOPED_TRACE(top);
                const int y = top < 0 ? CanvasHeight() - (client.bottom + 1) : top;
                Smear();
                list->SetViewPort(0, y);
                int shownX = -1, shownY = -1;
                list->GetViewPort(&shownX, &shownY);
                ASSERT_EQ(shownY, y);
                ExpectEveryRowInView();
            }
        });
    }
}

// A row's picture (the one a drag carries) is that row as the list shows it, its name and
// size among it, for any row of the list.
TEST_F(FileManager, ARowsPictureIsTheRowAsTheListShowsIt)
{
    ListMany(3);
    host.Call([&] {
        const int width = Client().right + 1;
        PaintEveryRow();
        const std::vector<uint16_t> shown = Pixels();
        for (unsigned long n = 1; n < list->GetItemNum(); ++n) {
            SCOPED_TRACE(n);
            dvRect box;
            list->GetItem(n)->GetRect(box);
            ASSERT_GT(box.top, 0);
            tqSmartPTR image;
            ASSERT_TRUE(
                mf_Common_CreateImageFromArea(list->GetHandle(), {box.left, box.top, box.right, box.bottom}, image));
            Smear();
            {
                mfDC dc(list);
                tq_tagSIZE size{};
                static_cast<palCImage*>(image.Get())->GetSize(&size);
                dc.DrawImage(static_cast<palCImage*>(image.Get()), tq_tagPOINT{0, 0}, size);
            }
            const std::vector<uint16_t> drawn = Pixels();
            const auto rowOf = [width](const std::vector<uint16_t>& pixels, int y) {
                return std::vector<uint16_t>(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
            };
            const std::vector<uint16_t> first = rowOf(shown, box.top);
            int inked = 0;
            for (int y = 0; y <= box.bottom - box.top; ++y) {
                const std::vector<uint16_t> line = rowOf(shown, box.top + y);
                inked += line != first ? 1 : 0;
                EXPECT_EQ(rowOf(drawn, y), line) << "line " << y;
            }
            EXPECT_GT(inked, 4) << "the row shows its text";
        }
    });
}

}  // namespace
