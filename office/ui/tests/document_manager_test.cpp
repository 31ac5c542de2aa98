// The document manager picks the screen by the file's type: pictures and media reach the
// platform as the device's app-control log shows them, the rest of the types it cannot show
// give the "UNSUPPORT_FILE" toast for 1,000 ms, and the documents it shows get a screen and
// their information (the screen kind, writable only on the phone's document storage).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "document_fixture.h"
#include "porting/held_records.h"
#include "recent_list_judge.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"

namespace {

using document_fixture::DocumentTest;

constexpr const char* kStandIns =
    "[appcontrol-standins]\n"
    "kwd.appcontrol.AUDIO=Succeeded\n"
    "kwd.appcontrol.IMAGE=Succeeded\n";

class DocumentManager : public DocumentTest {
protected:
    DocumentManager() : DocumentTest(kStandIns) {}

    std::vector<std::string> Launches()
    {
        host.RunUntilIdle();
        std::vector<std::string> launched;
        for (const std::string& line : host.DeviceLog("appcontrol")) {
            launched.push_back(line.substr(line.find('\t') + 1));
        }
        return launched;
    }

    void Open(const char* path, int forEditing)
    {
        host.Call([&] { documents->Open(path, forEditing); });
    }
};

TEST_F(DocumentManager, PicturesAndMediaGoToThePlatformAndNoScreenOpens)
{
    const struct {
        const char* path;
        const char* launch;
    } rows[] = {
        {"sdc:///Media/b.JPG", "kwd.appcontrol.IMAGE\tkwd.appcontrol.operation.VIEW\ttype:image\tpath:"},
        {"sdc:///Media/c.mp3", "kwd.appcontrol.AUDIO\tkwd.appcontrol.operation.PLAY\ttype:audio\tpath:"},
        {"sdc:///Media/d.3gpp", "kwd.appcontrol.AUDIO\tkwd.appcontrol.operation.PLAY\ttype:video\tpath:"},
    };
    size_t seen = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        Open(row.path, 0);
        const std::vector<std::string> launched = Launches();
        ASSERT_EQ(launched.size(), seen + 1);
        EXPECT_EQ(launched.back().rfind(row.launch, 0), 0u) << launched.back();
        const std::string name = std::string(row.path).substr(std::string(row.path).rfind('/'));
        EXPECT_NE(launched.back().find(name), std::string::npos) << launched.back();
        ++seen;
        host.Call([&] {
            EXPECT_EQ(documents->GetCurrentDoc(), nullptr);
            EXPECT_EQ(documents->GetDocInfo(), nullptr);
            EXPECT_EQ(dvToast::Current(), nullptr) << "no toast";
        });
    }
}

TEST_F(DocumentManager, OtherTypesItCannotShowGiveTheUnsupportedToastForASecond)
{
    for (const char* path : {"hom:///a.HTM", "hom:///b.zip", "hom:///g.", "hom:///h.abcdef"}) {
        SCOPED_TRACE(path);
        Open(path, 0);
        host.Call([&] {
            EXPECT_EQ(ShownToast(), std::u16string(u"This file type is not supported."));
            EXPECT_EQ(documents->GetCurrentDoc(), nullptr);
        });
        host.Advance(980);
        host.Call([&] { EXPECT_NE(dvToast::Current(), nullptr) << "still shown before its second is up"; });
        host.Advance(60);
        host.Call([&] { EXPECT_EQ(dvToast::Current(), nullptr) << "gone after a second"; });
    }
    EXPECT_TRUE(Launches().empty());
}

TEST_F(DocumentManager, ADocumentGetsTheScreenOfItsKindAndItsInformation)
{
    const struct {
        const char* path;
        int forEditing;
        int editorMode;
        int writable;
    } rows[] = {
        {"hom:///e.txt", 1, 0, 1},         // a plain text opens in the viewer even for editing
        {"hom:///f.pptx", 1, 3, 1},        // the slide editor
        {"hom:///f.pptx", 0, 0, 1},        // viewing
        {"sdc:///Media/r.docx", 1, 1, 0},  // read-only off the phone's document storage
        {"hom:///x.pdf", 1, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        Open(row.path, row.forEditing);
        host.Call([&] {
            ASSERT_NE(documents->GetCurrentDoc(), nullptr);
            const dvDocInfo* info = documents->GetDocInfo();
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(info->GetFilePath(), row.path);
            EXPECT_EQ(info->editorMode, row.editorMode);
            EXPECT_EQ(info->writable, row.writable);
            EXPECT_EQ(info->isNew, 0);
        });
    }
    // Closed by the user: the document's information goes and the file list is back.
    host.Call([&] { delete documents->GetCurrentDoc(); });
    host.Call([&] {
        EXPECT_EQ(documents->GetCurrentDoc(), nullptr);
        EXPECT_EQ(documents->GetDocInfo(), nullptr);
    });
}

// The engine's pages reach the page area's frame buffer row by row: a page wider or taller
// than the area is cut at its edges, a narrower one keeps the area's rows in step; an open
// starts from white, and nothing is drawn before the first page.
TEST_F(DocumentManager, TheEnginesPagesFillThePageAreaRowByRow)
{
    Open("hom:///x.pdf", 0);
    host.Call([&] {
        dvDocBase* screen = documents->GetCurrentDoc();
        ASSERT_NE(screen, nullptr);
        const int width = screen->GetPageAreaWidth(), height = screen->GetPageAreaHeight();
        ASSERT_GT(width, 20);
        ASSERT_GT(height, 20);
        EXPECT_EQ(screen->IsDrawn(), 0);
        const auto* buffer = reinterpret_cast<const uint16_t*>(dvDocBase::m_pImageBuffer);
        const auto area = [&](int x, int y) { return buffer[static_cast<size_t>(y) * width + x]; };
        // Each pixel tells its place: row in the high byte, column in the low.
        const auto page = [](int pageWidth, int pageHeight) {
            std::vector<uint16_t> pixels(static_cast<size_t>(pageWidth) * pageHeight);
            for (int y = 0; y < pageHeight; ++y) {
                for (int x = 0; x < pageWidth; ++x) {
                    pixels[static_cast<size_t>(y) * pageWidth + x] =
                        static_cast<uint16_t>((y & 0xFF) << 8 | (x & 0xFF));
                }
            }
            return pixels;
        };
        const std::vector<uint16_t> wide = page(width + 7, height + 5);
        ASSERT_EQ(screen->UpdateViewScreen(0, wide.data(), width + 7, height + 5), 1);
        EXPECT_EQ(screen->IsDrawn(), 1);
        const int last = height - 1;
        EXPECT_EQ(area(width - 1, last), static_cast<uint16_t>((last & 0xFF) << 8 | ((width - 1) & 0xFF)));
        EXPECT_EQ(area(3, 17), 17 << 8 | 3);

        screen->Open("hom:///x.pdf", 0);
        EXPECT_EQ(area(3, 17), 0xFFFF) << "an open starts from white";
        const std::vector<uint16_t> narrow = page(width - 9, 20);
        screen->UpdateViewScreen(0, narrow.data(), width - 9, 20);
        EXPECT_EQ(area(5, 19), 19 << 8 | 5) << "rows in step";
        EXPECT_EQ(area(width - 9, 19), 0xFFFF) << "beyond the narrower page";
        EXPECT_EQ(area(5, 20), 0xFFFF) << "below the shorter page";
    });
}

// A document the engine cannot open is not left a blank page: the failure box tells why, by
// the engine's code (the device road sees its button take the screen away).
TEST_F(DocumentManager, ADocumentTheEngineCannotOpenIsToldAndTheScreenGoes)
{
    const struct {
        int first;
        int code;
        const char16_t* text;
    } rows[] = {
        {5, -2, u"The file cannot be opened."}, {5, 0, u"The file cannot be opened."},
        {5, -5, u"The password is wrong."},     {5, -7, u"The document is protected."},
        {19, 0, u"Not enough memory."},         {5, -6, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        Open("hom:///bad.pdf", 0);
        host.Call([&] {
            dvDocBase* screen = documents->GetCurrentDoc();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxOpening) << "while the engine opens it";
            EXPECT_EQ(documents->OnEVCompMsgProcess(6, row.first, row.code), 1);
            ASSERT_EQ(screen->GetMsgBoxType(), kDocMsgBoxLoadFail);
            EXPECT_EQ(BoxText(screen, "title"), u"Loading the document");
            EXPECT_EQ(BoxText(screen, "content"), row.text);
            dvMsgBox* box = screen->GetMsgBox();
            documents->OnEVCompMsgProcess(6, 5, -5);
            EXPECT_EQ(screen->GetMsgBox(), box) << "a second failure changes nothing";
            ASSERT_NE(box->GetNeutralButton(), nullptr);
            box->GetNeutralButton()->OnClick();
            EXPECT_EQ(screen->GetMsgBoxType(), kDocMsgBoxNone);
        });
    }
}

TEST_F(DocumentManager, TheMainFrameOpensByCommandAndIgnoresAClosedGroup)
{
    host.Call([&] {
        EXPECT_EQ(frame->OnCommand(static_cast<E_DV_COMMAND>(dvMainFrame::kCommandOpen), 0), 1)
            << "no path: the navigator's current file, none yet";
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, 987654), 0) << "no live group of that number";
        const auto self = reinterpret_cast<unsigned long>(frame);
        EXPECT_EQ(frame->ProcessEventMap(0x7113, self, 0, 0), 0x40160101u);
        EXPECT_EQ(frame->ProcessEventMap(0x1003, self, 0, 0), 0x80360100u);
    });
    // A path in the command's word: the handle of a held heap copy, which the frame frees.
    host.Call([&] {
        auto* path = static_cast<char*>(common_IHeapInl_Alloc(32));
        std::strcpy(path, "hom:///shot.JPG");
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::Text, path);
        EXPECT_EQ(frame->OnCommand(static_cast<E_DV_COMMAND>(dvMainFrame::kCommandOpen), handle), 1);
        EXPECT_EQ(porting::HeldRecord(porting::RecordKind::Text, handle), nullptr) << "taken back";
    });
    // A file opened from outside: its platform path read while the applet holds it.
    host.Call([&] {
        char path[] = "/Storagecard/Media/outside.JPG";
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::Text, path);
        EXPECT_EQ(frame->OnUserMessage(dvMainFrame::kOpenFromOutside, 0, handle), 0x40160101u);
        EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::Text, handle), path) << "still the applet's";
    });
    const std::vector<std::string> launched = Launches();
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_NE(launched[0].find("shot.JPG"), std::string::npos) << launched[0];
    EXPECT_NE(launched[1].find("outside.JPG"), std::string::npos) << launched[1];

    Open("hom:///a.txt", 0);
    int sequence = 0;
    host.Call([&] { sequence = documents->GetCurrentDoc()->GetSequence(); });
    std::filesystem::create_directories(HostFile("Temp/kept"));
    Put("Temp/a.tmp", "a");
    Put("Temp/b.tmp", "b");
    host.Call([&] { EXPECT_EQ(frame->OnCommand(kDvCommandClose, static_cast<unsigned>(sequence)), 1); });
    host.Call([&] {
        EXPECT_EQ(documents->GetCurrentDoc(), nullptr);
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, static_cast<unsigned>(sequence)), 0) << "already closed";
    });
    // The last screen gone, the application ends (the close the frame posted, as its queue
    // delivers it): its temporary files go first.
    host.Call([&] { EXPECT_EQ(frame->OnCommand(static_cast<E_DV_COMMAND>(dvMainFrame::kCommandCloseApp), 0), 1); });
    EXPECT_FALSE(std::filesystem::exists(HostFile("Temp/a.tmp")));
    EXPECT_FALSE(std::filesystem::exists(HostFile("Temp/b.tmp")));
    EXPECT_TRUE(std::filesystem::exists(HostFile("Temp/kept"))) << "folders stay";
}

// A document that finished loading becomes the most recent one: opened twice it stays one
// record, moved to the front, as Python reads the list's file; a load that failed adds none.
TEST_F(DocumentManager, ALoadedDocumentIsTheMostRecentOnceInTheListsFile)
{
    const auto load = [&](const char* path, int message, int value) {
        Open(path, 0);
        host.Call([&] { documents->OnEVCompMsgProcess(message, value, 0); });
        host.RunUntilIdle();
    };
    load("hom:///a.pdf", 0, 1);
    load("hom:///b.txt", 0, 1);
    load("hom:///bad.pdf", 6, 5);
    load("hom:///a.pdf", 0, 1);
    host.Call([&] { EXPECT_EQ(documents->GetDocInfo()->loaded, 1); });
    std::string orders;
    std::istringstream judged(Python(kRecentListJudge, dvRecentFileManager::kFileName));
    for (std::string line; std::getline(judged, line);) {
        orders += line.substr(0, line.find(' ', line.find(' ') + 1)) + "\n";
    }
    EXPECT_EQ(orders, "2 1\n1 hom:///a.pdf\n2 hom:///b.txt\n");
}

}  // namespace
