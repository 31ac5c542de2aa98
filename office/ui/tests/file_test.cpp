// The framework's file: modes by flag, folders made for writing only, seeks and the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "ui/mfFile.h"
#include "ui_fixture.h"

namespace {

class File : public UiTest {};

TEST(FileModes, TheFirstFlagPresentPicksTheMode)
{
    struct Row {
        int flags;
        const char* mode;
    } rows[] = {{0x01, "r"},  {0x1001, "rb"},    {0x02, "w"},  {0x04, "a"},  {0x08, "r+"},
                {0x10, "w+"}, {0x1010, "w+b"},   {0x20, "a+"}, {0x21, "a+"}, {0x13, "w+"},
                {0x0F, "r+"}, {0x1000, nullptr}, {0, nullptr}};
    for (const Row& row : rows) {
        char mode[4];
        const char* picked = mfFile::ModeOf(row.flags, mode);
        if (row.mode == nullptr) {
            EXPECT_EQ(picked, nullptr) << row.flags;
        } else {
            ASSERT_NE(picked, nullptr) << row.flags;
            EXPECT_STREQ(picked, row.mode) << row.flags;
        }
    }
}

TEST_F(File, WritingTwoFoldersDeepMakesBothAndReadingMakesNone)
{
    host.Call([] {
        mfFile file;
        EXPECT_EQ(file.Open("./reading/only/a.txt", kMfFileRead), 0);
        EXPECT_EQ(mfFile::IsExist("./reading"), 0) << "a read never makes folders";
        ASSERT_EQ(file.Open("./one/two/a.txt", 0x10 | 0x1000), 1);
        EXPECT_EQ(file.Write("hello", 5), 5);
        file.Close();
        EXPECT_EQ(file.Write("x", 1), -1) << "no file open";
        EXPECT_EQ(file.Read(nullptr, 1), 0);
    });
    EXPECT_EQ(Bytes("one/two/a.txt"), "hello");
    host.Call([] {
        mfFile file;
        ASSERT_EQ(file.Open("./one/two/a.txt", kMfFileRead | kMfFileBinary), 1);
        char buffer[8] = {};
        EXPECT_EQ(file.Seek(2, kMfSeekStart), 1);
        EXPECT_EQ(file.Read(buffer, 2), 2);
        EXPECT_STREQ(buffer, "ll");
        EXPECT_EQ(file.GetFileSize(), 5);
        EXPECT_EQ(file.Tell(), 0) << "the size leaves the position at the start";
        EXPECT_EQ(file.Seek(0, 4), 0) << "no such origin";
        EXPECT_EQ(file.Seek(-1, kMfSeekEnd), 1);
        EXPECT_EQ(file.Tell(), 4);
        EXPECT_EQ(mfFile::MakeDir("./x/y/z"), 1);
        EXPECT_EQ(mfFile::IsExist("./x/y/z"), 1);
        EXPECT_EQ(mfFile::MakeDir(("./" + std::string(600, 'd')).c_str()), 0) << "past the 511 bytes of a path";
    });
}

TEST_F(File, FilesAndFoldersAreFoundApart)
{
    std::filesystem::create_directories(HostFile("walk/inner"));
    Put("walk/a.txt", "a");
    Put("walk/b.txt", "b");
    std::filesystem::create_directories(HostFile("empty"));
    host.Call([] {
        char buffer[sizeof(PAL_FILE_INFO::name)];
        char* name = buffer;
        std::vector<std::string> files, folders;
        for (int got = mfFile::FindFirstFile("./walk", &name); got == 1; got = mfFile::FindNextFile("./walk", &name)) {
            files.push_back(name);
        }
        for (int got = mfFile::FindFirstDir("./walk", &name); got == 1; got = mfFile::FindNextDir("./walk", &name)) {
            folders.push_back(name);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_EQ(folders, std::vector<std::string>{"inner"});
        EXPECT_EQ(mfFile::FindFirstFile("./empty", &name), 0);
        EXPECT_EQ(name, nullptr) << "nothing found: no name";
        EXPECT_EQ(mfFile::Rename("./walk/a.txt", "./walk/c.txt"), 1);
        EXPECT_EQ(mfFile::IsExist("./walk/c.txt"), 1);
        EXPECT_EQ(mfFile::DelTree("./walk/c.txt"), 1);
        EXPECT_EQ(mfFile::IsExist("./walk/c.txt"), 0);
        EXPECT_EQ(mfFile::GetDirFreeSpace("./walk"), 0x1000000);
    });
}

}  // namespace
