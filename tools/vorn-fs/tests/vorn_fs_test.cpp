// vorn-fs as a user runs it: its help and usage errors, every command on an mkfs.fat image
// judged by mtools and fsck.fat, and malformed images that must end in a message.
#include <gtest/gtest.h>

#include <filesystem>

#include "fs/testing/disk_image.h"
#include "fs/testing/fat_damage.h"
#include "fs/testing/fat_tools.h"
#include "vorn_fs_run.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;

TEST(VornFsTest, HelpAndUsageErrors)
{
    for (const char* asks : {"--help", "-h", "image.img ls --help"}) {
        ToolRun help = VornFs(asks);
        EXPECT_EQ(help.exit_code, 0) << asks;
        EXPECT_EQ(help.err, "") << asks;
        for (const char* word : {"Usage:", "ls [-l]", "get", "put", "mkdir", "rm", "rmdir", "mv", "df"})
            EXPECT_NE(help.out.find(word), std::string::npos) << asks << ": " << word;
    }
    // Each is refused before the image is opened: none of these images exists.
    struct Misuse {
        const char* args;
        const char* complaint;
    };
    const Misuse misuses[] = {
        {"", "no IMAGE given"},
        {"image.img", "no COMMAND given"},
        {"image.img frob", "unknown command frob"},
        {"image.img get onlyone", "get needs PATH FILE"},
        {"image.img mkdir", "mkdir needs PATH"},
        {"image.img df extra", "unexpected argument extra"},
        {"image.img ls / /more", "unexpected argument /more"},
        {"image.img ls -x", "unknown option -x"},
        {"image.img get -l /a b", "unknown option -l"},
        {"--frob image.img ls", "unknown option --frob"},
    };
    for (const Misuse& m : misuses) {
        ToolRun r = VornFs(m.args);
        EXPECT_EQ(r.exit_code, 2) << m.args;
        EXPECT_EQ(r.out, "") << m.args;
        EXPECT_EQ(r.err, "vorn-fs: " + std::string(m.complaint) + "\nTry 'vorn-fs --help'.\n") << m.args;
    }
}

TEST(VornFsTest, DoubleDashEndsACommandsOptions)
{
    DiskImage image(4 * kMiB);
    ASSERT_TRUE(MakeFat(image, 16, 1));
    const std::string img = Q(image.Path());
    EXPECT_EQ(VornFs(img + " mkdir -- /-l").exit_code, 0);
    ToolRun ls = VornFs(img + " ls -l -- /-l");
    EXPECT_EQ(ls.exit_code, 0) << ls.err;
    EXPECT_EQ(ls.out, "") << "an empty directory";
    ToolRun root = VornFs(img + " ls -l");
    EXPECT_EQ(root.exit_code, 0) << root.err;
    EXPECT_NE(root.out.find("d "), std::string::npos) << root.out;
    EXPECT_NE(root.out.find("-l/"), std::string::npos) << root.out;
}

TEST(VornFsTest, CommandsWorkOnAnImageAndLeaveItClean)
{
    DiskImage image(16 * kMiB);
    ASSERT_TRUE(MakeFat(image, 16, 4));
    HostDir host;
    std::string payload = PatternBytes(150000, 11);
    WriteHostFile(host.Path() + "/payload.bin", payload);
    const std::string img = Q(image.Path());

    EXPECT_EQ(VornFs(img + " mkdir /보고서").exit_code, 0);
    EXPECT_EQ(VornFs(img + " put " + Q(host.Path() + "/payload.bin") + " /보고서/").exit_code, 0);
    EXPECT_EQ(VornFs(img + " put " + Q(host.Path() + "/payload.bin") + " '/a copy.bin'").exit_code, 0);
    EXPECT_EQ(VornFs(img + " mv '/a copy.bin' /보고서/moved.bin").exit_code, 0);
    ToolRun ls = VornFs(img + " ls -l /보고서");
    EXPECT_EQ(ls.exit_code, 0);
    EXPECT_NE(ls.out.find("payload.bin"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("150000"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("moved.bin"), std::string::npos) << ls.out;
    EXPECT_EQ(VornFs(img + " get /보고서/moved.bin " + Q(host.Path() + "/back.bin")).exit_code, 0);
    EXPECT_EQ(ReadHostFile(host.Path() + "/back.bin"), payload);
    ToolRun df = VornFs(img + " df");
    EXPECT_EQ(df.exit_code, 0);
    EXPECT_NE(df.out.find("FAT16"), std::string::npos) << df.out;

    ToolRun notEmpty = VornFs(img + " rmdir /보고서");
    EXPECT_EQ(notEmpty.exit_code, 1);
    EXPECT_NE(notEmpty.err.find("not empty"), std::string::npos) << notEmpty.err;
    ToolRun missing = VornFs(img + " rm /nothing.txt");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("/nothing.txt"), std::string::npos) << missing.err;
    EXPECT_EQ(VornFs(img + " rm /보고서/moved.bin").exit_code, 0);
    EXPECT_EQ(VornFs(img + " rm /보고서/payload.bin").exit_code, 0);
    EXPECT_EQ(VornFs(img + " rmdir /보고서").exit_code, 0);
    EXPECT_EQ(VornFs(img + " put " + Q(host.Path() + "/payload.bin") + " /kept.bin").exit_code, 0);

    std::string report;
    EXPECT_TRUE(FsckClean(image.Path(), &report)) << report;
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(image.Path(), "/kept.bin", &bytes));
    EXPECT_EQ(bytes, payload);
}

// A put that runs out of room fails and leaves no part of its file; the files before it
// stay whole and the volume clean.
TEST(VornFsTest, APutThatRunsOutOfRoomLeavesNoPartOfItsFile)
{
    DiskImage image(4 * kMiB);
    ASSERT_TRUE(MakeFat(image, 16, 1));
    HostDir host;
    const std::string payload = PatternBytes(700000, 5);
    WriteHostFile(host.Path() + "/big.bin", payload);
    const std::string img = Q(image.Path());
    int kept = 0;
    for (; kept < 10; ++kept) {
        const std::string name = "/f" + std::to_string(kept);
        ToolRun put = VornFs(img + " put " + Q(host.Path() + "/big.bin") + " " + name);
        if (put.exit_code != 0) {
            EXPECT_EQ(put.exit_code, 1);
            EXPECT_NE(put.err.find(name), std::string::npos) << put.err;
            break;
        }
    }
    ASSERT_LT(kept, 10) << "the volume never filled";
    ASSERT_GT(kept, 0);
    std::string bytes;
    EXPECT_FALSE(ImageFileBytes(image.Path(), "/f" + std::to_string(kept), &bytes))
        << "a part of the failed file stayed: " << bytes.size() << " bytes";
    for (int i = 0; i < kept; ++i) {
        ASSERT_TRUE(ImageFileBytes(image.Path(), "/f" + std::to_string(i), &bytes)) << i;
        EXPECT_EQ(bytes, payload) << i;
    }
    std::string report;
    EXPECT_TRUE(FsckClean(image.Path(), &report)) << report;
}

TEST(VornFsTest, TreeCopiedInByMcopyComesBackByteForByte)
{
    DiskImage image(40 * kMiB);
    ASSERT_TRUE(MakeFat(image, 32, 1));
    HostDir source, back;
    TreeLayout tree = MakeTreeLayout(24, 2 * kMiB);
    WriteTree(tree, source.Path());
    ASSERT_TRUE(McopyIn(image.Path(), source.Path()));
    for (const TreeFile& f : tree.files) {
        std::string out = back.Path() + "/file";
        ASSERT_EQ(VornFs(Q(image.Path()) + " get " + Q("/" + f.path) + " " + Q(out)).exit_code, 0) << f.path;
        EXPECT_EQ(ReadHostFile(out), PatternBytes(f.size, f.seed)) << f.path;
    }
}

TEST(VornFsTest, PartitionOfAnMbrImage)
{
    DiskImage image(48 * kMiB);
    ASSERT_TRUE(image.Partition("label: dos\nstart=2048, size=20480, type=6\nsize=40960, type=6\n"));
    constexpr uint32_t kSecondStart = 2048 + 20480;
    ASSERT_TRUE(RunCommand("mkfs.fat -F 16 -s 1 --offset " + std::to_string(kSecondStart) + " " + Q(image.Path()) +
                           " 20480 >/dev/null 2>&1"));
    HostDir host;
    WriteHostFile(host.Path() + "/f.bin", PatternBytes(4000, 21));
    EXPECT_EQ(VornFs(Q(image.Path() + "@2") + " put " + Q(host.Path() + "/f.bin") + " /f.bin").exit_code, 0);
    ToolRun ls = VornFs(Q(image.Path() + "@2") + " ls /");
    EXPECT_EQ(ls.exit_code, 0);
    EXPECT_EQ(ls.out, "f.bin\n");
    std::string bytes;
    ASSERT_TRUE(RunCommand(
        "MTOOLS_SKIP_CHECK=1 mtype -i " + Q(image.Path() + "@@" + std::to_string(kSecondStart * 512)) + " ::/f.bin",
        &bytes));
    EXPECT_EQ(bytes, PatternBytes(4000, 21));
    // The first partition holds no volume.
    ToolRun first = VornFs(Q(image.Path() + "@1") + " ls /");
    EXPECT_EQ(first.exit_code, 1);
    EXPECT_NE(first.err.find("no FAT volume"), std::string::npos) << first.err;
}

// Each malformed image ends in a clear message and a failure status, never in a crash.
TEST(VornFsTest, MalformedImagesAreRefusedWithAMessage)
{
    DiskImage good(4 * kMiB);
    ASSERT_TRUE(MakeFat(good, 16, 1));
    std::vector<uint8_t> bs = good.Bytes(0, 512);
    struct Damage {
        const char* what;
        uint32_t offset;
        std::vector<uint8_t> bytes;
    };
    const Damage damages[] = {
        {"no signature", 510, {0, 0}},
        {"sector size zero", 11, {0, 0}},
        {"sector size not a power of two", 11, {0x00, 0x03}},
        {"no sectors per cluster", 13, {0}},
        {"three sectors per cluster", 13, {3}},
        {"no FAT", 16, {0}},
        {"volume larger than the image", 19, {0xFF, 0xFF}},
    };
    for (const Damage& d : damages) {
        DiskImage bad(4 * kMiB);
        bad.Write(0, good.Bytes(0, 4 * kMiB));
        bad.Write(d.offset, d.bytes);
        ToolRun r = VornFs(Q(bad.Path()) + " ls /");
        EXPECT_EQ(r.exit_code, 1) << d.what;
        EXPECT_NE(r.err.find("vorn-fs:"), std::string::npos) << d.what;
    }
    DiskImage random(1 * kMiB, true), zero(1 * kMiB);
    for (const DiskImage* img : {&random, &zero}) {
        ToolRun r = VornFs(Q(img->Path()) + " ls /");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("no FAT volume"), std::string::npos) << r.err;
    }
    HostDir dir;
    WriteHostFile(dir.Path() + "/short.img", "not a disk");
    ToolRun shortImage = VornFs(Q(dir.Path() + "/short.img") + " ls /");
    EXPECT_EQ(shortImage.exit_code, 1);
    EXPECT_NE(shortImage.err.find("not a disk image"), std::string::npos) << shortImage.err;
    ToolRun none = VornFs(Q(dir.Path() + "/none.img") + " df");
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_NE(none.err.find("cannot open image"), std::string::npos) << none.err;
    EXPECT_EQ(VornFs(Q(good.Path()) + "@x ls /").exit_code, 1);

    // The NAND volume is reached only in a NAND image: any other file is left as it is.
    const std::string noNand[] = {dir.Path() + "/none.img", dir.Path() + "/short.img", dir.Path()};
    for (const std::string& path : noNand) {
        ToolRun r = VornFs(Q(path) + "@nf0 ls /");
        EXPECT_EQ(r.exit_code, 1) << path;
        EXPECT_NE(r.err.find("is no NAND image"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/none.img"));
    EXPECT_EQ(std::filesystem::file_size(dir.Path() + "/short.img"), 10u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/short.img.plan"));
}

// A directory that cannot be followed is refused by every command that reaches into it,
// with nothing written; the rest of the volume goes on working. `damage` made the volume;
// fsck.fat reports `finding` on it.
void ExpectDamagedDirectoryRefused(const char* name, bool (*damage)(const DiskImage&), const char* finding)
{
    HostDir host;
    WriteHostFile(host.Path() + "/n.txt", "new\n");
    const std::string newFile = Q(host.Path() + "/n.txt");
    const std::vector<std::string> commands = {
        "ls /E",
        "ls -l /E",
        "put " + newFile + " /E/",
        "put " + newFile + " /E/x.txt",
        "mkdir /E/d",
        "rm /E/f1.txt",
        "rm /E/nothing",
        "mv /E/f2.txt /g",
        "mv /KEPT.BIN /E/",
        "rmdir /E",
        "get /E/f1.txt " + Q(host.Path() + "/o"),
    };
    DiskImage image(4 * kMiB);
    ASSERT_TRUE(damage(image)) << name;
    const std::string img = Q(image.Path());
    const std::vector<uint8_t> before = image.Bytes(0, 4 * kMiB);
    for (const std::string& c : commands) {
        ToolRun r = VornFs(img + " " + c);
        EXPECT_EQ(r.exit_code, 1) << name << ": " << c;
        EXPECT_EQ(r.out, "") << name << ": " << c;
        EXPECT_NE(r.err.find("file system corrupt"), std::string::npos) << name << ": " << c << ": " << r.err;
    }
    EXPECT_TRUE(image.Bytes(0, 4 * kMiB) == before) << name << ": a refused command wrote";

    ToolRun root = VornFs(img + " ls /");
    EXPECT_EQ(root.exit_code, 0) << name;
    EXPECT_EQ(root.out, "E/\nF\nKEPT.BIN\n") << name;
    EXPECT_EQ(VornFs(img + " mkdir /ok").exit_code, 0) << name;
    EXPECT_EQ(VornFs(img + " put " + newFile + " /ok/").exit_code, 0) << name;
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(image.Path(), "/ok/n.txt", &bytes)) << name;
    EXPECT_EQ(bytes, "new\n") << name;
    ASSERT_TRUE(ImageFileBytes(image.Path(), "/KEPT.BIN", &bytes)) << name;
    EXPECT_EQ(bytes, PatternBytes(3000, 5)) << name;
    std::string report;
    FsckClean(image.Path(), &report);
    EXPECT_NE(report.find(finding), std::string::npos) << name << ": " << report;
}

TEST(VornFsTest, LoopingDirectoryIsRefusedAndTheRestStaysUsable)
{
    ExpectDamagedDirectoryRefused(
        "self", [](const DiskImage& i) { return MakeLoopingDirectoryVolume(i, LoopingDirectory::kSelf); },
        "Circular cluster chain");
    ExpectDamagedDirectoryRefused(
        "inside a file",
        [](const DiskImage& i) { return MakeLoopingDirectoryVolume(i, LoopingDirectory::kInsideFile); },
        "Circular cluster chain");
}

// Cluster 1 addresses the FAT16 root area: followed, /E would list the root and take in
// new entries there.
TEST(VornFsTest, DirectoryAtClusterOneIsRefusedAndTheRestStaysUsable)
{
    ExpectDamagedDirectoryRefused("at cluster 1", MakeDirectoryInRootAreaVolume, "Bad start cluster 1");
}

}  // namespace
