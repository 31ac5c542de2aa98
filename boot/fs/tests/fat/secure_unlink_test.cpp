// What a secure unlink promises, under a power cut after each of its writes and an I/O
// error at each of its device calls: the file's bytes never lie on clusters that no entry
// claims. Either the file is still there (its bytes partly zeroed when the cut came in the
// middle), to be unlinked again, or nothing of its bytes is left anywhere on the volume;
// an unlink that answered success leaves nothing. Judged on the image by mtools and by
// searching its bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "fat/qfat_api.h"
#include "mounted_image.h"

namespace {

// Twelve 512-byte clusters, with a tail in the last one.
const std::string kSecret = PatternBytes(5800, 41);
const std::string kKeptBytes = PatternBytes(3000, 42);

struct Outcome {
    QFatErr unlink = QFAT_EINVALID;
    uint32_t calls = 0, writes = 0;  // of the unlink, in the run without a fault
};

// Whether any 512-byte piece of the secret still lies in the image.
bool TraceOfSecret(const DiskImage& image)
{
    std::vector<uint8_t> bytes = image.Bytes(0, 8 * kMiB);
    for (size_t at = 0; at < kSecret.size(); at += 512) {
        if (memmem(bytes.data(), bytes.size(), kSecret.data() + at, 64) != nullptr)
            return true;
    }
    return false;
}

class SecureUnlinkUnderFaults : public ::testing::TestWithParam<SweptFault> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base_.Formatted());
        HostDir src;
        WriteHostFile(src.Path() + "/secret.bin", kSecret);
        WriteHostFile(src.Path() + "/keep.bin", kKeptBytes);
        ASSERT_TRUE(McopyIn(base_.Path(), src.Path()));
        ASSERT_TRUE(TraceOfSecret(base_.Image()));
        ASSERT_TRUE(outcome_.Ok());
    }

    // The unlink in a child process with the fault `at` writes or device calls into it
    // (none for 0); false when the child did not end cleanly.
    bool RunUnlink(MountedImage& v, uint32_t at)
    {
        *outcome_ = Outcome{};
        return RunInChild("the unlink with " + FaultAt(GetParam(), at), [&] {
            if (v.Mount() != 0)
                return;
            EngineNodes nodes(v);
            if (QFatNode* node = nodes.Open(u"secret.bin")) {
                uint32_t calls = v.Calls(), writes = v.Writes();
                ArmFault(v, GetParam(), at);
                outcome_->unlink = QFAT_SecureUnlink(v.RootNode(), node);
                outcome_->calls = v.Calls() - calls;
                outcome_->writes = v.Writes() - writes;
            }
            nodes.CloseAll();
            v.Unmount();
        });
    }

    void Judge(const MountedImage& v)
    {
        std::string bytes;
        bool bStill = ImageFileBytes(v.Path(), "/secret.bin", &bytes);
        EXPECT_FALSE(outcome_->unlink == QFAT_OK && bStill) << "a successful unlink left the file";
        if (!bStill) {
            EXPECT_FALSE(TraceOfSecret(v.Image())) << "the secret lies on clusters no entry claims";
        }
        if (bStill) {
            EXPECT_EQ(bytes.size(), kSecret.size());
        }
        ASSERT_TRUE(ImageFileBytes(v.Path(), "/keep.bin", &bytes));
        EXPECT_EQ(bytes, kKeptBytes);
        for (const std::string& f : FsckFindings(v.Path(), Expect::kAsFaultLeftIt))
            ADD_FAILURE() << "fsck.fat: " << f;
    }

    MountedImage base_{8 * kMiB, 16, 1};
    SharedRecord<Outcome> outcome_;
};

TEST_P(SecureUnlinkUnderFaults, TheSecretIsNeverLeftOnUnclaimedClusters)
{
    uint32_t points = 0;
    {
        MountedImage v(base_.Path());
        ASSERT_TRUE(RunUnlink(v, 0));
        ASSERT_EQ(outcome_->unlink, QFAT_OK);
        Judge(v);
        EXPECT_FALSE(TraceOfSecret(v.Image()));
        points = GetParam() == SweptFault::kIoError ? outcome_->calls : outcome_->writes;
    }
    ASSERT_GT(points, 0u);
    for (uint32_t at = 1; at <= points; ++at) {
        SCOPED_TRACE((GetParam() == SweptFault::kIoError ? "I/O error at device call " : "power cut after write ") +
                     std::to_string(at) + " of " + std::to_string(points));
        MountedImage v(base_.Path());
        EXPECT_TRUE(RunUnlink(v, at)) << "the unlink crashed or a sanitizer reported";
        Judge(v);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SecureUnlinkUnderFaults,
                         ::testing::Values(SweptFault::kPowerCut, SweptFault::kIoError),
                         [](const ::testing::TestParamInfo<SweptFault>& instance) {
                             return instance.param == SweptFault::kPowerCut ? "PowerCut" : "IoError";
                         });

}  // namespace
