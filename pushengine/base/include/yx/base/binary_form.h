// The binary form of typed values: one type byte, then the type's payload, integers
// big-endian. Writers are the values' serializeAll; YxObject::createFromStream reads.
#pragma once

#include <cstdint>

namespace yx {

// Containers (lists, maps, errors) a value read from a peer may nest: deeper input is
// refused with "Deserialize failure" rather than recursing without bound.
inline constexpr uint32_t kMaxNesting = 64;

}  // namespace yx
