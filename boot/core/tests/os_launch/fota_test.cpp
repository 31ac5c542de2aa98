// The firmware-update hand-off over the fake flash: the request marker in the operating
// system's build information, the engine's version, the package marker, the copy, the
// check of the engine's signed digest and the jump, and the screen that explains a wrong
// engine.
#include "os_launch_fixture.h"

#include "core/testing/secure_boot_fixture.h"

#include "base/boot_mode.h"
#include "base/boot_shared.h"
#include "core/bplib_bootrom.h"
#include "os_image/test_os.h"

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <string>

namespace {

std::vector<std::string> gScreenLines;

}  // namespace

// The update screen's lines on their way to the screen: the linker sends the boot
// loader's calls of disp_FOTA_Printf (by its mangled name) here.
extern "C" void __real__Z16disp_FOTA_PrintfPKcz(const char* fmt, ...);
extern "C" void __wrap__Z16disp_FOTA_PrintfPKcz(const char* fmt, ...)
{
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    gScreenLines.push_back(line);
    __real__Z16disp_FOTA_PrintfPKcz("%s", line);
}

namespace {

using vorn::hw::RunEnd;

constexpr uint32_t kLoad = 0x44000000u;
const std::string kBlank(30, ' ');
const std::string kBangs = " !!!!!!!!!!!!!!!!!!!!!!!!!!!! ";

std::vector<std::string> lines(std::initializer_list<std::pair<uint32_t, std::string>> runs)
{
    std::vector<std::string> out;
    for (const auto& [count, line] : runs)
        out.insert(out.end(), count, line);
    return out;
}

class FotaHandOff : public OsLaunchTest {
public:
    FotaHandOff() : keys(TestKeys::get())
    {
        trust(stMassProductionPublicKey, keys.mass_production);
        trust(stDevelopmentPublicKey, keys.development);
        trust(stFuturePublicKey, keys.future);
        forget_secure_boot_state();
        gScreenLines.clear();
        boot_mode = BOOT_MODE_LPM;
        BootShared_GetPowerOnAddr()->wRsetCheck = 0;
    }
    void request_update(bool with_build_info = true)
    {
        static const os_image::TestOs with = os_image::build_test_os({.code_superblocks = 1, .build_info = true});
        static const os_image::TestOs without = os_image::build_test_os({.code_superblocks = 1});
        flash().put(OS_IMAGE_FLASH_ADDR, with_build_info ? with.image : without.image);
        if (!with_build_info)
            flash().put(OS_IMAGE_FLASH_ADDR + FOTA_REQUEST_MARKER_OFFSET, le32_bytes(FOTA_REQUEST_MAGIC));
    }
    // The engine's area; with a certificate record whose digest `key` signed over the first
    // `range` bytes, unless `key` is null.
    Bytes engine(const std::string& version, uint32_t load = kLoad, const RsaKey* key = nullptr,
                 uint32_t range = FOTA_ENGINE_MAX_SIGNED)
    {
        Bytes e(FOTA_ENGINE_SIZE);
        for (uint32_t i = 0; i < e.size(); ++i)
            e[i] = uint8_t(i * 5 + (i >> 12));
        std::memcpy(e.data() + 0x100, version.data(), version.size());
        le32_put(e.data() + 0x200, load);
        if (key)
            sign(e, *key, range);
        return e;
    }
    void sign(Bytes& e, const RsaKey& key, uint32_t range)
    {
        const Bytes covered(e.begin(), e.begin() + std::min<long>(range, FOTA_ENGINE_MAX_SIGNED));
        const Bytes digest = openssl_tool::sign_raw(keys.dir, key, openssl_tool::sha1(keys.dir, covered));
        uint8_t* cert = e.data() + (FOTA_ENGINE_CERT_ADDR - FOTA_ENGINE_ADDR);
        std::memset(cert, 0, SECBOOT_CERT_SIZE);
        le32_put(cert + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
        std::memcpy(cert + CERT_HASH, digest.data(), SECBOOT_SIGNED_BLOCK_SIZE);
        le32_put(cert + CERT_HASH_AREA_LEN, range);
    }
    void install_engine(const std::string& version, uint32_t load = kLoad)
    {
        flash().put(FOTA_ENGINE_ADDR, engine(version, load, &keys.mass_production));
    }
    void store_package() { flash().put(FOTA_DELTA_PACKAGE_ADDR, Bytes{'B', 'P', 'D', 'Z'}); }
    std::optional<vorn::hw::RunResult> check(uint32_t* result)
    {
        return vorn::hw::run_end_of([result] { *result = Fota_check(); });
    }

    TestKeys& keys;
};

TEST_F(FotaHandOff, AMatchingEngineAndAPackageTakeOver)
{
    request_update();
    install_engine(FOTA_ENGINE_VERSION);
    store_package();
    std::memset(phys_ptr<uint8_t>(kLoad), 0, FOTA_ENGINE_SIZE);
    uint32_t result = 99;
    const auto end = check(&result);
    ASSERT_TRUE(end);
    ASSERT_EQ(end->end, RunEnd::Jump) << end->detail;
    const auto jump = end->jump();
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->entry, kLoad);
    EXPECT_EQ(jump->r0, kLoad) << "the engine's own address in r0";
    EXPECT_EQ(jump->r1, BOOT_SHARED_POWER_ON_ADDR);
    // The whole 3 MB area is copied, the package marker inside it too.
    EXPECT_EQ(Bytes(phys_ptr<uint8_t>(kLoad), phys_ptr<uint8_t>(kLoad) + FOTA_ENGINE_SIZE),
              flash().bytes(FOTA_ENGINE_ADDR, FOTA_ENGINE_SIZE));
    const Bytes installed = engine(FOTA_ENGINE_VERSION, kLoad, &keys.mass_production);
    EXPECT_EQ(Bytes(phys_ptr<uint8_t>(kLoad), phys_ptr<uint8_t>(kLoad) + 0x1000),
              Bytes(installed.begin(), installed.begin() + 0x1000));
    EXPECT_EQ(boot_mode, BOOT_MODE_NORMAL);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wRsetCheck, RESET_MAGIC_CODE) << "the reset after the update boots normally";
    EXPECT_TRUE(gScreenLines.empty());
}

TEST_F(FotaHandOff, WithoutAHandOffTheBootGoesOn)
{
    struct Case {
        const char* what;
        bool request, package, build_info = true;
        uint32_t load = kLoad;
        uint32_t failing_unit = 0;
    };
    const Case cases[] = {
        {"no update requested", false, true},
        {"an update requested but no package stored", true, false},
        {"the engine cannot be read", true, true, true, kLoad, FOTA_ENGINE_ADDR / FakeFlash::kUnitSize + 2},
        {"an engine that would load over the boot loader", true, true, true, 0x42100000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        if (c.request)
            request_update(c.build_info);
        install_engine(FOTA_ENGINE_VERSION, c.load);
        if (c.package)
            store_package();
        if (c.failing_unit)
            flash().failing_read_units.insert(c.failing_unit);
        std::memset(phys_ptr<uint8_t>(kLoad), 0, 0x1000);
        uint32_t result = 99;
        EXPECT_FALSE(check(&result));
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(boot_mode, BOOT_MODE_LPM);
        EXPECT_EQ(BootShared_GetPowerOnAddr()->wRsetCheck, 0u);
        EXPECT_TRUE(gScreenLines.empty());
        if (!c.failing_unit) {
            EXPECT_EQ(Bytes(phys_ptr<uint8_t>(kLoad), phys_ptr<uint8_t>(kLoad) + 0x1000), Bytes(0x1000, 0))
                << "the engine is not copied";
        }
    }
}

// The request marker lies where the operating system writes: it can never be enough for
// code to run. An engine without a product key's signature over what was copied is not
// entered; the boot goes on and the log says why.
TEST_F(FotaHandOff, OnlyAnEngineSignedByAProductKeyIsEntered)
{
    constexpr uint32_t cert_at = FOTA_ENGINE_CERT_ADDR - FOTA_ENGINE_ADDR;
    struct Case {
        const char* what;
        std::function<Bytes(FotaHandOff&)> area;
        const char* why;
    };
    const Case cases[] = {
        {"no certificate record", [](FotaHandOff& t) { return t.engine(FOTA_ENGINE_VERSION); },
         "it has no certificate record"},
        {"signed by a key the phone does not trust",
         [](FotaHandOff& t) { return t.engine(FOTA_ENGINE_VERSION, kLoad, &t.keys.stranger); },
         "its digest does not match a signed one"},
        {"one byte of the engine changed after signing",
         [](FotaHandOff& t) {
             Bytes e = t.engine(FOTA_ENGINE_VERSION, kLoad, &t.keys.mass_production);
             e[0x12345] ^= 0x01;
             return e;
         },
         "its digest does not match a signed one"},
        {"the signed digest damaged",
         [](FotaHandOff& t) {
             Bytes e = t.engine(FOTA_ENGINE_VERSION, kLoad, &t.keys.mass_production);
             e[cert_at + CERT_HASH + 10] ^= 0x01;
             return e;
         },
         "its digest does not match a signed one"},
        {"a range under 1,024 bytes",
         [](FotaHandOff& t) { return t.engine(FOTA_ENGINE_VERSION, kLoad, &t.keys.mass_production, 1000); },
         "its digest does not match a signed one"},
        {"a range over the certificate record and the package",
         [](FotaHandOff& t) { return t.engine(FOTA_ENGINE_VERSION, kLoad, &t.keys.mass_production, FOTA_ENGINE_SIZE); },
         "its certificate covers more than the engine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        forget_secure_boot_state();
        request_update();
        flash().put(FOTA_ENGINE_ADDR, c.area(*this));
        store_package();
        const size_t logged = log().size();
        uint32_t result = 99;
        const auto end = check(&result);
        EXPECT_FALSE(end) << "no jump: " << (end ? end->detail : "");
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(boot_mode, BOOT_MODE_LPM);
        EXPECT_EQ(BootShared_GetPowerOnAddr()->wRsetCheck, 0u);
        EXPECT_NE(log().substr(logged).find(std::string("Fota_check: update engine refused: ") + c.why),
                  std::string::npos)
            << log().substr(logged);
    }
}

TEST_F(FotaHandOff, WithoutTheBuildInformationTheMarkerIsReadAtTheImagesStart)
{
    EXPECT_EQ(GetBuildInfoRegionOffset(), 0u);
    request_update(false);
    EXPECT_EQ(GetBuildInfoRegionOffset(), 0u);
    install_engine(FOTA_ENGINE_VERSION);
    store_package();
    uint32_t result;
    const auto end = check(&result);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::Jump) << "the marker at 0x01300420 was taken";
}

TEST_F(FotaHandOff, AWrongOrMissingEngineIsExplainedAndThePhoneStops)
{
    struct Case {
        const char* what;
        std::string version;
        std::vector<std::string> screen;
    };
    const std::string banner = " (FOTA_ENGINE_VER_INFO_2.0)  ";
    // clang-format off
    const Case cases[] = {
        {"engine bytes erased", std::string(),
         lines({{7, kBlank}, {1, kBangs}, {1, kBlank}, {1, " FOTA Engine is not installed "}, {2, kBlank},
                {1, " Plz install below FOTA Eng.  "}, {1, banner}, {1, kBlank}, {1, kBangs}, {10, kBlank}})},
        {"another engine version", "FOTA_ENGINE_VER_INFO_1.9",
         lines({{7, kBlank}, {1, kBangs}, {1, kBlank}, {1, " FOTA Engine version mismatch "},
                {1, " (FOTA_ENGINE_VER_INFO_1.9)  "}, {1, kBlank}, {1, " Plz install below FOTA Eng.  "}, {1, banner},
                {1, kBlank}, {1, kBangs}, {10, kBlank}})},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        gScreenLines.clear();
        request_update();
        if (!c.version.empty())
            install_engine(c.version);
        store_package();
        uint32_t result;
        const auto end = check(&result);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->end, RunEnd::Halted);
        EXPECT_EQ(gScreenLines, c.screen);
        const std::string printed = log();
        EXPECT_NE(printed.find("disp_FOTA_Init"), std::string::npos);
        EXPECT_EQ(printed.substr(printed.rfind("disp_FOTA_Printf\n")),
                  "disp_FOTA_Printf\ndisp_dimming_backlight\nSpinForever...\r\n")
            << "the backlight dimmed last";
    }
}

TEST_F(FotaHandOff, VersionBytesCompareAsSignedValues)
{
    const uint8_t high[] = {0x80}, low[] = {0x01};
    EXPECT_LT(FotaMemcmp(high, low, 1), 0);
    EXPECT_EQ(FotaMemcmp("ab", "ab", 2), 0);
    EXPECT_EQ(FotaMemcmp("ab", "ac", 2), 'b' - 'c');
}

}  // namespace
