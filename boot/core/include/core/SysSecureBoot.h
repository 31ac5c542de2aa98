// Secure boot: whether the boot loader and the operating-system code image in flash are
// genuine and recent enough. Each image has a 512-byte certificate record beside it,
// carrying an RSA-signed SHA-1 digest and an RSA-signed version block; three product
// keys are trusted (SysSecBootSettings.h).
#pragma once

#include <cstdint>

enum SysSecBootResult : uint32_t {
    SysSecBootResultSuccess = 0,
    SysSecBootResultMagicNotMatched = 2,
    SysSecBootResultInvalidParam = 3,
    SysSecBootResultSameVersion = 4,
    SysSecBootResultOlderVersion = 5,
    SysSecBootResultInvalidVersion = 6,
    SysSecBootResultNotInitialized = 7,
    SysSecBootResultDecodeFail = 8,
    SysSecBootResultHashFail = 9,
    SysSecBootResultOperatorFail = 10,
    SysSecBootResultCountryFail = 11,
    SysSecBootResultModelNameFail = 12,
    SysSecBootResultDecryptionNotNeeded = 13,
    SysSecBootResultHackingDetected = 14,
    SysSecBootResultFatalError = 0x10000000,
};

enum SysSecBootInfoType : uint32_t {
    SysSecBootUSB = 0,   // the boot loader
    SysSecBootCode = 1,  // the operating-system code image
    SysSecBootSysInfo = 2,
    SysSecBootCP = 3,  // the modem image
};

// Flash areas (byte addresses; units of 256 KB, pages of 4 KB).
constexpr uint32_t SECBOOT_UNIT_SIZE = 0x40000u, SECBOOT_PAGE_SIZE = 0x1000u;
constexpr uint32_t SECBOOT_USB_CERT_ADDR = 0x1EF00000u;           // unit 1980
constexpr uint32_t SECBOOT_CODE_CERT_ADDR = 0x1EF40000u;          // unit 1981
constexpr uint32_t SECBOOT_VERSION_AREA_ADDR = 0x1F100000u;       // unit 1988
constexpr uint32_t SECBOOT_TEMP_VERSION_AREA_ADDR = 0x1F140000u;  // unit 1989
constexpr uint32_t SECBOOT_PROTECTED_END = 0x1F11FFFFu;           // last address the protection hooks accept

// Certificate record `SecBootBinaryInfo` (512 bytes, little-endian), by offset.
constexpr uint32_t SECBOOT_CERT_SIZE = 512;
constexpr uint32_t SECBOOT_BINARY_MAGIC = 0x79461379u;
constexpr uint32_t CERT_BINARY_MAGIC = 0, CERT_ENC_VERSION = 4, CERT_HASH = 68, CERT_HASH_AREA_LEN = 132,
                   CERT_HOST_INFO = 136, CERT_RAND_KEY = 200, CERT_ENC_ENABLED_MAGIC = 328, CERT_ENC_RANGE = 332,
                   CERT_LAST_ENC_VALUE = 336, CERT_SIGNATURE = 352, CERT_VERSION_TEXT = 416;
constexpr uint32_t CERT_VERSION_TEXT_SIZE = 96;
constexpr uint32_t SECBOOT_SIGNED_BLOCK_SIZE = 64;  // one 512-bit RSA block
constexpr uint32_t SECBOOT_HASH_CONTENT_SIZE = 36;  // what an opened digest block delivers
constexpr uint32_t SECBOOT_HOST_INFO_SIZE = 60;

// Host record of a download `SysSecBootHostInfo` (60 bytes).
struct SysSecBootHostInfo {
    char szComputerName[16];
    char pLocation[16];
    char pToolVer[16];
    uint8_t pIP[8];
    uint32_t uDatePC;
};
void SysSecBootHostInfoLoad(const uint8_t* pBytes, SysSecBootHostInfo* pHost);
void SysSecBootHostInfoStore(const SysSecBootHostInfo* pHost, uint8_t* pBytes);

extern bool bSecBootMassProduction;

uint32_t SysSecBootInit();
uint32_t SysSecBootCheckHash(uint32_t type);
uint32_t SysSecBootCompareHash(uint32_t binaryType, const uint8_t* pSignedHash, uint32_t nHashRange);
// The same check of the `nHashRange` bytes of RAM at `uAddress` (at least 1,024, inside RAM).
uint32_t SysSecBootCompareHashAt(uint32_t uAddress, const uint8_t* pSignedHash, uint32_t nHashRange);
uint32_t SysSecBootDecryptHash(const uint8_t* pEncryped, uint8_t* pDecrypted, const struct tagSecRSAPublicKey* pPubKey);
uint32_t SysSecBootDecryptVersion(const uint8_t* pEncryped, uint8_t* pDecrypted);
// The keys a signed block may open with, in the order they are tried: mass production,
// development (null in mass production, where it is refused), future.
constexpr uint32_t SECBOOT_TRUSTED_KEYS = 3;
void SysSecBootTrustedKeys(const struct tagSecRSAPublicKey* pKeys[SECBOOT_TRUSTED_KEYS]);
bool SysSecBootGetMassProductionFlag();
uint32_t SysSecBootUpdateCodeCert(const uint8_t* pCert);
uint32_t SysSecBootUpdateCPCodeCert(const uint8_t* pCert);
uint32_t SysSecBootPreventEraseOtpBlock(uint32_t uFlashAddr);
uint32_t SysSecBootPreventWriteOtpPage(uint32_t uFlashAddr);
// Returns when `expr` holds; otherwise stops the phone for good.
void SecBootAssert(bool expr, uint32_t retCode);
// What every caller does with a fatal start-up result: says so and stops the phone.
[[noreturn]] void SysSecBootHaltOnFatalError();
