// An image's certificate record taken from flash into a version record and checked.
#include "boot/SysSecBootVersion.h"

#include "boot/SysSecureBoot.h"
#include "boot/later_services.h"
#include "boot/le_bytes.h"

#include <openssl/crypto.h>

#include <cstring>

namespace {

uint8_t gCertBytes[SECBOOT_CERT_SIZE];

// Reads the certificate at `uAddr`; false when no record is there.
bool load_certificate(uint32_t uAddr)
{
    if (Flash_Read_Data(gCertBytes, uAddr, sizeof(gCertBytes)) != 0)
        std::memset(gCertBytes, 0, sizeof(gCertBytes));
    return le32_get(gCertBytes + CERT_BINARY_MAGIC) == SECBOOT_BINARY_MAGIC;
}

// The certificate's plain version text, when it has one, must be the signed one.
bool plain_text_agrees(const char* szSigned)
{
    const char* plain = reinterpret_cast<const char*>(gCertBytes + CERT_VERSION_TEXT);
    if (plain[0] == 0)
        return true;
    return strnlen(plain, CERT_VERSION_TEXT_SIZE) < CERT_VERSION_TEXT_SIZE && std::strcmp(plain, szSigned) == 0;
}

uint32_t extract_usb(SysSecBootVersionInfo* p)
{
    std::memset(p->pEncUsbVersion, 0, sizeof(p->pEncUsbVersion));
    std::memset(p->pUsbHash, 0, sizeof(p->pUsbHash));
    if (!load_certificate(SECBOOT_USB_CERT_ADDR))
        return SysSecBootResultMagicNotMatched;
    std::memcpy(p->pEncUsbVersion, gCertBytes + CERT_ENC_VERSION, SECBOOT_SIGNED_BLOCK_SIZE);
    std::memcpy(p->pUsbHash, gCertBytes + CERT_HASH, SECBOOT_SIGNED_BLOCK_SIZE);
    p->uUsbHashRange = le32_get(gCertBytes + CERT_HASH_AREA_LEN);
    uint8_t opened[SECBOOT_SIGNED_BLOCK_SIZE];
    uint32_t result = __SysSecBootDecryptVersion(p->pEncUsbVersion, opened);
    OPENSSL_cleanse(opened, sizeof(opened));
    if (result == SysSecBootResultSuccess)
        result = __SysSecBootCompareHash(SysSecBootUSB, p->pUsbHash, p->uUsbHashRange);
    return result;
}

uint32_t extract_code(SysSecBootVersionInfo* p)
{
    std::memset(p->pEncCodeVersion, 0, sizeof(p->pEncCodeVersion));
    std::memset(p->pSignedCodeHash, 0, sizeof(p->pSignedCodeHash));
    std::memset(p->stDownloadHost, 0, sizeof(p->stDownloadHost));
    if (!load_certificate(SECBOOT_CODE_CERT_ADDR))
        return SysSecBootResultMagicNotMatched;
    std::memcpy(p->pEncCodeVersion, gCertBytes + CERT_ENC_VERSION, SECBOOT_SIGNED_BLOCK_SIZE);
    std::memcpy(p->pSignedCodeHash, gCertBytes + CERT_HASH, SECBOOT_SIGNED_BLOCK_SIZE);
    std::memcpy(p->stDownloadHost, gCertBytes + CERT_HOST_INFO, SECBOOT_HOST_INFO_SIZE);
    p->uCodeHashRange = le32_get(gCertBytes + CERT_HASH_AREA_LEN);
    uint8_t opened[SECBOOT_SIGNED_BLOCK_SIZE];
    uint32_t result = __SysSecBootDecryptVersion(p->pEncCodeVersion, opened);
    opened[sizeof(opened) - 1] = 0;
    const char* szSigned = reinterpret_cast<const char*>(opened + SECBOOT_VERSION_TEXT_OFFSET);
    if (result == SysSecBootResultSuccess && !plain_text_agrees(szSigned))
        result = SysSecBootResultInvalidVersion;
    SysSecBootParsedVersion parsed;
    if (result == SysSecBootResultSuccess)
        result = __SysSecBootParseVersion(szSigned, &parsed);
    OPENSSL_cleanse(opened, sizeof(opened));
    if (result == SysSecBootResultSuccess)
        result = __SysSecBootCompareHash(SysSecBootCode, p->pSignedCodeHash, p->uCodeHashRange);
    return result;
}

} // namespace

uint32_t __SysSecBootExtractInfoFromBinary(uint32_t binaryType, SysSecBootVersionInfo* pstVerInfo)
{
    SecBootAssert(pstVerInfo != nullptr && (binaryType == SysSecBootUSB || binaryType == SysSecBootCode),
                  SysSecBootResultInvalidParam);
    return binaryType == SysSecBootUSB ? extract_usb(pstVerInfo) : extract_code(pstVerInfo);
}
