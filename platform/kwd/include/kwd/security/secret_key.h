#pragma once

#include "kwd/base/byte_buffer.h"

namespace Kwd::Security {

// A symmetric key: its bytes, as a new buffer the caller deletes.
class ISecretKey : public Base::Object {
public:
    virtual Base::ByteBuffer* GetEncodedN() const = 0;
};

// Makes keys: from given bytes, or of a given size from the device's secure random source.
class SecretKeyGenerator : public Base::Object {
public:
    // The key is the buffer's remaining bytes (from its position to its limit); E_INVALID_ARG
    // when there are none. E_INVALID_STATE when constructed before.
    result Construct(const Base::ByteBuffer& keyBytes);
    // A fresh random key of `keySize` bytes (1 to 64; E_INVALID_ARG otherwise).
    result Construct(int keySize);
    // A new key the caller deletes; null, with the last result E_INVALID_STATE before Construct
    // or E_SYSTEM when the random source fails.
    ISecretKey* GenerateKeyN() const;

private:
    Base::ByteBuffer bytes_;
    int randomSize_ = 0;
    bool constructed_ = false;
};

}  // namespace Kwd::Security
