#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <string>

#include "buffers.h"
#include "kwd/security/crypto.h"

namespace Kwd::Security::Crypto {

result Sha1Hmac::SetKey(const ISecretKey& key)
{
    std::unique_ptr<Base::ByteBuffer> bytes(key.GetEncodedN());
    if (!bytes) {
        return GetLastResult();
    }
    if (result r = key_.Construct(*bytes); IsFailed(r)) {
        return r;
    }
    OPENSSL_cleanse(bytes->GetPointer(), static_cast<std::size_t>(bytes->GetCapacity()));
    keySet_ = true;
    return E_SUCCESS;
}

Base::ByteBuffer* Sha1Hmac::GetHmacN(const Base::ByteBuffer& input) const
{
    if (!keySet_) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    std::string message = RemainingBytes(input);
    std::string key = RemainingBytes(key_);
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC() takes a null data pointer for an empty message as it should only when given a
    // real buffer, hence the bytes of a std::string even when empty.
    bool done = HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
                     reinterpret_cast<const unsigned char*>(message.data()), message.size(), code, &length) != nullptr;
    OPENSSL_cleanse(key.data(), key.size());
    if (!done) {
        SetLastResult(Kwd::E_SYSTEM);
        return nullptr;
    }
    return NewBufferOf(code, static_cast<int>(length));
}

}  // namespace Kwd::Security::Crypto
