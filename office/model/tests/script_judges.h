// The outside judges of the script rules (Python programs with unicodedata and fontTools,
// run as child programs) and the small builders of strings and runs the tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "python_judge.h"
#include "ebase/bstring.h"
#include "model/kdw_text.h"
#include "tools_common/run_command.h"

namespace script_testing {

// Runs the program with Debian's python3 (its fontTools and unicodedata); its standard output. A failing exit fails the
// test.
inline std::string RunPython(const std::string& program)
{
    std::string path = ::testing::TempDir() + "script-judge-" + std::to_string(getpid()) + "-XXXXXX.py";
    int fd = mkstemps(path.data(), 3);
    EXPECT_GE(fd, 0);
    if (fd < 0) {
        return {};
    }
    FILE* file = fdopen(fd, "w");
    std::fputs(program.c_str(), file);
    std::fclose(file);
    vorn::tools::CommandOutcome judged = base_testing::RunPythonJudge("'" + path + "'");
    std::remove(path.c_str());
    EXPECT_EQ(judged.exit_code, 0) << program;
    return judged.out;
}

// The whitespace-separated numbers of a judge's output (hex with 0x, or decimal).
inline std::vector<long> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<long> out;
    std::string word;
    while (in >> word) {
        out.push_back(std::stol(word, nullptr, 0));
    }
    return out;
}

inline BString Str(const std::u16string& s)
{
    BString b;
    b.setUnicodeCodes(reinterpret_cast<const uint16_t*>(s.data()), static_cast<uint32_t>(s.size()));
    return b;
}

inline std::u16string Units(const BString& b) { return {reinterpret_cast<const char16_t*>(b.unicode()), b.length()}; }

inline std::u16string Units(const KDWText& run)
{
    return run.chars.count() == 0
               ? std::u16string()
               : std::u16string(reinterpret_cast<const char16_t*>(run.chars.at(0)), run.chars.count());
}

// A run of the page model holding text, with search marks for its first characters.
inline KDWText* MakeRun(const std::u16string& text, const std::vector<int8_t>& marks = {}, int16_t fontId = 0)
{
    auto* run = KDWNew<KDWText>();
    run->fontId = fontId;
    run->chars.resize(static_cast<uint32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        run->chars[static_cast<uint32_t>(i)] = text[i];
    }
    run->ResizeMark();
    for (size_t i = 0; i < marks.size() && i < run->marks.count(); ++i) {
        run->marks[static_cast<uint32_t>(i)] = marks[i];
    }
    return run;
}

}  // namespace script_testing
