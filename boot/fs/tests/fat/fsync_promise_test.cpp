// What fsync and close promise, judged by mtools on the image while the volume is still
// mounted, which is what a power cut right after the call would leave: every byte of the
// file is on the disk, whichever descriptor wrote it, wherever in the file it went, and
// a gap or growth reads as zeros even over clusters a deleted file left full of its bytes.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "mounted_image.h"
#include "testing/child_exit.h"

namespace {

const std::string kStale = PatternBytes(400000, 31);

class FsyncPromise : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume_.Formatted());
        ASSERT_EQ(volume_.Mount(), 0);
        // The free clusters hold a deleted file's bytes, so nothing reads as zeros by luck.
        ASSERT_EQ(WritePackageFile(u"/a/stale.bin", kStale), 0);
        ASSERT_EQ(qtl4_unlink(u"/a/stale.bin"), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(volume_.Unmount(), 0);
        for (const std::string& f : FsckFindings(volume_.Path(), Expect::kClean))
            ADD_FAILURE() << f;
    }

    std::string OnDisk(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(ImageFileBytes(volume_.Path(), path, &bytes)) << path << " is not on the disk";
        return bytes;
    }

    MountedImage volume_{GetParam() == 16 ? 4 * kMiB : 34 * kMiB, GetParam(), 1};
};

t_int32 Put(t_int32 fd, const std::string& bytes) { return qtl4_write(fd, bytes.data(), bytes.size()); }

struct PromiseCase {
    const char* name;
    // Works on the open descriptors of one file and says what the file must hold; returns the
    // descriptor whose fsync or close makes the promise.
    std::function<t_int32(t_int32 fd1, t_int32 fd2, std::string* expect)> run;
    bool bClose;  // the promise is made by closing that descriptor rather than by fsync
};

const PromiseCase kCases[] = {
    {"WriteOnOneFsyncOnTheOther",
     [](t_int32 fd1, t_int32 fd2, std::string* expect) {
         *expect = PatternBytes(20000, 1);
         EXPECT_EQ(Put(fd1, *expect), 20000);
         return fd2;
     },
     false},
    {"WriteOnOneCloseTheOther",
     [](t_int32 fd1, t_int32 fd2, std::string* expect) {
         *expect = PatternBytes(20000, 2);
         EXPECT_EQ(Put(fd1, *expect), 20000);
         return fd2;
     },
     true},
    {"WritesOnBothFsyncOne",
     [](t_int32 fd1, t_int32 fd2, std::string* expect) {
         *expect = PatternBytes(30000, 3);
         EXPECT_EQ(Put(fd1, expect->substr(0, 10000)), 10000);
         EXPECT_EQ(qtl4_lseek(fd2, 10000, 0), 10000);
         EXPECT_EQ(Put(fd2, expect->substr(10000)), 20000);
         return fd1;
     },
     false},
    {"SeekPastTheEndThenWrite",
     [](t_int32 fd1, t_int32, std::string* expect) {
         std::string head = PatternBytes(100, 4), tail = PatternBytes(1000, 5);
         EXPECT_EQ(Put(fd1, head), 100);
         EXPECT_EQ(qtl4_lseek(fd1, 60000, 0), 60000);
         EXPECT_EQ(Put(fd1, tail), 1000);
         *expect = head + std::string(60000 - 100, '\0') + tail;
         return fd1;
     },
     false},
    {"OverwriteInTheMiddleOfManyClusters",
     [](t_int32 fd1, t_int32, std::string* expect) {
         *expect = PatternBytes(100000, 6);
         EXPECT_EQ(Put(fd1, *expect), 100000);
         EXPECT_EQ(qtl4_fsync(fd1), 0);
         std::string middle = PatternBytes(40001, 7);
         EXPECT_EQ(qtl4_lseek(fd1, 29999, 0), 29999);
         EXPECT_EQ(Put(fd1, middle), 40001);
         expect->replace(29999, middle.size(), middle);
         return fd1;
     },
     false},
    {"ManySmallUnalignedWrites",
     [](t_int32 fd1, t_int32, std::string* expect) {
         *expect = PatternBytes(150 * 1001, 8);
         for (size_t at = 0; at < expect->size(); at += 1001)
             EXPECT_EQ(Put(fd1, expect->substr(at, 1001)), 1001);
         return fd1;
     },
     false},
    {"TruncateShorter",
     [](t_int32 fd1, t_int32, std::string* expect) {
         *expect = PatternBytes(50000, 9);
         EXPECT_EQ(Put(fd1, *expect), 50000);
         EXPECT_EQ(qtl4_fsync(fd1), 0);
         EXPECT_EQ(qtl4_ftruncate(fd1, 7777), 0);
         expect->resize(7777);
         return fd1;
     },
     false},
    {"TruncateLonger",
     [](t_int32 fd1, t_int32, std::string* expect) {
         *expect = PatternBytes(3000, 10);
         EXPECT_EQ(Put(fd1, *expect), 3000);
         EXPECT_EQ(qtl4_ftruncate(fd1, 90000), 0);
         expect->resize(90000, '\0');
         return fd1;
     },
     false},
    {"ShrinkThenGrow",
     [](t_int32 fd1, t_int32, std::string* expect) {
         *expect = PatternBytes(50000, 11);
         EXPECT_EQ(Put(fd1, *expect), 50000);
         EXPECT_EQ(qtl4_fsync(fd1), 0);
         EXPECT_EQ(qtl4_ftruncate(fd1, 1000), 0);
         EXPECT_EQ(qtl4_ftruncate(fd1, 50000), 0);
         expect->resize(1000);
         expect->resize(50000, '\0');
         return fd1;
     },
     false},
    {"AppendThroughBoth",
     [](t_int32 fd1, t_int32 fd2, std::string* expect) {
         *expect = PatternBytes(24000, 12);
         for (size_t at = 0; at < expect->size(); at += 6000)
             EXPECT_EQ(Put(at % 12000 == 0 ? fd1 : fd2, expect->substr(at, 6000)), 6000);
         return fd2;
     },
     true},
};

TEST_P(FsyncPromise, EveryByteIsOnTheDiskWhenTheCallReturns)
{
    for (const PromiseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/") + c.name + ".bin";
        std::u16string api = U16("/a" + path);
        bool bAppend = std::string(c.name).rfind("Append", 0) == 0;
        t_int32 flags = QTL4_O_RDWR | QTL4_O_CREAT | (bAppend ? QTL4_O_APPEND : 0);
        t_int32 fd1 = qtl4_open(api.c_str(), flags), fd2 = qtl4_open(api.c_str(), flags);
        ASSERT_GE(fd1, 0);
        ASSERT_GE(fd2, 0);
        std::string expect;
        t_int32 promiser = c.run(fd1, fd2, &expect);
        ASSERT_EQ(c.bClose ? qtl4_close(promiser) : qtl4_fsync(promiser), 0);
        std::string got = OnDisk(path);
        EXPECT_EQ(got.size(), expect.size());
        EXPECT_TRUE(got == expect) << "the disk holds other bytes than the file";
        for (t_int32 fd : {fd1, fd2}) {
            if (!c.bClose || fd != promiser) {
                EXPECT_EQ(qtl4_close(fd), 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fat, FsyncPromise, ::testing::Values(16u, 32u),
                         [](const auto& p) { return "Fat" + std::to_string(p.param); });

}  // namespace

// Two files growing side by side through three descriptors, with gaps and a truncation,
// cut after every device write: whatever fsync or close had returned 0 for is on the
// disk after the remount, and each file is a prefix of what was written to it.
namespace {

struct Promises {
    uint32_t a = 0, b = 0;  // bytes of each file that fsync or close vouched for
    uint32_t aExact = 0;    // after the truncation was synced: A's exact size, else 0
};

// Runs the writes, keeping the promises in `p`; `a` and `b` get what was written to A and B,
// A's before its truncation.
void Interleave(Promises* p, std::string* a, std::string* b)
{
    t_int32 fa = qtl4_open(u"/a/A.bin", QTL4_O_RDWR | QTL4_O_CREAT), fa2 = qtl4_open(u"/a/A.bin", QTL4_O_RDWR);
    t_int32 fb = qtl4_open(u"/a/B.bin", QTL4_O_RDWR | QTL4_O_CREAT);
    if (fa < 0 || fa2 < 0 || fb < 0)
        return;
    for (uint32_t i = 0; i < 6; ++i) {
        t_int32 fd = i % 2 == 0 ? fa : fa2;
        uint32_t at = static_cast<uint32_t>(a->size()) + (i == 3 ? 9000 : 0);  // one write past the end
        std::string more = PatternBytes(5000 + 777 * i, 50 + i);
        if (qtl4_lseek(fd, at, 0) != static_cast<t_int32>(at) || Put(fd, more) != static_cast<t_int32>(more.size()))
            return;
        a->resize(at, '\0');
        *a += more;
        std::string bm = PatternBytes(3000 + 333 * i, 60 + i);
        if (Put(fb, bm) != static_cast<t_int32>(bm.size()))
            return;
        *b += bm;
        if (i % 2 == 1 && qtl4_fsync(i == 3 ? fa : fa2) == 0)
            p->a = static_cast<uint32_t>(a->size());
        if (i == 2 && qtl4_fsync(fb) == 0)
            p->b = static_cast<uint32_t>(b->size());
    }
    if (qtl4_close(fb) == 0)
        p->b = static_cast<uint32_t>(b->size());
    if (qtl4_ftruncate(fa2, 12345) != 0)
        return;
    p->a = std::min<uint32_t>(p->a, 12345);
    if (qtl4_fsync(fa) == 0)
        p->aExact = 12345;
    qtl4_close(fa);
    qtl4_close(fa2);
}

void ExpectKept(const std::string& path, const std::string& model, uint32_t promised, uint32_t exact)
{
    std::string got;
    bool there = ReadWholeFile(U16("/a" + path), &got);
    EXPECT_TRUE(there || promised == 0) << path << " is gone";
    if (!there)
        return;
    bool prefix = got.size() <= model.size() && model.compare(0, got.size(), got) == 0;
    EXPECT_TRUE(prefix) << path << ": " << got.size() << " bytes not what was written";
    EXPECT_GE(got.size(), promised) << path << " lost bytes that were synced";
    if (exact != 0) {
        EXPECT_EQ(got.size(), exact) << path << " after its synced truncation";
    }
}

TEST_P(FsyncPromise, InterleavedFilesKeepWhatWasSyncedAtEveryCut)
{
    ASSERT_EQ(volume_.Unmount(), 0);
    std::string a, b;
    Promises whole;
    {
        MountedImage run(volume_.Path());
        ASSERT_EQ(run.Mount(), 0);
        Interleave(&whole, &a, &b);
        ASSERT_EQ(whole.aExact, 12345u);
        ASSERT_EQ(whole.b, b.size());
        uint32_t writes = run.Writes();
        ASSERT_EQ(run.Unmount(), 0);
        auto* p = static_cast<Promises*>(
            mmap(nullptr, sizeof(Promises), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(p, MAP_FAILED);
        for (uint32_t at = 1; at <= writes; ++at) {
            SCOPED_TRACE("power cut after write " + std::to_string(at) + " of " + std::to_string(writes));
            MountedImage v(volume_.Path());
            *p = Promises{};
            pid_t child = fork();
            if (child == 0) {
                std::string ca, cb;
                if (v.Mount(at) == 0)
                    Interleave(p, &ca, &cb);
                v.Unmount();
                _exit(0);
            }
            ASSERT_TRUE(child_wait::Exited(child, "the power cut after write " + std::to_string(at)));
            ASSERT_EQ(v.Mount(), 0);
            ExpectKept("/A.bin", a, p->a, p->aExact);
            ExpectKept("/B.bin", b, p->b, 0);
            EXPECT_EQ(v.Unmount(), 0);
            for (const std::string& f : FsckFindings(v.Path(), Expect::kRemountedAfterFault))
                ADD_FAILURE() << "after a remount: " << f;
        }
        munmap(p, sizeof(Promises));
    }
    ASSERT_EQ(volume_.Mount(), 0);
}

}  // namespace

namespace {

// An fsync that met an I/O error on the way keeps what it could not write dirty: it says
// so, and the next fsync or the close writes it, or says so in turn.
TEST_P(FsyncPromise, AFailedWriteBackIsRetriedNotForgotten)
{
    const std::string bytes = PatternBytes(40000, 70);
    for (uint32_t k = 1;; ++k) {
        SCOPED_TRACE("I/O error at sector call " + std::to_string(k) + " of the fsync");
        std::string path = "/retry" + std::to_string(k) + ".bin";
        std::u16string api = U16("/a" + path);
        t_int32 fd = qtl4_open(api.c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(qtl4_fsync(fd), 0);
        ASSERT_EQ(Put(fd, bytes), static_cast<t_int32>(bytes.size()));
        volume_.Fault().dwIoErrorAtCall = volume_.Fault().dwCalls + k;
        t_int32 first = qtl4_fsync(fd);
        bool hit = volume_.Fault().dwCalls >= volume_.Fault().dwIoErrorAtCall;
        volume_.Fault().dwIoErrorAtCall = 0;
        t_int32 second = first == 0 ? 0 : qtl4_fsync(fd);
        if (second == 0) {
            EXPECT_TRUE(OnDisk(path) == bytes) << "fsync answered 0 (first " << first << ") without the bytes";
        }
        EXPECT_EQ(qtl4_close(fd), 0);
        EXPECT_TRUE(OnDisk(path) == bytes) << "close answered 0 without the bytes";
        if (!hit)
            break;
    }
}

}  // namespace

namespace {

// A write through O_SYNC puts its FAT sector straight on the disk: the free count the
// volume's FSInfo sector holds must not outlive it, whichever write the power cut follows.
TEST(FsInfoOrder, ASyncWriteNeverLeavesAStaleFreeCount)
{
    MountedImage base(34 * kMiB, 32, 1);
    ASSERT_TRUE(base.Formatted());
    const std::string bytes = PatternBytes(5000, 80);
    auto scenario = [&bytes] {
        t_int32 fd = qtl4_open(u"/a/sync.bin", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_SYNC);
        if (fd >= 0) {
            Put(fd, bytes);
            qtl4_close(fd);
        }
    };
    uint32_t writes = 0;
    {
        MountedImage run(base.Path());
        ASSERT_EQ(run.Mount(), 0);
        scenario();
        writes = run.Writes();
        ASSERT_EQ(run.Unmount(), 0);
    }
    for (uint32_t at = 1; at <= writes; ++at) {
        SCOPED_TRACE("power cut after write " + std::to_string(at) + " of " + std::to_string(writes));
        MountedImage v(base.Path());
        pid_t child = fork();
        if (child == 0) {
            if (v.Mount(at) == 0)
                scenario();
            v.Unmount();
            _exit(0);
        }
        ASSERT_TRUE(child_wait::Exited(child, "the power cut after write " + std::to_string(at)));
        for (const std::string& f : FsckFindings(v.Path(), Expect::kAsFaultLeftIt))
            ADD_FAILURE() << "as the cut left it: " << f;
    }
}

}  // namespace
