#pragma once

#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"
#include "kwd/security/secret_key.h"

namespace Kwd::Security::Crypto {

// HMAC with SHA-1 over a buffer's remaining bytes.
class Sha1Hmac : public Base::Object {
public:
    // Any length, none included.
    result SetKey(const ISecretKey& key);
    // The 20-byte code as a new buffer (an empty input has one too); null with the last
    // result E_INVALID_STATE before SetKey.
    Base::ByteBuffer* GetHmacN(const Base::ByteBuffer& input) const;

private:
    Base::ByteBuffer key_;
    bool keySet_ = false;
};

enum CipherOperation : int {
    CIPHER_ENCRYPT = 0,
    CIPHER_DECRYPT = 1,
};

// AES by a transformation "MODE/KEYBITS/PADDING": modes CBC, ECB and CTR, keys of 128, 192
// or 256 bits, padding NOPADDING or PKCS7PADDING (CTR takes none). The input is the buffer's
// remaining bytes; the output a new buffer.
class AesCipher : public Base::Object {
public:
    AesCipher();
    ~AesCipher() override;
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // E_INVALID_ARG for a transformation outside those above or an unknown operation,
    // E_INVALID_STATE when constructed before.
    result Construct(const Base::String& transformation, CipherOperation opMode);
    // E_INVALID_ARG for a key whose size is not the transformation's.
    result SetKey(const ISecretKey& key);
    // E_INVALID_ARG for a vector that is not 16 bytes; ECB takes none (E_INVALID_OPERATION).
    result SetInitialVector(const Base::ByteBuffer& initialVector);
    // Null, with the last result: E_INVALID_OPERATION in the other operation's mode,
    // E_INVALID_STATE without a key (or, for CBC and CTR, a vector), E_INVALID_ARG for an
    // input that NOPADDING cannot take (not whole blocks), E_INVALID_DATA for a cipher text
    // whose padding is wrong.
    Base::ByteBuffer* EncryptN(const Base::ByteBuffer& input);
    Base::ByteBuffer* DecryptN(const Base::ByteBuffer& input);

private:
    struct Setup;
    Base::ByteBuffer* Run(const Base::ByteBuffer& input, CipherOperation wanted);
    std::unique_ptr<Setup> setup_;
};

}  // namespace Kwd::Security::Crypto
