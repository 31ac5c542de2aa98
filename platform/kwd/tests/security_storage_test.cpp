#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kwd/host/device.h"
#include "kwd/host/write_faults.h"
#include "kwd/security.h"
#include "kwdhost/fork_server.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Security;
using Kwd::Base::String;

namespace {

constexpr const char* kSecret = "s3cr3t-Pa55word";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the device folder but the storage itself that holds `text`.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "protected-storage" &&
            ReadFile(entry.path()).find(text) != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

String Get(const ProtectedStorage& storage, const wchar_t* name)
{
    String value;
    result r = storage.GetValue(String(name), value);
    return IsFailed(r) ? String(GetErrorMessage(r)) : value;
}

}  // namespace

TEST(Identity, ValuesZeroToFourComeFromTheProfile)
{
    kwdhost::Host host(std::string("[identity]\nuser_id=u-100\nlogin_id=kim@example.com\nuser_name=Kim\npassword=") +
                       kSecret + "\ndevice_id=D-42\n");
    const char* expected[] = {"u-100", "kim@example.com", "Kim", kSecret, "D-42"};
    for (int property = 0; property <= 4; ++property) {
        String value;
        EXPECT_EQ(Identity::IdentityInfo::GetValue(property, value), E_SUCCESS);
        EXPECT_EQ(value.ToUtf8(), expected[property]);
    }
    String value = L"kept";
    EXPECT_EQ(Identity::IdentityInfo::GetValue(-1, value), E_INVALID_ARG);
    EXPECT_EQ(Identity::IdentityInfo::GetValue(5, value), E_INVALID_ARG);
    EXPECT_EQ(value, String(L"kept"));
    kwdhost::Host signedOut("[identity]\ndevice_id=D-42\n");
    EXPECT_EQ(Identity::IdentityInfo::GetValue(Identity::IDENTITY_PASSWORD, value), E_OBJ_NOT_FOUND);
}

TEST(ProtectedStorage, EntriesPersistInOneOwnerOnlyFileOutsideEveryAppRoot)
{
    kwdhost::Host host("", "vexel");
    ProtectedStorage storage;
    EXPECT_EQ(storage.SetValue(String(L"FACEBOOK_PWD"), String(kSecret)), E_INVALID_STATE);
    ASSERT_EQ(storage.Construct(), E_SUCCESS);
    EXPECT_EQ(storage.Construct(), E_INVALID_STATE);
    EXPECT_EQ(Get(storage, L"FACEBOOK_PWD"), String(L"E_KEY_NOT_FOUND"));
    ASSERT_EQ(storage.SetValue(String(L"FACEBOOK_ID"), String(L"kim@example.com")), E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(L"FACEBOOK_PWD"), String(kSecret)), E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(L"FACEBOOK_PWD"), String(L"-")), E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(L"FACEBOOK_PWD"), String(kSecret)), E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(L"odd value"), String(L"line\nbreak\t= [x] ;#")), E_SUCCESS);
    for (const wchar_t* bad : {L"", L"a=b", L"[x]", L"a;b", L"#a", L"a\nb", L" lead", L"trail "}) {
        EXPECT_EQ(storage.SetValue(String(bad), String(L"v")), E_INVALID_ARG) << String(bad).ToUtf8();
    }

    // Another storage object (a later run) reads them back.
    ProtectedStorage later;
    ASSERT_EQ(later.Construct(), E_SUCCESS);
    EXPECT_EQ(Get(later, L"FACEBOOK_ID"), String(L"kim@example.com"));
    EXPECT_EQ(Get(later, L"FACEBOOK_PWD"), String(kSecret));
    EXPECT_EQ(Get(later, L"odd value"), String(L"line\nbreak\t= [x] ;#"));
    EXPECT_EQ(later.RemoveValue(String(L"FACEBOOK_ID")), E_SUCCESS);
    EXPECT_EQ(later.RemoveValue(String(L"FACEBOOK_ID")), E_KEY_NOT_FOUND);

    std::string file = host.DeviceFolder() + "/protected-storage";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(FilesHolding(host.DeviceFolder(), kSecret).empty());
    EXPECT_NE(ReadFile(file).find(kSecret), std::string::npos);

    // Another app of the device sees none of them.
    Host::Device::Close();
    ASSERT_EQ(Host::Device::Open(host.DeviceFolder(), "ganto"), E_SUCCESS);
    ProtectedStorage other;
    ASSERT_EQ(other.Construct(), E_SUCCESS);
    EXPECT_EQ(Get(other, L"FACEBOOK_PWD"), String(L"E_KEY_NOT_FOUND"));
    Host::Device::Close();
    ASSERT_EQ(Host::Device::Open(host.DeviceFolder(), "vexel"), E_SUCCESS);
}

// "key" set to "new" with a cut at the argument's step, in a child of the fork server (this
// process has the device's UI thread).
constexpr char kSetValueJob[] = "protected-storage-set";
constexpr std::chrono::milliseconds kSetValueCutCap{120000};

static int SetValueCut(const std::string& argument)
{
    long step = 0;
    ProtectedStorage storage;
    if (!kwdhost::OpenCutDevice(argument, "vexel", step) || storage.Construct() != E_SUCCESS) {
        return 2;
    }
    Host::WriteFaults::Reset();
    Host::WriteFaults::CutAt(step);
    storage.SetValue(String(L"key"), String(L"new"));
    return 0;
}

const bool kSetValueJobRegistered = kwdhost::RegisterForkJob(kSetValueJob, SetValueCut);

TEST(ProtectedStorage, AFailedOrCutWriteLeavesTheOldValueOrTheNewWhole)
{
    kwdhost::Host host("", "vexel");
    ProtectedStorage storage;
    ASSERT_EQ(storage.Construct(), E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(L"key"), String(L"old")), E_SUCCESS);
    std::string file = host.DeviceFolder() + "/protected-storage";
    bool sawNew = false;
    for (long step = 1; !sawNew; ++step) {
        ASSERT_LT(step, 10);
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        result r = storage.SetValue(String(L"key"), String(L"new"));
        Host::WriteFaults::Reset();
        if (IsFailed(r)) {
            EXPECT_EQ(r, E_STORAGE_FULL);
            EXPECT_EQ(Get(storage, L"key"), String(L"old")) << "step " << step;
        } else {
            sawNew = true;
        }
        ASSERT_EQ(storage.SetValue(String(L"key"), String(L"old")), E_SUCCESS);
    }
    sawNew = false;
    for (long step = 1; !sawNew; ++step) {
        ASSERT_LT(step, 10);
        const kwdhost::ProgramRun run =
            kwdhost::RunForkJob(kSetValueJob, kwdhost::CutArgument(step, host.DeviceFolder()), kSetValueCutCap);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == Host::WriteFaults::kCutExitCode) << run.error;
        const bool cut = run.exitCode == Host::WriteFaults::kCutExitCode;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "step " << step;
        // No half-written copy is left readable by others either.
        for (const auto& entry : std::filesystem::directory_iterator(host.DeviceFolder())) {
            if (entry.path().filename().string().rfind("protected-storage.new", 0) == 0) {
                ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0077, 0u) << entry.path();
            }
        }
        EXPECT_EQ(Get(storage, L"key"), String(cut ? L"old" : L"new")) << "step " << step;
        sawNew = !cut;
    }
}
