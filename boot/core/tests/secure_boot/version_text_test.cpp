// Version texts and the comparison rules between a new image and the latest record.
#include "core/testing/secure_boot_fixture.h"

namespace {

TEST(SysSecBootParseVersion, TextsOfBothLayouts)
{
    struct Case {
        const char* text;
        uint32_t result;
        const char* model;
        const char* op;
        int32_t year, month, release, revision;
    };
    // clang-format off
    const Case cases[] = {
        {"M2300XXJL1", 6, "", "", 0, 0, 0, 0},  // old layout: release code would start at 'X'
        {"M2300+XX+JL1", 0, "M2300", "XX", 2010, 12, 1, 100},
        {"M2300+XX+JA5c", 0, "M2300", "XX", 2010, 1, 5, 3},
        {"M230+KT+FA9", 0, "M230", "KT", 2006, 1, 9, 100},
        {"M23000+XX+TLw", 0, "M23000", "XX", 2020, 12, 32, 100},
        {"M230XXJL1B", 0, "M230", "XX", 2010, 12, 1, 2},
        {"M230XX_JLA", 0, "M230", "XX", 2010, 12, 10, 100},  // '_' moves the release code
        {"M2300+XX+JL1 test", 0, "M2300", "XX", 2010, 12, 1, 100},
        {"M2300+XX+JL1\tx", 0, "M2300", "XX", 2010, 12, 1, 100},
        {"M2300+XX+JL1+", 0, "M2300", "XX", 2010, 12, 1, 100},
        {"M2300+XX+JL1\nZZZZ", 0, "M2300", "XX", 2010, 12, 1, 100},  // the line feed ends it
        {"M2300+XX+EL1", 6, "", "", 0, 0, 0, 0},   // year letter before F
        {"M2300+XX+UL1", 6, "", "", 0, 0, 0, 0},   // year letter after T
        {"M2300+XX+JM1", 6, "", "", 0, 0, 0, 0},   // month letter after L
        {"M2300+XX+JL0", 6, "", "", 0, 0, 0, 0},   // release 0
        {"M2300+XX+JLX", 6, "", "", 0, 0, 0, 0},   // release letter after W
        {"M2300+XX+JL1-", 6, "", "", 0, 0, 0, 0},  // no revision letter
        {"M2300+XXJL1", 6, "", "", 0, 0, 0, 0},    // second '+' missing
        {"M230XXJL", 6, "", "", 0, 0, 0, 0},       // too short
        {"M230+XX+J", 6, "", "", 0, 0, 0, 0},      // release code cut off
    };
    // clang-format on
    for (const Case& c : cases) {
        SysSecBootParsedVersion parsed;
        std::memset(&parsed, 0x55, sizeof(parsed));
        EXPECT_EQ(SysSecBootParseVersion(c.text, &parsed), c.result) << c.text;
        EXPECT_STREQ(parsed.szModelName, c.model) << c.text;
        EXPECT_STREQ(parsed.szOperatorName, c.op) << c.text;
        EXPECT_EQ(parsed.year, c.year) << c.text;
        EXPECT_EQ(parsed.month, c.month) << c.text;
        EXPECT_EQ(parsed.release, c.release) << c.text;
        EXPECT_EQ(parsed.revision, c.revision) << c.text;
    }
    const std::string too_long = "M2300+XX+JL1" + std::string(89, 'a');
    SysSecBootParsedVersion parsed;
    EXPECT_EQ(SysSecBootParseVersion(too_long.c_str(), &parsed), 6u);
    EXPECT_EQ(SysSecBootParseVersion(too_long.substr(0, 100).c_str(), &parsed), 0u);
}

TEST(SysSecBootCompatibleModelName, NoModelsAreEquivalentOnThisProduct)
{
    EXPECT_EQ(SysSecBootCompatibleModelName("M2300", "M2300"), 0u);
    EXPECT_EQ(SysSecBootCompatibleModelName("M2300", "M2301"), 0u);
}

class CompareVersion : public SecureBootTest {
public:
    void store(uint32_t type, const std::string& text, uint32_t stamp, const Bytes& hash = Bytes(64, 0x11))
    {
        SysSecBootVersionInfo& latest = gstSecBootLastestVersionInfo;
        SysSecBootMakeFirstVersionInfo(&latest);
        const Bytes block = version_block(keys.mass_production, stamp, text);
        std::memcpy(type == SysSecBootUSB ? latest.pEncUsbVersion : latest.pEncCodeVersion, block.data(), 64);
        std::memcpy(latest.pUsbHash, hash.data(), 64);
    }
};

TEST_F(CompareVersion, RulesForTheCodeImage)
{
    struct Case {
        bool mass_production;
        const char* stored;
        const char* incoming;
        uint32_t stamp_step;
        uint32_t result;
    };
    // clang-format off
    const Case cases[] = {
        {true, "M2300+XX+JL1", "M2300+XX+JL1", 0, 4},   // same version, same stamp
        {true, "M2300+XX+JL1", "M2300+XX+JL1", 1, 0},   // stamp one higher
        {true, "M2300+XX+JL1", "M2300+XX+JK9", 9, 5},   // older month decides before the stamp
        {true, "M2300+XX+JL1", "M2300+XX+JL2", 0, 0},   // newer release
        {true, "M2300+XX+JL1", "M2300+XX+JL1A", 0, 5},  // a revision letter is below none
        {true, "M2300+XX+JL1", "M2300+YY+JL2", 0, 10},  // another operator
        {true, "M2300+XX+JL1", "M2301+XX+JL2", 0, 12},  // another model
        {false, "M2300+XX+JL1", "M2301+XX+JA1", 0, 0},  // open phone: three characters agree, any date
        {false, "M2300+XX+JL1", "X2300+XX+JL2", 0, 12},
        {false, "M2300+XX+JL1", "M2300+XX+IK1", 0, 6},  // 2009/11 is not after the time line
        {false, "M2300+XX+JL1", "M2300XXJL1", 0, 6},    // old layout refused for a new image
        {false, "M2300+UM+JL1", "M2300+XX+JL1", 0, 10},
        {false, "M2300+UM+JL1", "M2300+UM+JE4", 0, 5},  // May 2010 needs release 5
        {false, "M2300+UM+JL1", "M2300+UM+JE5", 0, 0},
        {false, "M2300+UM+JL1", "M2300+UM+JD9", 0, 5},
        {false, "M2300+UM+JL1", "M2300+UM+JF1", 0, 0},
        {false, "M2300+UM+JL1", "M2300+UM+KA1", 0, 0},
        {false, "M2300+UM+JL1", "M2300+UM+IL1", 0, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        store(SysSecBootCode, c.stored, 0x4C000000);
        bSecBootMassProduction = c.mass_production;
        const Bytes incoming = version_block(keys.mass_production, 0x4C000000 + c.stamp_step, c.incoming);
        EXPECT_EQ(SysSecBootCompareVersion(SysSecBootCode, incoming.data(), nullptr), c.result)
            << c.stored << " -> " << c.incoming << (c.mass_production ? " (mass production)" : "");
    }
}

TEST_F(CompareVersion, RulesForTheBootLoader)
{
    const Bytes stored_hash(64, 0x11), other_hash(64, 0x22);
    struct Case {
        bool mass_production;
        const char* incoming;
        uint32_t stamp;
        uint32_t limit;
        const Bytes* hash;
        uint32_t result;
    };
    // clang-format off
    const Case cases[] = {
        {true, "M2300+XX+JL1", 0x4C000010, SECBOOT_USB_VERSION_LIMIT, &stored_hash, 4},
        {true, "M2300+XX+JL1", 0x4C000011, SECBOOT_USB_VERSION_LIMIT, &other_hash, 0},
        {true, "M2300+XX+JL1", 0x4C000008, SECBOOT_USB_VERSION_LIMIT, &other_hash, 5},   // older stamp
        {false, "M2300+XX+JL1", 0x4C000008, SECBOOT_USB_VERSION_LIMIT, &other_hash, 0},  // open phone may go back
        {true, "M2300+XX+JL1", 0x4C000010, SECBOOT_USB_VERSION_LIMIT, &other_hash, 9},   // same stamp, other digest
        {true, "M2300+XX+JL1", 0x4BB90000, SECBOOT_USB_VERSION_LIMIT, &other_hash, 6},   // exactly the floor
        {false, "M2300+XX+JL1", 0x4C000010, 0x4C000010, &stored_hash, 6},                // not above the limit
        {true, "M2300+XX+JL1", 0x4C000010, 0xFFFFFFFF, &stored_hash, 4},                 // no limit
        {true, "M2301+XX+JL1", 0x4C000011, SECBOOT_USB_VERSION_LIMIT, &other_hash, 0},   // four characters agree
        {false, "M2400+XX+JL1", 0x4C000011, SECBOOT_USB_VERSION_LIMIT, &other_hash, 12},
    };
    // clang-format on
    for (const Case& c : cases) {
        store(SysSecBootUSB, "M2300+XX+JL1", 0x4C000010, stored_hash);
        gstSecBootLastestVersionInfo.uUSBVersionLimit = c.limit;
        bSecBootMassProduction = c.mass_production;
        const Bytes incoming = version_block(keys.mass_production, c.stamp, c.incoming);
        EXPECT_EQ(SysSecBootCompareVersion(SysSecBootUSB, incoming.data(), c.hash->data()), c.result)
            << c.incoming << " stamp " << std::hex << c.stamp;
    }
}

TEST_F(CompareVersion, ANewImageNeedsATrustedSignature)
{
    store(SysSecBootCode, "M2300+XX+JL1", 0x4C000000);
    const Bytes forged = version_block(keys.stranger, 0x4D000000, "M2300+XX+KL1");
    EXPECT_EQ(SysSecBootCompareVersion(SysSecBootCode, forged.data(), nullptr), 6u);
}

TEST_F(CompareVersion, AKindWithoutAnyAcceptedVersionTakesItsFirstGenuineImage)
{
    SysSecBootMakeFirstVersionInfo(&gstSecBootLastestVersionInfo);
    const Bytes incoming = version_block(keys.mass_production, 0x4C000000, "M2300+XX+JL1");
    EXPECT_EQ(SysSecBootCompareVersion(SysSecBootCode, incoming.data(), nullptr), 0u);
    // Once a version has been accepted, a stored block that does not open is damage.
    gstSecBootLastestVersionInfo.nCodeAge = 1;
    EXPECT_EQ(SysSecBootCompareVersion(SysSecBootCode, incoming.data(), nullptr), 6u);
}

TEST(SysSecBootUpdateTimeLine, LimitsAreMadeValid)
{
    struct Case {
        uint32_t extended_magic, usb_limit, year, month;
        uint32_t usb_after, year_after, month_after;
    };
    const uint32_t M = SECBOOT_VERSION_MAGIC, L = SECBOOT_USB_VERSION_LIMIT;
    const Case cases[] = {
        {0, 0x50000000, 2012, 5, L, 2009, 11},  // no extended magic: everything set afresh
        {M, 0x50000000, 2012, 5, 0x50000000, 2012, 5},
        {M, 0, 2009, 11, L, 2009, 11},
        {M, 0xFFFFFFFF, 0xFFFFFFFF, 1, L, 2009, 11},
        {M, 0x4BB8FFFF, 2008, 12, L, 2009, 11},
        {M, L, 2009, 10, L, 2009, 11},
        {M, L, 2009, 12, L, 2009, 12},
        {M, L, 0, 0, L, 2009, 11},
    };
    for (const Case& c : cases) {
        SysSecBootVersionInfo info{};
        info.uExtendedConfirmMagic = c.extended_magic;
        info.uUSBVersionLimit = c.usb_limit;
        info.uCodeVersionYearLimit = c.year;
        info.uCodeVersionMonthLimit = c.month;
        SysSecBootUpdateTimeLine(&info);
        EXPECT_EQ(info.uExtendedConfirmMagic, M);
        EXPECT_EQ(info.uUSBVersionLimit, c.usb_after) << c.year << "/" << c.month;
        EXPECT_EQ(info.uCodeVersionYearLimit, c.year_after) << c.year << "/" << c.month;
        EXPECT_EQ(info.uCodeVersionMonthLimit, c.month_after) << c.year << "/" << c.month;
    }
}

}  // namespace
