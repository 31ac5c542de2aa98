#pragma once

#include "kwd/base/byte_buffer.h"

// AES-128-CBC without padding under the installation's key and vector, which live in the
// platform's protected storage ("OrvaneAesKey", "OrvaneAesIv", 32 hexadecimal digits each).
namespace Util {

constexpr const wchar_t* kAesKeyName = L"OrvaneAesKey";
constexpr const wchar_t* kAesIvName = L"OrvaneAesIv";

// The input (at most 32 bytes) zero-filled to 32 and encrypted: a new 32-byte buffer the
// caller deletes; null for a longer input, a missing key or a failure.
Kwd::Base::ByteBuffer* AESEncN(Kwd::Base::ByteBuffer* plain);
// The whole buffer (whole blocks) decrypted, zero fill included; null on failure.
Kwd::Base::ByteBuffer* AESDecN(Kwd::Base::ByteBuffer* cipher);

}  // namespace Util
