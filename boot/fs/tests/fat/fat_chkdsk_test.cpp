// Check disk through the API on volumes made by mkfs.fat and the mtools, with one
// corruption seeded into the image by hand per case: the check alone must fail on it,
// the repair must leave a volume fsck.fat finds clean and a second check finds nothing,
// and a clean volume must come out of a check byte for byte as it went in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "base/le_bytes.h"
#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"
#include "image_device.h"
#include "mounted_image.h"

namespace {

// The image's FAT and directory entries, read and changed in place.
class FatImage {
public:
    explicit FatImage(const DiskImage& image) : image_(image)
    {
        std::vector<uint8_t> bs = image.Bytes(0, 512);
        sector_ = le16_get(&bs[11]);
        spc_ = bs[13];
        reserved_ = le16_get(&bs[14]);
        fats_ = bs[16];
        rootEntries_ = le16_get(&bs[17]);
        fatSize_ = le16_get(&bs[22]) != 0 ? le16_get(&bs[22]) : le32_get(&bs[36]);
        fat32_ = le16_get(&bs[22]) == 0;
        rootCluster_ = fat32_ ? le32_get(&bs[44]) : 0;
        rootStart_ = reserved_ + fats_ * fatSize_;
        firstData_ = rootStart_ + rootEntries_ * 32 / sector_;
    }

    uint32_t Fat(uint32_t c) const
    {
        std::vector<uint8_t> e = image_.Bytes(FatOffset(c), fat32_ ? 4 : 2);
        return fat32_ ? le32_get(e.data()) & 0x0FFFFFFF : le16_get(e.data());
    }
    void SetFat(uint32_t c, uint32_t v) const
    {
        for (uint32_t copy = 0; copy < fats_; ++copy) {
            std::vector<uint8_t> e(fat32_ ? 4 : 2);
            if (fat32_)
                le32_put(e.data(), v);
            else
                le16_put(e.data(), static_cast<uint16_t>(v));
            image_.Write(FatOffset(c) + uint64_t{copy} * fatSize_ * sector_, e);
        }
    }
    uint32_t Eoc() const { return fat32_ ? 0x0FFFFFFF : 0xFFFF; }
    uint32_t ClusterBytes() const { return spc_ * sector_; }

    // Where the short entry of the 11-byte name lies in the directory of that first
    // cluster (0: the root); 0 when absent.
    uint64_t Entry(const char* name11, uint32_t dirCluster = 0) const
    {
        uint64_t start;
        uint32_t bytes;
        if (dirCluster == 0 && !fat32_) {
            start = uint64_t{rootStart_} * sector_;
            bytes = rootEntries_ * 32;
        } else {
            start = ClusterOffset(dirCluster == 0 ? rootCluster_ : dirCluster);
            bytes = ClusterBytes();
        }
        std::vector<uint8_t> dir = image_.Bytes(start, bytes);
        for (uint32_t i = 0; i < bytes; i += 32)
            if (std::memcmp(&dir[i], name11, 11) == 0)
                return start + i;
        return 0;
    }
    uint32_t Cluster(uint64_t entry) const
    {
        std::vector<uint8_t> e = image_.Bytes(entry, 32);
        return (fat32_ ? uint32_t{le16_get(&e[20])} << 16 : 0) | le16_get(&e[26]);
    }
    void SetCluster(uint64_t entry, uint32_t c) const
    {
        std::vector<uint8_t> hi(2), lo(2);
        le16_put(hi.data(), static_cast<uint16_t>(c >> 16));
        le16_put(lo.data(), static_cast<uint16_t>(c));
        if (fat32_)
            image_.Write(entry + 20, hi);
        image_.Write(entry + 26, lo);
    }
    void SetSize(uint64_t entry, uint32_t size) const
    {
        std::vector<uint8_t> s(4);
        le32_put(s.data(), size);
        image_.Write(entry + 28, s);
    }
    // The clusters of a chain, in order.
    std::vector<uint32_t> Chain(uint32_t first) const
    {
        std::vector<uint32_t> chain;
        for (uint32_t c = first; c >= 2 && c < (fat32_ ? 0x0FFFFFF8u : 0xFFF8u) && chain.size() < 1000; c = Fat(c))
            chain.push_back(c);
        return chain;
    }
    // Moves a chain onto other clusters, with its bytes.
    void MoveChain(uint64_t entry, const std::vector<uint32_t>& to) const
    {
        std::vector<uint32_t> from = Chain(Cluster(entry));
        for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
            image_.Write(ClusterOffset(to[i]), image_.Bytes(ClusterOffset(from[i]), ClusterBytes()));
            SetFat(to[i], i + 1 < to.size() ? to[i + 1] : Eoc());
        }
        for (uint32_t c : from)
            SetFat(c, 0);
        SetCluster(entry, to[0]);
    }

private:
    uint64_t FatOffset(uint32_t c) const { return uint64_t{reserved_} * sector_ + uint64_t{c} * (fat32_ ? 4 : 2); }
    uint64_t ClusterOffset(uint32_t c) const { return (uint64_t{firstData_} + uint64_t{c - 2} * spc_) * sector_; }

    const DiskImage& image_;
    uint32_t sector_, spc_, reserved_, fats_, rootEntries_, fatSize_, rootCluster_, rootStart_, firstData_;
    bool fat32_;
};

// A volume with A.BIN and B.BIN of three clusters each in the root and SUB/C.BIN, made
// by mkfs.fat and mcopy.
class SeededVolume {
public:
    SeededVolume(uint32_t fatBits, uint32_t sectorsPerCluster) : dev_(64 * kMiB)
    {
        made_ = MakeFat(dev_.Image(), fatBits, sectorsPerCluster);
        HostDir host;
        uint32_t cluster = sectorsPerCluster * 512;
        WriteHostFile(host.Path() + "/A.BIN", PatternBytes(3 * cluster, 1));
        WriteHostFile(host.Path() + "/B.BIN", PatternBytes(3 * cluster, 2));
        RunCommand("mkdir '" + host.Path() + "/SUB'");
        WriteHostFile(host.Path() + "/SUB/C.BIN", PatternBytes(cluster + 7, 3));
        made_ = made_ && McopyIn(dev_.Path(), host.Path());
    }
    bool Made() const { return made_; }
    FatImage Fat() const { return FatImage(dev_.Image()); }
    ImageDevice& Device() { return dev_; }

    // One check through the API on the mounted volume: 0, or the error number.
    t_int32 Check(t_chkdsk_flag flags)
    {
        t_int32 err = dev_.Start();
        if (err == 0)
            err = dev_.Mount();
        if (err == 0 && qtl4_chkdsk(u"/dev/img0", u"KFATFS", flags) != 0)
            err = qtl4_get_errno();
        dev_.Stop();
        return err;
    }

private:
    ImageDevice dev_;
    bool made_ = false;
};

struct Corruption {
    const char* what;
    uint32_t fatBits, sectorsPerCluster;
    std::function<void(const FatImage&)> seed;
    bool subSurvives = true;  // the repair keeps SUB/C.BIN
};

// Clusters past the first 65,536-cluster window of the 64 MiB FAT32 volume.
constexpr uint32_t kFar = 70000;

const Corruption kCorruptions[] = {
    {"ChainLongerThanSize", 32, 1,
     [](const FatImage& f) { f.SetSize(f.Entry("A       BIN"), 2 * f.ClusterBytes() - 5); }},
    {"ChainShorterThanSize", 32, 1, [](const FatImage& f) { f.SetSize(f.Entry("A       BIN"), 5 * f.ClusterBytes()); }},
    {"ChainEndsInAFreeCluster", 16, 4,
     [](const FatImage& f) {
         std::vector<uint32_t> a = f.Chain(f.Cluster(f.Entry("A       BIN")));
         f.SetFat(a[1], a[2] + 40);
         f.SetFat(a[2], 0);
     }},
    {"CrossLinkedChains", 32, 1,
     [](const FatImage& f) {
         std::vector<uint32_t> a = f.Chain(f.Cluster(f.Entry("A       BIN")));
         uint32_t b = f.Cluster(f.Entry("B       BIN"));
         f.SetFat(b, a[1]);
     }},
    {"LostClusters", 16, 4,
     [](const FatImage& f) {
         f.SetFat(500, 501);
         f.SetFat(501, f.Eoc());
     }},
    {"LostClusterBeyondTheFirstWindow", 32, 1, [](const FatImage& f) { f.SetFat(kFar + 9, f.Eoc()); }},
    {"WrongDotDot", 32, 1,
     [](const FatImage& f) {
         uint32_t sub = f.Cluster(f.Entry("SUB        "));
         f.SetCluster(f.Entry("..         ", sub), f.Cluster(f.Entry("A       BIN")));
     }},
    {"WrongDotDotOnFat16", 16, 4,
     [](const FatImage& f) {
         uint32_t sub = f.Cluster(f.Entry("SUB        "));
         f.SetCluster(f.Entry("..         ", sub), sub);
     }},
    {"FirstClusterOutsideTheVolume", 32, 1,
     [](const FatImage& f) { f.SetCluster(f.Entry("B       BIN"), 0x0FFFFF00); }},
    {"DirectoryOnAFreeCluster", 16, 4,
     [](const FatImage& f) {
         uint32_t sub = f.Cluster(f.Entry("SUB        "));
         f.SetFat(sub, 0);
     },
     false},
    {"SizeWithoutClusters", 32, 1, [](const FatImage& f) { f.SetCluster(f.Entry("A       BIN"), 0); }},
    {"ChainAcrossTheWindowLongerThanSize", 32, 1,
     [](const FatImage& f) {
         uint64_t a = f.Entry("A       BIN");
         f.MoveChain(a, {kFar - 65536, kFar, kFar + 1});
         f.SetSize(a, 2 * f.ClusterBytes());
     }},
    {"ChainAcrossTheWindowCrossLinked", 32, 1,
     [](const FatImage& f) {
         f.MoveChain(f.Entry("A       BIN"), {kFar - 65536, kFar, kFar + 1});
         f.MoveChain(f.Entry("B       BIN"), {kFar + 100, kFar + 1, kFar + 102});
     }},
};

class CheckDisk : public ::testing::TestWithParam<Corruption> {};

TEST_P(CheckDisk, FindsAndRepairs)
{
    const Corruption& c = GetParam();
    SeededVolume volume(c.fatBits, c.sectorsPerCluster);
    ASSERT_TRUE(volume.Made());
    c.seed(volume.Fat());
    const Snapshot seeded(volume.Device().Path());

    EXPECT_EQ(volume.Check(QTL4_CHKDSK_CHECK_ONLY), QTL4_ECORRUPT);
    EXPECT_EQ(volume.Check(QTL4_CHKDSK_SHOW), QTL4_ECORRUPT);
    // The boot console answers nothing, so an interactive run repairs nothing.
    EXPECT_EQ(volume.Check(QTL4_CHKDSK_REPAIR_INTERACTIVE), QTL4_ECORRUPT);
    EXPECT_TRUE(seeded.Matches()) << "a check without repair wrote";

    EXPECT_EQ(volume.Check(QTL4_CHKDSK_REPAIR), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Device().Path(), &report)) << report;
    EXPECT_EQ(volume.Check(QTL4_CHKDSK_CHECK_ONLY), 0);
    // The file no corruption touched is intact.
    if (!c.subSurvives)
        return;
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Device().Path(), "/SUB/C.BIN", &bytes));
    EXPECT_EQ(bytes, PatternBytes(c.sectorsPerCluster * 512 + 7, 3));
}

INSTANTIATE_TEST_SUITE_P(Corruptions, CheckDisk, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& p) { return std::string(p.param.what); });

// What the repairs keep: a file whose chain is too long keeps its size and bytes; of two
// files that meet, the first keeps everything and the second the clusters before the
// meeting point; a file whose chain is too short shrinks to what its chain holds.
TEST(CheckDiskRepair, KeepsWhatHoldsUp)
{
    SeededVolume volume(32, 1);
    ASSERT_TRUE(volume.Made());
    const FatImage f = volume.Fat();
    const uint32_t cluster = f.ClusterBytes();
    f.SetSize(f.Entry("A       BIN"), 2 * cluster - 5);
    std::vector<uint32_t> a = f.Chain(f.Cluster(f.Entry("A       BIN")));
    std::vector<uint32_t> b = f.Chain(f.Cluster(f.Entry("B       BIN")));
    f.SetFat(b[0], a[1]);
    f.SetSize(f.Entry("C       BIN", f.Cluster(f.Entry("SUB        "))), 4 * cluster);
    ASSERT_EQ(volume.Check(QTL4_CHKDSK_REPAIR), 0);
    EXPECT_EQ(volume.Check(QTL4_CHKDSK_CHECK_ONLY), 0);

    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Device().Path(), "/A.BIN", &bytes));
    EXPECT_EQ(bytes, PatternBytes(3 * cluster, 1).substr(0, 2 * cluster - 5));
    ASSERT_TRUE(ImageFileBytes(volume.Device().Path(), "/B.BIN", &bytes));
    EXPECT_EQ(bytes, PatternBytes(3 * cluster, 2).substr(0, cluster));
    ASSERT_TRUE(ImageFileBytes(volume.Device().Path(), "/SUB/C.BIN", &bytes));
    EXPECT_EQ(bytes.size(), 2 * cluster);
    EXPECT_EQ(bytes.substr(0, cluster + 7), PatternBytes(cluster + 7, 3));
    EXPECT_EQ(f.Chain(f.Cluster(f.Entry("A       BIN"))).size(), 2u);
    EXPECT_EQ(f.Fat(a[2]), 0u) << "the cut-off cluster is free again";
    EXPECT_EQ(f.Fat(b[1]), 0u);
    EXPECT_TRUE(FsckClean(volume.Device().Path()));
}

// Two files that meet, one too short for its chain, one lost chain: seeded, mounted and
// repaired once, the repair failing at that device call (0: none). The calls it made.
uint32_t RepairFailingAt(SeededVolume& volume, uint32_t failAt)
{
    const FatImage f = volume.Fat();
    std::vector<uint32_t> a = f.Chain(f.Cluster(f.Entry("A       BIN")));
    f.SetFat(f.Cluster(f.Entry("B       BIN")), a[1]);
    f.SetSize(f.Entry("A       BIN"), 5);
    f.SetFat(700, f.Eoc());
    ImageDevice& dev = volume.Device();
    EXPECT_EQ(dev.Start(), 0);
    EXPECT_EQ(dev.Mount(), 0);
    const uint32_t before = dev.Fault().dwCalls;
    if (failAt != 0)
        dev.Fault().dwIoErrorAtCall = before + failAt;
    t_int32 result = qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR);
    EXPECT_TRUE(result == 0 || (failAt != 0 && qtl4_get_errno() != 0)) << "failing call " << failAt;
    dev.Unmount();
    const uint32_t calls = dev.Fault().dwCalls - before;
    dev.Stop();
    return calls;
}

// A repair that fails at any device call reports it, and a second repair mends what is
// left: no failure leaves the volume worse than the check can mend.
TEST(CheckDiskRepair, FailureAtAnyCallLeavesAMendableVolume)
{
    SeededVolume probe(16, 4);
    ASSERT_TRUE(probe.Made());
    const uint32_t calls = RepairFailingAt(probe, 0);
    ASSERT_GT(calls, 2u);
    for (uint32_t failAt = 1; failAt <= calls; failAt += failAt < 6 ? 1 : 7) {
        SeededVolume volume(16, 4);
        ASSERT_TRUE(volume.Made());
        RepairFailingAt(volume, failAt);
        EXPECT_EQ(volume.Check(QTL4_CHKDSK_REPAIR), 0) << "failing call " << failAt;
        std::string report;
        EXPECT_TRUE(FsckClean(volume.Device().Path(), &report)) << "failing call " << failAt << "\n" << report;
    }
}

// Power cut after each write of a repair of a FAT16 volume with two files that meet, one
// chain longer than its size, a lost cluster and a wrong "..", then the repair run again:
// fsck.fat finds the volume clean, FAT copies included (the first copy may hold the whole
// repair when the cut came before the second), and a check finds nothing.
TEST(CheckDiskRepair, PowerCutAtAnyWriteThenRepairAgainLeavesACleanVolume)
{
    const auto seed = [](const FatImage& f) {
        std::vector<uint32_t> a = f.Chain(f.Cluster(f.Entry("A       BIN")));
        f.SetFat(f.Cluster(f.Entry("B       BIN")), a[1]);
        f.SetSize(f.Entry("A       BIN"), 5);
        f.SetFat(700, f.Eoc());
        uint32_t sub = f.Cluster(f.Entry("SUB        "));
        f.SetCluster(f.Entry("..         ", sub), sub);
    };
    // The writes of the repair, cut after the given one (0: none); how many it made.
    const auto repairCutAfter = [&](SeededVolume& volume, uint32_t cut) {
        seed(volume.Fat());
        ImageDevice& dev = volume.Device();
        EXPECT_EQ(dev.Start(), 0);
        EXPECT_EQ(dev.Mount(), 0);
        const uint32_t before = dev.Writes();
        if (cut != 0)
            dev.Fault().dwPowerCutAfterWrite = before + cut;
        t_int32 result = qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR);
        EXPECT_TRUE(cut != 0 || result == 0) << qtl4_get_errno();
        // What the cut kept from the disk is lost, as in the phone.
        if (dev.Unmount() != 0)
            qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
        const uint32_t writes = dev.Writes() - before;
        dev.Stop();
        return writes;
    };
    SeededVolume probe(16, 4);
    ASSERT_TRUE(probe.Made());
    const uint32_t writes = repairCutAfter(probe, 0);
    ASSERT_GT(writes, 2u);
    for (uint32_t cut = 1; cut <= writes; ++cut) {
        SeededVolume volume(16, 4);
        ASSERT_TRUE(volume.Made());
        repairCutAfter(volume, cut);
        EXPECT_EQ(volume.Check(QTL4_CHKDSK_REPAIR), 0) << "cut after write " << cut;
        std::string report;
        EXPECT_TRUE(FsckClean(volume.Device().Path(), &report)) << "cut after write " << cut << "\n" << report;
        EXPECT_EQ(volume.Check(QTL4_CHKDSK_CHECK_ONLY), 0) << "cut after write " << cut;
    }
}

// What a repair frees, lost clusters and the cut-off end of a chain longer than its
// size, counts as free at once: the volume's free count does not wait for a remount.
// How many clusters a repair of the mounted volume frees, as its free count says at once.
uint64_t FreedByARepair()
{
    t_statfs before{}, after{};
    EXPECT_EQ(qtl4_statfs(u"/a/", &before), 0);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR), 0) << qtl4_get_errno();
    EXPECT_EQ(qtl4_statfs(u"/a/", &after), 0);
    return after.f_bfree - before.f_bfree;
}

TEST(CheckDiskRepair, WhatItFreesCountsAsFree)
{
    SeededVolume volume(16, 4);
    ASSERT_TRUE(volume.Made());
    const FatImage f = volume.Fat();
    f.SetFat(500, 501);
    f.SetFat(501, f.Eoc());
    f.SetSize(f.Entry("A       BIN"), f.ClusterBytes());
    ImageDevice& dev = volume.Device();
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(dev.Mount(), 0);
    EXPECT_EQ(FreedByARepair(), 4u) << "two lost clusters and A's two beyond its size";
    dev.Stop();
}

// The table is read some entries at a time: lost clusters in a run longer than several
// such reads, and single ones after it, are each found and freed, none twice or missed.
TEST(CheckDiskRepair, FreesEveryLostClusterOfALongRun)
{
    SeededVolume volume(16, 4);
    ASSERT_TRUE(volume.Made());
    const FatImage f = volume.Fat();
    std::vector<uint32_t> lost;
    for (uint32_t c = 600; c < 730; ++c)
        lost.push_back(c);
    lost.insert(lost.end(), {731, 733, 797, 798});
    for (uint32_t c : lost)
        f.SetFat(c, f.Eoc());
    ImageDevice& dev = volume.Device();
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(dev.Mount(), 0);
    EXPECT_EQ(FreedByARepair(), lost.size());
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    dev.Stop();
    for (uint32_t c : lost)
        EXPECT_EQ(f.Fat(c), 0u) << "cluster " << c;
    std::string report;
    EXPECT_TRUE(FsckClean(dev.Path(), &report)) << report;
}

// A consistent volume, one whose chain crosses the window boundary included, comes out
// of a check, and of a repair run, byte for byte as it went in.
TEST(CheckDiskClean, ChangesNothing)
{
    for (bool acrossWindows : {false, true}) {
        SeededVolume volume(32, 1);
        ASSERT_TRUE(volume.Made());
        if (acrossWindows)
            volume.Fat().MoveChain(volume.Fat().Entry("A       BIN"), {kFar - 65536, kFar, kFar + 1});
        const Snapshot before(volume.Device().Path());
        EXPECT_EQ(volume.Check(QTL4_CHKDSK_CHECK_ONLY), 0);
        EXPECT_EQ(volume.Check(QTL4_CHKDSK_REPAIR | QTL4_CHKDSK_SHOW), 0);
        EXPECT_TRUE(before.Matches()) << "across windows " << acrossWindows;
    }
}

TEST(CheckDiskCalls, RefusedArguments)
{
    SeededVolume volume(16, 4);
    ASSERT_TRUE(volume.Made());
    ImageDevice& dev = volume.Device();
    ASSERT_EQ(dev.Start(), 0);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), -1) << "not mounted";
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENODEV);
    ASSERT_EQ(qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_RDONLY | QTL4_MOUNT_NO_LOG, nullptr), 0);
    for (t_chkdsk_flag flags : {0u, 0x10u}) {
        EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", flags), -1);
        EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    }
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EROFS);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << "a check runs read-only";
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS-LONGER", QTL4_CHKDSK_CHECK_ONLY), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENAMETOOLONG);
    EXPECT_EQ(qtl4_umount(u"/a/"), 0);
}

}  // namespace
