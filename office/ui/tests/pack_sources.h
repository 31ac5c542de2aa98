// Packs the tool makes of the viewer's own sources and one more layouts file of a test's,
// for tests of layouts the viewer's pack does not hold.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools_common/run_command.h"

// The pack of office/ui/res with `layouts` (a whole `<layouts>` document) as
// layouts/<name>.xml; empty, with a failure noted, when the tool refuses it.
inline std::vector<uint8_t> PackWithLayouts(const std::string& name, const std::string& layouts)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("pack-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(UI_RES_DIR, folder / "res", fs::copy_options::recursive);
    std::ofstream(folder / "res" / "layouts" / (name + ".xml")) << layouts;
    const std::string pack = (folder / (name + ".dat")).string();
    const auto run =
        vorn::tools::run_command(std::string(OFFICE_RESPACK) + " --quiet --output " + vorn::tools::shell_quoted(pack) +
                                 " " + vorn::tools::shell_quoted((folder / "res").string()) + " 2>&1");
    std::vector<uint8_t> bytes;
    if (run.exit_code == 0) {
        std::ifstream in(pack, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        ADD_FAILURE() << run.out;
    }
    fs::remove_all(folder);
    return bytes;
}
