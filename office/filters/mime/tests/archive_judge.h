// Runs the web-archive judges (Python's email package and PIL) and reads their tab-separated
// lines; shared by the MIME and the HTML writer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools_common/run_command.h"

namespace archive_judge {

// The judge script's output for the arguments (its exit status checked).
inline std::string Run(const std::string& script, const std::string& arguments)
{
    const std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " + std::string(MIME_TEST_DIR) + "/" + script + " " + arguments;
    vorn::tools::CommandOutcome judged = vorn::tools::run_command(command);
    EXPECT_EQ(judged.exit_code, 0) << command;
    return judged.out;
}

// Each output line cut at its tabs.
inline std::vector<std::vector<std::string>> Rows(const std::string& output)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        rows.push_back(fields);
    }
    return rows;
}

// What the written archive's judge reads of an archive.
inline std::vector<std::vector<std::string>> Written(const std::string& archive)
{
    return Rows(Run("mht_written_judge.py", "judge " + archive));
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The save temporaries ("<target>-<pid>-<n>.qbk") standing beside the target.
inline std::vector<std::string> TemporariesBeside(const std::string& target)
{
    namespace fs = std::filesystem;
    const fs::path at(target);
    const std::string stem = at.filename().string() + "-";
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(at.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".qbk") == 0) {
            found.push_back(name);
        }
    }
    return found;
}

}  // namespace archive_judge
