#include "kwd/security/secret_key.h"

#include <string>
#include <vector>

#include <openssl/crypto.h>

#include "buffers.h"
#include "kwd/system/secure_random.h"

namespace Kwd::Security {

namespace {

constexpr int kLargestRandomKey = 64;

class SecretKey : public ISecretKey {
public:
    explicit SecretKey(std::string bytes) : bytes_(std::move(bytes)) {}
    // Key bytes do not outlive the key in freed memory.
    ~SecretKey() override { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    Base::ByteBuffer* GetEncodedN() const override
    {
        return NewBufferOf(reinterpret_cast<const unsigned char*>(bytes_.data()), static_cast<int>(bytes_.size()));
    }

private:
    std::string bytes_;
};

}  // namespace

result SecretKeyGenerator::Construct(const Base::ByteBuffer& keyBytes)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (keyBytes.GetRemaining() <= 0) {
        return Kwd::E_INVALID_ARG;
    }
    std::string bytes = RemainingBytes(keyBytes);
    result r = bytes_.Construct(static_cast<int>(bytes.size()));
    if (!IsFailed(r)) {
        r = bytes_.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (IsFailed(r)) {
        return r;
    }
    bytes_.Flip();
    constructed_ = true;
    return E_SUCCESS;
}

result SecretKeyGenerator::Construct(int keySize)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (keySize < 1 || keySize > kLargestRandomKey) {
        return Kwd::E_INVALID_ARG;
    }
    randomSize_ = keySize;
    constructed_ = true;
    return E_SUCCESS;
}

ISecretKey* SecretKeyGenerator::GenerateKeyN() const
{
    if (!constructed_) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    if (randomSize_ == 0) {
        SetLastResult(E_SUCCESS);
        return new SecretKey(RemainingBytes(bytes_));
    }
    std::string bytes(static_cast<std::size_t>(randomSize_), '\0');
    result r = SecureRandom::GetBytes(reinterpret_cast<byte*>(bytes.data()), randomSize_);
    SetLastResult(r);
    return IsFailed(r) ? nullptr : new SecretKey(std::move(bytes));
}

}  // namespace Kwd::Security
