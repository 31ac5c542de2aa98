// The host back end's files, paths and code pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/porting.h"
#include "porting/host_seams.h"

namespace {

class HostFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "porting-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder + "/f.bin";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        EXPECT_EQ(porting::OpenFiles(), 0);
    }
    std::string folder;
    std::string file;
};

TEST_F(HostFiles, ReadWriteSeekTellCountBytesNotItems)
{
    BFileObject* out = BFopen(file.c_str(), "wb+");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(BFwrite("abcdef", 3, 2, out), 6);
    EXPECT_EQ(BFseek(out, -2, 2), 0);
    EXPECT_EQ(BFtell(out), 4);
    EXPECT_EQ(BFseek(out, -1, 1), 0);
    char got[8] = {};
    EXPECT_EQ(BFread(got, 2, 4, out), 3);
    EXPECT_STREQ(got, "def");
    EXPECT_EQ(BFseek(out, -1, 0), -1);
    EXPECT_EQ(BFclose(out), 0);
    EXPECT_EQ(BFopen((folder + "/none").c_str(), "rb"), nullptr);
    EXPECT_EQ(BUseZeroFileID(), 0);
}

// Positions past what an int holds, on a sparse file of 5 GiB: the 64-bit calls reach and
// tell them; the int calls answer -1 there rather than a position cut to 32 bits.
TEST_F(HostFiles, SixtyFourBitPositionsReachPastFourGigabytes)
{
    constexpr int64_t kMark = (int64_t{1} << 32) + 5;
    constexpr int64_t kSize = 5 * (int64_t{1} << 30);
    BFileObject* out = BFopen(file.c_str(), "wb+");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(BFseekEx(out, kMark, 0), 0);
    EXPECT_EQ(BFwrite("mark", 1, 4, out), 4);
    ASSERT_EQ(BFseekEx(out, kSize - 3, 0), 0);
    EXPECT_EQ(BFwrite("end", 1, 3, out), 3);
    EXPECT_EQ(BFseekEx(out, 0, 2), 0);
    EXPECT_EQ(BFtellEx(out), kSize);
    EXPECT_EQ(BFtell(out), -1);
    EXPECT_EQ(BFseekEx(out, -(kSize - kMark), 1), 0);
    char got[5] = {};
    EXPECT_EQ(BFread(got, 1, 4, out), 4);
    EXPECT_STREQ(got, "mark");
    EXPECT_EQ(BFseekEx(out, -kSize - 1, 2), -1) << "before the start";
    EXPECT_EQ(BFseek(out, 7, 0), 0);
    EXPECT_EQ(BFtell(out), 7);
    porting::FailFileCall(porting::FileCall::Seek, 1);
    EXPECT_EQ(BFseekEx(out, kMark, 0), -1) << "the seek seam serves both";
    EXPECT_EQ(BFtellEx(out), 7);
    EXPECT_EQ(BFclose(out), 0);
    EXPECT_EQ(BFseekEx(nullptr, 0, 0), -1);
    EXPECT_EQ(BFtellEx(nullptr), -1);
}

TEST_F(HostFiles, InjectedFailures)
{
    BFileObject* out = BFopen(file.c_str(), "wb+");
    porting::FailFileCall(porting::FileCall::Write, 1);
    EXPECT_EQ(BFwrite("abc", 1, 3, out), 0);
    EXPECT_EQ(BFwrite("abc", 1, 3, out), 3) << "only the one asked for fails";
    porting::FailFileCall(porting::FileCall::Seek, 1);
    EXPECT_EQ(BFseek(out, 0, 0), -1);
    EXPECT_EQ(BFseek(out, 0, 0), 0);
    porting::FailFileCall(porting::FileCall::Tell, 1);
    EXPECT_EQ(BFtell(out), -1) << "the tell seam serves both";
    EXPECT_EQ(BFtellEx(out), 0);
    porting::FailFileCall(porting::FileCall::Read, 1, true);
    char got[4];
    EXPECT_EQ(BFread(got, 1, 3, out), 0);
    EXPECT_EQ(BFread(got, 1, 3, out), 0) << "sticky";
    porting::FailFileCall(porting::FileCall::Read, 0);
    EXPECT_EQ(BFread(got, 1, 3, out), 3);
    BFclose(out);
    porting::FailFileCall(porting::FileCall::Open, 1);
    EXPECT_EQ(BFopen(file.c_str(), "rb"), nullptr);
    const std::string moved = folder + "/moved.bin";
    porting::FailFileCall(porting::FileCall::Rename, 1);
    EXPECT_EQ(BRename(file.c_str(), moved.c_str()), -1);
    EXPECT_EQ(BFileExist(file.c_str()), 1) << "a failed rename leaves the name";
    EXPECT_EQ(BFileExist(moved.c_str()), 0);
    EXPECT_EQ(BRename(file.c_str(), moved.c_str()), 0);
    EXPECT_EQ(BFileExist(moved.c_str()), 1);
}

TEST_F(HostFiles, DirectoriesAndInformation)
{
    std::string sub = folder + "/sub";
    EXPECT_EQ(BMakeDirectory(sub.c_str()), 1);
    EXPECT_EQ(BMakeDirectory(sub.c_str()), 1) << "it exists afterwards";
    int size = -1;
    int time = -1;
    int attributes = 0;
    EXPECT_EQ(BGetFileInfoEx(sub.c_str(), &size, &time, &attributes), 1);
    EXPECT_EQ(attributes & 2, 2);
    std::FILE* f = std::fopen((sub + "/x").c_str(), "wb");
    std::fputs("xyz", f);
    std::fclose(f);
    EXPECT_EQ(BGetFileInfo((sub + "/x").c_str(), &size, &time), 1);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(BGetFileInfo((sub + "/none").c_str(), &size, &time), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(BRename((sub + "/x").c_str(), (sub + "/y").c_str()), 0);
    EXPECT_EQ(BFileExist((sub + "/y").c_str()), 1);
    EXPECT_EQ(BRemove((sub + "/none").c_str()), -1);
    EXPECT_EQ(BDeleteDirectory(sub.c_str()), 1);
    EXPECT_EQ(BFileExist(sub.c_str()), 0);
    EXPECT_EQ(BRemove(nullptr), -1);
}

TEST(HostCodePages, PagesGoToTheirConverters)
{
    uint16_t units[4] = {};
    EXPECT_EQ(BMultiByteToWideChar(949, "\xb0\xa1", 2, units, 4), 1);
    EXPECT_EQ(units[0], 0xAC00);
    EXPECT_EQ(BMultiByteToWideChar(950, "\xa4\x40", 2, units, 4), 1);
    EXPECT_EQ(units[0], 0x4E00);
    EXPECT_EQ(BMultiByteToWideChar(936, "\xa8\xa6", -1, units, 4), 1);
    EXPECT_EQ(units[0], 0x00E9);
    EXPECT_EQ(BMultiByteToWideChar(28592, "\xa1", 1, units, 4), 1);
    EXPECT_EQ(units[0], 0x0104);
    EXPECT_EQ(BMultiByteToWideChar(1252, "\xb0\xa1", 2, units, 4), 1) << "other pages: the locale's, CP949";
    EXPECT_EQ(BMultiByteToWideChar(65001, "a", 1, units, 4), 0) << "UTF-8 is the engine's own";
    EXPECT_EQ(BMultiByteToWideChar(949, "ab", 2, units, 1), 1) << "bounded";
    char bytes[4] = {};
    const uint16_t text[] = {0xE9, 0x100};
    EXPECT_EQ(BWideCharToMultiByte(28591, text, 2, bytes, 4), 2);
    EXPECT_EQ(std::string(bytes, 2), "\xe9?");
    EXPECT_EQ(BWideCharToMultiByte(949, text, 2, nullptr, 4), 0);
}

TEST(HostCodePages, TheLocaleCallsUseTheHostsCP949)
{
    struct Row {
        int codePage, charset;
    };
    for (const Row& row : {Row{950, 4}, Row{51949, 40}, Row{54936, 15}, Row{65001, 51}, Row{949, 40}, Row{0, 40}}) {
        EXPECT_EQ(ConvertToSysCodeSet(row.codePage), row.charset) << row.codePage;
    }
    uint16_t units[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    EXPECT_EQ(BConvertToUnicode("\xb0\xa1\xb0\xa1", -1, units, 4), 2);
    EXPECT_EQ(units[0], 0xAC00);
    EXPECT_EQ(units[2], 0) << "terminated within the room";
    units[1] = 0xBEEF;
    EXPECT_EQ(BConvertToUnicode("\xb0\xa1\xb0\xa1", -1, units, 1), 1);
    EXPECT_EQ(units[1], 0xBEEF) << "nothing past the room";
    EXPECT_EQ(BConvertUTF8ToUnicode("a", -1, units, 4), 0) << "UTF-8 is the engine's own on the host";
    char bytes[4] = {'x', 'x', 'x', 'x'};
    const uint16_t text[] = {0xAC00, 0xAC00, 0};
    EXPECT_EQ(BConvertToMultiByte(text, -1, bytes, 3), 2) << "whole characters only";
    EXPECT_EQ(std::string(bytes, 3), std::string("\xb0\xa1\0", 3));
    EXPECT_EQ(BConvertToMultiByte(text, 0, bytes, 3), 0);
    EXPECT_EQ(BGetKDWHandle(), nullptr);
}

// The engine asks for the paths long after they were set: a caller's string freed meanwhile
// (a viewer session's working folder) must not be what it reads.
TEST(HostPaths, ThePathsSetOutliveTheCallersStrings)
{
    struct Setting {
        void (*set)(const char*);
        const char* (*get)();
        const char* fallback;
    };
    const Setting settings[] = {
        {porting::SetTempPath, BGetTempPath, "./"},
        {porting::SetClipboardDirectory, BGetClipboardDirectory, "./.clipboard"},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.fallback);
        {
            // Longer than a short string's inline room: the characters live on the heap.
            std::string folder = "/tmp/a-session-working-folder-long-enough-for-the-heap/";
            setting.set(folder.c_str());
            folder.assign(folder.size(), 'x');
        }
        EXPECT_STREQ(setting.get(), "/tmp/a-session-working-folder-long-enough-for-the-heap/");
        setting.set(nullptr);
        EXPECT_STREQ(setting.get(), setting.fallback);
    }
}

TEST(HostPaths, FixedAnswers)
{
    EXPECT_STREQ(BGetTempPath(), "./");
    EXPECT_STREQ(BGetClipboardDirectory(), "./.clipboard");
    porting::SetClipboardDirectory("/tmp/own-clipboard");
    EXPECT_STREQ(BGetClipboardDirectory(), "/tmp/own-clipboard");
    porting::SetClipboardDirectory(nullptr);
    EXPECT_STREQ(BGetClipboardDirectory(), "./.clipboard");
    EXPECT_STREQ(BGetBookclipPath(), "kdwbookclip.dat");
    EXPECT_STREQ(BGetBookclipTempPath(), "kdwbookcliptemp.dat");
    EXPECT_EQ(BGetDocPassword(), nullptr);
    EXPECT_EQ(BGetFontDataSize(), 0);
    char font[4] = {'x'};
    BGetSystemFont(font);
    EXPECT_EQ(font[0], '\0');
    int year = 0;
    int weekday = -1;
    EXPECT_EQ(BGetSystemTime(&year, nullptr, nullptr, &weekday, nullptr, nullptr, nullptr), 1);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(weekday >= 0 && weekday <= 6);
}

}  // namespace

namespace {

TEST_F(HostFiles, ByteAtATime)
{
    BFileObject* out = BFopen(file.c_str(), "wb+");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(BFputc('A', out), 1);
    EXPECT_EQ(BFputc(0x1FF, out), 1) << "the low byte";
    EXPECT_EQ(BFseek(out, 0, 0), 0);
    EXPECT_EQ(BFgetc(out), 'A');
    EXPECT_EQ(BFgetc(out), 0xFF);
    EXPECT_EQ(BFgetc(out), -1) << "the end";
    EXPECT_EQ(Bungetc('A', out), 0);
    porting::FailFileCall(porting::FileCall::Write, 1);
    EXPECT_EQ(BFputc('B', out), 0);
    EXPECT_EQ(BFclose(out), 0);
    EXPECT_EQ(BFgetc(nullptr), -1);
    EXPECT_EQ(BFputc('A', nullptr), 0);
}

}  // namespace
