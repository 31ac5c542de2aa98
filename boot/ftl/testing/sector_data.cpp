#include "ftl/testing/sector_data.h"

#include "ftl/VLX_STL.h"

#include <cstring>

namespace vorn::ftl_test {

// Flattened: under the undefined-behaviour checks the generator's call is not inlined, and
// the linker's copy of it is the unoptimised one of the tests that draw from it too.
__attribute__((flatten)) std::vector<uint8_t> sector_data(std::mt19937& rng, uint32_t nSectors)
{
    std::vector<uint8_t> v(size_t(nSectors) * VLX_STL_SECTOR_SIZE);
    uint8_t* p = v.data();
    for (size_t i = 0; i < v.size(); i += 4) {
        const uint32_t w = rng();
        std::memcpy(p + i, &w, 4);
    }
    return v;
}

}  // namespace vorn::ftl_test
