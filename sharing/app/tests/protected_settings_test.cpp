#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/protected_settings.h"
#include "kwd/host/write_faults.h"
#include "kwd/security/protected_storage.h"
#include "kwdhost/host.h"
#include "vexel_testing/secret_places.h"

using Kwd::Base::String;
using Kwd::Host::WriteFaults;
using Vexel::ProtectedSettings;

namespace {

constexpr const char* kSecret = "Bearer s3cr3t-t0ken";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A device with the app's registry file and its protected storage, read and written the way
// the app's start and exit do; every log line of the platform and the app kept.
class Settings : public ::testing::Test {
protected:
    Settings() : host("", "vexel"), registryPath(host.HostPath("/Home/AppRegistry.ini")), places(host.DeviceFolder()) {}
    ~Settings() override { WriteFaults::Reset(); }
    std::vector<std::string> PlacesHolding(const std::string& secret) const { return places.Holding(secret); }

    void GiveRegistry(const std::string& lines) { std::ofstream(registryPath) << "[AppRegistry]\n" << lines; }
    void GiveProtected(const std::string& name, const std::string& value)
    {
        host.Call([&] {
            Kwd::Security::ProtectedStorage storage;
            ASSERT_FALSE(IsFailed(storage.Construct()));
            ASSERT_FALSE(IsFailed(storage.SetValue(String(name.c_str()), String(value.c_str()))));
        });
    }
    std::optional<std::string> Protected(const std::string& name)
    {
        std::optional<std::string> value;
        host.Call([&] {
            Kwd::Security::ProtectedStorage storage;
            String kept;
            if (!IsFailed(storage.Construct()) && !IsFailed(storage.GetValue(String(name.c_str()), kept))) {
                value = kept.ToUtf8();
            }
        });
        return value;
    }
    // One run of the app: the setting read at start, the registry saved again and the refused
    // values stored at exit (as the platform and the app do).
    std::string Run(ProtectedSettings& settings, const wchar_t* name,
                    ProtectedSettings::SecretTest isSecret = Vexel::IsAnySecret)
    {
        std::string value;
        host.Call([&] {
            Kwd::App::AppRegistry registry;
            registry.Load(registryPath);
            value = settings.Read(registry, name, isSecret).ToUtf8();
            settings.KeepPending();
            registry.Save();
        });
        return value;
    }
    kwdhost::Host host;
    std::string registryPath;
    SecretPlaces places;
};

// Each start the app may meet: the first with the value in the clear, later ones, a new value
// provisioned in the clear over a kept one, a value emptied by the installation, none at all;
// and the address, moved only when it carries a credential.
TEST_F(Settings, EveryStartLeavesTheSecretProtectedOnly)
{
    struct Case {
        const char* what;
        const wchar_t* name;
        ProtectedSettings::SecretTest isSecret;
        std::string registry;  // lines before the start
        std::optional<std::string> kept;
        std::string read;
        std::optional<std::string> keptAfter;
        bool registryKeepsIt;
    };
    const auto any = Vexel::IsAnySecret;
    const auto url = Vexel::UrlCarriesCredential;
    const Case cases[] = {
        {"first start", L"AUTH", any, "AUTH=s:old-secret\n", std::nullopt, "old-secret", "old-secret", false},
        {"later start", L"AUTH", any, "", "old-secret", "old-secret", "old-secret", false},
        {"new value provisioned", L"AUTH", any, "AUTH=s:new-secret\n", "old-secret", "new-secret", "new-secret", false},
        {"value emptied", L"AUTH", any, "AUTH=s:\n", "old-secret", "", std::nullopt, true},
        {"never set", L"AUTH", any, "", std::nullopt, "", std::nullopt, false},
        {"plain address", L"URL", url, "URL=s:https://h.test/push\n", std::nullopt, "https://h.test/push", std::nullopt,
         true},
        {"plain address over a kept one", L"URL", url, "URL=s:https://h.test/push\n", "https://u:old-pw@h.test/",
         "https://h.test/push", std::nullopt, true},
        {"address with a password", L"URL", url, "URL=s:https://u:old-pw@h.test/push\n", std::nullopt,
         "https://u:old-pw@h.test/push", "https://u:old-pw@h.test/push", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = String(c.name).ToUtf8();
        GiveRegistry(c.registry);
        host.Call([&] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.RemoveValue(String(c.name));
        });
        if (c.kept) {
            GiveProtected(name, *c.kept);
        }
        ProtectedSettings settings;
        EXPECT_EQ(Run(settings, c.name, c.isSecret), c.read);
        EXPECT_EQ(Protected(name), c.keptAfter);
        EXPECT_EQ(ReadFile(registryPath).find(name + "=") != std::string::npos, c.registryKeepsIt);
        for (const std::string& secret : {"old-secret", "new-secret", "old-pw"}) {
            EXPECT_EQ(PlacesHolding(secret), std::vector<std::string>{}) << secret;
        }
        // The next start reads what this one left.
        ProtectedSettings next;
        EXPECT_EQ(Run(next, c.name, c.isSecret), c.read);
    }
}

// A write that fails at any step of the first start (the protected store or the registry's
// save) never leaves the secret in a log, serves it this run, and once the run has ended
// the secret is protected and gone from the registry; a registry left holding it only
// because its own save failed is mended by the exit's save.
TEST_F(Settings, AFailedWriteAtAnyStepNeverLeavesTheSecretInTheClear)
{
    bool reachedTheEnd = false;
    int failedWrites = 0;
    for (long step = 1; !reachedTheEnd; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 40);
        for (const bool keptBefore : {false, true}) {
            SCOPED_TRACE(keptBefore ? "an older value kept" : "nothing kept");
            GiveRegistry(std::string("OTHER=i:3\nAUTH=s:") + kSecret + "\n");
            host.Call([] {
                Kwd::Security::ProtectedStorage storage;
                storage.Construct();
                storage.RemoveValue(L"AUTH");
            });
            if (keptBefore) {
                GiveProtected("AUTH", "older");
            }
            places.ClearLogs();
            ProtectedSettings settings;
            std::string read;
            bool registryHeldItInTheRun = false;
            bool protectedInTheRun = false;
            host.Call([&] {
                Kwd::App::AppRegistry registry;
                registry.Load(registryPath);
                WriteFaults::Reset();
                WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
                read = settings.Read(registry, L"AUTH", Vexel::IsAnySecret).ToUtf8();
                reachedTheEnd = WriteFaults::Steps() < step;
                WriteFaults::Reset();
                registryHeldItInTheRun = ReadFile(registryPath).find(kSecret) != std::string::npos;
                Kwd::Security::ProtectedStorage storage;
                String kept;
                protectedInTheRun = !IsFailed(storage.Construct()) && !IsFailed(storage.GetValue(L"AUTH", kept)) &&
                                    kept.ToUtf8() == kSecret;
                String again = settings.Read(registry, L"AUTH", Vexel::IsAnySecret);
                EXPECT_EQ(again.ToUtf8(), kSecret);
                EXPECT_TRUE(settings.KeepPending());
                EXPECT_FALSE(IsFailed(registry.Save()));
                int other = 0;
                EXPECT_FALSE(IsFailed(registry.Get(L"OTHER", other)));
                EXPECT_EQ(other, 3);
            });
            failedWrites += !reachedTheEnd;
            EXPECT_EQ(read, kSecret);
            EXPECT_EQ(Protected("AUTH"), kSecret);
            EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
            if (registryHeldItInTheRun) {
                // Only the registry's own save failed: the secret was protected already.
                EXPECT_TRUE(protectedInTheRun);
            }
        }
    }
    EXPECT_GT(failedWrites, 2);
}

// Protected storage refusing the secret for the whole run: it serves the run from memory and
// still leaves the registry (the log names the setting, never its value); the next run has no
// value and says so by an empty one, and the clear copy does not come back.
TEST_F(Settings, AProtectedStorageThatRefusesEveryWriteStillGetsTheSecretOutOfTheRegistry)
{
    GiveRegistry(std::string("AUTH=s:") + kSecret + "\n");
    ProtectedSettings settings;
    host.Call([&] {
        Kwd::App::AppRegistry registry;
        registry.Load(registryPath);
        // The protected store's first write fails, then so does the one at exit.
        WriteFaults::Reset();
        WriteFaults::FailAt(1, Kwd::E_STORAGE_FULL);
        EXPECT_EQ(settings.Read(registry, L"AUTH", Vexel::IsAnySecret).ToUtf8(), kSecret);
        WriteFaults::Reset();
        WriteFaults::FailAt(1, Kwd::E_STORAGE_FULL);
        EXPECT_FALSE(settings.KeepPending());
        WriteFaults::Reset();
        registry.Save();
    });
    EXPECT_EQ(Protected("AUTH"), std::nullopt);
    EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
    bool named = false;
    for (const std::string& line : places.Logs()) {
        named = named || line.find("AUTH") != std::string::npos;
    }
    EXPECT_TRUE(named);
    ProtectedSettings next;
    EXPECT_EQ(Run(next, L"AUTH"), "");
}

// A power cut at any step of the first start never loses the secret: the next start finds it
// in the registry or protected, and leaves it protected only.
TEST_F(Settings, APowerCutAtAnyStepLosesNothingAndTheNextStartFinishesTheMove)
{
    bool finished = false;
    for (long step = 1; !finished; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 40);
        GiveRegistry(std::string("AUTH=s:") + kSecret + "\n");
        host.Call([] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.RemoveValue(L"AUTH");
        });
        int status = 0;
        host.Call([&] {
            const pid_t child = fork();
            if (child == 0) {
                Kwd::App::AppRegistry registry;
                registry.Load(registryPath);
                ProtectedSettings settings;
                WriteFaults::Reset();
                WriteFaults::CutAt(step);
                settings.Read(registry, L"AUTH", Vexel::IsAnySecret);
                _exit(0);
            }
            waitpid(child, &status, 0);
        });
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || WEXITSTATUS(status) == WriteFaults::kCutExitCode);
        ProtectedSettings next;
        EXPECT_EQ(Run(next, L"AUTH"), kSecret);
        EXPECT_EQ(Protected("AUTH"), kSecret);
        EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
    }
}

// Addresses that carry a credential, and ones that do not.
TEST_F(Settings, AnAddressCarryingACredentialIsASecret)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://push.test/content/push", false},
        {"https://push.test:8443/content/push?format=xml&v=1", false},
        {"http://127.0.0.1:5000/content/push", false},
        {"https://push.test/a@b", false},
        {"https://push.test/p#user@frag", false},
        {"https://ann@push.test/push", true},
        {"https://ann:pw@push.test/push", true},
        {"https://ann:pw@push.test", true},
        {"https://push.test/push?access_token=abc", true},
        {"https://push.test/push?v=1&API_KEY=abc", true},
        {"https://push.test/push?sig=abc#x", true},
        {"https://push.test/push?password", true},
        {"push.test/push?auth=1", true},
        {"", false},
    };
    for (const auto& [url, secret] : cases) {
        EXPECT_EQ(Vexel::UrlCarriesCredential(String(url)), secret) << url;
    }
    EXPECT_FALSE(Vexel::IsAnySecret(String()));
    EXPECT_TRUE(Vexel::IsAnySecret(String(L"x")));
}

}  // namespace
