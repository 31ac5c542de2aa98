#include "core/SysSecureBoot.h"

#include "core/OemSysSecureBoot.h"
#include "core/SecCrypto.h"
#include "core/SysSecBootSecureData.h"
#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "base/debug.h"
#include "core/dloadloader.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"
#include "hw/arm_cpu.h"
#include "SecCryptoLib.h"

#include <cstring>

bool bSecBootMassProduction;

namespace {

constexpr uint32_t kMinHashRange = 1024;
constexpr uint32_t kVersionAreaUnit = SECBOOT_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE;
constexpr uint32_t kCodeCertUnit = SECBOOT_CODE_CERT_ADDR / SECBOOT_UNIT_SIZE;

SysSecbootSecureData gstStartSecureData;  // read once at start-up to repair or create it
uint8_t gVersionMarkerPage[SECBOOT_PAGE_SIZE];

struct RsaKeyObject {
    SecCrRsa* rsa = nullptr;
    ~RsaKeyObject() { SecCrFreeRSA(&rsa); }
};

// Opens one signed block with one key: the RSA public operation with the type-1 padding
// check. The content, zero-padded, goes to `pOut` (`uOutSize` bytes).
uint32_t open_signed_block(const uint8_t* pBlock, uint8_t* pOut, uint32_t uOutSize, const tagSecRSAPublicKey* pKey)
{
    std::memset(pOut, 0, uOutSize);
    RsaKeyObject key;
    if (SecCrRSAPublic2Cr(&key.rsa, pKey) != SEC_CR_SUCCESS)
        return SysSecBootResultFatalError;
    if (crypto_lib::rsa_size(key.rsa) != int(SECBOOT_SIGNED_BLOCK_SIZE))
        return SysSecBootResultHashFail;
    uint8_t content[SECBOOT_SIGNED_BLOCK_SIZE];
    const int length = crypto_lib::rsa_public_open(key.rsa, pBlock, SECBOOT_SIGNED_BLOCK_SIZE, content);
    if (length < 0)
        return SysSecBootResultHashFail;
    std::memcpy(pOut, content, uint32_t(length) < uOutSize ? uint32_t(length) : uOutSize);
    crypto_lib::cleanse(content, sizeof(content));
    return SysSecBootResultSuccess;
}

bool extract_result_accepted(uint32_t result)
{
    return result == SysSecBootResultSuccess || result == SysSecBootResultMagicNotMatched ||
           result == SysSecBootResultInvalidVersion || result == SysSecBootResultHashFail;
}

// A phone that has never kept version records: a fresh history from the certificates
// that are in flash now.
void initialise_version_area()
{
    SecBootAssert(Flash_Erase(kVersionAreaUnit, 1) == 0, SysSecBootResultFatalError);
    bSecBootMassProduction = false;
    SysSecBootVersionInfo first;
    SysSecBootMakeFirstVersionInfo(&first);
    SecBootAssert(extract_result_accepted(SysSecBootExtractInfoFromBinary(SysSecBootUSB, &first)),
                  SysSecBootResultFatalError);
    SecBootAssert(extract_result_accepted(SysSecBootExtractInfoFromBinary(SysSecBootCode, &first)),
                  SysSecBootResultFatalError);
    std::memset(gVersionMarkerPage, 0xFF, sizeof(gVersionMarkerPage));
    le32_put(gVersionMarkerPage, SECBOOT_MARKER_WORD0);
    le32_put(gVersionMarkerPage + 4, SECBOOT_MARKER_WORD1);
    SysSecBootSetVersionArea(gVersionMarkerPage, 0);
    SysSecBootSaveVersionInfo(&first);
    // Written last: a start that finds no marker page makes the history again.
    SecBootAssert(Flash_Write_Data(gVersionMarkerPage, SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE) == 0,
                  SysSecBootResultFatalError);
}

bool has_marker_words(const uint8_t* pPage)
{
    return le32_get(pPage) == SECBOOT_MARKER_WORD0 && le32_get(pPage + 4) == SECBOOT_MARKER_WORD1;
}

bool has_production_marker(const uint8_t* pPage)
{
    return has_marker_words(pPage) && std::memcmp(pPage + SECBOOT_PRODUCTION_MARKER_OFFSET, gSecBootProductionMarker,
                                                  SECBOOT_PRODUCTION_MARKER_SIZE) == 0;
}

}  // namespace

void SysSecBootHostInfoLoad(const uint8_t* pBytes, SysSecBootHostInfo* pHost)
{
    ByteRecordReader r{pBytes};
    r.bytes(reinterpret_cast<uint8_t*>(pHost->szComputerName), sizeof(pHost->szComputerName));
    r.bytes(reinterpret_cast<uint8_t*>(pHost->pLocation), sizeof(pHost->pLocation));
    r.bytes(reinterpret_cast<uint8_t*>(pHost->pToolVer), sizeof(pHost->pToolVer));
    r.bytes(pHost->pIP, sizeof(pHost->pIP));
    pHost->uDatePC = r.word();
}

void SysSecBootHostInfoStore(const SysSecBootHostInfo* pHost, uint8_t* pBytes)
{
    ByteRecordWriter w{pBytes};
    w.bytes(reinterpret_cast<const uint8_t*>(pHost->szComputerName), sizeof(pHost->szComputerName));
    w.bytes(reinterpret_cast<const uint8_t*>(pHost->pLocation), sizeof(pHost->pLocation));
    w.bytes(reinterpret_cast<const uint8_t*>(pHost->pToolVer), sizeof(pHost->pToolVer));
    w.bytes(pHost->pIP, sizeof(pHost->pIP));
    w.word(pHost->uDatePC);
}

void SecBootAssert(bool expr, uint32_t retCode)
{
    if (expr)
        return;
    SysSecBootKickWatchDog(retCode);
    cpu_halt();
}

void SysSecBootHaltOnFatalError()
{
    EdbgOutputDebugString("Error: SysSecBootResultFatalError\n");
    cpu_halt();
}

bool SysSecBootGetMassProductionFlag() { return bSecBootMassProduction; }

uint32_t SysSecBootDecryptHash(const uint8_t* pEncryped, uint8_t* pDecrypted, const tagSecRSAPublicKey* pPubKey)
{
    return open_signed_block(pEncryped, pDecrypted, SECBOOT_HASH_CONTENT_SIZE, pPubKey);
}

void SysSecBootTrustedKeys(const tagSecRSAPublicKey* pKeys[SECBOOT_TRUSTED_KEYS])
{
    pKeys[0] = &stMassProductionPublicKey;
    pKeys[1] = bSecBootMassProduction ? nullptr : &stDevelopmentPublicKey;
    pKeys[2] = &stFuturePublicKey;
}

uint32_t SysSecBootDecryptVersion(const uint8_t* pEncryped, uint8_t* pDecrypted)
{
    const tagSecRSAPublicKey* keys[SECBOOT_TRUSTED_KEYS];
    SysSecBootTrustedKeys(keys);
    uint8_t content[SECBOOT_SIGNED_BLOCK_SIZE];
    uint32_t result = SysSecBootResultInvalidVersion;
    for (const tagSecRSAPublicKey* key : keys) {
        if (key && open_signed_block(pEncryped, content, sizeof(content), key) == SysSecBootResultSuccess &&
            std::memcmp(content, gSecBootVersionPrefix, SECBOOT_VERSION_PREFIX_SIZE) == 0) {
            std::memcpy(pDecrypted, content, sizeof(content));
            result = SysSecBootResultSuccess;
            break;
        }
    }
    crypto_lib::cleanse(content, sizeof(content));
    return result;
}

// A range under 1,024 bytes covers too little of an image to vouch for it; that holds
// for an empty boot-loader range too, which must never pass as checked. The range is a
// plain, unsigned field of the certificate: one that runs past the end of RAM would send
// the hash engine's transfer beyond it, so it fails before any transfer starts.
uint32_t SysSecBootCompareHash(uint32_t binaryType, const uint8_t* pSignedHash, uint32_t nHashRange)
{
    if (nHashRange < kMinHashRange)
        return SysSecBootResultHashFail;
    uint32_t uAddress = 0;
    if (binaryType == SysSecBootUSB)
        uAddress = SysSecBootLoadUSB();
    else if (binaryType == SysSecBootCode && SysSecBootLoadCode() == 0)
        uAddress = SECBOOT_CODE_IMAGE_ADDR;
    else
        return SysSecBootResultHashFail;  // no code image in RAM, or the modem image, which is not kept in RAM
    return SysSecBootCompareHashAt(uAddress, pSignedHash, nHashRange);
}

// The signed digest is opened under every trusted key before the range is hashed: a
// digest no key opens fails whatever the range holds, and the range, a field of the
// stored record, may cover most of RAM.
uint32_t SysSecBootCompareHashAt(uint32_t uAddress, const uint8_t* pSignedHash, uint32_t nHashRange)
{
    if (nHashRange < kMinHashRange || uint64_t{uAddress} + nHashRange > BM_RAM_END)
        return SysSecBootResultHashFail;
    const tagSecRSAPublicKey* keys[SECBOOT_TRUSTED_KEYS];
    SysSecBootTrustedKeys(keys);
    uint8_t contents[SECBOOT_TRUSTED_KEYS][SECBOOT_HASH_CONTENT_SIZE];
    bool bOpened[SECBOOT_TRUSTED_KEYS] = {};
    bool bAnyOpened = false;
    // The last key tried, the future key, has the say on how a failure is reported.
    uint32_t result = SysSecBootResultHashFail;
    for (uint32_t i = 0; i < SECBOOT_TRUSTED_KEYS; ++i) {
        if (keys[i] == nullptr)
            continue;
        result = SysSecBootDecryptHash(pSignedHash, contents[i], keys[i]);
        bOpened[i] = result == SysSecBootResultSuccess;
        bAnyOpened = bAnyOpened || bOpened[i];
    }
    bool bMatch = false;
    if (bAnyOpened) {
        uint8_t digest[SECBOOT_SHA1_SIZE];
        OemSysSecBootSHA1(digest, uAddress, nHashRange);
        for (uint32_t i = 0; i < SECBOOT_TRUSTED_KEYS && !bMatch; ++i)
            bMatch = bOpened[i] && std::memcmp(contents[i], digest, SECBOOT_SHA1_SIZE) == 0;
    }
    crypto_lib::cleanse(contents, sizeof(contents));
    if (bMatch)
        return SysSecBootResultSuccess;
    return result == SysSecBootResultSuccess ? SysSecBootResultHashFail : result;
}

uint32_t SysSecBootCheckHash(uint32_t type)
{
    const SysSecBootVersionInfo& latest = gstSecBootLastestVersionInfo;
    switch (type) {
        case SysSecBootUSB: return SysSecBootCompareHash(type, latest.pUsbHash, latest.uUsbHashRange);
        case SysSecBootCode: return SysSecBootCompareHash(type, latest.pSignedCodeHash, latest.uCodeHashRange);
        case SysSecBootCP: return SysSecBootResultHashFail;
        default: SecBootAssert(false, SysSecBootResultInvalidParam); return SysSecBootResultInvalidParam;
    }
}

uint32_t SysSecBootInit()
{
    if (gstSecBootLastestVersionInfo.uMagic == SECBOOT_VERSION_MAGIC)
        return SysSecBootResultSuccess;
    SysSecBootReadSecureData(&gstStartSecureData);
    crypto_lib::cleanse(&gstStartSecureData, sizeof(gstStartSecureData));

    // A marker page that cannot be read says nothing: taken for a blank one, it would
    // start a new history and end mass production.
    SecBootAssert(Flash_Read_Data(gVersionMarkerPage, SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE) == 0,
                  SysSecBootResultFatalError);
    SysSecBootVersionInfo rescued;
    const SysSecBootRescuePage rescue = SysSecBootFindRescuePage(&rescued, gVersionMarkerPage);
    if (rescue == SysSecBootRescuePage::Found) {
        // A compaction was cut short: finished first, with the marker page it kept.
        SysSecBootSetVersionArea(gVersionMarkerPage, 0);
        bSecBootMassProduction = has_production_marker(gVersionMarkerPage);
        SysSecBootFinishCompaction(&rescued);
    } else if (!has_marker_words(gVersionMarkerPage)) {
        // With no marker page, a temporary page that cannot be read may be the rescue page
        // of a compaction: a new history made now would drop its production marker.
        SecBootAssert(rescue == SysSecBootRescuePage::None, SysSecBootResultFatalError);
        initialise_version_area();
    }
    SysSecBootSetVersionArea(gVersionMarkerPage, 0);
    bSecBootMassProduction = has_production_marker(gVersionMarkerPage);
    return SysSecBootFinalizeVersionInfo();
}

uint32_t SysSecBootUpdateCodeCert(const uint8_t* pCert)
{
    if (le32_get(pCert + CERT_BINARY_MAGIC) != SECBOOT_BINARY_MAGIC)
        return 0;
    // A record that did not reach the flash is not stored.
    if (Flash_Erase(kCodeCertUnit, 1) != 0 || Flash_Write_Data(pCert, SECBOOT_CODE_CERT_ADDR, SECBOOT_CERT_SIZE) != 0)
        return 0;
    return 1;
}

uint32_t SysSecBootUpdateCPCodeCert(const uint8_t*) { return 0; }

namespace {

void assert_in_version_area(uint32_t uFlashAddr)
{
    SecBootAssert(uFlashAddr == 0 || (uFlashAddr >= SECBOOT_VERSION_AREA_ADDR && uFlashAddr <= SECBOOT_PROTECTED_END),
                  SysSecBootResultInvalidParam);
}

}  // namespace

uint32_t SysSecBootPreventEraseOtpBlock(uint32_t uFlashAddr)
{
    assert_in_version_area(uFlashAddr);
    if (uFlashAddr % SECBOOT_UNIT_SIZE == 0)
        OemSysSecBootPreventErase(uFlashAddr / SECBOOT_UNIT_SIZE);
    return 1;
}

uint32_t SysSecBootPreventWriteOtpPage(uint32_t uFlashAddr)
{
    assert_in_version_area(uFlashAddr);
    OemSysSecBootPreventWrite(uFlashAddr / SECBOOT_UNIT_SIZE);
    return 1;
}
