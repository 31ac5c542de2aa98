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

// Where a copy is damaged: one of the bytes that its magics or the key chain depend on is
// changed in the first block (which a copy is refused on before the rest is decrypted), in
// a later block's chained word, in the last block; or the unit is blank.
struct Damage {
    const char* what;
    int64_t at;  // offset in the copy of the byte changed; -1: none, -2: the unit blank
};
constexpr int64_t kUndamaged = -1, kBlank = -2;
const Damage kDamages[] = {
    {"untouched", kUndamaged},
    {"blank", kBlank},
    {"first byte", 0},
    {"end of the first block", 15},
    {"second block", 16},
    {"a chained word in the middle", SECDATA_RECORD_SIZE / 2 / 16 * 16 + 3},
    {"last byte", SECDATA_RECORD_SIZE - 1},
};

struct KeyKind {
    const char* what;
    void (*build)(uint8_t*);
};
const KeyKind kKeys[] = {{"current key", SysSecBootGet4thPhaseFixedKey}, {"older key", SysSecBootGet3rdPhaseFixedKey}};

class DamagedCopy : public SecureData {
public:
    // The copy at `addr` (its unit erased first) as `key` writes the record, then damaged.
    void put_damaged(uint32_t addr, const SysSecbootSecureData& d, const KeyKind& key, const Damage& damage)
    {
        flash().erase(uint16_t(addr / FakeFlash::kUnitSize), 1);
        if (damage.at == kBlank)
            return;
        put_copy(addr, d, key.build);
        if (damage.at >= 0) {
            const uint32_t at = addr + uint32_t(damage.at);
            flash().put(at, Bytes{uint8_t(flash().bytes(at, 1)[0] ^ 0x01)});
        }
    }
};

// A copy is read whole or refused with the buffer cleared, whichever key wrote it.
TEST_F(DamagedCopy, IsReadWholeOrRefusedWhereverItIsDamaged)
{
    for (const KeyKind& key : kKeys) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(key.what) + ", " + damage.what);
            fill(*record, 9);
            put_damaged(kPrimary, *record, key, damage);
            *out = *record;
            const uint32_t read = damage.at == kUndamaged;
            EXPECT_EQ(SysSecBootReadRawSecureData(out.get(), SECDATA_PRIMARY_ADDR), read);
            EXPECT_EQ(plain(*out), read ? plain(*record) : Bytes(SECDATA_RECORD_SIZE, 0));
        }
    }
}

// A damaged copy, however young, gives way to the sound other one, which is delivered and
// nothing erased; with the other damaged too, a fresh record is made.
TEST_F(DamagedCopy, GivesWayToTheOtherCopy)
{
    for (const bool bPrimaryDamaged : {true, false}) {
        for (const KeyKind& key : kKeys) {
            for (const Damage& damage : kDamages) {
                if (damage.at == kUndamaged)
                    continue;
                SCOPED_TRACE(std::string(bPrimaryDamaged ? "primary " : "secondary ") + key.what + ", " + damage.what);
                const uint32_t damaged = bPrimaryDamaged ? kPrimary : kSecondary;
                const uint32_t sound = bPrimaryDamaged ? kSecondary : kPrimary;
                fill(*record, 9);
                put_damaged(damaged, *record, key, damage);
                fill(*record, 5);
                put_damaged(sound, *record, key, kDamages[0]);
                ASSERT_EQ(SysSecBootReadSecureData(out.get()), 1u);
                EXPECT_EQ(plain(*out), plain(*record));
                EXPECT_FALSE(flash().is_erased(sound, 16));

                put_damaged(sound, *record, key, damage);
                ASSERT_EQ(SysSecBootReadSecureData(out.get()), 1u);
                EXPECT_EQ(out->uAge, 1u) << "a fresh record";
                EXPECT_TRUE(flash().is_erased(kSecondary, SECDATA_RECORD_SIZE));
            }
        }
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
