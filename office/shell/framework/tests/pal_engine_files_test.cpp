// The engine's file calls on the layer's file objects over a device: bytes counted rather than
// items, the engine's seek origins, attribute bits, folders removed with what they hold (and a
// removal that leaves something reported), and the engine clipboard's store under /Home read
// back by Python's struct.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "common/porting.h"
#include "device_fixture.h"
#include "framework/tqCQuorlinFramework.h"
#include "framework/proxy_pal.h"
#include "framework/pal_engine_files.h"
#include "porting/engine_clipboard.h"
#include "porting/host_seams.h"
#include "porting_kwd/pl_services.h"
#include "xba/xbaObject.h"

namespace {

class PalEngineFiles : public DeviceTest {
protected:
    void OnPalFiles(const std::function<void()>& work)
    {
        OnDevice([&] {
            framework::UsePalFileBackEnd();
            work();
            TqCloseClipboard();
            porting::UseFileBackEnd(nullptr);
        });
    }
    // With the middleware's table up, as the proxies reach it.
    void ThroughTheTable(const std::function<void()>& work)
    {
        OnPalFiles([&] {
            tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
            ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
            work();
            EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
            xbaGlVarMgr_finalize();
        });
    }
};

TEST_F(PalEngineFiles, ReadWriteSeekTell)
{
    OnPalFiles([] {
        BFileObject* file = BFopen("./engine.bin", "wb+");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(BFwrite("abcdef", 3, 2, file), 6);
        EXPECT_EQ(BFseek(file, -2, 2), 0);
        EXPECT_EQ(BFtell(file), 4);
        EXPECT_EQ(BFseek(file, -1, 1), 0);
        char got[8] = {};
        EXPECT_EQ(BFread(got, 2, 4, file), 3);
        EXPECT_STREQ(got, "def");
        EXPECT_EQ(BFseek(file, 1, 5), 0) << "any other origin is the end";
        EXPECT_EQ(BFtell(file), 7);
        // The platform's offsets are 32-bit: one past is refused, the position kept.
        EXPECT_EQ(BFseekEx(file, int64_t{1} << 32, 0), -1);
        EXPECT_EQ(BFtellEx(file), 7);
        EXPECT_EQ(BFclose(file), 0);
        EXPECT_EQ(BFopen("./missing.bin", "rb"), nullptr);
        int size = -1, time = -1, attributes = -1;
        EXPECT_EQ(BGetFileInfoEx("./engine.bin", &size, &time, &attributes), 1);
        EXPECT_EQ(size, 6);
        EXPECT_EQ(attributes & 2, 0);
        EXPECT_EQ(BSetFileTime("./engine.bin", 1000000000, 1000000000), 0) << "the platform sets no times";
        EXPECT_EQ(BFileExist("./engine.bin"), 1);
        EXPECT_EQ(BRename("./engine.bin", "./moved.bin"), 0);
        EXPECT_EQ(BFileExist("./engine.bin"), 0);
        EXPECT_EQ(BRemove("./moved.bin"), 0);
        EXPECT_EQ(BRemove("./moved.bin"), -1);
    });
    EXPECT_EQ(porting::OpenFiles(), 0);
}

// A cut between a replacement's renames leaves the name empty and the old file aside: the
// engine's next open of the name finds the old file under it.
TEST_F(PalEngineFiles, AnOpenGivesANameLeftEmptyByACutItsOldFileBack)
{
    OnPalFiles([] {
        BFileObject* aside = BFopen("./clips~replaced", "wb");
        ASSERT_NE(aside, nullptr);
        EXPECT_EQ(BFwrite("old", 1, 3, aside), 3);
        EXPECT_EQ(BFclose(aside), 0);
        BFileObject* file = BFopen("./clips", "rb");
        ASSERT_NE(file, nullptr);
        char got[4] = {};
        EXPECT_EQ(BFread(got, 1, 3, file), 3);
        EXPECT_STREQ(got, "old");
        EXPECT_EQ(BFclose(file), 0);
        EXPECT_EQ(BFileExist("./clips~replaced"), 0);
        EXPECT_EQ(BRemove("./clips"), 0);
    });
    EXPECT_EQ(porting::OpenFiles(), 0);
}

TEST_F(PalEngineFiles, FoldersGoWithEverythingInThem)
{
    OnPalFiles([] {
        EXPECT_EQ(BMakeDirectory("./outer"), 1);
        EXPECT_EQ(BMakeDirectory("./outer"), 1) << "already there";
        EXPECT_EQ(BMakeDirectory("./missing/inner"), 0) << "no parents are made";
        EXPECT_EQ(BFileExist("./missing"), 0);
        EXPECT_EQ(BMakeDirectory("./outer/inner"), 1);
        int size = 0, time = 0, attributes = 0;
        EXPECT_EQ(BGetFileInfoEx("./outer", &size, &time, &attributes), 1);
        EXPECT_NE(attributes & 2, 0);
        for (const char* name : {"./outer/a.txt", "./outer/inner/b.txt"}) {
            BFileObject* file = BFopen(name, "wb");
            ASSERT_NE(file, nullptr);
            BFwrite("x", 1, 1, file);
            BFclose(file);
        }
        EXPECT_EQ(BDeleteDirectory("./outer"), 1);
        EXPECT_EQ(BFileExist("./outer"), 0);
        EXPECT_EQ(BDeleteDirectory("./outer"), 1) << "a folder that is not there is gone";
        EXPECT_EQ(BGetFileInfoEx("./outer", &size, &time, &attributes), 0);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(attributes, 0);
    });
}

TEST_F(PalEngineFiles, ARemovalThatLeavesSomethingIsReported)
{
    OnPalFiles([] {
        BFileObject* file = BFopen("./plain.txt", "wb");
        ASSERT_NE(file, nullptr);
        BFclose(file);
        EXPECT_EQ(BDeleteDirectory("./plain.txt"), 0) << "a file is no folder to remove";
        EXPECT_EQ(BFileExist("./plain.txt"), 1);
        EXPECT_EQ(BDeleteDirectory(""), 0);
        EXPECT_EQ(BDeleteDirectory(nullptr), 0);
    });
}

TEST_F(PalEngineFiles, ClipboardStoreUnderHome)
{
    OnPalFiles([] {
        ASSERT_EQ(TqOpenClipboard(0x51), 1);
        const std::u16string text = u"\ud55c\uae00 text";
        ASSERT_EQ(TqSetClipboardData(kClipboardEngineData, reinterpret_cast<const uint16_t*>(text.data()),
                                     static_cast<int>(text.size()), "DATA", 4),
                  1);
        TqCloseClipboard();
        TqOpenClipboard(0x52);
        EXPECT_EQ(TqGetClipboardFormat(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size())),
                  kClipboardEngineData);
        EXPECT_EQ(TqGetClipboardCallerID(), 0x51u);
    });
    const std::string script =
        "import struct,sys,os\n"
        "d=sys.argv[1]\n"
        "print(struct.unpack('<II',open(os.path.join(d,'_Format.clp'),'rb').read()))\n"
        "print(open(os.path.join(d,'_Compare.clp'),'rb').read().decode('utf-16-le') == '\\ud55c\\uae00 text')\n"
        "print(open(os.path.join(d,'_Data.clp'),'rb').read(), os.path.getsize(os.path.join(d,'_HtmRoot.clp')))\n";
    EXPECT_EQ(Python(script, ".clipboard"), "(49403, 81)\nTrue\nb'DATA' 0\n");
    OnPalFiles([] { EXPECT_EQ(TqDeleteClipboardData(), 1); });
    EXPECT_FALSE(std::filesystem::exists(HostFile(".clipboard")));
}

TEST_F(PalEngineFiles, APasteTakesTheEnginesCopyOnlyWhilePlatformAndStoreAgree)
{
    OnPalFiles([] {
        const std::u16string text = u"engine copy";
        const auto* units = reinterpret_cast<const uint16_t*>(text.data());
        const int characters = static_cast<int>(text.size());
        ASSERT_EQ(1, pl_SetClipBoardData(0x51, 2, units, characters, "DATA", 4));
        struct Row {
            uint32_t caller;
            int32_t force;
            std::string data;  // empty: no block
            int32_t type, length;
        };
        for (const Row& row : {Row{0x52, 0, "DATA", 2, 4}, Row{0x51, 0, "", 0, 0}, Row{0x51, 1, "DATA", 2, 4}}) {
            int32_t type = -1, length = -1;
            void* block = pl_GetClipBoardData(row.caller, &type, &length, row.force);
            EXPECT_EQ(row.data, block != nullptr ? std::string(static_cast<const char*>(block)) : std::string())
                << row.caller << " " << row.force;
            if (block != nullptr) {
                EXPECT_EQ(row.type, type);
                EXPECT_EQ(row.length, length);
            }
            pl_ReleaseClipBoardData(block);
        }
        // Character counts whose bytes a 32-bit count cannot hold are refused before the text
        // is read, with or without data, and leave both clipboards as they were.
        for (const int32_t huge : {int32_t{1} << 30, std::numeric_limits<int32_t>::max()}) {
            for (const char* data : {static_cast<const char*>("HUGE"), static_cast<const char*>(nullptr)}) {
                EXPECT_EQ(0, pl_SetClipBoardData(0x53, 0, units, huge, data, data != nullptr ? 4 : 0)) << huge;
            }
        }
        int32_t kept = -1;
        void* engineCopy = pl_GetClipBoardData(0x52, &kept, nullptr, 0);
        ASSERT_NE(nullptr, engineCopy) << "the engine's copy is still paired with the platform's text";
        EXPECT_EQ(std::string("DATA"), static_cast<const char*>(engineCopy));
        pl_ReleaseClipBoardData(engineCopy);
        // Text copied elsewhere since: the platform's text, whoever asks.
        const std::u16string other = u"typed elsewhere";
        ASSERT_EQ(1, pl_SetClipBoardData(0x53, 0, reinterpret_cast<const uint16_t*>(other.data()),
                                         static_cast<int>(other.size()), nullptr, 0));
        int32_t type = -1, length = -1;
        auto* block = static_cast<uint16_t*>(pl_GetClipBoardData(0x51, &type, &length, 0));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(other, std::u16string(reinterpret_cast<const char16_t*>(block)));
        EXPECT_EQ(0, type);
        EXPECT_EQ(static_cast<int32_t>(other.size()), length);
        pl_ReleaseClipBoardData(block);
        xbaGlVarMgr_finalize();
    });
}

TEST_F(PalEngineFiles, TheClipboardProxiesReachThePlatformClipboardThroughTheTable)
{
    ThroughTheTable([] {
        int32_t length = -1;
        const std::u16string text = u"copied through the table";
        const auto characters = static_cast<int32_t>(text.size());
        ASSERT_EQ(proxy_pal_IClipBoard_SetData(0x51, 2, reinterpret_cast<const uint16_t*>(text.data()), characters,
                                               "DATA", 4),
                  1);
        EXPECT_NE(proxy_pal_IClipBoard_IsData(), 0);
        uint16_t* string = proxy_pal_IClipBoard_GetDataString(&length);
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(string)), text);
        EXPECT_EQ(length, characters);
        proxy_pal_IClipBoard_ReleaseData(string);
        struct Row {
            uint32_t caller;
            int32_t force;
            const char* data;  // null: no block
        };
        for (const Row& row : {Row{0x52, 0, "DATA"}, Row{0x51, 0, nullptr}, Row{0x51, 1, "DATA"}}) {
            int32_t type = -1, size = -1;
            void* block = proxy_pal_IClipBoard_GetData(row.caller, &type, &size, row.force);
            EXPECT_EQ(row.data != nullptr, block != nullptr) << row.caller << " " << row.force;
            if (block != nullptr && row.data != nullptr) {
                EXPECT_EQ(std::string(static_cast<const char*>(block), 4), row.data);
                EXPECT_EQ(type, 2);
                EXPECT_EQ(size, 4);
            }
            proxy_pal_IClipBoard_ReleaseData(block);
        }
        proxy_pal_IClipBoard_ClearData();
        int32_t type = -1, size = -1;
        void* after = proxy_pal_IClipBoard_GetData(0x52, &type, &size, 1);
        EXPECT_NE(type, 2) << "the engine's data went with the clear";
        proxy_pal_IClipBoard_ReleaseData(after);
    });
}

TEST_F(PalEngineFiles, TheHtmlRootAndTheClipboardFoldersThroughTheTable)
{
    ThroughTheTable([this] {
        const std::u16string text = u"copied page";
        ASSERT_EQ(proxy_pal_IClipBoard_SetData(0x51, 1, reinterpret_cast<const uint16_t*>(text.data()),
                                               static_cast<int32_t>(text.size()), "<p>", 3),
                  1);
        ASSERT_EQ(proxy_pal_ISetClipBoardHtmlRoot(0x51, "pages/copied", 12), 1);
        char root[32] = {};
        EXPECT_EQ(proxy_pal_IGetClpBoardHtmlRoot(0x52, root), 1);
        EXPECT_STREQ(root, "pages/copied");
        EXPECT_STREQ(proxy_pal_IGetClipBoardRootPath(), TqGetClipboardRootPath());
        ASSERT_EQ(proxy_pal_IClipBoardMakeDir("pages"), 1);
        ASSERT_EQ(proxy_pal_IClipBoardMakeSubDir("pages", "copied"), 1);
        EXPECT_TRUE(std::filesystem::is_directory(HostFile(".clipboard/pages/copied")));
        EXPECT_EQ(proxy_pal_IClipBoardRemoveSubDir("pages", "copied"), 1);
        EXPECT_FALSE(std::filesystem::exists(HostFile(".clipboard/pages/copied")));
        EXPECT_EQ(proxy_pal_IClipBoardRemoveDir("pages"), 1);
        EXPECT_FALSE(std::filesystem::exists(HostFile(".clipboard/pages")));
        EXPECT_EQ(proxy_pal_IClipBoardMakeDir("../outside"), 0) << "a name that leaves the clipboard's folder";
        proxy_pal_IClipBoard_ClearData();
    });
}

}  // namespace
