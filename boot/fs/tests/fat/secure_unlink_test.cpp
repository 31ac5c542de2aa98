// What a secure unlink promises, under a power cut after each of its writes and an I/O
// error at each of its device calls: the file's bytes never lie on clusters that no entry
// claims. Either the file is still there (its bytes partly zeroed when the cut came in the
// middle), to be unlinked again, or nothing of its bytes is left anywhere on the volume;
// an unlink that answered success leaves nothing. Judged on the image by mtools and by
// searching its bytes.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "fat/qfat_api.h"
#include "mounted_image.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;
// Twelve 512-byte clusters, with a tail in the last one.
const std::string kSecret = PatternBytes(5800, 41);
const std::string kKeep = PatternBytes(3000, 42);

enum class Fault { kPowerCut, kIoError };

struct Outcome {
    QFatErr unlink;
    uint32_t calls, writes;  // of the unlink, in the run without a fault
};

// Whether any 512-byte piece of the secret still lies in the image.
bool TraceOfSecret(const DiskImage& image)
{
    std::vector<uint8_t> bytes = image.Bytes(0, 8 * kMiB);
    for (size_t at = 0; at < kSecret.size(); at += 512) {
        std::vector<uint8_t> piece(kSecret.begin() + at, kSecret.begin() + at + 64);
        if (std::search(bytes.begin(), bytes.end(), piece.begin(), piece.end()) != bytes.end())
            return true;
    }
    return false;
}

class SecureUnlinkUnderFaults : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base_.Formatted());
        HostDir src;
        WriteHostFile(src.Path() + "/secret.bin", kSecret);
        WriteHostFile(src.Path() + "/keep.bin", kKeep);
        ASSERT_TRUE(McopyIn(base_.Path(), src.Path()));
        ASSERT_TRUE(TraceOfSecret(base_.Image()));
        void* shared = mmap(nullptr, sizeof(Outcome), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        outcome_ = static_cast<Outcome*>(shared);
    }
    void TearDown() override
    {
        if (outcome_ != nullptr)
            munmap(outcome_, sizeof(Outcome));
    }

    // The unlink in a child process with the fault `at` writes or device calls into it
    // (none for 0); false when the child did not end cleanly.
    bool RunInChild(MountedImage& v, uint32_t at)
    {
        *outcome_ = Outcome{QFAT_EINVALID, 0, 0};
        pid_t child = fork();
        if (child == 0) {
            if (v.Mount() == 0) {
                EngineNodes nodes(v);
                QFatNode* node = nodes.Open(u"secret.bin");
                if (node != nullptr) {
                    uint32_t calls = v.Calls(), writes = v.Writes();
                    if (at != 0 && GetParam() == Fault::kIoError)
                        v.Fault().dwIoErrorAtCall = calls + at;
                    if (at != 0 && GetParam() == Fault::kPowerCut)
                        v.Fault().dwPowerCutAfterWrite = writes + at;
                    outcome_->unlink = QFAT_SecureUnlink(v.RootNode(), node);
                    outcome_->calls = v.Calls() - calls;
                    outcome_->writes = v.Writes() - writes;
                }
                nodes.CloseAll();
                v.Unmount();
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void Judge(const MountedImage& v)
    {
        std::string bytes;
        bool bStill = ImageFileBytes(v.Path(), "/secret.bin", &bytes);
        EXPECT_FALSE(outcome_->unlink == QFAT_OK && bStill) << "a successful unlink left the file";
        if (!bStill)
            EXPECT_FALSE(TraceOfSecret(v.Image())) << "the secret lies on clusters no entry claims";
        if (bStill)
            EXPECT_EQ(bytes.size(), kSecret.size());
        ASSERT_TRUE(ImageFileBytes(v.Path(), "/keep.bin", &bytes));
        EXPECT_EQ(bytes, kKeep);
        for (const std::string& f : FsckFindings(v.Path(), Expect::kAsFaultLeftIt))
            ADD_FAILURE() << "fsck.fat: " << f;
    }

    MountedImage base_{8 * kMiB, 16, 1};
    Outcome* outcome_ = nullptr;
};

TEST_P(SecureUnlinkUnderFaults, TheSecretIsNeverLeftOnUnclaimedClusters)
{
    uint32_t points = 0;
    {
        MountedImage v(base_.Path());
        ASSERT_TRUE(RunInChild(v, 0));
        ASSERT_EQ(outcome_->unlink, QFAT_OK);
        Judge(v);
        EXPECT_FALSE(TraceOfSecret(v.Image()));
        points = GetParam() == Fault::kIoError ? outcome_->calls : outcome_->writes;
    }
    ASSERT_GT(points, 0u);
    for (uint32_t at = 1; at <= points; ++at) {
        SCOPED_TRACE((GetParam() == Fault::kIoError ? "I/O error at device call " : "power cut after write ") +
                     std::to_string(at) + " of " + std::to_string(points));
        MountedImage v(base_.Path());
        EXPECT_TRUE(RunInChild(v, at)) << "the unlink crashed or a sanitizer reported";
        Judge(v);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SecureUnlinkUnderFaults, ::testing::Values(Fault::kPowerCut, Fault::kIoError),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::kPowerCut ? "PowerCut" : "IoError";
                         });

}  // namespace
