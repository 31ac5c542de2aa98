#include "judge_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools_common/run_command.h"

namespace dib_testing {

size_t JudgeTable::Add(const std::string& caseJson)
{
    cases_.push_back(caseJson);
    return cases_.size() - 1;
}

std::vector<std::vector<long>> JudgeTable::Judge(const std::string& scratchFolder) const
{
    // Test programs run side by side and share the system's scratch folder: each table's
    // cases go to a file of its own, removed once judged.
    static int tables = 0;
    std::string input =
        scratchFolder + "/" + script_ + "-" + std::to_string(getpid()) + "-" + std::to_string(++tables) + "-cases.json";
    {
        std::ofstream out(input);
        out << "[\n";
        for (size_t i = 0; i < cases_.size(); ++i) {
            out << cases_[i] << (i + 1 < cases_.size() ? ",\n" : "\n");
        }
        out << "]\n";
    }
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " '" +
                          (folder_.empty() ? std::string(JudgesFolder()) : folder_) + "/" + script_ + "' '" + input +
                          "'";
    const vorn::tools::CommandOutcome judged = vorn::tools::run_command(command);
    const std::string& output = judged.out;
    EXPECT_EQ(judged.exit_code, 0) << script_ << " failed";
    std::vector<std::vector<long>> answers;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<long> row;
        std::string word;
        while (words >> word) {
            row.push_back(std::stol(word, nullptr, 0));
        }
        answers.push_back(row);
    }
    EXPECT_EQ(answers.size(), cases_.size()) << script_ << " answered " << answers.size() << " of " << cases_.size();
    answers.resize(cases_.size());
    std::remove(input.c_str());
    return answers;
}

}  // namespace dib_testing
