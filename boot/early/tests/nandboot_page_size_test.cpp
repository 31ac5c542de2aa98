// nandboot's page-size probe on the simulated chip: the second half of a 4 KB page holds
// data only on a chip with 4 KB pages.
#include "hw/local_board.h"
#include "hw/models/plexnand.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <vector>

namespace {

using vorn::hw::LocalBoard;
using vorn::hw::PlexnandImage;

TEST(NandbootPageSizeProbe, SeesDataInTheSecondHalfOfBlockOnesFirstPage)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> page;  // block 1, page 0; empty: erased
        bool four_kb;
    };
    std::vector<uint8_t> first_half(PlexnandImage::kPageBytes, 0xFF), second_half(PlexnandImage::kPageBytes, 0xFF);
    first_half[100] = 0;
    second_half[PlexnandImage::kMainBytes - 1] = 0;
    const Case cases[] = {
        {"erased", {}, false},
        {"data in the first half only", first_half, false},
        {"data at the end of the page", second_half, true},
    };
    void* nandboot = dlopen(NANDBOOT_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nandboot, nullptr) << dlerror();
    auto probe = reinterpret_cast<bool (*)()>(dlsym(nandboot, "_Z17ChkZPNPageSize4KBv"));
    ASSERT_NE(probe, nullptr);
    for (const Case& c : cases) {
        LocalBoard board;
        if (!c.page.empty())
            board->get<vorn::hw::Plexnand>().image().program(1, 0, c.page.data(), 0, PlexnandImage::kPageBytes);
        EXPECT_EQ(probe(), c.four_kb) << c.what;
    }
    dlclose(nandboot);
}

}  // namespace
