#include <gtest/gtest.h>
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
#include "testing/child_exit.h"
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
    // One run of the app: the setting read at start (its write `failAt` failing when set, the
    // writes it took counted in `steps`), the registry saved again at exit as the platform does.
    std::string Run(ProtectedSettings& settings, const wchar_t* name,
                    ProtectedSettings::SecretTest isSecret = Vexel::IsAnySecret, long failAt = 0, long* steps = nullptr)
    {
        std::string value;
        host.Call([&] {
            Kwd::App::AppRegistry registry;
            registry.Load(registryPath);
            WriteFaults::Reset();
            WriteFaults::FailAt(failAt, Kwd::E_STORAGE_FULL);
            value = settings.Read(registry, name, isSecret).ToUtf8();
            if (steps != nullptr) {
                *steps = WriteFaults::Steps();
            }
            WriteFaults::Reset();
            registry.Save();
        });
        return value;
    }
    // The registry file's line for the setting, or empty.
    std::string RegistryLine(const std::string& name) const
    {
        const std::string file = ReadFile(registryPath);
        const std::size_t at = file.find(name + "=");
        return at == std::string::npos ? std::string() : file.substr(at, file.find('\n', at) - at);
    }
    bool LogsName(const std::string& name) const
    {
        for (const std::string& line : places.Logs()) {
            if (line.find(name) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    void GiveFirstStart(bool keptBefore)
    {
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
        for (const char* secret : {"old-secret", "new-secret", "old-pw"}) {
            EXPECT_EQ(PlacesHolding(secret), std::vector<std::string>{}) << secret;
        }
        // The next start reads what this one left.
        ProtectedSettings next;
        EXPECT_EQ(Run(next, c.name, c.isSecret), c.read);
    }
}

// A write that fails at any step of the first start (the protected store, the registry's
// save), with and without an older value kept. A refused store loses nothing: the registry
// keeps the value whole, the protected storage what it held, and the next start moves it. A
// move that succeeded leaves the secret in no file but protected storage once the run has
// ended (the exit's save mends a failed save of the registry). No log line holds it.
TEST_F(Settings, AFailedWriteAtAnyStepLosesNothingAndAMoveLeavesNothingInTheClear)
{
    const std::string clearLine = std::string("AUTH=s:") + kSecret;
    bool reachedTheEnd = false;
    int refused = 0;
    int movedDespiteAFailure = 0;
    for (long step = 1; !reachedTheEnd; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 40);
        for (const bool keptBefore : {false, true}) {
            SCOPED_TRACE(keptBefore ? "an older value kept" : "nothing kept");
            GiveFirstStart(keptBefore);
            ProtectedSettings settings;
            long steps = 0;
            EXPECT_EQ(Run(settings, L"AUTH", Vexel::IsAnySecret, step, &steps), kSecret);
            reachedTheEnd = steps < step;
            EXPECT_NE(ReadFile(registryPath).find("OTHER=i:3"), std::string::npos);
            if (Protected("AUTH") == kSecret) {
                movedDespiteAFailure += !reachedTheEnd;
                EXPECT_EQ(RegistryLine("AUTH"), "");
                EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
            } else {
                ++refused;
                EXPECT_EQ(RegistryLine("AUTH"), clearLine);
                EXPECT_EQ(Protected("AUTH"), keptBefore ? std::optional<std::string>("older") : std::nullopt);
                EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{registryPath}) << "never a log";
                EXPECT_TRUE(LogsName("AUTH"));
            }
            ProtectedSettings next;
            EXPECT_EQ(Run(next, L"AUTH"), kSecret);
            EXPECT_EQ(Protected("AUTH"), kSecret);
            EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
        }
    }
    EXPECT_GT(refused, 1);
    EXPECT_GT(movedDespiteAFailure, 0);
}

// A protected storage that refuses the move run after run: each run is served, the value stays
// in the registry whole (the log names the setting, never its value), and the first run whose
// store succeeds finishes the move.
TEST_F(Settings, AProtectedStorageThatRefusesRunAfterRunKeepsTheSecretInTheRegistry)
{
    GiveFirstStart(false);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ProtectedSettings settings;
        EXPECT_EQ(Run(settings, L"AUTH", Vexel::IsAnySecret, 1), kSecret);
        EXPECT_EQ(RegistryLine("AUTH"), std::string("AUTH=s:") + kSecret);
        EXPECT_EQ(Protected("AUTH"), std::nullopt);
        EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{registryPath});
        EXPECT_TRUE(LogsName("AUTH"));
    }
    ProtectedSettings settings;
    EXPECT_EQ(Run(settings, L"AUTH"), kSecret);
    EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
    EXPECT_EQ(Protected("AUTH"), kSecret);
}

// Stores that report success though the value did not land: the read-back fails, or the
// stored value lost its last character.
class FaultyStorage : public ProtectedSettings {
public:
    enum class Fault { ReadBackFails, StoreLosesTheEnd };
    explicit FaultyStorage(Fault fault) : fault_(fault) {}

protected:
    Kwd::result StoreProtected(const String& name, const String& value) override
    {
        const std::string text = value.ToUtf8();
        return ProtectedSettings::StoreProtected(
            name, fault_ == Fault::StoreLosesTheEnd ? String(text.substr(0, text.size() - 1).c_str()) : value);
    }
    Kwd::result FetchProtected(const String& name, String& value) override
    {
        return fault_ == Fault::ReadBackFails ? Kwd::E_SYSTEM : ProtectedSettings::FetchProtected(name, value);
    }

private:
    Fault fault_;
};

// The registry copy stays until the value is read back equal, so such a store loses nothing;
// a storage that works moves it on the next start.
TEST_F(Settings, AStoreNotReadBackEqualLeavesTheSecretInTheRegistry)
{
    for (const auto fault : {FaultyStorage::Fault::ReadBackFails, FaultyStorage::Fault::StoreLosesTheEnd}) {
        SCOPED_TRACE(static_cast<int>(fault));
        GiveFirstStart(false);
        FaultyStorage faulty(fault);
        EXPECT_EQ(Run(faulty, L"AUTH"), kSecret);
        EXPECT_EQ(RegistryLine("AUTH"), std::string("AUTH=s:") + kSecret);
        EXPECT_TRUE(LogsName("AUTH"));
        ProtectedSettings next;
        EXPECT_EQ(Run(next, L"AUTH"), kSecret);
        EXPECT_EQ(Protected("AUTH"), kSecret);
        EXPECT_EQ(PlacesHolding(kSecret), std::vector<std::string>{});
    }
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
        int code = -1;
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
            code = child_wait::ExitCode(child, "the secret's move cut at step " + std::to_string(step)).value_or(-1);
        });
        ASSERT_GE(code, 0) << "the child did not exit";
        finished = code == 0;
        ASSERT_TRUE(finished || code == WriteFaults::kCutExitCode) << code;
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
