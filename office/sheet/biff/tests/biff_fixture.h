// What the binary workbook tests share: a scratch folder, the corpus made once a program
// (one LibreOffice start), files as bytes, and the system Python the judges run with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools_common/run_command.h"

namespace biff_testing {

inline std::string ScratchFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/biff-tests-XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        name.push_back(0);
        const char* made = mkdtemp(name.data());
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

inline std::string RunJudge(const std::string& arguments)
{
    auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " SHEET_BIFF_TESTS_DIR "/" + arguments);
    EXPECT_EQ(outcome.exit_code, 0) << arguments;
    return outcome.out;
}

// The corpus folder, made on first use.
inline const std::string& Corpus()
{
    static const std::string folder = [] {
        std::string made = ScratchFolder() + "/corpus";
        vorn::tools::run_command("mkdir -p " + made);
        RunJudge("make_corpus.py " + made);
        return made;
    }();
    return folder;
}

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Hex(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace biff_testing
