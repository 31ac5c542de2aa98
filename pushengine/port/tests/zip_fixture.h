// What the log archive's and the appenders' tests share: sources with known bytes and the
// outside judges of a zip file (Python's zipfile, unzip -t).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "python_judge.h"
#include "tools_common/run_command.h"

namespace yx::test {

// One entry as the judge sees it.
struct JudgedEntry {
    std::string name, digest, method, flags, localTimes, centralTimes, mode, dosTime;
};

inline JudgedEntry judgedEntry(const std::string& line)
{
    std::istringstream fields(line);
    JudgedEntry e;
    std::getline(fields, e.name, '\t');
    fields >> e.digest >> e.method >> e.flags >> e.localTimes >> e.centralTimes >> e.mode >> std::ws;
    std::getline(fields, e.dosTime);
    return e;
}

// The entries zipfile reads, or nothing with `damaged` set when it cannot.
inline std::vector<JudgedEntry> judgeZip(const std::string& hostPath, bool* damaged = nullptr)
{
    const auto outcome = judgeCommand("zip_judge.py '" + hostPath + "'");
    if (damaged)
        *damaged = outcome.exit_code != 0;
    else
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<JudgedEntry> entries;
    std::istringstream lines(outcome.exit_code == 0 ? outcome.out : "");
    for (std::string line; std::getline(lines, line);)
        entries.push_back(judgedEntry(line));
    return entries;
}

// What judgeZip tells of each of `hostPaths`, from one run of the judge: the entries of each,
// or none with its `damaged` flag set.
struct JudgedZip {
    std::vector<JudgedEntry> entries;
    bool damaged = true;
};
inline std::vector<JudgedZip> judgeZips(const std::vector<std::string>& hostPaths)
{
    std::string command = "zip_judge.py --each";
    for (const std::string& path : hostPaths)
        command += " '" + path + "'";
    const auto outcome = judgeCommand(command);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<JudgedZip> zips;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        const bool entry = line.find('\t') != std::string::npos;
        if (line == "archive")
            zips.push_back({{}, false});
        else if (zips.empty())
            ADD_FAILURE() << "the judge's answer starts with " << line;
        else if (entry)
            zips.back().entries.push_back(judgedEntry(line));
        else if (line.rfind("damaged", 0) == 0)
            zips.back() = {{}, true};
    }
    EXPECT_EQ(zips.size(), hostPaths.size()) << outcome.out;
    zips.resize(hostPaths.size());
    return zips;
}

inline bool unzipTests(const std::string& hostPath)
{
    return vorn::tools::run_command("unzip -tqq '" + hostPath + "' >/dev/null 2>&1").exit_code == 0;
}

inline std::string sha256(const std::string& bytes)
{
    const std::string path = ::testing::TempDir() + "yx_digest_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    const std::vector<std::string> answer = runPython("zip_judge.py --hash '" + path + "'");
    std::remove(path.c_str());
    return answer.empty() ? std::string() : answer[0];
}

// Log-like text of about `bytes` bytes that differs with `seed`.
inline std::string logText(int seed, size_t bytes)
{
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += "03-09-2011 14:05:" + std::to_string(10 + line % 50) + ":123 [DEBUG     ] [transport   ] seed " +
                std::to_string(seed) + " line " + std::to_string(line) + "\r\n";
    text.resize(bytes);
    return text;
}

}  // namespace yx::test
