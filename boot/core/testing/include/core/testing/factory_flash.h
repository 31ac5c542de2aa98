// A NAND chip as the factory leaves it: the block layer formatted with the flash map and
// nothing written yet. Made once per test process; every run gets its own copy.
#pragma once

#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "hw/phone.h"
#include "hw/models/plexnand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace vorn::factory_flash {

inline std::string scratch_path(const std::string& name)
{
    return ::testing::TempDir() + "vorn-" + name + "-" + std::to_string(getpid()) + ".img";
}

inline void remove_image(const std::string& path)
{
    std::remove(path.c_str());
    std::remove((path + ".plan").c_str());
}

inline const std::string& formatted_image()
{
    static const std::string path = [] {
        const std::string p = scratch_path("factory-nand");
        remove_image(p);
        {
            hw::PlexnandImage create(p);
        }
        hw::Phone phone;
        hw::RunSetup setup;
        setup.prepare = [p](hw::Board& board) { board.get<hw::Plexnand>().attach_image(p); };
        const hw::RunResult r = phone.run(setup, [](hw::Board& board) {
            VLXPartI table;
            FlashBuildPartitionTable(&table);
            board.end_run(tarvine_bml_format(&table) == 0 ? hw::RunEnd::Returned : hw::RunEnd::Halted, "");
        });
        EXPECT_EQ(r.end, hw::RunEnd::Returned) << "the factory format failed";
        std::atexit([] { remove_image(scratch_path("factory-nand")); });
        return p;
    }();
    return path;
}

// A fresh copy of the factory image at `path`, removed when the test program ends: a chip
// image is half a gigabyte of sparse file, and scratch paths carry the program's pid, so
// nothing else would ever clean them up.
inline std::string fresh_copy(const std::string& path)
{
    static std::set<std::string> copies;
    if (copies.empty())
        std::atexit([] {
            for (const std::string& p : copies)
                remove_image(p);
        });
    copies.insert(path);
    hw::PlexnandImage::copy(formatted_image(), path);
    return path;
}

}  // namespace vorn::factory_flash
