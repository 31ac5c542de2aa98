#include "ftl/testing/bml_test_support.h"

namespace vorn::ftl_test {

std::vector<uint8_t> page_pattern(uint32_t nVpn, uint32_t nRound)
{
    std::vector<uint8_t> p(4096);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(nVpn * 31 + nRound * 7 + i * 13 + (i >> 8));
    return p;
}

}  // namespace vorn::ftl_test
