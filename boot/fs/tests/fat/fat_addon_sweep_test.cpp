// Attribute lists and extended entries under a failed device call at every step and a power
// cut at every write: replacing a value so that the list grows a cluster, changing the
// owner, adding and removing attributes. After a clean remount every attribute holds its
// old or its new value, the list reads without damage and lists only what reads back, the
// owner is the old or the new one, and the file's data is untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "addon_calls.h"
#include "mounted_image.h"
#include "fat/qfat_addon.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_api.h"
#include "fs/rz_types.h"
#include "testing/child_exit.h"

namespace {

constexpr uint32_t kFlags = MOUNT_FILE_GUID | MOUNT_FILE_XATTR;
const std::string kData = PatternBytes(3000, 21);
const std::string kOldValue = "old", kNewValue = PatternBytes(700, 22);

// User-namespace attributes, the only kind this sweep changes.
QFatErr UserXattr(QFatNode* node, QFatXAttrCmd cmd, const char* name, void* value, int32_t size,
                  uint32_t* pSize = nullptr)
{
    return Xattr(node, cmd, QFAT_XATTR_NS_USER, name, value, size, QFAT_XATTR_SET_FLAG_NONE, pSize);
}
QFatErr Set(QFatNode* node, const char* name, const std::string& value)
{
    return UserXattr(node, QFAT_XATTR_CMD_SET, name, const_cast<char*>(value.data()),
                     static_cast<int32_t>(value.size()));
}
// The value, "-" when the attribute is not there, or the error.
std::string Get(QFatNode* node, const char* name)
{
    std::string value(1024, '\0');
    uint32_t size = 0;
    QFatErr r = UserXattr(node, QFAT_XATTR_CMD_GET, name, value.data(), static_cast<int32_t>(value.size()), &size);
    if (r == QFAT_ENOXATTR)
        return "-";
    return r < 0 ? "error " + std::to_string(r) : value.substr(0, size);
}
void RunChanges(QFatNode* node)
{
    Set(node, "k", kNewValue);
    SetOwner(node, 2, 2, 0640);
    Set(node, "added", "v");
    UserXattr(node, QFAT_XATTR_CMD_REMOVE, "other", nullptr, 0);
}

class FatAddonSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        MountedImage prepared(8 * kMiB, 16, 1);
        ASSERT_TRUE(prepared.Formatted());
        prepared.SetAddonFlags(kFlags);
        ASSERT_EQ(prepared.Mount(), 0);
        ASSERT_EQ(WritePackageFile(u"/a/SWEEP.BIN", kData), 0);
        {
            EngineNodes nodes(prepared);
            QFatNode* node = nodes.Open(u"SWEEP.BIN");
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(SetOwner(node, 1, 1, 0600), QFAT_OK);
            ASSERT_EQ(Set(node, "k", kOldValue), QFAT_OK);
            ASSERT_EQ(Set(node, "other", "x"), QFAT_OK);
        }
        ASSERT_EQ(prepared.Unmount(), 0);
        ASSERT_TRUE(RunCommand("cp --sparse=always '" + prepared.Path() + "' '" + saved.Path() + "/image'"));
    }
    std::string Image() const { return saved.Path() + "/image"; }

    // Device calls and writes from the end of the mount to the end of the unmount.
    void Window(uint32_t* calls0, uint32_t* calls1, uint32_t* writes0, uint32_t* writes1)
    {
        MountedImage volume(Image());
        volume.SetAddonFlags(kFlags);
        ASSERT_EQ(volume.Mount(), 0);
        *calls0 = volume.Calls();
        *writes0 = volume.Writes();
        {
            EngineNodes nodes(volume);
            QFatNode* node = nodes.Open(u"SWEEP.BIN");
            ASSERT_NE(node, nullptr);
            RunChanges(node);
            EXPECT_EQ(Get(node, "k"), kNewValue);
        }
        ASSERT_EQ(volume.Unmount(), 0);
        *calls1 = volume.Calls();
        *writes1 = volume.Writes();
    }

    void RunAndCheck(uint32_t powerCut, uint32_t ioError)
    {
        MountedImage volume(Image());
        volume.SetAddonFlags(kFlags);
        // The stack after a power cut is left to die with its process.
        pid_t child = fork();
        if (child == 0) {
            if (volume.Mount(powerCut, 0, ioError) == 0) {
                EngineNodes nodes(volume);
                if (QFatNode* node = nodes.Open(u"SWEEP.BIN"))
                    RunChanges(node);
            }
            volume.Unmount();
            _exit(0);
        }
        ASSERT_TRUE(child_wait::Exited(child, "the power cut after write " + std::to_string(powerCut) +
                                                  ", the I/O error at call " + std::to_string(ioError)));
        ASSERT_EQ(volume.Mount(), 0);
        EngineNodes nodes(volume);
        QFatNode* node = nodes.Open(u"SWEEP.BIN");
        ASSERT_NE(node, nullptr);
        std::string k = Get(node, "k");
        EXPECT_TRUE(k == kOldValue || k == kNewValue) << k.substr(0, 40);
        std::string added = Get(node, "added"), other = Get(node, "other");
        EXPECT_TRUE(added == "-" || added == "v") << added;
        EXPECT_TRUE(other == "-" || other == "x") << other;
        char list[256];
        uint32_t size = 0;
        ASSERT_EQ(UserXattr(node, QFAT_XATTR_CMD_LIST, list, nullptr, sizeof list, &size), QFAT_OK);
        for (size_t at = 0; at < size;) {
            std::string name(list + at);
            ASSERT_EQ(name.rfind("user.", 0), 0u) << name;
            EXPECT_NE(Get(node, name.c_str() + 5), "-") << name;
            at += name.size() + 1;
        }
        QFatExtendedDirEntryInfo owner{};
        ASSERT_EQ(qfat_addon_GetGUIDFromNode(node, &owner), QFAT_OK);
        EXPECT_TRUE((owner.dwUID == 1 && owner.dwPerm == 0600) || (owner.dwUID == 2 && owner.dwPerm == 0640))
            << owner.dwUID << " " << owner.dwPerm;
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(u"/a/SWEEP.BIN", &bytes));
        EXPECT_EQ(bytes, kData);
    }
    HostDir saved;
};

TEST_F(FatAddonSweep, AFailedCallAtEveryStepAndAPowerCutAtEveryWrite)
{
    uint32_t calls0 = 0, calls1 = 0, writes0 = 0, writes1 = 0;
    Window(&calls0, &calls1, &writes0, &writes1);
    ASSERT_GT(calls1, calls0);
    for (uint32_t call = calls0 + 1; call <= calls1; ++call) {
        SCOPED_TRACE("failed call " + std::to_string(call));
        RunAndCheck(0, call);
    }
    for (uint32_t write = writes0 + 1; write <= writes1; ++write) {
        SCOPED_TRACE("power cut after write " + std::to_string(write));
        RunAndCheck(write, 0);
    }
}

}  // namespace
