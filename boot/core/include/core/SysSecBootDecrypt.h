// Image decryption during download: images may arrive SEED-encrypted in a chained mode
// under a key record that travels in their certificate, released only when the
// certificate's signature checks out.
#pragma once

#include <cstdint>

uint32_t SysSecBootGetBinaryKey(const uint8_t* pCertInfo, uint8_t* pDecrypted);
uint32_t SysSecBootDecryptCode(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                               uint8_t* pInOutBuf);
uint32_t SysSecBootDecryptBinary(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                                 uint8_t* pInOutBuf);
uint32_t SysSecBootDecryptCodeEx(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                                 uint8_t* pInOutBuf, uint32_t uNonEncOffset);
