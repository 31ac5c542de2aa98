// An image's certificate record taken from flash into a version record and checked.
#include "core/SysSecBootVersion.h"

#include "core/SysSecureBoot.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"
#include "SecCryptoLib.h"

#include <cstring>

namespace {

uint8_t gCertBytes[SECBOOT_CERT_SIZE];

// Reads the certificate at `uAddr`: 0, 2 when no record is there, or fatal when the flash
// cannot read it. An unreadable record is not a missing one: a first start would take it
// for an unsigned image and keep a history without the image's version.
uint32_t load_certificate(uint32_t uAddr)
{
    if (Flash_Read_Data(gCertBytes, uAddr, sizeof(gCertBytes)) != 0) {
        std::memset(gCertBytes, 0, sizeof(gCertBytes));
        return SysSecBootResultFatalError;
    }
    return le32_get(gCertBytes + CERT_BINARY_MAGIC) == SECBOOT_BINARY_MAGIC ? SysSecBootResultSuccess
                                                                            : SysSecBootResultMagicNotMatched;
}

// The certificate's plain version text, when it has one, must be the signed one.
bool plain_text_agrees(const char* szSigned)
{
    const char* plain = reinterpret_cast<const char*>(gCertBytes + CERT_VERSION_TEXT);
    if (plain[0] == 0)
        return true;
    return strnlen(plain, CERT_VERSION_TEXT_SIZE) < CERT_VERSION_TEXT_SIZE && std::strcmp(plain, szSigned) == 0;
}

// Where an image kind's certificate lies and which fields of a version record it fills.
struct CertificateFields {
    uint32_t uAddr;
    uint8_t* pVersion;
    uint8_t* pHash;
    uint32_t* pRange;
};

CertificateFields fields_of(uint32_t binaryType, SysSecBootVersionInfo* p)
{
    if (binaryType == SysSecBootUSB)
        return {SECBOOT_USB_CERT_ADDR, p->pEncUsbVersion, p->pUsbHash, &p->uUsbHashRange};
    return {SECBOOT_CODE_CERT_ADDR, p->pEncCodeVersion, p->pSignedCodeHash, &p->uCodeHashRange};
}

// The code image's version must also agree with the certificate's plain text and parse.
uint32_t check_code_version(const uint8_t* pOpened)
{
    const char* szSigned = reinterpret_cast<const char*>(pOpened + SECBOOT_VERSION_TEXT_OFFSET);
    if (!plain_text_agrees(szSigned))
        return SysSecBootResultInvalidVersion;
    SysSecBootParsedVersion parsed;
    return SysSecBootParseVersion(szSigned, &parsed);
}

}  // namespace

uint32_t SysSecBootExtractInfoFromBinary(uint32_t binaryType, SysSecBootVersionInfo* pstVerInfo)
{
    SecBootAssert(pstVerInfo != nullptr && (binaryType == SysSecBootUSB || binaryType == SysSecBootCode),
                  SysSecBootResultInvalidParam);
    const bool bCode = binaryType == SysSecBootCode;
    const CertificateFields f = fields_of(binaryType, pstVerInfo);
    std::memset(f.pVersion, 0, SECBOOT_SIGNED_BLOCK_SIZE);
    std::memset(f.pHash, 0, SECBOOT_SIGNED_BLOCK_SIZE);
    if (bCode)
        std::memset(pstVerInfo->stDownloadHost, 0, SECBOOT_HOST_INFO_SIZE);
    if (const uint32_t loaded = load_certificate(f.uAddr); loaded != SysSecBootResultSuccess)
        return loaded;

    std::memcpy(f.pVersion, gCertBytes + CERT_ENC_VERSION, SECBOOT_SIGNED_BLOCK_SIZE);
    std::memcpy(f.pHash, gCertBytes + CERT_HASH, SECBOOT_SIGNED_BLOCK_SIZE);
    *f.pRange = le32_get(gCertBytes + CERT_HASH_AREA_LEN);
    if (bCode)
        std::memcpy(pstVerInfo->stDownloadHost, gCertBytes + CERT_HOST_INFO, SECBOOT_HOST_INFO_SIZE);

    uint8_t opened[SECBOOT_SIGNED_BLOCK_SIZE];
    uint32_t result = SysSecBootDecryptVersion(f.pVersion, opened);
    opened[sizeof(opened) - 1] = 0;
    if (result == SysSecBootResultSuccess && bCode)
        result = check_code_version(opened);
    crypto_lib::cleanse(opened, sizeof(opened));
    if (result == SysSecBootResultSuccess)
        result = SysSecBootCompareHash(binaryType, f.pHash, *f.pRange);
    return result;
}
