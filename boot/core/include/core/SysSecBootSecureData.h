// The secure data record: device-specific values kept encrypted in two copies with an
// age, under a key derived from a product text and the device's own identifiers, so
// that a copy of the flash taken to another phone cannot be read.
#pragma once

#include <cstdint>

constexpr uint32_t SECDATA_PRIMARY_ADDR = 0x1F040000u, SECDATA_SECONDARY_ADDR = 0x1F0C0000u;
constexpr uint32_t SECDATA_OFFSET_IN_UNIT = 0x4000u;
constexpr uint32_t SECDATA_RECORD_SIZE = 65776;
constexpr uint32_t SECDATA_KEY_SIZE = 128;
constexpr uint32_t SECDATA_UID_OFFSET = 91, SECDATA_UID_SIZE = 16, SECDATA_PRODUCT_NUMBER_OFFSET = 107;
constexpr uint32_t SECDATA_WRITE_ATTEMPTS = 3;

// `SysSecbootSecureData`, 65,776 bytes on flash in its plain form.
struct SysSecbootSecureData {
    uint32_t uMagic;
    uint32_t uVersion;
    uint32_t uAge;
    uint32_t auDeviceUniqueKey[4];
    uint8_t aReserved1[32];
    uint8_t szBackupImei[32];
    uint32_t uCertiticataeLen;
    uint8_t pCertificate[65536];
    uint8_t aReserved2[64];
    uint32_t uBackupRestoreHashLen;
    uint8_t pBackupRestoreHash[64];
    uint32_t uEndMagic;
    uint32_t auDummy[2];
};
void SysSecBootSecureDataLoad(const uint8_t* pBytes, SysSecbootSecureData* pData);
void SysSecBootSecureDataStore(const SysSecbootSecureData* pData, uint8_t* pBytes);

uint32_t SysSecBootReadSecureData(SysSecbootSecureData* pstSecureData);
// 1 once a copy holding the record reads back valid, 0 when no attempt succeeded (the
// old copy is then kept).
uint32_t SysSecBootWriteSecureData(SysSecbootSecureData* pstSecureData);
uint32_t SysSecBootReadRawSecureData(SysSecbootSecureData* pstSecureData, uint32_t address);
uint32_t SysSecBootWriteRawSecureData(const SysSecbootSecureData* pstSecureData, uint32_t address);
uint32_t SysSecBootEraseRawSecureData(uint32_t address);
void SysSecBootGet4thPhaseFixedKey(uint8_t* pFixedKey);
void SysSecBootGet3rdPhaseFixedKey(uint8_t* pFixedKey);
void SysSecBootGetDeviceUniqueKey(uint8_t* pUniqueKey);
