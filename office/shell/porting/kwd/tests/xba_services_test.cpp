#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/host/bluetooth.h"
#include "kwd/media/image.h"
#include "kwd/net/bluetooth/bluetooth.h"
#include "kwd/ui/clipboard.h"
#include "common/pl_results.h"
#include "porting_kwd/pl_services.h"
#include "recording_applet.h"
#include "tools_common/run_command.h"
#include "xba/xbaClipBoard.h"
#include "xba/xbaPrint.h"
#include "xba/xbaTTS.h"

using Lines = std::vector<std::string>;
using Kwd::Base::String;

namespace {

using PrintTest = AdapterTest;

const Kwd::Host::BluetoothPeer kPrinter{"Printer", "00:11:22:33:44:01", Kwd::Net::Bluetooth::BT_SVC_OPP_SERVICE};
const Kwd::Host::BluetoothPeer kHeadset{"Headset", "00:11:22:33:44:02", 0x200};

TEST_F(PrintTest, TheFileGoesToTheFirstDeviceTakingPushesAndTheOutcomeIsPosted)
{
    std::filesystem::create_directories(host.HostPath("/Home/Local"));
    std::ofstream(host.HostPath("/Home/Local/page.txt")) << "twelve bytes";
    struct Row {
        const char* name;
        bool activated;
        std::vector<Kwd::Host::BluetoothPeer> paired;
        Kwd::result receiver;
        const char* path;
        bool queued;   // Print's answer
        Lines posted;  // once the device has answered
        Lines pushes;  // the device's log of pushes
    };
    const Row rows[] = {
        {"sent",
         true,
         {kHeadset, kPrinter},
         E_SUCCESS,
         "hom://page.txt",
         true,
         {"4123 (1, 0)"},
         {"push\t00:11:22:33:44:01\t/Home/Local/page.txt\t12\tE_SUCCESS"}},
        {"declined",
         true,
         {kPrinter},
         Kwd::E_OPERATION_CANCELED,
         "hom://page.txt",
         true,
         {"4123 (0, 0)"},
         {"push\t00:11:22:33:44:01\t/Home/Local/page.txt\t12\tE_OPERATION_CANCELED"}},
        {"bluetooth off", false, {kPrinter}, E_SUCCESS, "hom://page.txt", false, {"4123 (0, 0)"}, {}},
        {"no printer", true, {kHeadset}, E_SUCCESS, "hom://page.txt", false, {"4123 (0, 0)"}, {}},
        {"nothing paired", true, {}, E_SUCCESS, "hom://page.txt", false, {"4123 (0, 0)"}, {}},
        {"missing file", true, {kPrinter}, E_SUCCESS, "hom://none.txt", false, {"4123 (0, 0)"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kwd::Host::SetBluetooth(row.activated, row.paired);
        Kwd::Host::DeclineObjectPushes(row.receiver);
        Lines pushes = host.DeviceLog("bluetooth");
        pushes.insert(pushes.end(), row.pushes.begin(), row.pushes.end());
        host.Call([&] {
            if (row.queued) {
                EXPECT_EQ(pl::kOk, pl_IShell_Print(row.path));
            } else {
                EXPECT_FALSE(xbaPrint::instance()->Print(row.path));
            }
        });
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(row.posted, Taken());
        EXPECT_EQ(pushes, host.DeviceLog("bluetooth"));
    }
}

using SpeechTest = AdapterTest;

TEST_F(SpeechTest, ATextPlayedBeforeTheEngineIsReadyIsSpokenOnceItIs)
{
    host.Call([&] {
        xbaTTS::instance()->Play(String(L"first"));
        xbaTTS::instance()->Play(String(L"second"));
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ((Lines{"speak\tsecond"}), host.DeviceLog("speech"));
    EXPECT_EQ((Lines{"4124 (1, 0)"}), Taken());
    // After a finish the next play starts a new engine, and speaks once it is ready.
    const uint16_t third[] = {'t', 'h', 'i', 'r', 'd', 'X'};
    host.Call([&] { EXPECT_EQ(pl::kOk, pl_IShell_TTSPlay(third, 5)); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ((Lines{"speak\tsecond", "speak\tthird"}), host.DeviceLog("speech"));
    EXPECT_EQ((Lines{"4124 (1, 0)"}), Taken());
}

TEST_F(SpeechTest, OnlyATextSpokenToItsEndOrResumedEndsWithOne)
{
    struct Row {
        const char* name;
        std::vector<void (xbaTTS::*)()> commands;
        Lines posted;
    };
    const Row rows[] = {
        {"spoken", {}, {"4124 (1, 0)"}},
        {"stopped", {&xbaTTS::Stop}, {"4124 (0, 0)"}},
        {"paused", {&xbaTTS::Pause}, {}},
        {"resumed", {&xbaTTS::Pause, &xbaTTS::Resume}, {"4124 (1, 0)"}},
        {"paused then stopped", {&xbaTTS::Pause, &xbaTTS::Stop}, {"4124 (0, 0)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.Call([&] { EXPECT_EQ(1, xbaTTS::instance()->Initialize()); });
        ASSERT_TRUE(host.RunUntilIdle());
        host.Call([&] {
            xbaTTS::instance()->Play(String(L"long text"));
            for (auto command : row.commands) {
                (xbaTTS::instance()->*command)();
            }
        });
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(row.posted, Taken());
        EXPECT_EQ("speak\tlong text", host.DeviceLog("speech").back());
    }
}

class ClipboardTest : public AdapterTest {
protected:
    static std::vector<uint16_t> Units(const std::u16string& text) { return {text.begin(), text.end()}; }
    static std::u16string Text(const uint16_t* units)
    {
        return std::u16string(reinterpret_cast<const char16_t*>(units));
    }
    bool CopyText(int kind, const std::u16string& text)
    {
        bool placed = false;
        host.Call([&] {
            placed = xbaClipBoard::instance()->Copy(kind, Units(text).data(), static_cast<int>(text.size() * 2));
        });
        return placed;
    }
};

TEST_F(ClipboardTest, TextsGoBothWaysAndABufferIsNeverOverrun)
{
    ASSERT_TRUE(CopyText(1, u"Vantor \uAC00"));
    host.Call([&] {
        xbaClipBoard& clipboard = *xbaClipBoard::instance();
        int kind = 0, size = 0;
        ASSERT_EQ(1, clipboard.Retrieve(kind, nullptr, size));
        EXPECT_EQ(1, kind);
        EXPECT_EQ(16, size);
        uint16_t buffer[9] = {};
        size = sizeof(buffer);
        ASSERT_EQ(1, clipboard.Retrieve(kind, buffer, size));
        EXPECT_EQ(u"Vantor \uAC00", Text(buffer));
        // Four units of room: four are written, no terminator past them.
        uint16_t small[6] = {0, 0, 0, 0, 0x7777, 0x7777};
        size = 8;
        ASSERT_EQ(1, clipboard.Retrieve(kind, small, size));
        EXPECT_EQ(16, size);
        EXPECT_EQ((std::vector<uint16_t>{'V', 'a', 'n', 't', 0x7777, 0x7777}), std::vector<uint16_t>(small, small + 6));
    });
}

// A text's byte count and a terminator must fit the int the middleware counts in; a count
// past that (another app's text of a billion units) is refused, never wrapped.
TEST(ClipboardTextBytes, ACountWhoseBytesAndTerminatorFitAnIntAndNoOther)
{
    constexpr int64_t kMost = (int64_t{INT32_MAX} - 2) / 2;
    const struct {
        int64_t characters;
        int bytes;
    } rows[] = {
        {1, 2},
        {8, 16},
        {kMost, static_cast<int>(kMost * 2)},
        {0, -1},
        {-1, -1},
        {kMost + 1, -1},
        {int64_t{1} << 30, -1},
        {INT32_MAX, -1},
        {INT64_MAX, -1},
        {INT64_MIN, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(xbaClipBoard::TextBytes(row.characters), row.bytes) << row.characters;
    }
}

TEST_F(ClipboardTest, ThePortingCallsHandOutTheTextInABlockOfTheirOwn)
{
    ASSERT_TRUE(CopyText(1, u"porting"));
    host.Call([&] {
        EXPECT_EQ(1, pl_IsClipBoardData());
        int32_t length = 0;
        uint16_t* block = pl_GetClipBoardDataString(&length);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(7, length);
        EXPECT_EQ(u"porting", Text(block));
        pl_ReleaseClipBoardData(block);
        pl_ReleaseClipBoardData(nullptr);
        // Offering pictures alone hides the text.
        pl_ClipBoard_SetSupportType(2);
        EXPECT_EQ(0, pl_IsClipBoardData());
        EXPECT_EQ(nullptr, pl_GetClipBoardDataString(&length));
        pl_ClipBoard_SetSupportType(1);
    });
}

TEST_F(ClipboardTest, TheCountIsCachedUntilSomethingMarksItStale)
{
    ASSERT_TRUE(CopyText(0, u"x"));
    host.Call([&] {
        xbaClipBoard& clipboard = *xbaClipBoard::instance();
        EXPECT_EQ(1, clipboard.GetCount());
        EXPECT_FALSE(clipboard.IsDirty());
        // Offering pictures alone: the cached answer stands until marked stale.
        clipboard.SetSupportType(2);
        EXPECT_TRUE(clipboard.IsDirty());
        EXPECT_EQ(0, clipboard.GetCount());
        int kind = 0, size = 0;
        EXPECT_EQ(0, clipboard.Retrieve(kind, nullptr, size));
        clipboard.SetSupportType(1);
        EXPECT_EQ(1, clipboard.GetCount());
    });
}

TEST_F(ClipboardTest, APictureIsCopiedFromItsFileAndPastedIntoTheImageFile)
{
    std::filesystem::create_directories(host.HostPath("/Home/Local"));
    const std::string source = host.HostPath("/Home/Local/dot.png");
    ASSERT_EQ(0, vorn::tools::run_command("/usr/bin/python3 -c \"from PIL import Image; "
                                          "Image.new('RGB', (3, 2), (255, 0, 0)).save('" +
                                          source + "')\"")
                     .exit_code);
    ASSERT_TRUE(CopyText(3, u"hom://dot.png"));
    std::u16string path;
    host.Call([&] {
        int kind = 0, size = 0;
        uint16_t buffer[64] = {};
        size = sizeof(buffer);
        ASSERT_EQ(1, xbaClipBoard::instance()->Retrieve(kind, buffer, size));
        EXPECT_EQ(3, kind);
        path = Text(buffer);
    });
    EXPECT_EQ(u"./clipboard.png", path);
    const std::string saved = host.HostPath(xbaClipBoard::m_pszImagePath);
    EXPECT_EQ("3x2 RGB (255, 0, 0)\n",
              vorn::tools::run_command("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + saved +
                                       "').convert('RGB'); print('%dx%d %s %s' % (im.size + (im.mode, im.getpixel((1, "
                                       "1)))))\"")
                  .out);
    // A file that is no picture is placed as its path.
    std::ofstream(host.HostPath("/Home/Local/note.txt")) << "words";
    ASSERT_TRUE(CopyText(3, u"hom://note.txt"));
    host.Call([&] {
        int kind = 0, size = 0;
        uint16_t buffer[32] = {};
        size = sizeof(buffer);
        ASSERT_EQ(1, xbaClipBoard::instance()->Retrieve(kind, buffer, size));
        EXPECT_EQ(1, kind);
        EXPECT_EQ(u"hom://note.txt", Text(buffer));
    });
}

TEST_F(ClipboardTest, APicturePickedInThePopupIsKeptAndPosted)
{
    host.Call([&] {
        xbaClipBoard& clipboard = *xbaClipBoard::instance();
        int kind = 0, size = 0;
        clipboard.OnClipboardPopupClosed(nullptr);
        EXPECT_EQ(0, clipboard.RetrieveUI(kind, nullptr, size));
        Kwd::Ui::ClipboardItem video;
        video.Construct(Kwd::Ui::CLIPBOARD_DATA_TYPE_VIDEO, String(L"/Media/clip.mp4"));
        clipboard.OnClipboardPopupClosed(&video);
        EXPECT_EQ(0, clipboard.RetrieveUI(kind, nullptr, size));
        Kwd::Ui::ClipboardItem html;
        html.Construct(Kwd::Ui::CLIPBOARD_DATA_TYPE_HTML, String(L"<b>hi</b>"));
        clipboard.OnClipboardPopupClosed(&html);
        uint16_t buffer[16] = {};
        size = sizeof(buffer);
        ASSERT_EQ(1, clipboard.RetrieveUI(kind, buffer, size));
        EXPECT_EQ(2, kind);
        EXPECT_EQ(u"<b>hi</b>", Text(buffer));
    });
    EXPECT_EQ((Lines{"4125 (0, 0)"}), Taken());
}

}  // namespace
