// The secure data record: two encrypted copies with an age, repaired from each other.
#include "core/testing/secure_boot_fixture.h"

#include "core/SecCrypto.h"
#include "core/SysSecBootSecureData.h"

namespace {

constexpr uint32_t kPrimary = SECDATA_PRIMARY_ADDR + SECDATA_OFFSET_IN_UNIT;
constexpr uint32_t kSecondary = SECDATA_SECONDARY_ADDR + SECDATA_OFFSET_IN_UNIT;

class SecureData : public SecureBootTest {
public:
    SecureData()
    {
        record = std::make_unique<SysSecbootSecureData>();
        out = std::make_unique<SysSecbootSecureData>();
        flash().uid = std::array<uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        flash().product_number = std::array<uint8_t, 20>{'P', 'N', '0', '0', '4', '2'};
    }

    // A valid record with every field filled, so a round trip shows each one.
    void fill(SysSecbootSecureData& d, uint32_t age)
    {
        Bytes bytes(SECDATA_RECORD_SIZE);
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31 + (i >> 9) + age);
        SysSecBootSecureDataLoad(bytes.data(), &d);
        d.uMagic = d.uEndMagic = gSecDataRecordMagic;
        d.uAge = age;
    }

    // A copy put on flash as the given key would have encrypted it.
    void put_copy(uint32_t addr, const SysSecbootSecureData& d, void (*key_of)(uint8_t*))
    {
        Bytes bytes(SECDATA_RECORD_SIZE);
        SysSecBootSecureDataStore(&d, bytes.data());
        uint8_t key[SECDATA_KEY_SIZE];
        key_of(key);
        SecSeedChainEncrypt(key, bytes.data(), SECDATA_RECORD_SIZE / 16);
        flash().put(addr, bytes);
    }

    Bytes plain(const SysSecbootSecureData& d)
    {
        Bytes bytes(SECDATA_RECORD_SIZE);
        SysSecBootSecureDataStore(&d, bytes.data());
        return bytes;
    }

    std::unique_ptr<SysSecbootSecureData> record, out;
};

TEST_F(SecureData, BlankUnitsGiveTheFirstRecord)
{
    ASSERT_EQ(SysSecBootReadSecureData(out.get()), 1u);
    EXPECT_EQ(out->uMagic, gSecDataRecordMagic);
    EXPECT_EQ(out->uEndMagic, gSecDataRecordMagic);
    EXPECT_EQ(out->uAge, 1u);
    EXPECT_EQ(out->uVersion, 1u);
    EXPECT_EQ(out->uCertiticataeLen, 0u);

    // The device key is the head of the current key record's SHA-1, by `openssl dgst`.
    uint8_t key[SECDATA_KEY_SIZE];
    SysSecBootGet4thPhaseFixedKey(key);
    const Bytes digest = openssl_tool::sha1(dir(), Bytes(key, key + sizeof(key)));
    uint8_t unique[16];
    SysSecBootGetDeviceUniqueKey(unique);
    EXPECT_EQ(Bytes(unique, unique + 16), Bytes(digest.begin(), digest.begin() + 16));

    EXPECT_FALSE(flash().is_erased(kPrimary, 16));
    EXPECT_TRUE(flash().is_erased(kSecondary, SECDATA_RECORD_SIZE));
    // Encrypted on flash: neither the magic nor the plain record is there.
    EXPECT_NE(flash().bytes(kPrimary, SECDATA_RECORD_SIZE), plain(*out));
}

TEST_F(SecureData, TheKeyRecordsCarryTextUidAndProductNumber)
{
    uint8_t current[SECDATA_KEY_SIZE], older[SECDATA_KEY_SIZE];
    SysSecBootGet4thPhaseFixedKey(current);
    SysSecBootGet3rdPhaseFixedKey(older);
    EXPECT_EQ(std::memcmp(current, gSecDataKeyText, SECDATA_UID_OFFSET), 0);
    EXPECT_EQ(current[SECDATA_UID_OFFSET], 1);
    EXPECT_EQ(current[SECDATA_UID_OFFSET + 15], 16);
    EXPECT_EQ(std::memcmp(older, gSecDataKeyText, SECDATA_KEY_TEXT_LENGTH + 1), 0);
    for (uint8_t* key : {current, older}) {
        EXPECT_EQ(key[SECDATA_PRODUCT_NUMBER_OFFSET], 'P');
        EXPECT_EQ(key[SECDATA_KEY_SIZE - 1], gSecDataKeyFiller);
    }
}

TEST_F(SecureData, TheWholeRecordSurvivesAWriteAndARead)
{
    fill(*record, 7);
    const Bytes written = plain(*record);
    ASSERT_EQ(SysSecBootWriteSecureData(record.get()), 1u);
    EXPECT_EQ(record->uAge, 8u);  // a new version of the record
    ASSERT_EQ(SysSecBootReadSecureData(out.get()), 1u);
    EXPECT_EQ(plain(*out), plain(*record));
    EXPECT_NE(plain(*out), written);
    // The next version goes to the other copy, and the first is retired.
    ASSERT_EQ(SysSecBootWriteSecureData(record.get()), 1u);
    EXPECT_TRUE(flash().is_erased(kPrimary, SECDATA_RECORD_SIZE) != flash().is_erased(kSecondary, SECDATA_RECORD_SIZE));
}

TEST_F(SecureData, TheCopyToDeliverAndTheCopyToRetire)
{
    struct Case {
        const char* what;
        int primary_age;  // -1: damaged copy
        int secondary_age;
        uint32_t delivered_age;
        bool primary_erased, secondary_erased;
    };
    // clang-format off
    const Case cases[] = {
        {"secondary younger", 3, 5, 5, true, false},
        {"primary younger", 5, 3, 5, false, true},
        {"equal ages", 4, 4, 4, true, false},
        {"primary damaged", -1, 6, 6, false, false},
        {"secondary damaged", 6, -1, 6, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        flash().reset();
        flash().uid = std::array<uint8_t, 16>{1, 2, 3};
        for (auto [addr, age] : {std::pair{kPrimary, c.primary_age}, std::pair{kSecondary, c.secondary_age}}) {
            fill(*record, age < 0 ? 0 : uint32_t(age));
            put_copy(addr, *record, SysSecBootGet4thPhaseFixedKey);
            if (age < 0)
                flash().put(addr + 1000, Bytes(16, 0));  // breaks every later block of the chain
        }
        ASSERT_EQ(SysSecBootReadSecureData(out.get()), 1u) << c.what;
        EXPECT_EQ(out->uAge, c.delivered_age) << c.what;
        fill(*record, c.delivered_age);
        EXPECT_EQ(plain(*out), plain(*record)) << c.what;
        EXPECT_EQ(flash().is_erased(kPrimary, 64), c.primary_erased) << c.what;
        EXPECT_EQ(flash().is_erased(kSecondary, 64), c.secondary_erased) << c.what;
    }
}

TEST_F(SecureData, ACopyWrittenUnderTheOlderKeyIsStillRead)
{
    fill(*record, 2);
    put_copy(kPrimary, *record, SysSecBootGet3rdPhaseFixedKey);
    ASSERT_EQ(SysSecBootReadRawSecureData(out.get(), SECDATA_PRIMARY_ADDR), 1u);
    EXPECT_EQ(plain(*out), plain(*record));
    // Under neither key: nothing, and the buffer cleared.
    flash().uid = std::array<uint8_t, 16>{9};
    flash().product_number.reset();
    put_copy(kPrimary, *record, [](uint8_t* key) { std::memset(key, 0x3C, SECDATA_KEY_SIZE); });
    EXPECT_EQ(SysSecBootReadRawSecureData(out.get(), SECDATA_PRIMARY_ADDR), 0u);
    EXPECT_EQ(out->uMagic, 0u);
}

// A copy is read whole or refused with the buffer cleared, wherever one of the bytes that
// its magics or the key chain depend on is changed: in the first block (which a copy is
// refused on before the rest is decrypted), in a later block's chained word, in the last
// block; a blank unit is refused the same way.
TEST_F(SecureData, ACopyIsReadWholeOrRefusedWhereverItIsDamaged)
{
    struct Case {
        const char* what;
        int64_t flipped;  // offset in the copy of the byte changed; -1: none, -2: the unit blank
        uint32_t read;
    };
    const Case cases[] = {
        {"untouched", -1, 1},
        {"blank", -2, 0},
        {"first byte", 0, 0},
        {"end of the first block", 15, 0},
        {"second block", 16, 0},
        {"a chained word in the middle", SECDATA_RECORD_SIZE / 2 / 16 * 16 + 3, 0},
        {"last byte", SECDATA_RECORD_SIZE - 1, 0},
    };
    for (const Case& c : cases) {
        flash().erase(uint16_t(SECDATA_PRIMARY_ADDR / FakeFlash::kUnitSize), 1);
        fill(*record, 9);
        if (c.flipped != -2)
            put_copy(kPrimary, *record, SysSecBootGet4thPhaseFixedKey);
        if (c.flipped >= 0) {
            const uint32_t at = kPrimary + uint32_t(c.flipped);
            flash().put(at, Bytes{uint8_t(flash().bytes(at, 1)[0] ^ 0x01)});
        }
        *out = *record;
        EXPECT_EQ(SysSecBootReadRawSecureData(out.get(), SECDATA_PRIMARY_ADDR), c.read) << c.what;
        if (c.read)
            EXPECT_EQ(plain(*out), plain(*record)) << c.what;
        else
            EXPECT_EQ(plain(*out), Bytes(SECDATA_RECORD_SIZE, 0)) << c.what;
    }
}

TEST_F(SecureData, AWriteThatNeverTakesGivesUpAndKeepsTheOldCopy)
{
    fill(*record, 3);
    put_copy(kPrimary, *record, SysSecBootGet4thPhaseFixedKey);
    flash().failing_write_units.insert(SECDATA_SECONDARY_ADDR / SECBOOT_UNIT_SIZE);
    EXPECT_EQ(SysSecBootWriteSecureData(record.get()), 0u);
    uint32_t attempts = 0;
    for (uint32_t addr : flash().write_addresses)
        attempts += addr == kSecondary;
    EXPECT_GE(attempts, SECDATA_WRITE_ATTEMPTS);
    EXPECT_LE(attempts, 2 * SECDATA_WRITE_ATTEMPTS);
    ASSERT_EQ(SysSecBootReadRawSecureData(out.get(), SECDATA_PRIMARY_ADDR), 1u);
    EXPECT_EQ(out->uAge, 3u);
}

TEST_F(SecureData, OnlyTheTwoCopyAddressesAreTaken)
{
    EXPECT_TRUE(halted(vorn::hw::run_end_of([&] { SysSecBootReadRawSecureData(out.get(), 0x1F080000); })));
    EXPECT_TRUE(halted(vorn::hw::run_end_of([] { SysSecBootEraseRawSecureData(0x1F044000); })));
}

}  // namespace
