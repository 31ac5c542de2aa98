// Images the flash image builder made, read back through the phone's flash layers in a
// run of the simulated phone: shared by the builder's tests and the runs of the whole phone.
#pragma once

#include "core/NandFlashVLX.h"
#include "hw/phone.h"
#include "hw/models/plexnand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorn::mkflash::testing {

inline std::string scratch(const std::string& name)
{
    return ::testing::TempDir() + "mkflash-" + name + "-" + std::to_string(getpid()) + ".img";
}

struct ScratchFile {
    explicit ScratchFile(const std::string& name) : path(scratch(name)) {}
    ~ScratchFile()
    {
        std::remove(path.c_str());
        std::remove((path + ".plan").c_str());
    }
    std::string path;
};

inline std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t((i * 7 + seed * 131 + (i >> 9)) & 0xFF);
    return b;
}

// One area of the image as it must read through the byte-address API.
struct Expected {
    const char* what;
    uint32_t addr;
    std::vector<uint8_t> bytes;
};

// Reads every area back in one run of the phone; the run's detail names the first that differs.
inline std::string read_back(const std::string& image, const std::vector<Expected>& areas)
{
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    setup.prepare = [image](vorn::hw::Board& board) { board.get<vorn::hw::Plexnand>().attach_image(image); };
    const vorn::hw::RunResult r = phone.run(setup, [&](vorn::hw::Board& board) {
        for (const Expected& area : areas) {
            std::vector<uint8_t> bytes(area.bytes.size());
            const uint32_t result = Flash_Read_Data(bytes.data(), area.addr, uint32_t(bytes.size()));
            if (result != FLASH_SUCCESS)
                board.end_run(vorn::hw::RunEnd::Returned,
                              std::string(area.what) + ": read result " + std::to_string(result));
            const auto diff = std::mismatch(bytes.begin(), bytes.end(), area.bytes.begin());
            if (diff.first != bytes.end())
                board.end_run(vorn::hw::RunEnd::Returned, std::string(area.what) + " differs from byte " +
                                                              std::to_string(diff.first - bytes.begin()) + " (" +
                                                              std::to_string(*diff.first) + " for " +
                                                              std::to_string(*diff.second) + ")");
        }
        board.end_run(vorn::hw::RunEnd::Returned, "");
    });
    return r.end == vorn::hw::RunEnd::Returned ? r.detail : "the reading run ended " + std::string(to_string(r.end));
}

}  // namespace vorn::mkflash::testing
