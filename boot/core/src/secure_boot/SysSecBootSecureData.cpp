#include "core/SysSecBootSecureData.h"

#include "core/SecCrypto.h"
#include "core/SysSecBootSettings.h"
#include "core/SysSecureBoot.h"
#include "core/OemNandInfo.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"
#include "SecCryptoLib.h"

#include <cstring>

namespace {

constexpr uint32_t kReadRounds = 3;
constexpr uint32_t kRawWriteAttempts = 2;
constexpr uint32_t kBlocks = SECDATA_RECORD_SIZE / SEC_SEED_BLOCK_SIZE;
static_assert(kBlocks * SEC_SEED_BLOCK_SIZE == SECDATA_RECORD_SIZE);

uint8_t gSecureDataBytes[SECDATA_RECORD_SIZE];  // one copy as it is on flash
SysSecbootSecureData gstSecondCopy;             // the other copy while both are compared

using KeyBuilder = void (*)(uint8_t*);

void assert_copy_address(uint32_t address)
{
    SecBootAssert(address == SECDATA_PRIMARY_ADDR || address == SECDATA_SECONDARY_ADDR, SysSecBootResultInvalidParam);
}

uint16_t unit_of(uint32_t address) { return uint16_t(address / SECBOOT_UNIT_SIZE); }

bool is_valid(const SysSecbootSecureData& d)
{
    return d.uMagic == gSecDataRecordMagic && d.uEndMagic == gSecDataRecordMagic;
}

void fixed_key_base(uint8_t* pKey)
{
    std::memset(pKey, gSecDataKeyFiller, SECDATA_KEY_SIZE);
    std::memcpy(pKey, gSecDataKeyText, SECDATA_KEY_TEXT_LENGTH + 1);
}

void add_product_number(uint8_t* pKey)
{
    uint8_t header[OEM_NAND_INFO_HEADER_SIZE];
    if (OemNandInfoRead(header))
        std::memcpy(pKey + SECDATA_PRODUCT_NUMBER_OFFSET, header + OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET,
                    OEM_NAND_INFO_PRODUCT_NUMBER_SIZE);
    crypto_lib::cleanse(header, sizeof(header));
}

// Reads one copy and decrypts it with the key `build` makes; true when it is valid. The
// record opens with its magic, and the chain decrypts its first block on its own: a copy
// whose first block does not open with it (a blank unit, the other key's copy) is refused
// there, not after the 4,111 blocks of the whole record, which every start on a fresh
// phone would otherwise decrypt twelve times over.
bool read_copy_with(uint32_t address, KeyBuilder build, SysSecbootSecureData* pOut)
{
    if (Flash_Read_Data(gSecureDataBytes, address + SECDATA_OFFSET_IN_UNIT, SECDATA_RECORD_SIZE) != 0)
        return false;
    uint8_t key[SECDATA_KEY_SIZE];
    build(key);
    SecSeedChainDecrypt(key, gSecureDataBytes, 1);
    const bool bOpens = le32_get(gSecureDataBytes) == gSecDataRecordMagic;
    if (bOpens)
        SecSeedChainDecrypt(key, gSecureDataBytes + SEC_SEED_BLOCK_SIZE, kBlocks - 1);
    crypto_lib::cleanse(key, sizeof(key));
    if (bOpens)
        SysSecBootSecureDataLoad(gSecureDataBytes, pOut);
    else
        std::memset(pOut, 0, sizeof(*pOut));
    crypto_lib::cleanse(gSecureDataBytes, sizeof(gSecureDataBytes));
    return bOpens && is_valid(*pOut);
}

// A record no copy could give: fresh, its device key derived from the current key.
void create_record(SysSecbootSecureData* p)
{
    std::memset(p, 0, sizeof(*p));
    p->uMagic = p->uEndMagic = gSecDataRecordMagic;
    p->uAge = 1;
    p->uVersion = 1;
    uint8_t key[SECDATA_KEY_SIZE], digest[crypto_lib::SHA1_DIGEST_SIZE];
    SysSecBootGet4thPhaseFixedKey(key);
    crypto_lib::sha1(key, sizeof(key), digest);
    for (uint32_t i = 0; i < 4; ++i)
        p->auDeviceUniqueKey[i] = le32_get(digest + 4 * i);
    crypto_lib::cleanse(key, sizeof(key));
    crypto_lib::cleanse(digest, sizeof(digest));
}

// Writes the record into the copy at `address` until it reads back valid, a bounded
// number of times: a unit that keeps failing must not hold the boot forever.
bool write_until_valid(const SysSecbootSecureData* p, uint32_t address)
{
    for (uint32_t attempt = 0; attempt < SECDATA_WRITE_ATTEMPTS; ++attempt) {
        SysSecBootWriteRawSecureData(p, address);
        const bool bValid = SysSecBootReadRawSecureData(&gstSecondCopy, address) == 1;
        crypto_lib::cleanse(&gstSecondCopy, sizeof(gstSecondCopy));
        if (bValid)
            return true;
    }
    return false;
}

}  // namespace

void SysSecBootSecureDataLoad(const uint8_t* pBytes, SysSecbootSecureData* p)
{
    ByteRecordReader r{pBytes};
    p->uMagic = r.word();
    p->uVersion = r.word();
    p->uAge = r.word();
    r.words(p->auDeviceUniqueKey, 4);
    r.bytes(p->aReserved1, sizeof(p->aReserved1));
    r.bytes(p->szBackupImei, sizeof(p->szBackupImei));
    p->uCertiticataeLen = r.word();
    r.bytes(p->pCertificate, sizeof(p->pCertificate));
    r.bytes(p->aReserved2, sizeof(p->aReserved2));
    p->uBackupRestoreHashLen = r.word();
    r.bytes(p->pBackupRestoreHash, sizeof(p->pBackupRestoreHash));
    p->uEndMagic = r.word();
    r.words(p->auDummy, 2);
}

void SysSecBootSecureDataStore(const SysSecbootSecureData* p, uint8_t* pBytes)
{
    ByteRecordWriter w{pBytes};
    w.word(p->uMagic);
    w.word(p->uVersion);
    w.word(p->uAge);
    w.words(p->auDeviceUniqueKey, 4);
    w.bytes(p->aReserved1, sizeof(p->aReserved1));
    w.bytes(p->szBackupImei, sizeof(p->szBackupImei));
    w.word(p->uCertiticataeLen);
    w.bytes(p->pCertificate, sizeof(p->pCertificate));
    w.bytes(p->aReserved2, sizeof(p->aReserved2));
    w.word(p->uBackupRestoreHashLen);
    w.bytes(p->pBackupRestoreHash, sizeof(p->pBackupRestoreHash));
    w.word(p->uEndMagic);
    w.words(p->auDummy, 2);
}

void SysSecBootGet4thPhaseFixedKey(uint8_t* pFixedKey)
{
    fixed_key_base(pFixedKey);
    uint8_t uid[SECDATA_UID_SIZE];
    if (OemNandInfoUID(uid, sizeof(uid)))
        std::memcpy(pFixedKey + SECDATA_UID_OFFSET, uid, sizeof(uid));
    crypto_lib::cleanse(uid, sizeof(uid));
    add_product_number(pFixedKey);
}

void SysSecBootGet3rdPhaseFixedKey(uint8_t* pFixedKey)
{
    fixed_key_base(pFixedKey);
    add_product_number(pFixedKey);
}

uint32_t SysSecBootReadRawSecureData(SysSecbootSecureData* pstSecureData, uint32_t address)
{
    assert_copy_address(address);
    if (read_copy_with(address, SysSecBootGet4thPhaseFixedKey, pstSecureData) ||
        read_copy_with(address, SysSecBootGet3rdPhaseFixedKey, pstSecureData))
        return 1;
    crypto_lib::cleanse(pstSecureData, sizeof(*pstSecureData));
    return 0;
}

uint32_t SysSecBootWriteRawSecureData(const SysSecbootSecureData* pstSecureData, uint32_t address)
{
    assert_copy_address(address);
    SysSecBootSecureDataStore(pstSecureData, gSecureDataBytes);
    uint8_t key[SECDATA_KEY_SIZE];
    SysSecBootGet4thPhaseFixedKey(key);
    SecSeedChainEncrypt(key, gSecureDataBytes, kBlocks);
    crypto_lib::cleanse(key, sizeof(key));
    Flash_Erase(unit_of(address), 1);
    for (uint32_t attempt = 0; attempt < kRawWriteAttempts; ++attempt)
        if (Flash_Write_Data(gSecureDataBytes, address + SECDATA_OFFSET_IN_UNIT, SECDATA_RECORD_SIZE) == 0)
            break;
    crypto_lib::cleanse(gSecureDataBytes, sizeof(gSecureDataBytes));
    return 1;
}

uint32_t SysSecBootEraseRawSecureData(uint32_t address)
{
    assert_copy_address(address);
    Flash_Erase(unit_of(address), 1);
    return 1;
}

uint32_t SysSecBootReadSecureData(SysSecbootSecureData* pstSecureData)
{
    for (uint32_t round = 0; round < kReadRounds; ++round) {
        const bool bPrimary = SysSecBootReadRawSecureData(pstSecureData, SECDATA_PRIMARY_ADDR) == 1;
        const bool bSecondary = SysSecBootReadRawSecureData(&gstSecondCopy, SECDATA_SECONDARY_ADDR) == 1;
        if (bPrimary && bSecondary) {
            if (gstSecondCopy.uAge < pstSecureData->uAge) {
                SysSecBootEraseRawSecureData(SECDATA_SECONDARY_ADDR);
            } else {
                SysSecBootEraseRawSecureData(SECDATA_PRIMARY_ADDR);
                *pstSecureData = gstSecondCopy;
            }
        } else if (bSecondary) {
            *pstSecureData = gstSecondCopy;
        }
        crypto_lib::cleanse(&gstSecondCopy, sizeof(gstSecondCopy));
        if (bPrimary || bSecondary)
            return 1;
    }
    create_record(pstSecureData);
    SysSecBootWriteRawSecureData(pstSecureData, SECDATA_PRIMARY_ADDR);
    SysSecBootEraseRawSecureData(SECDATA_SECONDARY_ADDR);
    return 1;
}

// The new version, one age older, goes into the copy not holding the valid record; the
// old copy is retired only once the new one reads back valid.
uint32_t SysSecBootWriteSecureData(SysSecbootSecureData* pstSecureData)
{
    ++pstSecureData->uAge;
    const bool bPrimaryValid = SysSecBootReadRawSecureData(&gstSecondCopy, SECDATA_PRIMARY_ADDR) == 1;
    crypto_lib::cleanse(&gstSecondCopy, sizeof(gstSecondCopy));
    const uint32_t target = bPrimaryValid ? SECDATA_SECONDARY_ADDR : SECDATA_PRIMARY_ADDR;
    const uint32_t other = bPrimaryValid ? SECDATA_PRIMARY_ADDR : SECDATA_SECONDARY_ADDR;
    if (!write_until_valid(pstSecureData, target))
        return 0;
    SysSecBootEraseRawSecureData(other);
    return 1;
}

void SysSecBootGetDeviceUniqueKey(uint8_t* pUniqueKey)
{
    static SysSecbootSecureData record;
    SysSecBootReadSecureData(&record);
    for (uint32_t i = 0; i < 4; ++i)
        le32_put(pUniqueKey + 4 * i, record.auDeviceUniqueKey[i]);
    crypto_lib::cleanse(&record, sizeof(record));
}
