// vorn-fs mkfs and fsck as a user runs them, judged by fsck.fat and minfo, and a get that
// fails part-way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/le_bytes.h"
#include "fs/testing/disk_image.h"
#include "fs/testing/fat_damage.h"
#include "fs/testing/fat_tools.h"
#include "vorn_fs_run.h"

namespace {

constexpr uint64_t kMkfsMiB = 1024 * 1024;

long long After(const std::string& text, const std::string& key)
{
    size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size()));
}

TEST(VornFsMkfs, SixtyFourMebibytesInEitherVariant)
{
    struct Expect {
        const char* options;
        const char* variant;
        long long sectorsPerCluster, reserved, fatSectors;
    };
    for (const Expect& e : {Expect{"", "FAT32", 1, 290, 1007}, Expect{"--fat 16", "FAT16", 4, 304, 128},
                            Expect{"--fat 32 --label 'Vorn'", "FAT32", 1, 290, 1007}}) {
        DiskImage image(64 * kMkfsMiB);
        ToolRun mkfs = VornFs(Q(image.Path()) + " mkfs " + e.options);
        EXPECT_EQ(mkfs.exit_code, 0) << mkfs.err;
        EXPECT_EQ(mkfs.out, std::string("formatted as ") + e.variant + "\n");
        std::string report;
        EXPECT_TRUE(FsckClean(image.Path(), &report)) << e.options << "\n" << report;
        std::string minfo;
        RunCommand("minfo -i " + Q(image.Path()) + " ::", &minfo);
        EXPECT_EQ(After(minfo, "cluster size: "), e.sectorsPerCluster) << minfo;
        EXPECT_EQ(After(minfo, "reserved (boot) sectors: "), e.reserved) << minfo;
        EXPECT_EQ(After(minfo, std::string(e.variant) == "FAT32" ? "Big fatlen=" : "sectors per fat: "), e.fatSectors);
        EXPECT_EQ(VornFs(Q(image.Path()) + " fsck").exit_code, 0);
    }
}

TEST(VornFsMkfs, SmallVolumeBecomesFat16AndBadOptionsAreRefused)
{
    DiskImage image(16 * kMkfsMiB);
    ToolRun mkfs = VornFs(Q(image.Path()) + " mkfs");
    EXPECT_EQ(mkfs.exit_code, 0) << mkfs.err;
    EXPECT_EQ(mkfs.out, "formatted as FAT16\n");
    EXPECT_TRUE(FsckClean(image.Path()));

    const std::vector<uint8_t> before = image.Bytes(0, 16 * kMkfsMiB);
    struct Misuse {
        const char* args;
        int status;
        const char* complaint;
    };
    for (const Misuse& m :
         {Misuse{"mkfs --fat 12", 2, "--fat wants 16 or 32, not '12'"},
          Misuse{"mkfs --cluster-sectors 3", 2, "--cluster-sectors wants a power of two from 1 to 64, not '3'"},
          Misuse{"mkfs --label ABCDEFGHIJKL", 2, "--label wants at most 11 characters, not 'ABCDEFGHIJKL'"},
          Misuse{"mkfs --fat 32", 1, "cannot be formatted as FAT32"},
          Misuse{"mkfs --fat 16 --label A.B", 1, "invalid volume label 'A.B'"},
          Misuse{"mkfs --label A.B", 1, "invalid volume label 'A.B'"},
          Misuse{"mkfs --label 'A*B'", 1, "invalid volume label 'A*B'"}}) {
        ToolRun r = VornFs(Q(image.Path()) + " " + m.args);
        EXPECT_EQ(r.exit_code, m.status) << m.args;
        EXPECT_NE(r.err.find(m.complaint), std::string::npos) << m.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << m.args;
    }
    EXPECT_TRUE(image.Bytes(0, 16 * kMkfsMiB) == before) << "a refused mkfs wrote";
}

// Two files whose chains meet: B's first cluster links into A's chain.
bool MakeCrossLinkedFiles(const DiskImage& image)
{
    HostDir host;
    WriteHostFile(host.Path() + "/A.BIN", PatternBytes(1536, 1));
    WriteHostFile(host.Path() + "/B.BIN", PatternBytes(1536, 2));
    if (!MakeFat(image, 16, 1) || !McopyIn(image.Path(), host.Path()))
        return false;
    Fat16Patch fat(image);
    const uint32_t a = fat.EntryCluster("A       BIN"), b = fat.EntryCluster("B       BIN");
    if (a < 2 || b < 2)
        return false;
    fat.SetLink(b, a + 1);
    return true;
}

// Cross-linked files: fsck fails without --repair and changes nothing, mends the volume
// with it, and finds it clean afterwards; a clean volume is never written.
TEST(VornFsFsck, FindsRepairsAndLeavesCleanVolumesAlone)
{
    DiskImage image(16 * kMkfsMiB);
    ASSERT_TRUE(MakeFat(image, 16, 1));
    const std::vector<uint8_t> clean = image.Bytes(0, 16 * kMkfsMiB);
    ToolRun ok = VornFs(Q(image.Path()) + " fsck --repair");
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_EQ(ok.out, "clean\n");
    EXPECT_TRUE(image.Bytes(0, 16 * kMkfsMiB) == clean);

    ASSERT_TRUE(MakeCrossLinkedFiles(image));
    const std::vector<uint8_t> broken = image.Bytes(0, 16 * kMkfsMiB);

    ToolRun check = VornFs(Q(image.Path()) + " fsck");
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_NE(check.err.find("has errors; 'fsck --repair' mends them"), std::string::npos) << check.err;
    EXPECT_TRUE(image.Bytes(0, 16 * kMkfsMiB) == broken) << "fsck without --repair wrote";

    ToolRun repair = VornFs(Q(image.Path()) + " fsck --repair");
    EXPECT_EQ(repair.exit_code, 0) << repair.err;
    EXPECT_EQ(repair.out, "errors repaired\n");
    std::string report;
    EXPECT_TRUE(FsckClean(image.Path(), &report)) << report;
    EXPECT_EQ(VornFs(Q(image.Path()) + " fsck").out, "clean\n");
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(image.Path(), "/A.BIN", &bytes));
    EXPECT_EQ(bytes, PatternBytes(1536, 1));
}

// Without --repair, fsck says whether the repair mends everything it found, learned on a
// copy: the image is never written, and the repair then does what was said.
TEST(VornFsFsck, SaysWhetherTheRepairMendsWhatItFound)
{
    struct Case {
        const char* why;
        std::function<bool(const DiskImage&)> damage;
        const char* said;
        bool mends;
    };
    const auto looping = [](LoopingDirectory kind) {
        return [kind](const DiskImage& image) { return MakeLoopingDirectoryVolume(image, kind); };
    };
    const auto lostCluster = [](const DiskImage& image) {
        if (!MakeFat(image, 16, 1))
            return false;
        Fat16Patch(image).SetLink(100, 0xFFFF);
        return true;
    };
    const Case cases[] = {
        {"files sharing a cluster", MakeCrossLinkedFiles, "the volume has errors; 'fsck --repair' mends them", true},
        {"a lost cluster", lostCluster, "the volume has errors; 'fsck --repair' mends them", true},
        {"a directory whose chain loops", looping(LoopingDirectory::kSelf),
         "errors that 'fsck --repair' cannot mend: the directory /E cannot be read", false},
        {"a directory inside a file's chain", looping(LoopingDirectory::kInsideFile),
         "errors that 'fsck --repair' cannot mend: the directory /E cannot be read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DiskImage image(8 * kMkfsMiB);
        ASSERT_TRUE(c.damage(image));
        const std::vector<uint8_t> damaged = image.Bytes(0, 8 * kMkfsMiB);
        ToolRun check = VornFs(Q(image.Path()) + " fsck");
        EXPECT_EQ(check.exit_code, 1);
        EXPECT_EQ(check.out, "");
        EXPECT_NE(check.err.find(c.said), std::string::npos) << check.err;
        EXPECT_TRUE(image.Bytes(0, 8 * kMkfsMiB) == damaged) << "fsck without --repair wrote";
        ToolRun repair = VornFs(Q(image.Path()) + " fsck --repair");
        EXPECT_EQ(repair.exit_code, c.mends ? 0 : 1) << repair.err;
    }
}

// The trial repair's scratch copy goes where TMPDIR says: on another file system than the
// image (a tmpfs /tmp, most often), where the kernel cannot copy from file to file, or
// nowhere at all. The verdict is the repair's, or says the trial was not made; no scratch
// is left behind either way.
TEST(VornFsFsck, TheTrialRepairWorksWhereverTheScratchCopyGoes)
{
    DiskImage image(8 * kMkfsMiB);
    ASSERT_TRUE(MakeCrossLinkedFiles(image));
    struct stat imageFs {
    }, shmFs{};
    if (::stat(image.Path().c_str(), &imageFs) != 0 || ::stat("/dev/shm", &shmFs) != 0 ||
        imageFs.st_dev == shmFs.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm to hold the scratch copy";
    const std::string elsewhere = "/dev/shm/vorn_fs_trial_" + std::to_string(getpid());
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    struct Case {
        std::string tmpdir;
        const char* said;
    };
    for (const Case& c : {Case{elsewhere, "the volume has errors; 'fsck --repair' mends them"},
                          Case{elsewhere + "/missing",
                               "the volume has errors; 'fsck --repair' mends what it can and reports the rest"}}) {
        SCOPED_TRACE(c.tmpdir);
        ToolRun check =
            vorn::tools::run_command("TMPDIR=" + Q(c.tmpdir) + " " + VORN_FS_PATH + " " + Q(image.Path()) + " fsck",
                                     vorn::tools::StandardError::kKeptApart);
        EXPECT_EQ(check.exit_code, 1);
        EXPECT_NE(check.err.find(c.said), std::string::npos) << check.err;
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "a scratch copy was left behind";
    }
    std::filesystem::remove_all(elsewhere);
}

// The scratch copy has no name in the temporary directory at any moment, so nothing of it
// is left when fsck is interrupted or killed while it tries the repair.
TEST(VornFsFsck, TheTrialRepairsScratchCopyNeverHasAName)
{
    DiskImage image(8 * kMkfsMiB);
    ASSERT_TRUE(MakeCrossLinkedFiles(image));
    HostDir scratch;
    std::atomic<bool> done{false};
    ToolRun check{};
    std::thread fsck([&] {
        check = vorn::tools::run_command(
            "TMPDIR=" + Q(scratch.Path()) + " " + VORN_FS_PATH + " " + Q(image.Path()) + " fsck",
            vorn::tools::StandardError::kKeptApart);
        done = true;
    });
    bool named = false;
    while (!done && !named)
        named = !std::filesystem::is_empty(scratch.Path());
    fsck.join();
    EXPECT_FALSE(named) << "the scratch copy had a name in " << scratch.Path();
    EXPECT_NE(check.err.find("'fsck --repair' mends them"), std::string::npos) << check.err;
}

// A get whose file has a broken chain fails and leaves no partial copy.
TEST(VornFsGet, FailurePartWayLeavesNoFile)
{
    DiskImage image(8 * kMkfsMiB);
    ASSERT_TRUE(MakeFat(image, 16, 1));
    HostDir host;
    WriteHostFile(host.Path() + "/A.BIN", PatternBytes(3000, 4));
    ASSERT_TRUE(McopyIn(image.Path(), host.Path()));
    std::vector<uint8_t> bs = image.Bytes(0, 512);
    const uint64_t fat = uint64_t{le16_get(&bs[14])} * 512, fatBytes = uint64_t{le16_get(&bs[22])} * 512;
    std::vector<uint8_t> dir = image.Bytes(fat + 2 * fatBytes, 512);
    uint16_t a = 0;
    for (uint32_t i = 0; i < 512; i += 32)
        if (std::equal(dir.begin() + i, dir.begin() + i + 11, "A       BIN"))
            a = le16_get(&dir[i + 26]);
    ASSERT_NE(a, 0);
    std::vector<uint8_t> bad(2);
    le16_put(bad.data(), 0xFFF0);  // the second cluster links outside the volume
    image.Write(fat + 2 * (a + 1), bad);
    image.Write(fat + fatBytes + 2 * (a + 1), bad);

    const std::string out = host.Path() + "/out.bin";
    ToolRun get = VornFs(Q(image.Path()) + " get /A.BIN " + Q(out));
    EXPECT_EQ(get.exit_code, 1);
    EXPECT_NE(get.err.find("get: /A.BIN"), std::string::npos) << get.err;
    struct stat st {};
    EXPECT_NE(stat(out.c_str(), &st), 0) << "a partial copy was left";
}

TEST(VornFsHelp, ListsMkfsAndFsck)
{
    ToolRun help = VornFs("--help");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* word : {"mkfs [--fat 16|32]", "fsck [--repair]"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace

namespace {

// mkfs and fsck draw a bar while the engine works, on a terminal only: on the pseudo-terminal
// of Python's pty module their stderr is one, piped it is not.
ToolRun OnTerminal(const std::string& args)
{
    return vorn::tools::run_command("python3 -c 'import pty, sys; sys.exit(pty.spawn(sys.argv[1:]) >> 8)' " +
                                        Q(VORN_FS_PATH) + " " + args + " </dev/null",
                                    vorn::tools::StandardError::kKeptApart);
}

TEST(VornFsProgress, DrawnOnATerminalOnly)
{
    DiskImage image(256 * kMkfsMiB);
    ToolRun mkfs = OnTerminal(Q(image.Path()) + " mkfs");
    EXPECT_NE(mkfs.out.find("writing the FATs"), std::string::npos) << mkfs.out << mkfs.err;
    EXPECT_NE(mkfs.out.find("100%"), std::string::npos) << mkfs.out;
    EXPECT_NE(mkfs.out.find("formatted as FAT32"), std::string::npos) << mkfs.out;
    ToolRun fsck = OnTerminal(Q(image.Path()) + " fsck");
    EXPECT_NE(fsck.out.find("checking"), std::string::npos) << fsck.out << fsck.err;
    EXPECT_NE(fsck.out.find("100%"), std::string::npos) << fsck.out;

    for (const char* command : {" mkfs", " fsck"}) {
        ToolRun piped = VornFs(Q(image.Path()) + command);
        EXPECT_EQ(piped.exit_code, 0) << piped.err;
        EXPECT_EQ(piped.err, "") << command;
        EXPECT_EQ(piped.out.find('%'), std::string::npos) << command;
    }
}

}  // namespace
