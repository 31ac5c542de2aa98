// Engine files over the platform, judged by the host file system and by Python's os.stat.
#include <filesystem>
#include <fstream>
#include <set>

#include "port_fixture.h"
#include "python_judge.h"
#include "yx/base/containers.h"
#include "yx/base/datetime.h"
#include "yx/base/file_utils.h"
#include "yx/port/qxv_file.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRW = YxAbstractFile::kRead | YxAbstractFile::kWrite;

class PortFiles : public PortTest {
protected:
    // Writes text through a fresh engine file opened as asked; false when it would not open.
    bool writeThrough(const std::string& path, bool create, int32_t mode, uint32_t access, const std::string& text)
    {
        FilePtr file = engineFile(path);
        if (!(create ? file->create(mode, access) : file->open(mode, access)))
            return false;
        return file->write(text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
    }
};

}  // namespace

TEST_F(PortFiles, OpenAndCreateModesAsTheEngineMeansThem)
{
    struct Case {
        const char* why;
        const char* before;  // null: no file
        bool create;
        int32_t mode;
        uint32_t access;
        const char* write;
        bool opens;
        const char* after;
    };
    const Case cases[] = {
        {"open mode 1 creates a missing file", nullptr, false, 1, kRW, "ab", true, "ab"},
        {"open mode 0 does not create", nullptr, false, 0, kRW, "ab", false, nullptr},
        {"open for reading and writing starts at the beginning", "xyz", false, 0, kRW, "a", true, "ayz"},
        {"open for writing only appends", "xyz", false, 0, YxAbstractFile::kWrite, "ab", true, "xyzab"},
        {"open mode 1 on an existing file keeps it", "xyz", false, 1, kRW, "q", true, "qyz"},
        {"create mode 1 always empties", "xyz", true, 1, kRW, "a", true, "a"},
        {"create mode 0 keeps an existing file", "xyz", true, 0, kRW, "a", true, "ayz"},
        {"create mode 0 makes a missing file", nullptr, true, 0, kRW, "a", true, "a"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "/Home/mode" + std::to_string(n++);
        if (c.before)
            putHostBytes(path, c.before);
        EXPECT_EQ(writeThrough(path, c.create, c.mode, c.access, c.write), c.opens) << c.why;
        EXPECT_EQ(fs::exists(hostPath(path)), c.after != nullptr) << c.why;
        if (c.after) {
            EXPECT_EQ(hostBytes(path), c.after) << c.why;
        }
    }
}

TEST_F(PortFiles, AFailedOpenLeavesTheFileClosedWithItsConvertedError)
{
    FilePtr file = engineFile("/Home/none");
    EXPECT_FALSE(file->open(0, YxAbstractFile::kRead));
    EXPECT_EQ(file->getLastErrorCode(), 0xC0080003u);  // File or directory not found
    EXPECT_EQ(file->getPlatformLastErrorCode(), Kwd::E_FILE_NOT_FOUND);
    char byte = 0;
    EXPECT_EQ(file->read(&byte, 1), 0);
    EXPECT_EQ(file->write("x", 1), -1);
    EXPECT_EQ(file->seek(0, 0), -1);
    EXPECT_EQ(file->flush(), 0xC0010004u);
    EXPECT_TRUE(file->setFileSize(3));  // closed: nothing to do

    FilePtr outside = engineFile("/Res/x");
    EXPECT_FALSE(outside->create(1, kRW));
    EXPECT_EQ(outside->getLastErrorCode(), 0xC0080007u);  // Access denied
}

TEST_F(PortFiles, ReadWriteAndSeekFromEachOrigin)
{
    FilePtr file = engineFile("/Home/rw");
    ASSERT_TRUE(file->create(1, kRW));
    EXPECT_EQ(file->write("0123456789", 10), 10);
    EXPECT_EQ(file->seek(2, YxAbstractFile::kFromStart), 2);
    EXPECT_EQ(file->seek(3, YxAbstractFile::kFromCurrent), 5);
    char got[8] = {};
    EXPECT_EQ(file->read(got, 8), 5);
    EXPECT_EQ(std::string(got, 5), "56789");
    EXPECT_EQ(file->read(got, 8), 0);  // the end
    EXPECT_EQ(file->getLastErrorCode(), 0xC0080002u);
    EXPECT_EQ(file->seek(-4, YxAbstractFile::kFromEnd), 6);
    EXPECT_EQ(file->seek(-1, YxAbstractFile::kFromStart), -1);
}

// The platform answers a failed read with no bytes, as it answers the end: the engine file
// must tell them apart, or a reader takes an I/O error for a short file.
TEST_F(PortFiles, AFailedPlatformReadIsAnErrorNotTheEnd)
{
    putHostBytes("/Home/written", "bytes");
    FilePtr file = engineFile("/Home/written");
    ASSERT_TRUE(file->open(0, YxAbstractFile::kWrite));  // appending: no read can succeed
    char got[8];
    EXPECT_EQ(file->read(got, 8), -1);
    EXPECT_TRUE(yx::failed(file->getLastErrorCode()));
    EXPECT_NE(file->getLastErrorCode(), 0xC0080002u);
}

TEST_F(PortFiles, SetFileSizeGrowsAndCutsTheFileOnTheDisk)
{
    FilePtr file = engineFile("/Home/sized");
    ASSERT_TRUE(file->create(1, kRW));
    ASSERT_EQ(file->write("abcdefghij", 10), 10);
    EXPECT_TRUE(file->setFileSize(4096));
    EXPECT_EQ(fs::file_size(hostPath("/Home/sized")), 4096u);
    EXPECT_EQ(hostBytes("/Home/sized"), std::string("abcdefghij") + std::string(4086, '\0'));
    EXPECT_TRUE(file->setFileSize(4));
    EXPECT_EQ(hostBytes("/Home/sized"), "abcd");
    EXPECT_TRUE(file->setFileSize(4));
    EXPECT_EQ(file->getSize(), 4);
    EXPECT_FALSE(file->setFileSize(10'000'000));  // beyond the device's quota
    EXPECT_EQ(file->getLastErrorCode(), 0xC0080005u);
    EXPECT_EQ(hostBytes("/Home/sized"), "abcd");
}

TEST_F(PortFiles, NamesChildrenAndParents)
{
    struct Case {
        const char* path;
        const char* child;   // getChild("x")
        const char* parent;  // null: none
        const char* name;
    };
    const Case cases[] = {
        {"/Home", "/Home/x", "/", "Home"},
        {"/Home/", "/Home/x", "/", ""},
        {"/Home/logs/", "/Home/logs/x", "/Home", ""},
        {"/Home/logs/yx.log", "/Home/logs/yx.log/x", "/Home/logs", "yx.log"},
        {"file", "file/x", nullptr, "file"},
    };
    for (const Case& c : cases) {
        FilePtr file = engineFile(c.path);
        FilePtr child(file->getChild(YxString(u"x")));
        EXPECT_EQ(narrow(child->getFullFileName()), c.child) << c.path;
        FilePtr parent(file->getParentFolder());
        if (c.parent) {
            ASSERT_TRUE(parent) << c.path;
            EXPECT_EQ(narrow(parent->getFullFileName()), c.parent) << c.path;
        } else {
            EXPECT_FALSE(parent) << c.path;
        }
        EXPECT_EQ(narrow(file->getFileName()), c.name) << c.path;
        EXPECT_EQ(file->getPathSeparatorChar(), u'/');
    }
}

TEST_F(PortFiles, ChildrenAreTheFoldersEntriesWithoutDotEntries)
{
    FilePtr folder = engineFile("/Home/a/b/c");
    EXPECT_TRUE(folder->createDir());  // with its missing parents
    EXPECT_TRUE(fs::is_directory(hostPath("/Home/a/b/c")));
    EXPECT_FALSE(FilePtr(folder->getFirstChildFile()));  // only "." and ".."
    EXPECT_TRUE(folder->isDirectory());

    std::set<std::string> made;
    for (const char* name : {"one", "two.log", ".hidden", "sub"}) {
        const std::string path = std::string("/Home/a/b/c/") + name;
        if (std::string(name) == "sub")
            EXPECT_TRUE(engineFile(path)->createDir());
        else
            putHostBytes(path, name);
        made.insert(path);
    }
    std::set<std::string> seen;
    for (FilePtr child(folder->getFirstChildFile()); child; child.reset(folder->getNextChildFile()))
        seen.insert(narrow(child->getFullFileName()));
    EXPECT_EQ(seen, made);
    EXPECT_FALSE(FilePtr(engineFile("/Home/nowhere")->getFirstChildFile()));
}

TEST_F(PortFiles, RenameRecursiveDeleteAndDeletionOnRelease)
{
    putHostBytes("/Home/old", "content");
    FilePtr file = engineFile("/Home/old");
    EXPECT_EQ(file->rename(YxString(u"/Home/old"), YxString(u"/Home/new")), 0u);
    EXPECT_EQ(hostBytes("/Home/new"), "content");
    EXPECT_FALSE(fs::exists(hostPath("/Home/old")));
    putHostBytes("/Home/old", "again");
    EXPECT_EQ(file->rename(YxString(u"/Home/old"), YxString(u"/Home/new")), 0xC0080004u);  // exists

    ASSERT_TRUE(engineFile("/Home/tree/deep/er")->createDir());
    putHostBytes("/Home/tree/deep/er/leaf", "x");
    putHostBytes("/Home/tree/top", "y");
    EXPECT_TRUE(engineFile("/Home/tree")->deleteFile());
    EXPECT_FALSE(fs::exists(hostPath("/Home/tree")));
    EXPECT_FALSE(engineFile("/Home/tree")->deleteFile());  // nothing left to delete

    {
        FilePtr temporary = engineFile("/Home/temporary");
        ASSERT_TRUE(temporary->create(1, kRW));
        temporary->markForDeletion();
    }
    EXPECT_FALSE(fs::exists(hostPath("/Home/temporary")));
}

// Deleting a link deletes the link, whatever it leads to (a later create at the name must not
// write through it); what it led to stays.
TEST_F(PortFiles, DeletingALinkTakesTheLinkOnly)
{
    const fs::path beyond = fs::path(hostPath("/Home")).parent_path() / "beyond";
    struct Row {
        const char* why;
        std::string target;
        bool file, folder;
    } rows[] = {
        {"dangling", hostPath("/Home/missing"), false, false},
        {"to a file", hostPath("/Home/kept"), true, false},
        {"to a folder", hostPath("/Home/kept"), false, true},
        {"out of the root, dangling", beyond.string(), false, false},
        {"out of the root, to a file", beyond.string(), true, false},
    };
    for (const Row& c : rows) {
        fs::remove_all(c.target);
        if (c.folder) {
            fs::create_directories(fs::path(c.target) / "inner");
            std::ofstream(fs::path(c.target) / "inner" / "leaf") << "x";
        } else if (c.file) {
            std::ofstream(c.target) << "theirs";
        }
        fs::create_symlink(c.target, hostPath("/Home/link"));
        EXPECT_TRUE(engineFile("/Home/link")->deleteFile()) << c.why;
        EXPECT_FALSE(fs::is_symlink(hostPath("/Home/link"))) << c.why;
        EXPECT_EQ(fs::exists(c.target), c.file || c.folder) << c.why;
        if (c.folder)
            EXPECT_TRUE(fs::exists(fs::path(c.target) / "inner" / "leaf")) << c.why;
        fs::remove_all(c.target);
        fs::remove(hostPath("/Home/link"));
    }
}

TEST_F(PortFiles, SizesAndTimesEqualWhatPythonsStatSays)
{
    const int sizes[] = {0, 1, 4095, 4096, 65537};
    std::vector<std::string> lines;
    for (int size : sizes) {
        const std::string path = "/Home/stat" + std::to_string(size);
        putHostBytes(path, std::string(static_cast<size_t>(size), 'z'));
        lines.push_back("stat " + hostPath(path));
    }
    ASSERT_TRUE(engineFile("/Home/statdir")->createDir());
    lines.push_back("stat " + hostPath("/Home/statdir"));
    const std::vector<std::string> answers = askPython("objfile_judge.py", lines);
    ASSERT_EQ(answers.size(), lines.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        const std::string name = lines[i].substr(lines[i].find_last_of('/') + 1);
        FilePtr file = engineFile("/Home/" + name);
        long long size = 0, mtime = 0;
        int isDirectory = 0;
        ASSERT_EQ(std::sscanf(answers[i].c_str(), "%lld %lld %d", &size, &mtime, &isDirectory), 3) << answers[i];
        if (!isDirectory) {
            EXPECT_EQ(file->getSize(), size) << name;
        }
        EXPECT_EQ(file->isDirectory(), isDirectory == 1) << name;
        YxDateTime created, modified, accessed;
        ASSERT_TRUE(file->getFileTime(&created, &modified, &accessed)) << name;
        EXPECT_EQ(modified.getMillisValue(), mtime) << name;
        EXPECT_EQ(accessed.getMillisValue(), mtime) << name;
        EXPECT_FALSE(created.isNull());
    }
    EXPECT_EQ(engineFile("/Home/missing")->getSize(), -1);
    YxDateTime modified;
    EXPECT_FALSE(engineFile("/Home/missing")->getFileTime(nullptr, &modified, nullptr));
}

TEST_F(PortFiles, FilesSortBySizeAndByModificationTime)
{
    putHostBytes("/Home/ten", "0123456789");
    putHostBytes("/Home/none", "");
    putHostBytes("/Home/also10", "abcdefghij");
    fs::last_write_time(hostPath("/Home/ten"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::last_write_time(hostPath("/Home/none"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    FilePtr ten = engineFile("/Home/ten"), none = engineFile("/Home/none"), also = engineFile("/Home/also10");
    FilePtr missing = engineFile("/Home/missing");
    EXPECT_EQ(YxFileUtils::fileSizeComparator(none.get(), ten.get()), -1);
    EXPECT_EQ(YxFileUtils::fileSizeComparator(ten.get(), also.get()), 0);
    EXPECT_EQ(YxFileUtils::fileModificationTimeComparator(ten.get(), none.get()), -1);
    EXPECT_EQ(YxFileUtils::fileModificationTimeComparator(also.get(), none.get()), 1);
    EXPECT_EQ(YxFileUtils::fileModificationTimeComparator(ten.get(), ten.get()), 0);
    EXPECT_EQ(YxFileUtils::fileModificationTimeComparator(missing.get(), ten.get()), -1);
    EXPECT_EQ(YxFileUtils::fileModificationTimeComparator(ten.get(), missing.get()), 1);

    void* files[] = {also.get(), ten.get(), none.get()};
    YxQuickSort(files, 3, true, YxFileUtils::fileModificationTimeComparator);
    EXPECT_EQ(files[0], ten.get());
    EXPECT_EQ(files[2], also.get());
}
