// Helpers of the crypto tests: seeded random bytes and lower-case hex as the judges speak it.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "value_json.h"
#include "yx/base/blob.h"

namespace yx::test {

using ByteVector = std::vector<unsigned char>;

inline ByteVector randomBytes(std::mt19937& rng, size_t count)
{
    ByteVector bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

inline std::string hexOf(const ByteVector& bytes) { return hexOf(bytes.data(), bytes.size()); }
inline std::string hexOf(const YxBlob& blob) { return hexOf(blob.getData(), blob.getSize()); }

inline ByteVector bytesOfHex(const std::string& hex)
{
    ByteVector bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline YxBlob blobOf(const ByteVector& bytes) { return YxBlob(bytes.data(), static_cast<uint32_t>(bytes.size())); }
inline ByteVector bytesOf(const YxBlob& blob) { return ByteVector(blob.getData(), blob.getData() + blob.getSize()); }

}  // namespace yx::test
