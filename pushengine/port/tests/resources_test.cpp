// The resource manager: the locale chosen for the device's, locale file names, escapes,
// overrides, the typed getters and the configuration defaults.
#include <filesystem>
#include <functional>
#include <memory>

#include "port_fixture.h"
#include "yx/base/config_defaults.h"
#include "yx/port/qxv_resource_manager.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

std::string utf8(const char16_t* text)
{
    return text ? YxString(text).getNonUnicodeChars(YxStringEncoding::UTF8, nullptr).c_str() : "<none>";
}

class Resources : public PortTest {
protected:
    explicit Resources(const std::string& locale = "en_US")
        : PortTest("[storage]\nHome=200000\n[device]\nlocale=" + locale + "\n")
    {
        fs::create_directories(hostPath("/Home/res"));
    }
    void putLanguage(const std::string& name, const std::string& text) { putHostBytes("/Home/res/" + name, text); }
    std::unique_ptr<YxResourceManager> manager()
    {
        return std::unique_ptr<YxResourceManager>(YxResourceManager::createResourceManager(YxString(u"/Home/res")));
    }
};

struct LocaleCase {
    const char* why;
    const char* device;
    std::vector<std::string> files;
    const char* chosen;  // null: initialize fails
};

}  // namespace

TEST(ResourceLocales, TheBestFileForTheDeviceLocale)
{
    const LocaleCase cases[] = {
        {"the language matches", "de_AT", {"strings-de_DE.lan", "strings-en_US.lan"}, "de_DE"},
        {"English before any other", "fr_FR", {"strings-de_DE.lan", "strings-en_US.lan"}, "en_US"},
        {"the first file", "fr_FR", {"strings-ja_JP.lan"}, "ja_JP"},
        {"exact, in any case", "de_de", {"strings-de_AT.lan", "strings-de_DE.lan"}, "de_DE"},
        {"a language without a country", "en", {"strings-de_DE.lan", "strings-en_GB.lan"}, "en_GB"},
        {"no locale file", "en_US", {"strings.txt", "strings-eng.lan"}, nullptr},
    };
    for (const LocaleCase& c : cases) {
        kwdhost::Host host(std::string("[device]\nlocale=") + c.device + "\n", "yxres");
        fs::create_directories(host.HostPath("/Home/res"));
        for (const std::string& file : c.files)
            std::ofstream(host.HostPath("/Home/res/" + file)) << "[common_strings]\nwhich=" << file << "\n";
        std::unique_ptr<YxResourceManager> resources(YxResourceManager::createResourceManager(YxString(u"/Home/res")));
        YxString chosen;
        EXPECT_EQ(resources->findBestMatchedLocale(chosen), c.chosen != nullptr) << c.why;
        EXPECT_EQ(resources->initialize(), c.chosen ? yx::kOk : yx::kFailed) << c.why;
        if (c.chosen) {
            EXPECT_EQ(narrow(chosen), c.chosen) << c.why;
            EXPECT_EQ(utf8(resources->getString("common_strings", "which")),
                      std::string("strings-") + c.chosen + ".lan")
                << c.why;
        }
    }
}

TEST(ResourceLocales, WhichNamesAreLocaleFiles)
{
    const std::pair<const char16_t*, bool> names[] = {
        {u"strings-en_US.lan", true},  {u"strings-en_US.LAN", true}, {u"xx_en_US.lan", true},    {u"en_US.lan", true},
        {u"strings-en_US.txt", false}, {u"strings-eng.lan", false},  {u"strings-en.lan", false}, {u"en_US", false},
        {u"strings-en_USA.lan", true},
    };
    for (const auto& [name, locale] : names)
        EXPECT_EQ(YxResourceManager::isLocaleFile(name), locale) << utf8(name);
    EXPECT_EQ(narrow(YxResourceManager::getLocaleOf(YxString(u"strings-en_USA.lan"))), "en_US");
}

TEST_F(Resources, ValuesEscapesOverridesAndTypedGetters)
{
    putLanguage("strings-en_US.lan",
                "[common_strings]\n"
                "lines=a\\nb\\r\n"
                "backslash=c:\\\\new\\\\n\n"
                "slash=a\\/b\n"
                "other=\\t\\x\\\n"
                "general.relay_port=1234\n"
                "truth=true\n"
                "one= 1 \n"
                "word=abc\n"
                "blank=   \n"
                "padded=  text  \n");
    std::unique_ptr<YxResourceManager> resources = manager();
    // Before initialize nothing is consulted, overrides included.
    resources->setOverloadedValue(u"common_strings", u"word", u"7");
    EXPECT_EQ(resources->getInt("common_strings", "word", 99), 99);
    ASSERT_EQ(resources->initialize(), yx::kOk);
    ASSERT_EQ(resources->initialize(), yx::kOk);
    const std::pair<const char*, const char*> texts[] = {
        {"lines", "a\nb\r"},   {"backslash", "c:\\new\\n"}, {"slash", "a/b"},
        {"other", "\\t\\x\\"}, {"missing", "<none>"},       {"blank", "<none>"},
    };
    for (const auto& [key, value] : texts)
        EXPECT_EQ(utf8(resources->getString("common_strings", key)), value) << key;
    EXPECT_EQ(resources->getInt("common_strings", "general.relay_port", 7735), 1234);
    resources->setOverloadedValue(u"common_strings", u"general.relay_port", u"4321");
    EXPECT_EQ(resources->getInt("common_strings", "general.relay_port", 7735), 4321);
    EXPECT_EQ(resources->getInt("common_strings", "word", 99), 7) << "the override";
    resources->setOverloadedValue(u"common_strings", u"word", u"abc");
    EXPECT_EQ(resources->getInt("common_strings", "word", 99), 0);
    EXPECT_EQ(resources->getInt("common_strings", "missing", 99), 99);
    EXPECT_FALSE(resources->getBoolean("common_strings", "truth", true));
    EXPECT_TRUE(resources->getBoolean("common_strings", "one", false));
    EXPECT_TRUE(resources->getBoolean("common_strings", "blank", true));
    EXPECT_FALSE(resources->getBoolean("common_strings", "blank", false));
    EXPECT_EQ(narrow(resources->getString("common_strings", "padded", YxString(u"d"))), "text");
    EXPECT_EQ(narrow(resources->getString("common_strings", "missing", YxString(u"d"))), "d");
    EXPECT_EQ(narrow(resources->getString("nowhere", "padded", YxString(u"d"))), "d");
}

TEST_F(Resources, AFolderWithoutLanguageFilesFails)
{
    EXPECT_EQ(manager()->initialize(), yx::kFailed);
    std::unique_ptr<YxResourceManager> missing(YxResourceManager::createResourceManager(YxString(u"/Home/none")));
    EXPECT_EQ(missing->initialize(), yx::kFailed);
    EXPECT_EQ(missing->getInt("common_strings", "general.relay_port", 7735), 7735);
}

// With memory running out at each step of the start and of a first read, a value read is
// the chosen file's own or none; once memory is back, every read is right: no other
// locale's file, no cut line taken for a key, no missing value kept for the next read.
TEST_F(Resources, ARefusedAllocationNeverReadsAWrongValue)
{
    const std::string path(300, 'p');
    int refused = -1;
    putLanguage("strings-de_DE.lan", "[common_strings]\nwhich=de_DE\nlong.path=other\n");
    putLanguage("strings-en_US.lan", "[common_strings]\nwhich=en_US\nlong.path=" + path + "\nlong=cut\n");
    const auto reads = [&](YxResourceManager& resources, bool whole) {
        for (const auto& [key, value] : {std::pair<const char*, std::string>{"which", "en_US"}, {"long.path", path}}) {
            // Read without the engine heap, which may be refusing.
            const char16_t* text = resources.getString("common_strings", key);
            const std::string read =
                text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : "<none>";
            if (whole || read != "<none>") {
                EXPECT_EQ(read, value) << key << " (allocation " << refused << " refused)";
            }
        }
    };
    std::unique_ptr<YxResourceManager> resources;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            ++refused;
            resources = manager();
            if (resources && yx::succeeded(resources->initialize()))
                reads(*resources, false);
        },
        [&](bool) {
            if (resources && yx::succeeded(resources->initialize()))
                reads(*resources, true);
            resources.reset();
        });
}

// A first read with one allocation refused alone, at each step: it reads the value or none,
// and once memory is back it reads the value. A text not made must not be cached as empty.
TEST_F(Resources, AReadRefusedOneAllocationKeepsNoEmptyValue)
{
    putLanguage("strings-en_US.lan", "[common_strings]\nescaped=a\\nb\n");
    for (int64_t step = 0;; ++step) {
        const std::unique_ptr<YxResourceManager> resources = manager();
        ASSERT_EQ(resources->initialize(), yx::kOk);
        yx::testing::resetAllocationCount();
        yx::testing::failOneAllocation(step);
        const char16_t* text = resources->getString("common_strings", "escaped");
        const bool refused = yx::testing::allocationCount() > step;
        yx::testing::allowAllocations();
        if (text) {
            EXPECT_EQ(utf8(text), "a\nb") << "allocation " << step << " refused";
        }
        EXPECT_EQ(utf8(resources->getString("common_strings", "escaped")), "a\nb")
            << "once memory is back (allocation " << step << " refused)";
        if (!refused)
            break;
    }
}

TEST(ResourceProvider, InvalidLocalesBecomeEnUs)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"abc", "en_US"}, {nullptr, "en_US"}, {u"de", "de"}, {u"de_DE", "de_DE"}, {u"de_DE_x", "en_US"}};
    for (const auto& [locale, expected] : cases) {
        YxStringProvider provider(locale, u"en_US");
        EXPECT_EQ(utf8(provider.getCurrentLocale()), expected);
    }
}

// Each configuration key reads its default from a language file without it, and the
// value of an override.
TEST_F(Resources, TheConfigurationDefaults)
{
    putLanguage("strings-en_US.lan", "[common_strings]\nsomething.else=1\n");
    std::unique_ptr<YxResourceManager> resources = manager();
    ASSERT_EQ(resources->initialize(), yx::kOk);
    using namespace yx::config;
    const std::pair<IntKey, int32_t> ints[] = {
        {kRelayPort, 7735},
        {kBinaryVersionMajor, 1},
        {kBrandVersionMajor, 1},
        {kTriggerPort, 0},
        {kInactivityTimeout, 180},
        {kKeepaliveInterval, 300},
        {kKeepaliveIntervalMin, 60},
        {kKeepaliveIntervalMax, 900},
        {kKeepaliveIntervalStep, 120},
        {kKeepaliveTimeout, 120},
        {kWeekdayStart, 7},
        {kWeekdayStop, 21},
        {kWeekendStart, 7},
        {kWeekendStop, 21},
        {kEmailsFromPastDays, 7},
        {kEmailTruncationKb, 5},
        {kUpgradeCheckIntervalMin, 0},
    };
    for (const auto& [key, value] : ints)
        EXPECT_EQ(get(*resources, key), value) << key.key;
    const std::pair<BoolKey, bool> bools[] = {
        {kEnableTrigger, false},     {kInactivityDisconnect, true}, {kKeepaliveDefault, true},
        {kAlwaysOnHome, true},       {kAlwaysOnRoam, true},         {kMsisdnValidationAtStartup, false},
        {kEmailAddSignature, false},
    };
    for (const auto& [key, value] : bools)
        EXPECT_EQ(get(*resources, key), value) << key.key;
    EXPECT_EQ(narrow(get(*resources, kBinaryVersion)), "0.0.0.0");
    EXPECT_EQ(narrow(get(*resources, kBrandId)), "default");
    EXPECT_EQ(narrow(get(*resources, kTriggerHeader)), "");
    resources->setOverloadedValue(u"common_strings", u"settings.keepalive_default", u"0");
    resources->setOverloadedValue(u"common_strings", u"general.brand_id", u" acme ");
    EXPECT_FALSE(get(*resources, kKeepaliveDefault));
    EXPECT_EQ(narrow(get(*resources, kBrandId)), "acme");
}

// A typed read short of memory answers the key's default, as one that finds nothing does,
// but says so: a caller that keeps what it read (the start-up) must tell a configured value
// from a default taken for want of memory. Each read refuses one allocation alone, at each
// step, from the file and through an override; once read, the mark is cleared.
TEST_F(Resources, AReadShortOfMemorySaysSoAndOneThatFindsNothingDoesNot)
{
    using namespace yx::config;
    putLanguage("strings-en_US.lan",
                "[common_strings]\ngeneral.relay_host=relay.res.test\n"
                "general.relay_port=5228\nsettings.keepalive_default=0\n");
    struct Case {
        const char* name;
        std::function<std::string(YxResourceManager&)> read;
        std::string configured;
    };
    const Case cases[] = {
        {"text", [](YxResourceManager& r) { return narrow(get(r, kRelayHost)); }, "relay.res.test"},
        {"number", [](YxResourceManager& r) { return std::to_string(get(r, kRelayPort)); }, "5228"},
        {"switch", [](YxResourceManager& r) { return std::to_string(get(r, kKeepaliveDefault)); }, "0"},
        {"overridden text", [](YxResourceManager& r) { return narrow(get(r, kBrandId)); }, "acme"},
    };
    for (const Case& c : cases)
        for (int64_t step = 0;; ++step) {
            const std::unique_ptr<YxResourceManager> resources = manager();
            ASSERT_EQ(resources->initialize(), yx::kOk);
            ASSERT_TRUE(resources->setOverloadedValue(u"common_strings", u"general.brand_id", u"acme"));
            yx::testing::resetAllocationCount();
            yx::testing::failOneAllocation(step);
            const std::string read = c.read(*resources);
            const bool refused = yx::testing::allocationCount() > step;
            yx::testing::allowAllocations();
            const bool marked = resources->takeReadOutOfMemory();
            if (read != c.configured) {
                EXPECT_TRUE(marked) << c.name << " read as '" << read << "' (allocation " << step << " refused)";
            }
            EXPECT_FALSE(resources->takeReadOutOfMemory()) << c.name << ": taking the mark clears it";
            EXPECT_EQ(c.read(*resources), c.configured) << c.name << " once memory is back";
            if (!refused)
                break;
        }
    putLanguage("strings-en_US.lan", "[common_strings]\nsomething.else=1\n");
    const std::unique_ptr<YxResourceManager> resources = manager();
    ASSERT_EQ(resources->initialize(), yx::kOk);
    EXPECT_EQ(narrow(get(*resources, kRelayHost)), "");
    EXPECT_EQ(get(*resources, kRelayPort), 7735);
    EXPECT_TRUE(get(*resources, kKeepaliveDefault));
    EXPECT_FALSE(resources->takeReadOutOfMemory()) << "keys the file lacks";
}

TEST(DeviceLocale, FromTheSystemLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[device]\nlocale=ko_KR\n", "ko_KR"}, {"[device]\nlocale=en\n", "en"}, {"", "en_US"}};
    for (const auto& [profile, expected] : cases) {
        kwdhost::Host host(profile, "yxlocale");
        YxQXVResourceManager resources(YxString(u"/Home/res"));
        EXPECT_EQ(narrow(resources.getDeviceLocaleString()), expected) << profile;
    }
}
