// The file manager on a device, for the tests of its list and of the screens it opens: its
// form created and shown, host paths of both storages, the rows as text, fingers on rows,
// the context menu's items, the operator run to its end and the screen's pixels.
#pragma once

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

namespace file_manager_fixture {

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

}  // namespace file_manager_fixture
