// This platform's context with the info file of the port and the device profile a test
// gives it (stored at the start when none is); the engine's own language file lies in /Home.
#pragma once

#include "yx/api/client_info_api.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/platform/qxv_info_file.h"
#include "yx/transport/transport_profile.h"

namespace yx::test {

class InfoFileContext : public YxQXVClientPlatformContext {
public:
    InfoFileContext() : YxQXVClientPlatformContext(nullptr) {}
    ~InfoFileContext() override
    {
        uninitialize();
        releaseAllTasks();
    }
    YxString getRootDataFilePath() override { return YxString(u"/Home/yx/"); }
    YxResult createDefaultDeviceProfile(bool) override
    {
        return YxGetDeviceProfileInfo(this).isNull() ? YxSetDeviceProfileInfo(this, profile) : yx::kOk;
    }
    YxResult createInfoFile(YxClientTask* task) override { return YxQXVInfoFile::write(this, task); }

    YxTransportProfile profile;
};

// A device whose engine finds its language file, with the local servers on ports the host
// picks, never on the host's own 4005, 4006 and 4050.
inline constexpr char kInfoFileDevice[] =
    "[storage]\nHome=400000\n[device]\nlocale=en_US\n[loopback]\n4005=0\n4006=0\n4050=0\n";
inline constexpr char kLanguageFilePath[] = "/Home/strings-en_US.lan";
inline constexpr char kLanguageFile[] = "[common_strings]\ngeneral.relay_host=relay.res.test\n";

// The profile of an installed engine: brand, engine version and the phone's OS version.
inline YxTransportProfile installedProfile(const char16_t* brand = u"acme")
{
    YxTransportProfile profile;
    profile.put(3, YxString(u"9.1.7"));
    profile.put(5, YxString(brand));
    profile.put(7, YxString(u"OS 4.2"));
    return profile;
}

}  // namespace yx::test
